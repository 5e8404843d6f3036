#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/model/catalog.h"
#include "core/model/examples.h"
#include "harness.h"
#include "support/builders.h"
#include "ui/draw/colors.h"
#include "ui/panels/bench_cover.h"
#include "ui/panels/detector_plots.h"
#include "window_readback.h"

namespace {

const int kExample0Sensor = 5;
const int kExample4Port = 7;

// One-pixel-wide filled column of a plot, as the draw list holds it.
struct Column {
    float x, top, bottom;
    ImU32 col;
};

// The one-pixel columns of a window's plots whose colour passes the filter,
// ordered left to right.
std::vector<Column> columns(const Harness& h, const char* window, const std::function<bool(ImU32)>& keep) {
    std::vector<Column> out;
    const ImDrawList* dl = h.drawList(window);
    if (!dl) return out;
    const ImVector<ImDrawVert>& v = dl->VtxBuffer;
    for (int i = 0; i + 3 < v.Size; ++i) {
        const ImDrawVert &a = v[i], &b = v[i + 1], &c = v[i + 2], &d = v[i + 3];
        const bool quad = std::fabs(b.pos.x - a.pos.x - 1) < 0.01f && b.pos.y == a.pos.y && c.pos.x == b.pos.x &&
                          d.pos.x == a.pos.x && c.pos.y == d.pos.y && c.pos.y > a.pos.y && a.col == b.col &&
                          a.col == c.col && a.col == d.col;
        if (quad && keep(a.col)) {
            out.push_back({a.pos.x, a.pos.y, c.pos.y, a.col});
            i += 3;
        }
    }
    std::sort(out.begin(), out.end(), [](const Column& p, const Column& q) { return p.x < q.x; });
    return out;
}

int channel(ImU32 col, int shift) { return int((col >> shift) & 0xFF); }
int red(ImU32 col) { return channel(col, IM_COL32_R_SHIFT); }
int green(ImU32 col) { return channel(col, IM_COL32_G_SHIFT); }
int blue(ImU32 col) { return channel(col, IM_COL32_B_SHIFT); }
int alpha(ImU32 col) { return channel(col, IM_COL32_A_SHIFT); }

// Sensor picture columns are opaque and 40 px tall at scale 1.
std::vector<Column> pictureColumns(const Harness& h, const char* window) {
    std::vector<Column> all = columns(h, window, [](ImU32 c) { return alpha(c) == 255; });
    std::vector<Column> out;
    for (const Column& c : all)
        if (std::fabs(c.bottom - c.top - 40) < 0.01f) out.push_back(c);
    return out;
}

std::vector<Column> profileFill(const Harness& h, const char* window) {
    return columns(h, window, [](ImU32 c) { return c == IM_COL32(246, 116, 30, 60); });
}

std::vector<Column> spectrumFill(const Harness& h, const char* window) {
    return columns(h, window, [](ImU32 c) { return alpha(c) == 140; });
}

// Detector figures are held back while the layout settles; tests skip that.
// The strip is made tall enough for every row.
void showDetectorWindows(Harness& h) {
    h.frame();
    h.app.detWindows.settleFrames = 0;
    h.app.res.dock.ratios.strip = 0.9f;
    h.frame(2);
}

// A bench of detectors and nothing else, with made-up analyses in place of
// the (empty) traced ones; they stay until the scene changes.
struct SyntheticBench {
    Harness h{ImVec2(1520, 1200)};
    std::vector<int> ids;

    explicit SyntheticBench(const std::vector<lf::DetStats>& stats) {
        lf::Scene s;
        for (size_t i = 0; i < stats.size(); ++i) {
            lf::Element d = lf::makePreset(lf::PresetId::Detector);
            d.x = 100 + 50.0 * i;
            d.y = 100;
            ids.push_back(s.add(d)->id);
        }
        h.app.setScene(s);
        // Popped out, each in a window of its own that a test can resize.
        h.app.detWindows.floating.insert(ids.begin(), ids.end());
        h.frame();
        for (size_t i = 0; i < stats.size(); ++i) h.app.trace.analysis.detStats[ids[i]] = stats[i];
        h.app.detWindows.settleFrames = 0;
        h.frame(2);
        // As after a pan: windows a test resizes over the bench stay where they are.
        h.app.canvas.fitFollowsResize = false;
    }

