/*
 * Turns the mouse into changes of the bench, in two steps. readMouse only decides what the input
 * means and returns a CanvasIntent, and carryOut then applies zoom, press, drag and release in
 * that order. A press stores its starting values in tools.drag, and dragStep works from these on
 * later frames until the buttons are up. Placing a preset and dropping an element share
 * poseOnBench, which takes the beams, the grid and the pull. The overlays at the end draw from the
 * state just changed.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/canvas/canvas_hint.h"
#include "app/canvas/canvas_input.h"
#include "core/base/units.h"
#include "core/model/catalog.h"
#include "core/report/canvas_text.h"
#include "core/trace/beam_placement.h"
#include "ui/beam_snap.h"
#include "ui/draw/colors.h"
#include "ui/draw/element_draw.h"
#include "ui/snap.h"

using lf::Element;
using lf::Vec2;

namespace {

// Factor for one wheel step, raised to the wheel's travel: two steps in give 1.3225, one step out
// gives 0.87.
constexpr double kWheelZoom = 1.15;
// Must equal the pad drawSelection uses for the outline, or the dots would be drawn in one place
// and grabbed in another.
constexpr float kCornerPadPx = 5;
constexpr float kCornerGrab2 = 81;  // 9 px
constexpr float kMenuClick2 = 16;   // 4 px: a right click, not a pan
constexpr double kFineStepDeg = 1, kCoarseStepDeg = 15;
// A count, not a length: longer guides get longer dashes.
constexpr int kGuideDashes = 100;
constexpr float kFoldGuidePx = 90;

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

// Squared, to spare the root, so the limits it is compared with are squares of pixels too.
float dist2(ImVec2 a, ImVec2 b) {
    const ImVec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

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
    // 0 stands for no element here, in the selection and in the menu target.
    return 0;
}

void dashedLine(ImDrawList* dl, ImVec2 a, ImVec2 b) {
    // A dash fills the first half of each hundredth of the line: on 400 px, 2 px drawn and 2 px
    // left open.
    for (int i = 0; i < kGuideDashes; i++) {
        const float t = float(i) / kGuideDashes;
        dl->AddLine(a + (b - a) * t, a + (b - a) * (t + 0.5f / kGuideDashes), colors::kAccentFaint, 1.2f);
    }
}

// The beam's pull in bench mm at this zoom.
double beamPull(const App& app) { return kBeamPullPx * app.res.uiScale / app.canvas.view.scale; }

// Where the pending preset would go for this mouse: free with Alt, else by the placing rule.
PlacementPose pendingPose(const App& app, const CanvasInput& in) {
    // Used for both the ghost and the click that places it, so the element lands where the ghost
    // stood.
    const Element e = pendingElement(app.tools.placement);
    // No beams, no pull and no grid: with Alt the element goes exactly under the mouse.
    if (in.alt) return poseOnBench(e, {}, in.bench, in.bench, 0, {}, false);
    const Vec2 landing = snapPoint(in.bench, app.tools.snapGrid, false, app.doc.scene.hardware);
    return poseOnBench(e, app.trace.axes, in.bench, landing, beamPull(app),
                       gridLines(app.tools.snapGrid, app.doc.scene.hardware), app.tools.placement.flipFold);
}

// The lenses and detectors that sit on a beam.
std::vector<int> onBeamIds(const lf::Scene& scene, const std::vector<lf::BeamAxis>& axes) {
    std::vector<int> ids;
    for (const Element& e : scene.elements) {
        if (e.type != lf::ElemType::Lens && e.type != lf::ElemType::Detector) continue;
        double off = 0;
        lf::axisPast(axes, e, off);
        if (off <= lf::kOnAxisMm) ids.push_back(e.id);
    }
    return ids;
}

// A thick stroke under the run of a beam an element goes onto.
void highlightRun(ImDrawList* dl, const View& view, const lf::BeamPoint& run, float uiScale) {
    dl->AddLine(view.toScreen(run.from), view.toScreen(run.to), colors::kAccentFaint, 5 * uiScale);
}

// "Face the beam" and the folds, for an element a beam arrives at.
void beamMenuItems(const App& app, Element& e) {
    // Elements with no way of meeting a beam get no entries, not even the separators.
    const lf::BeamMeeting meeting = lf::beamMeeting(e);
    if (meeting == lf::BeamMeeting::None) return;
    const lf::BeamPoint beam = lf::beamInto(app.trace.analysis.trace.segments, e);
    ImGui::Separator();
    // Greyed out when no beam reaches the element, so beam.dir is read only if one was found.
    if (ImGui::MenuItem("Face the beam", nullptr, false, beam.found)) {
        e.angle = lf::faceAngle(e, beam.dir);
        lf::sanitize(e);
    }
    if (meeting == lf::BeamMeeting::Fold) {
        // The angle is worked out from the beam's direction alone, so choosing the same fold twice
        // changes nothing.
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
    // EndPopup may be called only when BeginPopup returned true, so the early returns further down
    // have to call it themselves.
    if (!ImGui::BeginPopup("elemctx")) return;
    // Looked up afresh each frame, because the selected element may be gone while the popup is
    // open.
    if (Element* e = app.doc.scene.find(app.doc.selectedId)) {
        ImGui::TextDisabled("%s", e->name.c_str());
        ImGui::Separator();
        if (ImGui::MenuItem("Duplicate", "Ctrl+D")) {
            app.duplicateSelected();
            ImGui::EndPopup();
            // Leaves at once: adding to the scene may move its elements, and e must not be used
            // after that.
            return;
        }
        if (ImGui::BeginMenu("Reset orientation")) {
            for (const Orientation& o : kOrientations) {
                // remainder brings the difference into -180 to 180, so equal directions match: -90
                // against 270 differs by -360, which becomes 0.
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
                // Adds to the present angle, unlike the entries above, which set it.
                e->angle += t.turn;
                lf::sanitize(*e);
            }
        }
        beamMenuItems(app, *e);
        // When either one reports true the menu ends for this frame, before Locked and Delete
        // would use e again.
        if (app.aimMenu(*e) || app.walkMenu(*e)) {
            ImGui::EndPopup();
            return;
        }
        ImGui::MenuItem("Locked", nullptr, &e->locked);
        ImGui::Separator();
        // Has to stay the last use of the element, which e no longer points to once it is deleted.
        if (ImGui::MenuItem("Delete", "Del")) app.deleteSelected();
    }
    ImGui::EndPopup();
}

}  // namespace

CanvasIntent App::readMouse(const CanvasInput& in) const {
    CanvasIntent it;
    // True in idle frames as well, so carryOut also checks that a drag was under way.
    it.release = !in.anyDown;
    // Release: only when every button is up; a right click that did not pan opens the element's menu.
    it.openMenu = it.release && tools.drag.mode == DragMode::Pan && in.releasedRight &&
                  dist2(in.mouse, tools.drag.pressMouse) < kMenuClick2 && tools.drag.contextTargetId != 0;
    // The release is settled before this return, so a drag let go outside the canvas still ends.
    if (!in.hovered) return it;

    // Picking
    const Element* sel = doc.scene.find(doc.selectedId);
    // Nothing is picked during a drag or while placing. hoveredId then stays 0, which also clears
    // the hover outline.
    if (tools.drag.mode == DragMode::None && tools.placement.preset < 0) {
        // A corner dot wins over any element beneath it, so the selection can be turned in a
        // crowded spot.
        it.onCorner = sel && !sel->locked && tools.tool == Tool::Select && onCornerDot(canvas.view, *sel, in.mouse);
        if (!it.onCorner) it.hoveredId = pick(canvas.view, doc.scene, sel, in.mouse);
    }
    it.zoom = in.wheel;
    // The order ranks the meanings of a left click: aiming, then placing, then measuring, and only
    // then the selection's corners, the element under the mouse and the empty bench.
    if (in.clickedLeft) {
        if (tools.aimPick.active()) it.left = LeftPress::AimPoint;
        else if (tools.placement.preset >= 0) it.left = LeftPress::Place;
        else if (tools.tool == Tool::Measure) it.left = LeftPress::Measure;
        else if (it.onCorner) it.left = LeftPress::Rotate;
        else if (doc.scene.find(it.hoveredId)) it.left = LeftPress::Grab;
        else it.left = LeftPress::Pan;
        it.grabId = it.hoveredId;
    }
    it.pan = in.clickedRight || in.clickedMiddle;
    // A middle press passes 0, so it can pan but not open a menu.
    it.menuTargetId = in.clickedRight ? it.hoveredId : 0;
    return it;
}

// Must run once per frame after readMouse, whose intent was formed from the drag mode as it was
// before this call.
void App::carryOut(const CanvasIntent& it, const CanvasInput& in) {
    tools.drag.hoveredId = it.hoveredId;
    if (it.zoom != 0) {
        // Keeps the bench point under the mouse in place while the scale changes.
        canvas.view.zoomAbout(in.mouse, std::pow(kWheelZoom, it.zoom));
        canvas.fitFollowsResize = false;
    }
    // Goes before the pan test, which relies on the mode that a left press sets.
    pressLeft(it, in);
    // Right or middle starts a pan unless the left press started a drag.
    if (it.pan && tools.drag.mode == DragMode::None) {
        tools.drag.mode = DragMode::Pan;
        // The press position is kept to tell a right click from a pan on release: under 4 px of
        // travel opens the menu.
        tools.drag.pressMouse = in.mouse;
        tools.drag.contextTargetId = it.menuTargetId;
    }
    dragStep(in);
    if (it.release && tools.drag.mode != DragMode::None) {
        // Must come before the mode is reset. A plain click, with nothing moved, reports nothing.
        if (tools.drag.mode == DragMode::Move && tools.drag.moved) reportBeamsLeft();
        if (it.openMenu) {
            // The menu acts on the selection, so its target is selected first.
            doc.selectedId = tools.drag.contextTargetId;
            canvas.openElementMenu = true;
        }
        tools.drag.mode = DragMode::None;
    }
    // After the press, so an end point set by this frame's first click already follows the mouse.
    measureHover(in);
    canvas.cursorText = in.hovered ? lf::cursorReadout(in.bench, display.inches) : std::string();
}

void App::pressLeft(const CanvasIntent& it, const CanvasInput& in) {
    switch (it.left) {
        case LeftPress::None: break;
        case LeftPress::AimPoint: aimClick(it.hoveredId, in.bench); break;
        case LeftPress::Place: {
            const PlacementPose pose = pendingPose(*this, in);
            const Element* added = doc.scene.add(pose.element);
            doc.selectedId = added->id;
            window.status = "Placed " + added->name + (pose.beam.found ? " on the beam" : "");
            // Shift keeps the preset pending, so that several can be placed in a row.
            if (!in.shift) tools.placement.preset = -1;
            break;
        }
        case LeftPress::Measure: measureClick(in); break;
        case LeftPress::Rotate: {
            // Not checked for null: readMouse asks for Rotate only over a corner of an existing,
            // unlocked selection.
            const Element* sel = doc.scene.find(doc.selectedId);
            tools.drag.mode = DragMode::Rotate;
            tools.drag.rotateStartAngle = sel->angle;
            // The mouse's own direction at the press is stored too, so the element turns by the
            // difference and does not jump to face the mouse.
            tools.drag.rotateStartMouse = lf::degrees(std::atan2(in.bench.y - sel->y, in.bench.x - sel->x));
            break;
        }
        case LeftPress::Grab: {
            const Element* hit = doc.scene.find(it.grabId);
            if (!hit) break;
            doc.selectedId = hit->id;
            // A locked element can be selected but starts no drag.
            if (!hit->locked) {
                // Stays false until the mouse has really dragged, so a click that selects does not
                // shift the element onto the grid.
                tools.drag.moved = false;
                tools.drag.mode = DragMode::Move;
                // The gap between the element's position and the mouse, added back while moving so
                // that the grabbed spot stays under the mouse.
                tools.drag.offset = Vec2{hit->x, hit->y} - in.bench;
                tools.drag.axisLock = AxisLock::None;
                tools.drag.startPos = {hit->x, hit->y};
                tools.drag.startAngle = hit->angle;
                grabOnBeam(*hit);
            }
            break;
        }
        case LeftPress::Pan:
            doc.selectedId = 0;
            tools.drag.mode = DragMode::Pan;
            tools.drag.pressMouse = in.mouse;
            break;
    }
}

void App::dragStep(const CanvasInput& in) {
    // Drags go on outside the window; a selection lost meanwhile (undo) freezes them.
    Element* sel = doc.scene.find(doc.selectedId);
    if (tools.drag.mode == DragMode::Rotate && sel) {
        double a = lf::degrees(std::atan2(in.bench.y - sel->y, in.bench.x - sel->x)) + tools.drag.rotateStartAngle -
                   tools.drag.rotateStartMouse;
        if (!in.alt) {
            const double step = in.shift ? kCoarseStepDeg : kFineStepDeg;
            // Rounds the resulting angle, not the turn. Starting at 30° with the mouse at 40° and
            // now at 62.4°, a is 52.4, which becomes 52, or 45 with Shift.
            a = std::round(a / step) * step;
        }
        sel->angle = a;
        lf::sanitize(*sel);
    } else if (tools.drag.mode == DragMode::Pan) {
        canvas.view.center.x -= in.mouseDelta.x / canvas.view.scale;
        // Bench y points up and screen y down, hence the opposite sign to x. Dividing by the scale
        // turns pixels into mm.
        canvas.view.center.y += in.mouseDelta.y / canvas.view.scale;
        // A press without movement leaves the fit alone.
        if (in.mouseDelta.x != 0 || in.mouseDelta.y != 0) canvas.fitFollowsResize = false;
    } else if (tools.drag.mode == DragMode::Move) {
        // Once set it holds for the rest of the drag, so returning to the start still counts as
        // moving.
        if (in.leftDragged) tools.drag.moved = true;
        if (tools.drag.moved && sel) moveOnBench(*sel, in);
    }
}

void App::grabOnBeam(const Element& e) {
    // The beams as they would run without it: the one it sits on runs on through it.
    lf::Scene without = doc.scene;
    // Done on a copy: the real scene keeps the element, and tracing without it happens once per
    // grab, not on every step.
    without.remove(e.id);
    tools.drag.axes = lf::beamAxes(without, trace.settings);
    double off = 0;
    const lf::BeamPoint on = lf::axisPast(tools.drag.axes, e, off);
    // Sliding takes a beam found, the element within the on-axis tolerance, and a type that meets
    // beams at all.
    const bool slides = on.found && off <= lf::kOnAxisMm && lf::beamMeeting(e) != lf::BeamMeeting::None;
    tools.drag.slide = slides ? on : lf::BeamPoint{};
    tools.drag.onto = {};
    // Taken from the full scene and the current beams, unlike the axes above, so it records what
    // sat on a beam before the move.
    tools.drag.onBeam = onBeamIds(doc.scene, trace.axes);
}

void App::moveOnBench(Element& sel, const CanvasInput& in) {
    const Vec2 target = in.bench + tools.drag.offset;
    const lf::GridLines grid = gridLines(tools.snapGrid, doc.scene.hardware);
    // Both are worked out anew at each step, so the guide and the highlight vanish as soon as they
    // no longer apply.
    tools.drag.axisLock = AxisLock::None;
    tools.drag.onto = {};
    // On a beam it slides along it, to the grid where the run crosses it.
    if (tools.drag.slide.found && !in.alt) {
        // The nearest point on the run to the target comes first, and only then the grid along it.
        // This branch returns early, so Shift has no effect and the angle stays as it is.
        lf::BeamPoint on = lf::footOn(tools.drag.slide, target);
        on.at = lf::alongToGrid(on, grid);
        sel.x = on.at.x;
        sel.y = on.at.y;
        tools.drag.onto = on;
        return;
    }
    Vec2 p = snapPoint(target, tools.snapGrid, in.alt, doc.scene.hardware);
    if (in.shift) {
        // The longer way from the start decides, measured before snapping, and a tie goes to X. At
        // 30 mm across and 12 mm up, y goes back to its starting value.
        if (std::fabs(target.y - tools.drag.startPos.y) <= std::fabs(target.x - tools.drag.startPos.x)) {
            tools.drag.axisLock = AxisLock::XOnly;
            p.y = tools.drag.startPos.y;
        } else {
            tools.drag.axisLock = AxisLock::YOnly;
            p.x = tools.drag.startPos.x;
        }
    }
    // Off a beam it keeps the angle it had; landing on one, it meets it.
    Element moved = sel;
    // Starting from the angle at the grab undoes a turn made by a beam on an earlier step, once
    // the element has left that beam.
    moved.angle = tools.drag.startAngle;
    const PlacementPose pose = in.alt ? poseOnBench(moved, {}, target, p, 0, {}, false)
                                      : poseOnBench(moved, tools.drag.axes, target, p, beamPull(*this), grid, false);
    sel = pose.element;
    tools.drag.onto = pose.beam;
}

void App::drawElementMenu() {
    // The flag opens the popup once. Opening and drawing it happen in the same window, as ImGui
    // ties a popup's name to where it is opened.
    if (canvas.openElementMenu) {
        ImGui::OpenPopup("elemctx");
        canvas.openElementMenu = false;
    }
    elementMenu(*this);
}

void App::showMouseCursor(const CanvasIntent& it, const CanvasInput& in) const {
    if (!in.hovered) return;
    // A pan is tested first, since the hand below stands for the other drags as well as for
    // hovering.
    if (tools.drag.mode == DragMode::Pan) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
    else if (tools.drag.mode != DragMode::None || it.onCorner || tools.drag.hoveredId != 0)
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
}

void App::drawCanvasOverlays(const CanvasInput& in) const {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    drawAimPick();
    if (in.hovered && tools.placement.preset >= 0) {
        const PlacementPose pose = pendingPose(*this, in);
        if (pose.beam.found) highlightRun(dl, canvas.view, pose.beam, res.uiScale);
        drawElement(dl, canvas.view, pose.element, DrawGhost);
        // The guide and its hint need both a beam under the pose and an element that folds it.
        const bool folds = pose.beam.found && lf::beamMeeting(pose.element) == lf::BeamMeeting::Fold;
        if (folds) {
            // The beam the fold will send on.
            const ImVec2 a = canvas.view.toScreen(pose.beam.at);
            const Vec2 d = lf::foldedDirection(pose.beam.dir, pose.foldLeft);
            // The y is negated because the bench's up is the screen's minus y.
            dashedLine(dl, a, a + ImVec2(float(d.x), -float(d.y)) * kFoldGuidePx);
        }
        canvasHint(dl, canvas.view,
                   folds
                       ? "Click to place   -   X folds the other way   -   Alt places off the beam   -   Esc to cancel"
                       : "Click to place   -   Shift+click to place several   -   Esc to cancel",
                   colors::kBoxText, colors::kAccentFaint);
    }

    const Element* sel = doc.scene.find(doc.selectedId);
    if (tools.drag.mode == DragMode::Move && tools.drag.moved && tools.drag.onto.found && sel)
        highlightRun(dl, canvas.view, tools.drag.onto, res.uiScale);
    // The guide crosses the whole canvas through the starting position, the line on which the
    // locked move stays.
    if (tools.drag.mode == DragMode::Move && tools.drag.moved && tools.drag.axisLock != AxisLock::None && sel) {
        const ImVec2 start = canvas.view.toScreen(tools.drag.startPos);
        const bool xOnly = tools.drag.axisLock == AxisLock::XOnly;
        if (xOnly)
            dashedLine(dl, ImVec2(canvas.view.pos.x, start.y), ImVec2(canvas.view.pos.x + canvas.view.size.x, start.y));
        else
            dashedLine(dl, ImVec2(start.x, canvas.view.pos.y), ImVec2(start.x, canvas.view.pos.y + canvas.view.size.y));
        dl->AddText(in.mouse + kMouseReadoutOffset, colors::kAccent, xOnly ? "X only" : "Y only");
    }
    if (tools.drag.mode == DragMode::Rotate && sel) {
        char buf[32];
        // dragStep has already run this frame, so this is the rounded angle the element now has.
        std::snprintf(buf, sizeof buf, "%.1f°", sel->angle);
        dl->AddText(in.mouse + kMouseReadoutOffset, colors::kAccent, buf);
    }
}
