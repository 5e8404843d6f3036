/*
 * Turns the text of a sweep request into axes of values and cuts the finished grid into shards.
 * parseSweepAxis resolves the element and field and has parseGridValues expand the values;
 * addSweepAxis then admits the axis to a grid. The public parsers write their output only on
 * success and otherwise pass a reason through fail. points() and value() rely on the checks made
 * in addSweepAxis, and shardPoints on those in parseShard.
 */
#include "core/sweep/sweep_grid.h"

#include <cmath>
#include <cstdlib>

#include "core/base/text_trim.h"
#include "core/model/element_fields.h"

namespace lf {

namespace {

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// The whole trimmed text has to be one finite number, so "5x", an empty part and an infinity are
// refused.
bool parseNumber(const std::string& text, double& v) {
    const std::string t = trimmed(text);
    const char* p = t.c_str();
    return !t.empty() && scanDouble(p, v) && *p == '\0' && std::isfinite(v);
}

// Digits after the decimal point of a plain decimal ("-0.05" has 2); -1 for
// any other spelling (an exponent), which then steps in binary.
int decimalsOf(const std::string& text) {
    const std::string t = trimmed(text);
    size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    int decimals = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i] == '.' && !point) point = true;
        else if (t[i] >= '0' && t[i] <= '9') decimals += point ? 1 : 0;
        else return -1;
    }
    return decimals;
}

// Empty parts are kept: "1::2" gives three parts, and the empty step or stop is then refused as a
// number.
std::vector<std::string> splitColons(const std::string& text) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (size_t colon; (colon = text.find(':', at)) != std::string::npos; at = colon + 1)
        parts.push_back(text.substr(at, colon - at));
    parts.push_back(text.substr(at));
    return parts;
}

}  // namespace

uint64_t SweepGrid::points() const {
    // The empty product would be 1, but a grid without axes has nothing to run.
    if (axes.empty()) return 0;
    uint64_t n = 1;
    for (const SweepAxis& a : axes) n *= a.values.size();
    return n;
}

// Reads the point as a mixed-radix number: dividing by the sizes of the later, faster axes brings
// this axis's digit to the bottom. With sizes 2 and 3, point 4 has index 4 / 3 % 2 = 1 on the
// first axis and 4 % 3 = 1 on the second. An axis without values would divide by zero, which
// addSweepAxis rules out.
double SweepGrid::value(uint64_t point, size_t axis) const {
    for (size_t i = axes.size(); i-- > axis + 1;) point /= axes[i].values.size();
    return axes[axis].values[point % axes[axis].values.size()];
}

bool parseGridValues(const std::string& text, std::vector<double>& values, std::string* error) {
    const std::vector<std::string> parts = splitColons(text);
    double start = 0, stop = 0, step = 0;
    if (parts.size() == 1) {
        if (!parseNumber(parts[0], start)) return fail(error, "\"" + text + "\" is not a number");
        values.assign(1, start);
        return true;
    }
    if (parts.size() != 3) return fail(error, "\"" + text + "\" is not start:stop:step");
    const char* names[] = {"start", "stop", "step"};
    double* slots[] = {&start, &stop, &step};
    for (int i = 0; i < 3; ++i)
        if (!parseNumber(parts[i], *slots[i]))
            return fail(error, std::string("the ") + names[i] + " \"" + trimmed(parts[i]) + "\" is not a number");
    // Equal ends make one value whatever the step, so this comes before the zero check and 5:5:0
    // is accepted.
    if (start == stop) {
        values.assign(1, start);
        return true;
    }
    if (step == 0) return fail(error, "the step cannot be 0");
    const double steps = (stop - start) / step;
    if (steps < 0) return fail(error, "the step " + trimmed(parts[2]) + " leads away from the stop");
    // Compared as a double, before the casts and resizes below, so that a tiny step cannot ask for
    // a huge list.
    if (steps >= double(kMaxRunPoints))
        return fail(error, "\"" + text + "\" has more than " + std::to_string(kMaxRunPoints) + " values");

    // Plain decimals step in whole units of their last digit, so that the
    // count and every value are exact (0.05 added 40 times is not 2).
    int decimals = 0;
    for (const std::string& p : parts) {
        const int d = decimalsOf(p);
        // A single part in exponent form sends the whole triple to the binary stepping below.
        decimals = (d < 0 || decimals < 0) ? -1 : std::max(decimals, d);
    }
    const double scale = decimals >= 0 && decimals <= 9 ? std::pow(10.0, decimals) : 0;
    const double kExactInt = 9007199254740992.0;  // 2^53
    // Below 2^53 a double still holds every integer exactly, so the scaled ends lose nothing.
    if (scale > 0 && std::fabs(start) * scale < kExactInt && std::fabs(stop) * scale < kExactInt) {
        const auto s = int64_t(std::llround(start * scale));
        const auto e = int64_t(std::llround(stop * scale));
        const auto t = int64_t(std::llround(step * scale));
        if (t != 0) {
            // For 44:46:0.05 the scale is 100, so s = 4400, e = 4600, t = 5 and n = 200 / 5 + 1 =
            // 41. The division drops a remainder: 0:1:0.3 gives 10 / 3 + 1 = 4 values and ends at
            // 0.9, short of the stop.
            const int64_t n = (e - s) / t + 1;
            values.resize(size_t(n));
            for (int64_t i = 0; i < n; ++i) values[size_t(i)] = double(s + i * t) / scale;
            return true;
        }
    }
    // Otherwise a step count within rounding of a whole number ends on stop.
    const double whole = std::round(steps);
    const bool landsOnStop = std::fabs(steps - whole) <= 1e-9 * std::max(1.0, whole);
    const auto n = int64_t(landsOnStop ? whole : std::floor(steps)) + 1;
    values.resize(size_t(n));
    // Multiplying by i instead of adding the step repeatedly keeps rounding errors from piling up.
    for (int64_t i = 0; i < n; ++i) values[size_t(i)] = start + double(i) * step;
    if (landsOnStop) values.back() = stop;
    return true;
}

