#include "python/bench_object.h"

#ifdef LF_PYTHON_EXPORTS
#include <algorithm>
#include <cmath>

#include "app/export/picture_export.h"
#include "app/export/print_template.h"
#include "core/model/archive.h"
#include "core/model/board_grid.h"

namespace {

// The largest picture a notebook shows, in CSS pixels: about a page's width.
constexpr double kNotebookWidthPx = 720;
constexpr double kNotebookHeightPx = 540;

// Replaces the value of an attribute of the SVG's root element.
void setRootAttribute(std::string& svg, const std::string& name, const std::string& value) {
    const size_t root = svg.find("<svg");
    const size_t end = svg.find('>', root);
    // The leading space keeps "width" from matching inside a name such as "stroke-width".
    const std::string key = " " + name + "=\"";
    const size_t at = svg.find(key, root);
    // A match past the first '>' belongs to a child element, so the drawing is then left as it is.
    if (root == std::string::npos || at == std::string::npos || at > end) return;
    const size_t from = at + key.size();
    svg.replace(from, svg.find('"', from) - from, value);
}

// Rounds to a tenth of a pixel: 479.96 becomes "480px".
std::string pixels(double px) { return lf::formatDouble(std::round(px * 10) / 10) + "px"; }

}  // namespace

bool exportsAvailable() { return true; }

bool renderNotebookPicture(const TraceObject& t, bool png, std::string& bytes, std::string& error) {
    const double widthMm = lf::boardWidthMm(t.scene) + 2 * kPictureMarginMm;
    const double depthMm = lf::boardDepthMm(t.scene) + 2 * kPictureMarginMm;
    // The tighter of the two limits sets the scale. For 900 by 600 mm with margins, 720/900 = 0.8
    // and 540/600 = 0.9, so 0.8 is used and the picture is 720 by 480 px.
    const double pxPerMm = std::min(kNotebookWidthPx / widthMm, kNotebookHeightPx / depthMm);
    PictureInput in{t.scene, t.analysis.trace, t.analysis.detStats, BenchLook{}, nullptr};
    in.look.style = PictureStyle::Paper;
    if (!renderPicture(png ? PictureFormat::Png : PictureFormat::Svg, in, pxPerMm, bytes, &error)) return false;
    // A PNG already has its size from pxPerMm; only the SVG carries size attributes to rewrite.
    if (png) return true;
    // The drawing keeps its millimetres in the viewBox; only the size shown is bounded.
    setRootAttribute(bytes, "width", pixels(widthMm * pxPerMm));
    setRootAttribute(bytes, "height", pixels(depthMm * pxPerMm));
    return true;
}

bool exportPicture(const TraceObject& t, const std::string& path, double pixelsPerMm, const std::string& style,
                   std::string& error) {
    const PictureFormat format = pictureFormatOf(path);
    if (format == PictureFormat::None) {
        error = "the picture must end in .svg, .pdf or .png";
        return false;
    }
    if (!style.empty() && style != "paper" && style != "screen") {
        error = "the style is \"paper\" or \"screen\", not \"" + style + "\"";
        return false;
    }
    PictureInput in{t.scene, t.analysis.trace, t.analysis.detStats, BenchLook{}, nullptr};
    // Other words were refused above, so the last branch can only be "screen".
    in.look.style = style.empty()      ? defaultPictureStyle(format)
                    : style == "paper" ? PictureStyle::Paper
                                       : PictureStyle::Screen;
    // Calls the renderer's overload, which takes the path first, not this function again.
    return exportPicture(path, in, pixelsPerMm, &error);
}

bool exportTemplate(const TraceObject& t, const std::string& path, const std::string& paper, std::string& error) {
    if (paper != "a4" && paper != "letter") {
        error = "the paper is \"a4\" or \"letter\", not \"" + paper + "\"";
        return false;
    }
    if (pictureFormatOf(path) != PictureFormat::Pdf) {
        error = "the print template is a .pdf";
        return false;
    }
    const PictureInput in{t.scene, t.analysis.trace, t.analysis.detStats, BenchLook{}, nullptr};
    return exportPrintTemplate(path, in, paper == "letter" ? Paper::Letter : Paper::A4, &error);
}
#else
bool exportsAvailable() { return false; }

// The path is never touched here, so a failed export leaves an existing file alone.
bool exportPicture(const TraceObject&, const std::string&, double, const std::string&, std::string& error) {
    error = "this build has no picture export (it was configured without the program)";
    return false;
}

bool exportTemplate(const TraceObject&, const std::string&, const std::string&, std::string& error) {
    error = "this build has no picture export (it was configured without the program)";
    return false;
}

bool renderNotebookPicture(const TraceObject&, bool, std::string&, std::string& error) {
    error = "this build has no picture export (it was configured without the program)";
    return false;
}
#endif
