#pragma once
// The "Detector" combo of the alignment windows.
#include "core/model/scene.h"

// Lists the scene's detectors; an id that names none falls back to the first (0 when there is none).
void detectorCombo(const lf::Scene& scene, int& id);
