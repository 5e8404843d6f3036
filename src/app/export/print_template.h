#pragma once
#include <string>
#include <vector>

#include "app/export/picture_export.h"

enum class Paper { A4, Letter };

// How the board is cut into pages: the page size in mm (portrait or landscape,
// whichever needs fewer pages) and the grid of pages.
struct TemplateLayout {
    double pageW = 0, pageH = 0;  // mm
    int columns = 1, rows = 1;
};

// Blank border that printers keep clear, and the strip each page shares with
// its neighbour, mm.
constexpr double kTemplateMarginMm = 10;
constexpr double kTemplateOverlapMm = 10;

TemplateLayout templateLayout(Paper paper, double boardWmm, double boardDmm);

// A hole column or row numbered in a page's margins: its number, counted from
// 1, and its hole centres' line on the page, mm from the paper's left or top edge.
struct HoleMark {
    int number = 0;
    double at = 0;
};
struct HoleMarks {
    std::vector<HoleMark> columns, rows;
};
// The columns and rows of holes on the page in this row and column of pages.
HoleMarks templateHoleMarks(const lf::Scene& scene, const TemplateLayout& t, int row, int col);

// A PDF of the bench at 1:1 tiled onto pages, with the overlap strips,
// alignment marks, page labels and a 100 mm scale bar. Written atomically.
bool exportPrintTemplate(const std::string& path, const PictureInput& in, Paper paper, std::string* error);
bool renderPrintTemplate(const PictureInput& in, Paper paper, std::string& bytes, std::string* error);
