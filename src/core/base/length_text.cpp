#include "core/base/length_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/base/units.h"

namespace lf {

namespace {

struct Unit {
    const char* name;
    double mm;
};

// Tried in order: longer names before their prefixes ("inches" before "in",
// "mm" before "m").
// clang-format off
constexpr Unit kUnits[] = {
    {"inches", lf::kMmPerInch}, {"inch", lf::kMmPerInch}, {"in", lf::kMmPerInch}, {"\"", lf::kMmPerInch},
    {"feet", lf::kMmPerFoot},   {"foot", lf::kMmPerFoot}, {"ft", lf::kMmPerFoot}, {"'", lf::kMmPerFoot},
    {"mm", 1},              {"cm", 10},           {"um", 0.001},      {"\xC2\xB5m", 0.001},
    {"micron", 0.001},      {"thou", kMmPerInch / 1000}, {"m", 1000},
};
// clang-format on

// Deeper nesting than any hand-typed length; stops pathological input from
// exhausting the stack.
constexpr int kMaxNesting = 200;

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The unit name at s, if any: its length in bytes (0 = none) and its factor.
size_t unitTok(const char* s, double& mmPerUnit) {
    for (const Unit& u : kUnits) {
        size_t n = std::strlen(u.name);
        size_t i = 0;
        while (i < n && std::tolower(static_cast<unsigned char>(s[i])) == static_cast<unsigned char>(u.name[i])) ++i;
        if (i < n) continue;
        if (isLetter(u.name[n - 1]) && isLetter(s[n])) continue;
        mmPerUnit = u.mm;
        return n;
    }
    return 0;
}

// A partial result: hasUnit means the value is already in millimetres.
struct Value {
    double v = 0;
    bool hasUnit = false;
};

// One parse. Errors clear ok and parsing goes on; ok alone decides the answer.
struct LenParser {
    const char* cur;
    double defaultUnit;
    bool ok = true;
    int depth = 0;
    bool termEndedInUnit = false;  // the last term closed with a unit ("1 ft")

    void skipBlanks() {
        while (*cur == ' ' || *cur == '\t') ++cur;
    }

    double inMm(Value a) const { return a.hasUnit ? a.v : a.v * defaultUnit; }

    // expr := term { ("+" | "-") term | term }; a term with its own unit right
    // after one that closed with a unit is added, as in "1 ft 3 in".
    Value expr() {
        Value e = term();
        for (;;) {
            skipBlanks();
            char op = *cur;
            if (termEndedInUnit && (isDigit(op) || op == '.')) {
                Value t = term();
                if (!termEndedInUnit) ok = false;  // "1 ft 3" says nothing of the 3
                e = {inMm(e) + inMm(t), true};
                continue;
            }
            if (op != '+' && op != '-') return e;
            ++cur;
            Value t = term();
            e = {op == '+' ? inMm(e) + inMm(t) : inMm(e) - inMm(t), true};
        }
    }

    // term := factor { ("*" | "/") factor } [unit]
    Value term() {
        Value t = factor();
        for (;;) {
            skipBlanks();
            if (*cur == '*') {
                ++cur;
                Value f = factor();
                if (t.hasUnit && f.hasUnit) ok = false;  // length times length
                t = {t.v * f.v, t.hasUnit || f.hasUnit};
            } else if (*cur == '/') {
                ++cur;
                Value f = factor();
                if (f.v == 0) {
                    ok = false;
                    return t;
                }
                if (f.hasUnit) {
                    if (!t.hasUnit) ok = false;
                    t.hasUnit = false;  // length over length is a number
                }
                t.v /= f.v;
            } else {
                break;
            }
        }
        double mm = 1;
        termEndedInUnit = false;
        if (size_t n = unitTok(cur, mm)) {
            cur += n;
            if (t.hasUnit) ok = false;
            t = {t.v * mm, true};
            termEndedInUnit = true;
        }
        return t;
    }

    // After a whole number at `from`, the fraction of a mixed number: "12 1/2"
    // or "12-1/2". Moves the cursor past it and returns true when there is one.
    bool mixedFraction(const char* from, double& fraction) {
        const char* p = from;
        if (*p == '-') ++p;  // the hyphen joins without blanks
        else if (*p == ' ' || *p == '\t')
            while (*p == ' ' || *p == '\t') ++p;
        else return false;
        const char* num = p;
        while (isDigit(*p)) ++p;
        if (p == num || *p != '/') return false;
        const char* den = ++p;
        while (isDigit(*p)) ++p;
        if (p == den || *p == '.' || *p == '/') return false;
        const double d = std::strtod(den, nullptr);
        if (d == 0) return false;
        fraction = std::strtod(num, nullptr) / d;
        cur = p;
        return true;
    }

    Value factor() {
        if (depth >= kMaxNesting) {
            ok = false;
            return {};
        }
        ++depth;
        Value f = factorBody();
        --depth;
        return f;
    }

