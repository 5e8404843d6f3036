// One build of the tracer behind a plain C face, so that the comparison
// driver can load two builds into one process and alternate between them.
#include <time.h>

#include <cstdlib>
#include <string>

#include "../trace_scenes.h"
#include "core/model/examples.h"
#include "core/trace/trace.h"

namespace {

struct Bed {
    lf::Scene scene;
    lf::TraceSettings settings;
    lf::TraceWorkspace workspace;
    lf::TraceResult result;
};

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

}  // namespace

#define PROBE extern "C" __attribute__((visibility("default")))

// A bench by name (stress, lens, grating, blackbody, or example0 to example6),
// traced once so that its workspace is warm; null if unknown.
PROBE void* probeOpen(const char* name, int threads) {
    const std::string bench = name;
    auto* bed = new Bed;
    if (bench == "stress") bed->scene = lf::benches::cavity();
    else if (bench == "lens") bed->scene = lf::benches::thickLens();
    else if (bench == "grating") bed->scene = lf::benches::whiteGrating();
    else if (bench == "blackbody") bed->scene = lf::benches::blackBodyGrating();
    else if (bench.rfind("example", 0) == 0 && bench.size() > 7) bed->scene = lf::makeExample(std::atoi(name + 7));
    else {
        delete bed;
        return nullptr;
    }
    bed->settings.threads = threads;
    lf::trace(bed->scene, bed->settings, bed->workspace, bed->result);
    return bed;
}

// Seconds of wall time for one more trace into the kept workspace.
PROBE double probeTrace(void* bed) {
    auto* b = static_cast<Bed*>(bed);
    const double start = now();
    lf::trace(b->scene, b->settings, b->workspace, b->result);
    return now() - start;
}

PROBE long probeSegments(void* bed) { return long(static_cast<Bed*>(bed)->result.segments.size()); }

PROBE void probeClose(void* bed) { delete static_cast<Bed*>(bed); }
