// The plan's frame without a display: plan pixels to target pixels and back, and fitting
// what is placed on the plan into a target with room around it.
#include "planframe.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace
{
const PlanFrame kFrames[] = {
    {1.0, {0, 0}}, {2.5, {-10, 20}}, {0.125, {1000.5, -3.25}}, {3.7, {12.3, 45.6}}};
} // namespace

// A target pixel goes to the plan and comes back to the same pixel; a plan point comes back
// within half a target pixel, the rounding to whole pixels.
TEST(PlanFrame, RoundTrips)
{
    const TargetPoint pixels[] = {{0, 0}, {17, -5}, {640, 480}, {-300, 1200}, {99999, 3}};
    const PlanPoint points[] = {{0, 0}, {0.3, 0.7}, {-12.25, 400.1}, {1e4 / 3, -2.5}};
    for (const PlanFrame& f : kFrames)
    {
        SCOPED_TRACE(testing::Message()
                     << "zoom " << f.zoom << " origin " << f.origin.x << ", " << f.origin.y);
        for (const TargetPoint& t : pixels)
        {
            const TargetPoint back = f.toTarget(f.toPlan(t.x, t.y));
            EXPECT_EQ(back.x, t.x);
            EXPECT_EQ(back.y, t.y);
        }
        for (const PlanPoint& p : points)
        {
            const TargetPoint t = f.toTarget(p);
            const PlanPoint back = f.toPlan(t.x, t.y);
            EXPECT_LE(std::abs(back.x - p.x), 0.5 / f.zoom + 1e-9);
            EXPECT_LE(std::abs(back.y - p.y), 0.5 / f.zoom + 1e-9);
        }
    }
    // Far off the target the pixels stop at a million, where the drawing back-ends cope.
    const TargetPoint far = kFrames[1].toTarget({1e300, -1e300});
    EXPECT_EQ(far.x, 1000000);
    EXPECT_EQ(far.y, -1000000);
}

// What is placed fills the target with a tenth of its larger extent as room, centred;
// without an area to frame, the whole image is shown.
TEST(PlanFrame, FitsPointsWithRoom)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<PlanPoint> area = {{100, 50}, {300, 150}, {200, 60}};
    const std::vector<PlanPoint> withNan = {{100, 50}, {300, 150}, {nan, 5}, {200, 60}};
    struct Size
    {
        int x, y;
    };
    struct Case
    {
        const char* name;
        std::vector<PlanPoint> points;
        Size image, target;
        double zoom;      // expected
        PlanPoint centre; // expected at the target's centre
    } cases[] = {
        {"nothing placed: the whole image", {}, {200, 100}, {400, 400}, 2.0, {100, 50}},
        {"one point spans no area", {{30, 40}}, {200, 100}, {400, 400}, 2.0, {100, 50}},
        {"points on a line span none", {{10, 10}, {150, 10}}, {200, 100}, {400, 400}, 2, {100, 50}},
        // 200 x 100 plus 20 on each side: 240 x 140 in 480 x 240, the height decides.
        {"an area wider than the target", area, {1000, 1000}, {480, 240}, 12.0 / 7, {200, 100}},
        {"a point that is no number", withNan, {1000, 1000}, {480, 240}, 12.0 / 7, {200, 100}},
        // 10 x 100 plus 10 on each side: 30 x 120 in 300 x 600, the height decides.
        {"a tall area", {{0, 0}, {10, 100}}, {50, 50}, {300, 600}, 5.0, {5, 50}},
        {"a target without pixels", area, {1000, 1000}, {0, 0}, 1.0 / 240, {200, 100}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlanFrame f = fitPlanFrame(c.points, c.image.x, c.image.y, c.target.x, c.target.y);
        EXPECT_NEAR(f.zoom, c.zoom, 1e-12 * c.zoom);
        const double w = std::max(1, c.target.x), h = std::max(1, c.target.y);
        const PlanPoint centre = f.toPlan(w / 2, h / 2);
        EXPECT_NEAR(centre.x, c.centre.x, 1e-9);
        EXPECT_NEAR(centre.y, c.centre.y, 1e-9);
        // Every point that counts lies on the target, clear of its edges.
        for (const PlanPoint& p : c.points)
        {
            if (!std::isfinite(p.x) || c.target.x < 1)
                continue;
            const TargetPoint t = f.toTarget(p);
            EXPECT_GT(t.x, 0);
            EXPECT_LT(t.x, c.target.x);
            EXPECT_GT(t.y, 0);
            EXPECT_LT(t.y, c.target.y);
        }
    }
}
