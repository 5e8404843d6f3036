#pragma once
#include <functional>
#include <string>

// Text width in pixels, as the toolkit's font measures it.
using TextWidth = std::function<float(const std::string&)>;

// The text, or its start and end joined by "…" so that it fits in maxWidth;
// the cut falls between UTF-8 characters. Returns "" when not even the
// ellipsis fits.
std::string elideMiddle(const std::string& text, float maxWidth, const TextWidth& width);

// The same with the ellipsis at the end.
std::string elideEnd(const std::string& text, float maxWidth, const TextWidth& width);
