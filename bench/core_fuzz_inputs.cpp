// The trace fuzzer's saved inputs, each traced as the fuzzer traces it and
// every detector analysed with interference on; the analysis alone is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/analysis/detector.h"
#include "core/model/layout_file.h"
#include "core/trace/trace.h"

namespace {

using namespace lf;

void analyzeInput(benchmark::State& state, const std::string& path) {
    Scene scene;
    if (!loadScene(scene, path)) {
        state.SkipWithError("unreadable layout");
        return;
    }
    TraceSettings settings;
    settings.segmentLimit = 20000;
    settings.threads = 1;
    const TraceResult result = trace(scene, settings);
    size_t hits = 0;
    for (const auto& [id, list] : result.hits) hits += list.size();
    for (auto _ : state) {
        for (const auto& [id, list] : result.hits) {
            DetStats s = analyzeDetector(scene, *scene.find(id), list, true);
            benchmark::DoNotOptimize(s.power);
        }
    }
    state.counters["hits"] = double(hits);
}

// One benchmark per saved input, named after its file.
[[maybe_unused]] const bool registered = [] {
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(LF_FUZZ_SEEDS) + "/trace_analyze"))
        inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    for (const auto& path : inputs)
        benchmark::RegisterBenchmark(("analyzeFuzzInput/" + path.stem().string()).c_str(), analyzeInput,
                                     path.string())
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
