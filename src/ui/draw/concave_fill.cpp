#include "ui/draw/concave_fill.h"

#include <imgui_internal.h>

#include <cmath>

namespace {

float crossAt(ImVec2 a, ImVec2 b, ImVec2 c) { return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x); }

// Inside or on the edge of triangle abc, whatever its winding.
bool inTriangle(ImVec2 p, ImVec2 a, ImVec2 b, ImVec2 c) {
    const float d0 = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    const float d1 = (c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x);
    const float d2 = (a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x);
    const bool neg = d0 < 0 || d1 < 0 || d2 < 0;
    const bool pos = d0 > 0 || d1 > 0 || d2 > 0;
    return !(neg && pos);
}

bool samePoint(ImVec2 a, ImVec2 b) { return a.x == b.x && a.y == b.y; }

// Writes the triangles of the polygon as indices (base + stride·i) and
// returns how many indices were written: at most 3·(n − 2).
int earClip(const ImVec2* pts, int n, float winding, ImDrawIdx* out, unsigned base, unsigned stride) {
    int ring[kConcaveFillMaxPoints];
    for (int i = 0; i < n; i++) ring[i] = i;
    int count = n, written = 0, cur = 0, misses = 0;
    while (count > 2) {
        const int ip = ring[(cur + count - 1) % count], ic = ring[cur], in = ring[(cur + 1) % count];
        const ImVec2 a = pts[ip], b = pts[ic], c = pts[in];
        const float turn = crossAt(a, b, c) * winding;
        bool ear = turn > 0;
        for (int j = 0; ear && j < count; j++) {
            const int k = ring[j];
            if (k == ip || k == ic || k == in) continue;
            const ImVec2 q = pts[k];
            if (samePoint(q, a) || samePoint(q, b) || samePoint(q, c)) continue;
            const float qt = crossAt(pts[ring[(j + count - 1) % count]], q, pts[ring[(j + 1) % count]]) * winding;
            if (qt < 0 && inTriangle(q, a, b, c)) ear = false;
        }
        // A straight or doubled vertex adds no area and is simply dropped; a
        // polygon with no ear left (self-touching) is cut anyway to finish.
        const bool flat = turn == 0;
        if (ear || flat || misses > count) {
            if (!flat) {
                out[written++] = ImDrawIdx(base + stride * unsigned(ip));
                out[written++] = ImDrawIdx(base + stride * unsigned(ic));
                out[written++] = ImDrawIdx(base + stride * unsigned(in));
            }
            for (int j = cur; j < count - 1; j++) ring[j] = ring[j + 1];
            count--;
            if (cur >= count) cur = 0;
            misses = 0;
        } else {
            cur = (cur + 1) % count;
            misses++;
        }
    }
    return written;
}

}  // namespace

void addConcavePolyFilled(ImDrawList* dl, const ImVec2* pts, int n, ImU32 col) {
    if (n < 3 || n > kConcaveFillMaxPoints || (col & IM_COL32_A_MASK) == 0) return;

    float area2 = 0;
    for (int i0 = n - 1, i1 = 0; i1 < n; i0 = i1++) area2 += pts[i0].x * pts[i1].y - pts[i1].x * pts[i0].y;
    // Positive area on screen (y down) is a clockwise ring, whose edge normals
    // (dy, −dx) point outwards.
    const float winding = area2 < 0 ? -1.0f : 1.0f;
    const ImVec2 uv = dl->_Data->TexUvWhitePixel;
    const bool aa = (dl->Flags & ImDrawListFlags_AntiAliasedFill) != 0;
    const int fillIdx = (n - 2) * 3;
    const int idxCount = fillIdx + (aa ? n * 6 : 0);
    const int vtxCount = aa ? n * 2 : n;
    dl->PrimReserve(idxCount, vtxCount);
    const unsigned base = dl->_VtxCurrentIdx;

    if (!aa) {
        for (int i = 0; i < n; i++) {
            dl->_VtxWritePtr[i].pos = pts[i];
            dl->_VtxWritePtr[i].uv = uv;
            dl->_VtxWritePtr[i].col = col;
        }
        const int used = earClip(pts, n, winding, dl->_IdxWritePtr, base, 1);
        dl->_VtxWritePtr += n;
        dl->_IdxWritePtr += used;
        dl->_VtxCurrentIdx += unsigned(n);
        dl->PrimUnreserve(fillIdx - used, 0);
        return;
    }

    // Inner ring carries the fill, outer ring fades to transparent half the
    // fringe width outside the boundary, as the toolkit does for convex fills.
    const float fringe = dl->_FringeScale;
    const ImU32 clear = col & ~IM_COL32_A_MASK;
    ImVec2 normals[kConcaveFillMaxPoints];
    for (int i0 = n - 1, i1 = 0; i1 < n; i0 = i1++) {
        float dx = pts[i1].x - pts[i0].x, dy = pts[i1].y - pts[i0].y;
        const float len2 = dx * dx + dy * dy;
        if (len2 > 0) {
            const float inv = 1.0f / std::sqrt(len2);
            dx *= inv;
            dy *= inv;
        }
        normals[i0] = ImVec2(dy * winding, -dx * winding);
    }
    for (int i0 = n - 1, i1 = 0; i1 < n; i0 = i1++) {
        float mx = 0.5f * (normals[i0].x + normals[i1].x), my = 0.5f * (normals[i0].y + normals[i1].y);
        const float m2 = mx * mx + my * my;
        if (m2 > 0.000001f) {
            // Mitre length, limited at sharp corners like the toolkit's own fill.
            const float inv = m2 < 0.01f ? 100.0f : 1.0f / m2;
            mx *= inv;
            my *= inv;
        }
        mx *= 0.5f * fringe;
        my *= 0.5f * fringe;
        ImDrawVert* v = dl->_VtxWritePtr + 2 * i1;
        v[0].pos = ImVec2(pts[i1].x - mx, pts[i1].y - my);
        v[0].uv = uv;
        v[0].col = col;
        v[1].pos = ImVec2(pts[i1].x + mx, pts[i1].y + my);
        v[1].uv = uv;
        v[1].col = clear;
    }
    const int used = earClip(pts, n, winding, dl->_IdxWritePtr, base, 2);
    ImDrawIdx* idx = dl->_IdxWritePtr + used;
    for (int i0 = n - 1, i1 = 0; i1 < n; i0 = i1++) {
        const unsigned in0 = base + 2 * unsigned(i0), in1 = base + 2 * unsigned(i1);
        idx[0] = ImDrawIdx(in1);
        idx[1] = ImDrawIdx(in0);
        idx[2] = ImDrawIdx(in0 + 1);
        idx[3] = ImDrawIdx(in0 + 1);
        idx[4] = ImDrawIdx(in1 + 1);
        idx[5] = ImDrawIdx(in1);
        idx += 6;
    }
    dl->_VtxWritePtr += 2 * n;
    dl->_IdxWritePtr = idx;
    dl->_VtxCurrentIdx += unsigned(2 * n);
    dl->PrimUnreserve(fillIdx - used, 0);
}
