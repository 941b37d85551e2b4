// The amateur bands and whether near-field data belong to a configuration's frequency.
#include <gtest/gtest.h>

#include "bands.h"

TEST(Bands, EveryMenuEdgeLiesInItsBandEvenAsAFloat)
{
    size_t count = 0;
    const AmateurBand* bands = amateurBands(count);
    ASSERT_EQ(count, 16u);
    for (size_t i = 0; i < count; ++i)
    {
        SCOPED_TRACE(bands[i].name);
        EXPECT_LT(bands[i].low, bands[i].high);
        EXPECT_EQ(bandOf(float(bands[i].low)), &bands[i]);
        EXPECT_EQ(bandOf(float(bands[i].high)), &bands[i]);
        if (i > 0)
        {
            EXPECT_LT(bands[i - 1].high, bands[i].low);
        }
    }
}

TEST(Bands, NearFieldsBelongToTheColumnsBand)
{
    struct Case
    {
        double column;
        double nearField;
        bool fits;
    };
    const Case cases[] = {
        {7.0, 7.1, true},     // 40 m, the menu's edge and a run inside the band
        {7.0, 14.2, false},   // 20 m data in a 40 m column
        {14.0, 14.35, true},  // the upper edge
        {14.0, 14.36, false}, // just above it
        {430.0, 438.5, true}, // 70 cm
        {1.81, 1.9, true},    // 160 m, the menu's edge as a float
        {0.0, 14.2, true},    // no frequency: anything goes
        {0.0005, 3.6, true},  // below 1 kHz counts as none
        {5.0, 5.04, true},    // outside the bands: within 1 %
        {5.0, 5.06, false},   // beyond 1 %
        {5.0, 4.96, true},
        {3.9, 3.75, false}, // a column outside the bands takes no band's data by default
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.column << " MHz / " << c.nearField << " MHz");
        EXPECT_EQ(nearFieldFitsFrequency(c.column, c.nearField), c.fits);
        EXPECT_EQ(nearFieldFitsFrequency(float(c.column), float(c.nearField)), c.fits);
    }
    EXPECT_TRUE(sameBand(14.0, 14.2));
    EXPECT_FALSE(sameBand(7.0, 14.0));
    EXPECT_FALSE(sameBand(5.0, 7.0));
    EXPECT_TRUE(sameBand(5.0, 5.01));
}
