// Any layout that loads is traced and every detector analysed with
// interference on: no crash, every figure finite, and no detector reading
// more power than the sources emit.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/analysis/detector.h"
#include "core/model/layout_file.h"
#include "core/trace/trace.h"

namespace {

bool finite(const std::vector<float>& v) {
    for (float x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    lf::Scene scene;
    if (!lf::deserialize(text, scene)) return 0;
    lf::TraceSettings settings;
    settings.segmentLimit = 20000;  // enough to reach every element of a small bench
    settings.threads = 1;           // the parallel trace gives the same result; one core fuzzes faster
    const lf::TraceResult result = lf::trace(scene, settings);
    if (!std::isfinite(result.emitted)) std::abort();
    for (const auto& [id, hits] : result.hits) {
        const lf::Element* detector = scene.find(id);
        if (!detector) std::abort();
        const lf::DetStats s = lf::analyzeDetector(scene, *detector, hits, true);
        if (!std::isfinite(s.power) || !std::isfinite(s.visibility) || !std::isfinite(s.centroid)) std::abort();
        if (!finite(s.profile) || !finite(s.spectrum)) std::abort();
        // Interference moves light about; it never adds to it.
        if (s.power > result.emitted * (1 + 1e-6) + 1e-12) std::abort();
    }
    return 0;
}
