/*
 * Runs the commands that need no window: help, a usage error, trace and export. The option rules
 * are checked before the layout is read, so a contradictory command line ends with 2 whether or
 * not the layout exists. After that the layout is loaded and analysed once, and that one result
 * feeds the report, the CSV, the print template or the picture. Results for the terminal go to
 * out, reasons for a failure to err, and the return value is the process exit code.
 */
#include "app/cli.h"

#include <string>

#include "app/picture_export.h"
#include "app/print_template.h"
#include "app/rgba_image.h"
#include "core/bench_analysis.h"
#include "core/bill_of_materials.h"
#include "core/csv_export.h"
#include "core/file_output.h"
#include "core/layout_file.h"
#include "core/trace_report.h"

namespace {

const char* const kHelp =
    "Usage:\n"
    "  lumenfold [LAYOUT.lfl]          open the program, with a layout file or example 0\n"
    "  lumenfold trace LAYOUT.lfl [--json]\n"
    "                                  trace the bench and print the power budget and every\n"
    "                                  detector's figures, as text or as JSON\n"
    "  lumenfold export LAYOUT.lfl OUT.svg|OUT.pdf|OUT.png\n"
    "                                  write the bench picture: SVG and PDF at true scale,\n"
    "                                  PNG at 4 pixels per mm\n"
    "  lumenfold export LAYOUT.lfl OUT.csv [--detector NAME | --bom]\n"
    "                                  write the parts list, one detector's profile,\n"
    "                                  spectrum and figures, or the bill of materials\n"
    "  lumenfold export LAYOUT.lfl OUT.pdf --template a4|letter\n"
    "                                  write the 1:1 print template tiled onto pages\n"
    "  lumenfold --version             print the version\n"
    "  lumenfold --check-files         check the program's files and the tracer\n"
    "  lumenfold --help                show this text\n"
    "Exit codes: 0 success, 1 unreadable layout or unwritable output, 2 bad usage.\n"
    "trace and export open no window and need no display.\n";

// The suffix counts in all lower or all upper case: "parts.CSV" passes, "parts.Csv" does not. The
// length test has to come first, because size() - 4 would wrap around on a shorter path.
bool endsWithCsv(const std::string& path) {
    return path.size() >= 4 && (path.compare(path.size() - 4, 4, ".csv") == 0 ||
                                path.compare(path.size() - 4, 4, ".CSV") == 0);
}

// Returns the exit code for a file or layout failure, so that callers can print and leave in one
// statement.
int fail(std::FILE* err, const std::string& why) {
    std::fprintf(err, "lumenfold: %s\n", why.c_str());
    return 1;
}

// With neither --bom nor a detector name the parts list is written. The caller has already refused
// the two options together, so testing bom first hides nothing.
int exportCsv(const CommandLine& cl, const lf::Scene& scene, const lf::BenchAnalysis& a, std::FILE* err) {
    std::string data;
    if (cl.bom) {
        data = lf::bomCsv(scene);
    } else if (cl.detector.empty()) {
        data = lf::partsListCsv(scene);
    } else {
        const lf::Element* det = nullptr;
        // The name must match exactly, case included; when several detectors share it, the first
        // in scene order is exported.
        for (const lf::Element& e : scene.elements) {
            if (e.type == lf::ElemType::Detector && e.name == cl.detector) {
                det = &e;
                break;
            }
        }
        if (!det) return fail(err, "no detector named \"" + cl.detector + "\" in " + cl.layoutFile);
        data = lf::detectorCsv(*det, a.detStats.at(det->id));
    }
    std::string error;
    return lf::writeOutputFile(cl.outputPath, data, &error) ? 0 : fail(err, error);
}

}  // namespace

// Ask this before runWindowlessCommand(), which treats whatever is not help, usage or trace as an
// export.
bool isWindowlessCommand(const CommandLine& cl) {
    using A = CommandLine::Action;
    return cl.action == A::Help || cl.action == A::Usage || cl.action == A::Trace || cl.action == A::Export;
}

int runWindowlessCommand(const CommandLine& cl, const StartupPaths& paths, std::FILE* out, std::FILE* err) {
    using A = CommandLine::Action;
    if (cl.action == A::Help) {
        std::fputs(kHelp, out);
        return 0;
    }
    if (cl.action == A::Usage) {
        std::fprintf(err, "lumenfold: %s (see lumenfold --help)\n", cl.usageError.c_str());
        return 2;
    }
    const bool csv = cl.action == A::Export && endsWithCsv(cl.outputPath);
    // CSV is tested separately from the picture formats, so a .csv path must be let through here
    // before an unknown ending is refused.
    if (cl.action == A::Export && !csv && pictureFormatOf(cl.outputPath) == PictureFormat::None) {
        std::fprintf(err, "lumenfold: the output must end in .svg, .pdf, .png or .csv (see lumenfold --help)\n");
        return 2;
    }
    if (cl.action == A::Export && !cl.paper.empty() && pictureFormatOf(cl.outputPath) != PictureFormat::Pdf) {
        std::fprintf(err, "lumenfold: --template writes a .pdf (see lumenfold --help)\n");
        return 2;
    }
    // Refuses both --bom with a picture output and --bom beside --detector, which would ask for
    // two tables in one file.
    if (cl.action == A::Export && cl.bom && (!csv || !cl.detector.empty())) {
        std::fprintf(err, "lumenfold: --bom writes a .csv on its own (see lumenfold --help)\n");
        return 2;
    }
    if (cl.action == A::Export && !csv && !cl.detector.empty()) {
        std::fprintf(err, "lumenfold: --detector goes with a .csv output (see lumenfold --help)\n");
        return 2;
    }

    lf::Scene scene;
    std::string error;
    if (!lf::loadScene(scene, cl.layoutFile, &error)) return fail(err, error);
    // The window's defaults: interference on, the default trace settings.
    const lf::BenchAnalysis a = lf::analyzeBench(scene, lf::TraceSettings{}, true);

    if (cl.action == A::Trace) {
        const std::string report = cl.json ? lf::traceReportJson(scene, a) : lf::traceReportText(scene, a);
        std::fputs(report.c_str(), out);
        return 0;
    }
    if (csv) return exportCsv(cl, scene, a, err);
    RgbaImage logo;
    // A logo that cannot be read does not stop the export: the picture input then gets a null
    // logo.
    const bool haveLogo = readRgbaImage(paths.assetsDir + "/logo_small.rgba", logo);
    PictureInput in{scene, a.trace, a.detStats, BenchLook{}, haveLogo ? &logo : nullptr};
    if (!cl.paper.empty()) {
        // Whatever is not exactly "letter" becomes A4 here.
        const Paper paper = cl.paper == "letter" ? Paper::Letter : Paper::A4;
        return exportPrintTemplate(cl.outputPath, in, paper, &error) ? 0 : fail(err, error);
    }
    return exportPicture(cl.outputPath, in, kDefaultPixelsPerMm, &error) ? 0 : fail(err, error);
}
