/*
 * Checks how typed lengths are turned into millimetres and how lengths, radii, powers and plain
 * numbers are turned into display text. Nearly all the tests walk a table of inputs and expected
 * results, with the failing input streamed into the message. Parsing rows go through one helper
 * twice, because the meaning of a bare number depends on the unit passed in. Formatter results are
 * compared as exact strings, so decimals, unit spelling and UTF-8 bytes all count. The tests share
 * only constant data, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "core/base/length_text.h"

namespace {

// NaN marks a text that must be refused. It never compares equal to itself, so it has to be
// detected with std::isnan, not with ==.
constexpr double kRejected = std::numeric_limits<double>::quiet_NaN();

// Both results are in millimetres, whatever the mode. In "12 - 1/2 in" the bare 12 follows the
// mode while 1/2 in is fixed at 12.7 mm: 304.8 - 12.7 = 292.1 with inches, 12 - 12.7 = -0.7 with
// millimetres.
struct LengthCase {
    const char* text;
    double inchMode;  // mm, or kRejected
    double mmMode;
};

// Every case is parsed with a bare number meaning an inch and then a millimetre.
const LengthCase kLengths[] = {
    {"10", 254, 10},
    {"1", 25.4, 1},
    {"25 mm", 25, 25},
    {"1 mm", 1, 1},
    {"1.5 in", 38.1, 38.1},
    {"1 in", 25.4, 25.4},
    {"1 IN", 25.4, 25.4},
    {"1 In", 25.4, 25.4},
    {"1 inch", 25.4, 25.4},
    {"2 inches", 50.8, 50.8},
    {"2\"", 50.8, 50.8},
    {"1 foot", 304.8, 304.8},
    {"2 feet", 609.6, 609.6},
    {"5'", 1524, 1524},
    {"2.5 cm", 25, 25},
    {"1 m", 1000, 1000},
    {"1 um", 0.001, 0.001},
    {"1 \xC2\xB5m", 0.001, 0.001},
    {"1 micron", 0.001, 0.001},
    {"2.2 thou", 0.05588, 0.05588},  // as the read-outs show small inch lengths
    {"1/4 in", 6.35, 6.35},
    {"1/4", 6.35, 0.25},
    {"4 in / 2", 50.8, 50.8},
    {"2 in * 3", 152.4, 152.4},
    {"3 * 2 in", 152.4, 152.4},
    {"2 in / 1 in * 3", 152.4, 6},  // a ratio of lengths is a number
    {"1 ft + 2 in", 355.6, 355.6},
    // Mixed numbers and lengths written one after another, as on a tape measure.
    {"12 1/2 in", 317.5, 317.5},
    {"12-1/2 in", 317.5, 317.5},
    {"12 1/2", 317.5, 12.5},
    {"-1-1/4 in", -31.75, -31.75},
    {"12 - 1/2 in", 292.1, -0.7},  // spaced, the hyphen subtracts
    {"1 ft 3 in", 381, 381},
    {"1 ft 2 in", 355.6, 355.6},
    {"5' 3 1/2\"", 1612.9, 1612.9},
    {"1 m 5 cm", 1050, 1050},
    {"1 + 5 mm", 30.4, 6},
    {"10 cm + 5 cm", 150, 150},
    {"10 - 4 mm", 250, 6},
    {"-5 mm", -5, -5},
    {"+5 mm", 5, 5},
    {"-(1 in)", -25.4, -25.4},
    {"(10 + 5)", 381, 15},
    {"(2) in", 50.8, 50.8},
    {" \t2 in ", 50.8, 50.8},
    {"1e1 mm", 10, 10},
    {"", kRejected, kRejected},
    {"   ", kRejected, kRejected},
    {"abc", kRejected, kRejected},
    {"1 ft 2", kRejected, kRejected},
    {"(10 + 5) 3 in", kRejected, kRejected},
    {"12 1/2/2 in", kRejected, kRejected},
    {"2 in * 3 in", kRejected, kRejected},
    {"2 in / 2 in", kRejected, kRejected},
    {"2 / 1 in * 3", kRejected, kRejected},
    {"(10 + 5) mm", kRejected, kRejected},
    {"(10 + 5) cm", kRejected, kRejected},
    {"1 in mm", kRejected, kRejected},
    {"1/0", kRejected, kRejected},
    {"1/0 in", kRejected, kRejected},
    {"1e400", kRejected, kRejected},
    {"1e308 * 10", kRejected, kRejected},
    {"inf", kRejected, kRejected},
    {"nan", kRejected, kRejected},
    {"2 inx", kRejected, kRejected},
    {"3 mmm", kRejected, kRejected},
    {"(1 + 2", kRejected, kRejected},
    {"1 +", kRejected, kRejected},
    {"1\n", kRejected, kRejected},
};

// unit is the number of millimetres a bare number stands for; mode only labels the failure
// messages.
void expectParse(const char* text, double unit, double expected, const char* mode) {
    // No row expects this value, so finding it afterwards shows that the parser did not write to
    // out.
    double out = -12345;
    bool ok = lf::parseLength(text, unit, out);
    if (std::isnan(expected)) {
        EXPECT_FALSE(ok) << '"' << text << "\" in " << mode << " mode gave " << out;
        // A refused text must leave the caller's value as it was, not just return false.
        EXPECT_EQ(out, -12345) << '"' << text << "\" in " << mode << " mode changed out";
    } else {
        EXPECT_TRUE(ok) << '"' << text << "\" in " << mode << " mode was rejected";
        // The tolerance is relative above 1 mm and a flat 1e-9 mm below, so it cannot shrink
        // towards zero for tiny lengths: 1524 mm allows about 1.5e-6 mm.
        EXPECT_NEAR(out, expected, 1e-9 * std::max(1.0, std::fabs(expected)))
            << '"' << text << "\" in " << mode << " mode";
    }
}

}  // namespace

TEST(LengthText, ParsesTypedLengthsInBothUnits) {
    for (const LengthCase& c : kLengths) {
        expectParse(c.text, 25.4, c.inchMode, "inch");
        expectParse(c.text, 1, c.mmMode, "millimetre");
    }
}

// Guards against unbounded recursion on nested signs and parentheses.
TEST(LengthText, DeepNestingIsRejectedNotACrash) {
    // The call has to return at all: a parser that recursed once per character would go 100000
    // levels deep and could exhaust the stack.
    for (char open : {'(', '-', '+'}) {
        std::string text(100000, open);
        text += "1";
        double out = 0;
        EXPECT_FALSE(lf::parseLength(text.c_str(), 1, out)) << "nested " << open;
    }
    double out = 0;
    // Modest nesting must still parse, so the depth limit cannot be met by refusing nested
    // parentheses altogether.
    EXPECT_TRUE(lf::parseLength("((((1))))", 1, out));
    EXPECT_EQ(out, 1);
}

// The unit follows the magnitude, not the sign, so -0.5 mW reads as -500.00 µW. A value exactly on
// a boundary takes the larger unit: 0.001 mW is 1.00 µW and 1000 mW is 1.000 W. Zero and NaN both
// read as 0 mW.
TEST(LengthText, FormatsPowers) {
    const struct {
        double mW;
        const char* text;
    } cases[] = {
        {0.0005, "500.00 nW"}, {0.5, "500.00 \xC2\xB5W"}, {0.001, "1.00 \xC2\xB5W"}, {1, "1.000 mW"},
        {1500, "1.500 W"},     {1000, "1.000 W"},         {-2, "-2.000 mW"},         {-0.5, "-500.00 \xC2\xB5W"},
        {0, "0 mW"},           {std::nan(""), "0 mW"},
    };
    for (const auto& c : cases) EXPECT_EQ(lf::fmtPower(c.mW), c.text) << c.mW << " mW";
}

TEST(LengthText, FormatsLengthsInTheChosenUnit) {
    const struct {
        bool inches;
        double mm;
        // Only fmtLenD takes these, using the one for the displayed unit; fmtLen keeps three
        // decimals for inches and two for millimetres.
        int decimalsIn, decimalsMm;
        const char* len;
        const char* lenD;
    } cases[] = {
        {true, 25.4, 4, 3, "1.000 in", "1.0000 in"},  {false, 25.4, 4, 3, "25.40 mm", "25.400 mm"},
        {true, -12.7, 1, 0, "-0.500 in", "-0.5 in"},  {false, 1234.567, 3, 1, "1234.57 mm", "1234.6 mm"},
        {true, -1e-6, 4, 3, "0.000 in", "0.0000 in"},  // rounds to zero: no minus sign
        {false, -0.001, 4, 2, "0.00 mm", "0.00 mm"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lf::fmtLen(c.mm, c.inches), c.len) << c.mm << (c.inches ? " in inches" : " in mm");
        EXPECT_EQ(lf::fmtLenD(c.mm, c.inches, c.decimalsIn, c.decimalsMm), c.lenD)
            << c.mm << (c.inches ? " in inches" : " in mm");
    }
}

// The minus goes only when the figure has at least one digit and all its digits are zero, so a
// lone "-" or "-." stays, as does -0.0001.
TEST(LengthText, FiguresThatRoundToZeroHaveNoMinusSign) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"-0.0000 in", "0.0000 in"},
        {"-0.00 mm", "0.00 mm"},
        {"-0", "0"},
        {"-0.0001 in", "-0.0001 in"},
        {"-1.0000 in", "-1.0000 in"},
        {"-", "-"},
        {"-.", "-."},
        {"0.000 in", "0.000 in"},
        {"-0.00 nW", "0.00 nW"},
    };
    for (const auto& c : cases) {
        char buf[32];
        // The text is edited in place, so each literal is first copied into a writable buffer.
        std::snprintf(buf, sizeof buf, "%s", c.in);
        lf::dropNegativeZero(buf);
        EXPECT_STREQ(buf, c.out) << c.in;
    }
    // This is -0.000001 nW, which rounds to zero at two decimals but keeps the nW unit, unlike an
    // exact zero.
    EXPECT_EQ(lf::fmtPower(-1e-12), "0.00 nW");
}

// Read-outs in both units: tiny lengths scaled, huge radii flat, never an exponent.
TEST(LengthText, FormatsReadoutsWithoutExponents) {
    // 609.6 mm, which puts the flat limit for the radii below at 609600000 mm.
    const double board = 24 * 25.4;
    const struct {
        double mm;
        const char* inches;
        const char* millimetres;
    } cases[] = {
        {25.4, "1.000 in", "25.40 mm"},
        {527.3, "20.76 in", "527.3 mm"},
        {-2.65, "-0.1043 in", "-2.650 mm"},
        {0.056, "2.205 thou", "56.00 \xC2\xB5m"},
        {0.0012, "0.0472 thou", "1.200 \xC2\xB5m"},
        {0.2, "7.874 thou", "0.2000 mm"},
        {-3.90897e-08, "0 in", "0 mm"},
        {0, "0 in", "0 mm"},
        {2e-7, "0 in", "0.0002 \xC2\xB5m"},
        {1.6e15, "62992125984252 in", "1600000000000000 mm"},
        {INFINITY, "\xE2\x88\x9E", "\xE2\x88\x9E"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lf::fmtLength(c.mm, true), c.inches) << c.mm << " mm in inches";
        EXPECT_EQ(lf::fmtLength(c.mm, false), c.millimetres) << c.mm << " mm in mm";
        // This works because none of the unit names used here contains an "e".
        for (bool inches : {true, false})
            EXPECT_EQ(lf::fmtLength(c.mm, inches).find('e'), std::string::npos) << c.mm << " has an exponent";
    }

    // Radii: flat beyond a million boards, as a length below that.
    const struct {
        // The two rows at 1.01 and 0.99 times the limit bracket it: 0.99 gives 603504000 mm, or
        // 23760000 in, still written as a length. Infinite and NaN radii read as flat, with no
        // sign.
        double mm;
        const char* inches;
        const char* millimetres;
    } radii[] = {
        {1.6e15, "\xE2\x88\x9E (flat)", "\xE2\x88\x9E (flat)"},
        {-INFINITY, "\xE2\x88\x9E (flat)", "\xE2\x88\x9E (flat)"},
        {NAN, "\xE2\x88\x9E (flat)", "\xE2\x88\x9E (flat)"},
        {1e6 * board * 1.01, "\xE2\x88\x9E (flat)", "\xE2\x88\x9E (flat)"},
        {1e6 * board * 0.99, "23760000 in", "603504000 mm"},
        {-1234.7, "-48.61 in", "-1235 mm"},
    };
    for (const auto& c : radii) {
        EXPECT_EQ(lf::fmtRadius(c.mm, true, board), c.inches) << c.mm << " mm radius in inches";
        EXPECT_EQ(lf::fmtRadius(c.mm, false, board), c.millimetres) << c.mm << " mm radius in mm";
    }
}

// digits counts significant digits, not decimals, and trailing zeros are kept: 1.5e-7 at 3 gives
// 0.000000150. Values as small as 1e-12 collapse to an unsigned 0.
TEST(LengthText, FormatsNumbersWithoutExponents) {
    const struct {
        double v;
        int digits;
        const char* text;
    } cases[] = {
        {4.657571234, 6, "4.65757"},        {1e-12, 6, "0"},      {-1e-12, 6, "0"}, {1.5e-7, 3, "0.000000150"},
        {1e20, 3, "100000000000000000000"}, {-45.5, 4, "-45.50"}, {0, 4, "0"},      {INFINITY, 4, "\xE2\x88\x9E"},
    };
    for (const auto& c : cases) EXPECT_EQ(lf::fmtNumber(c.v, c.digits), c.text) << c.v;
    // fmtShort drops trailing zeros after the decimal point, where fmtNumber would pad them.
    EXPECT_EQ(lf::fmtShort(-45.5, 6), "-45.5");
    EXPECT_EQ(lf::fmtShort(5.0000000001, 6), "5");
    // Zeros before the decimal point are part of the value and must stay, even with fewer
    // significant digits than the number has.
    EXPECT_EQ(lf::fmtShort(1500, 3), "1500");
}
