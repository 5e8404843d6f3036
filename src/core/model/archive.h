#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace lf {

// Number text of the layout format, the same whatever the process locale.
std::string formatDouble(double v);       // as printf "%.10g" in the "C" locale
std::string formatDoubleExact(double v);  // the shortest text that reads back exactly
// Lenient readers: leading white space skipped, no number gives 0. Integers
// outside the int32 range saturate instead of overflowing. `whole`, when given,
// tells whether the text was a number and nothing else but blanks.
int32_t parseInt(const char* text, bool* whole = nullptr);
double parseDouble(const char* text, bool* whole = nullptr);
// Reads one integer at p; on success stores it, moves p past it and returns true.
bool scanInt(const char*& p, int32_t& out);
// Reads one floating-point number at p, the same way.
bool scanDouble(const char*& p, double& out);

// What a key's value is, as the archive reads and writes it.
enum class ValueKind { Int, Double, Bool, List, Text };

struct KeyKind {
    std::string key;
    ValueKind kind;
};

// One archive for both directions, so the element keys are listed once.
struct Ar {
    bool writing = true;
    std::string out;                        // key lines, when writing
    std::map<std::string, std::string> in;  // key -> value text, when reading
    // Keys whose value text was not wholly a number or list of numbers, when reading.
    struct Unread {
        std::string key;
        bool list;
    };
    std::vector<Unread> unreadable;
    // When set, collects every key looked up while reading.
    std::set<std::string>* asked = nullptr;
    // Writing: doubles in the shortest text that reads back to the same
    // value, instead of the file's ten digits.
    bool exact = false;
    // Writing: when set, each key and its kind are noted here, in order.
    std::vector<KeyKind>* kinds = nullptr;
    // Writing: every key, also those left out at their defaults.
    bool allKeys = false;

    // The value text of a key being read, or null when the block lacks it.
    const std::string* value(const char* key) const;
    // A text value, written as it stands.
    void line(const char* key, const std::string& valueText);

    void io(const char* key, int32_t& v);
    void io(const char* key, double& v);
    void io(const char* key, bool& v);  // through a temporary int 0/1
    void list(const char* key, std::vector<double>& v);

    // Enumerations are stored as their integer; sanitize checks the range.
    template <class Enum, class = std::enable_if_t<std::is_enum_v<Enum>>>
    void io(const char* key, Enum& v) {
        auto n = static_cast<int32_t>(v);
        io(key, n);
        v = static_cast<Enum>(n);
    }

    // A key newer than the first files: written only when it differs from its
    // default (or allKeys is set), so older files save back unchanged.
    template <class T>
    void ioUnlessDefault(const char* key, T& v, const T& standard) {
        if (writing && !allKeys && v == standard) return;
        io(key, v);
    }

private:
    void put(const char* key, ValueKind kind, const std::string& valueText);
};

}  // namespace lf
