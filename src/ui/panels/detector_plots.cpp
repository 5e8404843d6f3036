/*
 * Turns a detector's figures into pixels on ImGui's window draw list, with no state kept between
 * calls. The picture, profile and spectrum walk the int(w) screen columns, ask columnCells which
 * cells lie under each one, and reduce those cells to a colour or a height. Picture and profile
 * share that mapping and the same mirroring, so at equal w a feature stands at the same x in both.
 * The caller passes the value at full scale, which lets several detectors be drawn alike. Draw
 * list calls leave the layout cursor alone, hence the Dummy that moves it past each plot.
 */
#include "ui/panels/detector_plots.h"
#include "ui/draw/colors.h"
#include "ui/panels/spectrum_curve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/base/length_text.h"
#include "core/base/units.h"
#include "core/model/spectrum.h"
#include "ui/draw/plot_axes.h"

namespace {

const float kPictureHeight = 44;
const float kProfileHeight = 60;
const float kSpectrumHeight = 64;
// The logarithmic spectrum spans four decades below its top.
const int kSpectrumDecades = 4;

// Largest value of v over the cells of a span.
float spanMax(const std::vector<float>& v, CellSpan span) {
    float m = 0;
    for (int i = span.first; i <= span.last; ++i) m = std::max(m, v[i]);
    return m;
}

// A plot's background with grid lines at the quarters.
void plotBackground(ImDrawList* dl, ImVec2 p0, ImVec2 p1) {
    dl->AddRectFilled(p0, p1, colors::kPlotArea, 3);
    const float w = p1.x - p0.x;
    for (float f : {0.25f, 0.5f, 0.75f})
        dl->AddLine(ImVec2(p0.x + f * w, p0.y), ImVec2(p0.x + f * w, p1.y), colors::kGrid, 1);
}

}  // namespace

// Neighbouring columns meet without gap or overlap: 10 cells over 4 pixels give 0-1, 2-4, 5-6 and
// 7-9. With more pixels than cells a cell repeats over several columns, and the max keeps the span
// from being empty. cells must be above 0, and w a whole number, or the cells at the right end can
// fall outside the last column.
CellSpan columnCells(int column, float w, int cells) {
    const int a = std::min(cells - 1, int(double(column) / w * cells));
    const int b = int(double(column + 1) / w * cells);
    return {a, b < cells ? std::max(a, b - 1) : cells - 1};
}

// scale must be above 0. On the logarithmic axis a density of scale / 100 stands at 1 - 2/4 = 0.5,
// and anything at or below scale / 10000 lies on the base line.
float spectrumHeight(double k, double scale, bool logAxis) {
    if (k <= 0) return 0;
    if (!logAxis) return float(std::min(k / scale, 1.0));
    const double h = 1 + std::log10(k / scale) / kSpectrumDecades;
    return h > 0 ? float(h) : 0.0f;
}

// The spans come from the length of profileR but index G and B too, so all three must be equally
// long. One colMax divides every channel; a value at a tenth of it is drawn at 0.1^0.55, about
// 0.28 of full brightness.
void sensorPicture(const lf::DetStats& st, float w, float colMax, float s) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    const ImVec2 p1 = p0 + ImVec2(w, kPictureHeight * s);
    dl->AddRectFilled(p0, p1, colors::kPictureBackground, 3);
    const int n = int(st.profileR.size());
    const int columns = int(w);
    if (colMax > 0 && n > 0) {
        for (int c = 0; c < columns; ++c) {
            // Mirrored light is turned round so that wavelength grows to the right.
            const CellSpan span = columnCells(st.dispMirrored ? columns - 1 - c : c, w, n);
            const float r = spanMax(st.profileR, span), g = spanMax(st.profileG, span), b = spanMax(st.profileB, span);
            if (r + g + b <= 0) continue;
            // The gamma lifts faint light into view.
            const ImU32 col = ImGui::ColorConvertFloat4ToU32(ImVec4(std::pow(std::min(1.0f, r / colMax), 0.55f),
                                                                    std::pow(std::min(1.0f, g / colMax), 0.55f),
                                                                    std::pow(std::min(1.0f, b / colMax), 0.55f), 1));
            dl->AddRectFilled(ImVec2(p0.x + c, p0.y + 2), ImVec2(p0.x + c + 1, p1.y - 2), col);
        }
    }
    dl->AddRect(p0, p1, colors::kFrame, 3, 0, 1);
    ImGui::Dummy(ImVec2(w, kPictureHeight * s));
}

