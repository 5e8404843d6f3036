#pragma once
#include <imgui.h>

#include "core/base/vec2.h"
#include "core/model/scene.h"
#include "ui/draw/draw_surface.h"
#include "ui/draw/view.h"

// drawElement flags; bits may be combined.
enum : int {
    DrawSelected = 1,  // lens and mirror focal markers
    DrawHovered = 2,   // drawn by the canvas, nothing inside drawElement
    DrawIcon = 4,      // palette thumbnail: thinner lines, fixed knobs, no lens read-outs
    DrawGhost = 8,     // placement preview: dimmed colours at 55 % alpha
};

// Draws in one element's local frame: a is along its axis, b across it, in mm.
struct Painter {
    DrawSurface* out;
    View view;
    lf::Vec2 origin;
    lf::Vec2 axis;
    lf::Vec2 lateral;

    ImVec2 P(double a, double b) const;
    void line(double a0, double b0, double a1, double b1, ImU32 col, float width) const;
    void quad(double a0, double a1, double b0, double b1, ImU32 fill, ImU32 outline, float width) const;
};

// The symbol of one element, to scale.
void drawElement(DrawSurface& out, const View& view, const lf::Element& e, int flags);
void drawElement(ImDrawList* dl, const View& view, const lf::Element& e, int flags);

// Whether the screen point picks e (its local box, at least 3 px thick, grown by 5 px).
bool hitElement(const View& view, const lf::Element& e, ImVec2 mouse);

// Screen corners of e's local box grown by padPx pixels on every side.
void obbCorners(const View& view, const lf::Element& e, float padPx, ImVec2 out[4]);

// The small focal-point cross: two lines of ±halfLen pixels through p.
void cross(DrawSurface& out, ImVec2 p, float halfLen, ImU32 col);
