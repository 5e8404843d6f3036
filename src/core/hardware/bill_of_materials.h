#pragma once
// The bill of materials of a bench, to order from: the breadboard, each optic
// by its stock name or as custom, its mount, post, post holder, base or clamp
// and screws, counted and grouped, in generic descriptions with standard
// sizes. Hardware that no standard post sets at beam height gets a line that
// says why in place of its post.
#include <string>
#include <vector>

#include "core/model/board_grid.h"
#include "core/model/scene.h"

namespace lf {

struct BomLine {
    // "Breadboard", "Optics", "Mounts", "Posts", "Post holders", "Bases and clamps", "Screws"
    std::string group;
    int quantity = 0;
    std::string description;
    std::vector<std::string> usedBy;  // element names, in scene order
};

std::vector<BomLine> billOfMaterials(const Scene& scene);

// The parts list's post columns: the hole under the post, the post's offset
// from it and what stands it there; the header starts with a comma, and an
// element without a post gets empty cells.
extern const char* const kPostColumnsHeader;
std::string postColumns(const Scene& scene, const Element& e);
// The hole an element's post takes, or without a post the one nearest to it, as
// "(column, row)" counted from 1 at the left and front.
std::string holeLabel(const Scene& scene, const Element& e);
// "on the hole", "slotted base along X", "clamping fork".
std::string postFitText(const PostPlacement& p);

// "group,quantity,description,used by" and one row per line.
std::string bomCsv(const Scene& scene);

}  // namespace lf
