#include "python/bench_object.h"

#ifdef LF_PYTHON_EXPORTS
#include "app/export/picture_export.h"
#include "app/export/print_template.h"

bool exportsAvailable() { return true; }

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
    in.look.style = style.empty()      ? defaultPictureStyle(format)
                    : style == "paper" ? PictureStyle::Paper
                                       : PictureStyle::Screen;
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

bool exportPicture(const TraceObject&, const std::string&, double, const std::string&, std::string& error) {
    error = "this build has no picture export (it was configured without the program)";
    return false;
}

bool exportTemplate(const TraceObject&, const std::string&, const std::string&, std::string& error) {
    error = "this build has no picture export (it was configured without the program)";
    return false;
}
#endif
