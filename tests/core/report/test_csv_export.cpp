/*
 * Checks CSV output from the single field up to whole exports. The first two tests pin how a
 * number or a text becomes a field, the third how a point on the board becomes a hole number. The
 * last two take a bench from a saved layout or the built-in examples, export it and split the text
 * back into rows to compare with the scene or the analysis. The number test swaps the process-wide
 * locale, so it must put the old one back before later tests run.
 */
#include "core/report/csv_export.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "core/analysis/bench_analysis.h"
#include "core/base/csv_text.h"
#include "core/model/board_grid.h"
#include "core/model/examples.h"
#include "core/model/layout_file.h"

namespace {

// A final newline adds no empty entry, so the size is the row count. A newline inside a quoted
// field would still split that row in two.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A decimal comma, as several desktop locales have it.
struct CommaNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

}  // namespace

TEST(CsvText, NumbersKeepThePointWhateverTheLocale) {
    // The locale object owns the facet made with new and deletes it. The checks below are EXPECT,
    // not ASSERT, so a failure still reaches the line that restores the saved locale.
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
    EXPECT_EQ(lf::numText(1234.5678, 2), "1234.57");
    // A small negative number keeps its sign when it rounds to zero, but a negative zero loses it.
    EXPECT_EQ(lf::numText(-0.0001, 2), "-0.00");
    EXPECT_EQ(lf::numText(-0.0, 1), "0.0");
    EXPECT_EQ(lf::numText(0.5, 0), "0");
    std::locale::global(saved);
}

TEST(CsvText, FieldsAreQuotedAndFormulasDefused) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Lens 1", "Lens 1"},
        {"f=100, BK7", "\"f=100, BK7\""},
        {"the \"big\" one", "\"the \"\"big\"\" one\""},
        {"two\nlines", "\"two\nlines\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "'+1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(lf::csvText(c.in), c.out) << c.in;
}

TEST(CsvExport, NearestHoleCountsFromTheLeftAndFrontAndStaysOnTheBoard) {
    lf::Scene scene;  // 24 x 18 in
    const struct {
        double x, y;
        int column, row;
    } cases[] = {
        {12.7, 12.7, 1, 1},                      // on the first hole
        {25.39, 25.41, 1, 2},                    // half-way between holes rounds by the inch square
        {390, 120, 16, 5},    {-50, -50, 1, 1},  // off the board: the nearest edge hole
        {1000, 1000, 24, 18},
    };
    // The hole number is the inch square plus one, held to the board: 390 / 25.4 = 15.35 gives
    // column 16, and 25.39 is still in the first square while 25.41 is in the second.
    for (const auto& c : cases) {
        const lf::HolePosition h = lf::nearestHole(scene, {c.x, c.y});
        EXPECT_EQ(h.column, c.column) << c.x << ", " << c.y;
        EXPECT_EQ(h.row, c.row) << c.x << ", " << c.y;
    }
}

TEST(CsvExport, PartsListHasOneRowPerElementWithItsKeyData) {
    lf::Scene scene;
    ASSERT_TRUE(lf::loadScene(scene, std::string(LF_TEST_DATA) + "/michelson_interferometer.lfl"));
    const std::vector<std::string> rows = lines(lf::partsListCsv(scene));
    ASSERT_EQ(rows.size(), scene.elements.size() + 1);
    // rfind at position 0 is a starts-with test, so the columns after the angle are left open
    // here.
    EXPECT_EQ(rows[0].rfind("name,kind,key data,x (mm),y (mm),x (in),y (in),angle (deg),", 0), 0u);
    // Row 0 is the header, so rows[2] is the second element. The inch columns are millimetres over
    // 25.4: 160 / 25.4 = 6.2992.
    EXPECT_EQ(rows[2],
              "Expander L1 f=20,Biconvex lens,f = 20.0 mm; 3.0 mm "
              "thick,160.00,250.00,6.2992,9.8425,0.00,7,10,7,10,-5.59,8.70,clamping fork");
    EXPECT_EQ(rows[7],
              "Output port,Detector,512 pixels,390.00,120.00,15.3543,4.7244,90.00,16,5,16,5,-3.70,-6.80,clamping fork");
}

// Every example: the profile holds the received power, one row per cell, and
// the spectrum its 600 bins.
TEST(CsvExport, DetectorProfileSumsToTheReceivedPower) {
    for (int i = 0; i < lf::exampleCount(); ++i) {
        const lf::Scene scene = lf::makeExample(i);
        const lf::BenchAnalysis a = lf::analyzeBench(scene, lf::TraceSettings{}, true);
        for (const lf::Element& e : scene.elements) {
            if (e.type != lf::ElemType::Detector) continue;
            const lf::DetStats& st = a.detStats.at(e.id);
            const std::string csv = lf::detectorCsv(e, st);
            // The leading newline ties the match to the start of a line, and the + 1 below skips
            // it again.
            const size_t profileAt = csv.find("\nposition (mm),power (mW),R (mW),G (mW),B (mW)\n");
            const size_t spectrumAt = csv.find("\nwavelength (nm),power (mW)\n");
            ASSERT_NE(profileAt, std::string::npos) << lf::exampleName(i);
            ASSERT_NE(spectrumAt, std::string::npos) << lf::exampleName(i);
            const std::vector<std::string> profile = lines(csv.substr(profileAt + 1, spectrumAt - profileAt - 1));
            ASSERT_EQ(profile.size(), st.profile.size() + 1) << "a header and one row per cell";
            double sum = 0;
            // Row 0 is the header. stod starts after the first comma and stops at the next one, so
            // it reads just the total power column.
            for (size_t k = 1; k < profile.size(); ++k) sum += std::stod(profile[k].substr(profile[k].find(',') + 1));
            // Light that spreads past the sensor's ends is not in the profile.
            EXPECT_NEAR(sum, st.power, 0.02 * st.power + 1e-6) << lf::exampleName(i) << " / " << e.name;
            EXPECT_EQ(lines(csv.substr(spectrumAt + 1)).size(), st.spectrum.size() + 1);
        }
    }
}
