#pragma once
#include <vector>

#include "core/hardware/hardware_check.h"
#include "core/model/scene.h"
#include "ui/draw/draw_surface.h"
#include "ui/draw/view.h"

// Every mount footprint of the bench with a cross on its post centre; the
// mounts named in `collisions` (when given) in red.
void drawMounts(DrawSurface& out, const View& view, const lf::Scene& scene,
                const std::vector<lf::Collision>* collisions);
