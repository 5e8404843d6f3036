/*
 * Draws the mount footprints of a scene and crosses on their posts. Element ids from the collision
 * list are first gathered into one set, then each footprint is looked up there to choose its
 * colours; a null list leaves all in the normal ones.
 */
#include "ui/draw/mount_picture.h"

#include <algorithm>
#include <set>

#include "core/hardware/mounts.h"
#include "ui/draw/colors.h"

namespace {
// Half the post cross, in pixels, at least; it grows with the post.
constexpr float kCrossMinPx = 4;
}  // namespace

void drawMounts(DrawSurface& out, const View& view, const lf::Scene& scene,
                const std::vector<lf::Collision>* collisions) {
    std::set<int> colliding;
    if (collisions)
        for (const lf::Collision& c : *collisions) colliding.insert(c.elementIds.begin(), c.elementIds.end());
    // The arm is the post's radius in pixels, at least 4: a 12 mm post gives 12 px at scale 2, but
    // 3 px, raised to 4, at scale 0.5.
    const float arm = std::max(kCrossMinPx, float(lf::postDiameter(scene.hardware.metric) / 2 * view.scale));
    for (const lf::Footprint& f : lf::footprints(scene)) {
        ImVec2 c[4];
        for (int i = 0; i < 4; ++i) c[i] = view.toScreen(f.corners[size_t(i)]);
        const bool red = colliding.count(f.elementId) != 0;
        out.fillConvex(c, 4, red ? colors::kCollisionFill : colors::kMountFill);
        out.polyline(c, 4, red ? colors::kCollision : colors::kMountOutline, true, red ? 1.6f : 1.0f);
        const ImVec2 p = view.toScreen(f.post);
        out.line(p - ImVec2(arm, 0), p + ImVec2(arm, 0), colors::kPostCross, 1.0f);
        out.line(p - ImVec2(0, arm), p + ImVec2(0, arm), colors::kPostCross, 1.0f);
    }
}
