#pragma once

// Decides when the main loop may sleep. An input or window event makes the
// program lively for a moment: frames follow at the display rate, so that
// popups open, hover delays run out and the layout settles. After that the
// loop waits for the next event, waking on a short tick. For a few seconds
// more each tick draws a frame (a field's error flash ends, a caret blinks);
// later ticks only run the timers, such as the recovery copy.
class FramePacer {
public:
    static constexpr int kQuietFrames = 3;
    // Longer than the toolkit's hover delay, so delayed tooltips appear on time.
    static constexpr double kLivelySeconds = 0.6;
    // Longer than a value field's error flash.
    static constexpr double kTickingSeconds = 4;
    static constexpr double kRestTick = 0.5;

    // Something arrived (input, resize, focus, a dialog closed); `now` in seconds.
    void noteEvent(double now);
    void noteFrame();
    // Seconds the loop may wait for events before its next turn; 0 means
    // draw at once. `busy` holds the loop awake (layout settling, text being
    // typed).
    double restSeconds(double now, bool busy) const;
    // After a wait that no event ended: whether this turn draws a frame.
    bool ticksAFrame(double now) const;

private:
    double lastEvent_ = 0;
    int framesSinceEvent_ = 0;
};
