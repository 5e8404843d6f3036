#pragma once
// Tolerance runs: the bench traced many times, each run with every
// toleranced field drawn at random about its value, one row of figures per
// run. A run's draws depend only on the seed, the run's index and the field,
// so the table is the same on any number of threads and over any shards.
#include <cstdint>
#include <string>
#include <vector>

#include "core/model/scene.h"
#include "core/sweep/sweep.h"

namespace lf {

enum class Spread { Normal, Uniform };

// "Mirror*.angle=0.5mrad": elements by name, * and ? matching any text and
// any one character; a numeric field; a standard deviation with an optional
// unit (mrad, urad, deg for angles; mm, um, in for lengths), or "uniform:"
// and the half-width of an even spread.
struct Tolerance {
    std::string pattern, field;
    Spread spread = Spread::Normal;
    double amount = 0;  // in the field's own unit
};
bool parseTolerance(const std::string& text, Tolerance& out, std::string* error = nullptr);

// One toleranced field of one element.
struct ToleranceField {
    int elementId = 0;
    std::string field;
    std::string column;  // "<element name>.<field>"
    Spread spread = Spread::Normal;
    double amount = 0;
    double value = 0;  // as the bench stands
    uint64_t key = 0;  // names the field's draws
};

// The element's field drawn about its value, as a tolerance names it.
ToleranceField toleranceField(const Element& e, const std::string& field, Spread spread, double amount);

// The fields the tolerances name on this bench, in scene then field order; a
// later tolerance for a field already named replaces the earlier one. False, with
// a reason, for a tolerance that matches no element using its field.
bool resolveTolerances(const Scene& scene, const std::vector<Tolerance>& tolerances, std::vector<ToleranceField>& out,
                       std::string* error = nullptr);

// The standard draw of a field in a run: normal with deviation 1, or even on [-1, 1].
double toleranceDraw(uint64_t seed, uint64_t run, uint64_t key, Spread spread);

// The largest number of runs.
constexpr uint64_t kMaxToleranceRuns = 1000000000000ull;

// Traces the runs of one shard: columns "run", each field's value drawn
// (the bench wraps an angle into (-180, 180] and clamps a value out of range,
// as the file reader does), then each detector's figures as a sweep has them, but NaN for a place or a
// width on a dark detector, so that no pass rule counts it in range.
SweepTable runTolerance(const Scene& scene, const std::vector<ToleranceField>& fields, uint64_t runs, uint64_t seed,
                        const Shard& shard, const SweepOptions& options, SweepProgress* progress = nullptr);

}  // namespace lf
