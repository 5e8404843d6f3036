/*
 * Collects the widgets ImGui reports through its test engine hooks. A widget arrives in two steps:
 * ItemAdd appends its id, rectangle and window, then ItemInfo looks that record up by id and fills
 * in label and flags. The hooks reach the probe through the context's TestEngine pointer, so the
 * probe must stay alive until it is detached.
 */
#include "support/item_probe.h"

#include <cstdarg>

void ItemProbe::attach(ImGuiContext* ctx) {
    ctx->TestEngine = this;
    ctx->TestEngineHookItems = true;
}

void ItemProbe::detach(ImGuiContext* ctx) {
    ctx->TestEngine = nullptr;
    ctx->TestEngineHookItems = false;
}

const ItemProbe::Item* ItemProbe::find(const std::string& label, const std::string& window) const {
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->label == label && (window.empty() || it->window == window)) return &*it;
    return nullptr;
}

static ItemProbe* probeOf(ImGuiContext* ctx) { return static_cast<ItemProbe*>(ctx->TestEngine); }

void ImGuiTestEngineHook_ItemAdd(ImGuiContext* ctx, ImGuiID id, const ImRect& bb, const ImGuiLastItemData*) {
    ItemProbe* probe = probeOf(ctx);
    // Id 0 marks items without an identity, which ItemInfo could not match later.
    if (!probe || id == 0) return;
    ItemProbe::Item item;
    item.id = id;
    item.rect = bb;
    if (ctx->CurrentWindow) item.window = ctx->CurrentWindow->Name;
    probe->items.push_back(std::move(item));
}

void ImGuiTestEngineHook_ItemInfo(ImGuiContext* ctx, ImGuiID id, const char* label, ImGuiItemStatusFlags flags) {
    ItemProbe* probe = probeOf(ctx);
    if (!probe) return;
    // Newest first, so a record of the same id from an earlier frame stays untouched.
    for (auto it = probe->items.rbegin(); it != probe->items.rend(); ++it)
        if (it->id == id) {
            it->label = label ? label : "";
            it->flags = flags;
            return;
        }
}

void ImGuiTestEngineHook_Log(ImGuiContext*, const char*, ...) {}

const char* ImGuiTestEngine_FindItemDebugLabel(ImGuiContext*, ImGuiID) { return nullptr; }
