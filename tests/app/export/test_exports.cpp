#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/export/picture_export.h"
#include "app/export/print_template.h"
#include "core/analysis/bench_analysis.h"
#include "core/model/examples.h"
#include "core/report/trace_report.h"
#include "harness.h"
#include "support/board_cases.h"
#include "temp_dir.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a program with these arguments, no shell between; its exit status, or -1.
int run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A word of a PDF's text with its box, points from the page's top-left corner.
struct PdfWord {
    int page;
    double xMin, yMin, xMax, yMax;
    std::string text;
};

// The words of a PDF as pdftotext's bounding boxes give them.
std::vector<PdfWord> pdfWords(const std::string& html) {
    std::vector<PdfWord> out;
    int page = -1;
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::istringstream lines(html);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("<page ") != std::string::npos) ++page;
        std::smatch m;
        if (std::regex_search(line, m, word))
            out.push_back({page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    }
    return out;
}

}  // namespace

TEST(Exports, FormatFollowsTheExtension) {
    const struct {
        const char* path;
        PictureFormat format;
    } cases[] = {
        {"a.svg", PictureFormat::Svg},  {"dir.x/A.PDF", PictureFormat::Pdf}, {"b.Png", PictureFormat::Png},
        {"c.csv", PictureFormat::None}, {"svg", PictureFormat::None},        {"dir.svg/file", PictureFormat::None},
    };
    for (const auto& c : cases) EXPECT_EQ(pictureFormatOf(c.path), c.format) << c.path;
}

// The template's pages: the fewer of portrait and landscape, overlapping by 10 mm.
TEST(Exports, TemplatePageGrid) {
    const struct {
        Paper paper;
        int wIn, dIn;
        double pageW;
        int columns, rows;
    } cases[] = {
        {Paper::A4, 24, 18, 210, 4, 2},  // 609.6 x 457.2 mm on 190 x 277 mm printable
        {Paper::Letter, 24, 18, 215.9, 4, 2}, {Paper::A4, 6, 4, 210, 1, 1},  // a tie keeps portrait
        {Paper::A4, 7, 7, 210, 1, 1},                                        // 177.8 mm square fits one portrait page
        {Paper::A4, 48, 12, 297, 5, 2},                                      // landscape: 10 pages against 14 portrait
    };
    for (const auto& c : cases) {
        const TemplateLayout t = templateLayout(c.paper, c.wIn * 25.4, c.dIn * 25.4);
        EXPECT_DOUBLE_EQ(t.pageW, c.pageW) << c.wIn << " x " << c.dIn;
        EXPECT_EQ(t.columns, c.columns) << c.wIn << " x " << c.dIn;
        EXPECT_EQ(t.rows, c.rows) << c.wIn << " x " << c.dIn;
    }
}

// The numbers in a template's margins name the holes beside them, on every
// board: a metric board's once drifted 9.5 mm off by column 24, and a 12.7 mm
// pitch was numbered to 24 only.
TEST(Exports, TemplateHoleNumbersSitOnTheirHoles) {
    for (const lf::testing::BoardCase& c : lf::testing::boardCases()) {
        SCOPED_TRACE(c.name);
        const TemplateLayout t = templateLayout(Paper::A4, c.widthMm, c.depthMm);
        // What a page shows starts this far along the board for each page before it.
        const double stepX = t.pageW - 2 * kTemplateMarginMm - kTemplateOverlapMm;
        const double stepY = t.pageH - 2 * kTemplateMarginMm - kTemplateOverlapMm;
        std::set<int> columns, rows;
        for (int row = 0; row < t.rows; ++row)
            for (int col = 0; col < t.columns; ++col) {
                const HoleMarks marks = templateHoleMarks(c.scene, t, row, col);
                for (const HoleMark& m : marks.columns) {
                    const double boardX = m.at - kTemplateMarginMm + col * stepX;
                    EXPECT_NEAR(boardX, (m.number - 0.5) * c.pitchMm, 1e-9) << "column " << m.number;
                    columns.insert(m.number);
                }
                for (const HoleMark& m : marks.rows) {
                    // Pages run from the back edge of the board down the paper.
                    const double boardY = c.depthMm - row * stepY - (m.at - kTemplateMarginMm);
                    EXPECT_NEAR(boardY, (m.number - 0.5) * c.pitchMm, 1e-9) << "row " << m.number;
                    rows.insert(m.number);
                }
            }
        ASSERT_FALSE(columns.empty());
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(int(columns.size()), c.columns);
        EXPECT_EQ(*columns.rbegin(), c.columns);
        EXPECT_EQ(int(rows.size()), c.rows);
        EXPECT_EQ(*rows.rbegin(), c.rows);
    }
}

