/*
 * Prints the bench at true size as a PDF tiled over A4 or Letter pages that overlap and can be
 * joined. The layout fixes the orientation and the page counts, and a page's row and column then
 * give the window of the board it shows; the drawing and the hole numbers both use that window, so
 * they agree. Each page is built in two passes: the bench, clipped and scaled to picture pixels,
 * then the marks and texts in points once that state is undone. Pages advance by the printable
 * size less the overlap, and the page count, the window, the dashed lines and the alignment marks
 * must all keep to that step.
 */
#include "app/export/print_template.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/export/cairo_stream.h"
#include "core/base/file_output.h"
#include "core/base/units.h"
#include "core/model/board_grid.h"
#include "ui/draw/cairo_surface.h"

namespace {

constexpr float kLabelFontPx = 12.5f;
constexpr double kScaleBarMm = 100;
constexpr double kMarkMm = 6;  // half length of an alignment cross
// The margins' contents, mm from the paper's edge or from the printable area.
constexpr double kPageLabelBaselineMm = 5;
// The bar's line lies 7 mm below the printable area, which is 3 mm from the paper's edge with the
// 10 mm margin. Its longest ticks reach up 2.5 mm, which leaves the band next to the printable
// area to the hole numbers.
constexpr double kScaleBarBelowMm = 7;
constexpr double kHoleTickMm = 1;
constexpr double kHoleNumberPt = 6.5;
// 6.5 pt is about 2.29 mm, and 0.72 of that gives digits about 1.65 mm high.
constexpr double kHoleNumberMm = kHoleNumberPt / kPointsPerMm * 0.72;  // digit height

// The first page covers the full printable length and each further page adds that length less the
// overlap. With 190 mm printable, a 450 mm board needs ceil(260 / 180) + 1 = 3 pages. At 370 mm
// the quotient is exactly 1, and the small subtraction keeps a rounding error from adding an empty
// page. The printable length must be greater than the overlap.
int pagesAlong(double extent, double printable) {
    if (extent <= printable) return 1;
    return int(std::ceil((extent - printable) / (printable - kTemplateOverlapMm) - 1e-9)) + 1;
}

// Path points are given in page millimetres and converted to points here. Line widths and font
// sizes bypass this helper and are given in points directly.
struct Mm {
    cairo_t* cr;
    void moveTo(double x, double y) const { cairo_move_to(cr, x * kPointsPerMm, y * kPointsPerMm); }
    void lineTo(double x, double y) const { cairo_line_to(cr, x * kPointsPerMm, y * kPointsPerMm); }
};

// A cross with a ring where neighbouring pages must meet; page coordinates in mm.
void alignmentMark(cairo_t* cr, double x, double y) {
    const Mm mm{cr};
    cairo_set_source_rgb(cr, 0.96, 0.45, 0.12);
    cairo_set_line_width(cr, 0.6);
    cairo_new_path(cr);
    mm.moveTo(x - kMarkMm, y);
    mm.lineTo(x + kMarkMm, y);
    mm.moveTo(x, y - kMarkMm);
    mm.lineTo(x, y + kMarkMm);
    // Without a new sub-path the arc would be joined to the end of the cross by a straight line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x * kPointsPerMm, y * kPointsPerMm, 0.5 * kMarkMm * kPointsPerMm, 0, 2 * lf::kPi);
    cairo_stroke(cr);
}

void scaleBar(cairo_t* cr, double x, double y) {
    const Mm mm{cr};
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.7);
    cairo_new_path(cr);
    mm.moveTo(x, y);
    mm.lineTo(x + kScaleBarMm, y);
    for (int k = 0; k <= 10; ++k) {
        // The ticks at 0, 50 and 100 mm are longer than the others. They point up because y grows
        // downwards on the page.
        const double h = (k % 5 == 0) ? 2.5 : 1.5;
        mm.moveTo(x + k * kScaleBarMm / 10, y);
        mm.lineTo(x + k * kScaleBarMm / 10, y - h);
    }
    cairo_stroke(cr);
    cairo_set_font_size(cr, 8);
    mm.moveTo(x + kScaleBarMm + 2, y);
    cairo_show_text(cr, "100 mm (check with a ruler)");
}

