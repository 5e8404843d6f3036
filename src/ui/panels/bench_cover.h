#pragma once
#include <imgui.h>
#include <imgui_internal.h>

#include "core/model/scene.h"
#include "core/trace/trace.h"
#include "ui/draw/view.h"

// Whether a screen rectangle would hide part of the bench: an element's
// outline or a drawn ray.
bool coversBench(const ImRect& r, const View& view, const lf::Scene& scene, const lf::TraceResult& trace);

// The first place in the canvas where a window of this size hides nothing of
// the bench and no rectangle of `taken`; false when there is none.
bool clearPlace(ImVec2 size, const View& view, const lf::Scene& scene, const lf::TraceResult& trace,
                const ImVector<ImRect>& taken, ImVec2& at);

// The free rectangle of the canvas (hiding nothing of the bench and no
// rectangle of `taken`) that holds the most of a window of this size; empty
// at the canvas's corner when nothing is free.
ImRect largestClearPlace(ImVec2 size, const View& view, const lf::Scene& scene, const lf::TraceResult& trace,
                         const ImVector<ImRect>& taken);