    std::string window(size_t i) const {
        const lf::Element* e = h.app.doc.scene.find(ids[i]);
        return e->name + "###det" + std::to_string(e->id);
    }
};

// Uniform light of the given power per cell over 256 cells, white.
lf::DetStats uniformLight(float perCell) {
    lf::DetStats st;
    st.profile.assign(256, perCell);
    st.profileR = st.profileG = st.profileB = st.profile;
    st.power = 256.0 * perCell;
    st.rays = 10;
    return st;
}

}  // namespace

TEST(DetectorPlots, ColumnsCoverEveryCellOnce) {
    struct Case {
        float w;
        int cells;
    };
    const Case cases[] = {{294, 512}, {294, 256}, {600, 8}, {60, 4096}, {61, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " px, " << c.cells << " cells");
        const int n = int(c.w);
        EXPECT_EQ(columnCells(0, c.w, c.cells).first, 0);
        EXPECT_EQ(columnCells(n - 1, c.w, c.cells).last, c.cells - 1);
        for (int col = 0; col + 1 < n; ++col) {
            const CellSpan a = columnCells(col, c.w, c.cells), b = columnCells(col + 1, c.w, c.cells);
            ASSERT_LE(a.first, a.last) << "column " << col;
            // No cell is skipped; with fewer cells than columns a cell repeats.
            ASSERT_TRUE(b.first == a.last + 1 || (b.first == a.first && c.cells < n)) << "column " << col;
        }
    }
}

