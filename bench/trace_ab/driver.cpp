// Loads two builds of the tracer into one process and traces each bench with
// them in turn, so that both meet the same machine: on a shared host whose
// speed drifts by tens of percent from minute to minute, separate runs cannot
// tell a few percent apart. Prints each build's quartiles and their ratio.
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Probe {
    void* (*open)(const char*, int);
    double (*trace)(void*);
    long (*segments)(void*);
    void (*close)(void*);
};

bool load(const char* path, Probe& p) {
    // Each build keeps its own symbols: both define the same ones.
    void* so = dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    if (!so) {
        std::fprintf(stderr, "%s\n", dlerror());
        return false;
    }
    p.open = reinterpret_cast<void* (*)(const char*, int)>(dlsym(so, "probeOpen"));
    p.trace = reinterpret_cast<double (*)(void*)>(dlsym(so, "probeTrace"));
    p.segments = reinterpret_cast<long (*)(void*)>(dlsym(so, "probeSegments"));
    p.close = reinterpret_cast<void (*)(void*)>(dlsym(so, "probeClose"));
    return p.open && p.trace && p.segments && p.close;
}

double at(const std::vector<double>& sorted, double q) { return 1e3 * sorted[size_t(q * double(sorted.size() - 1))]; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s probe-a.so probe-b.so rounds [bench ...]\n", argv[0]);
        return 2;
    }
    Probe probes[2];
    if (!load(argv[1], probes[0]) || !load(argv[2], probes[1])) return 1;
    const int rounds = std::max(2, std::atoi(argv[3]));
    std::vector<std::string> benches(argv + 4, argv + argc);
    if (benches.empty()) benches = {"stress", "lens", "grating", "blackbody"};
    std::printf("%-13s %8s | %-26s | %-26s | %s\n", "bench/threads", "segments", "A: min q1 median ms",
                "B: min q1 median ms", "B/A median");
    for (const std::string& bench : benches) {
        for (int threads = 1; threads <= 2; ++threads) {
            void* beds[2] = {probes[0].open(bench.c_str(), threads), probes[1].open(bench.c_str(), threads)};
            if (!beds[0] || !beds[1]) {
                std::fprintf(stderr, "unknown bench %s\n", bench.c_str());
                return 2;
            }
            // The stress bench takes ten times as long as the others, the
            // examples a hundredth.
            const int n = bench == "stress" ? rounds / 4 + 2 : bench.rfind("example", 0) == 0 ? rounds * 20 : rounds;
            std::vector<double> times[2];
            for (int r = 0; r < n; ++r)
                for (int k = 0; k < 2; ++k) {
                    const int which = (r + k) % 2;  // each goes first every other round
                    times[which].push_back(probes[which].trace(beds[which]));
                }
            for (std::vector<double>& t : times) std::sort(t.begin(), t.end());
            const long segments[2] = {probes[0].segments(beds[0]), probes[1].segments(beds[1])};
            std::printf("%-11s/%d %8ld | %7.3f %7.3f %7.3f    | %7.3f %7.3f %7.3f    | %.3f%s\n", bench.c_str(),
                        threads, segments[0], at(times[0], 0), at(times[0], 0.25), at(times[0], 0.5), at(times[1], 0),
                        at(times[1], 0.25), at(times[1], 0.5), at(times[1], 0.5) / at(times[0], 0.5),
                        segments[0] == segments[1] ? "" : "  (segment counts differ)");
            for (int k = 0; k < 2; ++k) probes[k].close(beds[k]);
        }
    }
    return 0;
}
