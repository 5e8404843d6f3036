#include <algorithm>

#include "app/app.h"
#include "app/canvas/canvas_hint.h"
#include "core/align/aim.h"
#include "core/base/length_text.h"
#include "core/model/geometry.h"
#include "ui/draw/colors.h"

using lf::Element;
using lf::Vec2;

namespace {

constexpr float kTargetMarkPx = 6;

const char* const kAimPointHint = "Click the point to aim at   -   Esc to cancel";
const char* const kWalkHints[] = {
    "Click the first target: an element for its centre, or a point   -   Esc to cancel",
    "Click the second target: an element for its centre, or a point   -   Esc to cancel",
};

std::string pointText(Vec2 p, bool inches) { return lf::fmtLen(p.x, inches) + ", " + lf::fmtLen(p.y, inches); }

}  // namespace

// "Aim at" another element's origin, or a point clicked next: the reflector
// turns so that the beam leaving it meets that point, one edit and so one
// undo step. True once it has tried or waits for the click.
bool App::aimMenu(const Element& e) {
    if (!lf::aimable(e) || !ImGui::BeginMenu("Aim at")) return false;
    bool tried = false;
    for (const Element& t : doc.scene.elements) {
        if (t.id == e.id || !ImGui::MenuItem(t.name.c_str())) continue;
        const std::string name = e.name, target = t.name;
        std::string error;
        const bool aimed = lf::aimElement(doc.scene, name, lf::elementOrigin(t), trace.settings, &error);
        window.status = aimed ? "Aimed " + name + " at " + target : error;
        tried = true;
        break;
    }
    ImGui::Separator();
    if (!tried && ImGui::MenuItem("A point on the bench")) {
        tools.aimPick = AimPick{{e.id}, {}};
        tools.placement.preset = -1;
        window.status = "Click the point on the bench to aim " + e.name + " at";
        tried = true;
    }
    ImGui::EndMenu();
    return tried;
}

// "Walk the beam…" with a reflector the beam goes on to straight from this
// one, or comes from: then two targets clicked turn both.
bool App::walkMenu(const Element& e) {
    if (!lf::aimable(e) || !ImGui::BeginMenu("Walk the beam\u2026")) return false;
    bool chosen = false, any = false;
    for (const Element& other : doc.scene.elements) {
        if (other.id == e.id || !lf::aimable(other)) continue;
        const bool after = lf::meetsInTurn(doc.scene, e.name, other.name, trace.settings);
        if (!after && !lf::meetsInTurn(doc.scene, other.name, e.name, trace.settings)) continue;
        any = true;
        if (!ImGui::MenuItem(("with " + other.name).c_str())) continue;
        tools.aimPick = after ? AimPick{{e.id, other.id}, {}} : AimPick{{other.id, e.id}, {}};
        tools.placement.preset = -1;
        window.status = "Walking the beam with " + e.name + " and " + other.name + ": click the first target";
        chosen = true;
        break;
    }
    if (!any) ImGui::MenuItem("No mirror the beam goes on to from this one", nullptr, false, false);
    ImGui::EndMenu();
    return chosen;
}

// A click while aiming: the next target, and with the last one the turn.
// Walking, a click on an element other than the two takes its centre.
void App::aimClick(int hoveredId, Vec2 bench) {
    AimPick& pick = tools.aimPick;
    const bool walk = pick.mirrors.size() == 2;
    const Element* on = walk ? doc.scene.find(hoveredId) : nullptr;
    const bool aimedOn = on && std::find(pick.mirrors.begin(), pick.mirrors.end(), on->id) != pick.mirrors.end();
    pick.targets.push_back(on && !aimedOn ? lf::elementOrigin(*on) : bench);
    if (pick.targets.size() < pick.mirrors.size()) {
        window.status = "Walking the beam: click the second target";
        return;
    }
    std::vector<std::string> names;
    for (int id : pick.mirrors)
        if (const Element* m = doc.scene.find(id)) names.push_back(m->name);
    const AimPick done = pick;
    pick = {};
    if (names.size() != done.mirrors.size()) {
        window.status = "Could not aim: the element is gone";
        return;
    }
    std::string error;
    const bool ok = walk ? lf::walkBeam(doc.scene, names[0], names[1], done.targets[0], done.targets[1],
                                        trace.settings, &error)
                         : lf::aimElement(doc.scene, names[0], done.targets[0], trace.settings, &error);
    if (!ok) window.status = error;
    else if (walk) window.status = "Walked the beam with " + names[0] + " and " + names[1];
    else window.status = "Aimed " + names[0] + " at " + pointText(done.targets[0], display.inches);
}

// The hint and the targets clicked so far.
void App::drawAimPick() const {
    const AimPick& pick = tools.aimPick;
    if (!pick.active()) return;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const char* hint = pick.mirrors.size() == 2 ? kWalkHints[std::min<size_t>(pick.targets.size(), 1)] : kAimPointHint;
    canvasHint(dl, canvas.view, hint, colors::kBoxText, colors::kAccentFaint);
    const float r = kTargetMarkPx * res.uiScale;
    for (Vec2 t : pick.targets) {
        const ImVec2 c = canvas.view.toScreen(t);
        dl->AddLine(ImVec2(c.x - r, c.y - r), ImVec2(c.x + r, c.y + r), colors::kAccent, 2);
        dl->AddLine(ImVec2(c.x - r, c.y + r), ImVec2(c.x + r, c.y - r), colors::kAccent, 2);
    }
}
