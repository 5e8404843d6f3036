#include "ui/panels/length_field.h"
#include "ui/draw/colors.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/base/length_text.h"
#include "core/base/units.h"
#include "ui/panels/prop_rows.h"

namespace {

constexpr const char* kDragTooltip =
    "Drag to change.  Double-click to type a value;\nunits are optional: 25 mm, 1.5 in, 1/4 in, 2.5 cm";

// A typed-entry box that has not become active by then never took the focus.
constexpr int kTypedEntryGraceFrames = 3;

// How long a field says that its typed text was not a length, seconds.
constexpr double kErrorSeconds = 3;

bool blank(const char* text) {
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t') return false;
    return true;
}

// A red frame around the last item and the reason beside the mouse.
void showError(const char* text) {
    ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), colors::kError,
                                        ImGui::GetStyle().FrameRounding, 0, 1.5f);
    ImGui::SetTooltip("%s", text);
}

}  // namespace

bool lenField(const RowStyle& rows, const char* id, double* value, double min, double max, int decimalsIn,
              int decimalsMm, double minStep) {
    LengthEntry& t = rows.typing;
    const ImGuiID gid = ImGui::GetID(id);
    const double k = rows.inches ? lf::kMmPerInch : 1;
    char format[32];
    std::snprintf(format, sizeof format, "%%.%df %s", rows.inches ? decimalsIn : decimalsMm, rows.inches ? "in" : "mm");

    if (gid != t.editId) {
        double shown = *value / k;
        // A value that rounds to zero shows no minus sign; the value itself is kept.
        char printed[64];
        std::snprintf(printed, sizeof printed, format, shown);
        if (printed[0] == '-' && (lf::dropNegativeZero(printed), printed[0] != '-')) shown = 0.0;
        const double lo = min / k, hi = max / k;
        // The step grows with the value (0.2 % of it) but never below minStep.
        const float speed = static_cast<float>(std::max(minStep, 0.002 * std::fabs(*value)) / k);
        const bool changed = ImGui::DragScalar(id, ImGuiDataType_Double, &shown, speed, &lo, &hi, format,
                                               ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoInput);
        if (changed) *value = k * shown;
        const ImGuiIO& io = ImGui::GetIO();
        if (ImGui::IsItemHovered() && (ImGui::IsMouseDoubleClicked(0) || (ImGui::IsMouseClicked(0) && io.KeyCtrl))) {
            t.editId = gid;
            t.editFrames = 0;
            std::snprintf(t.buf, sizeof t.buf, format, shown);
            ImGui::ClearActiveID();
            return false;
        }
        const bool erred = gid == t.errorId && ImGui::GetTime() < t.errorUntil;
        if (gid == t.errorId && !erred) t.errorId = 0;
        if (erred) showError(t.errorText);
        else if (!ImGui::IsItemActive() && ImGui::IsItemHovered(ImGuiHoveredFlags_DelayNormal))
            ImGui::SetTooltip("%s", kDragTooltip);
        return changed;
    }

    ImGui::PushID("typed");
    if (t.editFrames == 0) ImGui::SetKeyboardFocusHere();
    ImGui::InputText(id, t.buf, sizeof t.buf, ImGuiInputTextFlags_AutoSelectAll);
    bool result = false;
    if (ImGui::IsItemDeactivated()) {
        // Committing the untouched text would round the value to the shown decimals.
        char shown[sizeof t.buf];
        std::snprintf(shown, sizeof shown, format, *value / k);
        double mm = 0;
        if (!ImGui::IsKeyPressed(ImGuiKey_Escape) && std::strcmp(t.buf, shown) != 0) {
            if (lf::parseLength(t.buf, k, mm)) {
                *value = std::clamp(mm, min, max);
                result = true;
            } else if (!blank(t.buf)) {
                // The old value stays; the field says why for a moment.
                t.errorId = gid;
                t.errorUntil = ImGui::GetTime() + kErrorSeconds;
                std::snprintf(t.errorText, sizeof t.errorText, "Not a length: %s", t.buf);
            }
        }
        t.editId = 0;
    } else if (!ImGui::IsItemActive() && t.editFrames > kTypedEntryGraceFrames) {
        t.editId = 0;
    }
    ++t.editFrames;
    ImGui::PopID();
    return result;
}

bool propL(const RowStyle& rows, const char* label, double* value, double min, double max, const char* tooltip,
           int decimalsIn, int decimalsMm, double minStep) {
    rowLabel(rows, label, tooltip);
    ImGui::PushID(label);
    const bool changed = lenField(rows, "##v", value, min, max, decimalsIn, decimalsMm, minStep);
    ImGui::PopID();
    return changed;
}

bool propL(const RowStyle& rows, const char* label, double* value, lf::Field field, const char* tooltip, int decimalsIn,
           int decimalsMm, double minStep) {
    const lf::FieldRange& r = lf::rangeOf(field);
    return propL(rows, label, value, r.min, r.max, tooltip, decimalsIn, decimalsMm, minStep);
}
