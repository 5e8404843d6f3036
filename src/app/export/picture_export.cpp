/*
 * Draws the bench with a blank margin around it as SVG, PDF or PNG bytes in memory, then hands
 * those bytes to the file writer. The file extension chooses the format, and the format chooses
 * the cairo surface, the ray blending and the scale. A single routine draws all three formats in
 * picture pixels, so they differ only in how that unit maps to the output. The target path is
 * touched only after the whole picture has been drawn without a cairo error.
 */
#include "app/export/picture_export.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/export/cairo_stream.h"
#include "core/base/file_output.h"
#include "core/base/units.h"
#include "core/model/board_grid.h"
#include "ui/draw/cairo_surface.h"

namespace {

constexpr float kLabelFontPx = 12.5f;
// cairo's own limit on an image side.
constexpr double kMaxPngSide = 32767;

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// The bench with its margin, drawn into a context whose unit is one picture pixel.
void drawPicture(cairo_t* cr, CairoSurface::RayBlend blend, const PictureInput& in, double widthMm, double depthMm) {
    CairoSurface out(cr, blend, kLabelFontPx);
    if (in.logo) out.setLogo(in.logo->pixels.data(), in.logo->width, in.logo->height);
    View view;
    view.pos = ImVec2(0, 0);
    view.size = ImVec2(float(widthMm * kPicturePxPerMm), float(depthMm * kPicturePxPerMm));
    // The view is centred on the board while its size includes both margins, so the margin is
    // equal on opposite sides: a 300 mm wide board gives a 330 mm wide view with 15 mm left at
    // each end.
    view.center = {0.5 * lf::boardWidthMm(in.scene), 0.5 * lf::boardDepthMm(in.scene)};
    view.scale = kPicturePxPerMm;
    drawBenchPicture(out, view, in.scene, in.trace, in.detStats, in.look);
}

}  // namespace

PictureFormat pictureFormatOf(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // A dot counts only after the last slash: in "run.svg/bench" the dot belongs to the folder, so
    // the result is None.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return PictureFormat::None;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "svg") return PictureFormat::Svg;
    if (ext == "pdf") return PictureFormat::Pdf;
    if (ext == "png") return PictureFormat::Png;
    return PictureFormat::None;
}

PictureStyle defaultPictureStyle(PictureFormat format) {
    return format == PictureFormat::Png ? PictureStyle::Screen : PictureStyle::Paper;
}

bool renderPicture(PictureFormat format, const PictureInput& in, double pixelsPerMm, std::string& bytes,
                   std::string* error) {
    const double widthMm = lf::boardWidthMm(in.scene) + 2 * kPictureMarginMm;
    const double depthMm = lf::boardDepthMm(in.scene) + 2 * kPictureMarginMm;
    bytes.clear();
    cairo_surface_t* surface = nullptr;
    CairoSurface::RayBlend blend = CairoSurface::RayBlend::Over;
    // Picture pixels to points, as the PDF needs: 10 mm is drawn as 10 * kPicturePxPerMm pixels
    // and comes out as 10 * kPointsPerMm points.
    double unit = kPointsPerMm / kPicturePxPerMm;
    switch (format) {
        case PictureFormat::Svg:
            // Sized in millimetres, so one user unit is one millimetre on paper.
            surface = cairo_svg_surface_create_for_stream(appendToString, &bytes, widthMm, depthMm);
            cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_MM);
            unit = 1 / kPicturePxPerMm;
            break;
        case PictureFormat::Pdf:
            surface = cairo_pdf_surface_create_for_stream(appendToString, &bytes, widthMm * kPointsPerMm,
                                                          depthMm * kPointsPerMm);
            blend = CairoSurface::RayBlend::Screen;
            break;
        case PictureFormat::Png: {
            // Written as a negated comparison so that NaN is refused along with zero and negative
            // values. A 330 mm wide picture passes at 99 pixels per mm (32670) and fails at 100
            // (33000). Returning here is before a surface exists, so nothing needs freeing.
            if (!(pixelsPerMm > 0) || widthMm * pixelsPerMm > kMaxPngSide || depthMm * pixelsPerMm > kMaxPngSide) {
                setError(error, "The picture would be too large at that resolution");
                return false;
            }
            surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(std::lround(widthMm * pixelsPerMm)),
                                                 int(std::lround(depthMm * pixelsPerMm)));
            blend = CairoSurface::RayBlend::Add;
            unit = pixelsPerMm / kPicturePxPerMm;
            break;
        }
        case PictureFormat::None: setError(error, "Use a file name ending in .svg, .pdf or .png"); return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, unit, unit);
    drawPicture(cr, blend, in, widthMm, depthMm);
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    // SVG and PDF surfaces stream their own bytes, but an image has to be encoded explicitly, and
    // only while it is not yet finished.
    if (format == PictureFormat::Png && status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_write_to_png_stream(surface, appendToString, &bytes);
    // Finishing sends the last SVG or PDF output through the stream, so the surface's status is
    // read after it and before the surface is destroyed.
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        setError(error, std::string("Could not draw the picture: ") + cairo_status_to_string(status));
        return false;
    }
    return true;
}

bool exportPicture(const std::string& path, const PictureInput& in, double pixelsPerMm, std::string* error) {
    std::string bytes;
    if (!renderPicture(pictureFormatOf(path), in, pixelsPerMm, bytes, error)) return false;
    return lf::writeOutputFile(path, bytes, error);
}
