#include <algorithm>
#include <cmath>

#include "ui/panels/palette.h"

#include "core/base/units.h"
#include "core/model/catalog.h"
#include "core/model/geometry.h"
#include "ui/draw/colors.h"
#include "ui/draw/element_draw.h"

namespace {

// Tile fills and borders by state.

// The preset as its tile shows it: strong curvatures and short radii, so that
// the shape reads at thumbnail size. Placed elements never get these.
lf::Element thumbnailElement(int index) {
    lf::Element e = lf::makePreset(index);
    switch (e.type) {
        case lf::ElemType::Mirror:
            if (e.mShape != lf::MirrorShape::Flat) e.roc = e.mShape == lf::MirrorShape::Spherical ? 20 : 15;
            break;
        case lf::ElemType::Lens:
            e.size = lf::kMmPerInch;
            switch (e.lShape) {
                case lf::LensShape::Biconvex:
                    e.r1 = e.r2 = 24;
                    e.thickness = 8;
                    break;
                case lf::LensShape::Biconcave:
                    e.r1 = e.r2 = 22;
                    e.thickness = 2.5;
                    break;
                case lf::LensShape::PlanoConvex:
                    e.r1 = 17;
                    e.thickness = 7;
                    break;
                case lf::LensShape::PlanoConcave:
                    e.r1 = 17;
                    e.thickness = 2.5;
                    break;
                case lf::LensShape::Meniscus:
                    e.r1 = 15;
                    e.r2 = 30;
                    e.thickness = 4;
                    break;
            }
            break;
        case lf::ElemType::Source:
            if (e.srcKind == lf::SourceKind::Point) e.spreadDeg = 60;
            if (e.srcKind == lf::SourceKind::Laser) e.size = 3;
            break;
        case lf::ElemType::Detector: e.angle = 180; break;
        case lf::ElemType::Grating:
        case lf::ElemType::BeamSplitter:
        case lf::ElemType::Dichroic:
        case lf::ElemType::Aperture:
        case lf::ElemType::BeamBlock:
        case lf::ElemType::Polarizer:
        case lf::ElemType::WavePlate: break;
    }
    lf::sanitize(e);
    return e;
}

// A view that centres the element's box in the thumbnail area. Presets are
// made at the origin, so the box middle lies along the axis from there.
View thumbnailView(const lf::Element& e, ImVec2 pos, ImVec2 size, float s) {
    double a0 = 0, a1 = 0, hl = 0;
    lf::localBounds(e, a0, a1, hl);
    const double mid = 0.5 * (a0 + a1);
    const double halfAx = 0.5 * (a1 - a0);
    // A point source's rays reach 11 mm whatever its size.
    const bool point = e.type == lf::ElemType::Source && e.srcKind == lf::SourceKind::Point;
    const double reach = point ? 12.0 : std::max(hl, halfAx);
    View v;
    v.pos = pos;
    v.size = size;
    v.scale = (0.5 * std::min(size.x, size.y) - 5.0 * s) / reach;
    v.center = mid * lf::dirFromDeg(e.angle);
    return v;
}

}  // namespace

void palettePanel(Placement& placement, Tool& tool, const PanelLook& look) {
    const float s = look.uiScale;
    const float avail = ImGui::GetContentRegionAvail().x;
    const int cols = std::max(2, int((avail + 6 * s) / (72 * s)));
    const float tw = std::floor((avail - (cols - 1) * 6 * s) / cols);
    const float th = 66 * s;
    const std::vector<lf::Preset>& list = lf::presets();
    ImDrawList* dl = ImGui::GetWindowDrawList();

    int col = 0;
    for (int i = 0; i < int(list.size()); ++i) {
        if (i == 0 || list[i].group != list[i - 1].group) {
            if (i > 0) ImGui::Dummy(ImVec2(0, 4 * s));
            ImGui::PushFont(look.fontSmall);
            ImGui::TextDisabled("%s", list[i].group.c_str());
            ImGui::PopFont();
            col = 0;
        } else if (col > 0) {
            ImGui::SameLine(0, 6 * s);
        }

        ImGui::PushID(i);
        if (ImGui::InvisibleButton("p", ImVec2(tw, th))) {
            tool = Tool::Select;
            placement.preset = placement.preset == i ? -1 : i;
        }
        const bool hovered = ImGui::IsItemHovered();
        const ImVec2 t0 = ImGui::GetItemRectMin();
        const ImVec2 t1 = ImGui::GetItemRectMax();
        const bool armed = placement.preset == i;

        const ImU32 fill = armed ? colors::kArmedFill : hovered ? colors::kTileHoverFill : colors::kTileFill;
        const ImU32 border = armed ? colors::kAccent : hovered ? colors::kTileHoverBorder : colors::kTileBorder;
        dl->AddRectFilled(t0, t1, fill, 5 * s);
        dl->AddRect(t0, t1, border, 5 * s, 0, armed ? 1.6f : 1.0f);

        ImGui::PushFont(look.fontSmall);
        const float fs = ImGui::GetFontSize();
        const lf::Element thumb = thumbnailElement(i);
        const View v = thumbnailView(thumb, t0, ImVec2(tw, th - fs - 6 * s), s);
        dl->PushClipRect(t0, t1, true);
        drawElement(dl, v, thumb, DrawIcon);
        const char* label = list[i].label.c_str();
        const float lw = ImGui::CalcTextSize(label).x;
        dl->AddText(ImVec2(t0.x + 0.5f * (tw - lw), t1.y - fs - 4 * s), armed ? colors::kAccent : colors::kTileLabel,
                    label);
        dl->PopClipRect();
        ImGui::PopFont();

        if (hovered) {
            ImGui::BeginTooltip();
            ImGui::TextUnformatted(lf::describe(lf::makePreset(i)).c_str());
            ImGui::TextDisabled("Click, then click on the bench to place.");
            ImGui::EndTooltip();
        }
        ImGui::PopID();
        col = (col + 1) % cols;
    }
}