// Read back from the PDF of a metric board: every number above and below a
// page's hole columns is centred within 0.2 mm on the holes it names.
TEST(Exports, TemplateHoleNumbersReadBackFromThePdf) {
    const lf::testing::BoardCase c = lf::testing::boardCases()[1];
    ASSERT_TRUE(c.scene.hardware.metric);
    const lf::TraceResult none;
    const std::map<int, lf::DetStats> stats;
    std::string pdf;
    ASSERT_TRUE(renderPrintTemplate(PictureInput{c.scene, none, stats, BenchLook{}, nullptr}, Paper::A4, pdf, nullptr));
    TempDir dir;
    const std::string pdfPath = dir.file("t.pdf"), boxes = dir.file("t.html");
    std::ofstream(pdfPath, std::ios::binary) << pdf;
    if (run({"pdftotext", "-bbox", pdfPath, boxes}) != 0) GTEST_SKIP() << "pdftotext (poppler-utils) is not at hand";

    const TemplateLayout t = templateLayout(Paper::A4, c.widthMm, c.depthMm);
    const double stepX = t.pageW - 2 * kTemplateMarginMm - kTemplateOverlapMm;
    const double ptPerMm = 72 / 25.4, top = kTemplateMarginMm * ptPerMm,
                 bottom = (t.pageH - kTemplateMarginMm) * ptPerMm;
    const double left = kTemplateMarginMm * ptPerMm, right = (t.pageW - kTemplateMarginMm) * ptPerMm;
    std::set<int> seen;
    int numbers = 0;
    for (const PdfWord& w : pdfWords(readFile(boxes))) {
        // The column numbers: words of digits over the printable width, in the
        // strips just above and below it, short of the page label and the scale bar.
        const double middle = 0.5 * (w.yMin + w.yMax), strip = 4.5 * ptPerMm;
        const bool margin = (middle < top && middle > top - strip) || (middle > bottom && middle < bottom + strip);
        const bool over = w.xMin > left && w.xMax < right;
        if (!margin || !over || w.text.find_first_not_of("0123456789") != std::string::npos) continue;
        const int number = std::stoi(w.text), col = w.page % t.columns;
        const double ringX = kTemplateMarginMm + (number - 0.5) * c.pitchMm - col * stepX;
        EXPECT_NEAR(0.5 * (w.xMin + w.xMax) / ptPerMm, ringX, 0.2) << "column " << number << " on page " << w.page + 1;
        seen.insert(number);
        ++numbers;
    }
    EXPECT_EQ(int(seen.size()), c.columns) << numbers << " numbers read";
}

TEST(Exports, PictureSizeIsTheBoardAtTrueScale) {
    lf::Scene scene;
    scene.boardWidth = 12;
    scene.boardDepth = 6;
    const lf::TraceResult none;
    const std::map<int, lf::DetStats> stats;
    const PictureInput in{scene, none, stats, BenchLook{}, nullptr};
    std::string svg, png;
    ASSERT_TRUE(renderPicture(PictureFormat::Svg, in, 4, svg, nullptr));
    EXPECT_NE(svg.find("width=\"334.8mm\" height=\"182.4mm\""), std::string::npos);  // board + 2 x 15 mm
    ASSERT_TRUE(renderPicture(PictureFormat::Png, in, 2, png, nullptr));
    const auto be32 = [&](size_t at) {
        return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
               (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 670u);  // 334.8 mm at 2 px per mm, from the PNG header
    EXPECT_EQ(be32(20), 365u);
    std::string error;
    EXPECT_FALSE(renderPicture(PictureFormat::Png, in, 1000, png, &error)) << "beyond cairo's image size";
    EXPECT_FALSE(error.empty());
}

TEST(Exports, PictureDrawsTheLaserEnvelopesWhenShown) {
    const lf::Scene scene = lf::makeExample(2);  // a beam expander
    const lf::BenchAnalysis a = lf::analyzeBench(scene, lf::TraceSettings{}, true);
    ASSERT_FALSE(a.beams.branches.empty());
    PictureInput in{scene, a.trace, a.detStats, BenchLook{}, nullptr};
    std::string plain, envelopes;
    ASSERT_TRUE(renderPicture(PictureFormat::Svg, in, 4, plain, nullptr));
    in.look.beams = &a.beams;
    in.look.beamMagnification = 10;
    ASSERT_TRUE(renderPicture(PictureFormat::Svg, in, 4, envelopes, nullptr));
    const auto paths = [](const std::string& svg) {
        size_t n = 0;
        for (size_t at = svg.find("<path"); at != std::string::npos; at = svg.find("<path", at + 1)) ++n;
        return n;
    };
    EXPECT_GT(paths(envelopes), paths(plain));
}

TEST(Exports, FailedWritesLeaveNothingAndSayWhy) {
    TempDir dir;
    Harness h;
    h.frame();
    const struct {
        ExportKind kind;
        const char* name;
    } cases[] = {{ExportKind::Picture, "p.png"}, {ExportKind::Template, "t.pdf"}, {ExportKind::PartsList, "parts.csv"}};
    for (const auto& c : cases) {
        h.app.requestExport(c.kind);
        const std::string good = dir.file(c.name), bad = dir.file(std::string("missing/") + c.name);
        std::snprintf(h.app.dialogs.exporting.path, sizeof h.app.dialogs.exporting.path, "%s", good.c_str());
        h.app.runExport();
        EXPECT_EQ(h.app.window.status, "Exported " + good);
        EXPECT_GT(readFile(good).size(), 100u) << c.name;
        std::snprintf(h.app.dialogs.exporting.path, sizeof h.app.dialogs.exporting.path, "%s", bad.c_str());
        h.app.runExport();
        EXPECT_EQ(h.app.window.status.rfind("Could not write " + bad + ": ", 0), 0u) << h.app.window.status;
    }
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 3u) << "no temporary files left behind";
}

