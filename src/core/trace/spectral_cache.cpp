/*
 * Builds a key from the inputs that shape a source's cells, looks it up in one process-wide table,
 * and computes the cells on a miss. The lookup and the store each take the lock, but the computing
 * between them runs without it, so a slow spectrum does not hold up other threads. Callers share
 * the cells as pointers to const, so cells pushed out of the table live on while someone still
 * holds them.
 */
#include "core/trace/spectral_cache.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace lf {

namespace {

// Enough for every source of a few open benches and a sweep's neighbours.
constexpr size_t kCachedSpectra = 64;

// Comparing bits keeps 0.0 and -0.0 apart and lets a NaN match itself, which == on doubles would
// not do.
uint64_t bitsOf(double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

struct CellKey {
    SpectrumKind kind;
    int32_t samples;
    uint64_t bbMin, bbMax, colorTemp;
    std::vector<uint64_t> runs;  // the band's ends and the edges inside it

    // Bit for bit, so that a hit gives exactly what computing would.
    bool operator==(const CellKey& o) const {
        return kind == o.kind && samples == o.samples && bbMin == o.bbMin && bbMax == o.bbMax &&
               colorTemp == o.colorTemp && runs == o.runs;
    }
};

struct CachedCells {
    CellKey key;
    std::shared_ptr<const SpectralCells> cells;
    uint64_t lastUse = 0;
};

class SpectralCache {
public:
    std::shared_ptr<const SpectralCells> find(const CellKey& key) {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (CachedCells& c : entries_) {
            if (c.key == key) {
                c.lastUse = ++uses_;
                return c.cells;
            }
        }
        return nullptr;
    }

    // Does not look for the key first: two threads that missed it together each add an entry, and
    // find returns whichever comes first.
    void keep(CellKey key, std::shared_ptr<const SpectralCells> cells) {
        const std::lock_guard<std::mutex> lock(mutex_);
        CachedCells entry{std::move(key), std::move(cells), ++uses_};
        if (entries_.size() < kCachedSpectra) {
            entries_.push_back(std::move(entry));
            return;
        }
        // The table is full, so the entry with the smallest use stamp gives up its place.
        CachedCells* oldest = &entries_.front();
        for (CachedCells& c : entries_)
            if (c.lastUse < oldest->lastUse) oldest = &c;
        *oldest = std::move(entry);
    }

private:
    std::mutex mutex_;
    std::vector<CachedCells> entries_;
    uint64_t uses_ = 0;
};

SpectralCache spectralCache;

}  // namespace

std::shared_ptr<const SpectralCells> sharedSpectralCells(const Scene* scene, const Element& source) {
    // The same runs feed the key and the computation, so the key describes exactly what is stored
    // under it.
    const std::vector<double> runs = cellRuns(scene, source);
    CellKey key{source.specKind,      source.bbSamples,         bitsOf(source.bbMin),
                bitsOf(source.bbMax), bitsOf(source.colorTemp), {}};
    key.runs.reserve(runs.size());
    for (double r : runs) key.runs.push_back(bitsOf(r));
    if (std::shared_ptr<const SpectralCells> found = spectralCache.find(key)) return found;
    auto cells = std::make_shared<const SpectralCells>(spectralCells(source, runs));
    spectralCache.keep(std::move(key), cells);
    return cells;
}

}  // namespace lf
