#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ui/panels/detector_windows.h"

#include "core/analysis/path_figures.h"
#include "core/base/length_text.h"
#include "core/beams/beam_tails.h"
#include "core/base/units.h"
#include "core/model/board_grid.h"
#include "core/model/polarization.h"
#include "core/report/polarization_text.h"
#include "ui/panels/beam_figures.h"
#include "ui/panels/bench_cover.h"
#include "ui/panels/detector_plots.h"
#include "ui/panels/length_field.h"
#include "ui/panels/prop_rows.h"
#include "ui/panels/spectrum_curve.h"

namespace {

// A popped-out window smaller than this (pixels at scale 1) is no use; it
// then opens over the bench, this far in from the canvas's edges.
const ImVec2 kUsefulWindow(220, 160);
constexpr float kEdgeGap = 14;
constexpr float kOverBenchStep = 24;

// Interference that moves more than this share of the ray sum is worth a word.
constexpr double kInterferenceNote = 0.001;

// The nodes' rows keep the figures' label column: indented, long labels would
// run into their values.
const ImGuiTreeNodeFlags kUnindented = ImGuiTreeNodeFlags_SpanAvailWidth | ImGuiTreeNodeFlags_NoTreePushOnOpen;

// What a detector window reads and edits besides its element and figures.
struct WindowContext {
    RowStyle rows;
    PanelLook look;
    DisplayPrefs& display;
    double emitted;  // by every source, mW
    const lf::BeamTrace& beams;
    double boardMm;  // the board's longer side
};

double boardSide(const lf::Scene& scene) { return std::max(lf::boardWidthMm(scene), lf::boardDepthMm(scene)); }

// The brightest light any detector receives, for the shared brightness scale.
struct Peaks {
    double irradiance = 0;        // mW per mm
    double colourIrradiance = 0;  // mW per mm, largest colour channel
    double spectralDensity = 0;   // mW per nm
};

double largest(const std::vector<float>& v) { return v.empty() ? 0.0 : double(*std::max_element(v.begin(), v.end())); }

// The top of the plot: the highest density drawn, once the continuum is smoothed.
double spectralPeak(const lf::DetStats& st) { return curvePeak(spectrumCurve(st.spectrum, st.specMin, st.specMax)); }

Peaks globalPeaks(const lf::Scene& scene, const std::map<int, lf::DetStats>& stats) {
    Peaks p;
    for (const lf::Element& e : scene.elements) {
        if (e.type != lf::ElemType::Detector) continue;
        const lf::DetStats& st = stats.at(e.id);
        if (st.profile.empty()) continue;
        const double cell = e.size / double(st.profile.size());
        p.irradiance = std::max(p.irradiance, largest(st.profile) / cell);
        const double colour = std::max({largest(st.profileR), largest(st.profileG), largest(st.profileB)});
        p.colourIrradiance = std::max(p.colourIrradiance, colour / cell);
        if (!st.spectrum.empty()) p.spectralDensity = std::max(p.spectralDensity, spectralPeak(st));
    }
    return p;
}

// Left and right ends of the sensor, the middle saying how the plots are scaled.
void positionScale(const WindowContext& ctx, const lf::Element& e, const lf::DetStats& st, float w) {
    const RowStyle& rows = ctx.rows;
    std::string left = lf::fmtLenD(-e.size / 2, rows.inches, 3, 1), right = lf::fmtLenD(e.size / 2, rows.inches, 3, 1);
    if (st.dispMirrored) std::swap(left, right);
    if (left[0] != '-') left = "+" + left;
    if (right[0] != '-') right = "+" + right;
    const bool shared = ctx.display.sharedDetectorScale;
    const char* middle = st.dispMirrored ? (shared ? "mirrored  -  shared scale" : "position (mirrored)")
                                         : (shared ? "shared scale" : "position on sensor");
    ImGui::PushFont(ctx.look.fontSmall);
    const float x0 = ImGui::GetCursorPosX();
    ImGui::TextDisabled("%s", left.c_str());
    ImGui::SameLine();
    ImGui::SetCursorPosX(x0 + 0.5f * (w - ImGui::CalcTextSize(middle).x));
    ImGui::TextDisabled("%s", middle);
    ImGui::SameLine();
    ImGui::SetCursorPosX(x0 + w - ImGui::CalcTextSize(right.c_str()).x);
    ImGui::TextDisabled("%s", right.c_str());
    ImGui::PopFont();
}

void spectrumSection(const WindowContext& ctx, const lf::DetStats& st, const Peaks& peaks, float w) {
    const float s = ctx.look.uiScale;
    ImGui::Dummy(ImVec2(0, 2 * s));
    ImGui::PushFont(ctx.look.fontSmall);
    const float x0 = ImGui::GetCursorPosX();
    ImGui::TextDisabled("Spectrum received (power per nm)");
    ImGui::SameLine();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2, 0));
    ImGui::SetCursorPosX(x0 + w - ImGui::CalcTextSize("Log").x - ImGui::GetFrameHeight() - 4 * s);
    ImGui::Checkbox("Log##spectrum", &ctx.display.logSpectrum);
    ImGui::PopStyleVar();
    ImGui::PopFont();

    double scale = spectralPeak(st);
    if (ctx.display.sharedDetectorScale && peaks.spectralDensity > 0) scale = peaks.spectralDensity;
    spectrumPlot(st, w, scale, ctx.display.logSpectrum, s, ctx.look.fontSmall);
    wavelengthScale(st.specMin, st.specMax, w, ctx.look.fontSmall);
}

