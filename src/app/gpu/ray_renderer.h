#pragma once
#include <imgui.h>

#include <string>
#include <vector>

#include "app/gpu/ray_instances.h"
#include "core/trace/trace.h"
#include "ui/draw/view.h"

// The traced rays drawn by the graphics card: the segments sit in one vertex
// buffer, refilled only when the trace changes, and each frame draws them in
// one additive pass with the view as uniforms, so panning and zooming upload
// nothing. Looks like the draw-list rays: the same colours, brightness and
// widths, with the same one-pixel antialiasing fringe.
class RayRenderer {
public:
    // Builds the shaders and buffers in the current OpenGL context. On failure
    // says why and stays inactive, so the rays are drawn through the draw list.
    bool init(std::string& error);
    bool active() const { return program_ != 0; }

    // Adds the rays at this point of the draw list. `traceKey` identifies the
    // trace; only a new key repacks the segments. `width` is in screen pixels.
    void addToDrawList(ImDrawList* dl, const View& view, const lf::TraceResult& tr, const std::string& traceKey,
                       float brightness, float width);

private:
    static void renderCallback(const ImDrawList* dl, const ImDrawCmd* cmd);
    void render(const ImDrawCmd& cmd);

    std::vector<RayInstance> instances_;
    std::string packedKey_;
    bool uploadPending_ = false;
    // What this frame's callback draws with.
    View view_;
    float brightness_ = 0;
    float width_ = 0;

    unsigned program_ = 0, vao_ = 0, vbo_ = 0;
    int uOrigin_ = -1, uCenter_ = -1, uScale_ = -1, uDisplay_ = -1, uBrightness_ = -1, uHalfWidths_ = -1;
};
