#pragma once
// The bill of materials of a bench: each optic with its mount, post, post
// holder, base or clamp and screws, counted and grouped, in generic
// descriptions with standard sizes.
#include <string>
#include <vector>

#include "core/model/board_grid.h"
#include "core/model/scene.h"

namespace lf {

struct BomLine {
    std::string group;  // "Optics", "Mounts", "Posts", "Post holders", "Bases and clamps", "Screws"
    int quantity = 0;
    std::string description;
    std::vector<std::string> usedBy;  // element names, in scene order
};

std::vector<BomLine> billOfMaterials(const Scene& scene);

// The post that sets an optic at the bench's beam height: the longest
// standard post that fits under it and the shortest holder that then holds it.
struct PostChoice {
    double required = 0;  // from the board to the mount's post hole, mm
    double length = 0;    // standard post, mm
    double holder = 0;    // standard post holder height, mm
};
PostChoice choosePost(double requiredMm, bool metric);

// The parts list's post columns: the hole under the post, the post's offset
// from it and what stands it there; the header starts with a comma, and an
// element without a post gets empty cells.
extern const char* const kPostColumnsHeader;
std::string postColumns(const Scene& scene, const Element& e);
// "on the hole", "slotted base along X", "clamping fork".
std::string postFitText(const PostPlacement& p);

// "group,quantity,description,used by" and one row per line.
std::string bomCsv(const Scene& scene);

}  // namespace lf
