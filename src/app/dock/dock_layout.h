#pragma once
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "ui/draw/colors.h"

// The main window's fixed layout of panels: "Elements" on the left, "Bench" in
// the centre, "Properties" above the tabbed "Bench & rays" / "Readouts" /
// "Bench check" on the
// right, with draggable splitters. Docked panels call begin() in place of
// ImGui::Begin and always call ImGui::End() afterwards.
class DockLayout {
public:
    // Where the splitters sit, as fractions: the left column of the work
    // width, the right column of what is left of it, and the lower right area
    // of the right column's height.
    struct Ratios {
        float left = 0.2f;
        float right = 0.3f;
        float lower = 0.3f;
        float strip = 0.4f;  // the "Detectors" strip's share of the centre column's height
    };

    // Colours and sizes the toolkit's own style has no field for.
    struct Style {
        float separatorSize = 2;
        float tabOverlineSize = 2;
        ImU32 emptyBg = colors::kEmptyDock;
        ImU32 tabOverline = colors::kAccent;
        ImU32 tabOverlineDimmed = colors::withAlpha(colors::kAccent, 140);
    };

    Ratios ratios;
    Style style;
    // The "Detectors" strip takes the bottom of the centre column while it
    // holds a card; set before draw().
    bool stripShown = false;
    static constexpr int kTabCount = 3;
    int activeTab = 0;  // 0 "Bench & rays", 1 "Readouts", 2 "Bench check"
    // What a tab shows in place of its name (such as a count beside it); empty: the name.
    std::string tabLabels[kTabCount];

    // The split of the default layout for a work area this wide.
    static Ratios defaultRatios(float workWidth, float uiScale);

    // Registers the layout with the toolkit's settings file; call once per
    // context, before its first frame. The layout must outlive the context.
    void installSettings(ImGuiContext* ctx);

    // True until a default layout was built or one was read from the settings.
    bool needsDefault() const { return !hasLayout; }
    void buildDefault(float uiScale);

    // Draws the background, the splitters and the tab strip; once per frame,
    // before any panel.
    void draw(float uiScale);

    // A hidden tab's panel returns false and draws nothing; End() is still due.
    bool begin(const char* name, ImGuiWindowFlags flags = 0);

    // A floating tool window's first place and size, before its Begin: inside
    // the bench's area, in its top or bottom right corner, never over the
    // panels beside it; no larger than the area. Later runs keep where the user put it.
    void nextToolWindow(ImVec2 size, bool bottom, float uiScale) const;

private:
    enum class Area { Left, Centre, Upper, Lower, Strip, None };

    bool hasLayout = false;
    bool selectTab = false;  // make activeTab the tab bar's selection next frame
    ImRect work_;
    ImRect rects[5];
    float tabStripHeight = 0;

    static Area areaOf(const char* name);
    void computeRects(float uiScale);
    void splitter(const char* id, const ImRect& line, bool vertical, float& ratio, float origin, float span,
                  bool fromEnd, float uiScale);
    void drawTabStrip(float uiScale);

    friend struct DockSettings;
};
