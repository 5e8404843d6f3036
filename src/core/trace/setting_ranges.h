#pragma once
// The legal range of each trace setting: the panel offers it, scripts are
// held to it, and a trace never meets a value outside it.
#include <cstddef>
#include <iterator>

#include "core/trace/trace.h"

namespace lf {

// The ranged settings, in the order of TraceSettings.
enum class Setting { MaxInteractions, DropThreshold, SegmentLimit, BeyondBoard };

struct SettingRange {
    Setting setting;
    const char* scriptName;  // the Python property
    const char* label;       // the panel's row
    const char* unit;        // of the stored value; empty for a count or a fraction
    bool whole;              // a whole number
    double min, max;
    const char* tip;    // the panel's tooltip, or null
    const char* about;  // for scripts, where the tooltip does not say it or there is none
};

// The panel's limits: 2 m beyond the board is further than a bench looks for
// a stray ray. A segment takes 40 bytes, so the largest limit fills 4 GB.
inline constexpr SettingRange kSettingRanges[] = {
    {Setting::MaxInteractions, "max_interactions", "Max. interactions", "", true, 2, 200,
     "A ray is dropped after this many surfaces.", nullptr},
    {Setting::DropThreshold, "drop_threshold", "Drop rays below", "", false, 0.00001, 0.2,
     "Rays weaker than this share of their starting power are not traced further.",
     "Rays weaker than this fraction of their starting power are not traced further (the panel shows it in %)."},
    {Setting::SegmentLimit, "segment_limit", "Segment limit", "", true, 1, 100000000, nullptr,
     "Tracing stops when this many ray segments exist."},
    {Setting::BeyondBoard, "beyond_board", "Draw beyond board", "mm", false, 0, 2000, nullptr,
     "Rays that meet nothing are drawn this far beyond the board."},
};

constexpr bool settingRangesInOrder() {
    for (size_t i = 0; i < std::size(kSettingRanges); ++i)
        if (size_t(kSettingRanges[i].setting) != i) return false;
    return true;
}
static_assert(settingRangesInOrder(), "kSettingRanges is indexed by Setting");

constexpr const SettingRange& rangeOf(Setting setting) { return kSettingRanges[size_t(setting)]; }

// A setting's value, and the setting changed; set takes a value already in range.
double settingValue(const TraceSettings& s, Setting setting);
void setSetting(TraceSettings& s, Setting setting, double value);

}  // namespace lf
