/*
 * Uploads the logo and icon images as OpenGL textures into the resources, and hands the export
 * dialog the small logo's path; needs a current GL context.
 */
#include <GL/gl.h>

#include "app/app.h"
#include "app/shell/rgba_image.h"

namespace {

// Reads an image into a new texture; a missing or damaged file leaves `img` as it was.
void loadImage(const std::string& path, App::Image& img) {
    RgbaImage file;
    if (!readRgbaImage(path, file)) return;
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // No mipmaps are uploaded, and the default minifying filter needs them; without this line the
    // texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A row length left over from another upload would skew the tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, file.width, file.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, file.pixels.data());
    img.texture = tex;
    img.width = file.width;
    img.height = file.height;
}

}  // namespace

void App::loadBrand(const std::string& assetsDir) {
    loadImage(assetsDir + "/logo.rgba", res.logo);
    loadImage(assetsDir + "/logo_small.rgba", res.logoSmall);
    dialogs.exporting.logoPath = assetsDir + "/logo_small.rgba";
    loadImage(assetsDir + "/icon_small.rgba", res.iconSmall);
}
