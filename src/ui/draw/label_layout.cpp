#include "ui/draw/label_layout.h"

#include <algorithm>

namespace {

// Gap between an element's box and its label.
constexpr float kGapPx = 4;
// A label cut short keeps at least this width, so that a few letters show.
constexpr float kMinShortPx = 40;

// The label's back at each candidate place around the box, in order of preference.
std::vector<ImRect> candidates(const ImRect& box, ImVec2 size) {
    const float cx = box.GetCenter().x - size.x / 2, cy = box.GetCenter().y - size.y / 2;
    const float below = box.Max.y + kGapPx, above = box.Min.y - kGapPx - size.y;
    const float right = box.Max.x + kGapPx, left = box.Min.x - kGapPx - size.x;
    const ImVec2 at[] = {{cx, below},    {cx, above},   {right, cy},    {left, cy},
                         {right, below}, {left, below}, {right, above}, {left, above}};
    std::vector<ImRect> out;
    for (const ImVec2& p : at) out.emplace_back(p, p + size);
    return out;
}

bool overlapsAny(const ImRect& r, const std::vector<ImRect>& rects) {
    return std::any_of(rects.begin(), rects.end(), [&](const ImRect& o) { return o.Overlaps(r); });
}

}  // namespace

std::vector<PlacedLabel> layoutLabels(const std::vector<ImRect>& boxes, const std::vector<std::string>& texts,
                                      const std::vector<ImRect>& avoid, const TextWidth& width, float lineHeight) {
    std::vector<PlacedLabel> out;
    std::vector<ImRect> taken = avoid;
    taken.insert(taken.end(), boxes.begin(), boxes.end());
    const ImVec2 pad(kLabelPadX, kLabelPadY);
    for (size_t i = 0; i < boxes.size() && i < texts.size(); ++i) {
        PlacedLabel label{texts[i], texts[i], ImRect()};
        const ImVec2 size = ImVec2(width(texts[i]), lineHeight) + pad * 2;
        bool placed = false;
        for (const ImRect& r : candidates(boxes[i], size)) {
            if (overlapsAny(r, taken)) continue;
            label.rect = r;
            placed = true;
            break;
        }
        if (!placed) {
            // Cut to the element's width, and set at the first place that frees.
            const float room = std::max(boxes[i].GetWidth(), kMinShortPx);
            label.shown = elideEnd(texts[i], room, width);
            const ImVec2 small = ImVec2(width(label.shown), lineHeight) + pad * 2;
            const std::vector<ImRect> places = candidates(boxes[i], small);
            label.rect = places.front();
            for (const ImRect& r : places) {
                if (overlapsAny(r, taken)) continue;
                label.rect = r;
                break;
            }
        }
        taken.push_back(label.rect);
        out.push_back(std::move(label));
    }
    return out;
}
