/*
 * Lays out the main window's docked panels as fixed ImGui windows whose rectangles come from four
 * splitter ratios. In each frame draw() computes the rectangles, puts a background window with the
 * splitters behind everything and draws the tab strip; begin() then finds a panel's area by its
 * window name and places it there, so draw() has to come first. Dragging a splitter changes a
 * ratio, which shows in the rectangles of the next frame. The ratios and the active tab live in
 * ImGui's settings file through a handler that points back at the DockLayout.
 */
#include "app/dock/dock_layout.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const char* const kHostName = "##DockSpace";
const char* const kTabStripName = "##DockTabs";
// These strings are the tabs' labels and also the window names that areaOf(), begin() and the
// focus test compare, so a panel must be opened under exactly the same text. The order fixes the
// meaning of activeTab and of "Tab=" in saved settings.
const char* const kTabNames[DockLayout::kTabCount] = {"Bench & rays", "Readouts", "Bench check"};

// Panels sit side by side and never move; they stay behind floating windows.
const ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;

// A splitter can be grabbed this many pixels (at scale 1) either side of its line.
const float kGrabMargin = 4;
// Narrowest each area may be dragged (pixels at scale 1), so that the panels'
// labels and values stay on their lines: the palette's names, the canvas, the
// property rows' label column and a value beside it.
const float kMinLeft = 180;
const float kMinCentre = 200;
const float kMinRight = 270;
// Applies to the upper and lower right areas, and to the strip and the canvas above it.
const float kMinHeight = 100;

// Keeps an area from collapsing to nothing or taking everything. A NaN, which sscanf can read from
// the settings text, would pass through std::clamp unchanged, so it becomes 0.5 instead.
float clampRatio(float r) { return std::isfinite(r) ? std::clamp(r, 0.05f, 0.95f) : 0.5f; }

// Whether the mouse is over the layout itself rather than a floating window,
// popup or menu: only the layout's windows stay behind when focused.
bool overLayout() {
    const ImGuiWindow* w = GImGui->HoveredWindow;
    // The root window is asked so that child windows inside a panel count as part of the layout.
    return w && (w->RootWindow->Flags & ImGuiWindowFlags_NoBringToFrontOnFocus) != 0;
}

}  // namespace

// The layout's entry in the toolkit's settings file.
struct DockSettings {
    // The entry's name is ignored, as there is one layout; the pointer returned here comes back to
    // line() as entry.
    static void* open(ImGuiContext*, ImGuiSettingsHandler* h, const char*) { return h->UserData; }

    // Receives one "Key=value" line per call. An unknown key changes no ratio, but any line marks
    // the layout as read, so needsDefault() turns false and the default is not built over it.
    static void line(ImGuiContext*, ImGuiSettingsHandler*, void* entry, const char* text) {
        auto* dock = static_cast<DockLayout*>(entry);
        float f = 0;
        int i = 0;
        if (std::sscanf(text, "Left=%f", &f) == 1) dock->ratios.left = clampRatio(f);
        else if (std::sscanf(text, "Right=%f", &f) == 1) dock->ratios.right = clampRatio(f);
        else if (std::sscanf(text, "Lower=%f", &f) == 1) dock->ratios.lower = clampRatio(f);
        else if (std::sscanf(text, "Strip=%f", &f) == 1) dock->ratios.strip = clampRatio(f);
        else if (std::sscanf(text, "Tab=%d", &i) == 1) dock->activeTab = i >= 0 && i < DockLayout::kTabCount ? i : 0;
        dock->hasLayout = true;
        // The tab bar keeps a selection of its own, so the tab that was read has to be requested
        // from it.
        dock->selectTab = true;
    }

    static void write(ImGuiContext*, ImGuiSettingsHandler* h, ImGuiTextBuffer* out) {
        const auto* dock = static_cast<const DockLayout*>(h->UserData);
        // Until a layout was built or read, the ratios are just the initial values of the fields
        // and are not worth saving.
        if (!dock->hasLayout) return;
        // The first bracket must equal the handler's TypeName, or ImGui will not route the section
        // back to line().
        out->appendf("[LumenfoldDock][Main]\nLeft=%.4f\nRight=%.4f\nLower=%.4f\nStrip=%.4f\nTab=%d\n\n",
                     dock->ratios.left, dock->ratios.right, dock->ratios.lower, dock->ratios.strip, dock->activeTab);
    }
};

DockLayout::Ratios DockLayout::defaultRatios(float workWidth, float uiScale) {
    // The floor keeps the divisions below away from zero on a tiny or not yet sized window.
    const float w = workWidth > 600 ? workWidth : 600;
    Ratios r;
    // The columns aim at 262 and 370 pixels at scale 1, capped as a share. A width of 1600 gives
    // left 262/1600 = 0.164 and right 370/1338 = 0.277; a width of 600 hits both caps, 0.30 and
    // 0.45.
    r.left = std::min(262 * uiScale / w, 0.30f);
    r.right = std::min(370 * uiScale / (w - 262 * uiScale), 0.45f);
    r.lower = 0.30f;
    r.strip = 0.40f;
    return r;
}