TEST(DetectorPlots, SpectrumHeightOnLinearAndLogarithmicAxes) {
    struct Case {
        double k, scale;
        bool logAxis;
        float height;
    };
    const Case cases[] = {
        {0, 1, false, 0},   {0.5, 1, false, 0.5f}, {2, 1, false, 1},    // linear, capped at the top
        {1, 1, true, 1},    {0.01, 1, true, 0.5f}, {1e-4, 1, true, 0},  // four decades
        {1e-5, 1, true, 0}, {0, 1, true, 0},       {-1, 1, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(spectrumHeight(c.k, c.scale, c.logAxis), c.height, 1e-6)
            << "k " << c.k << (c.logAxis ? " log" : " linear");
}

TEST(DetectorWindows, SpectrometerShowsAColouredBandWithWavelengthGrowingRight) {
    Harness h;
    showDetectorWindows(h);
    ASSERT_TRUE(h.app.trace.analysis.detStats.at(5).dispMirrored);

    // The sensor picture: a band of many colours, blue on the left and red on
    // the right although the light lands mirrored on the sensor.
    const std::string w = readback::detectorFigures(kExample0Sensor);
    const std::vector<Column> picture = pictureColumns(h, w.c_str());
    ASSERT_GT(picture.size(), 40u);
    const ImU32 left = picture.front().col, right = picture.back().col;
    EXPECT_GT(blue(left), red(left));
    EXPECT_GT(red(right), blue(right));
    EXPECT_TRUE(std::any_of(picture.begin(), picture.end(),
                            [](const Column& c) { return green(c.col) > red(c.col) && green(c.col) > blue(c.col); }));

    // The spectrum is never mirrored: short wavelengths on the left.
    const std::vector<Column> spectrum = spectrumFill(h, w.c_str());
    ASSERT_GT(spectrum.size(), 40u);
    EXPECT_GT(blue(spectrum.front().col), red(spectrum.front().col));
    EXPECT_GT(red(spectrum.back().col), blue(spectrum.back().col));

    EXPECT_TRUE(readback::shows(w.c_str(), "Spectrum received (power per nm)"));
    // The position labels are exchanged too: the positive end on the left.
    EXPECT_TRUE(readback::shows(w.c_str(), "+0.787 in mirrored  -  shared scale -0.787 in"));
    EXPECT_FALSE(readback::shows(w.c_str(), "Fringe visibility"));
}

TEST(DetectorWindows, InterferometerProfileShowsFringes) {
    Harness h;
    h.app.loadExample(4);
    showDetectorWindows(h);

    const std::string w = readback::detectorFigures(kExample4Port);
    const std::vector<Column> fill = profileFill(h, w.c_str());
    ASSERT_GT(fill.size(), 40u);
    float tallest = 0;
    for (const Column& c : fill) tallest = std::max(tallest, c.bottom - c.top);
    // A fringe: the profile rises above 60 % of its peak after falling below 30 %.
    int fringes = 0;
    bool dark = true;
    float lastX = fill.front().x - 1;
    for (const Column& c : fill) {
        if (std::fabs(c.x - lastX - 1) > 0.01f) dark = true;  // a column without light
        const float height = c.bottom - c.top;
        if (dark && height > 0.6f * tallest) {
            ++fringes;
            dark = false;
        } else if (!dark && height < 0.3f * tallest) {
            dark = true;
        }
        lastX = c.x;
    }
    EXPECT_GE(fringes, 3);
    EXPECT_TRUE(readback::shows(w.c_str(), "Fringe visibility"));
}

TEST(DetectorWindows, SharedScaleShowsATenthOfTheLightATenthAsBright) {
    struct Case {
        bool shared;
        int dimRed;           // picture brightness of the dimmer detector
        float dimFillHeight;  // its profile fill, from 2 px above the plot bottom
    };
    // Full scale: 255, and a fill 1 + (60 - 8) px high. A tenth: 255·0.1^0.55, 1 + 5.2 px.
    const Case cases[] = {{true, 72, 6.2f}, {false, 255, 53.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shared ? "shared scale" : "own scale");
        SyntheticBench b({uniformLight(1.0f), uniformLight(0.1f)});
        b.h.app.display.sharedDetectorScale = c.shared;
        b.h.frame();
        const std::vector<Column> brightPicture = pictureColumns(b.h, b.window(0).c_str());
        const std::vector<Column> dimPicture = pictureColumns(b.h, b.window(1).c_str());
        ASSERT_FALSE(brightPicture.empty());
        ASSERT_FALSE(dimPicture.empty());
        EXPECT_EQ(red(brightPicture[brightPicture.size() / 2].col), 255);
        EXPECT_EQ(red(dimPicture[dimPicture.size() / 2].col), c.dimRed);

        const std::vector<Column> brightFill = profileFill(b.h, b.window(0).c_str());
        const std::vector<Column> dimFill = profileFill(b.h, b.window(1).c_str());
        ASSERT_FALSE(brightFill.empty());
        ASSERT_FALSE(dimFill.empty());
        const Column& bf = brightFill[brightFill.size() / 2];
        const Column& df = dimFill[dimFill.size() / 2];
        EXPECT_NEAR(bf.bottom - bf.top, 53.0f, 0.01f);
        EXPECT_NEAR(df.bottom - df.top, c.dimFillHeight, 0.01f);
    }
}

TEST(DetectorWindows, NarrowWindowStillDrawsSixtyPixelPlots) {
    SyntheticBench b({uniformLight(1.0f)});
    ImGui::SetWindowSize(b.window(0).c_str(), ImVec2(30, 420));
    b.h.frame(2);
    EXPECT_EQ(pictureColumns(b.h, b.window(0).c_str()).size(), 60u);
    EXPECT_EQ(profileFill(b.h, b.window(0).c_str()).size(), 60u);
}

TEST(DetectorWindows, DetectorWithoutAnalysisGetsAnEmptyOne) {
    SyntheticBench b({uniformLight(1.0f)});
    b.h.app.trace.analysis.detStats.erase(b.ids[0]);
    b.h.frame();
    ASSERT_EQ(b.h.app.trace.analysis.detStats.count(b.ids[0]), 1u);
    const std::string w = b.window(0);
    EXPECT_TRUE(pictureColumns(b.h, w.c_str()).empty());
    EXPECT_TRUE(readback::shows(w.c_str(), "No light reaches this detector"));
    EXPECT_TRUE(readback::shows(w.c_str(), "Power received 0 mW"));
    EXPECT_FALSE(readback::shows(w.c_str(), "Spectrum received"));
}

TEST(DetectorWindows, MoreSectionFigures) {
    struct Case {
        double power, wlMin, wlMax;
        const char* photocurrent;
        const char* wavelength;
        const char* dispersion;  // from the end rows of the per-wavelength list
    };
    // Responsivity 0.45 A/W; two lines 10 mm apart are 0.1 mm per nm.
    const Case cases[] = {
        {1, 632.8, 632.8, "Photocurrent 450.000 µA", "Wavelength 632.8 nm", nullptr},
        {3, 500, 600, "Photocurrent 1.350 mA", "Wavelengths 500 - 600 nm", "Dispersion 0.00394 in/nm  (254 nm/in)"},
        {1, 632.8, 632.849, "Photocurrent 450.000 µA", "Wavelength 632.8 nm", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.photocurrent);
        lf::DetStats st = uniformLight(float(c.power / 256));
        st.power = c.power;
        st.wlMin = c.wlMin;
        st.wlMax = c.wlMax;
        if (c.dispersion) st.perWl = {{c.wlMin, c.power / 2, -5}, {c.wlMax, c.power / 2, 5}};
        SyntheticBench b({st});
        const std::string w = b.window(0);
        ImGui::SetWindowSize(w.c_str(), ImVec2(310, 800));  // room for every row
        b.h.frame();
        b.h.clickItem("More", w.c_str());
        b.h.frame();
        EXPECT_TRUE(readback::shows(w.c_str(), c.photocurrent));
        EXPECT_TRUE(readback::shows(w.c_str(), c.wavelength));
        EXPECT_EQ(readback::shows(w.c_str(), "Dispersion"), c.dispersion != nullptr);
        if (c.dispersion) {
            EXPECT_TRUE(readback::shows(w.c_str(), c.dispersion));
        }
    }
}

TEST(DetectorWindows, HidingACardOrWindowClearsShowWindowAndIsNoEdit) {
    Harness h;
    showDetectorWindows(h);
    ASSERT_FALSE(h.app.doc.modified);
    const std::string card = readback::detectorFigures(kExample0Sensor);
    ASSERT_NE(card.find("Detectors/"), std::string::npos) << "figures start in the strip: " << card;
    h.clickItem("x", card.c_str());
    h.frame();
    EXPECT_FALSE(h.app.doc.scene.find(kExample0Sensor)->showWindow);
    EXPECT_EQ(readback::detectorFigures(kExample0Sensor), "");
    EXPECT_FALSE(h.app.doc.modified) << "hiding is a view change";
    const int steps = int(h.app.doc.undoStack.size());

    // Shown again and popped out, then closed by its title bar's button.
    h.app.doc.scene.find(kExample0Sensor)->showWindow = true;
    h.app.res.dock.ratios.strip = 0.3f;
    h.frame();
    h.clickItem("Pop out", readback::detectorFigures(kExample0Sensor).c_str());
    h.frame(2);
    const std::string own = readback::detectorFigures(kExample0Sensor);
    if (h.app.detWindows.floating.count(kExample0Sensor)) {
        ASSERT_EQ(own, "Line sensor###det5");
        const ItemProbe::Item* close = readback::closeButton(h.probe, own.c_str());
        ASSERT_NE(close, nullptr);
        h.click(close->rect.GetCenter());
        h.frame();
        EXPECT_FALSE(h.app.doc.scene.find(kExample0Sensor)->showWindow);
    }
    EXPECT_FALSE(h.app.doc.modified);
    EXPECT_EQ(int(h.app.doc.undoStack.size()), steps) << "no step to undo";
}

namespace {

// The analysis books a continuum in steps of 0.2 nm into whole bins, so each
// bin holds a whole number of steps: the comb the plot must not show.
std::vector<float> steppedBand(double specMin, double specMax, double from, double to, float perStep) {
    std::vector<float> bins(600, 0.0f);
    for (double wl = from + 0.1; wl < to; wl += 0.2)
        bins[size_t((wl - specMin) / (specMax - specMin) * 600)] += perStep;
    return bins;
}

void addLine(std::vector<float>& bins, double specMin, double specMax, double wl, float power) {
    bins[size_t((wl - specMin) / (specMax - specMin) * 600)] += power;
}

lf::DetStats spectrumLight(std::vector<float> bins, double specMin, double specMax) {
    lf::DetStats st = uniformLight(0.01f);
    st.spectrum = std::move(bins);
    st.specMin = specMin;
    st.specMax = specMax;
    return st;
}

// Fill columns in runs of adjacent columns.
std::vector<std::vector<Column>> adjacentRuns(const std::vector<Column>& fill) {
    std::vector<std::vector<Column>> runs;
    for (const Column& c : fill) {
        if (runs.empty() || std::fabs(c.x - runs.back().back().x - 1) > 0.01f) runs.emplace_back();
        runs.back().push_back(c);
    }
    return runs;
}

// How often a run's top turns between rising and falling, steps under half a pixel aside.
int turns(const std::vector<Column>& run) {
    int count = 0, last = 0;
    for (size_t i = 1; i < run.size(); ++i) {
        const float d = run[i - 1].top - run[i].top;
        const int dir = d > 0.5f ? 1 : d < -0.5f ? -1 : 0;
        if (dir == 0) continue;
        if (last != 0 && dir != last) ++count;
        last = dir;
    }
    return count;
}

// Vertices drawn in the spectrum outline's colour.
std::vector<ImVec2> outlinePoints(const Harness& h, const char* window) {
    std::vector<ImVec2> out;
    if (const ImDrawList* dl = h.drawList(window))
        for (const ImDrawVert& v : dl->VtxBuffer)
            if (v.col == colors::kSpectrumOutline) out.push_back(v.pos);
    return out;
}

}  // namespace

// Guards against the comb of bins that hold one step more or less than their
// neighbours showing as spikes in the fill and its outline.
TEST(DetectorPlots, BroadbandSpectrumIsOneSmoothCurveUnderItsOutline) {
    struct Case {
        const char* name;
        double specMin, specMax, from, to;
    };
    const Case cases[] = {
        {"wide axis: two or three steps a bin", 420, 680, 420, 680},
        {"band inside a wide axis", 420, 680, 470, 600},
        {"20 nm axis: one bin in six lit", 622.8, 642.8, 625, 635},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyntheticBench b({spectrumLight(steppedBand(c.specMin, c.specMax, c.from, c.to, 1e-3f), c.specMin, c.specMax)});
        const std::string w = b.window(0);
        ImGui::SetWindowSize(w.c_str(), ImVec2(340, 420));
        b.h.frame(2);
        const std::vector<std::vector<Column>> runs = adjacentRuns(spectrumFill(b.h, w.c_str()));
        ASSERT_EQ(runs.size(), 1u) << "one filled stretch";
        const std::vector<Column>& run = runs.front();
        const float plot = 300 * float(c.to - c.from) / float(c.specMax - c.specMin);
        EXPECT_GT(float(run.size()), 0.8f * plot);
        EXPECT_LE(turns(run), 1) << "rises, stays, falls: no comb";
        const float tallest = std::min_element(run.begin(), run.end(), [](const Column& p, const Column& q) {
                                  return p.top < q.top;
                              })->top;
        EXPECT_NEAR(run.front().bottom - tallest, 58, 1) << "the curve's peak reaches the top";

        // The outline runs along the fill's top: nothing stands above it.
        const std::vector<ImVec2> outline = outlinePoints(b.h, w.c_str());
        ASSERT_GT(outline.size(), run.size());
        int onTop = 0;
        for (const ImVec2& p : outline) {
            // The highest fill top within a pixel, where the line's corners may reach.
            float near = FLT_MAX;
            for (const Column& col : run)
                if (std::fabs(col.x + 0.5f - p.x) <= 1.0f) near = std::min(near, col.top);
            if (near == FLT_MAX) continue;
            EXPECT_GT(p.y, near - 1.6f) << "outline above the fill at x " << p.x;
            onTop += std::fabs(p.y - near) < 1.6f;
        }
        EXPECT_GT(onTop, int(run.size()));
    }
}

// Narrow lines are not smoothed away: each stays a thin stroke of full height.
TEST(DetectorPlots, NarrowLinesStayLinesAlsoOnAContinuum) {
    struct Case {
        const char* name;
        double specMin, specMax;
        std::vector<double> lines;
        bool continuum;
    };
    const Case cases[] = {
        {"laser", 622.8, 642.8, {632.8}, false},
        {"three lines", 490, 610, {500, 550, 600}, false},
        {"laser on a lamp", 420, 680, {632.8}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> bins = c.continuum ? steppedBand(c.specMin, c.specMax, c.specMin, c.specMax, 1e-4f)
                                              : std::vector<float>(600, 0.0f);
        for (double wl : c.lines) addLine(bins, c.specMin, c.specMax, wl, 1.0f);
        SyntheticBench b({spectrumLight(bins, c.specMin, c.specMax)});
        const std::string w = b.window(0);
        ImGui::SetWindowSize(w.c_str(), ImVec2(340, 420));
        b.h.frame(2);
        const std::vector<Column> fill = spectrumFill(b.h, w.c_str());
        ASSERT_FALSE(fill.empty());
        std::vector<Column> tall;
        for (const Column& col : fill)
            if (col.bottom - col.top > 57) tall.push_back(col);
        ASSERT_EQ(adjacentRuns(tall).size(), c.lines.size()) << "one full-height stroke a line";
        for (const std::vector<Column>& stroke : adjacentRuns(tall)) EXPECT_LE(stroke.size(), 2u);
        if (c.continuum) {
            const std::vector<std::vector<Column>> runs = adjacentRuns(fill);
            ASSERT_EQ(runs.size(), 1u);
            const float at = (tall.front().x - fill.front().x) / (fill.back().x - fill.front().x);
            EXPECT_NEAR(at, (632.8 - 420) / 260, 0.02) << "the line where its wavelength is";
            int low = 0;
            for (const Column& col : fill) low += col.bottom - col.top < 6;
            EXPECT_GT(low, int(fill.size()) - 3) << "the lamp lies low beside the line";
        } else {
            EXPECT_EQ(adjacentRuns(fill).size(), c.lines.size()) << "nothing filled between the lines";
        }
    }
}

namespace {

// The screen rectangles of the detector windows shown in the last frame.
std::vector<ImRect> detectorWindowRects(const Harness& h) {
    std::vector<ImRect> out;
    for (const lf::Element& e : h.app.doc.scene.elements) {
        if (e.type != lf::ElemType::Detector || !e.showWindow) continue;
        const ImGuiWindow* w = ImGui::FindWindowByName(("###det" + std::to_string(e.id)).c_str());
        if (w && w->Active) out.push_back(w->Rect());
    }
    return out;
}

}  // namespace

TEST(DetectorWindows, EveryExamplesDetectorsPopOut) {
    // By default the figures sit in the strip beside the canvas; popped out,
    // each opens in a window of its own, clear of the others.
    for (const ImVec2 size : {ImVec2(1520, 920), ImVec2(1000, 650)}) {
        Harness h(size);
        h.frame(6);
        for (int example = 0; example < lf::exampleCount(); ++example) {
            h.app.loadExample(example);
            h.frame(6);
            EXPECT_TRUE(detectorWindowRects(h).empty()) << example;
            const ImGuiWindow* strip = ImGui::FindWindowByName("Detectors");
            ASSERT_NE(strip, nullptr);
            const ImRect canvas(h.app.canvas.view.pos, h.app.canvas.view.pos + h.app.canvas.view.size);
            EXPECT_FALSE(strip->Rect().Overlaps(canvas)) << example;

            size_t detectors = 0;
            for (const lf::Element& e : h.app.doc.scene.elements) {
                if (e.type != lf::ElemType::Detector) continue;
                h.app.detWindows.floating.insert(e.id);
                if (e.showWindow) ++detectors;
            }
            h.app.window.status.clear();
            h.frame(3);
            // Every one pops out; one that finds no room beside the bench opens over it, and says so.
            const std::vector<ImRect> rects = detectorWindowRects(h);
            EXPECT_EQ(rects.size(), detectors) << example;
            // Windows beside the bench never overlap; over it, they may, with every title bar in sight.
            bool over = false;
            for (size_t i = 0; i < rects.size(); ++i) {
                const bool iOver = coversBench(rects[i], h.app.canvas.view, h.app.doc.scene, h.app.trace.analysis.trace);
                over = over || iOver;
                for (size_t j = i + 1; j < rects.size(); ++j) {
                    const bool jOver = coversBench(rects[j], h.app.canvas.view, h.app.doc.scene, h.app.trace.analysis.trace);
                    if (!iOver && !jOver) {
                        EXPECT_FALSE(rects[i].Overlaps(rects[j])) << "example " << example << ": " << i << ", " << j;
                    }
                    const ImVec2 d = rects[i].Min - rects[j].Min;
                    EXPECT_GT(std::fabs(d.x) + std::fabs(d.y), 10) << "example " << example << ": " << i << ", " << j;
                }
            }
            if (detectors > 0) {
                EXPECT_NE(h.app.window.status.find("figures are in a window"), std::string::npos);
            }
            if (over && detectors == 1) {
                EXPECT_NE(h.app.window.status.find("over the bench"), std::string::npos) << h.app.window.status;
            }
            EXPECT_FALSE(h.app.doc.modified) << "popping out is a view change";
        }
    }
}

// Guards against the unit label giving way to a neighbour on a narrow scale.
TEST(DetectorPlots, WavelengthScaleAlwaysShowsItsUnit) {
    Harness h;
    const struct {
        double a, b;
        float w;
        const char* shows;
    } cases[] = {
        {400, 700, 300, "700nm"},   {400, 700, 60, "700nm"},
        {400, 700, 35, "700nm"},    {591, 594, 200, "591.0-594.0nm"},  // no round wavelength inside
        {550, 550, 200, "550.0nm"},
    };
    for (const auto& c : cases) {
        ImGui::NewFrame();
        ImGui::SetNextWindowSize(ImVec2(c.w + 40, 100));
        ImGui::Begin("scale test");
        wavelengthScale(c.a, c.b, c.w, h.app.res.fontSmall);
        ImGui::End();
        ImGui::Render();
        EXPECT_TRUE(readback::shows("scale test", c.shows))
            << c.a << "-" << c.b << " in " << c.w << ": " << readback::text("scale test");
    }
}

// Guards against "Pop out" leaving the card docked, silently, when the bench
// leaves no room for a window.
TEST(DetectorWindows, PopOutAlwaysPopsOutAndSaysWhere) {
    Harness h;
    // A collimated beam as wide as the board, caught by a detector as wide.
    lf::Element src = lf::testing::at(lf::makePreset(lf::PresetId::Collimated), 5, 228.6, 0);
    src.size = 450;
    src.rays = 300;
    lf::Element det = lf::testing::at(lf::makePreset(lf::PresetId::Detector), 600, 228.6, 180);
    det.size = 450;
    lf::Scene s;
    s.add(src);
    const int id = s.add(det)->id;
    h.app.setScene(s);
    showDetectorWindows(h);
    h.app.res.dock.ratios.strip = 0.3f;
    h.frame(2);
    // Zoomed in, the beam fills the canvas.
    h.app.canvas.view.scale *= 3;
    h.app.canvas.fitFollowsResize = false;
    h.frame();
    h.clickItem("Pop out", readback::detectorFigures(id).c_str());
    h.frame(2);
    EXPECT_TRUE(h.app.detWindows.floating.count(id));
    const std::string own = readback::detectorFigures(id);
    EXPECT_NE(own.find("###det"), std::string::npos) << own;
    EXPECT_NE(h.app.window.status.find("figures are in a window"), std::string::npos) << h.app.window.status;
    EXPECT_NE(h.app.window.status.find("over the bench"), std::string::npos) << h.app.window.status;
    // It is the user's to move: the next frames leave it where it was dragged.
    const ImGuiWindow* w = ImGui::FindWindowByName(own.c_str());
    ASSERT_NE(w, nullptr);
    const ImVec2 before = w->Pos, title = w->Pos + ImVec2(40, 8);
    h.drag(title, title + ImVec2(-200, 150));
    h.frame(3);
    EXPECT_NEAR(w->Pos.x, before.x - 200, 1);
    EXPECT_NEAR(w->Pos.y, before.y + 150, 1);
}
