/*
 * Reads and writes the fields of TraceSettings by their Setting name, passing whole and fractional
 * settings alike as double.
 */
#include "core/trace/setting_ranges.h"

namespace lf {

double settingValue(const TraceSettings& s, Setting setting) {
    switch (setting) {
        case Setting::MaxInteractions: return s.maxInteractions;
        case Setting::DropThreshold: return s.dropThreshold;
        case Setting::SegmentLimit: return s.segmentLimit;
        case Setting::BeyondBoard: return s.beyondBoard;
    }
    // Each Setting returns above, so only a value cast from outside the enum gets here.
    return 0;
}

void setSetting(TraceSettings& s, Setting setting, double value) {
    switch (setting) {
        // The cast drops a fraction: 7.9 is stored as 7.
        case Setting::MaxInteractions: s.maxInteractions = int32_t(value); break;
        case Setting::DropThreshold: s.dropThreshold = value; break;
        case Setting::SegmentLimit: s.segmentLimit = int32_t(value); break;
        case Setting::BeyondBoard: s.beyondBoard = value; break;
    }
}

}  // namespace lf
