// Reading the structure's segments from both layouts of NEC2 output.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

// A long table broken by a page heading goes on after it; a table that then stops short of
// the structure's segment count is not taken.
TEST(NecSegments, TableAcrossAPageBreak)
{
    std::string text = readFileBytes(necSamplePath("inv_v_E.out"));
    const std::size_t row11 = text.find("\n    11 ", text.find("SEGMENTATION DATA"));
    ASSERT_NE(row11, std::string::npos);
    text.insert(row11 + 1,
                "1\n                                 - - - - SEGMENTATION DATA - - - -\n\n"
                "  SEG.   COORDINATES OF SEG. CENTER     SEG.\n"
                "  NO.       X         Y         Z       LENGTH\n");
    std::vector<NecSegment> s;
    ASSERT_TRUE(readNecSegments(text, s));
    ASSERT_EQ(s.size(), 19u);
    EXPECT_EQ(s[10].number, 11);
    EXPECT_NEAR(s[18].y2, 9.5, 2e-4);

    text.replace(text.find("TOTAL SEGMENTS USED=   19"), 25, "TOTAL SEGMENTS USED=   20");
    EXPECT_FALSE(readNecSegments(text, s));
    EXPECT_TRUE(s.empty());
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

// The classic layout's fixed-width fields: an angle of -100 degrees or less and a
// coordinate of -100 m or less run into the field before; the row still reads. A row
// beyond its field width (asterisks) cannot, and the table counts as unreadable.
TEST(NecSegments, ClassicFieldsThatRunTogether)
{
    const std::string head = "   TOTAL SEGMENTS USED=    2     NO. SEG. IN A SYMMETRIC CELL=    2\n"
                             "  - - - - SEGMENTATION DATA - - - -\n"
                             "  SEG.   COORDINATES OF SEG. CENTER     SEG.     ORIENTATION ANGLES\n"
                             "  NO.       X         Y         Z       LENGTH     ALPHA     BETA\n";
    // Segment 1: centre (-150, 0, 10), 2 m long, pointing along -x (beta -180).
    // Segment 2: centre (-151.5, 0, 10.5), 1.41421 m, 45 degrees up along -x.
    const std::string rows =
        "     1-150.00000    .00000  10.00000   2.00000     .00000-180.00000    .00100     0    1"
        "    2      1\n"
        "     2-151.50000    .00000  10.50000   1.41421   45.00000-180.00000    .00100     1    2"
        "    0      1\n";
    std::vector<NecSegment> s;
    ASSERT_TRUE(readNecSegments(head + rows, s));
    ASSERT_EQ(s.size(), 2u);
    const double ends[2][6] = {{-149, 0, 10, -151, 0, 10}, {-151, 0, 10, -152, 0, 11}};
    for (int i = 0; i < 2; ++i)
    {
        const double got[6] = {s[i].x1, s[i].y1, s[i].z1, s[i].x2, s[i].y2, s[i].z2};
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(got[k], ends[i][k], 1e-5) << i << " " << k;
    }
    EXPECT_EQ(s[1].previous, 1);
    EXPECT_EQ(s[1].tag, 1);

    std::string overflow = rows;
    overflow.replace(overflow.find("-151.50000"), 10, "**********");
    EXPECT_FALSE(readNecSegments(head + overflow, s));
    EXPECT_TRUE(s.empty());
}

// Connected segments in one line become one wire; a bend, a new tag or a segment that
// is not connected start a new one. Bends are judged against a run's first segment.
TEST(NecSegments, StraightRunsBecomeOneWire)
{
    auto seg = [](int n, double x1, double z1, double x2, double z2, int prev, int next, int tag) {
        NecSegment s;
        s.x1 = x1, s.z1 = z1, s.x2 = x2, s.z2 = z2;
        s.number = n, s.previous = prev, s.next = next, s.tag = tag;
        return s;
    };
    // 1 m segments along x; 0.005 degrees is within the tolerance, the third turns by
    // another 0.008 degrees: 0.013 degrees from the first, a new wire.
    const double t1 = std::tan(0.005 * M_PI / 180), t2 = std::tan(0.013 * M_PI / 180);
    const std::vector<NecSegment> segments = {
        seg(1, 0, 0, 1, 0, 0, 2, 1),
        seg(2, 1, 0, 2, t1, 1, 3, 1),
        seg(3, 2, t1, 3, t1 + t2, 2, 4, 1),
        seg(4, 3, t1 + t2, 4, t1 + t2, 3, 0, 2),     // in line, but another tag
        seg(5, 4, t1 + t2, 5, t1 + t2, 0, 0, 2),     // in line, but not connected
        seg(6, 5, t1 + t2, 5, 1 + t1 + t2, 0, 0, 3), // a right angle
    };
    const std::vector<NecSegment> w = necStraightWires(segments);
    ASSERT_EQ(w.size(), 5u);
    EXPECT_DOUBLE_EQ(w[0].x1, 0);
    EXPECT_NEAR(w[0].x2, 2, 1e-12);
    EXPECT_NEAR(w[1].x1, 2, 1e-12);
    EXPECT_NEAR(w[4].z2, 1 + t1 + t2, 1e-12);
}

// NEC moves the ends it connects to one point and an end near the ground onto it; the
// table's rounding leaves them a little apart again. Joined, they meet exactly once more.
TEST(NecSegments, EndsMeetWhereNecConnectsThem)
{
    auto seg = [](int n, std::vector<double> e, int prev, int next) {
        NecSegment s;
        s.x1 = e[0], s.y1 = e[1], s.z1 = e[2], s.x2 = e[3], s.y2 = e[4], s.z2 = e[5];
        s.number = n, s.previous = prev, s.next = next, s.tag = n;
        return s;
    };
    const std::vector<NecSegment> segments = {
        // Three first ends in one junction, chained from one to the next (like ends: -).
        seg(1, {0.0001, 0, 0, 1, 0, 0}, -2, 0),
        seg(2, {0, 0.00005, -0.00005, 0, 1, 0}, -3, 0),
        seg(3, {-0.00004, 0, 0.0001, 0, 0, 1}, -1, 0),
        // The second end of 4 meets the first of 5, and the second of 6 ends at 6's own.
        seg(4, {5, 0, 1, 6, 0, 1}, 0, 5),
        seg(5, {6.0001, 0, 1, 7, 0, 1}, 4, -6),
        seg(6, {8, 0, 1, 7.0002, 0, 1}, 0, -5),
        // On the ground; a connection to a surface patch; a free wire.
        seg(7, {3, 3, -0.00005, 3, 3, 1}, 7, 0),
        seg(8, {4, 4, 1, 4, 4, 2}, 100008, 0),
    };
    const std::vector<NecSegment> j = necJoinedSegments(segments);
    ASSERT_EQ(j.size(), segments.size());
    const double hub[3] = {0.00002, 0.00005 / 3, 0.00005 / 3};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(j[i].x1, j[0].x1);
        EXPECT_EQ(j[i].y1, j[0].y1);
        EXPECT_EQ(j[i].z1, j[0].z1);
        EXPECT_NEAR(j[i].x1, hub[0], 1e-15);
        EXPECT_NEAR(j[i].y1, hub[1], 1e-15);
        EXPECT_NEAR(j[i].z1, hub[2], 1e-15);
        EXPECT_EQ(j[i].x2, segments[i].x2); // the free ends stay
    }
    EXPECT_EQ(j[3].x2, j[4].x1);
    EXPECT_DOUBLE_EQ(j[3].x2, 6.00005);
    EXPECT_EQ(j[4].x2, j[5].x2);
    EXPECT_DOUBLE_EQ(j[5].x2, 7.0001);
    EXPECT_EQ(j[6].z1, 0.0);
    EXPECT_TRUE(j[6].ground1);
    EXPECT_FALSE(j[6].ground2 || j[0].ground1 || j[7].ground1);
    EXPECT_EQ(j[7].x1, 4.0);
    EXPECT_EQ(j[7].z1, 1.0);

    // The straight wires keep the joined ends.
    const std::vector<NecSegment> w = necStraightWires(segments);
    ASSERT_EQ(w.size(), segments.size());
    EXPECT_EQ(w[2].z1, j[0].z1);
    EXPECT_TRUE(w[6].ground1);
}

TEST(NecSegments, PatchCount)
{
    EXPECT_EQ(necPatchCount("     TOTAL SEGMENTS USED: 5\n       TOTAL PATCHES USED: 5   PATCHES"),
              5);
    EXPECT_EQ(necPatchCount("   TOTAL PATCHES USED=   12\n"), 12);
    EXPECT_EQ(necPatchCount("   TOTAL SEGMENTS USED=   19\n"), 0);
}
