// Whole-text number conversions.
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
        {14.2, 3, 0, "14,200"}, {2.5, 2, 0, "2,50"},   {-0.25, 1, 0, "-0,2"},
        {100, 0, 3, "100"},     {5, 0, 3, "  5"},      {1234.5, 1, 0, "1234,5"},
        {73.0, 3, 0, "73,000"}, {0.004, 2, 0, "0,00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(germanNumber(c.value, c.decimals, c.width), wxString(c.text));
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
