/*
 * Runs the commands that need no window and turns their outcome into the process exit code.
 * Control goes through fixed stages: help and usage errors, checks that the export options fit the
 * output's extension, reading the layout, then one bench analysis whose results the trace, check
 * and export branches share. Sweep and align commands branch off after the layout is read, before
 * that analysis. Reports go to the output stream and complaints to the error stream, so a report
 * can be piped on its own. Every stage returns at once on failure, so the later ones may rely on
 * what the earlier ones established.
 */
#include "app/shell/cli.h"

#include <string>

#include "app/export/dxf_export.h"
#include "app/export/picture_export.h"
#include "app/export/print_template.h"
#include "app/export/step_export.h"
#include "app/shell/cli_align.h"
#include "app/shell/cli_sweep.h"
#include "app/shell/rgba_image.h"
#include "core/analysis/bench_analysis.h"
#include "core/base/file_output.h"
#include "core/check/all_findings.h"
#include "core/check/expected_findings.h"
#include "core/hardware/bill_of_materials.h"
#include "core/hardware/hardware_check.h"
#include "core/model/layout_file.h"
#include "core/report/check_report.h"
#include "core/report/csv_export.h"
#include "core/report/trace_report.h"

namespace {

// Printed alone for help and after the complaint for a usage error. Its defaults and exit codes
// are plain text, not taken from the constants, so a change to a value such as
// lf::kStrayThreshold_mW has to be repeated here.
const char* const kHelp =
    "Usage:\n"
    "  lumenfold [LAYOUT.lfl]          open the program, with a layout file or example 0\n"
    "  lumenfold trace LAYOUT.lfl [--json] [--strict]\n"
    "                                  trace the bench and print the power budget and every\n"
    "                                  detector's figures, as text or as JSON\n"
    "  lumenfold check LAYOUT.lfl [--json] [--strict] [--stray THRESHOLD_mW]\n"
    "                                  trace the bench and list what looks wrong with it,\n"
    "                                  with every beam above THRESHOLD_mW (1 mW when not\n"
    "                                  given) that leaves the board or ends on an optic;\n"
    "                                  exit code 3 when it lists anything not marked expected\n"
    "  lumenfold export LAYOUT.lfl OUT.svg|OUT.pdf|OUT.png [--style paper|screen] [--mounts]\n"
    "                                  write the bench picture: SVG and PDF at true scale,\n"
    "                                  PNG at 4 pixels per mm; paper colours are the default\n"
    "                                  for SVG and PDF, the screen's for PNG; --mounts draws\n"
    "                                  the mounts and posts, collisions in red\n"
    "  lumenfold export LAYOUT.lfl OUT.csv [--detector NAME | --bom]\n"
    "                                  write the parts list, one detector's profile,\n"
    "                                  spectrum and figures, or the bill of materials\n"
    "  lumenfold export LAYOUT.lfl OUT.pdf --template a4|letter [--mounts]\n"
    "                                  write the 1:1 print template tiled onto pages\n"
    "  lumenfold export LAYOUT.lfl OUT.dxf|OUT.step\n"
    "                                  write a 1:1 drawing in mm for the workshop, with layers\n"
    "                                  BOARD, HOLES, OPTICS, MOUNTS, POSTS, BEAMS and LABELS,\n"
    "                                  or a 3-D model of the board, hardware, optics and beams\n"
    "  lumenfold sweep LAYOUT.lfl --vary \"NAME.FIELD=START:STOP:STEP\" [--vary ...]\n"
    "                [--shard I/N] [--out OUT.csv|OUT.json] [--strict]\n"
    "                                  trace every point of the grid of field values (both\n"
    "                                  ends included) on all cores: one row per point with\n"
    "                                  each detector's power, centroid and widths; --shard\n"
    "                                  runs part I (0 to N-1) of N, and the parts' outputs\n"
    "                                  concatenate to the whole run's; a grid value out of\n"
    "                                  range is stored as the file reader would store it,\n"
    "                                  said once on standard error, and fails --strict\n"
    "  lumenfold sensitivity LAYOUT.lfl --detector NAME --figure FIGURE [--by AMOUNT] [--json]\n"
    "                                  how much each element's angle and its position along\n"
    "                                  and across its axis move one detector figure (power,\n"
    "                                  centroid, fwhm, rmsWidth, beamDiameter, ...), most\n"
    "                                  first, with the turn or shift that moves it by AMOUNT\n"
    "                                  (0.1 in the figure's unit)\n"
    "  lumenfold aim LAYOUT.lfl --mirror NAME --at TARGET [--mirror NAME --at TARGET]\n"
    "                [--out OUT.lfl]   turn a mirror, grating or splitter so that the laser\n"
    "                                  beam leaving it meets TARGET (an element's name or\n"
    "                                  X,Y in mm); with two of each, turn both so that the\n"
    "                                  beam passes the first target, then the second; with\n"
    "                                  no laser, a lamp's or beam source's chief ray\n"
    "  lumenfold tolerance LAYOUT.lfl --tol \"PATTERN.FIELD=AMOUNT\" [--tol ...] [--runs N]\n"
    "                [--seed S] [--shard I/N] [--out OUT.csv|OUT.json]\n"
    "                [--pass \"DETECTOR.FIGURE>VALUE\"] [--json]\n"
    "                                  trace N runs (1000), each with every toleranced field\n"
    "                                  drawn about its value: AMOUNT is a standard deviation\n"
    "                                  (0.5mrad, 0.1mm, 20um, ...) or uniform:HALFWIDTH; * and\n"
    "                                  ? in PATTERN match element names; prints each column's\n"
    "                                  mean, deviation and 5/50/95 percentiles and the share\n"
    "                                  of runs passing every --pass (of this shard's runs);\n"
    "                                  the same seed gives the same runs on any machine and\n"
    "                                  over any shards\n"
    "  lumenfold --version             print the version\n"
    "  lumenfold --check-files         check the program's files and the tracer\n"
    "  lumenfold --help                show this text\n"
    "Problems met while reading a layout (a value that is not a number, a block cut\n"
    "short, ...) are listed on standard error with their line; --strict makes any of\n"
    "them fail the command.\n"
    "Exit codes: 0 success, 1 unreadable layout (or, with --strict, one read with\n"
    "problems), unwritable output or a target no angle reaches, 2 bad usage, 3 the\n"
    "bench check found something.\n"
    "trace, check, export, sweep, sensitivity, aim and tolerance open no window and need\n"
    "no display.\n";

// The length test comes first because size() - 4 would wrap around for a shorter path. Only
// all-lower and all-upper case match; a mixed ending such as .Csv does not count as CSV.
bool endsWithCsv(const std::string& path) {
    return path.size() >= 4 &&
           (path.compare(path.size() - 4, 4, ".csv") == 0 || path.compare(path.size() - 4, 4, ".CSV") == 0);
}

// Returns the exit code for a failed command, so a caller can report and leave in one statement.
int fail(std::FILE* err, const std::string& why) {
    std::fprintf(err, "lumenfold: %s\n", why.c_str());
    return 1;
}

// Chooses the table by option: the bill of materials first, then the parts list when no detector
// is named, else that detector's data. The analysis must come from this same scene, since the
// detector's figures are looked up by its id.
int exportCsv(const CommandLine& cl, const lf::Scene& scene, const lf::BenchAnalysis& a, std::FILE* err) {
    std::string data;
    if (cl.bom) {
        data = lf::bomCsv(scene);
    } else if (cl.detector.empty()) {
        data = lf::partsListCsv(scene);
    } else {
        const lf::Element* det = nullptr;
        for (const lf::Element& e : scene.elements) {
            // The name must match exactly, and the type test passes over other elements of the
            // same name. If two detectors share a name, the first in scene order is exported.
            if (e.type == lf::ElemType::Detector && e.name == cl.detector) {
                det = &e;
                break;
            }
        }
        if (!det) return fail(err, "no detector named \"" + cl.detector + "\" in " + cl.layoutFile);
        data = lf::detectorCsv(*det, a.detStats.at(det->id), &a.beams, &scene);
    }
    std::string error;
    return lf::writeOutputFile(cl.outputPath, data, &error) ? 0 : fail(err, error);
}

// Lists what reading the layout repaired or lost, "FILE:LINE: text" like a
// compiler; false when --strict makes that a failure.
bool reportProblems(const CommandLine& cl, const lf::ReadProblems& problems, std::FILE* err) {
    for (const lf::ReadProblem& p : problems)
        std::fprintf(err, "%s:%d: %s\n", cl.layoutFile.c_str(), p.line, p.text.c_str());
    // Figures of a cut bench look like a sound bench's (a detector that is gone reads nothing).
    if (lf::cutOffProblem(problems) && !cl.strict)
        std::fprintf(err, "lumenfold: %s: the file looks cut off; the results cover only what was read\n",
                     cl.layoutFile.c_str());
    // Without --strict the problems are only listed and the command goes on with what was read;
    // with it, a single one is enough to stop.
    if (problems.empty() || !cl.strict) return true;
    std::fprintf(err, "lumenfold: %zu problem%s reading %s (--strict)\n", problems.size(),
                 problems.size() == 1 ? "" : "s", cl.layoutFile.c_str());
    return false;
}

// Exit code 3 when the check found anything not marked expected.
int runCheck(const CommandLine& cl, const lf::Scene& scene, const lf::BenchAnalysis& a,
             const lf::TraceWorkspace& traced, std::FILE* out) {
    // A negative value stands for no --stray given and takes the default; 0 is a threshold of its
    // own.
    const double strayAbove_mW = cl.stray_mW >= 0 ? cl.stray_mW : lf::kStrayThreshold_mW;
    // The findings combine the analysis with the bench held by the workspace that produced it, so
    // the settings given here must be the ones runWindowlessCommand traced with.
    const std::vector<lf::CheckItem> items =
        lf::allFindings(scene, traced.bench(), a, lf::TraceSettings{}, strayAbove_mW);
    const std::string report = cl.json ? lf::checkReportJson(scene, items) : lf::checkReportText(items);
    std::fputs(report.c_str(), out);
    // The report above lists every item, expected ones included; only the others decide the exit
    // code.
    return lf::unexpectedCount(items) == 0 ? 0 : 3;
}

}  // namespace

