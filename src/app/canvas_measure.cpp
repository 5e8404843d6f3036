/*
 * Measures between two points on the bench, either freely or along a laser beam. A measurement
 * steps from Empty to Started to Finished and back to Empty, one click at a time. measureHover
 * refreshes the snapped point under the mouse and drags the open end along, and drawMeasure then
 * paints the marker, the segment and the readout from that stored state. Clicks and hovering both
 * get their point from measurePoint, so a click lands where the marker shows.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/canvas/canvas_hint.h"
#include "app/canvas/canvas_input.h"
#include "core/analysis/beam_span.h"
#include "core/base/units.h"
#include "core/report/canvas_text.h"
#include "ui/draw/colors.h"
#include "ui/snap.h"

namespace {

constexpr float kMarkerHalf = 6, kCrossHalf = 7, kTickHalf = 6, kEndDot = 3;
const ImVec2 kLabelOffset(10, 8);
// How near a beam, in pixels, a point along it snaps onto it.
constexpr double kBeamReachPx = 10;

// Where the mouse would snap: a diamond and its name, or a faint cross when free.
void drawSnapMarker(ImDrawList* dl, ImVec2 c, const SnapResult& r) {
    if (!r.snapped) {
        dl->AddLine(c - ImVec2(kCrossHalf, 0), c + ImVec2(kCrossHalf, 0), colors::kAccentFaint, 1.2f);
        dl->AddLine(c - ImVec2(0, kCrossHalf), c + ImVec2(0, kCrossHalf), colors::kAccentFaint, 1.2f);
        return;
    }
    // The four tips in order round the centre, as the closed polyline needs.
    const ImVec2 diamond[4] = {c + ImVec2(kMarkerHalf, 0), c + ImVec2(0, kMarkerHalf), c - ImVec2(kMarkerHalf, 0),
                               c - ImVec2(0, kMarkerHalf)};
    dl->AddPolyline(diamond, 4, colors::kAccent, ImDrawFlags_Closed, 1.8f);
    const ImVec2 at = c + kLabelOffset, ts = ImGui::CalcTextSize(r.label.c_str());
    dl->AddRectFilled(at - ImVec2(4, 2), at + ts + ImVec2(4, 2), colors::kBox, 3);
    dl->AddText(at, colors::kAccent, r.label.c_str());
}

}  // namespace

// Turns the pixel reach into bench mm, so snapping feels the same at any zoom: at 2 px per mm it
// is 5 mm.
double App::beamReach() const { return kBeamReachPx / canvas.view.scale; }

SnapResult App::measurePoint(const CanvasInput& in) const {
    // The grid and Alt count in this mode only. Along a beam, just the beams and the mouse's own
    // bench point matter.
    if (!tools.measure.alongBeam) return measureSnap(canvas.view, doc.scene, tools.snapGrid, in.mouse, in.alt);
    SnapResult r;
    r.pos = in.bench;
    r.snapped = lf::nearestBeamPoint(trace.analysis.beams, in.bench, beamReach(), r.pos);
    // The label stays empty off a beam, and drawMeasure takes an empty label as its cue to show
    // the hint.
    if (r.snapped) r.label = "Beam";
    return r;
}

void App::measureClick(const CanvasInput& in) {
    const SnapResult r = measurePoint(in);
    Measure& m = tools.measure;
    switch (m.state) {
        case MeasureState::Empty:
            // Both ends start at the click, so the segment is valid, with zero length, before the
            // mouse moves.
            m.a = m.b = r.pos;
            m.labelA = m.labelB = r.label;
            m.state = MeasureState::Started;
            break;
        case MeasureState::Started:
            m.b = r.pos;
            m.labelB = r.label;
            m.state = MeasureState::Finished;
            break;
        // The third click just clears. It sets no new start point, which takes a fourth click.
        case MeasureState::Finished: m.state = MeasureState::Empty; break;
    }
}

void App::measureHover(const CanvasInput& in) {
    if (!in.hovered || tools.tool != Tool::Measure || tools.placement.preset >= 0) return;
    Measure& m = tools.measure;
    m.hover = measurePoint(in);
    // The far end follows the mouse only while the measurement is open. Once Finished, it stays
    // where it was clicked.
    if (m.state == MeasureState::Started) {
        m.b = m.hover.pos;
        m.labelB = m.hover.label;
    }
}

void App::drawMeasure(const CanvasInput& in) const {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The same conditions as in measureHover, which ran earlier in the frame, so the hover point
    // drawn here is a fresh one.
    if (in.hovered && tools.tool == Tool::Measure && tools.placement.preset < 0) {
        drawSnapMarker(dl, canvas.view.toScreen(tools.measure.hover.pos), tools.measure.hover);
        if (tools.measure.state == MeasureState::Empty && tools.measure.hover.label.empty())
            canvasHint(dl, canvas.view,
                       tools.measure.alongBeam
                           ? "Click a point on a laser beam   -   the readout gives the optical path along it"
                           : "Click the start point   -   snaps to corners, edges, vertices, nodal and focal points "
                             "(Alt: free)",
                       colors::kMuted, 0);
    }
    // From here on the tool does not matter: a measurement stays on show after switching to Select
    // or leaving the canvas.
    if (tools.measure.state == MeasureState::Empty) return;

    // The segment with end ticks across it, and dots at both ends.
    const ImVec2 a = canvas.view.toScreen(tools.measure.a), b = canvas.view.toScreen(tools.measure.b);
    dl->AddLine(a, b, colors::kAccent, 1.6f);
    const ImVec2 ab = b - a;
    const float len = std::sqrt(ab.x * ab.x + ab.y * ab.y);
    // A measurement just started has no length, and dividing by it below would fail.
    if (len > 1) {
        // The segment turned by 90 degrees and cut to the tick's half length: for ab = (30, 40),
        // len is 50 and n is (-4.8, 3.6), 6 px long.
        const ImVec2 n = ImVec2(-ab.y, ab.x) * (kTickHalf / len);
        dl->AddLine(a - n, a + n, colors::kAccent, 1.6f);
        dl->AddLine(b - n, b + n, colors::kAccent, 1.6f);
    }
    dl->AddCircleFilled(a, kEndDot, colors::kAccent);
    dl->AddCircleFilled(b, kEndDot, colors::kAccent);

    // Rebuilt each frame from the stored points, so the optical path follows the current beams.
    const std::string text =
        tools.measure.alongBeam
            ? lf::beamSpanReadout(lf::beamSpan(trace.analysis.beams, tools.measure.a, tools.measure.b, beamReach()),
                                  display.inches)
            : lf::measureReadout(tools.measure.a, tools.measure.b, tools.measure.labelA, tools.measure.labelB,
                                 display.inches);

    // Above the higher end, or below the lower one when that leaves the canvas.
    const ImVec2 ts = ImGui::CalcTextSize(text.c_str());
    // Screen y grows downwards, so the smaller y is the higher end.
    float y = std::fmin(a.y, b.y) - ts.y - 14;
    // With the canvas top at 100, the higher end at 110 and text 16 px tall, y is 80. That is less
    // than 104, so the box goes below the lower end.
    if (y < canvas.view.pos.y + 4) y = std::fmax(a.y, b.y) + 14;
    const ImVec2 at(0.5f * (a.x + b.x) - 0.5f * ts.x, y);
    dl->AddRectFilled(at - ImVec2(8, 5), at + ts + ImVec2(8, 5), colors::kReadoutBox, 4);
    const ImU32 frame = tools.measure.state == MeasureState::Started ? colors::kAccentFaint : colors::kAccent;
    dl->AddRect(at - ImVec2(8, 5), at + ts + ImVec2(8, 5), frame, 4, 0, 1.0f);
    dl->AddText(at, colors::kBoxText, text.c_str());
}