void pageLabel(cairo_t* cr, const TemplateLayout& t, int row, int col, const char* paperName) {
    char text[200];
    // Rows and columns count from 0 in the code and from 1 on paper. Text longer than the buffer
    // is cut off, not written past its end.
    std::snprintf(text, sizeof text,
                  "Row %d of %d, column %d of %d  -  %s at 1:1  -  overlap %.0f mm  -  holes: column from the left, "
                  "row from the front",
                  row + 1, t.rows, col + 1, t.columns, paperName, kTemplateOverlapMm);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_font_size(cr, 8);
    cairo_move_to(cr, kTemplateMarginMm * kPointsPerMm, kPageLabelBaselineMm * kPointsPerMm);
    cairo_show_text(cr, text);
}

// Text centred on (x, baseline y), page mm.
void centredText(cairo_t* cr, const char* text, double x, double y) {
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text, &ext);
    cairo_move_to(cr, x * kPointsPerMm - ext.x_advance / 2, y * kPointsPerMm);
    cairo_show_text(cr, text);
}

// The part of the board a page shows: the board mm at its printable area's
// top-left corner, and that area's size.
struct PageWindow {
    double x0, yTop, pw, ph;
};

// On A4 portrait the printable area is 190 by 277 mm, so pages step by 180 and 267 mm. For a board
// 400 mm deep, the page at row 1, column 1 has x0 = 180 and yTop = 400 - 267 = 133. The window may
// reach past the board on the last row or column.
PageWindow pageWindow(const lf::Scene& scene, const TemplateLayout& t, int row, int col) {
    const double pw = t.pageW - 2 * kTemplateMarginMm, ph = t.pageH - 2 * kTemplateMarginMm;
    // Row 1 is the back edge of the board, at the top as on screen.
    return {col * (pw - kTemplateOverlapMm), lf::boardDepthMm(scene) - row * (ph - kTemplateOverlapMm), pw, ph};
}

// The page's hole columns and rows, numbered in the margins along all four of
// its edges, so that a page can be placed on the board alone.
void holeNumbers(cairo_t* cr, const HoleMarks& marks, double pageW, double pageH) {
    const Mm mm{cr};
    const double left = kTemplateMarginMm, top = kTemplateMarginMm;
    const double right = pageW - kTemplateMarginMm, bottom = pageH - kTemplateMarginMm;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_font_size(cr, kHoleNumberPt);
    cairo_set_line_width(cr, 0.5);
    // The ticks gather in one path, stroked once at the end, while numbers are shown in between.
    // Showing text moves the current point but keeps the path, so each tick must begin with its
    // own moveTo.
    cairo_new_path(cr);
    char number[16];
    for (const HoleMark& m : marks.columns) {
        const double x = m.at;
        std::snprintf(number, sizeof number, "%d", m.number);
        centredText(cr, number, x, top - kHoleTickMm - 0.8);
        // Text stands on its baseline, so below the page the baseline is lowered by a digit's
        // height to keep the number clear of the tick.
        centredText(cr, number, x, bottom + kHoleTickMm + kHoleNumberMm);
        mm.moveTo(x, top - kHoleTickMm);
        mm.lineTo(x, top);
        mm.moveTo(x, bottom);
        mm.lineTo(x, bottom + kHoleTickMm);
    }
    for (const HoleMark& m : marks.rows) {
        const double y = m.at;
        std::snprintf(number, sizeof number, "%d", m.number);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, number, &ext);
        // Half a digit's height below the row's line, which centres the number on it.
        const double baseline = (y + 0.5 * kHoleNumberMm) * kPointsPerMm;
        // Moving back by the text's advance aligns the left-hand numbers at their right end, so 9
        // and 10 end equally far from the tick.
        cairo_move_to(cr, (left - kHoleTickMm - 0.8) * kPointsPerMm - ext.x_advance, baseline);
        cairo_show_text(cr, number);
        cairo_move_to(cr, (right + kHoleTickMm + 0.8) * kPointsPerMm, baseline);
        cairo_show_text(cr, number);
        mm.moveTo(left - kHoleTickMm, y);
        mm.lineTo(left, y);
        mm.moveTo(right, y);
        mm.lineTo(right + kHoleTickMm, y);
    }
    cairo_stroke(cr);
}