// The caller opens the window for any action not listed here, once it has dealt with the version
// and file check itself. A new windowless action therefore has to be added both here and in
// runWindowlessCommand.
bool isWindowlessCommand(const CommandLine& cl) {
    using A = CommandLine::Action;
    return cl.action == A::Help || cl.action == A::Usage || cl.action == A::Trace || cl.action == A::Export ||
           cl.action == A::Check || cl.action == A::Sweep || cl.action == A::Align;
}

// Expects an action that isWindowlessCommand accepts: whatever is not handled by an earlier branch
// falls through to the picture export at the end. The paths serve only to find the logo.
int runWindowlessCommand(const CommandLine& cl, const StartupPaths& paths, std::FILE* out, std::FILE* err) {
    using A = CommandLine::Action;
    if (cl.action == A::Help) {
        std::fputs(kHelp, out);
        return 0;
    }
    if (cl.action == A::Usage) {
        std::fprintf(err, "lumenfold: %s\n%s", cl.usageError.c_str(), kHelp);
        return 2;
    }
    // These three are false for every action but Export, so tests on them further down need not
    // ask for the action again.
    const bool csv = cl.action == A::Export && endsWithCsv(cl.outputPath);
    const bool dxf = cl.action == A::Export && isDxfPath(cl.outputPath);
    const bool step = cl.action == A::Export && isStepPath(cl.outputPath);
    // All option checks come before the layout is opened, so a wrong combination returns 2 even
    // when the file could not be read.
    if (cl.action == A::Export && !csv && !dxf && !step && pictureFormatOf(cl.outputPath) == PictureFormat::None) {
        std::fprintf(
            err, "lumenfold: the output must end in .svg, .pdf, .png, .dxf, .step or .csv (see lumenfold --help)\n");
        return 2;
    }
    if ((dxf || step) && !cl.style.empty()) {
        std::fprintf(err, "lumenfold: --style goes with a picture (see lumenfold --help)\n");
        return 2;
    }
    // Past this check a paper size implies a PDF path, so the template branch at the end need not
    // look at the format.
    if (cl.action == A::Export && !cl.paper.empty() && pictureFormatOf(cl.outputPath) != PictureFormat::Pdf) {
        std::fprintf(err, "lumenfold: --template writes a .pdf (see lumenfold --help)\n");
        return 2;
    }
    // Rejects both a wrong extension and --detector beside --bom; exportCsv would otherwise write
    // the bill of materials and ignore the detector.
    if (cl.action == A::Export && cl.bom && (!csv || !cl.detector.empty())) {
        std::fprintf(err, "lumenfold: --bom writes a .csv on its own (see lumenfold --help)\n");
        return 2;
    }
    // Only the CSV branch reads the detector name, so with any other output it would have no
    // effect.
    if (cl.action == A::Export && !csv && !cl.detector.empty()) {
        std::fprintf(err, "lumenfold: --detector goes with a .csv output (see lumenfold --help)\n");
        return 2;
    }
    if (cl.action == A::Export && csv && cl.mounts) {
        std::fprintf(err, "lumenfold: --mounts goes with a picture or a template (see lumenfold --help)\n");
        return 2;
    }
    // DXF and STEP were refused above, so after this a style can only accompany an ordinary
    // picture.
    if (cl.action == A::Export && (csv || !cl.paper.empty()) && !cl.style.empty()) {
        std::fprintf(err, "lumenfold: --style goes with a picture (see lumenfold --help)\n");
        return 2;
    }

    lf::Scene scene;
    std::string error;
    lf::ReadProblems problems;
    // A layout that cannot be loaded ends here with code 1; repairs made while reading arrive in
    // problems instead and are judged by the next line.
    if (!lf::loadScene(scene, cl.layoutFile, &error, &problems)) return fail(err, error);
    if (!reportProblems(cl, problems, err)) return 1;
    // These two take only the scene and leave before the analysis below, whose results they are
    // not given.
    if (cl.action == A::Sweep) return runSweepCommand(cl, scene, out, err);
    if (cl.action == A::Align) return runAlignCommand(cl, scene, out, err);
    // The window's defaults: interference on, the default trace settings.
    lf::TraceWorkspace workspace;
    // Filled once by the call below together with the workspace, and read by the trace, check,
    // CSV, DXF and picture branches.
    lf::BenchAnalysis a;
    // The check reads no path figures, so it skips their re-traces.
    lf::analyzeBench(scene, lf::TraceSettings{}, true, workspace, a, cl.action != A::Check);

    if (cl.action == A::Trace) {
        const std::string report = cl.json ? lf::traceReportJson(scene, a) : lf::traceReportText(scene, a);
        std::fputs(report.c_str(), out);
        return 0;
    }
    if (cl.action == A::Check) return runCheck(cl, scene, a, workspace, out);
    if (csv) return exportCsv(cl, scene, a, err);
    // The drawing reuses the beams already traced, while the STEP model starts from the scene and
    // the default settings.
    if (dxf) return exportDxf(cl.outputPath, lf::benchDrawing(scene, a.trace), &error) ? 0 : fail(err, error);
    if (step)
        return exportStep(cl.outputPath, lf::benchModel(scene, lf::TraceSettings{}), &error) ? 0 : fail(err, error);
    RgbaImage logo;
    // The logo is optional: if it cannot be read the picture gets a null pointer and the export
    // goes on. Otherwise the input points at the local image, which must outlive the export calls
    // below.
    const bool haveLogo = readRgbaImage(paths.assetsDir + "/logo_small.rgba", logo);
    PictureInput in{scene, a.trace, a.detStats, BenchLook{}, haveLogo ? &logo : nullptr};
    // The search runs only for --mounts. The look is given the address of this vector in either
    // case, so without mounts it sees an empty list, not a null pointer, and the vector has to
    // live until the export returns.
    const std::vector<lf::Collision> collisions =
        cl.mounts ? lf::findCollisions(scene, lf::TraceSettings{}) : std::vector<lf::Collision>{};
    in.look.mounts = cl.mounts;
    in.look.collisions = &collisions;
    // With no --style the format decides. For a template that means the PDF default, as a style
    // beside --template was refused above. Any text other than "paper" is taken as the screen
    // style.
    in.look.style = cl.style.empty()      ? defaultPictureStyle(pictureFormatOf(cl.outputPath))
                    : cl.style == "paper" ? PictureStyle::Paper
                                          : PictureStyle::Screen;
    if (!cl.paper.empty()) {
        // Only "letter" selects Letter; any other non-empty value means A4.
        const Paper paper = cl.paper == "letter" ? Paper::Letter : Paper::A4;
        return exportPrintTemplate(cl.outputPath, in, paper, &error) ? 0 : fail(err, error);
    }
    return exportPicture(cl.outputPath, in, kDefaultPixelsPerMm, &error) ? 0 : fail(err, error);
}
