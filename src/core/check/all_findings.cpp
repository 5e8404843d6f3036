/*
 * Gathers the findings of several checks in one list: benchCheck starts it and the others append
 * in a fixed order.
 */
#include "core/check/all_findings.h"

#include "core/check/expected_findings.h"
#include "core/hardware/hardware_check.h"

namespace lf {

std::vector<CheckItem> allFindings(const Scene& scene, const BenchSurfaces& bench, const BenchAnalysis& analysis,
                                   const TraceSettings& settings, double stray_mW) {
    std::vector<CheckItem> items = benchCheck(scene, bench, analysis.trace, settings);
    addBeamClips(items, analysis.beams.clips);
    addCollisions(items, scene, findCollisions(scene, settings));
    addHardwareMisfits(items, scene);
    addStrayLight(items, scene, bench, settings, stray_mW);
    // Comes last so that it covers the items added by the calls above.
    markExpected(items, scene);
    return items;
}

}  // namespace lf
