#pragma once
// The bench as a 1:1 technical drawing in millimetres, by layer: the board's
// outline, its holes, the optics' outlines, the mounts, the posts, the traced
// rays and the labels. Writers of drawing files (DXF) take it as it stands.
#include <string>
#include <vector>

#include "core/base/vec2.h"
#include "core/beams/beam_path.h"
#include "core/model/scene.h"
#include "core/trace/trace.h"

namespace lf {

enum class DrawingLayer { Board, Holes, Optics, Mounts, Posts, Beams, Labels };
constexpr int kDrawingLayers = int(DrawingLayer::Labels) + 1;

struct DrawingLayerInfo {
    const char* name;  // "BOARD", "HOLES", ...
    int colour;  // the drawing's colour index (1 red, 2 yellow, 3 green, 4 cyan, 5 blue, 6 magenta, 7 ink, 8 grey)
};
const DrawingLayerInfo& layerInfo(DrawingLayer layer);

struct DrawingLine {
    DrawingLayer layer;
    Vec2 a, b;
};
struct DrawingCircle {
    DrawingLayer layer;
    Vec2 centre;
    double radius;
};
struct DrawingText {
    DrawingLayer layer;
    Vec2 at;  // the text's lower left
    double height;
    std::string text;
};

struct BenchDrawing {
    std::vector<DrawingLine> lines;
    std::vector<DrawingCircle> circles;
    std::vector<DrawingText> texts;
};

// The drawing of a bench and its last trace, with the lasers' Gaussian
// envelopes (1/e² radius, true scale) when given; board coordinates, x right
// and y up.
BenchDrawing benchDrawing(const Scene& scene, const TraceResult& trace, const BeamTrace* beams = nullptr);

}  // namespace lf
