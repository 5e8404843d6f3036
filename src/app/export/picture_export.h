#pragma once
#include <map>
#include <string>

#include "app/shell/rgba_image.h"
#include "core/analysis/detector.h"
#include "core/model/scene.h"
#include "core/trace/trace.h"
#include "ui/draw/bench_picture.h"

// Everything an exported picture is made from.
struct PictureInput {
    const lf::Scene& scene;
    const lf::TraceResult& trace;
    const std::map<int, lf::DetStats>& detStats;
    BenchLook look;
    const RgbaImage* logo = nullptr;  // the small logo, or none
};

enum class PictureFormat { None, Svg, Pdf, Png };

// The format a file name asks for by its extension (any case); None otherwise.
PictureFormat pictureFormatOf(const std::string& path);

// Paper for what is usually printed (PDF, SVG), the screen's look for PNG.
PictureStyle defaultPictureStyle(PictureFormat format);

constexpr double kDefaultPixelsPerMm = 4;
// Blank paper around the board for the rulers and the caption, mm.
constexpr double kPictureMarginMm = 15;

// Writes the bench at true scale (SVG, PDF) or at pixelsPerMm (PNG), chosen by
// the file's extension. The file is replaced atomically; on failure nothing
// is written and `error` says why.
bool exportPicture(const std::string& path, const PictureInput& in, double pixelsPerMm, std::string* error);

// The picture's bytes in a format, for the file writer and for tests.
bool renderPicture(PictureFormat format, const PictureInput& in, double pixelsPerMm, std::string& bytes,
                   std::string* error);
