// Distances from points to segments.
#include <gtest/gtest.h>

#include "vector3.h"

TEST(Line3, DistanceToSegment)
{
    const Line3 seg(Vec3(0, 0, 0), Vec3(10, 0, 0));
    struct Case
    {
        Vec3 p;
        float d;
    };
    const Case cases[] = {
        {Vec3(5, 3, 0), 3.0f},  // beside the middle: perpendicular
        {Vec3(-3, 4, 0), 5.0f}, // before the start: to the start
        {Vec3(13, 0, 4), 5.0f}, // beyond the end: to the end
        {Vec3(10, 0, 0), 0.0f}, // on the end
        {Vec3(2, 0, -1), 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << "," << c.p.z);
        EXPECT_FLOAT_EQ(seg.distance(c.p), c.d);
    }
}

TEST(Line3, ZeroLengthSegmentIsAPoint)
{
    const Line3 point(Vec3(1, 1, 1), Vec3(1, 1, 1));
    EXPECT_FLOAT_EQ(point.distance(Vec3(1, 1, 1)), 0.0f);
    EXPECT_FLOAT_EQ(point.distance(Vec3(4, 5, 1)), 5.0f);
}
