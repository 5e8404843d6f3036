/*
 * Turns single values into text for data files; joining fields with separators is left to the
 * caller.
 */
#include "core/base/csv_text.h"

#include <charconv>
#include <cmath>

namespace lf {

std::string numText(double v, int decimals) {
    if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
    // Negative zero would read as a sign error in a table.
    if (v == 0) v = 0;
    char buf[64];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    // 1e100 needs 101 digits, more than buf holds, so to_string takes over and `decimals` no
    // longer applies.
    if (r.ec != std::errc()) return std::to_string(v);
    return std::string(buf, r.ptr);
}

std::string csvText(const std::string& text) {
    std::string s = text;
    if (!s.empty() && (s[0] == '=' || s[0] == '+' || s[0] == '-' || s[0] == '@' || s[0] == '\t' || s[0] == '\r'))
        s.insert(s.begin(), '\'');
    // Tested after the apostrophe is added, which thus lands inside the quotes: =A1,2 becomes
    // "'=A1,2".
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string quoted = "\"";
    for (char c : s) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace lf
