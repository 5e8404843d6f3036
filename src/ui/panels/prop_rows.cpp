/*
 * Builds the rows that property panels are made of, plus small drawing helpers for tables and
 * plots. The prop functions start with rowLabel, which draws the label, moves to the value column
 * and sets the width of the next widget. They then draw a widget named "##v" inside an id scope
 * made from the label, so two rows with one label need different outer scopes. The overloads that
 * take a field look up its limits and pass them to the plain ones.
 */
#include "ui/panels/prop_rows.h"
#include "ui/draw/colors.h"

#include <algorithm>
#include <cfloat>
#include <cstdarg>

#include "core/model/spectrum.h"
#include "ui/draw/elide_text.h"
#include "ui/draw/plot_axes.h"

namespace {

// On the label's line at the value column; a label longer than its column
// pushes the value on rather than running into it.
void besideLabel(const RowStyle& rows) {
    // SameLine counts from the window's left edge in scrolled content, so the screen position is
    // converted to that. With labelW 120 and spacing 8, a label ending at 90 puts the value at
    // 120, one ending at 150 puts it at 158.
    const float labelEnd = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + ImGui::GetScrollX();
    ImGui::SameLine(std::max(rows.labelW, labelEnd + ImGui::GetStyle().ItemSpacing.x));
}

}  // namespace

void rowLabel(const RowStyle& rows, const char* label, const char* tooltip) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    // The hover test reads the last item, so it must follow the label's text directly.
    if (tooltip && ImGui::IsItemHovered(ImGuiHoveredFlags_DelayNormal)) ImGui::SetTooltip("%s", tooltip);
    besideLabel(rows);
    // A tiny negative width stretches the next widget to the right edge. A caller may replace it
    // by setting another width before its widget.
    ImGui::SetNextItemWidth(-FLT_MIN);
}

bool propB(const RowStyle& rows, const char* label, bool* v, const char* tooltip) {
    rowLabel(rows, label, tooltip);
    ImGui::PushID(label);
    bool changed = ImGui::Checkbox("##v", v);
    ImGui::PopID();
    return changed;
}

bool propI(const RowStyle& rows, const char* label, int* v, int min, int max, const char* tooltip) {
    rowLabel(rows, label, tooltip);
    ImGui::PushID(label);
    bool changed = ImGui::DragInt("##v", v, 0.25f, min, max, "%d", ImGuiSliderFlags_AlwaysClamp);
    ImGui::PopID();
    return changed;
}

bool propD(const RowStyle& rows, const char* label, double* v, float speed, double min, double max, const char* format,
           const char* tooltip) {
    rowLabel(rows, label, tooltip);
    ImGui::PushID(label);
    bool changed =
        ImGui::DragScalar("##v", ImGuiDataType_Double, v, speed, &min, &max, format, ImGuiSliderFlags_AlwaysClamp);
    ImGui::PopID();
    return changed;
}

bool propI(const RowStyle& rows, const char* label, int* v, lf::Field field, const char* tooltip) {
    const lf::FieldRange& r = lf::rangeOf(field);
    return propI(rows, label, v, int(r.min), int(r.max), tooltip);
}

bool propD(const RowStyle& rows, const char* label, double* v, float speed, lf::Field field, const char* format,
           const char* tooltip) {
    const lf::FieldRange& r = lf::rangeOf(field);
    return propD(rows, label, v, speed, r.min, r.max, format, tooltip);
}

bool propPct(const RowStyle& rows, const char* label, double* v, const char* tooltip) {
    rowLabel(rows, label, tooltip);
    ImGui::PushID(label);
    double pct = 100 * *v;
    const double lo = 0, hi = 100;
    bool changed =
        ImGui::DragScalar("##v", ImGuiDataType_Double, &pct, 0.2f, &lo, &hi, "%.1f %%", ImGuiSliderFlags_AlwaysClamp);
    // Written back only on a change, so a value nobody touches is not rounded by the trip through
    // percent. Dragging 0.375, shown as 37.5 %, to 40 stores 0.4.
    if (changed) *v = pct / 100;
    ImGui::PopID();
    return changed;
}

void infoRow(const RowStyle& rows, const char* label, const char* fmt, ...) {
    ImGui::TextDisabled("%s", label);
    besideLabel(rows);
    va_list args;
    va_start(args, fmt);
    ImGui::TextV(fmt, args);
    va_end(args);
}

void section(const char* title) {
    ImGui::Dummy(ImVec2(0, 4));
    ImGui::PushStyleColor(ImGuiCol_Text, colors::kAccent);
    ImGui::SeparatorText(title);
    ImGui::PopStyleColor();
}

void swatch(double wavelengthNm) {
    float rgb[3];
    lf::wavelengthToRGB(wavelengthNm, rgb);
    float side = 0.6f * ImGui::GetFrameHeight();
    ImGui::ColorButton("##sw", ImVec4(rgb[0], rgb[1], rgb[2], 1),
                       ImGuiColorEditFlags_NoTooltip | ImGuiColorEditFlags_NoBorder, ImVec2(side, side));
}

void axisUnderPlot(ImFont* font, float w, double lo, double hi, const char* unit) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const AxisRange axis = axisRange(lo, hi);
    // Drawing into the draw list does not move the cursor, so the Dummy reserves the height that
    // drawBottomAxis returns.
    ImGui::Dummy(ImVec2(w, drawBottomAxis(ImGui::GetWindowDrawList(), at.x, at.x + w, at.y, axis, unit, font)));
}

bool nameCell(const std::string& name, bool selected, ImGuiSelectableFlags flags) {
    const TextWidth width = [](const std::string& t) { return ImGui::CalcTextSize(t.c_str()).x; };
    const std::string shown = elideEnd(name, ImGui::GetContentRegionAvail().x, width);
    // After "###" ImGui takes the id from the name alone, so the id holds while a column resize
    // changes the visible part.
    const std::string label = shown == name ? name : shown + "###" + name;
    const bool clicked = ImGui::Selectable(label.c_str(), selected, flags);
    if (shown != name) ImGui::SetItemTooltip("%s", name.c_str());
    return clicked;
}
