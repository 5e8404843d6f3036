/*
 * Tiles a 1:1 picture of the board over as many sheets as it needs and produces one multi-page
 * PDF. The layout step picks the sheet orientation and page counts; the renderer then walks the
 * pages row by row, drawing the same bench picture through a window moved by one page step, and
 * adds marks, dashed lines, a label and a ruler bar in page coordinates. The page count, the
 * window, the marks and the dashed lines all rely on the same step, printable size less overlap,
 * or the sheets would not join. The PDF is built in memory and reaches the disk only after cairo
 * reports success.
 */
#include "app/print_template.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/cairo_stream.h"
#include "core/board_grid.h"
#include "core/file_output.h"
#include "core/units.h"
#include "ui/cairo_surface.h"

namespace {

constexpr float kLabelFontPx = 12.5f;
constexpr double kScaleBarMm = 100;
constexpr double kMarkMm = 6;  // half length of an alignment cross

// The first page covers the whole printable length, each further one adds that length less the
// overlap. With 190 printable and an overlap of 10, an extent of 550 gives (550 - 190) / 180 = 2,
// so 3 pages. The 1e-9 keeps a rounding error just above a whole number from adding an empty page.
// The printable length must exceed the overlap.
int pagesAlong(double extent, double printable) {
    if (extent <= printable) return 1;
    return int(std::ceil((extent - printable) / (printable - kTemplateOverlapMm) - 1e-9)) + 1;
}

// Takes page millimetres and passes points to cairo, so it fits only while no other scale is set
// on the context, which it borrows.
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
    // Without a new sub-path cairo would join the end of the vertical arm to the start of the ring
    // with a line.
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
    // Ticks stand 10 mm apart and point up, as y grows downwards on the page; those at 0, 50 and
    // 100 mm are the longer ones.
    for (int k = 0; k <= 10; ++k) {
        const double h = (k % 5 == 0) ? 2.5 : 1.5;
        mm.moveTo(x + k * kScaleBarMm / 10, y);
        mm.lineTo(x + k * kScaleBarMm / 10, y - h);
    }
    cairo_stroke(cr);
    cairo_set_font_size(cr, 8);
    mm.moveTo(x + kScaleBarMm + 2, y);
    // The length is written out here, so it must change together with kScaleBarMm.
    cairo_show_text(cr, "100 mm (check with a ruler)");
}

void pageLabel(cairo_t* cr, const TemplateLayout& t, int row, int col, const char* paperName) {
    char text[160];
    std::snprintf(text, sizeof text, "Row %d of %d, column %d of %d  -  %s at 1:1  -  overlap %.0f mm", row + 1,
                  t.rows, col + 1, t.columns, paperName, kTemplateOverlapMm);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_font_size(cr, 9);
    cairo_move_to(cr, kTemplateMarginMm * kPointsPerMm, (kTemplateMarginMm - 3.5) * kPointsPerMm);
    cairo_show_text(cr, text);
}

// The strip a neighbour repeats, shown as a dashed line on the page's inner edges.
void overlapLines(cairo_t* cr, const TemplateLayout& t, int row, int col, double pw, double ph) {
    const Mm mm{cr};
    const double left = kTemplateMarginMm, top = kTemplateMarginMm;
    const double dash = 2 * kPointsPerMm;
    cairo_set_dash(cr, &dash, 1, 0);
    cairo_set_source_rgb(cr, 0.96, 0.45, 0.12);
    cairo_set_line_width(cr, 0.5);
    cairo_new_path(cr);
    // Only the right and bottom edges get a line, placed where the next page's printable area
    // begins; the last column and the last row have no such neighbour.
    if (col + 1 < t.columns) {
        mm.moveTo(left + pw - kTemplateOverlapMm, top);
        mm.lineTo(left + pw - kTemplateOverlapMm, top + ph);
    }
    if (row + 1 < t.rows) {
        mm.moveTo(left, top + ph - kTemplateOverlapMm);
        mm.lineTo(left + pw, top + ph - kTemplateOverlapMm);
    }
    cairo_stroke(cr);
    // The dash belongs to the context, so leaving it set would also break up the scale bar and the
    // next page's marks.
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
    // Landscape must save sheets to be chosen: 3 x 1 beats a portrait 2 x 2, while equal counts
    // stay portrait.
    return landscape.columns * landscape.rows < portrait.columns * portrait.rows ? landscape : portrait;
}

