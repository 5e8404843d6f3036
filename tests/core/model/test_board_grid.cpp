#include "core/model/board_grid.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

#include "core/analysis/bench_analysis.h"
#include "core/check/bench_check.h"
#include "core/model/catalog.h"
#include "core/report/trace_report.h"
#include "core/trace/trace.h"
#include "support/board_cases.h"
#include "support/builders.h"

namespace lf {
namespace {

using testing::at;
using testing::elementAt;

Scene board(bool metric, double pitch = 0) {
    Scene s;
    s.hardware.metric = metric;
    s.hardware.pitch_mm = pitch;
    return s;
}

TEST(BoardGrid, SidesHolesAndCaptionOfEachStandard) {
    const Scene imperial = board(false), metric = board(true), coarse = board(true, 50);
    EXPECT_DOUBLE_EQ(boardWidthMm(imperial), 609.6);
    EXPECT_DOUBLE_EQ(boardWidthMm(metric), 600);
    EXPECT_EQ(holeCount(metric.hardware, 600), 24);
    EXPECT_EQ(holeCount(coarse.hardware, 450), 9);
    EXPECT_DOUBLE_EQ(holeCentre(imperial.hardware, 0, 0).x, 12.7);
    EXPECT_DOUBLE_EQ(holeCentre(metric.hardware, 2, 1).x, 62.5);
    EXPECT_DOUBLE_EQ(holeCentre(metric.hardware, 2, 1).y, 37.5);
    EXPECT_DOUBLE_EQ(beamHeight(imperial.hardware), 76.2);
    EXPECT_DOUBLE_EQ(beamHeight(metric.hardware), 75);
    EXPECT_EQ(boardCaption(imperial), "24 x 18 in breadboard  -  1/4 in holes on 1 in centres");
    EXPECT_EQ(boardCaption(metric), "600 x 450 mm breadboard  -  M6 holes on 25 mm centres");
    EXPECT_EQ(boardCaption(coarse), "600 x 450 mm breadboard  -  M6 holes on 50.00 mm centres");
}

// Where a post stands against the holes: on one, along a row or column within
// a slotted base's reach, or anywhere else with a clamping fork.
TEST(BoardGrid, PostReachOnBothBoards) {
    const struct {
        const char* name;
        Scene scene;
        Vec2 post;
        PostFit fit;
        char axis;
        int column, row;
        double dx, dy;
    } cases[] = {
        {"imperial, on the first hole", board(false), {12.7, 12.7}, PostFit::OnHole, 0, 1, 1, 0, 0},
        {"imperial, within the tolerance", board(false), {38.5, 12.3}, PostFit::OnHole, 0, 2, 1, 0.4, -0.4},
        {"imperial, along a row", board(false), {22.7, 13.0}, PostFit::SlottedBase, 'X', 1, 1, 10, 0.3},
        {"imperial, along a column", board(false), {38.1, 50.1}, PostFit::SlottedBase, 'Y', 2, 2, 0, 12},
        {"imperial, between rows and columns", board(false), {20, 20}, PostFit::Fork, 0, 1, 1, 7.3, 7.3},
        {"imperial, off the board", board(false), {-30, 12.7}, PostFit::Fork, 0, 1, 1, -42.7, 0},
        {"metric, on a hole", board(true), {37.5, 62.5}, PostFit::OnHole, 0, 2, 3, 0, 0},
        {"metric, along a column", board(true), {12.5, 19.5}, PostFit::SlottedBase, 'Y', 1, 1, 0, 7},
        {"metric, along a row", board(true), {24.9, 12.5}, PostFit::SlottedBase, 'X', 1, 1, 12.4, 0},
        {"metric, diagonal", board(true), {30, 30}, PostFit::Fork, 0, 2, 2, -7.5, -7.5},
        {"custom 50 mm pitch, along a row", board(true, 50), {55, 25}, PostFit::SlottedBase, 'X', 2, 1, -20, 0},
    };
    for (const auto& c : cases) {
        const PostPlacement p = placePost(c.scene, c.post);
        EXPECT_EQ(p.fit, c.fit) << c.name;
        EXPECT_EQ(p.axis, c.axis) << c.name;
        EXPECT_EQ(p.column, c.column) << c.name;
        EXPECT_EQ(p.row, c.row) << c.name;
        EXPECT_NEAR(p.offset.x, c.dx, 1e-9) << c.name;
        EXPECT_NEAR(p.offset.y, c.dy, 1e-9) << c.name;
    }
}

// Each board through every user of its size and holes; a metric board once
// took 25.4 mm per step in all of them but the drawing.
TEST(BoardGrid, EveryUserTakesTheBoardsOwnSizeAndHoles) {
    TraceSettings settings;
    settings.threads = 1;
    for (const testing::BoardCase& c : testing::boardCases()) {
        SCOPED_TRACE(c.name);
        const Scene& s = c.scene;
        const double p = c.pitchMm;
        EXPECT_NEAR(boardWidthMm(s), c.widthMm, 1e-9);
        EXPECT_NEAR(boardDepthMm(s), c.depthMm, 1e-9);
        EXPECT_EQ(holeCount(s.hardware, boardWidthMm(s)), c.columns);
        EXPECT_EQ(holeCount(s.hardware, boardDepthMm(s)), c.rows);
        // The last hole sits half a pitch in from the far edges, as the first from the near ones.
        const Vec2 last = holeCentre(s.hardware, c.columns - 1, c.rows - 1);
        EXPECT_NEAR(last.x, c.widthMm - p / 2, 1e-9);
        EXPECT_NEAR(last.y, c.depthMm - p / 2, 1e-9);

        // The snap grid and the parts list's hole: 0.4 pitch from the centre of column 5, row 3.
        const Vec2 near{4.9 * p, 2.1 * p};
        EXPECT_NEAR(holeGridPoint(s.hardware, near).x, 4.5 * p, 1e-9);
        EXPECT_NEAR(holeGridPoint(s.hardware, near).y, 2.5 * p, 1e-9);
        EXPECT_EQ(nearestHole(s, near).column, 5);
        EXPECT_EQ(nearestHole(s, near).row, 3);
        EXPECT_EQ(nearestHole(s, {c.widthMm + 3, c.depthMm + 3}).column, c.columns);
        EXPECT_EQ(nearestHole(s, {c.widthMm + 3, c.depthMm + 3}).row, c.rows);

        // The bench check: 3 mm inside an edge is on the board, 3 mm outside is not.
        const struct {
            Vec2 p;
            bool off;
        } spots[] = {{{c.widthMm - 3, 100}, false},
                     {{c.widthMm + 3, 100}, true},
                     {{100, c.depthMm - 3}, false},
                     {{100, c.depthMm + 3}, true},
                     {{3, 3}, false},
                     {{-3, 100}, true},
                     {{300, -3}, true}};
        Scene checked = s;
        for (const auto& spot : spots) checked.add(elementAt(ElemType::BeamBlock, spot.p.x, spot.p.y));
        const std::vector<CheckItem> items = benchCheck(checked, trace(checked, settings), settings);
        for (size_t i = 0; i < std::size(spots); ++i) {
            const int id = checked.elements[i].id;
            const bool off = std::any_of(items.begin(), items.end(), [id](const CheckItem& item) {
                return item.kind == CheckKind::OffBoard && item.elementId == id;
            });
            EXPECT_EQ(off, spots[i].off) << "block at " << spots[i].p.x << ", " << spots[i].p.y;
        }

        // The tracing area: a laser along the board runs out to the margin past its edge.
        Scene lit = s;
        lit.add(at(makePreset(PresetId::Laser), 100, c.depthMm / 2, 0));
        const BenchAnalysis a = analyzeBench(lit, settings, false);
        double reach = 0;
        for (const Segment& seg : a.trace.segments) reach = std::max({reach, seg.a.x, seg.b.x});
        EXPECT_NEAR(reach, c.widthMm + settings.beyondBoard, 1e-6);

        // The report: millimetres on every board, whole inches as well on an imperial one.
        const nlohmann::json board = nlohmann::json::parse(traceReportJson(lit, a)).at("board");
        EXPECT_NEAR(board.at("width_mm").get<double>(), c.widthMm, 1e-9);
        EXPECT_NEAR(board.at("depth_mm").get<double>(), c.depthMm, 1e-9);
        EXPECT_NEAR(board.at("pitch_mm").get<double>(), p, 1e-9);
        EXPECT_EQ(board.at("grid"), s.hardware.metric ? "metric" : "imperial");
        EXPECT_EQ(board.contains("width_in"), !s.hardware.metric);
        if (!s.hardware.metric) {
            EXPECT_EQ(board.at("width_in"), 24);
        }
    }
}

// Duplicates move a whole number of pitches, at least one board step.
TEST(BoardGrid, WholePitchStep) {
    const struct {
        const char* name;
        Scene scene;
        double step;
    } cases[] = {
        {"imperial", board(false), 25.4},
        {"imperial, 12.7 mm pitch", board(false, 12.7), 25.4},
        {"metric", board(true), 25},
        {"metric, 30 mm pitch", board(true, 30), 30},
        {"metric, 7 mm pitch", board(true, 7), 28},
        {"metric, 5 mm pitch", board(true, 5), 25},
    };
    for (const auto& c : cases) EXPECT_NEAR(wholePitchStep(c.scene.hardware), c.step, 1e-9) << c.name;
}

}  // namespace
}  // namespace lf
