/*
 * Parses written tolerances, matches them to element fields and runs a Monte Carlo over them,
 * giving a table with one row per run. Text goes through parseTolerance, then resolveTolerances
 * turns patterns into fields with a centre value, a spread and a key. runTolerance draws each
 * field from the seed, the run number and that key alone, applies the draws to a copy of the
 * bench, traces it and records the detector figures. No random state passes between runs, so
 * neither the sharing out among lanes nor the order of finishing changes a draw.
 */
#include "core/align/tolerance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/align/detector_reading.h"
#include "core/analysis/bench_analysis.h"
#include "core/analysis/detector_figures.h"
#include "core/base/text_trim.h"
#include "core/model/archive.h"
#include "core/model/element_fields.h"

namespace lf {

namespace {

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// "*" any text, "?" any one character.
bool globMatch(const char* pattern, const char* text) {
    if (*pattern == '\0') return *text == '\0';
    // A star either matches nothing more, or takes one character and stays in force: "M*2" matches
    // "Mirror 2". The check on *text ends the recursion at the end of the name.
    if (*pattern == '*') return globMatch(pattern + 1, text) || (*text && globMatch(pattern, text + 1));
    return *text && (*pattern == '?' || *pattern == *text) && globMatch(pattern + 1, text + 1);
}

// An amount in `unit` times `scale` is the amount in `fieldUnit`: 50 um becomes 0.05 mm, and 5
// mrad about 0.286 deg.
struct UnitScale {
    const char* fieldUnit;
    const char* unit;
    double scale;  // of the field's unit
};
const UnitScale kToleranceUnits[] = {
    {"deg", "deg", 1},
    {"deg", "mrad", 0.18 / M_PI},
    {"deg", "urad", 1.8e-4 / M_PI},
    {"deg", "rad", 180 / M_PI},
    {"mm", "mm", 1},
    {"mm", "um", 1e-3},
    {"mm", "in", 25.4},
};

// SplitMix64's finaliser: counters in, independent-looking bits out.
uint64_t mix64(uint64_t z) {
    // The arithmetic relies on unsigned 64-bit wraparound, which is well defined, so equal inputs
    // give equal bits everywhere. Changing a constant or shift changes the draws of every seed.
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// A 53-bit number in (0, 1).
double unitOpen(uint64_t bits) { return (double(bits >> 11) + 0.5) * 0x1p-53; }

// FNV-1a: a field's draws follow its column's name, not its place among the tolerances.
uint64_t nameKey(const std::string& text) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
    return h;
}

// What one lane keeps from run to run, so that buffers are reused. Each lane must have its own, as
// a run overwrites all of it.
struct Worker {
    Scene scene;
    std::vector<std::pair<std::string, std::string>> keyTexts;
    TraceWorkspace workspace;
    BenchAnalysis analysis;
};

const DetStats kNoReading;

}  // namespace

bool parseTolerance(const std::string& text, Tolerance& out, std::string* error) {
    // Splitting at the last "=" and the last dot before it lets names contain dots: "Lens
    // 1.5.x=0.1" gives the pattern "Lens 1.5" and the field "x". The dot in the amount lies after
    // the "=" and is not considered.
    const size_t eq = text.rfind('=');
    const size_t dot = eq == std::string::npos ? std::string::npos : text.rfind('.', eq);
    if (dot == std::string::npos) return fail(error, "\"" + text + "\" is not Name.field=amount");
    Tolerance tolerance;
    tolerance.pattern = trimmed(text.substr(0, dot));
    tolerance.field = trimmed(text.substr(dot + 1, eq - dot - 1));
    FieldInfo field;
    if (!findField(tolerance.field, field))
        return fail(error, "no element field is called \"" + tolerance.field + "\"");
    if (tolerance.field == "id" || field.kind != ValueKind::Double)
        return fail(error, tolerance.field + " cannot take a tolerance: it is not a real number");

    std::string amount = trimmed(text.substr(eq + 1));
    for (const char* prefix : {"uniform:", "normal:"}) {
        const std::string p = prefix;
        if (amount.compare(0, p.size(), p) == 0) {
            tolerance.spread = p == "uniform:" ? Spread::Uniform : Spread::Normal;
            amount = trimmed(amount.substr(p.size()));
        }
    }
    const char* at = amount.c_str();
    double v = 0;
    // scanDouble moves `at` past the number, so whatever is left is the unit.
    if (!scanDouble(at, v) || !std::isfinite(v) || v < 0)
        return fail(error, "the tolerance \"" + amount + "\" is not a number of 0 or more");
    const std::string unit = trimmed(at);
    // A bare number is in the field's own unit. Zero stands for a unit not recognised, and is
    // refused below unless the table has a scale for this pair of units.
    double scale = unit.empty() || unit == field.unit ? 1 : 0;
    for (const UnitScale& u : kToleranceUnits)
        if (field.unit == std::string(u.fieldUnit) && unit == u.unit) scale = u.scale;
    if (scale == 0)
        return fail(error, tolerance.field + " does not take a tolerance in \"" + unit + "\" (its unit is " +
                               (*field.unit ? field.unit : "none") + ")");
    tolerance.amount = v * scale;
    out = std::move(tolerance);
    return true;
}

ToleranceField toleranceField(const Element& e, const std::string& field, Spread spread, double amount) {
    ToleranceField t;
    t.elementId = e.id;
    t.field = field;
    t.column = e.name + "." + field;
    t.spread = spread;
    t.amount = amount;
    std::string text;
    readField(e, field, text);
    t.value = parseDouble(text.c_str());
    // The key comes from the column name, so adding or reordering tolerances leaves this field's
    // draws alone, while renaming the element changes them.
    t.key = nameKey(t.column);
    return t;
}

bool resolveTolerances(const Scene& scene, const std::vector<Tolerance>& tolerances, std::vector<ToleranceField>& out,
                       std::string* error) {
    std::vector<ToleranceField> fields;
    for (const Tolerance& tolerance : tolerances) {
        bool matched = false;
        for (const Element& e : scene.elements) {
            if (!globMatch(tolerance.pattern.c_str(), e.name.c_str()) && tolerance.pattern != std::to_string(e.id))
                continue;
            // A matching element whose type lacks the field is passed over, so "*" may cover a
            // mixed bench; it is an error only when no element takes the tolerance.
            bool uses = false;
            for (const FieldInfo& f : elementFields(e.type)) uses = uses || f.key == tolerance.field;
            if (!uses) continue;
            matched = true;
            const ToleranceField t = toleranceField(e, tolerance.field, tolerance.spread, tolerance.amount);
            // A later tolerance for the same field replaces the earlier one but keeps its column:
            // after "*.angle=1 mrad", "M1.angle=0.1 mrad" narrows M1 alone.
            bool replaced = false;
            for (ToleranceField& old : fields)
                if (old.elementId == t.elementId && old.field == t.field) old = t, replaced = true;
            if (!replaced) fields.push_back(t);
        }
        if (!matched)
            return fail(error, "no element matching \"" + tolerance.pattern + "\" has the field " + tolerance.field);
    }
    out = std::move(fields);
    return true;
}

double toleranceDraw(uint64_t seed, uint64_t run, uint64_t key, Spread spread) {
    // Mixing between the inputs keeps seed 1 with run 2 apart from seed 2 with run 1, which a
    // plain XOR of the two would merge.
    const uint64_t h = mix64(mix64(mix64(seed) ^ run) ^ key);
    const double u1 = unitOpen(h);
    switch (spread) {
        case Spread::Uniform: return 2 * u1 - 1;
        // Box-Muller turns two uniform numbers into one normal draw of standard deviation 1, the
        // second taken by mixing the hash again. u1 is never 0, so the logarithm stays finite. For
        // a uniform spread the amount is instead the half-width.
        case Spread::Normal: return std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * unitOpen(mix64(h)));
    }
    return 0;
}

