// Writes the program's images: the mark (a lens focusing three rays) on its
// own as the window and menu icons, and beside the word LUMENFOLD as logos.
// Usage: gen_assets <output folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ui/draw/colors.h"

namespace {

struct Rgb {
    float r, g, b;
};

constexpr Rgb rgb(unsigned hex) { return {float((hex >> 16) & 0xFF), float((hex >> 8) & 0xFF), float(hex & 0xFF)}; }

const Rgb kAccent = rgb(colors::kAccentHex);
const Rgb kAccentLight{255, 170, 90};
const Rgb kText{226, 231, 238};
const Rgb kTile{30, 36, 45};

struct Canvas {
    int w, h;
    std::vector<float> rgba;  // premultiplied, 0..255

    Canvas(int width, int height) : w(width), h(height), rgba(size_t(width) * height * 4, 0.0f) {}

    // Source-over of a colour with coverage `a` onto pixel (x, y).
    void blend(int x, int y, Rgb c, float a) {
        float* p = &rgba[(size_t(y) * w + x) * 4];
        p[0] = c.r * a + p[0] * (1 - a);
        p[1] = c.g * a + p[1] * (1 - a);
        p[2] = c.b * a + p[2] * (1 - a);
        p[3] = 255 * a + p[3] * (1 - a);
    }

    // Fills the shape inside(x, y) (pixel units) with 4 x 4 supersampling.
    template <class Inside>
    void fill(Rgb c, Inside inside) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int n = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) n += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4) ? 1 : 0;
                if (n) blend(x, y, c, n / 16.0f);
            }
    }

    bool write(const std::string& path) const {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        auto le32 = [&](uint32_t v) {
            const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
            std::fwrite(b, 1, 4, f);
        };
        std::fwrite("LFIM", 1, 4, f);
        le32(uint32_t(w));
        le32(uint32_t(h));
        std::vector<unsigned char> out(rgba.size());
        for (size_t i = 0; i < rgba.size(); i += 4) {
            const float a = rgba[i + 3];
            for (int k = 0; k < 3; ++k)
                out[i + k] = uint8_t(a > 0 ? std::clamp(std::lround(rgba[i + k] * 255 / a), 0L, 255L) : 0);
            out[i + 3] = uint8_t(std::lround(a));
        }
        const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
        return std::fclose(f) == 0 && ok;
    }
};

struct Pt {
    float x, y;
};

float segDist(Pt p, Pt a, Pt b) {
    const float vx = b.x - a.x, vy = b.y - a.y;
    const float t = std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    return std::hypot(p.x - a.x - t * vx, p.y - a.y - t * vy);
}

// Strokes a polyline of width `width`.
void stroke(Canvas& c, Rgb col, const std::vector<Pt>& pts, float width) {
    c.fill(col, [&](float x, float y) {
        for (size_t i = 1; i < pts.size(); ++i)
            if (segDist({x, y}, pts[i - 1], pts[i]) <= width / 2) return true;
        return false;
    });
}

// The mark in the square of side s at (ox, oy): three rays enter from the
// left, a biconvex lens bends them to a focus on the right.
void drawMark(Canvas& c, float ox, float oy, float s) {
    auto P = [&](float u, float v) { return Pt{ox + u * s, oy + v * s}; };
    const float ray = std::max(1.2f, 0.055f * s);
    const Pt focus = P(0.9f, 0.5f);
    for (float v : {0.27f, 0.5f, 0.73f}) stroke(c, kAccentLight, {P(0.08f, v), P(0.5f, v), focus}, ray);

    // The lens: where two discs overlap, each centred beside the axis.
    const float r = 0.5f * s, d = 0.36f * s;
    const Pt mid = P(0.5f, 0.5f);
    c.fill(kAccent, [&](float x, float y) {
        return std::hypot(x - (mid.x - d), y - mid.y) <= r && std::hypot(x - (mid.x + d), y - mid.y) <= r;
    });
}

// Stroke letters on a 4 x 6 grid (x right, y down), enough for the one word.
std::vector<std::vector<Pt>> glyph(char ch) {
    auto arc = [](float cx, float cy, float rx, float ry, float a0, float a1) {
        std::vector<Pt> pts;
        for (int i = 0; i <= 16; ++i) {
            const float a = a0 + (a1 - a0) * float(i) / 16;
            pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
        }
        return pts;
    };
    const float pi = 3.14159265f;
    switch (ch) {
        case 'L': return {{{0, 0}, {0, 6}, {3.6f, 6}}};
        case 'U': {
            std::vector<Pt> u{{0, 0}};
            for (Pt p : arc(2, 4, 2, 2, pi, 0)) u.push_back(p);
            u.push_back({4, 0});
            return {u};
        }
        case 'M': return {{{0, 6}, {0, 0}, {2, 3.6f}, {4, 0}, {4, 6}}};
        case 'E': return {{{3.6f, 0}, {0, 0}, {0, 6}, {3.6f, 6}}, {{0, 3}, {3, 3}}};
        case 'N': return {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}};
        case 'F': return {{{3.6f, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}};
        case 'O': return {arc(2, 3, 2, 3, 0, 2 * pi)};
        case 'D': {
            std::vector<Pt> d{{0, 0}, {0, 6}, {1.5f, 6}};
            for (Pt p : arc(1.5f, 3, 2.5f, 3, pi / 2, -pi / 2)) d.push_back(p);
            d.push_back({0, 0});
            return {d};
        }
        default: return {};
    }
}

// The word in letters of height `h` starting at (x, y).
void drawWord(Canvas& c, const char* word, float x, float y, float h) {
    const float unit = h / 6, pen = std::max(1.5f, 0.9f * unit), advance = 4 * unit + 2.2f * unit;
    for (const char* p = word; *p; ++p, x += advance)
        for (const std::vector<Pt>& line : glyph(*p)) {
            std::vector<Pt> pts;
            for (Pt q : line) pts.push_back({x + q.x * unit, y + q.y * unit});
            stroke(c, kText, pts, pen);
        }
}

Canvas logo(int w, int h) {
    Canvas c(w, h);
    const float markSide = h * 0.9f;
    drawMark(c, h * 0.05f, h * 0.05f, markSide);
    // Nine letters take 53.6 grid units across; fit them in what the mark leaves.
    const float left = h * 1.05f, room = w - left - h * 0.08f;
    const float letterH = std::min(h * 0.36f, 6 * room / 53.6f);
    drawWord(c, "LUMENFOLD", left, (h - letterH) / 2, letterH);
    return c;
}

Canvas icon(int side) {
    Canvas c(side, side);
    const float r = side * 0.2f, s = float(side);
    // A dark rounded tile so the mark reads on light and dark panels alike.
    c.fill(kTile, [&](float x, float y) {
        const float dx = std::max({r - x, x - (s - r), 0.0f}), dy = std::max({r - y, y - (s - r), 0.0f});
        return dx * dx + dy * dy <= r * r;
    });
    drawMark(c, s * 0.08f, s * 0.08f, s * 0.84f);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_assets <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = logo(512, 160).write(dir + "/logo.rgba") && logo(220, 64).write(dir + "/logo_small.rgba") &&
                    icon(64).write(dir + "/icon.rgba") && icon(32).write(dir + "/icon_small.rgba");
    if (!ok) std::fprintf(stderr, "gen_assets: could not write the images to %s\n", dir.c_str());
    return ok ? 0 : 1;
}
