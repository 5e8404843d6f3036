#pragma once
#include <string>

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

// A PDF of the bench at 1:1 tiled onto pages, with the overlap strips,
// alignment marks, page labels and a 100 mm scale bar. Written atomically.
bool exportPrintTemplate(const std::string& path, const PictureInput& in, Paper paper, std::string* error);
bool renderPrintTemplate(const PictureInput& in, Paper paper, std::string& bytes, std::string* error);
