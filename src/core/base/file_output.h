#pragma once
#include <string>

namespace lf {

// Writes an exported file atomically; on failure nothing is left behind and
// `error` reads "Could not write PATH: reason".
bool writeOutputFile(const std::string& path, const std::string& data, std::string* error);

}  // namespace lf
