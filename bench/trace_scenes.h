#pragma once
// The tracer's benchmark benches, shared by the benchmarks and the tool that
// compares two builds of the tracer.
#include "core/model/scene.h"

namespace lf::benches {

// A collimated beam of 2001 rays inside a closed cavity: a 50/50 splitter
// with a mirror on each of its four ports, so every ray tree keeps splitting
// until the default segment limit ends the trace.
Scene cavity();
// A point source of 5 lines x 2000 rays in a 36 degree cone, a thick biconvex
// lens (R 200 mm both sides, 40.5 mm thick, 174 mm wide, index 1.5) and a
// 300 mm detector 670 mm behind it.
Scene thickLens();
// A collimated white source of 40 spectral cells x 250 rays through a
// 600 lines/mm transmission grating onto a row of five detectors.
Scene whiteGrating();
// The white grating bench lit by a 2856 K black body of 40 cells x 250 rays.
Scene blackBodyGrating();

}  // namespace lf::benches
