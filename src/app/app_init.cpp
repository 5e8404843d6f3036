#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/app_style.h"
#include "app/native_dialog.h"
#include "core/examples.h"

namespace {

// Latin-1, Greek, dashes and quotes, primes; the atlas keeps a pointer to it.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0370, 0x03FF, 0x2010, 0x2027, 0x2032, 0x2033, 0};

bool readable(const std::string& path) {
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

}  // namespace

void App::init(const std::string& fontsDir, float scale) {
    uiScale = scale;

    ImGuiIO& io = ImGui::GetIO();
    io.ConfigWindowsMoveFromTitleBarOnly = true;
    io.ConfigDragClickToInputText = false;
    dock.installSettings(ImGui::GetCurrentContext());

    const std::string fontPath = fontsDir + "/Roboto-Medium.ttf";
    if (readable(fontPath)) {
        ImFontConfig cfg;
        cfg.OversampleH = 2;
        cfg.OversampleV = 2;
        fontMain = io.Fonts->AddFontFromFileTTF(fontPath.c_str(), std::round(15 * uiScale), &cfg, kGlyphRanges);
        fontSmall = io.Fonts->AddFontFromFileTTF(fontPath.c_str(), std::round(12.5f * uiScale), &cfg, kGlyphRanges);
        fontLarge = io.Fonts->AddFontFromFileTTF(fontPath.c_str(), std::round(18 * uiScale), &cfg, kGlyphRanges);
    }
    if (!fontMain) {
        ImFontConfig cfg;
        cfg.SizePixels = std::round(13 * uiScale);
        fontMain = io.Fonts->AddFontDefault(&cfg);
    }
    if (!fontSmall) fontSmall = fontMain;
    if (!fontLarge) fontLarge = fontMain;

    applyStyle(ImGui::GetStyle(), dock.style, uiScale);

    setScene(lf::makeExample(0));

    nativeDialogs = nativedlg::available();
}
