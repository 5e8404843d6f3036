/*
 * Pins the text form of archived values: how doubles are written, how numbers are read back from
 * untidy text, and how Ar carries named fields both ways. The same io and list calls serve reading
 * and writing, and the writing flag picks the direction: a read looks its key up in the in map, a
 * write appends a key=value line to out.
 */
#include "core/model/archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace lf {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(Archive, FormatsDoublesLikePrintfTenDigits) {
    // Includes both sides of %g's switches to exponent form: 1e-4 stays fixed while 1e-5 does not,
    // and 9999999999 keeps its ten digits while 1e10 becomes 1e+10.
    const double cases[] = {0,    -0.0,    0.1,    1.0 / 3,  25.4,  1e-4,  1e-5, 123456789012.0, 1e10, 9999999999,
                            1e21, -2.5e-7, 1e-300, 4.9e-324, 1e308, 632.8, 135,  -170,           0.97, 1.5168};
    for (double v : cases) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.10g", v);  // the process runs in the "C" locale
        EXPECT_EQ(formatDouble(v), expected) << "value " << expected;
    }
    // Literals here, since C libraries may spell NaN and infinity differently.
    EXPECT_EQ(formatDouble(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(formatDouble(std::numeric_limits<double>::quiet_NaN()), "nan");
}

// Digits are read up to the first other character, values out of range clamp to the nearest limit,
// and a sign must touch its digits, so "- 3" gives 0.
TEST(Archive, ParsesIntegersLeniently) {
    // clang-format off
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"42", 42},           {"  -7x", -7},          {"+5", 5},          {"abc", 0},
        {"", 0},              {"- 3", 0},             {"12.9", 12},       {"\t\n 8", 8},
        {"2147483647", kMax}, {"2147483648", kMax},   {"-2147483648", kMin}, {"-2147483649", kMin},
        {"99999999999999999999999999", kMax},        {"-000000000000000000000012", -12},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(parseInt(c.text), c.value) << "text '" << c.text << "'";

    const char* p = "board  30 -4 z";
    p += 5;
    int32_t v = 0;
    ASSERT_TRUE(scanInt(p, v));
    EXPECT_EQ(v, 30);
    ASSERT_TRUE(scanInt(p, v));
    EXPECT_EQ(v, -4);
    // A failed scan leaves both v and p alone, even the space before "z".
    EXPECT_FALSE(scanInt(p, v));
    EXPECT_EQ(v, -4);
    EXPECT_STREQ(p, " z");
}

TEST(Archive, ParsesDoublesLeniently) {
    // clang-format off
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.5", 1.5},     {"  -2.5e-3", -0.0025}, {"+4", 4},      {"x", 0},    {"", 0},
        {"3.25mm", 3.25}, {"1,5", 1},             {".5", 0.5},    {"1e999", INFINITY},
        {"-1e999", -INFINITY}, {"1e-999", 0},     {"inf", INFINITY},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(parseDouble(c.text), c.value) << "text '" << c.text << "'";
    // NaN equals nothing, itself included, so it cannot sit in the table.
    EXPECT_TRUE(std::isnan(parseDouble("nan")));
}

TEST(Archive, ReadingKeepsFieldsWhoseKeysAreMissing) {
    Ar ar;
    ar.writing = false;
    ar.in = {{"n", " 12"}, {"flag", "3"}, {"list", "1 2 three 4"}, {"empty", ""}};
    int32_t n = 1, absentInt = 9;
    double absentDouble = 2.5;
    bool flag = false, absentBool = true;
    // Starting at {7} tells the cases apart: an empty value clears the list, a missing key keeps
    // it.
    std::vector<double> list{7}, empty{7}, absentList{7};
    ar.io("n", n);
    ar.io("missing", absentInt);
    ar.io("missing", absentDouble);
    ar.io("flag", flag);
    ar.io("missing", absentBool);
    ar.list("list", list);
    ar.list("empty", empty);
    ar.list("missing", absentList);
    EXPECT_EQ(n, 12);
    EXPECT_EQ(absentInt, 9);
    EXPECT_EQ(absentDouble, 2.5);
    EXPECT_TRUE(flag);
    EXPECT_TRUE(absentBool);
    EXPECT_EQ(list, (std::vector<double>{1, 2}));
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(absentList, std::vector<double>{7});

    Ar out;
    bool yes = true;
    std::vector<double> values{0.5, 1e-7};
    out.io("yes", yes);
    out.list("values", values);
    // An empty list still writes its key, which keeps it distinct from a missing one on reading.
    out.list("none", empty);
    EXPECT_EQ(out.out, "yes=1\nvalues=0.5 1e-07\nnone=\n");
}

}  // namespace
}  // namespace lf