void DockLayout::installSettings(ImGuiContext* ctx) {
    // AddSettingsHandler() acts on the current context, so ctx is made current for the call and
    // the caller's context is put back afterwards.
    ImGuiContext* prev = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(ctx);
    ImGuiSettingsHandler handler;
    handler.TypeName = "LumenfoldDock";
    handler.TypeHash = ImHashStr("LumenfoldDock");
    handler.ReadOpenFn = DockSettings::open;
    handler.ReadLineFn = DockSettings::line;
    handler.WriteAllFn = DockSettings::write;
    handler.UserData = this;
    ImGui::AddSettingsHandler(&handler);
    ImGui::SetCurrentContext(prev);
}

void DockLayout::buildDefault(float uiScale) {
    ratios = defaultRatios(ImGui::GetMainViewport()->WorkSize.x, uiScale);
    activeTab = 0;
    selectTab = true;
    hasLayout = true;
    // Without this ImGui would not know that there is something new to save.
    ImGui::MarkIniSettingsDirty();
}

// Turns the ratios into whole-pixel rectangles, left column first, then the right column as a
// share of what remains. With a 1600 x 900 work area at scale 1, gap 2 and ratios 0.164, 0.277 and
// 0.30: left is 262 wide, 1336 remain, right is 370, the centre gets 964, and the lower area is
// 270 high under an upper one of 628.
void DockLayout::computeRects(float uiScale) {
    // The menu bar and the status bar of this frame are already subtracted.
    const ImRect work = static_cast<ImGuiViewportP*>(ImGui::GetMainViewport())->GetBuildWorkRect();
    const float gap = std::round(style.separatorSize);
    const float minLeft = kMinLeft * uiScale, minCentre = kMinCentre * uiScale, minRight = kMinRight * uiScale;
    const float minH = kMinHeight * uiScale;
    // A window too small for all three keeps their widths and cuts off at the right.
    const float w = std::max(work.GetWidth(), minLeft + minCentre + minRight + 2 * gap);
    // At scale 1 with a gap of 2 the smallest layout is 654 by 202 pixels.
    const float h = std::max(work.GetHeight(), 2 * minH + gap);
    const float x0 = work.Min.x, y0 = work.Min.y, x1 = x0 + w, y1 = y0 + h;

    // The floors on w and h keep the upper bound of each clamp here from falling below its lower
    // one, which std::clamp requires.
    const float leftW = std::clamp(std::round(w * ratios.left), minLeft, w - minCentre - minRight - 2 * gap);
    const float rest = w - leftW - gap;
    const float rightW = std::clamp(std::round(rest * ratios.right), minRight, rest - minCentre - gap);
    const float lowerH = std::clamp(std::round(h * ratios.lower), minH, h - minH - gap);

    rects[int(Area::Left)] = ImRect(x0, y0, x0 + leftW, y1);
    rects[int(Area::Centre)] = ImRect(x0 + leftW + gap, y0, x1 - rightW - gap, y1);
    if (stripShown) {
        // The strip is measured against the full height, since the centre column spans it, and the
        // canvas above gives up the strip's height plus one gap.
        const float stripH = std::clamp(std::round(h * ratios.strip), minH, h - minH - gap);
        rects[int(Area::Strip)] = ImRect(x0 + leftW + gap, y1 - stripH, x1 - rightW - gap, y1);
        rects[int(Area::Centre)].Max.y = y1 - stripH - gap;
    } else {
        rects[int(Area::Strip)] = ImRect();
    }
    rects[int(Area::Upper)] = ImRect(x1 - rightW, y0, x1, y1 - lowerH - gap);
    rects[int(Area::Lower)] = ImRect(x1 - rightW, y1 - lowerH, x1, y1);
    work_ = ImRect(x0, y0, x1, y1);
}

