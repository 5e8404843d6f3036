#include "ui/panels/prop_rows.h"
#include "ui/draw/colors.h"

#include <cfloat>
#include <cstdarg>

#include "core/model/spectrum.h"

namespace {}  // namespace

void rowLabel(const RowStyle& rows, const char* label, const char* tooltip) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    if (tooltip && ImGui::IsItemHovered(ImGuiHoveredFlags_DelayNormal)) ImGui::SetTooltip("%s", tooltip);
    ImGui::SameLine(rows.labelW);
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
    if (changed) *v = pct / 100;
    ImGui::PopID();
    return changed;
}

void infoRow(const RowStyle& rows, const char* label, const char* fmt, ...) {
    ImGui::TextDisabled("%s", label);
    ImGui::SameLine(rows.labelW);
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

void plotRangeLabels(ImFont* font, float startX, float w, const char* lo, const char* hi) {
    ImGui::PushFont(font);
    ImGui::TextDisabled("%s", lo);
    ImGui::SameLine(startX + w - ImGui::CalcTextSize(hi).x);
    ImGui::TextDisabled("%s", hi);
    ImGui::PopFont();
}
