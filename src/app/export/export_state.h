#pragma once
#include <optional>
#include <string>

#include "app/export/print_template.h"

// What the export dialog is about to write and with which options.
enum class ExportKind { Picture = 0, Template = 1, DetectorCsv = 2, PartsList = 3, Bom = 4, Drawing = 5, Model = 6 };

struct ExportState {
    ExportKind kind = ExportKind::Picture;
    int detectorId = 0;      // DetectorCsv: whose reading
    bool requested = false;  // open the dialog in the next frame
    bool rays = true;
    bool labels = true;
    bool holes = true;
    bool mounts = false;    // starts as the view shows them
    float pixelsPerMm = 4;  // PNG resolution
    // Picture: the style chosen; none for the format's own (paper for PDF and SVG).
    std::optional<PictureStyle> style;
    Paper paper = Paper::A4;  // template
    char path[512] = "";
    std::string logoPath;  // the small logo's image file, for pictures
};
