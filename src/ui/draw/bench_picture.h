#pragma once
#include <map>
#include <string>
#include <vector>

#include <imgui_internal.h>

#include "core/analysis/detector.h"
#include "core/beams/beam_path.h"
#include "core/hardware/hardware_check.h"
#include "core/model/scene.h"
#include "core/trace/trace.h"
#include "ui/draw/colors.h"
#include "ui/draw/draw_surface.h"
#include "ui/draw/view.h"

// The parts of the bench picture, drawn the same way on the canvas and into
// exported pictures. Sizes are screen pixels at the given interface scale.

void drawBoard(DrawSurface& out, const View& view, const lf::Scene& scene, bool showHoles,
               const colors::BenchColors& ink = colors::kScreenBench);
void drawRulers(DrawSurface& out, const View& view, const lf::Scene& scene, bool inches, float uiScale,
                const colors::BenchColors& ink = colors::kScreenBench);
// Rays add up where they overlap (with glow); segments wholly outside the view are left out.
void drawRays(DrawSurface& out, const View& view, const lf::TraceResult& tr, float brightness, float width,
              bool glow = true);
// Every element's label, each at the first free place around its element
// and clear of `avoid`; a label cut short shows whole under the mouse. With
// `holes`, each label adds the board hole its post takes.
void drawLabels(DrawSurface& out, const View& view, const lf::Scene& scene, const std::map<int, lf::DetStats>& detStats,
                int selectedId, const std::vector<ImRect>& avoid, ImVec2 mouse,
                const colors::BenchColors& ink = colors::kScreenBench, bool holes = false);
// The small logo in the view's bottom-right corner.
void drawLogo(DrawSurface& out, const View& view, float uiScale);

// Screen colours, or paper's: white board, outlined holes, dark ink, no glow.
enum class PictureStyle { Screen, Paper };

// What an exported picture shows.
struct BenchLook {
    PictureStyle style = PictureStyle::Screen;
    bool rays = true;
    bool labels = true;
    bool holes = true;
    bool logo = true;
    bool rulers = true;  // the inch rulers and caption around the board
    bool inches = true;
    float brightness = 0.5f;
    float lineWidth = 1.2f;
    bool mounts = false;
    const std::vector<lf::Collision>* collisions = nullptr;  // drawn red with the mounts
    const lf::BeamTrace* beams = nullptr;                    // laser beam envelopes, when shown
    int beamMagnification = 1;
};

// The whole bench as the canvas draws it, without selection or hover marks.
void drawBenchPicture(DrawSurface& out, const View& view, const lf::Scene& scene, const lf::TraceResult& tr,
                      const std::map<int, lf::DetStats>& detStats, const BenchLook& look);
