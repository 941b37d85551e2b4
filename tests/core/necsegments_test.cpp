// Reading the structure's segments from both layouts of NEC2 output.
#include <gtest/gtest.h>

#include "necsegments.h"
#include "testutil.h"

TEST(NecSegments, BothLayoutsGiveTheWires)
{
    // The 40 m inverted V: 9 + 1 + 9 segments from (0, -9.5, 4) over the apex to (0, 9.5, 4).
    for (const char* file : {"inv_v_E.out", "inv_v_H_nec2c.out"})
    {
        SCOPED_TRACE(file);
        std::vector<NecSegment> s;
        ASSERT_TRUE(readNecSegments(readFileBytes(necSamplePath(file)), s));
        ASSERT_EQ(s.size(), 19u);
        EXPECT_EQ(s[0].tag, 1);
        EXPECT_EQ(s[9].tag, 2);
        EXPECT_EQ(s[18].tag, 3);
        EXPECT_NEAR(s[0].radius, 0.001, 1e-9);
        // Consecutive segments of a wire meet.
        for (std::size_t i = 0; i + 1 < s.size(); ++i)
        {
            EXPECT_NEAR(s[i].x2, s[i + 1].x1, 2e-4);
            EXPECT_NEAR(s[i].y2, s[i + 1].y1, 2e-4);
            EXPECT_NEAR(s[i].z2, s[i + 1].z1, 2e-4);
        }
        double lo[3], hi[3];
        ASSERT_TRUE(necSegmentExtent(s, lo, hi));
        const double wantLo[3] = {0, -9.5, 4}, wantHi[3] = {0, 9.5, 10};
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(lo[k], wantLo[k], 2e-4) << k;
            EXPECT_NEAR(hi[k], wantHi[k], 2e-4) << k;
        }
    }
}

TEST(NecSegments, NoTable)
{
    std::vector<NecSegment> s(3);
    EXPECT_FALSE(readNecSegments("", s));
    EXPECT_TRUE(s.empty());
    EXPECT_FALSE(readNecSegments("SEGMENTATION DATA\n\n  SEG.  X\n\nDATA CARD No:   1 EN\n", s));
    // A cut-off table keeps the segments read before the cut.
    EXPECT_TRUE(
        readNecSegments("SEGMENTATION DATA\n  NO. X\n     1    .00000  -8.98889   4.33333   "
                        "1.22040   33.11134  90.00000    .00100     0    1    2      1\n"
                        "     2    .000",
                        s));
    EXPECT_EQ(s.size(), 1u);
    double lo[3], hi[3];
    EXPECT_FALSE(necSegmentExtent({}, lo, hi));
}
