#include "ui/length_text.h"
#include "core/units.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Unit {
    const char* name;
    double mm;
};

// Tried in order: longer names before their prefixes ("inches" before "in",
// "mm" before "m").
constexpr Unit kUnits[] = {
    {"inches", lf::kMmPerInch}, {"inch", lf::kMmPerInch}, {"in", lf::kMmPerInch}, {"\"", lf::kMmPerInch},
    {"feet", lf::kMmPerFoot},   {"foot", lf::kMmPerFoot}, {"ft", lf::kMmPerFoot}, {"'", lf::kMmPerFoot},
    {"mm", 1},              {"cm", 10},           {"um", 0.001},      {"\xC2\xB5m", 0.001},
    {"micron", 0.001},      {"m", 1000},
};

// Deeper nesting than any hand-typed length; stops pathological input from
// exhausting the stack.
constexpr int kMaxNesting = 200;

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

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

    void skipBlanks() {
        while (*cur == ' ' || *cur == '\t') ++cur;
    }

    double inMm(Value a) const { return a.hasUnit ? a.v : a.v * defaultUnit; }

    // expr := term { ("+" | "-") term }
    Value expr() {
        Value e = term();
        for (;;) {
            skipBlanks();
            char op = *cur;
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
        if (size_t n = unitTok(cur, mm)) {
            cur += n;
            if (t.hasUnit) ok = false;
            t = {t.v * mm, true};
        }
        return t;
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
            cur = end;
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

std::string fmtPower(double mW) {
    char buf[48];
    double m = std::fabs(mW);
    if (m >= 1000) std::snprintf(buf, sizeof buf, "%.3f W", mW / 1000);
    else if (m >= 1) std::snprintf(buf, sizeof buf, "%.3f mW", mW);
    else if (m >= 0.001) std::snprintf(buf, sizeof buf, "%.2f \xC2\xB5W", mW * 1000);
    else if (m > 0) std::snprintf(buf, sizeof buf, "%.2f nW", mW * 1000000);
    else return "0 mW";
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
