/*
 * Shortens text to a pixel width by a binary search over how many characters to keep beside an
 * ellipsis. Both functions cut only at the offsets from charStarts and measure through the
 * caller's width function, which should not shrink as characters are added.
 */
#include "ui/draw/elide_text.h"

#include <vector>

namespace {

const char* const kEllipsis = "\xE2\x80\xA6";

// Byte offsets at which a UTF-8 character starts, plus the end.
std::vector<size_t> charStarts(const std::string& s) {
    std::vector<size_t> out;
    // UTF-8 continuation bytes have the form 10xxxxxx, so any other byte starts a character.
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) out.push_back(i);
    out.push_back(s.size());
    return out;
}

}  // namespace

std::string elideMiddle(const std::string& text, float maxWidth, const TextWidth& width) {
    if (width(text) <= maxWidth) return text;
    if (width(kEllipsis) > maxWidth) return "";
    const std::vector<size_t> at = charStarts(text);
    const size_t n = at.size() - 1;
    // Keep k characters, the larger half at the end where a file name sits.
    size_t lo = 0, hi = n;
    std::string best = kEllipsis;
    while (lo < hi) {
        // Rounding up makes the search end: with lo = 3 and hi = 4, k must be 4, or lo = k would
        // repeat forever. lo characters fit throughout, zero meaning the bare ellipsis.
        const size_t k = (lo + hi + 1) / 2;
        const size_t head = k / 2, tail = k - head;
        std::string candidate = text.substr(0, at[head]) + kEllipsis + text.substr(at[n - tail]);
        if (width(candidate) <= maxWidth) {
            best = std::move(candidate);
            lo = k;
        } else {
            hi = k - 1;
        }
    }
    return best;
}

std::string elideEnd(const std::string& text, float maxWidth, const TextWidth& width) {
    if (width(text) <= maxWidth) return text;
    if (width(kEllipsis) > maxWidth) return "";
    const std::vector<size_t> at = charStarts(text);
    size_t lo = 0, hi = at.size() - 1;
    while (lo < hi) {
        const size_t k = (lo + hi + 1) / 2;
        if (width(text.substr(0, at[k]) + kEllipsis) <= maxWidth) lo = k;
        else hi = k - 1;
    }
    return text.substr(0, at[lo]) + kEllipsis;
}
