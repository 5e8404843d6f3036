#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The program's own image files: "LFIM", little-endian 32-bit width and
// height, then width x height straight-alpha RGBA pixels from the top row.
struct RgbaImage {
    static constexpr uint32_t kMaxSide = 4096;

    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// Reads a whole image; false, leaving `out` untouched, when the file is
// missing, not an image, has a side of 0 or above kMaxSide, or ends early.
bool readRgbaImage(const std::string& path, RgbaImage& out);
