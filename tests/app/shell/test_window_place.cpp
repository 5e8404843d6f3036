/*
 * Checks the arithmetic that places the main window on a screen. Monitors and windows are plain
 * rectangles of x, y, width and height in one shared coordinate space, so no display is needed.
 * openingPlace chooses a rectangle from the connected monitors and the saved places, a second
 * group of calls reads, updates and writes those saved places as text, and monitorOf finds the
 * monitor a window belongs to.
 */
#include "app/shell/window_place.h"

#include <gtest/gtest.h>

namespace {

const FrameSize kNoFrame{};
// On the laptop's 1280 x 770 work area this leaves 1280 - 2 - 2 = 1276 by 770 - 30 - 2 = 738 for
// the contents, starting at 2, 30.
const FrameSize kFrame{2, 30, 2, 2};  // a title bar and thin borders

void expectRect(const ScreenRect& got, const ScreenRect& want, const char* what) {
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.w, want.w) << what;
    EXPECT_EQ(got.h, want.h) << what;
}

}  // namespace

// The window opens inside the work area: a small screen shrinks it, a saved
// place on a connected monitor wins, and nothing starts off-screen.
TEST(WindowPlace, OpensInsideTheWorkArea) {
    const MonitorArea laptop{"eDP-1 1280x800+0+0", {0, 0, 1280, 770}};  // a 30 px panel at the bottom
    const MonitorArea wide{"DP-2 2560x1440+1280+0", {1280, 0, 2560, 1440}};
    // A place is shrunk to the work area before it is moved. 1520 x 920 becomes 1280 x 770, which
    // fits only at 0, 0. A window 800 wide at x 1000 would end at 1800, so it slides left to 1280
    // - 800 = 480 and keeps its size and its y.
    const struct {
        const char* what;
        std::vector<MonitorArea> monitors;
        std::vector<SavedPlace> saved;
        FrameSize frame;
        ScreenRect want;
        bool fromSaved;
    } cases[] = {
        {"a small screen: the whole work area", {laptop}, {}, kNoFrame, {0, 0, 1280, 770}, false},
        {"a small screen with a frame: room left for it", {laptop}, {}, kFrame, {2, 30, 1276, 738}, false},
        {"a large screen: the wanted size", {wide}, {}, kNoFrame, {1280, 0, 1520, 920}, false},
        {"a saved place on a connected monitor",
         {laptop, wide},
         {{wide.key, {1400, 100, 1000, 700}}},
         kNoFrame,
         {1400, 100, 1000, 700},
         true},
        {"the latest saved place whose monitor is connected",
         {laptop},
         {{"HDMI-1 1920x1080+0+0", {10, 10, 1800, 1000}}, {laptop.key, {50, 40, 900, 600}}},
         kNoFrame,
         {50, 40, 900, 600},
         true},
        {"a saved place too large and partly off the screen is brought in",
         {laptop},
         {{laptop.key, {400, 300, 1520, 920}}},
         kNoFrame,
         {0, 0, 1280, 770},
         true},
        {"a saved place off the right edge slides back",
         {laptop},
         {{laptop.key, {1000, 100, 800, 600}}},
         kNoFrame,
         {480, 100, 800, 600},
         true},
        {"no monitor known: the wanted size", {}, {}, kNoFrame, {0, 0, 1520, 920}, false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so a call that forgets to set it fails the
        // test.
        bool fromSaved = !c.fromSaved;
        expectRect(openingPlace(c.monitors, c.saved, 1520, 920, c.frame, fromSaved), c.want, c.what);
        EXPECT_EQ(fromSaved, c.fromSaved) << c.what;
    }
}

TEST(WindowPlace, PlacesAreKeptPerMonitorLatestFirst) {
    // A line holds x, y, width and height, and the rest of it is the monitor's key. The second
    // line has no numbers and the third has a width of 0, so both are dropped.
    std::vector<SavedPlace> places =
        readSavedPlaces("10 20 800 600 eDP-1 1280x800+0+0\nnot a place\n0 0 0 5 zero\n5 6 700 500 DP-2 a b\n");
    ASSERT_EQ(places.size(), 2u) << "lines that are not places are skipped";
    EXPECT_EQ(places[1].monitor, "DP-2 a b") << "a monitor's key may hold spaces";
    // This monitor is already in the list, so its entry is replaced and moves to the front instead
    // of being added again.
    rememberPlace(places, {"DP-2 a b", {1, 2, 900, 700}});
    ASSERT_EQ(places.size(), 2u) << "one place per monitor";
    EXPECT_EQ(places[0].monitor, "DP-2 a b");
    EXPECT_EQ(savedPlacesText(places), "1 2 900 700 DP-2 a b\n10 20 800 600 eDP-1 1280x800+0+0\n");
    EXPECT_EQ(readSavedPlaces(savedPlacesText(places)).size(), 2u);
    // Twenty new keys on top of the two already held go well past the limit of 8.
    for (int i = 0; i < 20; ++i) rememberPlace(places, {"monitor " + std::to_string(i), {0, 0, 100, 100}});
    EXPECT_LE(places.size(), 8u) << "old monitors drop off";
}

TEST(WindowPlace, TheMonitorOfAWindowHoldsItsMiddle) {
    // The first window's middle is at x 1000 + 800 / 2 = 1400, past the border at 1280. The
    // second's is at -300, on no monitor, so the nearest is taken. With no monitors at all the
    // index is -1.
    const std::vector<MonitorArea> two = {{"a", {0, 0, 1280, 800}}, {"b", {1280, 0, 1920, 1080}}};
    EXPECT_EQ(monitorOf(two, {1000, 100, 800, 600}), 1) << "mostly on the second";
    EXPECT_EQ(monitorOf(two, {-500, 100, 400, 300}), 0) << "off every screen: the nearest";
    EXPECT_EQ(monitorOf({}, {0, 0, 10, 10}), -1);
}
