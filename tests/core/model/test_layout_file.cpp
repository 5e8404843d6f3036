/*
 * Pins the layout text format: what serialize writes, how deserialize reads, repairs and reports,
 * and how scenes are saved to and loaded from disk. Three rules run through the tests: a rejected
 * text leaves the scene untouched, a loaded scene has unique positive ids below nextId, and text
 * the program wrote reads back byte for byte. Most checks compare serialized text instead of
 * fields, so a new key is covered as soon as it is written. The text tests work in memory, while
 * the file tests at the end each get a temporary folder of their own.
 */
#include "core/model/layout_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <sstream>

#include "core/model/catalog.h"
#include "support/random_element.h"

namespace lf {
namespace {

// Ids are int32 and nextId must stay above them all, so the highest id an element can keep is one
// less than this.
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

// Holds one element of each of the 25 presets, added to an empty scene, so the ids run upward from
// 1.
Scene scenePresets() {
    Scene s;
    for (int i = 0; i < 25; ++i) s.add(makePreset(i));
    return s;
}

// The same seed gives the same scene again. The board sizes stay within 2 to 120, the range the
// reader clamps to, so they survive a reload.
Scene sceneRandom(unsigned seed, int count) {
    std::mt19937 rng(seed);
    Scene s;
    s.boardWidth = std::uniform_int_distribution<int32_t>(2, 120)(rng);
    s.boardDepth = std::uniform_int_distribution<int32_t>(2, 120)(rng);
    for (int i = 0; i < count; ++i) s.add(testing::randomElement(rng));
    return s;
}

// Ids unique and positive, and nextId above all of them.
std::string idProblems(const Scene& s) {
    // Returns an empty string when the ids are sound, otherwise the first fault found, so a failed
    // comparison prints the reason.
    std::set<int32_t> seen;
    for (const Element& e : s.elements) {
        if (e.id <= 0) return "non-positive id " + std::to_string(e.id);
        // insert reports false in second when the id was already present.
        if (!seen.insert(e.id).second) return "duplicate id " + std::to_string(e.id);
        // Equality is a fault as well: the next element added would receive an id already in use.
        if (e.id >= s.nextId) return "id " + std::to_string(e.id) + " not below nextId";
    }
    return "";
}

// Uses EXPECT because gtest's ASSERT macros return without a value and do not compile in a
// function that returns one. After a failed load the caller gets the scene as deserialize left it,
// here empty.
Scene loaded(const std::string& text) {
    Scene s;
    std::string error;
    EXPECT_TRUE(deserialize(text, s, &error)) << error;
    return s;
}

// A file the program wrote must read back with nothing to report.
Scene loadedClean(const std::string& text) {
    Scene s;
    ReadProblems problems;
    EXPECT_TRUE(deserialize(text, s, nullptr, &problems));
    // gtest evaluates the streamed part when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << describe(problems.front());
    return s;
}

// Each key in the argument must bring its own line feed, or it would run into the [end] line.
std::string block(const std::string& keys) { return "[element]\n" + keys + "[end]\n"; }
const std::string kHead = "LUMENFOLD 1\nboard 24 18\n";

// Walks the text one line per key, so a missing, extra or swapped key shows up at its place. Keys
// that are written only away from their default, such as mount, must not appear for a default
// element.
TEST(LayoutFile, WritesMagicBoardAndEveryKeyInOrder) {
    Scene s;
    s.boardWidth = 30;
    s.boardDepth = 12;
    s.add(Element{});
    const std::string text = serialize(s);
    // clang-format off
    const std::string keys[] = {
        "id", "type", "name", "x", "y", "angle", "size", "locked", "piston_um", "srcKind", "specKind",
        "wavelength", "lines", "bbMin", "bbMax", "bbSamples", "colorTemp", "power_mW", "rays", "spreadDeg",
        "divergence_mrad", "mShape", "concave", "roc", "conic", "reflectivity", "lShape", "r1", "r2",
        "thickness", "material", "nd", "vd", "lModel", "manualNodal", "nodal1", "nodal2", "anchor", "surfT",
        "linesPerMm", "gratingReflective", "maxOrder", "eff", "splitR", "splitLoss", "cube", "polarizing",
        "bands", "bandR", "passT", "pixels", "showWindow", "responsivity", "opening", "polKind", "polAngle",
        "coherent", "coherenceLen", "axisDeg", "polT", "extinction", "retardWaves", "designWl"};
    std::string expectStart = "LUMENFOLD 1\nboard 30 12\n[element]\n";
    // Stops here on a mismatch, since the walk below starts at the length of this prefix.
    ASSERT_EQ(text.substr(0, expectStart.size()), expectStart);
    size_t pos = expectStart.size();
    for (const std::string& key : keys) {
        const size_t eol = text.find('\n', pos);
        ASSERT_NE(eol, std::string::npos);
        // The comparison includes the '=', so a longer key with the same beginning does not pass.
        EXPECT_EQ(text.substr(pos, key.size() + 1), key + "=") << "line " << text.substr(pos, eol - pos);
        pos = eol + 1;
    }
    // Nothing but the closing line may remain after the last key in the list.
    EXPECT_EQ(text.substr(pos), "[end]\n");
}

// Numbers carry ten significant digits: 1/3 becomes 0.3333333333, and -1234567.891234 loses its
// last three digits. A line break inside a name would end the value early, so each one is written
// as a space.
TEST(LayoutFile, WritesValuesInTheirFormats) {
    Scene s;
    Element e;
    e.name = "two\nlines\rhere";
    e.x = 1.0 / 3.0;
    e.y = -1234567.891234;
    e.angle = 1e-7;
    e.locked = true;
    e.lines = {486.1, 656.3};
    // clang-format on
    e.bands = {Band{400, 450}, Band{600, 650}};
    s.add(e);
    const std::string text = serialize(s);
    // clang-format off
    const char* expected[] = {"\nname=two lines here\n", "\nx=0.3333333333\n", "\ny=-1234567.891\n",
                              "\nangle=1e-07\n",         "\nlocked=1\n",          "\nlines=486.1 656.3\n",
                              "\nbands=400 450 600 650\n", "\neff=0.15 0.25 0.08 0.03\n",
                              "\nid=1\n",                "\ntype=1\n",            "\nextinction=0.0001\n"};
    // The line feed at the front of each piece ties the match to the start of a line, so the "x="
    // piece cannot match inside another key.
    for (const char* line : expected) EXPECT_NE(text.find(line), std::string::npos) << "missing" << line;

    Scene none;
    Element empty;
    // A new element has one band by default. Its absence has to be written as an empty value,
    // because a missing key would bring the default back on loading.
    empty.bands.clear();
    none.add(empty);
    EXPECT_NE(serialize(none).find("\nlines=\n"), std::string::npos);
    EXPECT_NE(serialize(none).find("\nbands=\n"), std::string::npos);
}

// Each row loads one small text and inspects the scene. These texts must all load: a damaged value
// is replaced or skipped and does not fail the file.
TEST(LayoutFile, ReadsEdgeCases) {
    struct Case {
        const char* what;
        std::string text;
        std::function<void(const Scene&)> check;
    };
    // clang-format on
    const Case cases[] = {
        {"no board line gives 24 x 18", "LUMENFOLD 1\n",
         [](const Scene& s) {
             EXPECT_EQ(s.boardWidth, 24);
             EXPECT_EQ(s.boardDepth, 18);
             EXPECT_TRUE(s.elements.empty());
             EXPECT_EQ(s.nextId, 1);
         }},
        {"board values are clamped", "LUMENFOLD 1\nboard 500 1\n",
         [](const Scene& s) {
             EXPECT_EQ(s.boardWidth, 120);
             EXPECT_EQ(s.boardDepth, 2);
         }},
        {"board numbers beyond int32 saturate", "LUMENFOLD 1\nboard 99999999999999 -99999999999\n",
         [](const Scene& s) {
             EXPECT_EQ(s.boardWidth, 120);
             EXPECT_EQ(s.boardDepth, 2);
         }},
        {"a board value that does not scan keeps the previous one", "LUMENFOLD 1\nboard 30 x\nboard y 40\n",
         [](const Scene& s) {
             // The two numbers are taken one after the other. The first line sets the width to 30
             // and stops at x; the second stops at y, so its 40 is not reached.
             EXPECT_EQ(s.boardWidth, 30);
             EXPECT_EQ(s.boardDepth, 18);
         }},
        {"board line inside a block counts", "LUMENFOLD 1\n[element]\nboard 40 50\n[end]\n",
         [](const Scene& s) {
             EXPECT_EQ(s.boardWidth, 40);
             EXPECT_EQ(s.boardDepth, 50);
             EXPECT_EQ(s.elements.size(), 1u);
         }},
        {"older magic with another version", "RAYGARDEN 7\nboard 30 20\n" + block("id=3\nname=M\nx=5\n"),
         [](const Scene& s) {
             // The version number after the magic word is not checked, so 7 is accepted.
             EXPECT_EQ(s.boardWidth, 30);
             ASSERT_EQ(s.elements.size(), 1u);
             EXPECT_EQ(s.elements[0].id, 3);
             EXPECT_EQ(s.elements[0].x, 5);
         }},
        {"first line only begins with the magic", "LUMENFOLDER and more\n" + block("name=M\n"),
         [](const Scene& s) { EXPECT_EQ(s.elements.size(), 1u); }},
        {"unfinished block at the end is dropped", kHead + block("name=A\n") + "[element]\nname=B\n",
         [](const Scene& s) {
             // Block B names neither a kind nor a position. An unfinished block that has both is
             // kept, as the report test further down shows.
             ASSERT_EQ(s.elements.size(), 1u);
             EXPECT_EQ(s.elements[0].name, "A");
         }},
        {"a second [element] drops the open block", kHead + "[element]\nname=A\n" + block("x=4\n"),
         [](const Scene& s) {
             // Nothing carries over from the dropped block: the element is not called A but gets a
             // fresh name of the default kind, mirror.
             ASSERT_EQ(s.elements.size(), 1u);
             EXPECT_EQ(s.elements[0].name, "Mirror 1");
             EXPECT_EQ(s.elements[0].x, 4);
         }},
        {"keys outside a block and stray [end] are ignored", kHead + "x=9\nname=Q\n[end]\n" + block("id=2\n"),
         [](const Scene& s) {
             // The stray x and name must not leak into the block that follows, so both read as
             // defaults.
             ASSERT_EQ(s.elements.size(), 1u);
             EXPECT_EQ(s.elements[0].x, 0);
             EXPECT_EQ(s.elements[0].name, "Mirror 1");
         }},
        {"duplicate ids: the first keeps it", kHead + block("id=5\nname=A\n") + block("id=5\nname=B\n"),
         [](const Scene& s) {
             // Keeping id 5 moves nextId to 6. The second element asks for 5, finds it taken and
             // gets 6.
             ASSERT_EQ(s.elements.size(), 2u);
             EXPECT_EQ(s.elements[0].id, 5);
             EXPECT_EQ(s.elements[1].id, 6);
             EXPECT_EQ(s.nextId, 7);
         }},
        {"kept ids never collide with fresh ones",
         kHead + block("name=A\n") + block("id=1\nname=B\n") + block("id=3\nname=C\n") + block("name=D\n"),
         [](const Scene& s) {
             // The result depends on file order: A takes 1, B wants 1 and moves to 2, C can still
             // keep 3, and D follows with 4. Handing out all fresh ids after a first pass would
             // give other numbers.
             ASSERT_EQ(s.elements.size(), 4u);
             EXPECT_EQ(s.elements[0].id, 1);
             EXPECT_EQ(s.elements[1].id, 2);  // 1 taken: fresh
             EXPECT_EQ(s.elements[2].id, 3);
             EXPECT_EQ(s.elements[3].id, 4);
         }},
        {"empty name drops the file id", kHead + block("id=7\nname=\n"),
         [](const Scene& s) {
             // A file id is honoured only together with a name. The unused 7 does not raise nextId
             // either, so the element gets 1.
             ASSERT_EQ(s.elements.size(), 1u);
             EXPECT_EQ(s.elements[0].id, 1);
             EXPECT_EQ(s.elements[0].name, "Mirror 1");
         }},
        {"non-positive ids are replaced", kHead + block("id=0\nname=A\n") + block("id=-4\nname=B\n"),
         [](const Scene& s) {
             ASSERT_EQ(s.elements.size(), 2u);
             EXPECT_EQ(s.elements[0].id, 1);
             EXPECT_EQ(s.elements[1].id, 2);
         }},
        // Regression: the next id after INT32_MAX overflowed.
        {"id INT32_MAX is not kept", kHead + block("id=2147483647\nname=A\n"),
         [](const Scene& s) {
             // Keeping the largest int32 would leave no value for nextId above it, so a fresh id
             // is given instead.
             ASSERT_EQ(s.elements.size(), 1u);
             EXPECT_EQ(s.elements[0].id, 1);
         }},
        {"ids beyond int32 saturate and are not kept", kHead + block("id=99999999999999999999\nname=A\n"),
         [](const Scene& s) {
             // The number is first cut to INT32_MAX and then refused like the case before.
             ASSERT_EQ(s.elements.size(), 1u);
             EXPECT_EQ(s.elements[0].id, 1);
         }},
        {"ids stay unique once the id range is used up",
         kHead + block("id=2147483646\nname=A\n") + block("name=B\n") + block("name=C\n") + block("name=D\n"),
         [](const Scene& s) {
             // Keeping INT32_MAX - 1 moves nextId to INT32_MAX, which cannot be given out. From
             // there the gaps at the bottom are filled, and nextId stays above every id.
             ASSERT_EQ(s.elements.size(), 4u);
             EXPECT_EQ(s.elements[0].id, kIntMax - 1);
             EXPECT_EQ(s.elements[1].id, 1);  // the lowest free ids once nextId is spent
             EXPECT_EQ(s.elements[2].id, 2);
             EXPECT_EQ(s.elements[3].id, 3);
             EXPECT_EQ(s.nextId, kIntMax);
         }},
        {"type 42 loads a beam block", kHead + block("type=42\n"),
         [](const Scene& s) {
             // The fallback also decides the fresh name, which follows the kind the element ended
             // up with.
             ASSERT_EQ(s.elements.size(), 1u);
             EXPECT_EQ(s.elements[0].type, ElemType::BeamBlock);
             EXPECT_EQ(s.elements[0].name, "Beam block 1");
         }},
        {"negative type loads a beam block", kHead + block("type=-2147483648\n"),
         [](const Scene& s) { EXPECT_EQ(s.elements.at(0).type, ElemType::BeamBlock); }},
        {"bands: odd value dropped", kHead + block("bands=400 520 600\n"),
         [](const Scene& s) {
             // Values are taken in pairs, so 600 has no upper end and is left out.
             const auto& b = s.elements.at(0).bands;
             ASSERT_EQ(b.size(), 1u);
             EXPECT_EQ(b[0].lo, 400);
             EXPECT_EQ(b[0].hi, 520);
         }},
        {"bands: empty value removes the default band", kHead + block("bands=\n"),
         [](const Scene& s) { EXPECT_TRUE(s.elements.at(0).bands.empty()); }},
        {"bands: absent keeps the default band", kHead + block("x=1\n"),
         [](const Scene& s) { EXPECT_EQ(s.elements.at(0).bands.size(), 1u); }},
        {"bands: a single value leaves none", kHead + block("bands=450\n"),
         [](const Scene& s) { EXPECT_TRUE(s.elements.at(0).bands.empty()); }},
        {"eff: one value changes order 0 only", kHead + block("eff=0.5\n"),
         [](const Scene& s) {
             // The array starts with its defaults, and the values in the file overwrite it from
             // the front.
             const auto& eff = s.elements.at(0).eff;
             EXPECT_EQ(eff[0], 0.5);
             EXPECT_EQ(eff[1], 0.25);
             EXPECT_EQ(eff[2], 0.08);
             EXPECT_EQ(eff[3], 0.03);
         }},
        {"eff: extra values are ignored", kHead + block("eff=0.1 0.2 0.01 0.02 0.9 0.9\n"),
         [](const Scene& s) { EXPECT_EQ(s.elements.at(0).eff[3], 0.02); }},
        {"lines: empty value clears, list stops at the first non-number",
         kHead + block("type=0\nlines=500 600 x 700\n") + block("type=0\nlines=\n"),
         [](const Scene& s) {
             // The list ends at x, so the 700 behind it is lost although it is a number.
             ASSERT_EQ(s.elements.size(), 2u);
             EXPECT_EQ(s.elements[0].lines, (std::vector<double>{500, 600}));
             EXPECT_TRUE(s.elements[1].lines.empty());
         }},
        {"spaces after '=' are skipped, before it the key is not matched", kHead + block("x=  12.5\ny =7\n"),
         [](const Scene& s) {
             // The key is everything before '=', the space included, so "y " is not y and the
             // default stays.
             EXPECT_EQ(s.elements.at(0).x, 12.5);
             EXPECT_EQ(s.elements.at(0).y, 0);
         }},
        {"malformed numbers read as 0, then clamped", kHead + block("x=abc\nsize=junk\nangle=540\n"),
         [](const Scene& s) {
             // Junk reads as 0, which is valid for x but below the smallest size, hence 0.1. An
             // angle is wrapped instead of clamped: 540 - 360 = 180.
             EXPECT_EQ(s.elements.at(0).x, 0);
             EXPECT_EQ(s.elements.at(0).size, 0.1);
             EXPECT_EQ(s.elements.at(0).angle, 180);
         }},
        {"huge integers saturate before the clamps",
         kHead + block("type=0\nrays=99999999999999\nbbSamples=-99999999999999\n") +
             block("type=6\npixels=4294967296\n"),
         [](const Scene& s) {
             // 4294967296 is 2^32. Cut to its low 32 bits it would be 0 and end at the lower limit
             // of 8; saturating first gives the upper limit of 4096.
             EXPECT_EQ(s.elements.at(0).rays, 2001);
             EXPECT_EQ(s.elements.at(0).bbSamples, 2);
             EXPECT_EQ(s.elements.at(1).pixels, 4096);
         }},
        {"bools: any non-zero int is true", kHead + block("locked=7\nconcave=0\nshowWindow=-1\n"),
         [](const Scene& s) {
             // The flags are read as integers, so 7 and -1 both count as true.
             EXPECT_TRUE(s.elements.at(0).locked);
             EXPECT_FALSE(s.elements.at(0).concave);
             EXPECT_TRUE(s.elements.at(0).showWindow);
         }},
        {"a repeated key: the last one wins; a line without '=' is skipped", kHead + block("x=1\njust words\nx=2\n"),
         [](const Scene& s) { EXPECT_EQ(s.elements.at(0).x, 2); }},
        {"name taken as is, up to one trailing carriage return", kHead + block("name= a=b \r\r\n"),
         [](const Scene& s) { EXPECT_EQ(s.elements.at(0).name, " a=b \r"); }},
        {"an overflowing double becomes infinite and is clamped", kHead + block("size=1e999\nx=-1e999\n"),
         [](const Scene& s) {
             // An infinite size goes to its upper limit, while an infinite position returns to 0
             // and not to a far edge.
             EXPECT_EQ(s.elements.at(0).size, 500);
             EXPECT_EQ(s.elements.at(0).x, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a new scene, so none can depend on what an earlier text left behind.
        Scene s = loaded(c.text);
        c.check(s);
        // Repeated for every row, whatever the row itself looks at, because any repair could upset
        // the ids.
        EXPECT_EQ(idProblems(s), "");
    }
}

// Damaged files still load, and every repair or loss is named with its line.
TEST(LayoutFile, ReportsWhatItRepairedOrLost) {
    // Lines are counted from 1 over the whole text. A fault in a whole block is reported at its
    // [element] line, a bad value at its own line.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::pair<int, std::string>> reported;  // line and a piece of the text
        std::function<void(const Scene&)> check;
    };
    const Case cases[] = {
        {"cut inside a block, after the position: kept where it was read",
         kHead + block("id=1\ntype=0\nname=Laser\n") + "[element]\nid=2\ntype=2\nname=Lens A\nx=10\ny=20\nthick",
         {{8, "no [end]: Lens \"Lens A\" is incomplete; kept from the lines it has, where its position was read"},
          {14, "\"thick\" is cut short; ignored"},
          {14, "the file looks cut off at line 14, so anything after it is missing"}},
         [](const Scene& s) {
             // An unfinished block survives if its kind and both coordinates were read. The rows
             // after this one stop one step earlier each time and lose the element.
             ASSERT_EQ(s.elements.size(), 2u);
             EXPECT_EQ(s.elements[1].type, ElemType::Lens);
             EXPECT_EQ(s.elements[1].x, 10);
             EXPECT_EQ(s.elements[1].y, 20);
         }},
        {"cut before the position: left out, and said",
         kHead + block("id=1\ntype=0\nname=Laser\n") + "[element]\nid=2\ntype=2\nname=Lens A\nx=10\n",
         {{8, "no [end]: Lens \"Lens A\" is incomplete and its position was not read; left out"},
          {12, "the file looks cut off at line 12, so anything after it is missing"}},
         [](const Scene& s) { EXPECT_EQ(s.elements.size(), 1u); }},
        {"cut before the kind: left out",
         kHead + "[element]\nname=B\nx=3\n",
         {{3, "an incomplete element that names no kind; left out"}, {5, "the file looks cut off at line 5"}},
         [](const Scene& s) { EXPECT_TRUE(s.elements.empty()); }},
        {"cut in the line that opens a block",
         kHead + block("name=A\nx=1\ny=1\n") + "[elem",
         {{8, "\"[elem\" is outside any element block"}, {8, "the file looks cut off at line 8"}},
         [](const Scene& s) { EXPECT_EQ(s.elements.size(), 1u); }},
        {"an [element] inside an open block",
         kHead + "[element]\ntype=6\nname=D\nx=1\ny=2\n" + block("type=1\n"),
         {{3, "no [end]: Detector \"D\" is incomplete; kept"}},
         [](const Scene& s) { EXPECT_EQ(s.elements.size(), 2u); }},
        {"an open block without a position, then another block",
         kHead + "[element]\ntype=6\nname=D\n" + block("type=1\n"),
         {{3, "no [end]: Detector \"D\" is incomplete and its position was not read; left out"}},
         [](const Scene& s) { EXPECT_EQ(s.elements.size(), 1u); }},
        {"not numbers",
         kHead + block("x=abc\ny=12abc\nrays=3.5\nlines=500 x 600\n"),
         {{4, "x=abc is not a number; read as 0"},
          {5, "y=12abc is not a number; read as 12"},
          {6, "rays=3.5 is not a number; read as 3"},
          {7, "lines=500 x 600 is not a list of numbers; read as 500"}},
         [](const Scene& s) {
             // The digits at the front of 12abc count, so the value is 12 and not 0; the report
             // names the value that was used.
             EXPECT_EQ(s.elements.at(0).x, 0);
             EXPECT_EQ(s.elements.at(0).y, 12);
         }},
        {"out of range",
         "LUMENFOLD 1\nboard -5 0\n" + block("type=6\nsize=9000\npixels=0\nangle=270\n"),
         {{2, "board -5 0 was brought into range: 2 \u00d7 2 in"},
          {5, "size=9000 was brought into range: 500"},
          {6, "pixels=0 was brought into range: 8"},
          {7, "angle=270 was brought into range: -90"}},
         [](const Scene& s) {
             // The report gives the value after the repair, so 270 degrees appears as -90 and a
             // size of 9000 as 500.
             EXPECT_EQ(s.boardWidth, 2);
             EXPECT_EQ(s.elements.at(0).size, 500);
         }},
        {"board line that does not scan",
         "LUMENFOLD 1\nboard wide\n",
         {{2, "board wide is not two whole numbers; the board is 24 \u00d7 18 in"}},
         [](const Scene& s) { EXPECT_EQ(s.boardWidth, 24); }},
        {"a metric board's size in its own unit, from the grid line after it",
         "LUMENFOLD 1\nboard 200 4\nboardGrid metric\n",
         {{2, "board 200 4 was brought into range: 3000 \u00d7 100 mm"}},
         [](const Scene& s) { EXPECT_EQ(s.boardWidth, 120); }},
        {"duplicate, unusable and nameless ids",
         kHead + block("id=5\nname=A\n") + block("id=5\nname=B\n") + block("id=-1\nname=C\n") + block("id=9\nname=\n"),
         {{8, "id 5 is taken by an earlier element; the element gets id 6"},
          {12, "id=-1 is not a usable id; the element gets id 7"},
          {16, "id 9 needs a name to stay; the element gets id 8"},
          {17, "the name is empty; named Mirror 1"}},
         [](const Scene& s) {
             // Kept and fresh ids advance one counter: A keeps 5, B moves to 6, C to 7, and the
             // nameless last one gets 8 although its 9 was free.
             ASSERT_EQ(s.elements.size(), 4u);
             EXPECT_EQ(s.elements[1].id, 6);
             EXPECT_EQ(s.elements[1].name, "B");
         }},
        {"unknown kind",
         kHead + block("type=42\n"),
         {{4, "type=42 is not a kind this version knows; read as Beam block"}},
         [](const Scene& s) { EXPECT_EQ(s.elements.at(0).type, ElemType::BeamBlock); }},
        {"a key kept only away from its default, not a number",
         kHead + block("mount=post\n"),
         {{4, "mount=post is not a number; read as 0"}},
         [](const Scene& s) { EXPECT_EQ(s.elements.at(0).mount, MountKind::Default); }},
        {"unknown keys on one line, once each",
         kHead + block("beamWaist=2\nx=4\nstage=post\n") + block("beamWaist=3\ny =1\n"),
         {{4, "keys this version does not know were ignored: beamWaist, stage, \"y \""}},
         [](const Scene& s) { EXPECT_EQ(s.elements.at(0).x, 4); }},
        {"a repeated key and stray lines",
         kHead + "stray words\n[end]\n" + block("x=1\nx=2\n") + "# a comment\n\n",
         {{3, "\"stray words\" is outside any element block"},
          {4, "[end] without [element]"},
          {7, "x given again; the value on line 6 is replaced"}},
         [](const Scene& s) { EXPECT_EQ(s.elements.at(0).x, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        ReadProblems problems;
        ASSERT_TRUE(deserialize(c.text, s, nullptr, &problems));
        // Joins all reports so that a failure shows the complete list and not just one entry.
        std::string all;
        for (const ReadProblem& p : problems) all += "\n  " + describe(p);
        // The counts must match exactly, so an unexpected extra report fails the row. Stopping
        // here also keeps the index into c.reported in range.
        ASSERT_EQ(problems.size(), c.reported.size()) << all;
        for (size_t i = 0; i < problems.size(); ++i) {
            EXPECT_EQ(problems[i].line, c.reported[i].first) << all;
            // Only a piece of the wording is compared, but the order of the reports is fixed.
            EXPECT_NE(problems[i].text.find(c.reported[i].second), std::string::npos) << all;
        }
        // Only a file that ends as if cut says so, for the window and the command line to act on.
        const bool cut = all.find("cut off") != std::string::npos;
        // The result must be null when the text ends properly, because callers use it to tell a
        // cut file from one that merely needed repairs.
        EXPECT_EQ(cutOffProblem(problems) != nullptr, cut) << all;
        if (cut) EXPECT_EQ(cutOffProblem(problems)->line, problems.back().line);
        c.check(s);
        // The plain reader gives the same scene.
        Scene plain;
        // Leaving out the problem list must not change what is loaded.
        ASSERT_TRUE(deserialize(c.text, plain));
        EXPECT_EQ(serialize(plain), serialize(s));
    }
}

// Pins the fresh names and ids a file gets, so that a faster loader keeps them.
TEST(LayoutFile, FreshNamesAndIdsWhileLoading) {
    // In the first row Lens 2 is taken, so fresh lenses become 1 and 3. A mirror called Lens 4
    // blocks that number too, which makes the next one Lens 5. "Lens 06" and "Beam block 1x" do
    // not count as numbered names. In the second row id 4 is kept although nextId has already
    // passed it, because it is still free.
    const struct {
        const char* what;
        std::string text;
        std::vector<std::pair<int32_t, std::string>> elements;
        int32_t nextId;
    } cases[] = {
        {"names numbered per kind, look-alikes ignored",
         kHead + block("type=2\nname=Lens 2\n") + block("type=2\n") + block("type=2\n") +
             block("type=1\nname=Lens 4\n") + block("type=2\nname=Lens 06\n") + block("type=2\n") + block("type=8\n") +
             block("type=99\n") + block("type=8\nname=Beam block 1x\n") + block("type=8\n"),
         {{1, "Lens 2"},
          {2, "Lens 1"},
          {3, "Lens 3"},
          {4, "Lens 4"},
          {5, "Lens 06"},
          {6, "Lens 5"},
          {7, "Beam block 1"},
          {8, "Beam block 2"},
          {9, "Beam block 1x"},
          {10, "Beam block 3"}},
         11},
        {"file ids kept between fresh ones",
         kHead + block("type=6\n") + block("id=9\nname=A\n") + block("type=6\n") + block("id=4\nname=B\n") +
             block("id=9\nname=C\n") + block("type=6\nid=3\n"),
         {{1, "Detector 1"}, {9, "A"}, {10, "Detector 2"}, {4, "B"}, {11, "C"}, {12, "Detector 3"}},
         13},
        {"the id range used up: lowest free ids, kept ids skipped",
         kHead + block("id=2147483646\nname=A\n") + block("id=2\nname=B\n") + block("name=C\n") +
             block("id=1\nname=D\n") + block("\n") + block("id=3\nname=E\n") + block("\n"),
         {{kIntMax - 1, "A"}, {2, "B"}, {1, "C"}, {3, "D"}, {4, "Mirror 1"}, {5, "E"}, {6, "Mirror 2"}},
         kIntMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s = loaded(c.text);
        // Collecting the pairs first lets one comparison check order, ids and names together and
        // print both lists.
        std::vector<std::pair<int32_t, std::string>> got;
        for (const Element& e : s.elements) got.push_back({e.id, e.name});
        EXPECT_EQ(got, c.elements);
        EXPECT_EQ(s.nextId, c.nextId);
    }
}

// Guards the free-name and free-id searches that scanned the scene for every
// block: 100 000 unnamed blocks took minutes to load.
TEST(LayoutFile, HundredThousandBlocksLoad) {
    // There is no time limit in the test itself; a search that rescans the scene for each block
    // makes it visibly slow. The two texts cover the normal counter and the state after the id
    // range is used up.
    const int n = 100000;
    std::string unnamed = kHead, usedUp = kHead + block("id=2147483646\nname=Top\n");
    for (int i = 0; i < n; ++i) unnamed += block("type=8\n");
    // Every second block asks for id 1, which the very first block has already taken, so kept-id
    // lookups and fresh ids alternate.
    for (int i = 0; i < n; ++i) usedUp += block(i % 2 ? "id=1\nname=A\n" : "type=8\n");

    Scene s = loaded(unnamed);
    ASSERT_EQ(s.elements.size(), size_t(n));
    EXPECT_EQ(s.nextId, n + 1);
    // Looks at eleven elements spread over the list instead of all of them.
    for (int i = 0; i < n; i += 9973) {
        EXPECT_EQ(s.elements[i].id, i + 1);
        EXPECT_EQ(s.elements[i].name, "Beam block " + std::to_string(i + 1));
    }

    // Once the id range is used up every block takes the lowest free id.
    Scene t = loaded(usedUp);
    ASSERT_EQ(t.elements.size(), size_t(n + 1));
    EXPECT_EQ(t.nextId, kIntMax);
    // The sampling below would miss a single collision, so uniqueness is checked over all
    // elements.
    std::set<int32_t> ids;
    for (const Element& e : t.elements) ids.insert(e.id);
    EXPECT_EQ(ids.size(), t.elements.size());
    // Element 0 is Top, so element i comes from block i - 1. The step is odd, which makes i switch
    // between odd and even and samples both kinds of block: i = 1 is Beam block 1, i = 9974 is an
    // A.
    for (int i = 1; i <= n; i += 9973) {
        EXPECT_EQ(t.elements[i].id, i);
        EXPECT_EQ(t.elements[i].name, i % 2 ? "Beam block " + std::to_string(i / 2 + 1) : "A");
    }
}

// A carriage return left on a line would end up in the name or make [element] and [end]
// unrecognizable, so one is removed at the end of each line.
TEST(LayoutFile, CarriageReturnLineFeedLoadsLikeLineFeed) {
    const std::string lf = serialize(scenePresets());
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(serialize(loaded(crlf)), lf);
}

TEST(LayoutFile, RejectsWrongFirstLineAndLeavesSceneUntouched) {
    const Scene original = scenePresets();
    const std::string body = "board 30 30\n" + block("name=X\n");
    // The magic word must open the text in exact case, with no blank line or space before it. The
    // last entry gives its length of 10, because a plain literal would end at the leading zero
    // byte and be empty.
    const std::string texts[] = {"",
                                 "lumenfold 1\n" + body,
                                 "\n" + body,
                                 " LUMENFOLD 1\n" + body,
                                 "LUMEN\n" + body,
                                 "Raygarden 1\n" + body,
                                 std::string("\0LUMENFOLD", 10)};
    for (const std::string& text : texts) {
        SCOPED_TRACE("text: " + text.substr(0, 20));
        // Starts from a filled scene, so a reader that clears it before checking the first line is
        // caught.
        Scene s = original;
        std::string error;
        EXPECT_FALSE(deserialize(text, s, &error));
        EXPECT_EQ(error, "Not a Lumenfold layout file.");
        EXPECT_EQ(serialize(s), serialize(original));
        // nextId is not part of the text, so comparing the serialized scenes would miss a change
        // to it.
        EXPECT_EQ(s.nextId, original.nextId);
        EXPECT_FALSE(deserialize(text, s));  // no error string wanted
    }
}

TEST(LayoutFile, ReplacesTheWholeScene) {
    // The file has no board line, so the width must return to the default of 24 and not stay at
    // 50.
    Scene s = scenePresets();
    s.boardWidth = 50;
    ASSERT_TRUE(deserialize("LUMENFOLD 1\n", s));
    EXPECT_TRUE(s.elements.empty());
    EXPECT_EQ(s.boardWidth, 24);
    EXPECT_EQ(s.nextId, 1);
}

// Undo and the change check rely on the text surviving a reload byte for byte.
TEST(LayoutFile, RoundTripKeepsEveryByte) {
    const Scene presets = scenePresets();
    const std::string text = serialize(presets);
    const Scene back = loadedClean(text);
    EXPECT_EQ(serialize(back), text);
    ASSERT_EQ(back.elements.size(), presets.elements.size());
    for (size_t i = 0; i < back.elements.size(); ++i) {
        EXPECT_EQ(back.elements[i].id, presets.elements[i].id);
        EXPECT_EQ(back.elements[i].name, presets.elements[i].name);
    }
    // nextId is rebuilt from the ids while loading. It matches here because the highest id was the
    // last one given out.
    EXPECT_EQ(back.nextId, presets.nextId);

    // Runs each preset alone as well, so a failure names the one that does not survive.
    for (int i = 0; i < 25; ++i) {
        Scene one;
        one.add(makePreset(i));
        EXPECT_EQ(serialize(loadedClean(serialize(one))), serialize(one)) << "preset " << i;
    }

    int failures = 0;
    std::string firstFailure;
    // Covers 12000 random elements. A mismatch is counted instead of ending the test, so the
    // report can show whether several keys are affected.
    for (unsigned seed = 1; seed <= 1000; ++seed) {
        const std::string t = serialize(sceneRandom(seed, 12));
        const std::string again = serialize(loadedClean(t));
        if (again == t) continue;
        std::istringstream a(t), b(again);
        std::string la, lb;
        // The empty body is intended: the condition reads both texts in step and stops with the
        // first differing lines in la and lb.
        while (std::getline(a, la) && std::getline(b, lb) && la == lb) {}
        // Counts every failure but describes the first five, which keeps the message readable.
        if (failures++ < 5) firstFailure += "\nseed " + std::to_string(seed) + ": " + la + " became " + lb;
    }
    EXPECT_EQ(failures, 0) << firstFailure;
}

// A file from before the hardware keys opens with default mounts on an
// imperial board and saves without them; the new settings add lines that
// are the only difference, and a reader that skips them gets the old bench.
TEST(LayoutFile, OlderFileKeepsItsTextAndNewKeysOnlyAdd) {
    // Opened in binary so that no line ending is translated. If the file cannot be read the text
    // is empty, the load fails and the next assertion ends the test.
    std::ifstream in(std::string(LF_TEST_DATA) + "/michelson_interferometer.lfl", std::ios::binary);
    const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Scene scene = loaded(old);
    ASSERT_FALSE(scene.elements.empty());
    for (const Element& e : scene.elements) EXPECT_EQ(e.mount, MountKind::Default) << e.name;
    EXPECT_FALSE(scene.hardware.metric);
    // Other keys may have joined since the file was written; none of the hardware's.
    const std::string resaved = serialize(scene);
    // The line feed in front restricts the search to the start of a line.
    for (const char* key : {"\nmount", "\nboardGrid", "\nbeamHeight", "\nmountsBlockLight"})
        EXPECT_EQ(resaved.find(key), std::string::npos) << key;
    // Compares with the first resave and not with the file itself, whose text may lack keys added
    // later.
    EXPECT_EQ(serialize(loaded(resaved)), resaved);

    // The values are, in order, the metric flag, the hole pitch, the beam height and whether
    // mounts block light, as the checks below read them back.
    scene.hardware = {true, 30, 80, true};
    scene.elements[1].mount = MountKind::Custom;
    scene.elements[1].mountWidth = 50;
    const std::string text = serialize(scene);
    const Scene back = loaded(text);
    EXPECT_EQ(serialize(back), text);
    EXPECT_TRUE(back.hardware.metric);
    EXPECT_EQ(back.hardware.pitch_mm, 30);
    EXPECT_EQ(back.hardware.beamHeight_mm, 80);
    EXPECT_TRUE(back.hardware.mountsBlockLight);
    EXPECT_EQ(back.elements[1].mount, MountKind::Custom);
    EXPECT_EQ(back.elements[1].mountWidth, 50);

    // Whole lines are listed, so a changed format fails too. Removing exactly these must give back
    // the earlier text, which proves that no existing line moved or changed.
    const std::set<std::string> added = {"boardGrid metric 30", "beamHeight 80", "mountsBlockLight 1", "mount=8",
                                         "mountWidth=50"};
    std::istringstream lines(text);
    std::string withoutNew;
    for (std::string line; std::getline(lines, line);)
        if (!added.count(line)) withoutNew += line + "\n";
    EXPECT_EQ(withoutNew, resaved);
}

// Hostile input: never a crash, a failure leaves the scene alone, and whatever
// loads has sound ids and a stable text.
// Coatings are written only away from the default and read back as they
// were; a coating the reader does not know is an ideal one.
TEST(LayoutFile, CoatingsRoundTripAndUnknownOnesAreIdeal) {
    // The front coating has no reflectance of its own and the back one has, so one element covers
    // both the written and the left-out value.
    Scene s;
    Element e;
    e.type = ElemType::Lens;
    e.frontCoat = Coating::Uncoated;
    e.backCoat = Coating::FixedR;
    e.backCoatR = 0.0125;
    s.add(e);
    const std::string text = serialize(s);
    for (const char* key : {"\nfrontCoat=1\n", "\nbackCoat=2\n", "\nbackCoatR=0.0125\n"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
    // The front reflectance is still at its default and must not appear.
    EXPECT_EQ(text.find("frontCoatR"), std::string::npos);
    const Element back = loaded(text).elements.at(0);
    EXPECT_EQ(back.frontCoat, Coating::Uncoated);
    EXPECT_EQ(back.backCoat, Coating::FixedR);
    EXPECT_EQ(back.backCoatR, 0.0125);
    std::string odd = text;
    // 11 is the length of "frontCoat=1". The replacement has the same length, so the rest of the
    // text stays as it was.
    odd.replace(odd.find("frontCoat=1"), 11, "frontCoat=7");
    EXPECT_EQ(loaded(odd).elements.at(0).frontCoat, Coating::IdealAR);
}

// Every input has to end in one of two ways: rejected with the scene unchanged, or loaded into a
// scene that passes the same checks as an intact file.
TEST(LayoutFile, SurvivesGarbage) {
    const std::string valid = serialize(sceneRandom(7, 6));
    std::vector<std::pair<std::string, std::string>> inputs;
    // Steps of 37 bytes make the cuts fall at many different places within lines. The first cut
    // leaves an empty text, which is rejected.
    for (size_t cut = 0; cut < valid.size(); cut += 37) inputs.push_back({"truncated", valid.substr(0, cut)});
    std::mt19937 rng(99);
    // Draws int and converts afterwards, since the standard does not allow char as a type for this
    // distribution.
    std::uniform_int_distribution<int> byte(0, 255);
    for (int n = 0; n < 200; ++n) {
        std::string bytes(std::uniform_int_distribution<int>(0, 400)(rng), '\0');
        for (char& c : bytes) c = char(byte(rng));
        inputs.push_back({"random bytes", bytes});
        inputs.push_back({"random bytes after the magic", "LUMENFOLD 1\n" + bytes});
        // A new first line goes in front, so a damaged byte in the original one cannot get the
        // text rejected before the blocks are read.
        std::string flipped = valid;
        for (int k = 0; k < 20; ++k)
            flipped[std::uniform_int_distribution<size_t>(0, flipped.size() - 1)(rng)] = char(byte(rng));
        inputs.push_back({"valid text with flipped bytes", "LUMENFOLD 1\n" + flipped});
    }
    inputs.push_back({"very long lines",
                      kHead + block("name=" + std::string(200000, 'n') + "\nlines=" + std::string(100000, '9') + " " +
                                    std::string(50000, '1') + "\nbands=" + std::string(100000, '.') + "\n")});
    std::string mixed = valid;
    // Puts a carriage return before every second line feed. After the insertion i stands on the
    // line feed that moved up, and the loop step passes it, so no line end is handled twice.
    for (size_t i = 0, k = 0; i < mixed.size(); ++i)
        if (mixed[i] == '\n' && k++ % 2) mixed.insert(i++, "\r");
    inputs.push_back({"mixed line ends", mixed});
    inputs.push_back({"lone carriage returns", "LUMENFOLD 1\r[element]\rname=A\r[end]\r"});
    // Mixes the ends of the int32 range, a duplicate and two empty blocks, so refused, kept and
    // fresh ids meet in one file.
    inputs.push_back({"many ids", kHead + block("id=2147483647\nname=A\n") + block("id=2147483646\nname=B\n") +
                                      block("id=-2147483648\nname=C\n") + block("id=2147483646\nname=D\n") +
                                      block("id=1\nname=E\n") + block("") + block("")});

    const Scene original = scenePresets();
    for (const auto& [what, text] : inputs) {
        SCOPED_TRACE(what);
        Scene s = original;
        ReadProblems problems;
        // Rejection is a valid outcome here, but only with the scene exactly as it was.
        if (!deserialize(text, s, nullptr, &problems)) {
            ASSERT_EQ(serialize(s), serialize(original));
            continue;
        }
        ASSERT_EQ(idProblems(s), "");
        const std::string once = serialize(s);
        // After one load and save the text must be settled: it reads back without a single report
        // and does not change again.
        ASSERT_EQ(serialize(loadedClean(once)), once);
    }
}

// ---- files -----------------------------------------------------------------

class LayoutFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, which is why the string must be writable, and
        // creates the folder under that name. If it fails, the assertion in SetUp keeps the test
        // body from running.
        std::string templ = ::testing::TempDir() + "lf_layout_XXXXXX";
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
    }
    void TearDown() override {
        // rmdir removes only an empty folder, so the files go first. Subfolders with content would
        // stay behind; the tests here create none.
        for (const std::string& name : entries()) std::remove((dir + "/" + name).c_str());
        rmdir(dir.c_str());
    }
    // The order is whatever readdir delivers, so tests compare the count or a single name. A
    // folder that cannot be opened gives an empty list.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* ent = readdir(d))
                if (std::string(ent->d_name) != "." && std::string(ent->d_name) != "..") names.push_back(ent->d_name);
            closedir(d);
        }
        return names;
    }
    // A file that cannot be opened reads as an empty string. Appending by length keeps zero bytes.
    static std::string readAll(const std::string& path) {
        std::string s;
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
            std::fclose(f);
        }
        return s;
    }
    // Follows symbolic links. The mask drops the file type and leaves the permission bits with the
    // set-id and sticky bits.
    static mode_t modeOf(const std::string& path) {
        struct stat st {};
        stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }
    // Set by SetUp and without a slash at the end, so paths are built with "/" in between.
    std::string dir;
};

TEST_F(LayoutFiles, SaveThenLoad) {
    const Scene s = scenePresets();
    const std::string path = dir + "/bench.lfl";
    ASSERT_TRUE(saveScene(s, path));
    EXPECT_EQ(readAll(path), serialize(s));
    // The folder must hold the saved file alone, so a helper file used while saving may not
    // remain.
    EXPECT_EQ(entries(), std::vector<std::string>{"bench.lfl"});

    Scene back;
    std::string error;
    ASSERT_TRUE(loadScene(back, path, &error)) << error;
    EXPECT_EQ(serialize(back), serialize(s));
}

// Covers a path that does not exist, a folder, and a readable file of another kind. The first two
// name the path in the message, the third gives the format error.
TEST_F(LayoutFiles, LoadFailuresLeaveTheSceneAlone) {
    const Scene original = scenePresets();
    std::FILE* f = std::fopen((dir + "/notes.txt").c_str(), "wb");
    std::fputs("hello\n", f);
    std::fclose(f);
    const struct {
        std::string path, error;
    } cases[] = {
        {dir + "/missing.lfl", "Could not open " + dir + "/missing.lfl"},
        {dir, "Could not open " + dir},
        {dir + "/notes.txt", "Not a Lumenfold layout file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Scene s = original;
        std::string error;
        EXPECT_FALSE(loadScene(s, c.path, &error));
        // The full wording is compared, so changing a message means changing it here too.
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(serialize(s), serialize(original));
    }
}

TEST_F(LayoutFiles, SaveKeepsPermissionsAndGivesNewFilesTheUmaskDefault) {
    const std::string path = dir + "/bench.lfl";
    // Sets a known mask, since the result depends on it: 0666 without 022 is 0644. The mask
    // belongs to the whole process, so the old one is put back at the end.
    const mode_t mask = umask(022);
    ASSERT_TRUE(saveScene(Scene{}, path));
    EXPECT_EQ(modeOf(path), mode_t(0644));
    // 0640 differs from what a new file would get, so the second save passes only if it carries
    // the existing permissions over.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(saveScene(scenePresets(), path));
    EXPECT_EQ(modeOf(path), mode_t(0640));
    umask(mask);
}

TEST_F(LayoutFiles, SaveThroughASymbolicLinkUpdatesItsTarget) {
    const std::string target = dir + "/target.lfl", link = dir + "/link.lfl";
    ASSERT_TRUE(saveScene(Scene{}, target));
    // The link holds a relative name, which counts from the folder of the link and not from the
    // working directory.
    ASSERT_EQ(symlink("target.lfl", link.c_str()), 0);
    ASSERT_TRUE(saveScene(scenePresets(), link));
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it. Replacing the link with a
    // regular file would leave the target with the old content.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readAll(target), serialize(scenePresets()));
    EXPECT_EQ(entries().size(), 2u);
}

// Missing folders are not created, and nothing may be left in the existing one.
TEST_F(LayoutFiles, SaveIntoAMissingFolderFails) {
    EXPECT_FALSE(saveScene(scenePresets(), dir + "/no/such/folder/bench.lfl"));
    EXPECT_TRUE(entries().empty());
}

// Regression: a save that failed part way used to leave a truncated file.
TEST_F(LayoutFiles, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    const std::string path = dir + "/bench.lfl";
    const Scene small;
    ASSERT_TRUE(saveScene(small, path));
    const std::string before = readAll(path);

    Scene big;
    for (int i = 0; i < 200; ++i) big.add(makePreset(i % 25));
    // The text has to be well past the 16384 byte limit set below, or the write would succeed and
    // the test would show nothing.
    ASSERT_GT(serialize(big).size(), 100000u);

    // The file size limit cannot simply be taken back once lowered, so it is set in a child
    // process and the test process keeps its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writes past 16 KiB fail with EFBIG instead of killing the process.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16384, 16384};
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit skips the exit handlers and buffers inherited from the parent, which would
        // otherwise run or print twice. The code is turned round: 0 means that saveScene reported
        // the failure.
        _exit(saveScene(big, path) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code to look at, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saveScene reported success";
    // The old content must be intact to the byte, and the partly written data must not remain
    // under any other name.
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(entries(), std::vector<std::string>{"bench.lfl"});
}

}  // namespace
}  // namespace lf