void perWavelengthTable(const WindowContext& ctx, const lf::DetStats& st) {
    const RowStyle& rows = ctx.rows;
    const lf::DetStats::PerWl& lo = st.perWl.front();
    const lf::DetStats::PerWl& hi = st.perWl.back();
    const double slope = std::fabs((hi.centroid - lo.centroid) / (hi.wavelength - lo.wavelength));  // mm per nm
    if (slope > 1e-6) {
        if (rows.inches)
            infoRow(rows, "Dispersion", "%.5f in/nm  (%.0f nm/in)", slope / lf::kMmPerInch, lf::kMmPerInch / slope);
        else infoRow(rows, "Dispersion", "%.4f mm/nm  (%.1f nm/mm)", slope, 1 / slope);
    }
    if (!ImGui::TreeNodeEx("Per wavelength", kUnindented)) return;
    if (ImGui::BeginTable("pw", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchSame)) {
        ImGui::TableSetupColumn("Wavelength");
        ImGui::TableSetupColumn("Position");
        ImGui::TableSetupColumn("Power");
        ImGui::TableHeadersRow();
        for (const lf::DetStats::PerWl& row : st.perWl) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            swatch(row.wavelength);
            ImGui::SameLine();
            ImGui::Text("%.1f nm", row.wavelength);
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(lf::fmtLength(row.centroid, rows.inches).c_str());
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(lf::fmtPower(row.power).c_str());
        }
        ImGui::EndTable();
    }
}

// The strongest beam's path and, where one source arrives by two arms, their difference.
void pathRows(const RowStyle& rows, const lf::DetStats& st) {
    if (st.paths.empty()) return;
    const lf::DetectorPath& p = st.paths.front();
    infoRow(rows, "Path length", "%s", lf::fmtLength(p.length_mm, rows.inches).c_str());
    infoRow(rows, "Optical path", "%.4f mm", p.opl_mm);
    if (std::isfinite(p.groupDelay_ps)) {
        infoRow(rows, "Group delay", "%.6f ps", p.groupDelay_ps);
        infoRow(rows, "GDD", "%.1f fs\u00b2", p.gdd_fs2);
    }
    double opl = 0, delay = 0;
    // The delay needs the group index on both arms; an arm seen at one wavelength only has none.
    if (lf::armDifference(st.paths, opl, delay)) {
        if (std::isfinite(delay)) infoRow(rows, "Arm difference", "%.4f mm  (%.2f fs)", opl, delay);
        else infoRow(rows, "Arm difference", "%.4f mm", opl);
    }
}

