#pragma once
#include <string>

namespace lf {

// A layout file's text without the keys that only say how the bench is shown
// (which detector windows are open), so that two texts compare equal when
// their benches are the same. Showing or hiding a window is no edit.
std::string benchText(const std::string& layoutText);

}  // namespace lf