    // factor := "-" factor | "+" factor | "(" expr ")" [unit] | number [unit]
    Value factorBody() {
        skipBlanks();
        if (*cur == '-') {
            ++cur;
            Value f = factor();
            f.v = -f.v;
            return f;
        }
        if (*cur == '+') {
            ++cur;
            return factor();
        }
        Value f;
        if (*cur == '(') {
            ++cur;
            f = expr();
            skipBlanks();
            if (*cur == ')') ++cur;
            else ok = false;
        } else {
            char* end = nullptr;
            f.v = std::strtod(cur, &end);
            if (end == cur) {
                ok = false;
                return {};
            }
            const bool whole = std::all_of(cur, static_cast<const char*>(end), isDigit);
            cur = end;
            double fraction = 0;
            if (whole && mixedFraction(cur, fraction)) f.v += fraction;
        }
        // A unit belongs to the factor only before "*" or "/" ("2 in * 3");
        // otherwise it is left for the term ("1/4 in").
        const char* back = cur;
        skipBlanks();
        double mm = 1;
        if (size_t n = unitTok(cur, mm)) {
            const char* next = cur + n;
            while (*next == ' ' || *next == '\t') ++next;
            if (*next == '*' || *next == '/') {
                if (f.hasUnit) ok = false;
                f = {f.v * mm, true};
                cur += n;
                return f;
            }
        }
        cur = back;
        return f;
    }
};

}  // namespace

bool parseLength(const char* text, double defaultUnitMm, double& out) {
    LenParser p{text, defaultUnitMm};
    Value v = p.expr();
    p.skipBlanks();
    if (!p.ok || *p.cur != '\0' || !std::isfinite(v.v)) return false;
    double mm = p.inMm(v);
    if (!std::isfinite(mm)) return false;
    out = mm;
    return true;
}

PowerUnit powerUnit(double mW) {
    const double m = std::fabs(mW);
    if (m >= 1000) return {"W", 0.001};
    if (m >= 1) return {"mW", 1};
    if (m >= 0.001) return {"\xC2\xB5W", 1000};
    return {"nW", 1000000};
}

std::string fmtPower(double mW) {
    if (!(std::fabs(mW) > 0)) return "0 mW";
    const PowerUnit unit = powerUnit(mW);
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f %s", unit.perMw > 1 ? 2 : 3, mW * unit.perMw, unit.name);
    dropNegativeZero(buf);
    return buf;
}

void dropNegativeZero(char* text) {
    if (text[0] != '-') return;
    const char* c = text + 1;
    bool digits = false;
    for (; (*c >= '0' && *c <= '9') || *c == '.'; ++c) {
        if (*c >= '1' && *c <= '9') return;
        digits = digits || *c == '0';
    }
    if (digits) std::memmove(text, text + 1, std::strlen(text));
}

std::string fmtLen(double mm, bool inches) { return fmtLenD(mm, inches, 3, 2); }

std::string fmtLenD(double mm, bool inches, int decimalsIn, int decimalsMm) {
    char buf[48];
    if (inches) std::snprintf(buf, sizeof buf, "%.*f in", decimalsIn, mm / kMmPerInch);
    else std::snprintf(buf, sizeof buf, "%.*f mm", decimalsMm, mm);
    dropNegativeZero(buf);
    return buf;
}

std::string fmtNumber(double v, int digits, int maxDecimals) {
    if (!std::isfinite(v)) return v < 0 ? "-\xE2\x88\x9E" : "\xE2\x88\x9E";
    const double m = std::fabs(v);
    const int magnitude = m > 0 ? int(std::floor(std::log10(m))) : 0;
    const int decimals = std::clamp(digits - 1 - magnitude, 0, maxDecimals);
    // Room for the largest double in fixed notation.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    dropNegativeZero(buf);
    if (std::strspn(buf, "0.") == std::strlen(buf)) return "0";
    return buf;
}

std::string fmtShort(double v, int digits) {
    std::string text = fmtNumber(v, digits);
    if (text.find('.') == std::string::npos) return text;
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

std::string fmtLength(double mm, bool inches) {
    if (!std::isfinite(mm)) return mm < 0 ? "-\xE2\x88\x9E" : "\xE2\x88\x9E";
    const std::string zero = inches ? "0 in" : "0 mm";
    // Finer than a tenth of a nanometre means nothing on a bench.
    constexpr double kZeroMm = 1e-7;
    if (std::fabs(mm) < kZeroMm) return zero;
    constexpr int kDigits = 4;
    const double shown = inches ? mm / kMmPerInch : mm;
    if (std::fabs(shown) >= 0.1) return fmtNumber(shown, kDigits) + (inches ? " in" : " mm");
    // Tiny values in the unit's thousandth, to at most 4 decimals of it.
    const std::string fine = fmtNumber(shown * 1000, kDigits, 4);
    if (fine == "0") return zero;
    return fine + (inches ? " thou" : " \xC2\xB5m");
}

std::string fmtRadius(double mm, bool inches, double boardMm) {
    constexpr double kFlatBoards = 1e6;
    if (!std::isfinite(mm) || std::fabs(mm) > kFlatBoards * boardMm) return "\xE2\x88\x9E (flat)";
    return fmtLength(mm, inches);
}

}  // namespace lf
