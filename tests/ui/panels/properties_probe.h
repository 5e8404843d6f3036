#pragma once
#include <imgui.h>
#include <imgui_internal.h>

#include <initializer_list>

#include "core/model/scene.h"
#include "harness.h"
#include "ui/panels/length_field.h"

// A harness tall enough that the longest "Properties" block needs no scrolling.
inline constexpr ImVec2 kTallDisplay(1600, 2600);

// The id of a "Properties" widget from its id path, e.g. {"X", "##v"}.
inline ImGuiID propertiesId(std::initializer_list<const char*> path) {
    ImGuiWindow* w = ImGui::FindWindowByName("Properties");
    ImGuiID id = w ? w->ID : 0;
    for (const char* part : path) id = ImHashStr(part, 0, id);
    return id;
}

// The last frame's widget with that id path, or null.
inline const ItemProbe::Item* propertiesItem(const Harness& h, std::initializer_list<const char*> path) {
    const ImGuiID id = propertiesId(path);
    for (const ItemProbe::Item& item : h.probe.items)
        if (item.id == id) return &item;
    return nullptr;
}

// Puts e alone (or beside others) on a fresh bench, selects it and settles the panels.
// A field an earlier step left in typed entry is closed.
inline int selectOnly(Harness& h, std::initializer_list<lf::Element> elements, int selectIndex = 0) {
    h.app.tools.typing.editId = 0;
    lf::Scene s;
    for (const lf::Element& e : elements) s.add(e);
    h.app.setScene(s);
    h.app.doc.selectedId = s.elements[selectIndex].id;
    h.frame(3);
    return h.app.doc.selectedId;
}
