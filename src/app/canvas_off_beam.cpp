#include <algorithm>
#include <iterator>

#include "app/app.h"
#include "core/check/bench_check.h"
#include "core/trace/beam_placement.h"

// After a drag: the lenses and detectors that sat on a beam at the press and
// no longer do are named in the status line and stay in the bench check
// until they are back on a beam.
void App::reportBeamsLeft() {
    const std::vector<lf::BeamAxis> axes = lf::beamAxes(doc.scene, trace.settings);
    std::string said;
    int count = 0;
    for (int id : tools.drag.onBeam) {
        const lf::Element* e = doc.scene.find(id);
        if (!e) continue;
        double off = 0;
        lf::axisPast(axes, *e, off);
        if (off <= lf::kOnAxisMm) continue;
        canvas.offBeam.insert(id);
        if (count++ == 0) said = lf::offBeamText(*e, off);
    }
    tools.drag.onBeam.clear();
    if (count == 0) return;
    window.status = count == 1 ? said : said + " (and " + std::to_string(count - 1) + " more: see Bench check)";
    addOffBeamChecks(axes);
}

void App::addOffBeamChecks(const std::vector<lf::BeamAxis>& axes) {
    // Forget what was deleted or went back on a beam.
    for (auto it = canvas.offBeam.begin(); it != canvas.offBeam.end();) {
        const lf::Element* e = doc.scene.find(*it);
        double off = 0;
        if (e) lf::axisPast(axes, *e, off);
        it = !e || off <= lf::kOnAxisMm ? canvas.offBeam.erase(it) : std::next(it);
    }
    trace.check.erase(std::remove_if(trace.check.begin(), trace.check.end(),
                                     [](const lf::CheckItem& c) { return c.kind == lf::CheckKind::OffBeam; }),
                      trace.check.end());
    lf::addOffBeam(trace.check, doc.scene, axes, canvas.offBeam);
}
