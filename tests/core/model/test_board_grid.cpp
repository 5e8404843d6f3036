#include "core/model/board_grid.h"

#include <gtest/gtest.h>

#include <string>

namespace lf {
namespace {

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

}  // namespace
}  // namespace lf
