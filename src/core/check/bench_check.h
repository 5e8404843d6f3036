#pragma once
#include <set>
#include <string>
#include <vector>

#include "core/base/vec2.h"
#include "core/beams/beam_path.h"
#include "core/hardware/hardware_check.h"
#include "core/hardware/post_choice.h"
#include "core/model/scene.h"
#include "core/trace/beam_placement.h"
#include "core/trace/trace.h"

namespace lf {

// What a finding of the bench check is about. Other checks (beam clipping,
// mounts) add their own kinds; every finding shares one record.
enum class CheckKind {
    BackFace,         // a beam meets the absorbing back of a mirror, grating or detector
    PartlyMet,        // part of a beam passes beside an element's edge
    NothingReceived,  // a detector receives nothing
    LeavesBench,      // more than half a source's power leaves the bench
    Overlap,          // two elements overlap
    OffBoard,         // an element lies off the board
    SegmentLimit,     // the trace stopped at the segment limit
    BeamClipped,      // an optic's clear aperture clips a laser's Gaussian beam
    MountCollision,   // a mount overlaps another, stands in a beam or off the board
    HardwareMisfit,   // no standard post sets a mount's optic at beam height
    OffBeam,          // a lens or detector that sat on a beam's axis was moved off it
    StrayLight,       // a beam above the stray threshold leaves the board or ends on an optic (stray_light.h)
    SquareOn,         // a beam meets a flat reflecting face square on, so light goes straight back along it
};

// The short name a finding's kind has in machine-readable output.
const char* checkKindName(CheckKind kind);

struct CheckItem {
    CheckKind kind = CheckKind::BackFace;
    int elementId = 0;      // the element the finding names; 0 for the bench as a whole
    int otherId = 0;        // a second element it names (the other of an overlap), else 0
    std::string text;       // one line: the element's name, what is wrong and how much
    Vec2 at;                // where to mark it on the bench
    double lost_mW = 0;     // the power the fault costs, when it has one
    bool expected = false;  // marked by the user as part of the design (expected_findings.h)
    Vec2 dir;               // a stray beam's heading where it leaves the board, else zero
};

struct BenchSurfaces;

// Everything the check finds wrong with a bench and its last trace, in the
// order of the kinds above and, within a kind, of the elements.
std::vector<CheckItem> benchCheck(const Scene& scene, const TraceResult& result,
                                  const TraceSettings& settings = TraceSettings{});
// The same on the surfaces that trace built (TraceWorkspace::bench).
std::vector<CheckItem> benchCheck(const Scene& scene, const BenchSurfaces& bench, const TraceResult& result,
                                  const TraceSettings& settings);
// The Gaussian beams' clipping and the mounts' collisions, added to a check's list.
void addBeamClips(std::vector<CheckItem>& items, const std::vector<BeamClip>& clips);
void addCollisions(std::vector<CheckItem>& items, const Scene& scene, const std::vector<Collision>& collisions);
// The mounts that no standard post sets at beam height, added to a check's list.
void addHardwareMisfits(std::vector<CheckItem>& items, const Scene& scene);
// The elements of `ids` that lie off every beam's axis, added to a check's
// list; the caller knows which sat on a beam before.
void addOffBeam(std::vector<CheckItem>& items, const Scene& scene, const std::vector<BeamAxis>& axes,
                const std::set<int>& ids);
// What the finding says of an element this far (mm) off the beam; infinity when no beam runs past.
std::string offBeamText(const Element& e, double off);

}  // namespace lf