// The strip a neighbour repeats, shown as a dashed line on the page's inner edges.
void overlapLines(cairo_t* cr, const TemplateLayout& t, int row, int col, double pw, double ph) {
    const Mm mm{cr};
    const double left = kTemplateMarginMm, top = kTemplateMarginMm;
    // A single dash length serves for both strokes and gaps: 2 mm on, 2 mm off.
    const double dash = 2 * kPointsPerMm;
    cairo_set_dash(cr, &dash, 1, 0);
    cairo_set_source_rgb(cr, 0.96, 0.45, 0.12);
    cairo_set_line_width(cr, 0.5);
    cairo_new_path(cr);
    // Lines are drawn only towards a following page, at the right and bottom; the last column and
    // the last row have none there.
    if (col + 1 < t.columns) {
        mm.moveTo(left + pw - kTemplateOverlapMm, top);
        mm.lineTo(left + pw - kTemplateOverlapMm, top + ph);
    }
    if (row + 1 < t.rows) {
        mm.moveTo(left, top + ph - kTemplateOverlapMm);
        mm.lineTo(left + pw, top + ph - kTemplateOverlapMm);
    }
    cairo_stroke(cr);
    // The context is shared by everything drawn later, so the hole ticks and the scale bar would
    // come out dashed if this were left set.
    cairo_set_dash(cr, nullptr, 0, 0);
}

}  // namespace

TemplateLayout templateLayout(Paper paper, double boardWmm, double boardDmm) {
    const double shortSide = paper == Paper::A4 ? 210 : 215.9, longSide = paper == Paper::A4 ? 297 : 279.4;
    auto layoutFor = [&](double w, double h) {
        TemplateLayout t;
        t.pageW = w;
        t.pageH = h;
        t.columns = pagesAlong(boardWmm, w - 2 * kTemplateMarginMm);
        t.rows = pagesAlong(boardDmm, h - 2 * kTemplateMarginMm);
        return t;
    };
    const TemplateLayout portrait = layoutFor(shortSide, longSide), landscape = layoutFor(longSide, shortSide);
    // A 450 by 300 mm board on A4 takes 3 x 2 = 6 pages in portrait and 2 x 2 = 4 in landscape, so
    // landscape is used. The comparison is strict, so a tie goes to portrait.
    return landscape.columns * landscape.rows < portrait.columns * portrait.rows ? landscape : portrait;
}

HoleMarks templateHoleMarks(const lf::Scene& scene, const TemplateLayout& t, int row, int col) {
    const lf::BoardHardware& hw = scene.hardware;
    const PageWindow w = pageWindow(scene, t, row, col);
    const double left = kTemplateMarginMm, top = kTemplateMarginMm;
    HoleMarks out;
    for (int i = 0; i < lf::holeCount(hw, lf::boardWidthMm(scene)); ++i) {
        // Board position to paper position: a hole at 212.5 mm on a page starting at x0 = 180 is
        // marked at 10 + 212.5 - 180 = 42.5 mm. A hole in the overlap strip is listed on both
        // pages under the same number.
        const double x = left + lf::holeCentre(hw, i, 0).x - w.x0;
        if (x >= left && x <= left + w.pw) out.columns.push_back({i + 1, x});
    }
    for (int j = 0; j < lf::holeCount(hw, lf::boardDepthMm(scene)); ++j) {
        // Board y grows towards the back and page y grows downwards, so the hole is measured down
        // from the window's top edge.
        const double y = top + w.yTop - lf::holeCentre(hw, 0, j).y;
        if (y >= top && y <= top + w.ph) out.rows.push_back({j + 1, y});
    }
    return out;
}

