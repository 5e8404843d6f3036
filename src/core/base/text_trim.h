#pragma once
#include <string>

namespace lf {

// The text without the spaces and tabs around it.
inline std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

}  // namespace lf
