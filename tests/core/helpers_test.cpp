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