// Heights are not clipped, so profMax must be at least the largest cell or the curve leaves the
// frame. cellMm divides profMax and must not be 0 when the profile has light.
void profilePlot(const lf::DetStats& st, float w, float profMax, double cellMm, bool inches, float s, ImFont* font) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float h = kProfileHeight * s;
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    const ImVec2 p1 = p0 + ImVec2(w, h);
    plotBackground(dl, p0, p1);
    const int n = int(st.profile.size());
    const int columns = int(w);
    if (profMax > 0 && n > 0) {
        ImVec2 prev;
        for (int c = 0; c < columns; ++c) {
            const float j = spanMax(st.profile, columnCells(st.dispMirrored ? columns - 1 - c : c, w, n));
            // A cell at profMax reaches h - 8 above the base, 5 pixels below the top edge. The
            // value axis below uses the same two ends; change them together.
            const ImVec2 pt(p0.x + c + 0.5f, p1.y - 3 - (h - 8) * j / profMax);
            if (j > 0) dl->AddRectFilled(ImVec2(p0.x + c, pt.y), ImVec2(p0.x + c + 1, p1.y - 2), colors::kCurveFill);
            if (c > 0) dl->AddLine(prev, pt, colors::kAccent, 1.4f);
            prev = pt;
        }
        // The axis spans the curve's own height, in power per shown length.
        const double top = profMax / cellMm * (inches ? lf::kMmPerInch : 1);
        // For 0.002 mW in a cell of 0.01 mm, top is 0.2 mW per mm or 5.08 mW per inch; perMw then
        // converts it to the unit named on the axis.
        const lf::PowerUnit unit = lf::powerUnit(top);
        const std::string per = std::string(unit.name) + (inches ? "/in" : "/mm");
        drawValueAxis(dl, ImVec2(p0.x, p1.y - 3 - (h - 8)), ImVec2(p1.x, p1.y - 3), {0, top * unit.perMw}, per.c_str(),
                      font);
    } else {
        const char* text = "No light reaches this detector";
        const ImVec2 ts = ImGui::CalcTextSize(text);
        dl->AddText(p0 + ImVec2(0.5f * (w - ts.x), 0.5f * (h - ts.y)), colors::kScaleLabel, text);
    }
    dl->AddRect(p0, p1, colors::kFrame, 3, 0, 1);
    ImGui::Dummy(ImVec2(w, h + 1));
}

