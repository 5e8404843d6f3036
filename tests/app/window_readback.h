#pragma once
// Reads back what a window showed in the last frame: its text, recovered from
// the glyph quads of its draw lists, and its widgets by the row they sit in.
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "support/item_probe.h"

namespace readback {

// Each glyph quad starts with its glyph's top-left texture corner and has the
// bottom-right one two vertices later; spaces draw nothing and so never appear.
inline void appendGlyphs(const ImDrawList* dl, std::string& out) {
    std::map<std::pair<float, float>, const ImFontGlyph*> byCorner;
    for (const ImFont* f : ImGui::GetIO().Fonts->Fonts)
        for (const ImFontGlyph& g : f->Glyphs)
            if (g.Visible) byCorner[{g.U0, g.V0}] = &g;
    const ImVector<ImDrawVert>& v = dl->VtxBuffer;
    for (int i = 0; i + 3 < v.Size;) {
        const auto it = byCorner.find({v[i].uv.x, v[i].uv.y});
        if (it != byCorner.end() && v[i + 2].uv.x == it->second->U1 && v[i + 2].uv.y == it->second->V1) {
            char utf8[5];
            out += ImTextCharToUtf8(utf8, it->second->Codepoint);
            i += 4;
        } else {
            ++i;
        }
    }
}

inline void appendWindowText(const ImGuiWindow* w, std::string& out) {
    appendGlyphs(w->DrawList, out);
    for (const ImGuiWindow* child : w->DC.ChildWindows) appendWindowText(child, out);
}

// The window's text (child windows included) in drawing order, without spaces.
inline std::string text(const char* window) {
    std::string out;
    if (const ImGuiWindow* w = ImGui::FindWindowByName(window)) appendWindowText(w, out);
    return out;
}

inline std::string squeezed(std::string s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\n') out += c;
    return out;
}

// Whether the window showed the text (spaces are ignored).
inline bool shows(const char* window, const std::string& s) {
    return text(window).find(squeezed(s)) != std::string::npos;
}

inline int countShown(const char* window, const std::string& s) {
    const std::string all = text(window), needle = squeezed(s);
    int n = 0;
    for (size_t at = all.find(needle); at != std::string::npos; at = all.find(needle, at + 1)) ++n;
    return n;
}

// The widget with this label inside an id scope of the window: a property
// row's value widget ("##v" under the row label) or a tab under its tab bar.
inline const ItemProbe::Item* scopedItem(const ItemProbe& probe, const char* window, const char* scope,
                                         const char* label) {
    ImGuiWindow* w = ImGui::FindWindowByName(window);
    if (!w) return nullptr;
    const ImGuiID id = ImHashStr(label, 0, w->GetID(scope));
    for (const ItemProbe::Item& item : probe.items)
        if (item.id == id) return &item;
    return nullptr;
}

inline const ItemProbe::Item* rowWidget(const ItemProbe& probe, const char* window, const char* row) {
    return scopedItem(probe, window, row, "##v");
}

// The close button in a window's title bar.
inline const ItemProbe::Item* closeButton(const ItemProbe& probe, const char* window) {
    ImGuiWindow* w = ImGui::FindWindowByName(window);
    if (!w) return nullptr;
    const ImGuiID id = w->GetID("#CLOSE");
    for (const ItemProbe::Item& item : probe.items)
        if (item.id == id) return &item;
    return nullptr;
}

// The window a detector's figures showed in: its card in the "Detectors"
// strip, or its own window once popped out; "" when neither was shown.
inline std::string detectorFigures(int id) {
    const std::string card = "Detectors/det" + std::to_string(id) + "_";
    const std::string own = "###det" + std::to_string(id);
    for (const ImGuiWindow* w : GImGui->Windows) {
        if (!w->Active) continue;
        const std::string name = w->Name;
        if (name.compare(0, card.size(), card) == 0) return name;
        if (name.size() >= own.size() && name.compare(name.size() - own.size(), own.size(), own) == 0) return name;
    }
    return "";
}

}  // namespace readback
