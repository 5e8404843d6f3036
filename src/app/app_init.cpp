/*
 * Prepares the interface before the first frame: sizes, ImGui settings, fonts, style, a first
 * scene and the brand images. init needs a current ImGui context, and loadBrand a current OpenGL
 * context, because its images become textures. Missing fonts or images do not stop the start.
 */
#include <GL/gl.h>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/shell/native_dialog.h"
#include "app/shell/rgba_image.h"
#include "app/theme/app_style.h"
#include "core/model/examples.h"

namespace {

// Latin-1, Greek, dashes and quotes, primes, minus, infinity; the atlas keeps a pointer to it.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0370, 0x03FF, 0x2010, 0x2027, 0x2032,
                                0x2033, 0x2212, 0x2212, 0x221E, 0x221E, 0};

// Tried first because ImGui may assert when asked to load a font file that is not there.
bool readable(const std::string& path) {
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

// Reads an image into a new texture; a missing or damaged file leaves `img` as it was.
void loadImage(const std::string& path, App::Image& img) {
    RgbaImage file;
    if (!readRgbaImage(path, file)) return;
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // No mipmaps are uploaded, and OpenGL's default minifying filter needs them; without this line
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Zero means rows follow each other without gaps. A length left set by other drawing code
    // would skew the image.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, file.width, file.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, file.pixels.data());
    img.texture = tex;
    img.width = file.width;
    img.height = file.height;
}

}  // namespace

void App::init(const std::string& fontsDir, float scale) {
    res.uiScale = scale;
    res.px = UiSizes{}.scaled(scale);

    ImGuiIO& io = ImGui::GetIO();
    io.ConfigWindowsMoveFromTitleBarOnly = true;
    io.ConfigDragClickToInputText = false;
    res.dock.installSettings(ImGui::GetCurrentContext());

    const std::string fontPath = fontsDir + "/Roboto-Medium.ttf";
    if (readable(fontPath)) {
        ImFontConfig cfg;
        cfg.OversampleH = 2;
        cfg.OversampleV = 2;
        // Sizes are rounded to whole pixels: at scale 1.25 the main font is 18.75, so 19.
        res.fontMain = io.Fonts->AddFontFromFileTTF(fontPath.c_str(), std::round(15 * res.uiScale), &cfg, kGlyphRanges);
        res.fontSmall =
            io.Fonts->AddFontFromFileTTF(fontPath.c_str(), std::round(12.5f * res.uiScale), &cfg, kGlyphRanges);
        res.fontLarge =
            io.Fonts->AddFontFromFileTTF(fontPath.c_str(), std::round(18 * res.uiScale), &cfg, kGlyphRanges);
    }
    // Reached when the font file is missing or fails to load. The small and large fonts then fall
    // back to the main one, so code that pushes them has a font to use.
    if (!res.fontMain) {
        ImFontConfig cfg;
        cfg.SizePixels = std::round(13 * res.uiScale);
        res.fontMain = io.Fonts->AddFontDefault(&cfg);
    }
    if (!res.fontSmall) res.fontSmall = res.fontMain;
    if (!res.fontLarge) res.fontLarge = res.fontMain;

    applyStyle(ImGui::GetStyle(), res.dock.style, res.uiScale);

    setScene(lf::makeExample(0));

    dialogs.nativeDialogs = nativedlg::available();
}

void App::loadBrand(const std::string& assetsDir) {
    loadImage(assetsDir + "/logo.rgba", res.logo);
    loadImage(assetsDir + "/logo_small.rgba", res.logoSmall);
    // runExport reads the pixels again from this path, since loadImage keeps only the texture.
    dialogs.exporting.logoPath = assetsDir + "/logo_small.rgba";
    loadImage(assetsDir + "/icon_small.rgba", res.iconSmall);
}
