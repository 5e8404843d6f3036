/*
 * Shows the presets as clickable tiles with small drawings, offers a searchable popup of stock
 * parts, and builds the element that the current choice stands for. The choice lives in Placement
 * as two indices, preset and stockPart. A valid stockPart takes precedence and a negative one
 * means that the preset counts. Tiles and popup write both indices and switch to the select tool;
 * pendingElement then reads them to make the element to be placed. Thumbnails are exaggerated
 * copies and never feed into that element.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "ui/panels/palette.h"

#include "core/base/units.h"
#include "core/model/catalog.h"
#include "core/model/geometry.h"
#include "core/model/stock_parts.h"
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
            // One inch across, so the half-diameter is 12.7 mm. The radii below are all larger
            // than that, which lets each arc reach the rim.
            e.size = lf::kMmPerInch;
            switch (e.lShape) {
                case lf::LensShape::Biconvex:
                    e.r1 = e.r2 = 24;
                    // Each face of radius 24 bulges about 3.6 mm at the rim, so 8 mm of glass
                    // leaves an edge of about 0.7 mm. A thinner centre would make the faces cross.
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
        // Turned round for the drawing only; a placed detector keeps the preset's own angle.
        case lf::ElemType::Detector: e.angle = 180; break;
        case lf::ElemType::Grating:
        case lf::ElemType::BeamSplitter:
        case lf::ElemType::Dichroic:
        case lf::ElemType::Aperture:
        case lf::ElemType::BeamBlock:
        case lf::ElemType::Polarizer:
        case lf::ElemType::WavePlate: break;
    }
    // Comes after the overrides, so that the drawing gets a consistent element.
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
    // Half the extent that has to fit, in millimetres. The point source gets 12, a little more
    // than its rays reach.
    const double reach = point ? 12.0 : std::max(hl, halfAx);
    View v;
    v.pos = pos;
    v.size = size;
    // Pixels per millimetre, from half the shorter side less a margin of 5 scaled pixels. An area
    // 45 pixels high at scale 1 and a reach of 12.7 mm give (22.5 - 5) / 12.7, about 1.38.
    v.scale = (0.5 * std::min(size.x, size.y) - 5.0 * s) / reach;
    v.center = mid * lf::dirFromDeg(e.angle);
    return v;
}

// The palette preset a stock part is placed as.
lf::PresetId presetOf(lf::StockKind kind) {
    // Several kinds share a preset: a doublet goes in as a biconvex lens, and plate and cube
    // splitters both as the beam splitter. The return after the switch covers a value that matches
    // no case.
    switch (kind) {
        case lf::StockKind::PlanoConvex: return lf::PresetId::PlanoConvex;
        case lf::StockKind::BiConvex:
        case lf::StockKind::Doublet: return lf::PresetId::Biconvex;
        case lf::StockKind::FlatMirror: return lf::PresetId::FlatMirror;
        case lf::StockKind::ConcaveMirror: return lf::PresetId::ConcaveMirror;
        case lf::StockKind::PlateSplitter:
        case lf::StockKind::CubeSplitter: return lf::PresetId::BeamSplitter;
        case lf::StockKind::PolarizingCube: return lf::PresetId::PbsCube;
    }
    return lf::PresetId::Biconvex;
}

// Whether every word of the search appears in the name, case aside.
bool matchesSearch(const std::string& name, const char* search) {
    auto lower = [](std::string t) {
        // The cast matters: std::tolower is undefined for negative values, which bytes outside
        // ASCII have where char is signed.
        for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    const std::string hay = lower(name);
    // The search is split at white space. Words may come in any order and match inside longer
    // ones, so "10" also finds "100". An empty search has no words and matches each part.
    std::istringstream words(lower(search));
    for (std::string w; words >> w;)
        if (hay.find(w) == std::string::npos) return false;
    return true;
}

// "Stock lens…": the catalogue of stock parts, searched by words; a click arms the part.
void stockList(Placement& placement, Tool& tool, const PanelLook& look) {
    const float s = look.uiScale;
    ImGui::Dummy(ImVec2(0, 4 * s));
    if (ImGui::Button("Stock lens\u2026", ImVec2(-1, 0))) ImGui::OpenPopup("stockparts");
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip(
            "Stock singlets, doublets, mirrors and splitters, kept by name in the file and the bill of "
            "materials.");
    // EndPopup belongs only to a BeginPopup that returned true, so a closed popup leaves here.
    if (!ImGui::BeginPopup("stockparts")) return;
    // Only in the frame in which the popup opens; asking for the focus in later frames would keep
    // pulling it back to the search box.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(360 * s);
    ImGui::InputTextWithHint("##search", "Search: 100 mm 1 in silica", placement.stockSearch,
                             sizeof placement.stockSearch);
    // Unlike a popup, a child window needs its EndChild even when BeginChild returns false, so
    // that call stands outside the block.
    if (ImGui::BeginChild("parts", ImVec2(360 * s, 280 * s))) {
        const std::vector<lf::StockPart>& parts = lf::stockParts();
        for (int i = 0; i < int(parts.size()); ++i) {
            // Skipping keeps `i` an index into the full catalogue, which is what stockPart stores.
            if (!matchesSearch(parts[size_t(i)].name, placement.stockSearch)) continue;
            if (ImGui::Selectable(parts[size_t(i)].name.c_str(), placement.stockPart == i)) {
                tool = Tool::Select;
                // The preset is set as well, but palettePanel highlights no tile while a stock
                // part is chosen.
                placement.preset = int(presetOf(parts[size_t(i)].kind));
                placement.stockPart = i;
                ImGui::CloseCurrentPopup();
            }
        }
    }
    ImGui::EndChild();
    ImGui::EndPopup();
}

}  // namespace

// Builds a fresh element on each call. The bounds test sends a stockPart outside the catalogue,
// including the negative "none", to the preset.
lf::Element pendingElement(const Placement& placement) {
    if (placement.stockPart >= 0 && placement.stockPart < int(lf::stockParts().size()))
        return lf::makeStockElement(lf::stockParts()[size_t(placement.stockPart)]);
    return lf::makePreset(placement.preset);
}

void palettePanel(Placement& placement, Tool& tool, const PanelLook& look) {
    const float s = look.uiScale;
    const float avail = ImGui::GetContentRegionAvail().x;
    // Columns are 72 scaled pixels wide including a gap of 6, and one gap is added because the
    // last tile needs none. With 300 pixels at scale 1 that is 306 / 72, so 4 columns, each (300 -
    // 18) / 4 rounded down to 70. A narrow panel still gets two.
    const int cols = std::max(2, int((avail + 6 * s) / (72 * s)));
    const float tw = std::floor((avail - (cols - 1) * 6 * s) / cols);
    const float th = 66 * s;
    const std::vector<lf::Preset>& list = lf::presets();
    ImDrawList* dl = ImGui::GetWindowDrawList();

    int col = 0;
    for (int i = 0; i < int(list.size()); ++i) {
        // A heading appears where the group differs from the previous preset's, so the presets of
        // one group must be adjacent in the list or the heading repeats.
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
            // Clicking the armed tile disarms it. If a stock part is armed under the same preset,
            // the click picks the plain preset instead. This reads stockPart, so it has to run
            // before the next line clears it.
            placement.preset = placement.preset == i && placement.stockPart < 0 ? -1 : i;
            placement.stockPart = -1;
        }
        const bool hovered = ImGui::IsItemHovered();
        const ImVec2 t0 = ImGui::GetItemRectMin();
        const ImVec2 t1 = ImGui::GetItemRectMax();
        // Evaluated after the click, so the tile shows its new state in the same frame.
        const bool armed = placement.preset == i && placement.stockPart < 0;

        const ImU32 fill = armed ? colors::kArmedFill : hovered ? colors::kTileHoverFill : colors::kTileFill;
        const ImU32 border = armed ? colors::kAccent : hovered ? colors::kTileHoverBorder : colors::kTileBorder;
        dl->AddRectFilled(t0, t1, fill, 5 * s);
        dl->AddRect(t0, t1, border, 5 * s, 0, armed ? 1.6f : 1.0f);

        ImGui::PushFont(look.fontSmall);
        const float fs = ImGui::GetFontSize();
        const lf::Element thumb = thumbnailElement(i);
        // The drawing gets the tile's height less the label line and 6 scaled pixels, which keeps
        // it clear of the text.
        const View v = thumbnailView(thumb, t0, ImVec2(tw, th - fs - 6 * s), s);
        // Keeps both drawing and label inside the tile, since a long label may be wider than it.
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
            // Describes the real preset, not the thumbnail, whose radii and sizes were altered for
            // the picture.
            ImGui::TextUnformatted(lf::describe(lf::makePreset(i)).c_str());
            ImGui::TextDisabled("Click, then click on the bench to place.");
            ImGui::EndTooltip();
        }
        ImGui::PopID();
        // Returning to 0 after the last column suppresses SameLine for the next tile, which starts
        // a new row.
        col = (col + 1) % cols;
    }
    stockList(placement, tool, look);
}
