#pragma once
#include "core/beams/beam_path.h"
#include "core/model/scene.h"
#include "ui/panels/row_style.h"

// The "Beam" tab of the Readouts: every element each laser beam meets, with
// the beam's radius there in both planes and what clips it. A click on a row
// selects its element. Draws nothing when the tab is not open.
void beamTab(const lf::Scene& scene, int& selectedId, const lf::BeamTrace& beams, const RowStyle& rows);
