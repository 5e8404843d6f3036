#pragma once
#include "ui/draw/colors.h"

// Colours for what is printed: white paper and board, holes as thin rings,
// black text, rays painted in their own colours without glow. Element
// symbols keep their screen colours' hues, their lines darkened and their
// fills lightened, so a page costs little ink and reads on any printer.
namespace paper_colors {

constexpr ImU32 kPaper = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kNone = IM_COL32(0, 0, 0, 0);
constexpr ImU32 kGridLine = IM_COL32(0, 0, 0, 20);
constexpr ImU32 kHoleRing = IM_COL32(0x80, 0x80, 0x80, 255);
constexpr ImU32 kBoardEdge = IM_COL32(0x40, 0x40, 0x40, 255);
constexpr ImU32 kText = IM_COL32(0, 0, 0, 255);
constexpr ImU32 kLabelBack = IM_COL32(255, 255, 255, 210);
constexpr ImU32 kLogoTint = IM_COL32(0x40, 0x40, 0x40, 255);

constexpr colors::BenchColors kBench{kPaper,     kNone, kPaper,     kGridLine, kPaper, kHoleRing,
                                     kBoardEdge, kText, kLabelBack, kLogoTint, true,   false};

// How much of the screen colour an element's line keeps (the rest is black)
// and how much of it a fill keeps (the rest is white).
constexpr float kInkShade = 0.4f;
constexpr float kFillShade = 0.3f;
// Fills drawn see-through on the dark screen still need body on white.
constexpr unsigned kFillMinAlpha = 150;

}  // namespace paper_colors
