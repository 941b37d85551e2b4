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

// Zooming around the pointer keeps the plan point under it; panning moves the plan with the
// pointer; a resize keeps the point at the centre; the zoom stays within its bounds; a step
// that is no number leaves the frame as it was. Each row is a step from a frame of zoom 2
// with origin (100, 50) on a 400 x 300 target.
TEST(PlanFrame, ZoomPanAndResize)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const PlanFrame start{2.0, {100, 50}};
    enum Kind
    {
        Zoom,
        Pan,
        Resize
    };
    struct Case
    {
        const char* name;
        Kind kind;
        double a, b, c; // zoom: factor, x, y; pan: dx, dy; resize: new width, height
        double zoom;    // expected
        PlanPoint origin;
    } cases[] = {
        // The plan point under (100, 60) is (150, 80); at zoom 4 it lies there again.
        {"zoom in at the pointer", Zoom, 2.0, 100, 60, 4.0, {125, 65}},
        {"zoom out at the corner", Zoom, 0.5, 0, 0, 1.0, {100, 50}},
        {"zoom held at its largest", Zoom, 100.0, 400, 300, 16.0, {275, 181.25}},
        {"zoom held at its smallest", Zoom, 1e-6, 200, 150, 0.25, {-600, -475}},
        {"a factor that is no number", Zoom, nan, 10, 10, 2.0, {100, 50}},
        {"a factor of zero", Zoom, 0.0, 10, 10, 2.0, {100, 50}},
        {"a pointer that is no number", Zoom, 2.0, nan, 10, 2.0, {100, 50}},
        // Dragging 40 pixels right and 10 up shows what lay 20 plan pixels left, 5 down.
        {"pan", Pan, 40, -10, 0, 2.0, {80, 55}},
        {"pan by no number", Pan, nan, 3, 0, 2.0, {100, 50}},
        // The centre (200, 150) shows (200, 125); in 600 x 200 it is at (300, 100).
        {"resize larger and flatter", Resize, 600, 200, 0, 2.0, {50, 75}},
        {"resize smaller", Resize, 200, 100, 0, 2.0, {150, 100}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlanFrame f;
        if (c.kind == Zoom)
            f = start.zoomedAt(c.a, c.b, c.c, 0.25, 16.0);
        else if (c.kind == Pan)
            f = start.panned(c.a, c.b);
        else
            f = start.resized(400, 300, int(c.a), int(c.b));
        EXPECT_DOUBLE_EQ(f.zoom, c.zoom);
        EXPECT_DOUBLE_EQ(f.origin.x, c.origin.x);
        EXPECT_DOUBLE_EQ(f.origin.y, c.origin.y);
    }

    // Steps in any order: zooming in and back out at the same pointer, with a pan between
    // undone, returns to the frame it began with, and the point under the pointer never moves.
    const PlanPoint under = start.toPlan(123, 77);
    PlanFrame f = start.zoomedAt(1.25, 123, 77, 0.25, 16);
    EXPECT_NEAR(f.toPlan(123, 77).x, under.x, 1e-9);
    EXPECT_NEAR(f.toPlan(123, 77).y, under.y, 1e-9);
    f = f.panned(13, -7).panned(-13, 7).zoomedAt(1 / 1.25, 123, 77, 0.25, 16);
    EXPECT_NEAR(f.zoom, start.zoom, 1e-12);
    EXPECT_NEAR(f.origin.x, start.origin.x, 1e-9);
    EXPECT_NEAR(f.origin.y, start.origin.y, 1e-9);
}
