// Whole-text number conversions, and the numbers the user types and reads.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "helpers.h"

TEST(Helpers, WholeTextNumbersOnly)
{
    EXPECT_DOUBLE_EQ(wxStringToFloat("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(wxStringToFloat("-2.5"), -2.5);
    EXPECT_DOUBLE_EQ(wxStringToFloat("2,5"), 0.0);
    EXPECT_DOUBLE_EQ(wxStringToFloat(""), 0.0);
    EXPECT_DOUBLE_EQ(wxStringToFloat("abc"), 0.0);
    EXPECT_DOUBLE_EQ(wxStringToFloat("1.5 m"), 0.0);
    EXPECT_EQ(wxStringToLong("42"), 42);
    EXPECT_EQ(wxStringToLong("4.2"), 0);
    EXPECT_EQ(wxStringToLong("99999999999999999999999"), 0);
    EXPECT_EQ(wxStringToLong(""), 0);
}

TEST(Helpers, GermanNumbersHaveADecimalComma)
{
    struct Case
    {
        double value;
        int decimals, width;
        const char* text;
    } cases[] = {
        {14.2, 3, 0, "14,200"},
        {2.5, 2, 0, "2,50"},
        {-0.25, 1, 0, "-0,2"},
        {100, 0, 3, "100"},
        {5, 0, 3, "  5"},
        {1234.5, 1, 0, "1234,5"},
        {73.0, 3, 0, "73,000"},
        {0.004, 2, 0, "0,00"},
        // Zero has no sign, and what is not a number is a dash.
        {-0.0, 2, 0, "0,00"},
        {-0.004, 2, 0, "0,00"},
        {-0.0, 2, 6, "  0,00"},
        {-0.006, 2, 0, "-0,01"},
        {NAN, 3, 0, "\u2013"},
        {INFINITY, 2, 0, "\u2013"},
        {-INFINITY, 2, 3, "  \u2013"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(germanNumber(c.value, c.decimals, c.width), wxString::FromUTF8(c.text));
    }
}

// A safety distance is never stated below what was computed: up to the next centimetre.
TEST(Helpers, SafetyDistancesAreRoundedUp)
{
    const std::pair<double, const char*> cases[] = {
        {10.1104, "10,12"}, {10.12, "10,12"}, {2.0, "2,00"}, {0.001, "0,01"}, {7.999, "8,00"}};
    for (const auto& c : cases)
        EXPECT_EQ(safetyDistanceText(c.first), c.second) << c.first;
}

// One rule for every input field: the comma is the decimal comma; a point is a thousands
// point where the text reads as grouped thousands, since a reading must never come out lower
// than the user meant; nothing that is not one plain number is made into one.
TEST(Helpers, TypedNumbersFollowOneRule)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* unit;
        bool ok;
        double value;
    } cases[] = {
        {L"2,5", L"", true, 2.5},
        {L" 12.75 ", L"", true, 12.75},
        {L"-90", L"", true, -90},
        {L"1.500", L"", true, 1500},   // 1.5 or 1500: never the lower
        {L"-1.500", L"", true, -1500}, // grouped the same whatever the sign
        {L"1,500", L"", true, 1.5},    // the decimal comma, as the table shows 1,500 MHz
        {L"1.500,5", L"", true, 1500.5},
        {L"12.000.000", L"", true, 12e6},
        {L"1,5", L"", true, 1.5},
        {L"1.5", L"", true, 1.5},
        {L"0.500", L"", true, 0.5}, // no one groups thousands behind a zero
        {L"1.5000", L"", true, 1.5},
        {L",25", L"", true, 0.25},
        {L"5,", L"", true, 5},
        {L" 3 ", L"", true, 3},
        {L"+6", L"", true, 6},
        {L"\u22122", L"", true, -2}, // the typographic minus
        {L"12.5 Watt", L"Watt", true, 12.5},
        {L"12,5\u00a0dB", L"dB", true, 12.5},
        {L"7,000 MHz", L"MHz", true, 7},
        {L"", L"", false, 7},
        {L"   ", L"", false, 7},
        {L"zwei", L"", false, 7},
        {L"1e3", L"", false, 7}, // an exponent is letters in a number field
        {L"1e999", L"", false, 7},
        {L"inf", L"", false, 7},
        {L"nan", L"", false, 7},
        {L"0x10", L"", false, 7},
        {L"12.5 W", L"Watt", false, 7}, // only the field's own unit: never guess W, kW or mW
        {L"1,5 m", L"", false, 7},
        {L"100 MHz", L"Watt", false, 7},
        {L"1,2,3", L"", false, 7},
        {L"1.2.3", L"", false, 7},
        {L"1.50,5", L"", false, 7},
        {L"1,500.5", L"", false, 7}, // mixed notation
        {L"12 5", L"", false, 7},
        {L"--5", L"", false, 7},
        {L"+", L"", false, 7},
        {L"Watt", L"Watt", false, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(wxString(c.text).utf8_str().data());
        double value = 7; // left as it was when the text is not a number
        EXPECT_EQ(readTypedNumber(c.text, value, c.unit), c.ok);
        EXPECT_DOUBLE_EQ(value, c.value);
    }
    // Hundreds of digits make no finite number.
    double value = 7;
    EXPECT_FALSE(readTypedNumber(wxString('9', 400), value));
    EXPECT_EQ(value, 7);
}

// What the program shows reads back as what it holds: the table's texts with their units,
// and the echo of a typed number exactly.
TEST(Helpers, ShownNumbersReadBack)
{
    for (double v : {0.0, 0.5, 1.5, 14.2, 430.0, 1500.0, 1240000.0, -2.15, 1234567.25})
        for (int decimals : {0, 2, 3})
        {
            SCOPED_TRACE(germanNumber(v, decimals, 3));
            double back = 0;
            ASSERT_TRUE(readTypedNumber(germanNumber(v, decimals, 3) + " MHz", back, "MHz"));
            EXPECT_EQ(typedNumberText(back), typedNumberText(v, decimals));
        }

    const struct
    {
        double value;
        const char* text;
    } echoes[] = {
        {1500, "1500"},     {1.5, "1,5"},       {0.1, "0,1"},
        {-2, "-2"},         {-0.0, "0"},        {1e-7, "0,0000001"},
        {12e6, "12000000"}, {0.0625, "0,0625"}, {123456.789, "123456,789"},
    };
    for (const auto& e : echoes)
    {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(typedNumberText(e.value), e.text);
        double back = 7;
        ASSERT_TRUE(readTypedNumber(typedNumberText(e.value), back));
        EXPECT_EQ(back, e.value);
    }
    EXPECT_EQ(typedNumberText(std::nan("")), "");
    // Rounded for a suggestion: at most so many decimals, and still none too many.
    EXPECT_EQ(typedNumberText(7.1f, 3), "7,1");
    EXPECT_EQ(typedNumberText(0.0625, 3), "0,062");
    EXPECT_EQ(typedNumberText(-0.0001, 3), "0");
    EXPECT_EQ(typedNumberText(1500, 3), "1500");
}

// Also run under a German locale (core_de_DE): files keep the decimal point.
TEST(Helpers, FileNumbersHaveADecimalPointInAnyLocale)
{
    struct Case
    {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {14.2, 6, "14.200000"}, {-2.0, 6, "-2.000000"}, {0.000125, 7, "0.0001250"},
        {1500, 0, "1500"},      {-0.0, 2, "-0.00"},     {1e20, 1, "100000000000000000000.0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pointNumber(c.value, c.decimals), wxString(c.text));
    }
}

TEST(Helpers, AxisTicksAreRoundAndPassThroughZero)
{
    struct Case
    {
        double min, max, spacing;
        double step;
        int decimals;
        std::vector<double> values;
    } cases[] = {
        // The field view's old ticks began at the range's edge: -7, -4, -1, 2 and no 0.
        {-7.0, 2.0, 2.6, 5.0, 1, {-5.0, 0.0}},
        {-7.0, 2.0, 1.7, 2.0, 1, {-6.0, -4.0, -2.0, 0.0, 2.0}},
        {-0.3, 0.3, 0.09, 0.1, 1, {-0.3, -0.2, -0.1, 0.0, 0.1, 0.2, 0.3}},
        {0.12, 0.31, 0.04, 0.05, 2, {0.15, 0.2, 0.25, 0.3}},
        {12.0, 13.0, 10.0, 10.0, 1, {}}, // no round value inside
        {-250.0, 250.0, 101.0, 200.0, 1, {-200.0, 0.0, 200.0}},
        {3.0, 3.0, 1.0, 1.0, 1, {3.0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " / " << c.spacing);
        const AxisTicks t = roundTicks(c.min, c.max, c.spacing);
        if (!c.values.empty())
        {
            EXPECT_DOUBLE_EQ(t.step, c.step);
            EXPECT_EQ(t.decimals, c.decimals);
        }
        ASSERT_EQ(t.values.size(), c.values.size());
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_NEAR(t.values[i], c.values[i], 1e-12) << i;
        // Zero is exactly zero: its label has no sign.
        for (double v : t.values)
            EXPECT_TRUE(v != 0.0 || !std::signbit(v));
    }

    // Nothing to draw rather than a hang or a flood of ticks.
    const double nan = std::nan(""), inf = HUGE_VAL;
    const double bad[][3] = {{nan, 1, 1},
                             {0, inf, 1},
                             {1, 0, 1},
                             {0, 1, 0},
                             {0, 1, -1},
                             {0, 1, nan},
                             {-1e300, 1e300, 1e-300},
                             {0, 1e9, 1e-3}};
    for (const auto& b : bad)
        EXPECT_TRUE(roundTicks(b[0], b[1], b[2]).values.empty())
            << b[0] << " " << b[1] << " " << b[2];
}