bool parseSweepAxis(const Scene& scene, const std::string& text, SweepAxis& out, std::string* error) {
    // Names may hold dots and equals signs; keys and values hold neither.
    const size_t eq = text.rfind('=');
    // Searching back from the last '=' skips decimal points in the values: "A.b.x=0:1:0.5" splits
    // into "A.b", "x" and "0:1:0.5".
    const size_t dot = eq == std::string::npos ? std::string::npos : text.rfind('.', eq);
    if (dot == std::string::npos) return fail(error, "\"" + text + "\" is not Name.field=start:stop:step");
    const std::string ref = text.substr(0, dot);
    const std::string key = trimmed(text.substr(dot + 1, eq - dot - 1));

    const Element* e = findElement(scene, ref);
    if (!e) return fail(error, "no element is named \"" + ref + "\" or has that id");
    FieldInfo field;
    if (!findField(key, field)) return fail(error, "no element field is called \"" + key + "\"");
    if (key == "id" ||
        (field.kind != ValueKind::Double && field.kind != ValueKind::Int && field.kind != ValueKind::Bool))
        return fail(error, key + " cannot be swept: it is not a number");

    SweepAxis axis;
    axis.elementId = e->id;
    axis.field = key;
    axis.kind = field.kind;
    axis.column = e->name + "." + key;
    std::string why;
    if (!parseGridValues(text.substr(eq + 1), axis.values, &why)) return fail(error, axis.column + ": " + why);
    if (field.kind != ValueKind::Double) {
        // Every value is checked, not just the ends: 0:1:0.5 on an Int field fails at 0.5.
        for (double v : axis.values)
            if (v != std::floor(v) || std::fabs(v) > 2147483647.0)
                return fail(error, axis.column + " takes whole numbers, not " + formatDoubleExact(v));
    }
    out = std::move(axis);
    return true;
}

bool addSweepAxis(SweepGrid& grid, SweepAxis axis, std::string* error) {
    for (const SweepAxis& a : grid.axes)
        if (a.elementId == axis.elementId && a.field == axis.field)
            return fail(error, axis.column + " is varied twice");
    // points() is 0 for an empty grid, which would let a first axis of any size through.
    const uint64_t before = grid.axes.empty() ? 1 : grid.points();
    // The product is taken in double because a 64-bit one could wrap and pass the limit.
    if (axis.values.empty() || double(before) * double(axis.values.size()) > double(kMaxGridPoints))
        return fail(error, "the grid would have more than " + std::to_string(kMaxGridPoints) + " points");
    grid.axes.push_back(std::move(axis));
    return true;
}

bool parseShard(const std::string& text, Shard& out, std::string* error) {
    const std::string t = trimmed(text);
    const size_t slash = t.find('/');
    // Digits only, as strtoull alone would also take signs and leading blanks; twelve of them
    // cannot overflow 64 bits.
    auto whole = [](const std::string& s, uint64_t& v) {
        if (s.empty() || s.size() > 12 || s.find_first_not_of("0123456789") != std::string::npos) return false;
        v = std::strtoull(s.c_str(), nullptr, 10);
        return true;
    };
    Shard s;
    if (slash == std::string::npos || !whole(t.substr(0, slash), s.index) || !whole(t.substr(slash + 1), s.count) ||
        s.count == 0)
        return fail(error, "the shard \"" + text + "\" is not i/N with N at least 1");
    if (s.index >= s.count)
        return fail(error, "the shard " + t + " does not exist: i runs from 0 to " + std::to_string(s.count - 1));
    out = s;
    return true;
}

PointRange shardPoints(uint64_t points, const Shard& shard) {
    // 128-bit products: points·index can pass 64 bits.
    __extension__ typedef unsigned __int128 Wide;
    // Neighbouring shards share a cut, so rounding down leaves no gap or overlap: 10 points in 4
    // shards are cut at 0, 2, 5, 7 and 10. With more shards than points some ranges are empty.
    auto cut = [&](uint64_t i) { return uint64_t(Wide(points) * i / shard.count); };
    return {cut(shard.index), cut(shard.index + 1)};
}

}  // namespace lf