TEST(Exports, DetectorWindowAndReadoutsOfferTheirCsv) {
    TempDir dir;
    Harness h;
    h.frame(6);  // the detector figures appear once the canvas has settled
    // The strip tall enough that the button at the end is not clipped.
    h.app.res.dock.ratios.strip = 0.95f;
    h.frame(2);
    h.clickItem("Export CSV...");
    h.frame(2);
    EXPECT_EQ(h.app.dialogs.exporting.kind, ExportKind::DetectorCsv);
    ASSERT_TRUE(h.hasItem("Export")) << "the export dialog is open";
    const std::string path = dir.file("d.csv");
    std::snprintf(h.app.dialogs.exporting.path, sizeof h.app.dialogs.exporting.path, "%s", path.c_str());
    h.clickItem("Export");
    h.frame();
    EXPECT_EQ(h.app.window.status, "Exported " + path);
    EXPECT_EQ(readFile(path).rfind("quantity,value,unit\n", 0), 0u);

    // The readouts share a dock tab bar with the bench settings.
    h.clickScopedItem("##DockTabs", "##tabs", "Readouts");
    h.clickScopedItem("Readouts", "rt", "Elements");
    h.clickItem("Export parts list...");
    h.frame(2);
    EXPECT_EQ(h.app.dialogs.exporting.kind, ExportKind::PartsList);
    EXPECT_TRUE(h.hasItem("Export"));
}

// The command line's figures come from the same trace and analysis as the
// detector windows: on every example they are equal.
TEST(Exports, TraceReportMatchesTheDetectorWindows) {
    Harness h;
    for (int i = 0; i < lf::exampleCount(); ++i) {
        h.app.loadExample(i);
        h.frame();
        const lf::BenchAnalysis a = lf::analyzeBench(h.app.doc.scene, h.app.trace.settings, h.app.display.interference);
        const nlohmann::json report = nlohmann::json::parse(lf::traceReportJson(h.app.doc.scene, a));
        EXPECT_DOUBLE_EQ(report["power"]["emitted_mW"].get<double>(), h.app.trace.analysis.trace.emitted) << i;
        for (const nlohmann::json& d : report["detectors"]) {
            const lf::DetStats& st = h.app.trace.analysis.detStats.at(d["id"].get<int>());
            const std::string name = lf::exampleName(i) + std::string(" / ") + d["name"].get<std::string>();
            EXPECT_DOUBLE_EQ(d["power_mW"].get<double>(), st.power) << name;
            EXPECT_DOUBLE_EQ(d["centroid_mm"].get<double>(), st.centroid) << name;
            EXPECT_DOUBLE_EQ(d["fwhm_mm"].get<double>(), st.fwhm) << name;
            EXPECT_DOUBLE_EQ(d["visibility"].get<double>(), st.visibility) << name;
            EXPECT_DOUBLE_EQ(d["polarization"]["s1"].get<double>(), st.s1) << name;
        }
    }
}
