// An antenna's safety distances as lines on the site: the nearest approach to the area's
// boundary against a hand computation, the outline over all configurations and its verdict.
#include "siteplan.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// 10 pixels a metre, north up; the area the rectangle (10, 10)-(190, 90), on the site
// x from 1 to 19 m and y from -9 to -1 m; antenna "A" at (40, 30), on the site (4, -3).
SitePlan lot(double bearing)
{
    SitePlan plan;
    EXPECT_TRUE(plan.setScale({0, 0}, {100, 0}, 10.0));
    plan.setArea({{10, 10}, {190, 10}, {190, 90}, {10, 90}});
    plan.setAntenna("A", {{40, 30}, bearing});
    return plan;
}

// A rectangle in model metres as an envelope, in segments of a quarter metre.
std::vector<Line2D> rectangle(float x0, float y0, float x1, float y1)
{
    std::vector<Line2D> lines;
    const float step = 0.25f;
    for (float x = x0; x < x1; x += step)
    {
        lines.push_back({x, y0, std::min(x + step, x1), y0});
        lines.push_back({x, y1, std::min(x + step, x1), y1});
    }
    for (float y = y0; y < y1; y += step)
    {
        lines.push_back({x0, y, x0, std::min(y + step, y1)});
        lines.push_back({x1, y, x1, std::min(y + step, y1)});
    }
    return lines;
}

std::vector<SiteLine> siteSquare(double x0, double y0, double side)
{
    std::vector<SiteLine> lines;
    for (const Line2D& l : rectangle(0, 0, float(side), float(side)))
        lines.push_back({{x0 + l.x1, y0 + l.y1}, {x0 + l.x2, y0 + l.y2}});
    return lines;
}

double length(const std::vector<SiteLine>& lines)
{
    double sum = 0;
    for (const SiteLine& l : lines)
        sum += std::hypot(l.b.x - l.a.x, l.b.y - l.a.y);
    return sum;
}
} // namespace

