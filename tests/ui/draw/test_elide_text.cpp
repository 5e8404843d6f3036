#include "ui/draw/elide_text.h"

#include <gtest/gtest.h>

#include "harness.h"
#include "window_readback.h"

namespace {

// One pixel per character, counting UTF-8 characters.
float charWidth(const std::string& s) {
    float n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Glyph quads of a draw list whose horizontal extent meets [x0, x1].
int glyphsMeeting(const ImDrawList* dl, float x0, float x1) {
    int n = 0;
    const ImVector<ImDrawVert>& v = dl->VtxBuffer;
    // Text quads come in fours with the top-left and bottom-right corners at 0 and 2.
    for (int i = 0; i + 3 < v.Size; i += 4)
        if (v[i].uv.x != v[i + 2].uv.x && v[i].pos.x < x1 && v[i + 2].pos.x > x0) ++n;
    return n;
}

}  // namespace

TEST(ElideText, ShortensInTheMiddleOrAtTheEnd) {
    const struct {
        const char* text;
        float width;
        const char* middle;
        const char* end;
    } cases[] = {
        {"/home/me/bench.lfl", 18, "/home/me/bench.lfl", "/home/me/bench.lfl"},
        {"/home/me/bench.lfl", 9, "/hom….lfl", "/home/me…"},
        {"/home/me/bench.lfl", 10, "/hom…h.lfl", "/home/me/…"},  // the odd character goes to the end
        {"/home/me/bench.lfl", 1, "…", "…"},
        {"/home/me/bench.lfl", 0, "", ""},
        {"µµµµµµµµ", 5, "µµ…µµ", "µµµµ…"},  // never cut inside a character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(elideMiddle(c.text, c.width, charWidth), c.middle) << c.text << " in " << c.width;
        EXPECT_EQ(elideEnd(c.text, c.width, charWidth), c.end) << c.text << " in " << c.width;
    }
}

TEST(ElideText, ALongPathLeavesTheMenusAlone) {
    Harness h(ImVec2(900, 600));
    h.app.doc.filePath =
        "/home/someone/projects/optics/spectrometers/2026/with a rather long folder name/deep-bench.lfl";
    h.app.window.status = "Saved " + h.app.doc.filePath;
    h.frame(3);
    EXPECT_TRUE(readback::shows("##MainMenuBar", "…"));
    EXPECT_TRUE(readback::shows("##MainMenuBar", "deep-bench.lfl   |   Corvane LLC"));
    const ImRect help = h.probe.find("Help", "##MainMenuBar")->rect;
    EXPECT_EQ(glyphsMeeting(h.drawList("##MainMenuBar"), help.Min.x, help.Max.x), 4) << "only Help's own letters";
    EXPECT_TRUE(readback::shows("##status", "…"));
    EXPECT_TRUE(readback::shows("##status", "deep-bench.lfl"));
}
