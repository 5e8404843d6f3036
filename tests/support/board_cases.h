#pragma once
// The boards every user of the hole grid is checked on, 24 x 18 steps each,
// with their sizes and pitch worked out by hand as the oracle.
#include <vector>

#include "core/model/scene.h"

namespace lf::testing {

struct BoardCase {
    const char* name;
    Scene scene;
    double widthMm, depthMm, pitchMm;
    double stepMm;      // one step of the board's sides
    int columns, rows;  // holes along the width and the depth
};

inline std::vector<BoardCase> boardCases() {
    Scene imperial, metric, fine;
    metric.hardware.metric = true;
    fine.hardware.pitch_mm = 12.7;
    return {
        {"imperial", imperial, 609.6, 457.2, 25.4, 25.4, 24, 18},
        {"metric", metric, 600, 450, 25, 25, 24, 18},
        {"imperial, custom 12.7 mm pitch", fine, 609.6, 457.2, 12.7, 25.4, 48, 36},
    };
}

}  // namespace lf::testing
