/*
 * Converts numbers to and from text independently of the process locale, and builds on that the
 * archive that writes or reads one key line at a time. The scan functions move a pointer past what
 * they read; the parse functions wrap them and report whether anything but blanks was left over.
 * When reading, the io methods leave a missing key's variable alone, and put text that is not
 * wholly a number on the unreadable list.
 */
#include "core/model/archive.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace lf {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// strtod follows LC_NUMERIC; reading through a private "C" locale keeps the
// decimal point a dot whatever the process has set.
locale_t cLocale() {
    // Created on the first call and kept for the life of the process. If newlocale fails it is
    // null, and scanDouble falls back to plain strtod.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return loc;
}

}  // namespace

bool scanDouble(const char*& p, double& out) {
    char* end = nullptr;
    const locale_t loc = cLocale();
    const double v = loc ? strtod_l(p, &end, loc) : std::strtod(p, &end);
    // No number was found: p and out stay as they were, which lets list stop at this place and
    // inspect the rest.
    if (end == p) return false;
    out = v;
    p = end;
    return true;
}

namespace {

// Only blanks may follow a number for its text to count as read.
bool onlyBlanks(const char* p) {
    while (isBlank(*p)) ++p;
    return *p == '\0';
}

}  // namespace

std::string formatDouble(double v) {
    // to_chars with a precision is printf's %g in the "C" locale.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 10);
    return std::string(buf, res.ptr);
}

std::string formatDoubleExact(double v) {
    // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

bool scanInt(const char*& p, int32_t& out) {
    const char* s = p;
    while (isBlank(*s)) ++s;
    const bool negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    // A lone sign or other text fails here, before p or out has been touched.
    if (*s < '0' || *s > '9') return false;
    // Accumulate in 64 bits and stop growing once past the int32 range.
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    int64_t magnitude = 0;
    // Digits past the limit are still consumed, so p ends behind the whole number. For 99999999999
    // the magnitude stops growing at 9999999999, and the result saturates to 2147483647.
    for (; *s >= '0' && *s <= '9'; ++s)
        if (magnitude <= kLimit) magnitude = magnitude * 10 + (*s - '0');
    const int64_t v = negative ? -magnitude : magnitude;
    if (v > std::numeric_limits<int32_t>::max()) out = std::numeric_limits<int32_t>::max();
    else if (v < std::numeric_limits<int32_t>::min()) out = std::numeric_limits<int32_t>::min();
    else out = int32_t(v);
    p = s;
    return true;
}

int32_t parseInt(const char* text, bool* whole) {
    int32_t v = 0;
    const bool read = scanInt(text, v);
    // "2.5" reads as 2 with whole false, because ".5" remains; empty text gives 0, also with whole
    // false.
    if (whole) *whole = read && onlyBlanks(text);
    return read ? v : 0;
}

double parseDouble(const char* text, bool* whole) {
    double v = 0;
    const bool read = scanDouble(text, v);
    if (whole) *whole = read && onlyBlanks(text);
    return read ? v : 0.0;
}

const std::string* Ar::value(const char* key) const {
    // Noted before the lookup, so keys the block lacks are collected too.
    if (asked) asked->insert(key);
    const auto it = in.find(key);
    return it == in.end() ? nullptr : &it->second;
}

// Nothing is escaped, so the caller must keep line breaks out of the value.
void Ar::put(const char* key, ValueKind kind, const std::string& valueText) {
    if (kinds) kinds->push_back({key, kind});
    out += key;
    out += '=';
    out += valueText;
    out += '\n';
}

void Ar::line(const char* key, const std::string& valueText) { put(key, ValueKind::Text, valueText); }

void Ar::io(const char* key, int32_t& v) {
    if (writing) {
        put(key, ValueKind::Int, std::to_string(v));
    } else if (const std::string* text = value(key)) {
        bool whole = false;
        // The value is stored even when the text is not wholly a number: "12abc" sets 12 and is
        // noted as unreadable.
        v = parseInt(text->c_str(), &whole);
        if (!whole) unreadable.push_back({key, false});
    }
}

void Ar::io(const char* key, double& v) {
    if (writing) {
        put(key, ValueKind::Double, exact ? formatDoubleExact(v) : formatDouble(v));
    } else if (const std::string* text = value(key)) {
        bool whole = false;
        v = parseDouble(text->c_str(), &whole);
        if (!whole) unreadable.push_back({key, false});
    }
}

void Ar::io(const char* key, bool& v) {
    if (writing) {
        put(key, ValueKind::Bool, v ? "1" : "0");
    } else if (const std::string* text = value(key)) {
        bool whole = false;
        // Any integer but 0 counts as true; the word "true" holds no number, so it gives false and
        // is noted.
        v = parseInt(text->c_str(), &whole) != 0;
        if (!whole) unreadable.push_back({key, false});
    }
}

void Ar::list(const char* key, std::vector<double>& v) {
    if (writing) {
        std::string text;
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) text += ' ';
            text += exact ? formatDoubleExact(v[i]) : formatDouble(v[i]);
        }
        put(key, ValueKind::List, text);
    } else if (const std::string* text = value(key)) {
        v.clear();
        const char* p = text->c_str();
        double d = 0;
        while (scanDouble(p, d)) v.push_back(d);
        // Reading stops at the first thing that is no number: "1 2 x 3" keeps 1 and 2 and is
        // noted, while an empty value is a valid empty list.
        if (!onlyBlanks(p)) unreadable.push_back({key, true});
    }
}

}  // namespace lf
