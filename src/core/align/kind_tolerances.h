#pragma once
// Tolerances by element kind: every element of a kind turned and placed
// with the same spread, as the program's tolerance window sets them.
#include <vector>

#include "core/align/tolerance.h"
#include "core/model/scene.h"

namespace lf {

struct KindTolerance {
    ElemType type = ElemType::Mirror;
    double tilt_mrad = 0;     // standard deviation of the angle
    double placement_mm = 0;  // standard deviation of x and of y each
};

// One row per kind on the bench, in the order first met, at the errors
// typical of the mount under the kind's first element and of its post.
std::vector<KindTolerance> typicalKindTolerances(const Scene& scene);

// The angle, x and y of every element of each row's kind, normal about
// their values; a spread of 0 leaves its fields alone.
std::vector<ToleranceField> kindToleranceFields(const Scene& scene, const std::vector<KindTolerance>& rows);

}  // namespace lf
