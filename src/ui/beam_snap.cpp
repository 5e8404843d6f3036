#include "ui/beam_snap.h"

PlacementPose poseOnBench(lf::Element e, const std::vector<lf::BeamAxis>& axes, lf::Vec2 aim, lf::Vec2 landing,
                          double pull, const lf::GridLines& grid, bool flip) {
    PlacementPose pose;
    e.x = landing.x;
    e.y = landing.y;
    if (lf::beamMeeting(e) != lf::BeamMeeting::None) {
        // Whichever put it there, the mouse or the grid, an element on a beam meets it.
        lf::BeamPoint beam = lf::nearestAxis(axes, aim, pull);
        if (!beam.found) beam = lf::nearestAxis(axes, landing, pull);
        if (beam.found) {
            beam.at = lf::alongToGrid(beam, grid);
            pose.foldLeft = lf::onLeftOf(beam, aim) != flip;
            lf::placeOnBeam(e, beam, pose.foldLeft);
            pose.beam = beam;
        }
    }
    pose.element = e;
    return pose;
}
