/*
 * Compile-time colour constants, grouped by the part of the program that paints with them, and two
 * helpers that build them. Most are packed ImU32 values, as drawing calls take them; a few are
 * ImVec4 with channels from 0 to 1. Colours made with withAlpha follow the accent when it changes,
 * while the others are plain numbers, even where two share the same RGB. BenchColors gathers one
 * set for a bench picture, so the same drawing code can be given screen or paper colours.
 */
#pragma once
#include <imgui.h>

// Every colour the program paints with, in one place: the theme's accent and
// the canvas, element, panel and plot colours built around it.
namespace colors {

// Takes 0xRRGGBB and lets IM_COL32 put the channels in the toolkit's order: 0xF6741E becomes 246,
// 116, 30 with alpha 255. The alpha is not masked, so it must stay within 0 to 255.
constexpr ImU32 rgb(unsigned hex, unsigned alpha = 255) {
    return IM_COL32((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF, alpha);
}
// Replaces the alpha and does not scale it, so the result is the same whatever alpha the colour
// had before.
constexpr ImU32 withAlpha(ImU32 col, unsigned alpha) {
    return (col & ~IM_COL32_A_MASK) | (ImU32(alpha) << IM_COL32_A_SHIFT);
}

// The one place to change the accent: kAccent, kAccentFaint, kNodalPlane, kFocalLine and
// kCurveFill all derive from it.
constexpr unsigned kAccentHex = 0xF6741E;
constexpr ImU32 kAccent = rgb(kAccentHex);
constexpr ImU32 kAccentFaint = withAlpha(kAccent, 110);
constexpr ImU32 kError = IM_COL32(235, 64, 52, 255);
constexpr ImU32 kFrame = IM_COL32(70, 80, 96, 255);

// Bench canvas and its overlays
constexpr ImU32 kBackground = IM_COL32(0x15, 0x19, 0x20, 255);
constexpr ImU32 kBoardShadow = IM_COL32(0, 0, 0, 90);
constexpr ImU32 kBoard = IM_COL32(0x25, 0x2B, 0x35, 255);
// White at under 3 per cent, so a line only lightens the board a little.
constexpr ImU32 kHoleLine = IM_COL32(255, 255, 255, 7);
constexpr ImU32 kHole = IM_COL32(0x0F, 0x12, 0x17, 255);
constexpr ImU32 kHoleRim = IM_COL32(0x3A, 0x42, 0x50, 255);
constexpr ImU32 kOutline = IM_COL32(0x54, 0x5F, 0x70, 255);
constexpr ImU32 kMuted = IM_COL32(0x8C, 0x96, 0xA6, 255);
constexpr ImU32 kHover = IM_COL32(255, 255, 255, 70);
// The background's RGB at about 75 per cent, so whatever lies under a label shows through faintly.
// It repeats the numbers of kBackground and has to be changed along with it.
constexpr ImU32 kLabelBack = IM_COL32(0x15, 0x19, 0x20, 190);
constexpr ImU32 kLogoTint = IM_COL32(255, 255, 255, 215);
constexpr ImU32 kBox = IM_COL32(0x1E, 0x23, 0x2C, 235);
// The same RGB as kBox, slightly more opaque.
constexpr ImU32 kReadoutBox = IM_COL32(0x1E, 0x23, 0x2C, 240);
constexpr ImU32 kBoxText = IM_COL32(0xE2, 0xE7, 0xEE, 255);
constexpr ImVec4 kActiveButtonText{0.08f, 0.09f, 0.11f, 1.0f};
constexpr ImU32 kEmptyDock = IM_COL32(22, 26, 33, 255);
constexpr ImU32 kCheckMark = IM_COL32(255, 196, 64, 255);  // a bench check finding
constexpr ImU32 kStrayMark = IM_COL32(255, 92, 160, 255);  // where stray light leaves the board or ends

// The colours of a bench picture: the screen's here, paper's in paper_colors.h.
struct BenchColors {
    // kScreenBench fills these by position, so a new or moved field must be matched there. As they
    // are all ImU32, a swap would still compile and show only as wrong colours.
    ImU32 background, boardShadow, board, holeLine, hole, holeRim, outline, text, labelBack, logoTint;
    bool holeRings;  // holes as thin rings, not dark discs
    bool glow;       // rays add up where they overlap
};
// The text of a bench picture takes kMuted. The closing false and true are holeRings and glow:
// dark discs for holes, and rays that add up.
constexpr BenchColors kScreenBench{kBackground, kBoardShadow, kBoard,     kHoleLine, kHole, kHoleRim,
                                   kOutline,    kMuted,       kLabelBack, kLogoTint, false, true};

// Laser beam envelopes: alphas over the beam's wavelength colour
constexpr unsigned kBeamFillAlpha = 46;
constexpr unsigned kBeamEdgeAlpha = 215;
constexpr ImU32 kWaistMark = IM_COL32(255, 255, 255, 220);
constexpr ImU32 kClipWarning = IM_COL32(255, 176, 64, 255);

// Elements
constexpr ImU32 kBodyFill = IM_COL32(52, 60, 75, 255);
constexpr ImU32 kBodyOutline = IM_COL32(150, 162, 182, 255);
constexpr ImU32 kFace = IM_COL32(226, 233, 244, 255);
constexpr ImU32 kNodalPlane = withAlpha(kAccent, 110);
constexpr ImU32 kFocalLine = withAlpha(kAccent, 60);
constexpr ImU32 kSubstrateFill = IM_COL32(64, 74, 92, 255);
constexpr ImU32 kSubstrateOutline = IM_COL32(104, 116, 138, 255);
// At about 23 per cent, what was painted before stays visible through the glass. kCubeFill uses
// the same RGB at a lower alpha.
constexpr ImU32 kGlassFill = IM_COL32(110, 185, 255, 58);
constexpr ImU32 kGlassOutline = IM_COL32(158, 212, 255, 235);
constexpr ImU32 kRuling = IM_COL32(196, 178, 255, 255);
constexpr ImU32 kGratingLine = IM_COL32(222, 212, 255, 255);
constexpr ImU32 kSplitter = IM_COL32(150, 215, 255, 255);
constexpr ImU32 kSplitterPolarizing = IM_COL32(196, 160, 255, 255);
constexpr ImU32 kCubeFill = IM_COL32(110, 185, 255, 40);
constexpr ImU32 kCubeOutline = IM_COL32(158, 212, 255, 220);
constexpr ImU32 kCubeOutlinePolarizing = IM_COL32(196, 160, 255, 220);
constexpr ImU32 kDichroicSubstrate = IM_COL32(170, 180, 198, 255);
constexpr ImU32 kSensorFace = IM_COL32(72, 214, 176, 255);
constexpr ImU32 kApertureBlade = IM_COL32(204, 210, 222, 255);
constexpr ImU32 kPolarizerFill = IM_COL32(170, 178, 200, 60);
constexpr ImU32 kPolarizerOutline = IM_COL32(206, 212, 228, 235);
constexpr ImU32 kWavePlateFill = IM_COL32(110, 224, 196, 50);
constexpr ImU32 kWavePlateOutline = IM_COL32(110, 224, 196, 235);
constexpr ImU32 kKnob = IM_COL32(24, 28, 35, 255);
constexpr ImU32 kBlockFill = IM_COL32(12, 13, 16, 255);
constexpr ImU32 kWhiteLight = IM_COL32(255, 246, 224, 255);
constexpr ImU32 kTungsten = IM_COL32(255, 206, 150, 255);
// Mount footprints and the hardware check.
constexpr ImU32 kMountFill = IM_COL32(150, 162, 182, 28);
constexpr ImU32 kMountOutline = IM_COL32(150, 162, 182, 170);
constexpr ImU32 kPostCross = IM_COL32(226, 233, 244, 220);
// The same red as kError, written out again here and in kCollisionFill, so a change to one does
// not reach the others.
constexpr ImU32 kCollision = IM_COL32(235, 64, 52, 255);
constexpr ImU32 kCollisionFill = IM_COL32(235, 64, 52, 45);
constexpr ImU32 kDeuterium = IM_COL32(196, 170, 255, 255);
constexpr ImU32 kCfl = IM_COL32(226, 244, 255, 255);

// Panels
constexpr ImU32 kArmedFill = IM_COL32(64, 50, 36, 255);
constexpr ImU32 kTileHoverFill = IM_COL32(52, 61, 76, 255);
constexpr ImU32 kTileHoverBorder = IM_COL32(110, 122, 142, 255);
constexpr ImU32 kTileFill = IM_COL32(38, 45, 56, 255);
constexpr ImU32 kTileBorder = IM_COL32(56, 65, 80, 255);
constexpr ImU32 kTileLabel = IM_COL32(226, 231, 238, 255);
constexpr ImU32 kBarAbsorbed = IM_COL32(120, 70, 60, 255);
constexpr ImVec4 kDeleteButton{0.42f, 0.17f, 0.15f, 1.0f};
constexpr ImVec4 kDeleteButtonHovered{0.62f, 0.22f, 0.18f, 1.0f};

// Plots
constexpr ImU32 kPlotBackground = IM_COL32(8, 10, 13, 255);
constexpr ImU32 kPictureBackground = IM_COL32(4, 5, 7, 255);
constexpr ImU32 kPlotArea = IM_COL32(26, 31, 39, 255);
constexpr ImU32 kGrid = IM_COL32(255, 255, 255, 12);
constexpr ImU32 kTick = IM_COL32(150, 160, 176, 255);
constexpr ImU32 kScaleLabel = IM_COL32(140, 150, 166, 255);
constexpr ImU32 kCurveFill = withAlpha(kAccent, 60);
constexpr ImU32 kSpectrumOutline = IM_COL32(236, 240, 246, 210);
constexpr ImU32 kEllipseCross = IM_COL32(255, 255, 255, 25);

}  // namespace colors