void moreSection(const WindowContext& ctx, const lf::Element& e, const lf::DetStats& st) {
    const RowStyle& rows = ctx.rows;
    if (!ImGui::TreeNodeEx("More", kUnindented)) return;
    ImGui::Checkbox("Same brightness scale as other detectors", &ctx.display.sharedDetectorScale);
    if (st.coherent) infoRow(rows, "Without interference", "%s", lf::fmtPower(st.powerIncoherent).c_str());
    const double emitted = ctx.emitted;
    infoRow(rows, "Share of emitted", "%.2f %%", emitted > 0 ? 100 * st.power / emitted : 0.0);
    if (e.responsivity > 0) {
        const double microamps = e.responsivity * st.power * 1000;
        if (microamps >= 1000) infoRow(rows, "Photocurrent", "%.3f mA", microamps / 1000);
        else infoRow(rows, "Photocurrent", "%.3f µA", microamps);
    }
    const double perUnit = st.peakIrradiance * (rows.inches ? lf::kMmPerInch : 1);
    infoRow(rows, "Peak irradiance", "%s / %s", lf::fmtPower(perUnit).c_str(), rows.inches ? "in" : "mm");
    infoRow(rows, "RMS width", "%s", lf::fmtLength(st.rmsWidth, rows.inches).c_str());
    infoRow(rows, "Rays received", "%d", st.rays);
    if (st.rays != 0) {
        if (st.wlMax - st.wlMin < 0.05) infoRow(rows, "Wavelength", "%.1f nm", st.wlMin);
        else infoRow(rows, "Wavelengths", "%.0f - %.0f nm", st.wlMin, st.wlMax);
    }
    if (st.polValid) {
        infoRow(rows, "Stokes s1 s2 s3", "%+.2f  %+.2f  %+.2f", st.s1, st.s2, st.s3);
        ImGui::TextDisabled("Polarization ellipse");
        ImGui::SameLine(rows.labelW);
        polarizationEllipse(st, ctx.look.uiScale);
    }
    if (st.perWl.size() >= 2) perWavelengthTable(ctx, st);
    pathRows(rows, st);
}

// Writes the profile, spectrum and figures through the export dialog.
bool exportCsvButton() { return ImGui::SmallButton("Export CSV..."); }

// Where interference moved power off the sensor (or onto it), the figure
// differs from the budget's ray sum; say by how much.
void interferenceRow(const RowStyle& rows, const lf::DetStats& st) {
    const double moved = st.powerIncoherent - st.power;
    if (!(std::fabs(moved) > kInterferenceNote * st.powerIncoherent)) return;
    const std::string text = lf::fmtPower(std::fabs(moved)) + (moved > 0 ? " moved elsewhere" : " moved here");
    infoRow(rows, "By interference", "%s", text.c_str());
    ImGui::SetItemTooltip(
        "The rays reaching the sensor carry %s (the budget's ray sum);\n"
        "their interference moves %s of it.",
        lf::fmtPower(st.powerIncoherent).c_str(), lf::fmtPower(std::fabs(moved)).c_str());
}

// True when the window asks for its CSV export.
bool detectorContents(const WindowContext& ctx, const lf::Element& e, const lf::DetStats& st, const Peaks& peaks) {
    const RowStyle& rows = ctx.rows;
    const float s = ctx.look.uiScale;
    // Whole pixels, so that the plot columns take in every cell.
    const float w = std::max(60.0f, std::floor(ImGui::GetContentRegionAvail().x));
    const double cell = st.profile.empty() ? 0.0 : e.size / double(st.profile.size());

    float colMax = float(std::max({largest(st.profileR), largest(st.profileG), largest(st.profileB)}));
    float profMax = float(largest(st.profile));
    if (ctx.display.sharedDetectorScale && profMax > 0) {
        colMax = float(peaks.colourIrradiance * cell);
        profMax = float(peaks.irradiance * cell);
    }

    sensorPicture(st, w, colMax, s);
    if (st.dispValid) {
        const bool m = st.dispMirrored;
        wavelengthScale(m ? st.wlRight : st.wlLeft, m ? st.wlLeft : st.wlRight, w, ctx.look.fontSmall);
    } else {
        ImGui::Dummy(ImVec2(w, 4));
    }
    profilePlot(st, w, profMax, cell, rows.inches, s, ctx.look.fontSmall);
    positionScale(ctx, e, st, w);
    if (!st.spectrum.empty() && st.power > 0) spectrumSection(ctx, st, peaks, w);

    ImGui::Separator();
    infoRow(rows, "Power received", "%s", lf::fmtPower(st.power).c_str());
    interferenceRow(rows, st);
    const lf::TailEstimate tails = lf::tailEstimate(ctx.beams, e.id);
    if (tails.differs()) infoRow(rows, "Laser beams", "%s", lf::tailText(tails).c_str());
    infoRow(rows, "Centroid", "%s", lf::fmtLength(st.centroid, rows.inches).c_str());
    infoRow(rows, "FWHM", "%s", lf::fmtLength(st.fwhm, rows.inches).c_str());
    if (st.coherent && st.beams > 1) infoRow(rows, "Fringe visibility", "%.2f", st.visibility);
    infoRow(rows, "Polarization", "%s", lf::describePolarization(st).c_str());
    detectorBeamRows(rows, ctx.beams, e.id, ctx.boardMm);
    moreSection(ctx, e, st);
    return exportCsvButton();
}

