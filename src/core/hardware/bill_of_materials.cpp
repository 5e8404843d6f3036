/*
 * Turns a scene into a parts list and writes it as CSV, and describes where each post stands on
 * the board's hole grid. billOfMaterials takes the elements in scene order: the optic first, then,
 * if the element has a footprint, its mount, a post for the height left under it, and the hardware
 * that placePost's fit calls for. Equal parts merge into one line that counts them and names their
 * users. bomCsv builds that list afresh on each call, while postColumns and holeLabel work on one
 * element from the same footprint and placement.
 */
#include "core/hardware/bill_of_materials.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/base/csv_text.h"
#include "core/hardware/mounts.h"
#include "core/hardware/post_choice.h"
#include "core/model/board_grid.h"
#include "core/model/element_text.h"
#include "core/model/geometry.h"

namespace lf {

namespace {

// The order here is the order of the finished list. A group name passed to `add` must match one of
// these exactly; an unknown one would rank after the last.
constexpr const char* kGroups[] = {"Breadboard",   "Optics",           "Mounts", "Posts",
                                   "Post holders", "Bases and clamps", "Screws"};

std::string inchText(double inches) { return stockLengthText(inches * kMmPerInch, false); }

// "1 in" for the standard diameters, the size in millimetres otherwise.
std::string opticSizeText(double size) {
    // The 0.05 mm tolerance absorbs rounding but keeps metric optics apart: 25.4 mm reads as 1 in,
    // while 25 mm is 0.4 mm off and stays in millimetres.
    for (double in : {0.5, 1.0, 2.0})
        if (std::fabs(size - in * kMmPerInch) < 0.05) return inchText(in);
    return numText(size, size < 10 ? 1 : 0) + " mm";
}

std::string classText(int sizeClass, double size) {
    // The limit is 53.34 mm, so a slightly oversized 2 in optic still goes by its class. Anything
    // larger is named by its own size, whatever the class says.
    if (size > 50.8 * 1.05) return numText(size, 0) + " mm optics";
    return inchText(sizeClass == 0 ? 0.5 : sizeClass == 1 ? 1 : 2) + " optics";
}

std::string mountText(const MountBody& m, const Element& e) {
    switch (m.kind) {
        case MountKind::Fixed:
            if (e.type == ElemType::BeamSplitter && e.cube)
                return "Cube platform mount for " + opticSizeText(e.size) + " cubes";
            return "Fixed mount for " + classText(m.sizeClass, e.size);
        case MountKind::Kinematic: return "Kinematic mount for " + classText(m.sizeClass, e.size);
        case MountKind::LensTube: return "Lens tube with clamp for " + classText(m.sizeClass, e.size);
        case MountKind::Custom:
            return "Custom mount, " + numText(m.width, 1) + " x " + numText(m.back + m.front, 1) + " mm";
        case MountKind::Housing: {
            const std::string dia = inchText(m.sizeClass == 0 ? 0.5 : m.sizeClass == 1 ? 1 : 2) + " dia.";
            return e.type == ElemType::Source && e.srcKind == SourceKind::Laser ? "Laser clamp mount, " + dia
                                                                                : "Source housing, " + dia;
        }
        // A post only, or a head that is the detector's own body.
        case MountKind::Default:
        case MountKind::None:
        case MountKind::PostOnly:
        // Empty text tells billOfMaterials to add no mount line; the post and its screws are still
        // listed.
        case MountKind::DetectorHead: return "";
    }
    return "";
}

// A stock optic by its part's name; any other by what it is, marked custom.
std::string opticText(const Element& e) {
    // Sources and detectors return before the stock name is looked at, so they are described by
    // their data even when `stock` is set.
    if (e.type == ElemType::Source) return describe(e) + ", " + keyData(e);
    if (e.type == ElemType::Detector) return describe(e) + ", " + numText(e.size, 1) + " mm wide";
    if (!e.stock.empty()) return e.stock;
    std::string text = describe(e) + ", " + opticSizeText(e.size);
    const std::string data = keyData(e);
    if (!data.empty()) text += ", " + data;
    return text + ", custom";
}

struct Screws {
    const char* mountToPost;
    const char* intoBoard;
    const char* intoBase;
    const char* washer;
};
constexpr Screws kImperialScrews{"Set screw 8-32 x 3/8 in", "Cap screw 1/4-20 x 1/2 in", "Cap screw 1/4-20 x 3/8 in",
                                 "Washer 1/4 in"};
constexpr Screws kMetricScrews{"Set screw M4 x 8 mm", "Cap screw M6 x 12 mm", "Cap screw M6 x 10 mm", "Washer M6"};

}  // namespace

std::vector<BomLine> billOfMaterials(const Scene& scene) {
    const bool metric = scene.hardware.metric;
    const Screws& screws = metric ? kMetricScrews : kImperialScrews;
    const std::string postDia = metric ? "12 mm" : "1/2 in";
    std::vector<BomLine> lines;
    std::map<std::pair<std::string, std::string>, size_t> at;  // (group, description) -> line
    // Counts a part on the line with the same group and description, or starts one. The map holds
    // indices because `lines` may reallocate as it grows. Comparing with the last user alone is
    // enough to list an element once, since all its parts are added before the next element's.
    auto add = [&](const char* group, const std::string& description, const Element& e, int count = 1) {
        const auto key = std::make_pair(std::string(group), description);
        auto it = at.find(key);
        if (it == at.end()) {
            it = at.emplace(key, lines.size()).first;
            lines.push_back({group, 0, description, {}});
        }
        BomLine& line = lines[it->second];
        line.quantity += count;
        if (line.usedBy.empty() || line.usedBy.back() != e.name) line.usedBy.push_back(e.name);
    };
    // The board goes in directly, with quantity 1 and no users, so even a scene without elements
    // has this line.
    lines.push_back({"Breadboard",
                     1,
                     "Breadboard, " + boardSizeText(scene, " x ") + ", " + holeThread(scene.hardware) + " holes on " +
                         holePitchText(scene.hardware) + " centres",
                     {}});
    Footprint f;
    for (const Element& e : scene.elements) {
        add("Optics", opticText(e), e);
        // An element without a footprint is listed as an optic only.
        if (!footprintOf(e, metric, f)) continue;
        const std::string mount = mountText(f.body, e);
        if (!mount.empty()) add("Mounts", mount, e);
        // The post makes up what the mount's body leaves of the beam height: with the beam at 100
        // mm and a body 30 mm high, choosePost is asked for 70 mm.
        const PostChoice post = choosePost(beamHeight(scene.hardware) - f.body.height, metric);
        // A misfit still takes a line under Posts so that it shows in the list. The holder, screws
        // and base are skipped, as they depend on a post that fits; the mount line above stays.
        if (!post.fits) {
            add("Posts", "Does not fit: " + misfitText(post, scene.hardware), e);
            continue;
        }
        add("Posts", "Post, " + postDia + " dia., " + stockLengthText(post.length, metric) + " long", e);
        if (post.holder > 0)
            add("Post holders",
                "Post holder for " + postDia + " posts, " + stockLengthText(post.holder, metric) + " tall", e);
        add("Screws", screws.mountToPost, e);
        // On a hole one cap screw is enough. A slotted base takes two, one into the base and one
        // into the board, plus a washer; a fork takes one and a washer.
        switch (placePost(scene, f.post).fit) {
            case PostFit::OnHole: add("Screws", screws.intoBoard, e); break;
            case PostFit::SlottedBase:
                add("Bases and clamps", metric ? "Slotted base, 25 x 75 mm" : "Slotted base, 1 x 3 in", e);
                add("Screws", screws.intoBase, e);
                add("Screws", screws.intoBoard, e);
                add("Screws", screws.washer, e);
                break;
            case PostFit::Fork:
                add("Bases and clamps", "Clamping fork", e);
                add("Screws", screws.intoBoard, e);
                add("Screws", screws.washer, e);
                break;
        }
    }
    // The sort must be stable: the rank compares groups only, so lines within a group keep the
    // order in which the elements first needed them.
    std::stable_sort(lines.begin(), lines.end(), [](const BomLine& a, const BomLine& b) {
        auto rank = [](const std::string& g) {
            return std::find_if(std::begin(kGroups), std::end(kGroups), [&](const char* k) { return g == k; }) -
                   std::begin(kGroups);
        };
        return rank(a.group) < rank(b.group);
    });
    return lines;
}

// The leading comma lets these five columns follow others in a row. postColumns must give the same
// five in the same order.
const char* const kPostColumnsHeader =
    ",post hole column,post hole row,post offset x (mm),post offset y (mm),post base";

std::string postFitText(const PostPlacement& p) {
    switch (p.fit) {
        case PostFit::OnHole: return "on the hole";
        case PostFit::SlottedBase: return std::string("slotted base along ") + p.axis;
        case PostFit::Fork: break;
    }
    return "clamping fork";
}

std::string postColumns(const Scene& scene, const Element& e) {
    Footprint f;
    // Five commas make five empty fields, which keeps the row aligned with the header.
    if (!footprintOf(e, scene.hardware.metric, f)) return ",,,,,";
    const PostPlacement p = placePost(scene, f.post);
    return ',' + std::to_string(p.column) + ',' + std::to_string(p.row) + ',' + numText(p.offset.x, 2) + ',' +
           numText(p.offset.y, 2) + ',' + csvText(postFitText(p));
}

std::string holeLabel(const Scene& scene, const Element& e) {
    Footprint f;
    // Without a footprint the element's own position stands in for the post, so a label always
    // comes back, where postColumns leaves its fields blank.
    const Vec2 post = footprintOf(e, scene.hardware.metric, f) ? f.post : Vec2{e.x, e.y};
    const PostPlacement p = placePost(scene, post);
    return "(" + std::to_string(p.column) + ", " + std::to_string(p.row) + ")";
}

std::string bomCsv(const Scene& scene) {
    std::string out = "group,quantity,description,used by\n";
    for (const BomLine& line : billOfMaterials(scene)) {
        std::string users;
        // All users share one field, joined as "M1; M2", so the row keeps four columns however
        // many there are.
        for (const std::string& name : line.usedBy) users += (users.empty() ? "" : "; ") + name;
        out += csvText(line.group) + ',' + std::to_string(line.quantity) + ',' + csvText(line.description) + ',' +
               csvText(users) + '\n';
    }
    return out;
}

}  // namespace lf
