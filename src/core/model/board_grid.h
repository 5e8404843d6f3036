#pragma once
// The board's hole grid under its two hardware standards: imperial (1 in
// pitch, 1/4-20 holes, sides in whole inches) and metric (25 mm pitch, M6
// holes, sides in 25 mm steps), either with a custom pitch. The first hole
// sits half a pitch in from each edge.
#include <string>

#include "core/base/vec2.h"
#include "core/model/scene.h"

namespace lf {

constexpr double kMetricStepMm = 25;
constexpr double kPitchMinMm = 5, kPitchMaxMm = 100;
constexpr double kBeamHeightMinMm = 10, kBeamHeightMaxMm = 500;

// The length of one unit of the board's sides, mm.
double boardStep(const BoardHardware& hw);
double boardWidthMm(const Scene& scene);
double boardDepthMm(const Scene& scene);
double holePitch(const BoardHardware& hw);
double firstHole(const BoardHardware& hw);
// Holes along a side of the given length.
int holeCount(const BoardHardware& hw, double sideMm);
// Centre of the hole in a column and row counted from 0.
Vec2 holeCentre(const BoardHardware& hw, int column, int row);
// The point of the hole grid nearest to p; the grid runs on past the board's edges.
Vec2 holeGridPoint(const BoardHardware& hw, Vec2 p);

// The board hole nearest to a bench point: column from the left and row from
// the front edge, both counted from 1. A point off the board takes the
// nearest hole along its edge.
struct HolePosition {
    int column = 1;
    int row = 1;
};
HolePosition nearestHole(const Scene& scene, Vec2 p);

// Whether p lies on the board, its edges included.
bool onBoard(const Scene& scene, Vec2 p);
// The shortest move along a side that is a whole number of pitches and at
// least one board step: a copy moved by it stays on the holes.
double wholePitchStep(const BoardHardware& hw);
const char* holeThread(const BoardHardware& hw);
// "1 in", "25 mm" or the custom pitch in the board's units.
std::string holePitchText(const BoardHardware& hw);
// The optical axis above the board, mm.
double beamHeight(const BoardHardware& hw);
// The sides in the board's own unit joined by `by`: "24 x 18 in", "600 x 450 mm".
std::string boardSizeText(const Scene& scene, const char* by);
// "24 x 18 in breadboard  -  1/4-20 holes on 1 in centres" and its metric twin.
std::string boardCaption(const Scene& scene);

// Forces the hardware settings into range.
void sanitizeHardware(BoardHardware& hw);

// How a post stands on the hole grid.
enum class PostFit { OnHole, SlottedBase, Fork };

struct PostPlacement {
    Vec2 post;
    int column = 1, row = 1;  // the hole used, counted from 1 (left, front)
    Vec2 hole;
    Vec2 offset;  // post - hole, mm
    PostFit fit = PostFit::OnHole;
    char axis = 0;  // 'X' or 'Y', along which a slotted base runs
};

// A post this close to a hole centre bolts straight down; as close to a row
// or column of holes, a slotted base along it reaches it.
constexpr double kOnHoleToleranceMm = 0.5;
// How far along its slot a base carries the post from its hole.
double slottedBaseReach(const BoardHardware& hw);
PostPlacement placePost(const Scene& scene, Vec2 post);

}  // namespace lf
