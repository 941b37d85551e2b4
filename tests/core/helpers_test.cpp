// Whole-text number conversions.
#include <cmath>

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

TEST(Helpers, TypedNumbersTakeCommaOrPoint)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"2,5", true, 2.5}, {" 12.75 ", true, 12.75}, {"-90", true, -90},  {"1e3", true, 1000},
        {"", false, 7},     {"zwei", false, 7},       {"1,5 m", false, 7}, {"1,2,3", false, 7},
        {"nan", false, 7},  {"inf", false, 7},        {"1e999", false, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        double value = 7; // left as it was when the text is not a number
        EXPECT_EQ(readTypedNumber(c.text, value), c.ok);
        EXPECT_DOUBLE_EQ(value, c.value);
    }
}
