/*
 * Drops the lines of a layout text that start with a view key and copies the others byte for byte,
 * line ends included.
 */
#include "core/model/view_state.h"

#include <cstring>

namespace lf {

namespace {

const char* const kViewKeys[] = {"showWindow="};

bool isViewLine(const char* line, size_t length) {
    for (const char* key : kViewKeys) {
        const size_t n = std::strlen(key);
        if (length >= n && std::strncmp(line, key, n) == 0) return true;
    }
    return false;
}

}  // namespace

std::string benchText(const std::string& layoutText) {
    std::string out;
    out.reserve(layoutText.size());
    size_t pos = 0;
    while (pos < layoutText.size()) {
        size_t end = layoutText.find('\n', pos);
        // Counts the newline into the line; a last line without one runs to the text's end.
        end = end == std::string::npos ? layoutText.size() : end + 1;
        if (!isViewLine(layoutText.c_str() + pos, end - pos)) out.append(layoutText, pos, end - pos);
        pos = end;
    }
    return out;
}

}  // namespace lf
