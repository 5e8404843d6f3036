#include "app/gpu/ray_instances.h"

#include <algorithm>
#include <cmath>

#include "core/model/spectrum.h"

namespace {

// The rounding the draw list applies when it packs a colour channel.
uint8_t channelByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

void packRayInstances(const lf::TraceResult& tr, std::vector<RayInstance>& out) {
    out.resize(tr.segments.size());
    float lastWl = -1;
    uint8_t rgb[3] = {0, 0, 0};
    for (size_t i = 0; i < tr.segments.size(); ++i) {
        const lf::Segment& s = tr.segments[i];
        // The colour changes only between runs of one wavelength.
        if (s.wavelength != lastWl) {
            float c[3];
            lf::wavelengthToRGB(s.wavelength, c);
            for (int k = 0; k < 3; ++k) rgb[k] = channelByte(c[k]);
            lastWl = s.wavelength;
        }
        RayInstance& r = out[i];
        r.ax = float(s.a.x);
        r.ay = float(s.a.y);
        r.bx = float(s.b.x);
        r.by = float(s.b.y);
        r.rgb[0] = rgb[0];
        r.rgb[1] = rgb[1];
        r.rgb[2] = rgb[2];
        r.rgb[3] = 0;
        r.weight = 0.9f * std::sqrt(s.power) + 0.1f;
    }
}