// Continuum and lines are reduced separately: the continuum is averaged over a column's bins and
// filled under an outline, while a line keeps its highest bin and gets a stroke of its own.
// Without a positive scale, bins and a wavelength range, only background and frame appear.
void spectrumPlot(const lf::DetStats& st, float w, double scale, bool logAxis, float s, ImFont* font) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float h = kSpectrumHeight * s;
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    const ImVec2 p1 = p0 + ImVec2(w, h);
    plotBackground(dl, p0, p1);
    const int bins = int(st.spectrum.size());
    const int columns = int(w);
    if (scale > 0 && bins > 0 && st.specMax > st.specMin) {
        const SpectrumCurve curve = spectrumCurve(st.spectrum, st.specMin, st.specMax);
        const float base = p1.y - 2;
        const auto topOf = [&](double k) { return base - (h - 6) * spectrumHeight(k, scale, logAxis); };
        // The outline of the continuous stretch being drawn, from the base line round its top.
        std::vector<ImVec2> outline;
        // Drops the outline to the base at x and draws it. Called for every column outside a
        // stretch, so an empty outline must do nothing.
        const auto closeOutline = [&](float x) {
            if (outline.empty()) return;
            outline.push_back(ImVec2(x, base));
            dl->AddPolyline(outline.data(), int(outline.size()), colors::kSpectrumOutline, ImDrawFlags_None, 1.2f);
            outline.clear();
        };
        for (int i = 0; i < columns; ++i) {
            const float x = p0.x + i;
            const CellSpan span = columnCells(i, w, bins);
            double continuum = 0, line = 0;
            bool inStretch = false;
            for (int b = span.first; b <= span.last; ++b) {
                continuum += curve.continuum[b];
                inStretch = inStretch || curve.continuum[b] > 0;
                line = std::max(line, curve.lines[b]);
            }
            // A span holds at least one bin, so the divisor is never 0.
            continuum /= span.last - span.first + 1;
            float top = base;
            if (inStretch) {
                top = topOf(continuum);
                if (outline.empty()) outline.push_back(ImVec2(x, base));
                outline.push_back(ImVec2(x + 0.5f, top));
            } else {
                closeOutline(x);
            }
            const float lineTop = line > 0 ? topOf(line) : base;
            // Screen y grows downward, so the smaller value is the higher top.
            top = std::min(top, lineTop);
            if (top < base) {
                float rgb[3];
                // Colour is taken at the column's centre: from 400 to 700 nm over 300 pixels,
                // column 150 gives 550.5 nm.
                lf::wavelengthToRGB(st.specMin + (st.specMax - st.specMin) * (i + 0.5) / w, rgb);
                dl->AddRectFilled(ImVec2(x, top), ImVec2(x + 1, base),
                                  ImGui::ColorConvertFloat4ToU32(ImVec4(rgb[0], rgb[1], rgb[2], 0.55f)));
            }
            if (lineTop < base)
                dl->AddLine(ImVec2(x + 0.5f, base), ImVec2(x + 0.5f, lineTop), colors::kSpectrumOutline, 1.2f);
        }
        // A stretch that runs to the right edge meets no gap to close it, so it is drawn here.
        closeOutline(p0.x + columns);
        const lf::PowerUnit unit = lf::powerUnit(scale);
        const std::string per = std::string(unit.name) + "/nm";
        const ImVec2 a0(p0.x, base - (h - 6)), a1(p1.x, base);
        if (logAxis) drawLogAxis(dl, a0, a1, scale * unit.perMw, kSpectrumDecades, per.c_str(), font);
        else drawValueAxis(dl, a0, a1, {0, scale * unit.perMw}, per.c_str(), font);
    }
    dl->AddRect(p0, p1, colors::kFrame, 3, 0, 1);
    ImGui::Dummy(ImVec2(w, h));
}

