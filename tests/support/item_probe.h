#pragma once
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

// Records the widgets submitted in a frame (id, label, rectangle, window) so
// the interface tests can click them by label. Attached with attach(); the
// program never attaches one, and then the toolkit's hooks do nothing.
struct ItemProbe {
    struct Item {
        ImGuiID id = 0;
        std::string label;
        std::string window;
        ImRect rect;
        ImGuiItemStatusFlags flags = 0;
    };

    std::vector<Item> items;  // submitted since the last clear()

    void attach(ImGuiContext* ctx);
    void detach(ImGuiContext* ctx);
    void clear() { items.clear(); }

    // The last item with this label (and window, when given), or null.
    const Item* find(const std::string& label, const std::string& window = "") const;
};
