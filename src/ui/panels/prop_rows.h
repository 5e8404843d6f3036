#pragma once
#include <imgui.h>

#include <string>

#include "core/model/field_ranges.h"
#include "ui/panels/row_style.h"

// Two-column property rows: the label on the left, the value widget from
// x = rows.labelW to the right edge, its id "##v" scoped under the label.

// The label column only; the caller adds the widget, already set to fill the row.
void rowLabel(const RowStyle& rows, const char* label, const char* tooltip = nullptr);

bool propB(const RowStyle& rows, const char* label, bool* v, const char* tooltip = nullptr);
bool propI(const RowStyle& rows, const char* label, int* v, int min, int max, const char* tooltip = nullptr);
bool propD(const RowStyle& rows, const char* label, double* v, float speed, double min, double max, const char* format,
           const char* tooltip = nullptr);
// Rows over a field of the range table, offering the limits sanitize keeps.
bool propI(const RowStyle& rows, const char* label, int* v, lf::Field field, const char* tooltip = nullptr);
bool propD(const RowStyle& rows, const char* label, double* v, float speed, lf::Field field, const char* format,
           const char* tooltip = nullptr);
// A fraction 0..1 shown and dragged as a percentage.
bool propPct(const RowStyle& rows, const char* label, double* v, const char* tooltip = nullptr);

// A combo box over an enumerated field whose items list its values in order.
template <class Enum>
bool enumCombo(const char* id, Enum* v, const char* items) {
    int index = static_cast<int>(*v);
    if (!ImGui::Combo(id, &index, items)) return false;
    *v = static_cast<Enum>(index);
    return true;
}

// A read-only row: the label greyed, then the formatted text.
void infoRow(const RowStyle& rows, const char* label, const char* fmt, ...) IM_FMTARGS(3);

// A row's name in a table cell, cut to its column with "…" and then whole in
// a tooltip. The name stays the row's id, so a row keeps its identity while cut.
bool nameCell(const std::string& name, bool selected, ImGuiSelectableFlags flags = 0);

// A spaced, orange-titled separator.
void section(const char* title);

// A small square in the colour of a wavelength.
void swatch(double wavelengthNm);

// The value axis under a plot w pixels wide just drawn, from lo to hi, with
// round ticks and the unit on the last label.
void axisUnderPlot(ImFont* font, float w, double lo, double hi, const char* unit);
