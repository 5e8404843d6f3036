/*
 * Spreads light evenly over stretches of a line sensor and books it per cell into power, red,
 * green and blue, and into the spectrum. Single stretches and interpolated continuous spectra both
 * pass through place, which finds the cell shares, and book, which adds them to difference arrays;
 * spectrum bins are written directly. The arrays reach the profiles only in finish, so it has to
 * follow the last booking. The spectrum and its axis limits must be set up before the first one.
 */
#include "core/analysis/detector_booking.h"

#include <algorithm>
#include <cmath>

namespace lf {

// Each channel has one slot more than there are cells, so a stretch ending in the last cell can
// still write its closing entry. The stats and the grid are held by reference and must outlive the
// booker.
Booker::Booker(DetStats& stats, const SensorGrid& grid)
    : s_(stats), g_(grid), diff_(4 * (grid.pixels + 1), 0.0), cover_(grid.pixels + 1, 0) {}

void Booker::deposit(double lo, double hi, double wavelengthNm, double p) {
    // The negated test turns away NaN as well as zero and negative power.
    if (!(p > 0)) return;
    CellShares fp = place(lo, hi);
    if (!(fp.inside > 0)) return;
    Shade shade = shadeOf(wavelengthNm);
    double amount[4];
    for (int ch = 0; ch < 4; ++ch) amount[ch] = p * shade.colour[ch];
    book(fp, amount);
    addSpectrum(shade.bin, p * fp.inside);
}

// Sorts and prunes the caller's samples in place.
void Booker::spectralFill(const Scene& scene, SampleGroups& groups) {
    std::map<int32_t, SourceSpectrum> spectra;  // computed once per source
    for (auto& [key, samples] : groups) {
        auto cached = spectra.find(key.first);
        if (cached == spectra.end()) {
            SourceSpectrum fresh;
            fresh.source = scene.find(key.first);
            if (fresh.source) fresh.cells = spectralCells(&scene, *fresh.source);
            cached = spectra.emplace(key.first, std::move(fresh)).first;
        }
        SourceSpectrum& spectrum = cached->second;
        const SpectralCells& cells = spectrum.cells;
        // A source that is not found or has no spectral weight stays in the cache, so its other
        // rays skip it without a new lookup.
        if (!spectrum.source || !(cells.total > 0)) continue;

        std::stable_sort(samples.begin(), samples.end(),
                         [](const Sample& a, const Sample& b) { return a.cell < b.cell; });
        int count = static_cast<int>(cells.mid.size());
        // Cell numbers index the lo, mid and hi arrays below, so those out of range must go first.
        samples.erase(std::remove_if(samples.begin(), samples.end(),
                                     [count](const Sample& s) { return s.cell < 0 || s.cell >= count; }),
                      samples.end());

        // Runs of consecutive cells: each cell's light runs from its lower
        // edge to its upper edge, interpolated between the run's samples.
        size_t begin = 0;
        // Going one past the last sample closes the final run: cells 3, 4, 5, 9 give the runs 3..5
        // and 9. A repeated cell also ends a run.
        for (size_t end = 1; end <= samples.size(); ++end) {
            if (end < samples.size() && samples[end].cell == samples[end - 1].cell + 1) continue;
            const Sample* run = samples.data() + begin;
            size_t n = end - begin - 1;
            begin = end;
            if (n == 0) {
                // With the same sample at both ends, position and fraction stay constant across
                // the cell.
                fillBetween(spectrum, run[0], run[0], cells.lo[run[0].cell], cells.hi[run[0].cell]);
                continue;
            }
            fillBetween(spectrum, run[0], run[1], cells.lo[run[0].cell], cells.mid[run[0].cell]);
            for (size_t j = 0; j < n; ++j) {
                int k = run[j].cell;
                // At a break the two half cells are filled separately, so nothing is booked
                // between hi[k] and lo[k + 1].
                if (cells.breakAfter[k]) {
                    fillBetween(spectrum, run[j], run[j + 1], cells.mid[k], cells.hi[k]);
                    fillBetween(spectrum, run[j], run[j + 1], cells.lo[k + 1], cells.mid[k + 1]);
                } else {
                    fillBetween(spectrum, run[j], run[j + 1], cells.mid[k], cells.mid[k + 1]);
                }
            }
            fillBetween(spectrum, run[n - 1], run[n], cells.mid[run[n].cell], cells.hi[run[n].cell]);
        }
    }
}

// Cells no stretch covers stay exactly zero, and rounding left over from
// ended stretches never turns a cell negative.
void Booker::finish() {
    std::vector<float>* profiles[4] = {&s_.profile, &s_.profileR, &s_.profileG, &s_.profileB};
    for (int ch = 0; ch < 4; ++ch) {
        const double* d = diff_.data() + ch * (g_.pixels + 1);
        double running = 0;
        int covering = 0;
        for (int i = 0; i < g_.pixels; ++i) {
            running += d[i];
            covering += cover_[i];
            if (covering == 0) running = 0;
            (*profiles[ch])[i] = static_cast<float>(std::max(running, 0.0));
        }
    }
}

Shade Booker::shadeOf(double wavelengthNm) const {
    float rgb[3];
    wavelengthToRGB(wavelengthNm, rgb);
    return {{1.0, rgb[0], rgb[1], rgb[2]}, spectrumBin(s_, wavelengthNm)};
}

// Positions count from the sensor's centre. With ten cells of 1 mm, -3.5..-1.5 becomes u =
// 1.5..3.5: cell 1 gets 0.25, cell 2 gets 0.5 and cell 3 gets 0.25.
CellShares Booker::place(double lo, double hi) const {
    CellShares fp;
    double u0 = (std::min(lo, hi) + g_.size / 2) / g_.cellW;
    double u1 = (std::max(lo, hi) + g_.size / 2) / g_.cellW;
    if (u1 - u0 < 0.001) {
        // A point: all of it in one cell, or nothing when off the sensor.
        double i = std::floor(u0);
        if (i >= 0 && i < g_.pixels) {
            fp.first = fp.last = static_cast<int>(i);
            fp.head = fp.inside = 1;
        }
        return fp;
    }
    // Clamping while still in double keeps the conversion to int within the cells, however far the
    // stretch reaches.
    double first = std::max(0.0, std::floor(u0));
    double last = std::min(g_.pixels - 1.0, std::floor(u1));
    if (!(first <= last)) return fp;
    fp.first = static_cast<int>(first);
    fp.last = static_cast<int>(last);
    double width = u1 - u0;
    fp.head = std::max(0.0, std::min(first + 1, u1) - std::max(first, u0)) / width;
    if (fp.last > fp.first) {
        fp.body = 1 / width;
        fp.tail = std::max(0.0, std::min(last + 1, u1) - std::max(last, u0)) / width;
    }
    // Shares are fractions of the full width, so light beyond the ends is lost: u = -1..1 leaves
    // 0.5 inside.
    fp.inside = fp.head + fp.body * std::max(0, fp.last - fp.first - 1) + fp.tail;
    return fp;
}

// Books amount[ch] times the stretch's shares into each channel.
void Booker::book(const CellShares& fp, const double* amount) {
    if (fp.head > 0) spread(fp.first, fp.first, fp.head, amount);
    if (fp.last > fp.first + 1) spread(fp.first + 1, fp.last - 1, fp.body, amount);
    if (fp.tail > 0) spread(fp.last, fp.last, fp.tail, amount);
}

// A share of 0.5 over cells 2 to 4 adds 0.5 at 2 and subtracts it at 5; the running sum in finish
// restores it in between. The integer cover count shows exactly where no stretch is open.
void Booker::spread(int from, int to, double share, const double* amount) {
    ++cover_[from];
    --cover_[to + 1];
    for (int ch = 0; ch < 4; ++ch) {
        double* d = diff_.data() + ch * (g_.pixels + 1);
        d[from] += share * amount[ch];
        d[to + 1] -= share * amount[ch];
    }
}

void Booker::addSpectrum(int bin, double p) {
    if (bin >= 0) s_.spectrum[bin] += static_cast<float>(p);
}

// Spreads the light of wl0..wl1 between samples a and b, moving the image at
// most half a cell and at most 0.2 nm per step.
void Booker::fillBetween(SourceSpectrum& spectrum, const Sample& a, const Sample& b, double wl0, double wl1) {
    const SpectralCells& cells = spectrum.cells;
    double midA = cells.mid[a.cell], midB = cells.mid[b.cell];
    double d = midB != midA ? 1.0 / (midB - midA) : 0.0;
    bool edge = b.cell == a.cell + 1 && cells.breakAfter[a.cell];
    double span = wl1 - wl0;
    // The first term is the image's travel over this span in half cells. Zero or NaN gives one
    // step; above 4000 the cap wins and the steps grow longer.
    double steps = std::ceil(std::max(std::fabs((b.pos - a.pos) * d) * span / (g_.cellW / 2), span / 0.2));
    int n = steps >= 4000 ? 4000 : steps >= 1 ? static_cast<int>(steps) : 1;
    double h = span / n;
    const std::vector<SourceSpectrum::Step>& table = stepTable(spectrum, wl0, wl1, n);

    // Undispersed light keeps one set of shares for the whole stretch: book it once.
    bool still = b.pos == a.pos && b.loOff == a.loOff && b.hiOff == a.hiOff;
    CellShares fixed;
    if (still) {
        fixed = place(a.pos + a.loOff, a.pos + a.hiOff);
        if (!(fixed.inside > 0)) return;
    }
    double total[4] = {0, 0, 0, 0};

    for (int i = 0; i < n; ++i) {
        double wl = wl0 + (i + 0.5) * h;
        double w = (wl - midA) * d;
        double T;
        if (edge) {
            // Across a break each side keeps its own sample's fraction instead of a blend.
            T = wl < cells.hi[a.cell] ? a.frac : b.frac;
        } else {
            T = a.frac + (b.frac - a.frac) * w;
            // Outside the two midpoints this extrapolates and can go negative: fractions 0.1 and
            // 0.5 at w = -0.5 give -0.1.
            if (!(T > 0)) T = 0;
        }
        double P = T * table[i].density * h / cells.total;
        if (!(P > 0)) continue;
        const Shade& shade = table[i].shade;
        if (still) {
            // The cell shares are fixed, so colours can be summed first, but each step may fall in
            // another spectrum bin.
            for (int ch = 0; ch < 4; ++ch) total[ch] += P * shade.colour[ch];
            addSpectrum(shade.bin, P * fixed.inside);
            continue;
        }
        double x = a.pos + (b.pos - a.pos) * w;
        CellShares fp = place(x + (a.loOff + (b.loOff - a.loOff) * w), x + (a.hiOff + (b.hiOff - a.hiOff) * w));
        if (!(fp.inside > 0)) continue;
        double amount[4];
        for (int ch = 0; ch < 4; ++ch) amount[ch] = P * shade.colour[ch];
        book(fp, amount);
        addSpectrum(shade.bin, P * fp.inside);
    }
    if (still) book(fixed, total);
}

// The steps of wl0..wl1 in n parts; rays of one source mostly share them.
const std::vector<SourceSpectrum::Step>& Booker::stepTable(SourceSpectrum& spectrum, double wl0, double wl1, int n) {
    // The key compares exact doubles, so only identical bounds and step counts share a table.
    // Later insertions into the map leave the returned reference valid.
    auto [it, fresh] = spectrum.steps.try_emplace({wl0, wl1, n});
    if (fresh) {
        double h = (wl1 - wl0) / n;
        it->second.reserve(n);
        for (int i = 0; i < n; ++i) {
            double wl = wl0 + (i + 0.5) * h;
            it->second.push_back({spectralDensity(*spectrum.source, wl), shadeOf(wl)});
        }
    }
    return it->second;
}

}  // namespace lf
