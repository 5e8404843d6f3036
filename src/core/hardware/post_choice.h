#pragma once
// The post under each mount: a standard post, and a post holder when one
// fits, chosen so that the optic's centre stands at the bench's beam height;
// when no standard pair does, what is wrong.
#include <string>
#include <vector>

#include "core/base/vec2.h"
#include "core/model/scene.h"

namespace lf {

// The optic's centre stands within this of the beam height, mm.
constexpr double kBeamHeightToleranceMm = 1;
// A post stays this deep in its holder to be held.
constexpr double kPostGripMm = 10;

struct PostChoice {
    double required = 0;  // from the board to the post's top, where the mount sits, mm
    bool fits = false;
    double length = 0;  // standard post, mm
    double holder = 0;  // standard post holder height, mm; 0 for a post on its base alone
    double top = 0;     // where the post's top stands, mm
};

// The longest standard post that the shortest standard holder then raises to
// the height needed, without the holder standing above the post; else a post
// alone within the tolerance.
PostChoice choosePost(double requiredMm, bool metric);

// A standard length as its stock part is sold: "2 1/2 in", "75 mm".
std::string stockLengthText(double mm, bool metric);

struct HardwareMisfit {
    int elementId = 0;
    std::string text;  // "mount too tall for beam height 75 mm: needs a post of −11 mm"
    Vec2 at;           // the post
};

// Why a choice that does not fit does not: the height the post would need.
std::string misfitText(const PostChoice& choice, const BoardHardware& hw);
// Every element whose mount no standard post sets at beam height, in scene order.
std::vector<HardwareMisfit> hardwareMisfits(const Scene& scene);

}  // namespace lf
