#pragma once
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "ui/draw/elide_text.h"

// Where an element's label goes on the canvas, and what of it shows.
struct PlacedLabel {
    std::string shown;  // the text, or its start and "…" when it found no free place
    std::string full;
    ImRect rect;  // the label's back, text inset by the padding
};

// Places each element's label (texts[i] beside boxes[i], the element's
// screen box) at the first free place around it: below, above, right, left,
// then the corners; free means over no other label, no element box and none
// of `avoid`. A label with no free place is cut short with "…" to its
// element's width and set below it.
std::vector<PlacedLabel> layoutLabels(const std::vector<ImRect>& boxes, const std::vector<std::string>& texts,
                                      const std::vector<ImRect>& avoid, const TextWidth& width, float lineHeight);

// The padding between a label's text and the edge of its back.
constexpr float kLabelPadX = 4, kLabelPadY = 1;
