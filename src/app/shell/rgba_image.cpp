/*
 * Reads a 12-byte header and then the pixels, and fills the result only once both have arrived in
 * full.
 */
#include "app/shell/rgba_image.h"

#include <cstdio>
#include <memory>

namespace {

uint32_t le32(const unsigned char* p) {
    // Each byte is widened before its shift, since a byte of 128 or more shifted by 24 would
    // overflow an int.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool readRgbaImage(const std::string& path, RgbaImage& out) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) return false;
    unsigned char header[12];
    if (std::fread(header, 1, sizeof header, f.get()) != sizeof header) return false;
    if (header[0] != 'L' || header[1] != 'F' || header[2] != 'I' || header[3] != 'M') return false;
    const uint32_t w = le32(header + 4), h = le32(header + 8);
    if (w == 0 || h == 0 || w > RgbaImage::kMaxSide || h > RgbaImage::kMaxSide) return false;

    // The side limit caps this at 4096 x 4096 x 4 bytes, 64 MiB.
    std::vector<unsigned char> pixels(size_t(w) * h * 4);
    if (std::fread(pixels.data(), 1, pixels.size(), f.get()) != pixels.size()) return false;
    out.width = int(w);
    out.height = int(h);
    out.pixels = std::move(pixels);
    return true;
}
