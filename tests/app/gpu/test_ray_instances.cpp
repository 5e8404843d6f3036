#include <gtest/gtest.h>
#include <imgui.h>

#include "app/gpu/ray_instances.h"
#include "core/model/spectrum.h"

// The shader draws what the draw list would: each segment's colour packed the
// way ImGui packs the draw-list line's colour, its ends and its intensity,
// in trace order, runs of one wavelength included.
TEST(RayInstances, MatchTheDrawListColoursEndsAndIntensities) {
    lf::TraceResult tr;
    tr.segments = {
        {{0, 0}, {10, 5}, 450, 1.0f},  {{10, 5}, {20, 0}, 450, 0.25f},
        {{20, 0}, {20, 0}, 532, 0.0f}, {{-3.5, 600.25}, {1e3, -2}, 632.8f, 0.5f},
        {{1, 1}, {2, 2}, 380, 1e-6f},  {{1, 1}, {2, 2}, 780, 1.0f},
        {{1, 1}, {2, 2}, 450, 0.75f},
    };
    std::vector<RayInstance> out(20);  // longer than the trace: the stale tail must go
    packRayInstances(tr, out);
    ASSERT_EQ(out.size(), tr.segments.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const lf::Segment& s = tr.segments[i];
        float rgb[3];
        lf::wavelengthToRGB(s.wavelength, rgb);
        const ImU32 packed = ImGui::ColorConvertFloat4ToU32(ImVec4(rgb[0], rgb[1], rgb[2], 1));
        EXPECT_EQ(out[i].rgb[0], (packed >> IM_COL32_R_SHIFT) & 0xFF) << "segment " << i;
        EXPECT_EQ(out[i].rgb[1], (packed >> IM_COL32_G_SHIFT) & 0xFF) << "segment " << i;
        EXPECT_EQ(out[i].rgb[2], (packed >> IM_COL32_B_SHIFT) & 0xFF) << "segment " << i;
        EXPECT_GT(out[i].weight, 0.0999f) << "segment " << i << ": a ray that carries nothing still shows";
        EXPECT_LE(out[i].weight, 1.0f) << "segment " << i;
        for (size_t j = 0; j < out.size(); ++j)
            if (tr.segments[j].power > s.power) {
                EXPECT_GT(out[j].weight, out[i].weight) << i << " vs " << j;
            }
        EXPECT_EQ(out[i].ax, float(s.a.x)) << "segment " << i;
        EXPECT_EQ(out[i].ay, float(s.a.y)) << "segment " << i;
        EXPECT_EQ(out[i].bx, float(s.b.x)) << "segment " << i;
        EXPECT_EQ(out[i].by, float(s.b.y)) << "segment " << i;
    }
    EXPECT_FLOAT_EQ(out[0].weight, 1) << "full power";
    EXPECT_GE(out[1].weight, 0.5f) << "a quarter of the power keeps at least half the intensity";
    tr.segments.clear();
    packRayInstances(tr, out);
    EXPECT_TRUE(out.empty());
}