// Handles and draws one splitter; origin and span describe the length that ratio is a share of,
// and fromEnd measures the area from the far end. For the right column with origin 264 and span
// 1336, the mouse at x = 1200 gives 264 + 1336 - 1200 = 400 pixels, a ratio of 0.299.
void DockLayout::splitter(const char* id, const ImRect& line, bool vertical, float& ratio, float origin, float span,
                          bool fromEnd, float uiScale) {
    ImGuiContext& g = *GImGui;
    const ImGuiID sid = ImGui::GetID(id);
    ImRect grab = line;
    const float m = kGrabMargin * uiScale;
    if (vertical) grab.Expand(ImVec2(m, 0));
    else grab.Expand(ImVec2(0, m));

    // An active id means that some item is already being dragged or edited, so crossing the line
    // then must not grab it. The test is unclipped because the grab zone reaches past the line
    // itself.
    const bool hovered = g.ActiveId == 0 && overLayout() && ImGui::IsMouseHoveringRect(grab.Min, grab.Max, false);
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        // No ImGui item is submitted for a splitter, so the active id is claimed by hand; from
        // then on other items do not react to the drag.
        ImGui::SetActiveID(sid, ImGui::GetCurrentWindow());
        g.ActiveIdNoClearOnFocusLoss = true;  // a window appearing mid-drag must not end it
    }
    const bool active = g.ActiveId == sid;
    if (active) {
        // ImGui drops an active id that nothing keeps alive during a frame, which would end the
        // drag.
        ImGui::KeepAliveID(sid);
        if (ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
            const float mouse = vertical ? g.IO.MousePos.x : g.IO.MousePos.y;
            const float size = fromEnd ? origin + span - mouse : mouse - origin;
            ratio = clampRatio(size / span);
            ImGui::MarkIniSettingsDirty();
        } else {
            ImGui::ClearActiveID();
        }
    }
    if (hovered || active) ImGui::SetMouseCursor(vertical ? ImGuiMouseCursor_ResizeEW : ImGuiMouseCursor_ResizeNS);

    const ImGuiCol col = active ? ImGuiCol_SeparatorActive : hovered ? ImGuiCol_SeparatorHovered : ImGuiCol_Separator;
    ImGui::GetWindowDrawList()->AddRectFilled(line.Min, line.Max, ImGui::GetColorU32(col));
}