// The antenna stands 2 m below the top edge, 3 m right of the left one, 6 m above the
// bottom. A circle of 1.5 m comes within 0.5 m of the top edge, straight above the place.
// The envelope x -0.5..2.5, y -1..1 m with +X to the south lies on the site from y -2.5 down
// to -5.5 and x 3..5: 1.5 m from the top edge. Of both, the nearer counts.
TEST(SitePlanOutline, GapToTheBoundary)
{
    const SitePlan plan = lot(180);
    const SafetyDistance circle{{}, 1.5};
    const SafetyDistance envelope{rectangle(-0.5f, -1, 2.5f, 1), -1};
    struct Case
    {
        const char* name;
        std::vector<SafetyDistance> distances;
        double metres;
        SitePoint from, to; // x of `from` and `to` checked where the nearest place is one
        bool exactX;
    } cases[] = {
        {"circle", {circle}, 0.5, {4, -1.5}, {4, -1}, true},
        {"envelope turned south", {envelope}, 1.5, {4, -2.5}, {4, -1}, false},
        {"the nearer of both", {envelope, circle}, 0.5, {4, -1.5}, {4, -1}, true},
        {"a circle touching the edge", {SafetyDistance{{}, 2.0}}, 0.0, {4, -1}, {4, -1}, true},
        {"an envelope across the edge",
         {SafetyDistance{rectangle(-3, -1, 2.5f, 1), -1}},
         0.0,
         {4, -1},
         {4, -1},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const BoundaryGap gap = plan.boundaryGap("A", c.distances);
        ASSERT_TRUE(gap.known);
        EXPECT_NEAR(gap.metres, c.metres, 1e-6);
        EXPECT_NEAR(gap.from.y, c.from.y, 1e-6);
        EXPECT_NEAR(gap.to.y, c.to.y, 1e-6);
        EXPECT_NEAR(std::hypot(gap.to.x - gap.from.x, gap.to.y - gap.from.y), c.metres, 1e-6);
        if (c.exactX)
            EXPECT_NEAR(gap.from.x, c.from.x, 1e-6);
        else
        {
            EXPECT_GE(gap.from.x, 3 - 1e-6);
            EXPECT_LE(gap.from.x, 5 + 1e-6);
        }
    }
    // Nothing to measure without the place, the area or a distance.
    EXPECT_FALSE(plan.boundaryGap("B", {circle}).known);
    EXPECT_FALSE(plan.boundaryGap("A", {}).known);
    EXPECT_FALSE(plan.boundaryGap("A", {SafetyDistance{{}, -1}}).known);
    SitePlan open = lot(180);
    open.setArea({{10, 10}, {190, 10}});
    EXPECT_FALSE(open.boundaryGap("A", {circle}).known);
}

// The closest points of two segments: where they cross, at an end, or along parallels,
// where any pair across the overlap will do.
TEST(SitePlanOutline, ClosestPoints)
{
    struct Case
    {
        const char* name;
        SitePoint a, b, c, d;
        double distance;
        bool unique;
        SitePoint p, q;
    } cases[] = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 0, true, {1, 1}, {1, 1}},
        {"an end against the middle", {0, 0}, {4, 0}, {2, 1}, {2, 3}, 1, true, {2, 0}, {2, 1}},
        {"ends facing", {0, 0}, {1, 0}, {4, 4}, {5, 4}, 5, true, {1, 0}, {4, 4}},
        {"parallel, overlapping", {0, 0}, {4, 0}, {3, 2}, {6, 2}, 2, false, {}, {}},
        {"a segment of no length", {1, 1}, {1, 1}, {0, 0}, {0, 3}, 1, true, {1, 1}, {0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SitePoint p, q;
        EXPECT_NEAR(closestPoints(c.a, c.b, c.c, c.d, p, q), c.distance, 1e-12);
        EXPECT_NEAR(std::hypot(p.x - q.x, p.y - q.y), c.distance, 1e-12);
        EXPECT_NEAR(segmentDistance(p, p, c.a, c.b), 0, 1e-12);
        EXPECT_NEAR(segmentDistance(q, q, c.c, c.d), 0, 1e-12);
        if (!c.unique)
            continue;
        EXPECT_NEAR(p.x, c.p.x, 1e-12);
        EXPECT_NEAR(p.y, c.p.y, 1e-12);
        EXPECT_NEAR(q.x, c.q.x, 1e-12);
        EXPECT_NEAR(q.y, c.q.y, 1e-12);
    }
}

// The outline over several regions keeps what lies outside all others: two 2 m squares
// overlapping by a 1 m square have 12 m of outline; a square inside another adds nothing; a
// square apart adds all of its 8 m.
TEST(SitePlanOutline, UnionOfRegions)
{
    const std::vector<SiteLine> a = siteSquare(0, 0, 2), b = siteSquare(1, 1, 2);
    const std::vector<SiteLine> inner = siteSquare(0.5, 0.5, 1), apart = siteSquare(10, 0, 2);
    EXPECT_NEAR(length(unionOutline({a, b})), 12.0, 1e-9);
    EXPECT_NEAR(length(unionOutline({a, inner})), 8.0, 1e-9);
    EXPECT_NEAR(length(unionOutline({a, b, apart})), 20.0, 1e-9);
    EXPECT_NEAR(length(unionOutline({a})), 8.0, 1e-9);
    EXPECT_TRUE(unionOutline({}).empty());
    // Nothing kept lies inside the other square.
    for (const SiteLine& l : unionOutline({a, b}))
    {
        const double mx = (l.a.x + l.b.x) / 2, my = (l.a.y + l.b.y) / 2;
        EXPECT_FALSE(mx > 1 && mx < 2 && my > 1 && my < 2) << mx << ", " << my;
    }

    // A circle's polygon encloses the circle, and its outline over the envelope shows both.
    const SitePlan plan = lot(180);
    const std::vector<SiteLine> circle = plan.distanceOnSite("A", SafetyDistance{{}, 1.0});
    ASSERT_FALSE(circle.empty());
    for (const SiteLine& l : circle)
        EXPECT_GE(std::hypot(l.a.x - 4, l.a.y + 3), 1.0);
    const std::vector<SiteLine> envelope =
        plan.distanceOnSite("A", SafetyDistance{rectangle(-0.5f, -1, 2.5f, 1), -1});
    const double both = length(unionOutline({circle, envelope}));
    EXPECT_GT(both, length(envelope));
    EXPECT_LT(both, length(envelope) + length(circle));
}

// One verdict over an antenna's configurations: yes only when every one says yes.
TEST(SitePlanOutline, CombinedVerdict)
{
    const SiteVerdict yes{true, SiteVerdict::Inside};
    const SiteVerdict crosses{false, SiteVerdict::Crosses};
    const SiteVerdict edge{false, SiteVerdict::GridEdge};
    struct Case
    {
        const char* name;
        std::vector<SiteVerdict> verdicts;
        bool inside;
        SiteVerdict::Reason reason;
    } cases[] = {
        {"all inside", {yes, yes}, true, SiteVerdict::Inside},
        {"one crosses", {yes, crosses, yes}, false, SiteVerdict::Crosses},
        {"the first no counts", {edge, crosses}, false, SiteVerdict::GridEdge},
        {"no configuration", {}, false, SiteVerdict::NoDistance},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SiteVerdict v = combinedVerdict(c.verdicts);
        EXPECT_EQ(v.inside, c.inside);
        EXPECT_EQ(v.reason, c.reason);
    }
}
