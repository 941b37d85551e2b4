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
