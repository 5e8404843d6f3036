/*
 * Builds one row of spreads per element kind on the bench, then expands such rows into one normal
 * tolerance per angle, x and y of the elements of that kind.
 */
#include "core/align/kind_tolerances.h"

#include <algorithm>
#include "core/base/units.h"

#include "core/align/mount_errors.h"

namespace lf {

std::vector<KindTolerance> typicalKindTolerances(const Scene& scene) {
    std::vector<KindTolerance> rows;
    for (const Element& e : scene.elements) {
        const bool known = std::any_of(rows.begin(), rows.end(), [&](const KindTolerance& r) { return r.type == e.type; });
        if (!known) rows.push_back({e.type, typicalTilt_mrad(e), kPostPlacement_mm});
    }
    return rows;
}

std::vector<ToleranceField> kindToleranceFields(const Scene& scene, const std::vector<KindTolerance>& rows) {
    std::vector<ToleranceField> fields;
    for (const Element& e : scene.elements)
        for (const KindTolerance& row : rows) {
            if (row.type != e.type) continue;
            // The row holds mrad but the angle field holds degrees: 0.1 mrad is 0.0001 rad, or
            // about 0.0057 degrees. Placement is already in mm.
            if (row.tilt_mrad > 0)
                fields.push_back(toleranceField(e, "angle", Spread::Normal, degrees(row.tilt_mrad * 1e-3)));
            if (row.placement_mm > 0)
                for (const char* axis : {"x", "y"})
                    fields.push_back(toleranceField(e, axis, Spread::Normal, row.placement_mm));
        }
    return fields;
}

}  // namespace lf
