/*
 * Keeps the last event's time and a capped count of frames since; resting needs three frames drawn
 * and 0.6 seconds passed, unless busy.
 */
#include "app/shell/frame_pacer.h"

void FramePacer::noteEvent(double now) {
    lastEvent_ = now;
    framesSinceEvent_ = 0;
}

void FramePacer::noteFrame() {
    if (framesSinceEvent_ < kQuietFrames) framesSinceEvent_++;
}

double FramePacer::restSeconds(double now, bool busy) const {
    if (busy || framesSinceEvent_ < kQuietFrames || now - lastEvent_ < kLivelySeconds) return 0;
    return kRestTick;
}

bool FramePacer::ticksAFrame(double now) const { return now - lastEvent_ < kTickingSeconds; }
