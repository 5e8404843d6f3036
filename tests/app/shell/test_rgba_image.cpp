/*
 * Checks the reader of raw image files, which hold four magic bytes, the width and height as
 * 32-bit numbers and then four bytes a pixel. writeImage makes files whose header and pixel data
 * may disagree, and a table says which of them must load. The last test reads the program's own
 * images with the same reader.
 */
#include "app/shell/rgba_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "temp_dir.h"

namespace {

// Writes a header with the given sides followed by `pixelBytes` bytes.
void writeImage(const std::string& path, const char* magic, uint32_t w, uint32_t h, size_t pixelBytes) {
    std::vector<unsigned char> bytes(magic, magic + 4);
    // The low byte goes first whatever the byte order of the machine: 0x10001 is written as 01 00
    // 01 00.
    for (uint32_t v : {w, h})
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    // The pattern puts 0, 7, 14 and so on after the 12-byte header, wrapping at 256. A reader that
    // starts at the right place therefore finds 7 in its second pixel byte.
    for (size_t i = 0; i < pixelBytes; ++i) bytes.push_back(uint8_t(i * 7));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

TEST(RgbaImage, AcceptsOnlyCompleteImagesWithinTheSideLimit) {
    struct Case {
        const char* name;
        const char* magic;
        uint32_t w, h;
        size_t pixelBytes;
        bool loads;
    };
    // The byte counts follow from width x height x 4: 3 x 2 needs exactly 24, 2 x 2 needs 16 and
    // has 4 to spare, and 4 x 4 needs 64, so 63 is one short.
    const Case cases[] = {
        {"small image", "LFIM", 3, 2, 24, true},
        {"extra bytes after the pixels", "LFIM", 2, 2, 20, true},
        {"largest side", "LFIM", 4096, 1, 4096 * 4, true},
        {"width 4097", "LFIM", 4097, 1, 4097 * 4, false},
        {"height 4097", "LFIM", 1, 4097, 4097 * 4, false},
        {"width 0", "LFIM", 0, 5, 0, false},
        {"height 0", "LFIM", 5, 0, 0, false},
        // The old icon reader kept the low 16 bits: this would have been 1 x 1.
        {"side above 16 bits", "LFIM", 0x10001, 0x10001, 4, false},
        {"pixels cut short", "LFIM", 4, 4, 63, false},
        {"wrong magic", "LFIX", 1, 1, 4, false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.file("image.rgba");
        writeImage(path, c.magic, c.w, c.h, c.pixelBytes);
        RgbaImage img;
        // No file can give a negative width, so finding -7 afterwards proves that the reader
        // didn't write to it.
        img.width = -7;
        EXPECT_EQ(readRgbaImage(path, img), c.loads) << c.name;
        if (c.loads) {
            EXPECT_EQ(img.width, int(c.w)) << c.name;
            EXPECT_EQ(img.height, int(c.h)) << c.name;
            // ASSERT stops the test on a wrong size, before pixels[1] is read from what might be
            // an empty vector.
            ASSERT_EQ(img.pixels.size(), size_t(c.w) * c.h * 4) << c.name;
            EXPECT_EQ(img.pixels[1], 7) << c.name;
        } else {
            EXPECT_EQ(img.width, -7) << c.name << ": a failed read must leave the image alone";
        }
    }
}

TEST(RgbaImage, MissingFileAndHeaderCutShortAreNotLoaded) {
    TempDir dir;
    RgbaImage img;
    EXPECT_FALSE(readRgbaImage(dir.file("absent.rgba"), img));
    std::FILE* f = std::fopen(dir.file("short.rgba").c_str(), "wb");
    // Seven bytes: the magic and three of the four bytes of the width. The length is given because
    // the text holds zero bytes.
    std::fwrite("LFIM\x01\x00\x00", 1, 7, f);
    std::fclose(f);
    EXPECT_FALSE(readRgbaImage(dir.file("short.rgba"), img));
}

TEST(RgbaImage, GeneratedAssetsAreReadable) {
    for (const char* name : {"logo.rgba", "logo_small.rgba", "icon.rgba", "icon_small.rgba"}) {
        RgbaImage img;
        EXPECT_TRUE(readRgbaImage(std::string(LF_FONT_DIR) + "/" + name, img)) << name;
    }
}