void wavelengthScale(double a, double b, float w, ImFont* font) {
    // Pushed before any measuring and popped after the Dummy, because label widths and the
    // reserved height both depend on this font.
    ImGui::PushFont(font);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    const double span = b - a;
    struct Tick {
        float x;
        std::string label;
    };
    std::vector<Tick> ticks;
    if (span > 0) {
        // From 410 to 690 nm the span of 280 gives steps of 50, so ticks fall at 450 to 650, and
        // the last reads "650 nm" because 700 lies outside.
        const double step = span > 600 ? 200 : span > 300 ? 100 : span > 120 ? 50 : span > 50 ? 20 : span > 20 ? 10 : 5;
        for (long k = long(std::ceil(a / step)); k * step <= b; ++k) {
            const double t = k * step;
            char label[32];
            std::snprintf(label, sizeof label, (k + 1) * step > b ? "%.0f nm" : "%.0f", t);
            ticks.push_back({p0.x + float((t - a) / span * w), label});
        }
    }
    // Centres a label on its tick but holds it within the plot; one wider than the plot starts at
    // the left edge.
    const auto leftOf = [&](const Tick& t) {
        const float tw = ImGui::CalcTextSize(t.label.c_str()).x;
        return std::max(p0.x, std::min(t.x - 0.5f * tw, p0.x + w - tw));
    };
    if (ticks.empty()) {
        // No round wavelength in the range: name the range itself, so the unit still shows.
        char label[48];
        if (span > 0) std::snprintf(label, sizeof label, "%.1f - %.1f nm", a, b);
        else std::snprintf(label, sizeof label, "%.1f nm", a);
        dl->AddText(ImVec2(p0.x + 0.5f * (w - ImGui::CalcTextSize(label).x), p0.y + 4), colors::kScaleLabel, label);
    } else {
        // The last label carries the unit, so it is always drawn; the others
        // give way to it and to each other.
        const float lastLeft = leftOf(ticks.back());
        float prevRight = 0;
        bool first = true;
        for (size_t i = 0; i < ticks.size(); ++i) {
            const Tick& t = ticks[i];
            dl->AddLine(ImVec2(t.x, p0.y), ImVec2(t.x, p0.y + 4), colors::kTick, 1);
            const bool last = i + 1 == ticks.size();
            const float left = leftOf(t);
            const float right = left + ImGui::CalcTextSize(t.label.c_str()).x;
            // Only the label is skipped, as the tick is already drawn. Labels keep more than 6
            // pixels between them, and prevRight means nothing until one has been drawn, hence
            // first.
            if (!last && (right + 6 >= lastLeft || (!first && left <= prevRight + 6))) continue;
            dl->AddText(ImVec2(left, p0.y + 4), colors::kScaleLabel, t.label.c_str());
            prevRight = right;
            first = false;
        }
    }
    ImGui::Dummy(ImVec2(w, ImGui::GetFontSize() + 6));
    ImGui::PopFont();
}

// The ring fades as the ellipse gains strength: at dop 0.4 their alphas are 90 and 150, at dop 1
// the ring is gone and the ellipse opaque.
void polarizationEllipse(const lf::DetStats& st, float s) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float r = 22 * s;
    const ImVec2 c = ImGui::GetCursorScreenPos() + ImVec2(r + 2, r + 2);
    dl->AddCircleFilled(c, r, colors::kPlotArea, 32);
    dl->AddLine(ImVec2(c.x - r, c.y), ImVec2(c.x + r, c.y), colors::kEllipseCross, 1);
    dl->AddLine(ImVec2(c.x, c.y - r), ImVec2(c.x, c.y + r), colors::kEllipseCross, 1);
    // The unpolarized share shows as a faint ring.
    if (st.dop < 0.999)
        dl->AddCircle(c, 0.9f * r, colors::withAlpha(colors::kTick, unsigned((1 - st.dop) * 150)), 32, 1);
    if (st.dop > 0.02) {
        const double psi = lf::radians(st.ellipseAngle), chi = lf::radians(st.ellipticity);
        ImVec2 pts[48];
        for (int k = 0; k < 48; ++k) {
            const double t = 2 * lf::kPi * k / 48;
            // The semi-axes are cos(chi) and sin(chi): chi = 0 collapses to a line, 45 degrees
            // gives a circle. The next step turns the point by psi, and y is negated below because
            // screen y points down.
            const double u = std::cos(chi) * std::cos(t), v = std::sin(chi) * std::sin(t);
            const double x = std::cos(psi) * u - std::sin(psi) * v, y = std::sin(psi) * u + std::cos(psi) * v;
            pts[k] = c + ImVec2(float(0.9 * r * x), float(-0.9 * r * y));
        }
        dl->AddPolyline(pts, 48, colors::withAlpha(colors::kAccent, unsigned(st.dop * 175 + 80)), ImDrawFlags_Closed,
                        1.8f);
    }
    ImGui::Dummy(ImVec2(2 * r + 4, 2 * r + 4));
}
