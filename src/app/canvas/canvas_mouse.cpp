/*
 * Handles the mouse on the bench canvas and draws the overlays that go with it. Each call of
 * canvasInput finds what is under the mouse, lets a press place, measure, select or start a drag,
 * then advances the drag in progress and ends it once all buttons are up. The drag mode and its
 * start values persist between frames in tools.drag, while the traced beams serve placement and
 * the element menu. The overlay pass reads the same state without changing it. Screen y runs down
 * and bench y runs up, which explains the sign changes.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/canvas/canvas_hint.h"
#include "app/canvas/canvas_input.h"
#include "core/canvas_text.h"
#include "core/catalog.h"
#include "core/units.h"
#include "core/beam_placement.h"
#include "ui/beam_snap.h"
#include "ui/draw/colors.h"
#include "ui/draw/element_draw.h"
#include "ui/snap.h"

using lf::Element;
using lf::Vec2;

namespace {

constexpr double kMinScale = 0.05, kMaxScale = 200;  // pixels per mm
// The factor for one wheel step; two steps give 1.15 * 1.15 = 1.3225, and fractional steps work
// too.
constexpr double kWheelZoom = 1.15;
constexpr float kCornerPadPx = 5;
constexpr float kCornerGrab2 = 81;    // 9 px
constexpr float kMoveThresholdPx = 3;
constexpr float kMenuClick2 = 16;     // 4 px: a right click, not a pan
constexpr double kFineStepDeg = 1, kCoarseStepDeg = 15;
constexpr int kGuideDashes = 100;
constexpr float kFoldGuidePx = 90;


// One entry of the Reset orientation menu, with its angle in degrees.
struct Orientation {
    const char* label;
    double angle;
};
constexpr Orientation kOrientations[] = {
    {"0°   (facing +X, right)", 0},
    {"90°   (facing +Y, up)", 90},
    {"180°   (facing -X, left)", 180},
    {"270°   (facing -Y, down)", 270},
};

// The squared distance, compared with limits that are squared as well, which saves the root.
float dist2(ImVec2 a, ImVec2 b) {
    const ImVec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

// Tests the corners of the element's box after padding, so the grab zones lie a little outside its
// outline. A distance of exactly 9 px already misses.
bool onCornerDot(const View& view, const Element& e, ImVec2 mouse) {
    ImVec2 c[4];
    obbCorners(view, e, kCornerPadPx, c);
    return std::any_of(c, c + 4, [&](ImVec2 k) { return dist2(k, mouse) < kCornerGrab2; });
}

// The selection first, so it can be grabbed under an element drawn above it;
// then from the topmost element down.
int pick(const View& view, const lf::Scene& scene, const Element* sel, ImVec2 mouse) {
    if (sel && hitElement(view, *sel, mouse)) return sel->id;
    for (auto it = scene.elements.rbegin(); it != scene.elements.rend(); ++it)
        if (hitElement(view, *it, mouse)) return it->id;
    return 0;
}

// Keeps the bench point under the mouse in place by moving the centre by the change in the mouse's
// offset in mm. At scale 2, one step gives 2.3; a mouse 100 px right of the middle goes from 50 mm
// to 43.48 mm off centre, so the centre moves 6.52 mm right. At a scale limit both offsets are
// equal and nothing moves.
void zoomAbout(View& view, ImVec2 mouse, float wheel) {
    const double s = std::clamp(view.scale * std::pow(kWheelZoom, wheel), kMinScale, kMaxScale);
    const ImVec2 r = mouse - (view.pos + view.size * 0.5f);
    view.center.x += r.x / view.scale - r.x / s;
    view.center.y -= r.y / view.scale - r.y / s;
    // Set last, since the two lines above still need the old scale.
    view.scale = s;
}

// Splits the line into equal periods and draws the first half of each, so dashes grow with the
// length: 1000 px gives 5 px dashes with 5 px gaps.
void dashedLine(ImDrawList* dl, ImVec2 a, ImVec2 b) {
    for (int i = 0; i < kGuideDashes; i++) {
        const float t = float(i) / kGuideDashes;
        dl->AddLine(a + (b - a) * t, a + (b - a) * (t + 0.5f / kGuideDashes), colors::kAccentFaint, 1.2f);
    }
}

// "Face the beam" and the folds, for an element a beam arrives at.
void beamMenuItems(const App& app, Element& e) {
    const lf::BeamMeeting meeting = lf::beamMeeting(e);
    if (meeting == lf::BeamMeeting::None) return;
    const lf::BeamPoint beam = lf::beamInto(app.trace.result.segments, e);
    ImGui::Separator();
    // Without a traced beam into the element the item is greyed out, as there is no direction to
    // turn to; the folds below do the same.
    if (ImGui::MenuItem("Face the beam", nullptr, false, beam.found)) {
        e.angle = lf::faceAngle(e, beam.dir);
        lf::sanitize(e);
    }
    if (meeting == lf::BeamMeeting::Fold) {
        for (bool left : {true, false}) {
            if (ImGui::MenuItem(left ? "Fold left" : "Fold right", nullptr, false, beam.found)) {
                e.angle = lf::foldAngle(beam.dir, left);
                lf::sanitize(e);
            }
        }
    }
    ImGui::Separator();
}

// The "elemctx" menu of the selected element.
void elementMenu(App& app) {
    // Must run in the same ImGui window that opens the popup, because popup names are resolved
    // against the ID stack. EndPopup belongs only to a BeginPopup that returned true, so both
    // later exits call it.
    if (!ImGui::BeginPopup("elemctx")) return;
    if (Element* e = app.doc.scene.find(app.doc.selectedId)) {
        ImGui::TextDisabled("%s", e->name.c_str());
        ImGui::Separator();
        if (ImGui::MenuItem("Duplicate", "Ctrl+D")) {
            app.duplicateSelected();
            ImGui::EndPopup();
            // Leaves at once so that e is not used after the scene has gained an element.
            return;
        }
        if (ImGui::BeginMenu("Reset orientation")) {
            for (const Orientation& o : kOrientations) {
                // Compares modulo a full turn: -90 against 270 differs by -360, whose remainder is
                // 0, so the entry is ticked.
                const bool ticked = std::fabs(std::remainder(e->angle - o.angle, 360.0)) <= 1e-9;
                if (ImGui::MenuItem(o.label, nullptr, ticked)) {
                    e->angle = o.angle;
                    lf::sanitize(*e);
                }
            }
            ImGui::EndMenu();
        }
        const struct {
            const char* label;
            double turn;
        } turns[] = {{"Rotate +90°", 90}, {"Rotate -90°", -90}, {"Flip 180°", 180}};
        for (const auto& t : turns) {
            if (ImGui::MenuItem(t.label)) {
                // Adds to the present angle, unlike the entries above, which replace it.
                e->angle += t.turn;
                lf::sanitize(*e);
            }
        }
        beamMenuItems(app, *e);
        ImGui::MenuItem("Locked", nullptr, &e->locked);
        ImGui::Separator();
        // Kept last in the block, because e may no longer be valid once the element is deleted.
        if (ImGui::MenuItem("Delete", "Del")) app.deleteSelected();
    }
    ImGui::EndPopup();
}

}  // namespace

// The order matters: a press sets the drag mode before the drag step, so it takes effect in the
// same frame, and release comes after that step, so the last movement still counts.
void App::canvasInput(const CanvasInput& in) {
    const ImGuiIO& io = ImGui::GetIO();
    tools.drag.hoveredId = 0;
    bool onCorner = false;

    if (in.hovered) {
        // Picking
        if (tools.drag.mode == DragMode::None && tools.placement.preset < 0) {
            const Element* sel = doc.scene.find(doc.selectedId);
            // A corner dot wins over any element beneath it, and a locked selection offers no
            // rotation.
            onCorner = sel && !sel->locked && tools.tool == Tool::Select && onCornerDot(view, *sel, in.mouse);
            if (!onCorner) tools.drag.hoveredId = pick(view, doc.scene, sel, in.mouse);
        }

        if (io.MouseWheel != 0) {
            zoomAbout(view, in.mouse, io.MouseWheel);
            fitFollowsResize = false;
        }

        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
            // The first match takes the click: a held preset, the measure tool, a corner dot, the
            // element under the mouse, and last the empty bench, which deselects and pans.
            if (tools.placement.preset >= 0) {
                const PlacementPose pose = poseForPlacement(lf::makePreset(tools.placement.preset), view,
                                                            trace.result.segments, in.bench, tools.snapGrid, in.alt,
                                                            tools.placement.flipFold, doc.scene.hardware);
                const Element* added = doc.scene.add(pose.element);
                doc.selectedId = added->id;
                status = "Placed " + added->name + (pose.beam.found ? " on the beam" : "");
                // Shift keeps the preset in hand for another copy.
                if (!in.shift) tools.placement.preset = -1;
            } else if (tools.tool == Tool::Measure) {
                measureClick(in);
            } else if (onCorner) {
                const Element* sel = doc.scene.find(doc.selectedId);
                tools.drag.mode = DragMode::Rotate;
                tools.drag.rotateStartAngle = sel->angle;
                tools.drag.rotateStartMouse = lf::degrees(std::atan2(in.bench.y - sel->y, in.bench.x - sel->x));
            } else if (const Element* hit = doc.scene.find(tools.drag.hoveredId)) {
                doc.selectedId = hit->id;
                // A locked element can be selected, but no move starts.
                if (!hit->locked) {
                    tools.drag.moved = false;
                    tools.drag.mode = DragMode::Move;
                    // Remembers where the element was grabbed, so that its origin does not jump to
                    // the mouse.
                    tools.drag.offset = Vec2{hit->x, hit->y} - in.bench;
                    tools.drag.axisLock = AxisLock::None;
                    tools.drag.startPos = {hit->x, hit->y};
                }
            } else {
                doc.selectedId = 0;
                tools.drag.mode = DragMode::Pan;
                tools.drag.pressMouse = in.mouse;
            }
        }
        const bool right = ImGui::IsMouseClicked(ImGuiMouseButton_Right);
        // The mode check keeps a press from replacing a drag already under way.
        if (tools.drag.mode == DragMode::None && (right || ImGui::IsMouseClicked(ImGuiMouseButton_Middle))) {
            tools.drag.mode = DragMode::Pan;
            tools.drag.pressMouse = in.mouse;
            // Noted at the press, because hoveredId is cleared on each call and not picked again
            // while panning.
            tools.drag.contextTargetId = right ? tools.drag.hoveredId : 0;
        }
    }

    // Drags go on outside the window; a selection lost meanwhile (undo) freezes them.
    Element* sel = doc.scene.find(doc.selectedId);
    if (tools.drag.mode == DragMode::Rotate && sel) {
        // Turns by the change in the mouse's bearing since the press, so grabbing a corner causes
        // no jump. An element at 30° grabbed at bearing 40° reads 45° when the mouse is at 55°.
        double a = lf::degrees(std::atan2(in.bench.y - sel->y, in.bench.x - sel->x)) + tools.drag.rotateStartAngle -
                   tools.drag.rotateStartMouse;
        if (!in.alt) {
            const double step = in.shift ? kCoarseStepDeg : kFineStepDeg;
            // Rounds the final angle and not the turn: 47.3° becomes 47°, or 45° with Shift.
            a = std::round(a / step) * step;
        }
        sel->angle = a;
        lf::sanitize(*sel);
    } else if (tools.drag.mode == DragMode::Pan) {
        // The centre moves against the mouse so the bench follows it; 10 px right at scale 2 moves
        // the centre 5 mm left.
        view.center.x -= io.MouseDelta.x / view.scale;
        view.center.y += io.MouseDelta.y / view.scale;
        if (io.MouseDelta.x != 0 || io.MouseDelta.y != 0) fitFollowsResize = false;
    } else if (tools.drag.mode == DragMode::Move) {
        // Once set, this holds until the next grab; a press within the threshold just selects and
        // leaves the position unsnapped.
        if (ImGui::IsMouseDragging(ImGuiMouseButton_Left, kMoveThresholdPx)) tools.drag.moved = true;
        if (tools.drag.moved && sel) {
            const Vec2 target = in.bench + tools.drag.offset;
            // Snaps the raw target each time and not the last snapped position, so small mouse
            // movements are not lost to rounding.
            Vec2 p = snapPoint(target, tools.snapGrid, in.alt, doc.scene.hardware);
            tools.drag.axisLock = AxisLock::None;
            if (in.shift) {
                // The unsnapped travel picks the axis, and a tie goes to X. For a travel of 12 mm
                // by 5 mm only x changes, and y returns exactly to its start, even off the grid.
                if (std::fabs(target.y - tools.drag.startPos.y) <= std::fabs(target.x - tools.drag.startPos.x)) {
                    tools.drag.axisLock = AxisLock::XOnly;
                    p.y = tools.drag.startPos.y;
                } else {
                    tools.drag.axisLock = AxisLock::YOnly;
                    p.x = tools.drag.startPos.x;
                }
            }
            sel->x = p.x;
            sel->y = p.y;
        }
    }

    // Release: only when every button is up.
    const bool anyDown = ImGui::IsMouseDown(ImGuiMouseButton_Left) || ImGui::IsMouseDown(ImGuiMouseButton_Right) ||
                         ImGui::IsMouseDown(ImGuiMouseButton_Middle);
    if (!anyDown && tools.drag.mode != DragMode::None) {
        // A right press released near where it began counts as a click: 3 px by 2 px gives 13 < 16
        // and opens the menu, while 4 px straight gives 16 and does not.
        if (tools.drag.mode == DragMode::Pan && ImGui::IsMouseReleased(ImGuiMouseButton_Right) &&
            dist2(in.mouse, tools.drag.pressMouse) < kMenuClick2 && tools.drag.contextTargetId != 0) {
            // The menu works on the selection, so this must be set before it is drawn.
            doc.selectedId = tools.drag.contextTargetId;
            ImGui::OpenPopup("elemctx");
        }
        tools.drag.mode = DragMode::None;
    }
    // Called outside the hover checks, since an open menu must be submitted every frame wherever
    // the mouse is.
    elementMenu(*this);

    if (in.hovered) {
        if (tools.drag.mode == DragMode::Pan)
            ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
        else if (tools.drag.mode != DragMode::None || onCorner || tools.drag.hoveredId != 0)
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    measureHover(in);
    cursorText = in.hovered ? lf::cursorReadout(in.bench, display.inches) : std::string();
}

void App::drawCanvasOverlays(const CanvasInput& in) const {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (in.hovered && tools.placement.preset >= 0) {
        // Uses the same pose function and arguments as the placing click, so the ghost shows where
        // the element will land.
        const PlacementPose pose = poseForPlacement(lf::makePreset(tools.placement.preset), view,
                                                    trace.result.segments, in.bench, tools.snapGrid, in.alt,
                                                    tools.placement.flipFold, doc.scene.hardware);
        drawElement(dl, view, pose.element, DrawGhost);
        const bool folds = pose.beam.found && lf::beamMeeting(pose.element) == lf::BeamMeeting::Fold;
        if (folds) {
            // The beam the fold will send on.
            const ImVec2 a = view.toScreen(pose.beam.at);
            const Vec2 d = lf::foldedDirection(pose.beam.dir, pose.foldLeft);
            dashedLine(dl, a, a + ImVec2(float(d.x), -float(d.y)) * kFoldGuidePx);
        }
        canvasHint(dl, view,
                   folds ? "Click to place   -   X folds the other way   -   Alt places off the beam   -   Esc to cancel"
                         : "Click to place   -   Shift+click to place several   -   Esc to cancel",
                   colors::kBoxText, colors::kAccentFaint);
    }

    const Element* sel = doc.scene.find(doc.selectedId);
    // Waits for a real move, so that a Shift+click draws no guide.
    if (tools.drag.mode == DragMode::Move && tools.drag.moved && tools.drag.axisLock != AxisLock::None && sel) {
        const ImVec2 start = view.toScreen(tools.drag.startPos);
        const bool xOnly = tools.drag.axisLock == AxisLock::XOnly;
        // The guide runs through the start position across the whole view.
        if (xOnly)
            dashedLine(dl, ImVec2(view.pos.x, start.y), ImVec2(view.pos.x + view.size.x, start.y));
        else
            dashedLine(dl, ImVec2(start.x, view.pos.y), ImVec2(start.x, view.pos.y + view.size.y));
        dl->AddText(in.mouse + kMouseReadoutOffset, colors::kAccent, xOnly ? "X only" : "Y only");
    }
    if (tools.drag.mode == DragMode::Rotate && sel) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f°", sel->angle);
        dl->AddText(in.mouse + kMouseReadoutOffset, colors::kAccent, buf);
    }
}