void DockLayout::draw(float uiScale) {
    computeRects(uiScale);
    const ImRect& left = rects[int(Area::Left)];
    const ImRect& centre = rects[int(Area::Centre)];
    const ImRect& upper = rects[int(Area::Upper)];
    const ImRect& lower = rects[int(Area::Lower)];

    // Background host: the empty colour shows only in the splitter gaps.
    ImGui::SetNextWindowPos(work_.Min);
    ImGui::SetNextWindowSize(work_.GetSize());
    // These styles are read by Begin(), so they are popped right after it and do not reach
    // anything drawn later.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, style.emptyBg);
    ImGui::Begin(
        kHostName, nullptr,
        kPanelFlags | ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoNavFocus | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
    // Windows that never come to the front are created at the back, behind
    // this one; keep the host the backmost.
    ImGui::BringWindowToDisplayBack(ImGui::GetCurrentWindow());
    splitter("##split_left", ImRect(left.Max.x, work_.Min.y, centre.Min.x, work_.Max.y), true, ratios.left, work_.Min.x,
             work_.GetWidth(), false, uiScale);
    // The span starts at the centre's left edge because the right ratio is a share of what the
    // left column leaves, as in computeRects(); another span would make the line run away from the
    // mouse.
    splitter("##split_right", ImRect(centre.Max.x, work_.Min.y, upper.Min.x, work_.Max.y), true, ratios.right,
             centre.Min.x, work_.Max.x - centre.Min.x, true, uiScale);
    splitter("##split_lower", ImRect(upper.Min.x, upper.Max.y, upper.Max.x, lower.Min.y), false, ratios.lower,
             work_.Min.y, work_.GetHeight(), true, uiScale);
    if (stripShown) {
        const ImRect& strip = rects[int(Area::Strip)];
        splitter("##split_strip", ImRect(strip.Min.x, centre.Max.y, strip.Max.x, strip.Min.y), false, ratios.strip,
                 work_.Min.y, work_.GetHeight(), true, uiScale);
    }
    ImGui::End();

    drawTabStrip(uiScale);
}

void DockLayout::drawTabStrip(float uiScale) {
    const ImRect& lower = rects[int(Area::Lower)];
    const float pad = 4 * uiScale;
    // begin() starts the tabbed panels this far below the top of the lower area, so the height
    // must be known before they open.
    tabStripHeight = ImGui::GetFrameHeight() + pad;
    ImGui::SetNextWindowPos(lower.Min);
    ImGui::SetNextWindowSize(ImVec2(lower.GetWidth(), tabStripHeight));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ImGui::GetStyle().WindowPadding.x * 0.5f, pad));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    // With ImGui's usual minimum size the strip could grow taller than tabStripHeight and cover
    // the top of the panel below.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::GetColorU32(ImGuiCol_TitleBg));
    ImGui::Begin(kTabStripName, nullptr, kPanelFlags | ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoNavFocus);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(4);

    const ImGuiWindow* nav = GImGui->NavWindow;
    // The overline is bright when the active tab's panel, or a child window in it, has the focus,
    // not when the strip itself has.
    const bool focused = nav && std::strcmp(nav->RootWindow->Name, kTabNames[activeTab]) == 0;
    if (ImGui::BeginTabBar("##tabs", ImGuiTabBarFlags_NoTooltip)) {
        for (int i = 0; i < kTabCount; ++i) {
            const ImGuiTabItemFlags f = selectTab && i == activeTab ? ImGuiTabItemFlags_SetSelected : 0;
            // A tab keeps its identity while its label changes.
            const std::string label =
                tabLabels[i].empty() ? std::string(kTabNames[i]) : tabLabels[i] + "###" + kTabNames[i];
            // BeginTabItem() returns true for the tab the bar is showing, so the code below runs
            // for that tab alone.
            if (!ImGui::BeginTabItem(label.c_str(), nullptr, f | ImGuiTabItemFlags_NoReorder)) continue;
            // A requested tab shows a frame later; until then the bar's old choice must not win.
            if (selectTab) {
                // If tab 2 is requested while the bar still shows 0, the body runs for 0 and the
                // request stays; once it runs for 2 the request is cleared.
                selectTab = i != activeTab;
            } else if (activeTab != i) {
                // With no request pending, a difference means that the user clicked another tab.
                activeTab = i;
                ImGui::MarkIniSettingsDirty();
            }
            // Right after BeginTabItem() the last item is the tab itself, so its rectangle must be
            // taken before anything else is submitted.
            const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
            ImGui::GetWindowDrawList()->AddRectFilled(a, ImVec2(b.x, a.y + std::round(style.tabOverlineSize)),
                                                      focused ? style.tabOverline : style.tabOverlineDimmed);
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    ImGui::End();
}

// Matches whole window names, case included; a name that is not listed gets no area and opens as
// an ordinary floating window.
DockLayout::Area DockLayout::areaOf(const char* name) {
    if (std::strcmp(name, "Elements") == 0) return Area::Left;
    if (std::strcmp(name, "Bench") == 0) return Area::Centre;
    if (std::strcmp(name, "Properties") == 0) return Area::Upper;
    if (std::strcmp(name, "Detectors") == 0) return Area::Strip;
    for (const char* tab : kTabNames)
        if (std::strcmp(name, tab) == 0) return Area::Lower;
    return Area::None;
}

bool DockLayout::begin(const char* name, ImGuiWindowFlags flags) {
    const Area area = areaOf(name);
    if (area == Area::None) return ImGui::Begin(name, nullptr, flags);

    ImRect r = rects[int(area)];
    flags |= kPanelFlags;
    if (area == Area::Centre) flags |= ImGuiWindowFlags_NoTitleBar;
    if (area == Area::Lower) {
        r.Min.y += tabStripHeight;
        flags |= ImGuiWindowFlags_NoTitleBar;
    }
    // Every tabbed panel but the active one is hidden, and so is the strip while it holds nothing.
    const bool hidden =
        (area == Area::Lower && std::strcmp(name, kTabNames[activeTab]) != 0) || (area == Area::Strip && !stripShown);
    // A hidden strip has an empty rectangle, and ImGui takes a size of 0 as a request to fit the
    // contents, so it gets one pixel instead.
    if (area == Area::Strip && !stripShown) r = ImRect(work_.Min, work_.Min + ImVec2(1, 1));

    ImGui::SetNextWindowPos(r.Min);
    ImGui::SetNextWindowSize(r.GetSize());
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    // A zero alpha at Begin hides the window for the frame: nothing drawn, no
    // input, items skipped, while Begin and End still pair up.
    if (hidden) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0);
    const bool open = ImGui::Begin(name, nullptr, flags);
    // Popped before the panel's contents, so the zero alpha and square corners apply to this
    // window and not to those opened from it.
    ImGui::PopStyleVar(hidden ? 2 : 1);
    return open && !hidden;
}

void DockLayout::nextToolWindow(ImVec2 size, bool bottom, float uiScale) const {
    const ImRect& bench = rects[int(Area::Centre)];
    const float margin = 12 * uiScale;
    const ImVec2 room = bench.GetSize() - ImVec2(2 * margin, 2 * margin);
    // Shrinks the window to the bench area less a margin on each side, but to no less than 1
    // pixel. With a bench from x = 264 to 1229 at scale 1 the room is 941, and a window 400 wide
    // lands at 1229 - 12 - 400 = 817.
    size = ImVec2(std::max(1.0f, std::min(size.x, room.x)), std::max(1.0f, std::min(size.y, room.y)));
    const ImVec2 at(bench.Max.x - margin - size.x, bottom ? bench.Max.y - margin - size.y : bench.Min.y + margin);
    ImGui::SetNextWindowPos(ImVec2(std::max(at.x, bench.Min.x), std::max(at.y, bench.Min.y)), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(size, ImGuiCond_FirstUseEver);
}