SweepTable runTolerance(const Scene& scene, const std::vector<ToleranceField>& fields, uint64_t runs, uint64_t seed,
                        const Shard& shard, const SweepOptions& options, SweepProgress* progress) {
    // Runs keep their global numbers: in a shard covering 10 up to but not including 20, row 3 is
    // run 13 and gets the same draws as in an unsharded table.
    const PointRange range = shardPoints(runs, shard);
    SweepTable table;
    table.gridPoints = runs;
    table.firstPoint = range.first;
    table.firstShard = shard.index == 0;
    table.columns.push_back("run");
    for (const ToleranceField& f : fields) table.columns.push_back(f.column);
    std::vector<int> detectors;
    for (const Element& e : scene.elements)
        if (e.type == ElemType::Detector) {
            detectors.push_back(e.id);
            for (const std::string& f : detectorFigureNames()) table.columns.push_back(e.name + "." + f);
        }
    const size_t width = table.columns.size();
    const uint64_t count = range.end - range.first;
    // Readings start as NaN and run numbers are filled in beforehand, so a row that a cancelled
    // job never reached still shows its run and no false zeros.
    table.cells.assign(size_t(count) * width, std::numeric_limits<double>::quiet_NaN());
    for (uint64_t r = 0; r < count; ++r) table.cells[size_t(r) * width] = double(range.first + r);

    // The fields by element, each element in the order first met.
    std::vector<std::pair<int, std::vector<size_t>>> byElement;
    for (size_t i = 0; i < fields.size(); ++i) {
        auto group = std::find_if(byElement.begin(), byElement.end(),
                                  [&](const auto& g) { return g.first == fields[i].elementId; });
        if (group == byElement.end()) group = byElement.insert(byElement.end(), {fields[i].elementId, {}});
        group->second.push_back(i);
    }
    TraceSettings settings = options.settings;
    settings.threads = 1;  // the runs are what goes side by side
    std::vector<Worker> workers(static_cast<size_t>(sweepLanes(count, options.threads)));
    runOnLanes(count, int(workers.size()), progress, [&](int lane, uint64_t r) {
        Worker& w = workers[size_t(lane)];
        const uint64_t run = range.first + r;
        // Each run writes only its own row and the table is not resized meanwhile, so lanes need
        // no lock. Column 0 is the run, then come the fields, then the figures; with 3 fields the
        // figures begin at column 4.
        double* row = &table.cells[size_t(r) * width];
        // Starting from the original bench drops the previous run's draws and repairs.
        w.scene = scene;
        for (size_t i = 0; i < fields.size(); ++i) {
            const ToleranceField& f = fields[i];
            row[1 + i] = f.value + f.amount * toleranceDraw(seed, run, f.key, f.spread);
        }
        // Each element's draws go in at once, repaired once.
        for (const auto& [id, members] : byElement) {
            w.keyTexts.clear();
            for (size_t i : members) w.keyTexts.emplace_back(fields[i].field, formatDoubleExact(row[1 + i]));
            applyFields(w.scene, *w.scene.find(id), w.keyTexts);
        }
        analyzeBench(w.scene, settings, options.interference, w.workspace, w.analysis, false);
        double* out = row + 1 + fields.size();
        for (int id : detectors) {
            const auto it = w.analysis.detStats.find(id);
            const DetStats& stats = it == w.analysis.detStats.end() ? kNoReading : it->second;
            // The swept figures must come in the same order and number as detectorFigureNames gave
            // for the headings, or values would land under the wrong columns.
            for (const DetectorFigure& fig : kDetectorFigures)
                if (fig.swept) *out++ = figureReading(fig, stats, w.analysis.beams, id);
        }
    });
    // A cancel that arrives after the last run has finished does not count, as the table is then
    // complete.
    table.cancelled = progress && progress->cancel.load() && progress->done.load() < count;
    return table;
}

}  // namespace lf
