#include "ui/beam_snap.h"

#include "ui/snap.h"

PlacementPose poseForPlacement(lf::Element e, const View& view, const std::vector<lf::Segment>& segments,
                               lf::Vec2 mouse, SnapGrid grid, bool free, bool flip, const lf::BoardHardware& board) {
    PlacementPose pose;
    if (!free && lf::beamMeeting(e) != lf::BeamMeeting::None) {
        const lf::BeamPoint beam = lf::nearestBeam(segments, mouse, kBeamSnapPx / view.scale);
        if (beam.found) {
            pose.foldLeft = lf::onLeftOf(beam, mouse) != flip;
            lf::placeOnBeam(e, beam, pose.foldLeft);
            pose.beam = beam;
            pose.element = e;
            return pose;
        }
    }
    const lf::Vec2 p = snapPoint(mouse, grid, free, board);
    e.x = p.x;
    e.y = p.y;
    pose.element = e;
    return pose;
}
