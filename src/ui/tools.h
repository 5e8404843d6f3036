#pragma once
#include <imgui.h>

#include <string>
#include <vector>

#include "core/base/vec2.h"
#include "core/beams/mode_matching.h"
#include "core/trace/beam_placement.h"
#include "ui/panels/length_entry.h"
#include "ui/snap_result.h"

enum class Tool { Select = 0, Measure = 1 };
enum class SnapGrid { Off = 0, QuarterInch = 1, HalfInch = 2, Holes = 3 };
enum class DragMode { None = 0, Move = 1, Rotate = 2, Pan = 3 };
enum class AxisLock { None = 0, XOnly = 1, YOnly = 2 };
// The measure line: none, its start placed and its end following the mouse, or both ends placed.
enum class MeasureState { Empty, Started, Finished };

// The palette preset waiting to be placed by a click on the bench (-1: none),
// the stock part placed in its stead (an index into lf::stockParts(), -1:
// the preset itself), whether a fold on a beam goes to the side away from the
// mouse, and the words the stock list is searched for.
struct Placement {
    int preset = -1;
    int stockPart = -1;
    bool flipFold = false;
    char stockSearch[64] = "";
};

// The element the armed placement puts down, before it is posed.
lf::Element pendingElement(const Placement& placement);

// The mouse on the canvas: what it is over and what it is dragging.
struct Drag {
    int hoveredId = 0;  // the element a press would pick
    DragMode mode = DragMode::None;
    lf::Vec2 offset;    // grabbed element's position minus the mouse's bench point
    lf::Vec2 startPos;  // where the grabbed element was
    double startAngle = 0;
    // The beams as they run without the grabbed element, the run it sits on
    // and slides along (found false: it sat on none), the beam it was moved
    // onto last, and the lenses and detectors that sat on a beam at the press.
    std::vector<lf::BeamAxis> axes;
    lf::BeamPoint slide;
    lf::BeamPoint onto;
    std::vector<int> onBeam;
    bool moved = false;
    AxisLock axisLock = AxisLock::None;
    double rotateStartAngle = 0;
    double rotateStartMouse = 0;
    ImVec2 pressMouse{0, 0};
    int contextTargetId = 0;  // the element a right click opens the menu of
};

// The measure tool's two ends and what they snapped to.
struct Measure {
    MeasureState state = MeasureState::Empty;
    bool alongBeam = false;  // the ends snap to laser beams; the readout is the optical path between them
    lf::Vec2 a, b;
    std::string labelA, labelB;
    SnapResult hover;
};

// "Place by measurement": the reference element and the offset from it.
struct PlaceBy {
    int refId = 0;
    double distance = 100;
    double direction = 0;
    bool alongAxis = true;
};

// "Place for a waist at\u2026": the target chosen for a lens and what its last
// move did. The move is kept as numbers, so that its text follows the units.
struct WaistPlacing {
    lf::WaistTarget target;
    int lensId = 0;
    lf::WaistPlacement last;
    std::string message;  // the last move in words, in the units shown
};

// The editing tools: canvas tool and grid, placement, drag and measure, typed
// entry in a length field, and the values the properties panel's helpers keep
// between frames.
// Aiming at points clicked on the bench: the reflectors that turn (one to
// aim, two in the order the beam meets them to walk the beam) and the
// targets clicked so far; the last click turns them.
struct AimPick {
    std::vector<int> mirrors;  // empty: no pick waiting
    std::vector<lf::Vec2> targets;
    bool active() const { return !mirrors.empty(); }
};

struct Tools {
    Tool tool = Tool::Select;
    SnapGrid snapGrid = SnapGrid::Off;
    Placement placement;
    Drag drag;
    Measure measure;
    LengthEntry typing;
    PlaceBy placeBy;
    double targetFocal = 100;
    double gratingWavelength = 550;
    WaistPlacing waistPlacing;
    AimPick aimPick;
};