bool renderPrintTemplate(const PictureInput& in, Paper paper, std::string& bytes, std::string* error) {
    const TemplateLayout t = templateLayout(paper, lf::boardWidthMm(in.scene), lf::boardDepthMm(in.scene));
    bytes.clear();
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(appendToString, &bytes, t.pageW * kPointsPerMm, t.pageH * kPointsPerMm);
    cairo_t* cr = cairo_create(surface);
    for (int row = 0; row < t.rows; ++row) {
        for (int col = 0; col < t.columns; ++col) {
            const PageWindow w = pageWindow(in.scene, t, row, col);
            const double x0 = w.x0, yTop = w.yTop, pw = w.pw, ph = w.ph;
            const double stepX = pw - kTemplateOverlapMm, stepY = ph - kTemplateOverlapMm;
            // The clip, the shift and the scale apply to the bench alone; the marks and texts
            // after the restore need plain page points and must be able to reach the margins.
            cairo_save(cr);
            cairo_rectangle(cr, kTemplateMarginMm * kPointsPerMm, kTemplateMarginMm * kPointsPerMm, pw * kPointsPerMm,
                            ph * kPointsPerMm);
            cairo_clip(cr);
            cairo_translate(cr, kTemplateMarginMm * kPointsPerMm, kTemplateMarginMm * kPointsPerMm);
            cairo_scale(cr, kPointsPerMm / kPicturePxPerMm, kPointsPerMm / kPicturePxPerMm);
            {
                CairoSurface out(cr, CairoSurface::RayBlend::Screen, kLabelFontPx);
                View view;
                view.pos = ImVec2(0, 0);
                view.size = ImVec2(float(pw * kPicturePxPerMm), float(ph * kPicturePxPerMm));
                // For the first A4 portrait page of a board 400 mm deep this is (95, 261.5), the
                // middle of the printable area in board coordinates.
                view.center = {x0 + 0.5 * pw, yTop - 0.5 * ph};
                view.scale = kPicturePxPerMm;
                // Printed pages always take the paper style; the margins carry
                // each page's hole numbers, so the board's rulers are left out.
                BenchLook look = in.look;
                look.style = PictureStyle::Paper;
                look.logo = false;
                look.rulers = false;
                drawBenchPicture(out, view, in.scene, in.trace, in.detStats, look);
            }
            cairo_restore(cr);
            // Marks on the page grid, where this page and its neighbours overlap.
            for (int k = 0; k <= t.columns; ++k) {
                for (int m = 0; m <= t.rows; ++m) {
                    // Grid points relative to this page's printable area. With a 180 mm step, the
                    // mark at 180 on one page and the mark at 0 on the next are the same point of
                    // the board, so they coincide when the pages are laid together.
                    const double px = k * stepX - x0, py = m * stepY - row * stepY;
                    if (px < 0 || px > pw || py < 0 || py > ph) continue;
                    alignmentMark(cr, kTemplateMarginMm + px, kTemplateMarginMm + py);
                }
            }
            overlapLines(cr, t, row, col, pw, ph);
            holeNumbers(cr, templateHoleMarks(in.scene, t, row, col), t.pageW, t.pageH);
            pageLabel(cr, t, row, col, paper == Paper::A4 ? "A4" : "Letter");
            scaleBar(cr, kTemplateMarginMm, t.pageH - kTemplateMarginMm + kScaleBarBelowMm);
            cairo_show_page(cr);
        }
    }
    // A cairo context keeps its first error and ignores later drawing, so one check after the last
    // page covers them all.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    // The end of the PDF is streamed into the bytes here, which is why the surface's status is
    // read only afterwards.
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) *error = std::string("Could not draw the template: ") + cairo_status_to_string(status);
        return false;
    }
    return true;
}

bool exportPrintTemplate(const std::string& path, const PictureInput& in, Paper paper, std::string* error) {
    std::string bytes;
    if (!renderPrintTemplate(in, paper, bytes, error)) return false;
    return lf::writeOutputFile(path, bytes, error);
}