bool renderPrintTemplate(const PictureInput& in, Paper paper, std::string& bytes, std::string* error) {
    const double boardW = lf::boardWidthMm(in.scene), boardD = lf::boardDepthMm(in.scene);
    const TemplateLayout t = templateLayout(paper, boardW, boardD);
    const double pw = t.pageW - 2 * kTemplateMarginMm, ph = t.pageH - 2 * kTemplateMarginMm;
    const double stepX = pw - kTemplateOverlapMm, stepY = ph - kTemplateOverlapMm;
    bytes.clear();
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(appendToString, &bytes, t.pageW * kPointsPerMm, t.pageH * kPointsPerMm);
    cairo_t* cr = cairo_create(surface);
    for (int row = 0; row < t.rows; ++row) {
        for (int col = 0; col < t.columns; ++col) {
            // Row 1 is the back edge of the board, at the top as on screen.
            const double x0 = col * stepX, yTop = boardD - row * stepY;
            cairo_save(cr);
            cairo_rectangle(cr, kTemplateMarginMm * kPointsPerMm, kTemplateMarginMm * kPointsPerMm, pw * kPointsPerMm,
                            ph * kPointsPerMm);
            cairo_clip(cr);
            cairo_translate(cr, kTemplateMarginMm * kPointsPerMm, kTemplateMarginMm * kPointsPerMm);
            // The picture is drawn in pixels, kPicturePxPerMm to the millimetre; this factor turns
            // them into kPointsPerMm points, which is what makes the print 1:1.
            cairo_scale(cr, kPointsPerMm / kPicturePxPerMm, kPointsPerMm / kPicturePxPerMm);
            {
                CairoSurface out(cr, CairoSurface::RayBlend::Screen, kLabelFontPx);
                View view;
                view.pos = ImVec2(0, 0);
                view.size = ImVec2(float(pw * kPicturePxPerMm), float(ph * kPicturePxPerMm));
                view.center = {x0 + 0.5 * pw, yTop - 0.5 * ph};
                view.scale = kPicturePxPerMm;
                BenchLook look = in.look;
                look.logo = false;
                drawBenchPicture(out, view, in.scene, in.trace, in.detStats, look);
            }
            cairo_restore(cr);
            // Marks on the page grid, where this page and its neighbours overlap.
            for (int k = 0; k <= t.columns; ++k) {
                for (int m = 0; m <= t.rows; ++m) {
                    // For k == col both products are the same, so px is exactly 0 and the test
                    // below keeps the mark. The same grid point lies at stepX on the page to the
                    // left.
                    const double px = k * stepX - x0, py = m * stepY - row * stepY;
                    if (px < 0 || px > pw || py < 0 || py > ph) continue;
                    alignmentMark(cr, kTemplateMarginMm + px, kTemplateMarginMm + py);
                }
            }
            overlapLines(cr, t, row, col, pw, ph);
            pageLabel(cr, t, row, col, paper == Paper::A4 ? "A4" : "Letter");
            scaleBar(cr, kTemplateMarginMm, t.pageH - kTemplateMarginMm + 6);
            cairo_show_page(cr);
        }
    }
    // A cairo context keeps its first error and ignores later drawing, so one check after all
    // pages is enough; it has to be read before the context is destroyed.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    // Finishing writes the rest of the PDF into bytes, so the surface's status counts only after
    // it.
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
