// The controllable space in three dimensions: points against the lot, buildings and the access
// height; the zone of grid cells from a volume and from three planes; the verdict of zones and
// spheres, and a real dipole's near field computed by nec2c.
#include "sitespace.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field_builder.h"
#include "readnec.h"
#include "testutil.h"

namespace
{
std::vector<PlanPoint> rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A plan at 1 m a pixel, north up; site y is the negative pixel row. The lot is an L: 0..20
// across, 0..20 down, without the square 10..20 across, 0..10 down (pixels).
SitePlan lPlan()
{
    SitePlan plan;
    EXPECT_TRUE(plan.setScale({0, 0}, {10, 0}, 10.0));
    plan.setArea({{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {0, 20}});
    EXPECT_TRUE(plan.hasArea());
    return plan;
}

// A data set with every grid point's value from a function of model metres, the three planes
// made from it as a loaded file makes them.
std::unique_ptr<ReadNEC> volumeField(const FieldBuilder& b,
                                     const std::function<float(float, float, float)>& f)
{
    std::unique_ptr<ReadNEC> d = b.build();
    d->setOverGround(true);
    std::vector<float> v;
    for (unsigned i = 0; i < b.n[0]; ++i)
        for (unsigned j = 0; j < b.n[1]; ++j)
            for (unsigned k = 0; k < b.n[2]; ++k)
                v.push_back(f(b.coord(0, i), b.coord(1, j), b.coord(2, k)));
    EXPECT_TRUE(d->setVolume(v));
    d->updateMaxPlanes();
    return d;
}

// Drops the volume as an older project does: the planes alone are kept.
std::unique_ptr<ReadNEC> planesOnly(const ReadNEC& d)
{
    auto p = std::make_unique<ReadNEC>(d);
    std::vector<float> xy, xz, yz;
    for (unsigned i = 0; i < d.getNumX(); ++i)
        for (unsigned j = 0; j < d.getNumY(); ++j)
            xy.push_back(d.getRawValueXY(i, j));
    for (unsigned i = 0; i < d.getNumX(); ++i)
        for (unsigned k = 0; k < d.getNumZ(); ++k)
            xz.push_back(d.getRawValueXZ(i, k));
    for (unsigned j = 0; j < d.getNumY(); ++j)
        for (unsigned k = 0; k < d.getNumZ(); ++k)
            yz.push_back(d.getRawValueYZ(j, k));
    p->newNearField();
    size_t n = 0;
    for (unsigned i = 0; i < d.getNumX(); ++i)
        for (unsigned j = 0; j < d.getNumY(); ++j)
            p->setRawValueXY(i, j, xy[n++]);
    n = 0;
    for (unsigned i = 0; i < d.getNumX(); ++i)
        for (unsigned k = 0; k < d.getNumZ(); ++k)
            p->setRawValueXZ(i, k, xz[n++]);
    n = 0;
    for (unsigned j = 0; j < d.getNumY(); ++j)
        for (unsigned k = 0; k < d.getNumZ(); ++k)
            p->setRawValueYZ(j, k, yz[n++]);
    EXPECT_FALSE(p->hasVolume());
    return p;
}
} // namespace

// Points of the site against a concave lot, a building across its boundary, a neighbour's
// house and the access height.
TEST(SiteSpace, PointsAgainstPrismsAndTheRule)
{
    SitePlan plan = lPlan();
    // Across the boundary at x = 20: 18..24 across, 12..16 down, 6 m high.
    ASSERT_TRUE(plan.addBuilding({"Garage", rect(18, 12, 24, 16), 6.0}));
    // In the notch of the L, outside the lot: 12..18 across, 2..8 down, 9 m high.
    ASSERT_TRUE(plan.addBuilding({"Nachbarhaus", rect(12, 2, 18, 8), 9.0}));
    struct Case
    {
        const char* name;
        double px, py; // plan pixels
        double height;
        bool inSpace;
    } cases[] = {
        {"in the lot at the ground", 5, 15, 0.0, true},
        {"in the lot high up", 5, 15, 40.0, true},
        {"part of the garage inside the lot", 19, 14, 2.0, true},
        {"in the notch of the L at the ground", 15, 9, 0.0, false},
        {"in the notch just at the access height", 15, 9, 3.0, false},
        {"in the notch above the access height", 15, 9, 3.01, true},
        {"on the boundary counts as outside", 10, 5, 2.0, false},
        {"over the neighbour's house, below its roof", 15, 5, 8.0, false},
        {"over the neighbour's house within the height above its roof", 15, 5, 11.9, false},
        {"over the neighbour's house, higher", 15, 5, 12.1, true},
        {"on the wall of the neighbour's house", 12, 5, 12.0, false},
        {"garage part outside the lot, within the height", 22, 14, 8.5, false},
        {"garage part outside the lot, above it", 22, 14, 9.5, true},
        {"beyond the garage", 26, 14, 3.5, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointInSpace(plan, plan.toSite({c.px, c.py}), c.height), c.inSpace);
    }
    // Another access height moves the rule.
    ASSERT_TRUE(plan.setAccessHeight(1.0));
    EXPECT_TRUE(pointInSpace(plan, plan.toSite({15, 9}), 1.5));
    EXPECT_FALSE(plan.setAccessHeight(-1.0));
    EXPECT_FALSE(plan.setAccessHeight(NAN));
    EXPECT_DOUBLE_EQ(plan.accessHeight(), 1.0);
}

TEST(SiteSpace, BuildingsRefusedWhenBroken)
{
    SitePlan plan = lPlan();
    EXPECT_FALSE(plan.addBuilding({"zwei Ecken", {{0, 0}, {1, 1}}, 3.0}));
    EXPECT_FALSE(plan.addBuilding({"verdreht", {{0, 0}, {4, 4}, {4, 0}, {0, 4}}, 3.0}));
    EXPECT_FALSE(plan.addBuilding({"negativ", rect(0, 0, 2, 2), -0.5}));
    EXPECT_FALSE(plan.addBuilding({"keine Zahl", rect(0, 0, 2, 2), NAN}));
    EXPECT_FALSE(plan.addBuilding({"zu hoch", rect(0, 0, 2, 2), kMaxBuildingHeight + 1}));
    EXPECT_FALSE(plan.addBuilding({std::string(kMaxLabelBytes + 1, 'x'), rect(0, 0, 2, 2), 1}));
    EXPECT_TRUE(plan.buildings().empty());
    ASSERT_TRUE(plan.addBuilding({"Haus", rect(0, 0, 2, 2), 0.0}));
    EXPECT_FALSE(plan.setBuilding(0, {"Haus", rect(0, 0, 2, 2), INFINITY}));
    EXPECT_FALSE(plan.setBuilding(1, {"Haus", rect(0, 0, 2, 2), 1.0}));
    EXPECT_TRUE(plan.setBuilding(0, {"Haus", rect(0, 0, 2, 2), 7.5}));
    EXPECT_EQ(plan.buildings()[0].height, 7.5);
    plan.removeBuilding(3);
    EXPECT_EQ(plan.buildings().size(), 1u);
    plan.removeBuilding(0);
    EXPECT_TRUE(plan.buildings().empty());
}

// A cell counts when any of its corners reaches the limit; the grid's sides (but not a bottom
// on the ground) are edges; the three planes give a superset of the volume's zone.
TEST(SiteSpace, ZoneFromVolumeAndFromPlanes)
{
    FieldBuilder b;
    b.n[0] = 9, b.n[1] = 9, b.n[2] = 9;
    b.min[0] = -2, b.min[1] = -2, b.min[2] = 0;
    b.max[0] = 2, b.max[1] = 2, b.max[2] = 4; // 0.5 m steps
    // Three hot spots, twice the limit, none elsewhere: A (0, 0, 2), C (0, 1, 1), D (1, 0, 1).
    // Seen through the three planes, (0, 0, 1) looks hot as well.
    auto f = [](float x, float y, float z) {
        const bool a = x == 0.0f && y == 0.0f && z == 2.0f;
        const bool c = x == 0.0f && y == 1.0f && z == 1.0f;
        const bool d = x == 1.0f && y == 0.0f && z == 1.0f;
        return a || c || d ? 56.0f : 1.0f;
    };
    const std::unique_ptr<ReadNEC> d = volumeField(b, f);
    ASSERT_TRUE(d->hasVolume());
    const NearZone zone = nearZone({{d.get(), 1.0f, 0.0f}});
    EXPECT_FALSE(zone.gridEdge);
    EXPECT_FALSE(zone.fromPlanes);
    EXPECT_FLOAT_EQ(zone.gridStep, 0.5f);
    // Each point lies in the 2 x 2 cell columns around it, one cell below and above.
    ASSERT_EQ(zone.columns.size(), 12u);
    auto aroundA = [](const ZoneColumn& c) {
        return c.x0 >= -0.5f && c.x1 <= 0.5f && c.y0 >= -0.5f && c.y1 <= 0.5f;
    };
    for (const ZoneColumn& c : zone.columns)
    {
        EXPECT_FLOAT_EQ(c.zLow, aroundA(c) ? 1.5f : 0.5f);
        EXPECT_FLOAT_EQ(c.zHigh, aroundA(c) ? 2.5f : 1.5f);
    }

    // The planes alone: the same columns, those around A reaching down to 0.5 m.
    const std::unique_ptr<ReadNEC> old = planesOnly(*d);
    const NearZone superset = nearZone({{old.get(), 1.0f, 0.0f}});
    EXPECT_TRUE(superset.fromPlanes);
    ASSERT_EQ(superset.columns.size(), zone.columns.size());
    for (size_t i = 0; i < zone.columns.size(); ++i)
    {
        const ZoneColumn &c = zone.columns[i], &s = superset.columns[i];
        EXPECT_EQ(s.x0, c.x0);
        EXPECT_EQ(s.y0, c.y0);
        EXPECT_FLOAT_EQ(s.zLow, 0.5f);
        EXPECT_FLOAT_EQ(s.zHigh, c.zHigh);
    }

    EXPECT_TRUE(old->planesAgree());

    // Planes no volume gives (the top view filled, the side views empty): every point one of
    // them reaches counts, here the whole height over the hot spots of the top view.
    FieldBuilder flat = b;
    flat.xy = [](float x, float y) { return x == 0.0f && y == 0.0f ? 56.0f : 1.0f; };
    const std::unique_ptr<ReadNEC> odd = flat.build();
    EXPECT_FALSE(odd->planesAgree());
    const NearZone oddZone = nearZone({{odd.get(), 1.0f, 0.0f}});
    ASSERT_EQ(oddZone.columns.size(), 4u);
    EXPECT_TRUE(oddZone.gridEdge);
    for (const ZoneColumn& c : oddZone.columns)
    {
        EXPECT_FLOAT_EQ(c.zLow, 0.0f);
        EXPECT_FLOAT_EQ(c.zHigh, 4.0f);
    }

    // At a tenth of the power nothing reaches the limit.
    EXPECT_TRUE(nearZone({{d.get(), 0.1f, 0.0f}}).columns.empty());

    // The limit on a side, on the top, on a bottom above the ground: edges; on a bottom at
    // the ground: none.
    struct Edge
    {
        const char* name;
        float lowZ;
        float x, y, z;
        bool edge;
    } edges[] = {
        {"side", 0, 2, 0, 2, true},
        {"top", 0, 0, 0, 4, true},
        {"bottom above ground", 1, 0, 0, 1, true},
        {"bottom on the ground", 0, 0, 0, 0, false},
    };
    for (const Edge& e : edges)
    {
        SCOPED_TRACE(e.name);
        FieldBuilder g = b;
        g.min[2] = e.lowZ;
        g.max[2] = e.lowZ + 4;
        const std::unique_ptr<ReadNEC> h = volumeField(g, [&](float x, float y, float z) {
            return x == e.x && y == e.y && z == e.z ? 56.0f : 1.0f;
        });
        EXPECT_EQ(nearZone({{h.get(), 1.0f, 0.0f}}).gridEdge, e.edge);
    }
}

namespace
{
// The L lot with a zone of one column at model (0..1, 0..1) from `zLow` up, the antenna at
// pixel (5, 15) with bearing 90° (model x east, model y north).
SpaceVerdict columnVerdict(SitePlan plan, double x0, double y0, double zLow)
{
    plan.setAntenna("A", {{5, 15}, 90});
    NearZone zone;
    zone.columns.push_back(
        {float(x0), float(x0 + 1), float(y0), float(y0 + 1), float(zLow), float(zLow + 1)});
    zone.gridStep = 1;
    zone.judged = true;
    return spaceVerdictForZone(plan, "A", zone);
}
} // namespace

// Columns of a zone against the L lot with a house and a garage: the reason names the
// building or the boundary, the height and how far beyond.
TEST(SiteSpace, ZoneVerdicts)
{
    SitePlan plan = lPlan();
    ASSERT_TRUE(plan.addBuilding({"Garage", rect(18, 12, 24, 16), 6.0}));
    ASSERT_TRUE(plan.addBuilding({"Nachbarhaus", rect(12, 2, 18, 8), 9.0}));
    ASSERT_TRUE(plan.addBuilding({"eigenes Haus", rect(2, 12, 8, 18), 8.0}));
    // The antenna at site (5, -15); model x east, y north. Pixel (px, py) is model
    // (px - 5, 15 - py).
    struct Case
    {
        const char* name;
        double x0, y0, zLow;
        SpaceVerdict::Reason reason;
        int building;
        double reach;
    } cases[] = {
        {"over the own house, low", -1, -1, 0.5, SpaceVerdict::Inside, -1, 0},
        {"in the notch of the L, low", 9, 5, 1.0, SpaceVerdict::Boundary, -1, 1.0},
        {"in the notch of the L, above 3 m", 9, 5, 3.5, SpaceVerdict::Inside, -1, 0},
        {"over the house in the notch at 5 m", 9, 9, 5.0, SpaceVerdict::Building, 1, 5.0},
        {"over the house in the notch above its roof and 3 m", 9, 9, 12.5, SpaceVerdict::Inside, -1,
         0},
        {"over the garage inside the lot, low", 13, -1, 0.0, SpaceVerdict::Inside, -1, 0},
        {"over the garage beyond the fence at 7 m", 15, -1, 7.0, SpaceVerdict::Building, 0, 1.0},
        {"beyond the garage at 4 m", 20, -1, 4.0, SpaceVerdict::Inside, -1, 0},
        {"touching the fence from inside", -5, -1, 0.0, SpaceVerdict::Boundary, -1, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SpaceVerdict v = columnVerdict(plan, c.x0, c.y0, c.zLow);
        EXPECT_EQ(v.reason, c.reason);
        EXPECT_EQ(v.inside, c.reason == SpaceVerdict::Inside);
        EXPECT_EQ(v.building, c.building);
        EXPECT_NEAR(v.reach, c.reach, 1e-9);
        if (!v.inside)
        {
            EXPECT_DOUBLE_EQ(v.height, c.zLow);
            EXPECT_DOUBLE_EQ(v.needed,
                             c.building < 0 ? 3.0 : plan.buildings()[c.building].height + 3.0);
        }
        EXPECT_EQ(v.gridStep, 1.0);
    }
    // A zone inside that reaches its grid's edge is no answer.
    plan.setAntenna("A", {{5, 15}, 90});
    NearZone edge;
    edge.columns.push_back({0, 1, 0, 1, 0, 1});
    edge.gridEdge = true;
    edge.judged = true;
    EXPECT_EQ(spaceVerdictForZone(plan, "A", edge).reason, SpaceVerdict::GridEdge);
    // Data sets without a grid say nothing: no answer, never a yes.
    const ReadNEC empty;
    const NearZone none = nearZone({{const_cast<ReadNEC*>(&empty), 1.0f, 0.0f}});
    EXPECT_FALSE(none.judged);
    EXPECT_EQ(spaceVerdictForZone(plan, "A", none).reason, SpaceVerdict::NoDistance);
    // The checks before any geometry.
    EXPECT_EQ(spaceVerdictForZone(plan, "B", edge).reason, SpaceVerdict::NoPlace);
    plan.setAntenna("C", {{15, 5}, 0});
    EXPECT_EQ(spaceVerdictForZone(plan, "C", edge).reason, SpaceVerdict::PlaceOutside);
    EXPECT_EQ(spaceVerdictForZone(SitePlan(), "A", edge).reason, SpaceVerdict::NoScale);
}

// A far-field distance as a sphere around the antenna's vertical line.
TEST(SiteSpace, SphereVerdicts)
{
    SitePlan plan;
    ASSERT_TRUE(plan.setScale({0, 0}, {10, 0}, 10.0));
    plan.setArea(rect(0, 0, 20, 20));
    plan.setAntenna("A", {{10, 10}, 0}); // 10 m from every side
    struct Case
    {
        const char* name;
        double radius, zLow, zHigh;
        bool building; // a 6 m house beyond the east side
        SpaceVerdict::Reason reason;
    } cases[] = {
        {"inside the lot", 9.5, 2, 2, false, SpaceVerdict::Inside},
        {"past the fence near the ground", 12, 2, 2, false, SpaceVerdict::Boundary},
        {"past the fence only above 3 m", 12, 14, 14, false, SpaceVerdict::Inside},
        {"the line's bottom decides", 12, 14, 30, false, SpaceVerdict::Inside},
        {"over the house within 3 m of its roof", 12, 13, 13, true, SpaceVerdict::Building},
        {"over the house higher", 12, 22, 22, true, SpaceVerdict::Inside},
        {"no distance", -1, 2, 2, false, SpaceVerdict::NoDistance},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SitePlan p = plan;
        if (c.building)
        {
            ASSERT_TRUE(p.addBuilding({"Haus", rect(21, 5, 30, 15), 6.0}));
        }
        const SpaceVerdict v = spaceVerdictForSphere(p, "A", c.radius, c.zLow, c.zHigh);
        EXPECT_EQ(v.reason, c.reason);
        EXPECT_EQ(v.inside, c.reason == SpaceVerdict::Inside);
    }
    // The reach of a sphere past the fence at the ground: 2 m, within the polygon's slack.
    const SpaceVerdict v = spaceVerdictForSphere(plan, "A", 12, 2, 2);
    EXPECT_NEAR(v.reach, 2.0, 0.02);
    EXPECT_GE(v.reach, 2.0);
}

TEST(SiteSpace, CombinedVerdicts)
{
    SpaceVerdict yes;
    yes.inside = true;
    yes.reason = SpaceVerdict::Inside;
    yes.gridStep = 0.25;
    SpaceVerdict no;
    no.reason = SpaceVerdict::Building;
    no.gridStep = 0.5;
    no.fromPlanes = true;
    EXPECT_EQ(combinedSpaceVerdict({}).reason, SpaceVerdict::NoDistance);
    const SpaceVerdict both = combinedSpaceVerdict({yes, no, yes});
    EXPECT_FALSE(both.inside);
    EXPECT_EQ(both.reason, SpaceVerdict::Building);
    EXPECT_EQ(both.gridStep, 0.5);
    EXPECT_TRUE(both.fromPlanes);
    EXPECT_TRUE(combinedSpaceVerdict({yes, yes}).inside);
}

namespace
{
// A 20 m dipole 10 m above perfect ground along model X, its near field on a grid of 1 m
// steps from 0 to 18 m high.
const char* const kDipoleDeck = "CM 20 m dipole 10 m above perfect ground\n"
                                "CE\n"
                                "GW 1 21 -5.0 0.0 10.0 5.0 0.0 10.0 0.001\n"
                                "GE 1\n"
                                "GN 1\n"
                                "FR 0 1 0 0 14.2 0.0\n"
                                "EX 0 1 11 0 1.0 0.0\n"
                                "NE 0 21 15 19 -10.0 -7.0 0.0 1.0 1.0 1.0\n"
                                "EN\n";
} // namespace

// The real near field of the dipole: its zone crosses the fence seen from above, but only
// high up, so it passes in three dimensions, and fails again with a neighbour's house under
// it; judged from its planes alone it may only be stricter.
TEST(SiteSpace, RealDipoleAboveTheFence)
{
    TempDir dir;
    ASSERT_TRUE(writeFileBytes(dir.file("d.nec"), kDipoleDeck));
    ASSERT_TRUE(runNec2cOn(dir.file("d.nec"), dir.file("d.out")))
        << "nec2c is missing; scripts/setup.sh installs it";
    ReadNEC field;
    ASSERT_TRUE(field.load(dir.file("d.out"), nullptr));
    ASSERT_TRUE(field.hasVolume());
    const std::vector<EnvelopeSource> sources = {{&field, 100.0f, 0.0f}};
    const NearZone zone = nearZone(sources);
    ASSERT_FALSE(zone.columns.empty());
    ASSERT_FALSE(zone.gridEdge);
    float reachY = 0, lowest = 1e9f;
    for (const ZoneColumn& c : zone.columns)
    {
        reachY = std::max({reachY, std::fabs(c.y0), std::fabs(c.y1)});
        lowest = std::min(lowest, c.zLow);
    }
    // 2 m across the wire, nowhere lower than 3 m.
    ASSERT_GT(reachY, 1.5f);
    ASSERT_GT(lowest, 3.0f);

    // The lot: 24 m along the wire, the fence 1.5 m beside it on both sides; 0.1 m a pixel,
    // the wire turned to run east.
    SitePlan plan;
    ASSERT_TRUE(plan.setScale({0, 0}, {100, 0}, 10.0));
    plan.setAntenna("Dipol", {{1000, 1000}, 90});
    plan.setArea(rect(880, 985, 1120, 1015));
    ASSERT_TRUE(plan.hasArea());

    std::vector<Line2D> borders[3];
    ASSERT_EQ(computeBorders(sources, borders), EnvelopeStatus::Done);
    EXPECT_EQ(plan.verdictForEnvelope("Dipol", borders[VIEW_XY], false).reason,
              SiteVerdict::Crosses);
    const SpaceVerdict v = spaceVerdictForZone(plan, "Dipol", zone);
    EXPECT_TRUE(v.inside);
    EXPECT_EQ(v.reason, SpaceVerdict::Inside);
    EXPECT_DOUBLE_EQ(v.gridStep, 1.0);

    // A neighbour's house of 7 m just north of the fence, under the zone.
    ASSERT_TRUE(plan.addBuilding({"Nachbarhaus", rect(950, 900, 1050, 984), 7.0}));
    const SpaceVerdict house = spaceVerdictForZone(plan, "Dipol", zone);
    EXPECT_FALSE(house.inside);
    EXPECT_EQ(house.reason, SpaceVerdict::Building);
    EXPECT_EQ(house.building, 0);
    EXPECT_LE(house.height, 10.0);
    EXPECT_DOUBLE_EQ(house.needed, 10.0);
    EXPECT_GT(house.reach, 0.0);

    // From the planes alone the zone is larger; never a yes the volume denies.
    const std::unique_ptr<ReadNEC> old = planesOnly(field);
    const NearZone fromPlanes = nearZone({{old.get(), 100.0f, 0.0f}});
    EXPECT_TRUE(fromPlanes.fromPlanes);
    EXPECT_GE(fromPlanes.columns.size(), zone.columns.size());
    const SpaceVerdict oldHouse = spaceVerdictForZone(plan, "Dipol", fromPlanes);
    EXPECT_FALSE(oldHouse.inside);
    EXPECT_TRUE(oldHouse.fromPlanes);
}