// The place a window would take by itself: where it is since the program started, or
// where the settings file left it.
bool rememberedRect(const char* title, ImRect& out) {
    if (const ImGuiWindow* w = ImGui::FindWindowByName(title)) {
        out = ImRect(w->Pos, w->Pos + w->Size);
        return true;
    }
    if (const ImGuiWindowSettings* ws = ImGui::FindWindowSettingsByID(ImHashStr(title))) {
        const ImVec2 pos(ws->Pos.x, ws->Pos.y), size(ws->Size.x, ws->Size.y);
        out = ImRect(pos, pos + size);
        return size.x > 0 && size.y > 0;
    }
    return false;
}

// Where a popped-out window goes when its remembered place will not do: the
// first place of its size that hides nothing of the bench; else the largest
// free place, when a useful window fits there; else over the bench at its
// top right, where the user may move it.
ImRect windowPlace(ImVec2 size, const View& view, const lf::Scene& scene, const lf::TraceResult& trace,
                   const ImVector<ImRect>& taken, float s, bool& overBench) {
    overBench = false;
    ImVec2 at;
    if (clearPlace(size, view, scene, trace, taken, at)) return ImRect(at, at + size);
    const ImRect free = largestClearPlace(size, view, scene, trace, taken);
    if (free.GetWidth() >= kUsefulWindow.x * s && free.GetHeight() >= kUsefulWindow.y * s)
        return ImRect(free.Min, free.Min + ImMin(size, free.GetSize()));
    // Over the bench: from its top right, leftward then down, clear of the
    // other windows where they leave room.
    overBench = true;
    const float gap = kEdgeGap * s;
    const ImVec2 fits = ImMin(size, ImMax(view.size - ImVec2(2 * gap, 2 * gap), kUsefulWindow * s));
    const ImVec2 first(view.pos.x + view.size.x - fits.x - gap, view.pos.y + gap);
    for (float y = first.y; y + fits.y <= view.pos.y + view.size.y; y += kOverBenchStep * s) {
        for (float x = first.x; x >= view.pos.x; x -= kOverBenchStep * s) {
            const ImRect r(ImVec2(x, y), ImVec2(x, y) + fits);
            if (std::none_of(taken.begin(), taken.end(), [&](const ImRect& t) { return t.Overlaps(r); })) return r;
        }
    }
    // No room even so: cascaded, each title bar in sight.
    const float step = kOverBenchStep * s;
    ImVec2 corner = first;
    for (int k = 0; k < taken.Size; ++k) {
        const bool hidden = std::any_of(taken.begin(), taken.end(), [&](const ImRect& t) {
            return std::fabs(t.Min.x - corner.x) < step / 2 && std::fabs(t.Min.y - corner.y) < step / 2;
        });
        if (!hidden) break;
        corner += ImVec2(-step, step);
    }
    return ImRect(corner, corner + fits);
}

// Where a window stands on the canvas, in words: "at the top right of the bench".
std::string placeText(const ImRect& r, const View& view) {
    const ImVec2 c = r.GetCenter();
    const float fx = (c.x - view.pos.x) / std::max(1.0f, view.size.x);
    const float fy = (c.y - view.pos.y) / std::max(1.0f, view.size.y);
    const char* across = fx < 1.0f / 3 ? "left" : fx > 2.0f / 3 ? "right" : "";
    const char* down = fy < 1.0f / 3 ? "top" : fy > 2.0f / 3 ? "bottom" : "";
    if (fx < 0 || fx > 1 || fy < 0 || fy > 1) return "beside the bench";
    if (!*across && !*down) return "in the middle of the bench";
    if (!*across) return std::string("at the ") + down + " of the bench";
    if (!*down) return std::string("at the ") + across + " of the bench";
    return std::string("at the ") + down + " " + across + " of the bench";
}

// The shared start of both layouts: every detector has figures, and one
// brightness scale covers them all.
Peaks prepare(const lf::Scene& scene, TraceCache& trace) {
    for (const lf::Element& e : scene.elements)
        if (e.type == lf::ElemType::Detector) trace.analysis.detStats.try_emplace(e.id);
    return globalPeaks(scene, trace.analysis.detStats);
}

}  // namespace

bool anyDockedCard(const lf::Scene& scene, const std::set<int>& floating) {
    for (const lf::Element& e : scene.elements)
        if (e.type == lf::ElemType::Detector && e.showWindow && !floating.count(e.id)) return true;
    return false;
}

