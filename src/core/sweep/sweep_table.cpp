#include <nlohmann/json.hpp>

#include <cmath>

#include "core/base/csv_text.h"
#include "core/model/archive.h"
#include "core/sweep/sweep.h"

namespace lf {

std::string sweepCsv(const SweepTable& table) {
    std::string out;
    if (table.firstShard) {
        for (size_t c = 0; c < table.columns.size(); ++c) out += (c ? "," : "") + csvText(table.columns[c]);
        out += '\n';
    }
    // Every number in the shortest text that reads back exactly.
    for (size_t r = 0; r < table.rows(); ++r) {
        for (size_t c = 0; c < table.columns.size(); ++c) {
            if (c) out += ',';
            out += formatDoubleExact(table.at(r, c));
        }
        out += '\n';
    }
    return out;
}

std::string sweepJson(const SweepTable& table) {
    // One row per line, so that large runs stay readable and diffable.
    constexpr auto kReplace = nlohmann::json::error_handler_t::replace;  // names may not be UTF-8
    std::string out = "{\"columns\": " + nlohmann::json(table.columns).dump(-1, ' ', false, kReplace);
    out += ",\n \"gridPoints\": " + std::to_string(table.gridPoints);
    out += ",\n \"firstPoint\": " + std::to_string(table.firstPoint);
    out += ",\n \"rows\": [";
    for (size_t r = 0; r < table.rows(); ++r) {
        out += r ? ",\n  [" : "\n  [";
        for (size_t c = 0; c < table.columns.size(); ++c) {
            if (c) out += ", ";
            const double v = table.at(r, c);
            out += std::isfinite(v) ? formatDoubleExact(v) : "null";
        }
        out += ']';
    }
    out += "]}\n";
    return out;
}

}  // namespace lf
