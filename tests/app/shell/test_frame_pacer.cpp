/*
 * Checks when the frame pacer lets the main loop rest. The tests report drawn frames and events to
 * it and pass the time as a plain number of seconds, so nothing here waits. A rest of 0 means the
 * next frame is drawn at once.
 */
#include <gtest/gtest.h>

#include "app/shell/frame_pacer.h"

namespace {

void drawFrames(FramePacer& pacer, int n) {
    for (int i = 0; i < n; i++) pacer.noteFrame();
}

}  // namespace

TEST(FramePacer, RestsOnlyAfterQuietFramesAndTheLivelySpan) {
    FramePacer pacer;
    // At start-up nothing has happened yet, but the first frames still draw.
    EXPECT_EQ(pacer.restSeconds(0, false), 0);
    drawFrames(pacer, FramePacer::kQuietFrames);
    EXPECT_EQ(pacer.restSeconds(FramePacer::kLivelySeconds, false), FramePacer::kRestTick);

    pacer.noteEvent(10);
    // The event starts the count of quiet frames again, so one short of kQuietFrames still gives
    // 0. The single frame drawn next completes the count, and from then on only the lively span
    // holds off the rest.
    drawFrames(pacer, FramePacer::kQuietFrames - 1);
    EXPECT_EQ(pacer.restSeconds(20, false), 0) << "frames after an event are drawn at once";
    drawFrames(pacer, 1);
    EXPECT_EQ(pacer.restSeconds(10 + FramePacer::kLivelySeconds / 2, false), 0) << "a hover delay still runs";
    EXPECT_EQ(pacer.restSeconds(10.01 + FramePacer::kLivelySeconds, false), FramePacer::kRestTick);
}

TEST(FramePacer, TicksDrawFramesOnlyForAWhileAfterTheLastEvent) {
    FramePacer pacer;
    drawFrames(pacer, FramePacer::kQuietFrames);
    pacer.noteEvent(100);
    drawFrames(pacer, 10);
    EXPECT_TRUE(pacer.ticksAFrame(100 + FramePacer::kTickingSeconds - 0.1));
    // The end of the span is exclusive: exactly kTickingSeconds after the event, ticks no longer
    // draw.
    EXPECT_FALSE(pacer.ticksAFrame(100 + FramePacer::kTickingSeconds));
    // Resting for good still wakes on the tick, well within the recovery period.
    EXPECT_EQ(pacer.restSeconds(1000, false), FramePacer::kRestTick);
}

TEST(FramePacer, BusyAppNeverRests) {
    FramePacer pacer;
    drawFrames(pacer, 100);
    EXPECT_EQ(pacer.restSeconds(1000, true), 0);
    // The same pacer at the same time does rest without the busy flag, so the flag alone caused
    // the 0 above.
    EXPECT_GT(pacer.restSeconds(1000, false), 0);
}