int detectorStrip(lf::Scene& scene, TraceCache& trace, DisplayPrefs& display, std::set<int>& floating,
                  std::set<int>& placedWindows, const RowStyle& rows, const PanelLook& look) {
    const Peaks peaks = prepare(scene, trace);
    const float s = look.uiScale;
    const WindowContext ctx{rows, look, display, trace.analysis.trace.emitted, trace.analysis.beams, boardSide(scene)};
    int exportId = 0;
    const float cardW = 300 * s;
    const float cardH = std::max(80 * s, ImGui::GetContentRegionAvail().y);
    bool first = true;
    for (lf::Element& e : scene.elements) {
        if (e.type != lf::ElemType::Detector || !e.showWindow || floating.count(e.id)) continue;
        if (!first) ImGui::SameLine();
        first = false;
        // Named by the detector's id, so that the card keeps its scroll when renamed.
        const std::string card = "det" + std::to_string(e.id);
        ImGui::PushID(e.id);
        if (ImGui::BeginChild(card.c_str(), ImVec2(cardW, cardH), ImGuiChildFlags_Border)) {
            ImGui::TextUnformatted(e.name.c_str());
            ImGui::SameLine(std::max(0.0f, ImGui::GetContentRegionMax().x - 100 * s));
            if (ImGui::SmallButton("Pop out")) {
                floating.insert(e.id);
                placedWindows.erase(e.id);
            }
            ImGui::SetItemTooltip(
                "Show these figures in a window of their own, where it hides nothing of the bench when there is room");
            ImGui::SameLine();
            if (ImGui::SmallButton("x")) e.showWindow = false;
            ImGui::SetItemTooltip("Hide this detector's figures (Readouts and its properties show them again)");
            ImGui::Separator();
            if (detectorContents(ctx, e, trace.analysis.detStats[e.id], peaks)) exportId = e.id;
        }
        ImGui::EndChild();
        ImGui::PopID();
    }
    return exportId;
}

int detectorWindows(lf::Scene& scene, TraceCache& trace, DisplayPrefs& display, std::set<int>& placedWindows,
                    std::set<int>& floating, const View& view, const RowStyle& rows, const PanelLook& look,
                    std::string& said) {
    const Peaks peaks = prepare(scene, trace);
    const float s = look.uiScale;
    const WindowContext ctx{rows, look, display, trace.analysis.trace.emitted, trace.analysis.beams, boardSide(scene)};
    int exportId = 0;
    const ImVec2 firstSize(310 * s, 420 * s);

    // Windows already placed in this bench keep their places; new ones avoid them.
    ImVector<ImRect> taken;
    for (const lf::Element& e : scene.elements) {
        if (e.type != lf::ElemType::Detector || !e.showWindow || !floating.count(e.id) || !placedWindows.count(e.id))
            continue;
        if (const ImGuiWindow* w = ImGui::FindWindowByName(("###det" + std::to_string(e.id)).c_str()))
            taken.push_back(ImRect(w->Pos, w->Pos + w->Size));
    }

    for (lf::Element& e : scene.elements) {
        if (e.type != lf::ElemType::Detector || !e.showWindow || !floating.count(e.id)) continue;
        // The part after ### keeps the window's place when the detector is renamed.
        const std::string id = "###det" + std::to_string(e.id);
        if (!placedWindows.count(e.id)) {
            // A window opens where it hides nothing of the bench, else its card stays docked.
            ImRect r;
            const bool remembered = rememberedRect(id.c_str(), r);
            const ImVec2 size = remembered ? r.GetSize() : firstSize;
            const bool keep = remembered && !coversBench(r, view, scene, trace.analysis.trace) &&
                              !std::any_of(taken.begin(), taken.end(), [&](const ImRect& t) { return t.Overlaps(r); });
            ImRect place(r.Min, r.Min + size);
            bool overBench = false;
            if (!keep) place = windowPlace(size, view, scene, trace.analysis.trace, taken, s, overBench);
            placedWindows.insert(e.id);
            ImGui::SetNextWindowPos(place.Min, ImGuiCond_Always, ImVec2(0, 0));
            ImGui::SetNextWindowSize(place.GetSize(), ImGuiCond_Always);
            taken.push_back(place);
            said = e.name + "'s figures are in a window " + placeText(place, view) +
                   (overBench ? ", over the bench: drag its title bar to move it" : "");
        }
        const std::string title = e.name + id;
        bool open = true;
        if (ImGui::Begin(title.c_str(), &open, ImGuiWindowFlags_NoCollapse)) {
            if (ImGui::SmallButton("Dock")) floating.erase(e.id);
            ImGui::SetItemTooltip("Put these figures back in the Detectors strip");
            if (detectorContents(ctx, e, trace.analysis.detStats[e.id], peaks)) exportId = e.id;
        }
        ImGui::End();
        if (!open) e.showWindow = false;
    }
    return exportId;
}
