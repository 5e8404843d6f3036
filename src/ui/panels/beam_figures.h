#pragma once
#include <string>

#include "core/beams/beam_path.h"
#include "core/model/scene.h"
#include "ui/panels/row_style.h"
#include "ui/trace_cache.h"

// The figures of each laser beam on a detector, a node per beam; boardMm, the
// board's longer side, tells a flat wavefront from a curved one.
void detectorBeamRows(const RowStyle& rows, const lf::BeamTrace& beams, int detectorId, double boardMm);

// A laser's waist position, and the beam it makes: M², waist, Rayleigh range.
void laserBeamRows(const RowStyle& rows, const TraceCache& trace, lf::Element& laser);
