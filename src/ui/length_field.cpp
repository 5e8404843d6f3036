#include "ui/colors.h"
#include "ui/length_field.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/units.h"
#include "ui/length_text.h"
#include "ui/prop_rows.h"

bool gInches = true;
float gLabelW = 130;

namespace lenEdit {
ImGuiID editId = 0;
int editFrames = 0;
char buf[96] = "";
ImGuiID errorId = 0;
double errorUntil = 0;
char errorText[128] = "";
}  // namespace lenEdit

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
void showError() {
    ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), colors::kError,
                                        ImGui::GetStyle().FrameRounding, 0, 1.5f);
    ImGui::SetTooltip("%s", lenEdit::errorText);
}

}  // namespace

bool lenField(const char* id, double* value, double min, double max, int decimalsIn, int decimalsMm,
              double minStep) {
    using namespace lenEdit;
    const ImGuiID gid = ImGui::GetID(id);
    const double k = gInches ? lf::kMmPerInch : 1;
    char format[32];
    std::snprintf(format, sizeof format, "%%.%df %s", gInches ? decimalsIn : decimalsMm, gInches ? "in" : "mm");

    if (gid != editId) {
        double shown = *value / k;
        // A value that rounds to zero shows no minus sign; the value itself is kept.
        char printed[64];
        std::snprintf(printed, sizeof printed, format, shown);
        if (printed[0] == '-' && (dropNegativeZero(printed), printed[0] != '-')) shown = 0.0;
        const double lo = min / k, hi = max / k;
        // The step grows with the value (0.2 % of it) but never below minStep.
        const float speed = static_cast<float>(std::max(minStep, 0.002 * std::fabs(*value)) / k);
        const bool changed = ImGui::DragScalar(id, ImGuiDataType_Double, &shown, speed, &lo, &hi, format,
                                               ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoInput);
        if (changed) *value = k * shown;
        const ImGuiIO& io = ImGui::GetIO();
        if (ImGui::IsItemHovered() && (ImGui::IsMouseDoubleClicked(0) || (ImGui::IsMouseClicked(0) && io.KeyCtrl))) {
            editId = gid;
            editFrames = 0;
            std::snprintf(buf, sizeof buf, format, shown);
            ImGui::ClearActiveID();
            return false;
        }
        const bool erred = gid == errorId && ImGui::GetTime() < errorUntil;
        if (gid == errorId && !erred) errorId = 0;
        if (erred) showError();
        else if (!ImGui::IsItemActive() && ImGui::IsItemHovered(ImGuiHoveredFlags_DelayNormal))
            ImGui::SetTooltip("%s", kDragTooltip);
        return changed;
    }

    ImGui::PushID("typed");
    if (editFrames == 0) ImGui::SetKeyboardFocusHere();
    ImGui::InputText(id, buf, sizeof buf, ImGuiInputTextFlags_AutoSelectAll);
    bool result = false;
    if (ImGui::IsItemDeactivated()) {
        // Committing the untouched text would round the value to the shown decimals.
        char shown[sizeof buf];
        std::snprintf(shown, sizeof shown, format, *value / k);
        double mm = 0;
        if (!ImGui::IsKeyPressed(ImGuiKey_Escape) && std::strcmp(buf, shown) != 0) {
            if (parseLength(buf, k, mm)) {
                *value = std::clamp(mm, min, max);
                result = true;
            } else if (!blank(buf)) {
                // The old value stays; the field says why for a moment.
                errorId = gid;
                errorUntil = ImGui::GetTime() + kErrorSeconds;
                std::snprintf(errorText, sizeof errorText, "Not a length: %s", buf);
            }
        }
        editId = 0;
    } else if (!ImGui::IsItemActive() && editFrames > kTypedEntryGraceFrames) {
        editId = 0;
    }
    ++editFrames;
    ImGui::PopID();
    return result;
}

bool propL(const char* label, double* value, double min, double max, const char* tooltip, int decimalsIn,
           int decimalsMm, double minStep) {
    rowLabel(label, tooltip);
    ImGui::PushID(label);
    const bool changed = lenField("##v", value, min, max, decimalsIn, decimalsMm, minStep);
    ImGui::PopID();
    return changed;
}
