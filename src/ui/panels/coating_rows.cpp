/*
 * Shows a combo for a glass face's coating and, for a fixed one, a percentage field for its
 * reflectance.
 */
#include "ui/panels/coating_rows.h"

#include <imgui.h>

#include <cstdio>

#include "ui/panels/prop_rows.h"

void coatingRow(const RowStyle& rows, const char* label, lf::Coating* coat, double* reflectance) {
    ImGui::PushID(label);
    rowLabel(rows, label,
             "Ideal AR: reflects nothing.\n"
             "Uncoated: bare glass, reflecting by Fresnel's equations for s and p.\n"
             "AR R = x %: a real coating with a fixed reflectance.\n"
             "Reflected light is traced as ghost rays, drawn fainter.");
    // The fixed coating's item names its reflectance; the items are separated by NULs.
    char items[64];
    // The NULs go in through %c, because one written in the format would end it early. n counts
    // them too, so items[n] is the position after the last separator, where an empty item ends the
    // list.
    const int n = std::snprintf(items, sizeof items, "Ideal AR%cUncoated%cAR R = %.2g %%%c", 0, 0, 100 * *reflectance, 0);
    if (n > 0 && size_t(n) < sizeof items) items[n] = 0;
    enumCombo("##coat", coat, items);
    if (*coat == lf::Coating::FixedR) propPct(rows, "AR R", reflectance, "Reflectance of the coated face.");
    ImGui::PopID();
}
