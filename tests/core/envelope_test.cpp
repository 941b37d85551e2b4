// Safety envelopes without a display: the contour table, the envelope of one or several data
// sets, the safety radius and the simplified envelope, cancelling, absurd extents, the
// fast contour against the literal one and the fingerprint that keys computed results.
#include "envelope.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "field_builder.h"
#include "readnec.h"
#include "testutil.h"

namespace
{
const float kDelta = 0.0625f;
const float kLimitE = 28.0f;
const float kLimitH = 0.073f;

// Data sets owned by a test, each evaluated at 1 W and the margin given when added.
class Sources
{
public:
    ReadNEC* add(std::unique_ptr<ReadNEC> d, float safetydB = 0.0f)
    {
        m_Owned.push_back(std::move(d));
        ReadNEC* data = m_Owned.back().get();
        m_List.push_back({data, data->getPower(), safetydB});
        return data;
    }
    std::vector<EnvelopeSource>& list() { return m_List; }

private:
    std::vector<std::unique_ptr<ReadNEC>> m_Owned;
    std::vector<EnvelopeSource> m_List;
};

std::vector<Line2D> bordersOf(const std::vector<EnvelopeSource>& sources, VIEWS view)
{
    std::vector<Line2D> borders[3];
    EXPECT_EQ(computeBorders(sources, borders), EnvelopeStatus::Done);
    return borders[view];
}

// The fast and the plain computation give the very same segments in every view.
void expectSameViews(const std::vector<Line2D> (&literal)[3], const std::vector<Line2D> (&fast)[3])
{
    for (int v = 0; v < 3; ++v)
        EXPECT_TRUE(literal[v] == fast[v])
            << "view " << v << ": " << literal[v].size() << " against " << fast[v].size();
}

// Segment ends with how often each is used; a closed outline uses every end twice.
std::map<std::pair<float, float>, int> ends(const std::vector<Line2D>& lines)
{
    std::map<std::pair<float, float>, int> n;
    for (const Line2D& l : lines)
    {
        ++n[{l.x1, l.y1}];
        ++n[{l.x2, l.y2}];
    }
    return n;
}

// Whether a coordinate lies on the 1/16 m lattice started at origin, or halfway between.
bool onLattice(float c, float origin)
{
    const float k = (c - origin) / kDelta;
    return k == std::floor(k);
}
bool onMidpoint(float c, float origin)
{
    const float k = (c - origin) / kDelta - 0.5f;
    return k == std::floor(k);
}

// A wire along Z from 0 to 10 m with the limit reached up to 2 m from it.
std::unique_ptr<ReadNEC> wireField()
{
    FieldBuilder b;
    b.n[0] = b.n[1] = 17;
    b.n[2] = 21;
    b.min[0] = b.min[1] = -4, b.max[0] = b.max[1] = 4;
    b.min[2] = 0, b.max[2] = 10;
    auto falling = [](float r) { return kLimitE * std::max(0.0f, 3.0f - r); }; // limit at 2 m
    b.xz = [=](float x, float) { return falling(std::fabs(x)); };
    b.yz = [=](float y, float) { return falling(std::fabs(y)); };
    b.xy = [=](float x, float y) { return falling(std::hypot(x, y)); };
    std::unique_ptr<ReadNEC> d = b.build();
    d->setGeometrySize(1);
    d->newGeometry();
    d->setGeometry(0, 0, 0, 0, 0, 0, 10);
    return d;
}

std::unique_ptr<ReadNEC> loadSample(const char* name)
{
    auto d = std::make_unique<ReadNEC>();
    EXPECT_TRUE(d->load(necSamplePath(name), nullptr)) << name;
    d->setPower(100);
    return d;
}

// The inverted V of the shared samples, E and H, at 100 W and 3 dB.
void addInvertedV(Sources& s)
{
    for (const char* name : {"inv_v_E.out", "inv_v_H.out"})
        s.add(loadSample(name), 3);
}

// Data sets to compare the fast computations with the plain ones on.
struct SourceCase
{
    const char* name;
    std::function<void(Sources&)> setup;
    bool outline = true; // false where every corner is inside
};
} // namespace

// Each pattern's segment joins the two cell edges whose corners differ, and leaves the
// inside corners on one side.
TEST(SafetyEnvelope, TableSeparatesInsideFromOutsideCorners)
{
    const float corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int index = 1; index < 15; ++index)
    {
        SCOPED_TRACE(index);
        const float* s = kContourTable[index];
        auto inside = [&](int c) { return (index >> c & 1) != 0; };
        // Both ends are edge midpoints whose edge has one inside and one outside corner
        // (the two saddles, 5 and 10, cut one corner off).
        for (int e = 0; e < 2; ++e)
        {
            const float x = s[2 * e], y = s[2 * e + 1];
            int a, b;
            if (y == 0 && x == 0.5f)
                a = 0, b = 1;
            else if (x == 1 && y == 0.5f)
                a = 1, b = 2;
            else if (y == 1 && x == 0.5f)
                a = 2, b = 3;
            else if (x == 0 && y == 0.5f)
                a = 3, b = 0;
            else
            {
                ADD_FAILURE() << "end not on an edge midpoint";
                continue;
            }
            EXPECT_NE(inside(a), inside(b));
        }
        if (index == 5 || index == 10)
            continue;
        // The corners on each side of the segment's line are all inside or all outside.
        const float dx = s[2] - s[0], dy = s[3] - s[1];
        int sideIn = 0, sideOut = 0;
        for (int c = 0; c < 4; ++c)
        {
            const float cross = dx * (corner[c][1] - s[1]) - dy * (corner[c][0] - s[0]);
            const int side = cross > 0 ? 1 : -1;
            (inside(c) ? sideIn : sideOut) |= side > 0 ? 1 : 2;
        }
        EXPECT_TRUE((sideIn == 1 && sideOut == 2) || (sideIn == 2 && sideOut == 1));
    }
    for (int i : {0, 15})
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(kContourTable[i][k], 0.0f);
}

TEST(SafetyEnvelope, DiscGivesAClosedOutlineOnEdgeMidpoints)
{
    Sources s;
    s.add(disc(true, 0, 0).build());
    std::vector<Line2D> borders[3];
    ASSERT_EQ(computeBorders(s.list(), borders), EnvelopeStatus::Done);

    const std::vector<Line2D>& xy = borders[VIEW_XY];
    ASSERT_GT(xy.size(), 50u);
    for (const auto& [p, count] : ends(xy))
    {
        EXPECT_EQ(count, 2) << p.first << "," << p.second;
        // On the midpoint of a cell edge: one coordinate on the lattice, one halfway.
        EXPECT_TRUE((onLattice(p.first, -2) && onMidpoint(p.second, -2)) ||
                    (onMidpoint(p.first, -2) && onLattice(p.second, -2)))
            << p.first << "," << p.second;
        EXPECT_NEAR(std::hypot(p.first, p.second), 1.0, 0.1);
    }
    // Nothing reaches the limit in the other views.
    EXPECT_TRUE(borders[VIEW_XZ].empty());
    EXPECT_TRUE(borders[VIEW_YZ].empty());
}

TEST(SafetyEnvelope, ElectricAndMagneticFieldsGiveTheUnion)
{
    Sources s;
    s.add(disc(true, -0.5f, 0).build());
    s.add(disc(false, 0.5f, 0).build());
    const std::vector<Line2D> xy = bordersOf(s.list(), VIEW_XY);
    ASSERT_FALSE(xy.empty());
    float left = 0, right = 0;
    for (const auto& [p, count] : ends(xy))
    {
        // Every end lies on the outline of the union: on one circle, outside the other.
        const double dE = std::hypot(p.first + 0.5f, p.second);
        const double dH = std::hypot(p.first - 0.5f, p.second);
        EXPECT_NEAR(std::min(dE, dH), 1.0, 0.1) << p.first << "," << p.second;
        EXPECT_GT(std::max(dE, dH), 0.9) << p.first << "," << p.second;
        EXPECT_EQ(count, 2);
        left = std::min(left, p.first);
        right = std::max(right, p.first);
    }
    // Each field against its own limit: both discs are there.
    EXPECT_NEAR(left, -1.5, 0.1);
    EXPECT_NEAR(right, 1.5, 0.1);
}

// The power and margin each source is given decide, not what the data set holds; the data
// set keeps its own values.
TEST(SafetyEnvelope, PowerAndMarginOfTheSourceDecide)
{
    struct Case
    {
        const char* name;
        float power, dB;
        double radius; // of the outline around the disc's centre
    } cases[] = {
        {"0 dB", 1, 0, 1.0},
        {"6 dB: about half the limit", 1, 6, 1.5}, // a larger envelope than without margin
        {"4 W: twice the field", 4, 0, 1.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Sources s;
        ReadNEC* d = s.add(disc(true, 0, 0).build());
        d->setPower(7); // what the view may hold meanwhile
        d->setSafetydB(20);
        s.list()[0].power = c.power;
        s.list()[0].safetydB = c.dB;
        const std::vector<Line2D> xy = bordersOf(s.list(), VIEW_XY);
        ASSERT_FALSE(xy.empty());
        for (const Line2D& l : xy)
            EXPECT_NEAR(std::hypot(l.x1, l.y1), c.radius, 0.1);
        EXPECT_EQ(d->getPower(), 7.0f);
        EXPECT_EQ(d->getSafetydB(), 20.0f);
    }
}

TEST(SafetyEnvelope, SecondRunGivesTheSameSegments)
{
    Sources s;
    s.add(disc(true, 0.3f, -0.2f).build());
    std::vector<Line2D> borders[3];
    borders[VIEW_XZ].push_back({9, 9, 9, 9}); // left over from before
    computeBorders(s.list(), borders);
    std::vector<Line2D> first[3] = {borders[0], borders[1], borders[2]};
    EXPECT_TRUE(first[VIEW_XZ].empty());
    computeBorders(s.list(), borders);
    for (int v = 0; v < 3; ++v)
        EXPECT_TRUE(first[v] == borders[v]) << v;
}

TEST(SafetyEnvelope, RadiusAndSimplifiedEnvelopeAroundAWire)
{
    Sources s;
    ReadNEC* d = s.add(wireField());
    float r = -1;
    ASSERT_EQ(computeSaveDistance(s.list(), r), EnvelopeStatus::Done);
    EXPECT_NEAR(r, 2.0, 0.1);

    std::vector<Line2D> simple[3];
    ASSERT_EQ(computeSimpleBorders(s.list(), r, simple), EnvelopeStatus::Done);
    // A band of that half-width around the wire in the side views ...
    for (VIEWS v : {VIEW_XZ, VIEW_YZ})
    {
        const std::vector<Line2D>& lines = simple[v];
        ASSERT_FALSE(lines.empty());
        for (const Line2D& l : lines)
        {
            EXPECT_NEAR(std::fabs(l.x1), r, 0.1);
            EXPECT_NEAR(std::fabs(l.x2), r, 0.1);
        }
    }
    // ... and a closed circle around its foot seen from above.
    const std::vector<Line2D>& xy = simple[VIEW_XY];
    ASSERT_FALSE(xy.empty());
    for (const auto& [pt, count] : ends(xy))
    {
        EXPECT_EQ(count, 2);
        EXPECT_NEAR(std::hypot(pt.first, pt.second), r, 0.1);
    }

    // Without wires every distance is 1e10: the radius says so, no envelope can be drawn.
    d->deleteGeometry();
    computeSaveDistance(s.list(), r);
    EXPECT_EQ(r, 1e10f);
    computeSimpleBorders(s.list(), r, simple);
    for (int v = 0; v < 3; ++v)
        EXPECT_TRUE(simple[v].empty());
}

// Sources without data, or none at all: every view is empty and the radius 0.
TEST(SafetyEnvelope, NoDataGivesEmptyResults)
{
    for (bool unread : {false, true})
    {
        SCOPED_TRACE(unread ? "nothing read" : "no source");
        Sources s;
        if (unread)
            s.add(std::make_unique<ReadNEC>());
        std::vector<Line2D> borders[3], simple[3];
        borders[2].push_back({1, 1, 2, 2});
        simple[1].push_back({1, 1, 2, 2});
        float r = -1;
        EXPECT_EQ(computeBorders(s.list(), borders), EnvelopeStatus::Done);
        EXPECT_EQ(computeSaveDistance(s.list(), r), EnvelopeStatus::Done);
        EXPECT_EQ(computeSimpleBorders(s.list(), r, simple), EnvelopeStatus::Done);
        for (int v = 0; v < 3; ++v)
            EXPECT_TRUE(borders[v].empty() && simple[v].empty()) << v;
        EXPECT_EQ(r, 0.0f);
    }
}

// Extents no station's near field has: every computation refuses at once and leaves its
// results as they were.
TEST(SafetyEnvelope, AbsurdExtentsAreRefusedAtOnce)
{
    struct Extents
    {
        const char* name;
        float x, y, z; // from -x to x, 0 to y, 0 to z
        bool refused;
    };
    const Extents extents[] = {{"every view", 1e5f, 1e5f, 1e5f, true},
                               {"only XZ: 2 km by 1 km", 1000, 1, 1000, true},
                               {"a long but narrow plane", 500, 1, 1, false}};
    for (const Extents& e : extents)
    {
        SCOPED_TRACE(e.name);
        Sources s;
        FieldBuilder b;
        b.min[0] = -e.x, b.max[0] = e.x;
        b.min[1] = 0, b.max[1] = e.y;
        b.min[2] = 0, b.max[2] = e.z;
        b.xz = [](float x, float) { return std::fabs(x) < 100 ? 2 * kLimitE : 0.0f; };
        ReadNEC* d = s.add(b.build());
        d->setGeometrySize(1);
        d->newGeometry();
        d->setGeometry(0, 0, 0, 0, 0, 0, 10);
        EXPECT_EQ(envelopeLatticeTooLarge(s.list()), e.refused);
        if (!e.refused)
        {
            EXPECT_FALSE(bordersOf(s.list(), VIEW_XZ).empty());
            continue;
        }
        int progressCalls = 0;
        const EnvelopeProgress count = [&](int) { return ++progressCalls > 0; };
        std::vector<Line2D> lines[3];
        lines[0].assign(1, {1, 1, 2, 2});
        float r = 5;
        EXPECT_EQ(computeBorders(s.list(), lines, count), EnvelopeStatus::TooLarge);
        EXPECT_EQ(computeSaveDistance(s.list(), r, count), EnvelopeStatus::TooLarge);
        EXPECT_EQ(computeSimpleBorders(s.list(), 1, lines, count), EnvelopeStatus::TooLarge);
        EXPECT_EQ(lines[0].size(), 1u);
        EXPECT_EQ(r, 5.0f);
        EXPECT_EQ(progressCalls, 0);
    }
}

// Progress runs from 0 to 100 over the three views in steps of 5; a callback that says stop
// ends the computation there and leaves the results as they were.
TEST(SafetyEnvelope, ProgressAndCancel)
{
    Sources s;
    s.add(wireField());
    std::vector<int> seen;
    std::vector<Line2D> lines[3];
    ASSERT_EQ(computeBorders(s.list(), lines, [&](int p) { return seen.push_back(p), true; }),
              EnvelopeStatus::Done);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_GE(seen.back(), 95);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    for (int p : seen)
        EXPECT_EQ(p % 5, 0) << p;

    struct Command
    {
        const char* name;
        std::function<EnvelopeStatus(const EnvelopeProgress&)> run;
    };
    std::vector<Line2D> kept[3];
    kept[VIEW_XY].assign(1, {1, 1, 2, 2});
    float r = 5;
    const Command commands[] = {
        {"envelope", [&](const EnvelopeProgress& p) { return computeBorders(s.list(), kept, p); }},
        {"radius", [&](const EnvelopeProgress& p) { return computeSaveDistance(s.list(), r, p); }},
        {"simplified envelope",
         [&](const EnvelopeProgress& p) { return computeSimpleBorders(s.list(), 2, kept, p); }}};
    for (const Command& c : commands)
    {
        SCOPED_TRACE(c.name);
        int calls = 0;
        EXPECT_EQ(c.run([&](int p) { return ++calls, p < 40; }), EnvelopeStatus::Cancelled);
        EXPECT_EQ(calls, 9); // 0, 5, ..., 40: nothing more after the answer to stop
        ASSERT_EQ(kept[VIEW_XY].size(), 1u);
        EXPECT_EQ(kept[VIEW_XY][0].x1, 1.0f);
        EXPECT_EQ(r, 5.0f);
    }
}

// The contour decides each lattice corner once and skips corners that cannot reach the
// limit; the segments must be exactly those of evaluating every corner for every cell.
TEST(SafetyEnvelope, FastContourEqualsTheLiteralOne)
{
    const SourceCase cases[] = {
        {"disc with margin", [](Sources& s) { s.add(disc(true, 0.3f, 0.1f).build(), 3); }},
        {"E and H, one unread",
         [](Sources& s) {
             s.add(disc(true, -0.5f, 0).build());
             s.add(disc(false, 0.6f, 0.2f).build(), 6);
             s.add(std::make_unique<ReadNEC>());
         }},
        {"values exactly at the limit on grid points",
         [](Sources& s) {
             FieldBuilder b = disc(true, 0, 0);
             b.xy = [](float x, float y) { return std::fabs(x) + std::fabs(y) <= 1 ? 28.0f : 0; };
             s.add(b.build());
         }},
        {"no reference power, zero power",
         [](Sources& s) {
             s.add(disc(true, 0, 0).build())->setReferencePower(0);
             s.add(disc(true, 0.5f, 0).build());
             s.list().back().power = 0;
             s.add(disc(false, -0.5f, 0).build());
         }},
        {"no frequency, so a limit of 0",
         [](Sources& s) { s.add(disc(false, -0.5f, 0).build())->m_Frequency = 0; }, false},
        {"negative values",
         [](Sources& s) {
             FieldBuilder b = disc(true, 0, 0);
             b.xy = [](float x, float y) { return 40.0f - 30.0f * std::hypot(x, y); };
             s.add(b.build());
         }},
        {"the inverted V at 100 W and 3 dB", addInvertedV}};
    for (const SourceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Sources s;
        c.setup(s);
        std::vector<Line2D> literal[3], fast[3];
        computeBordersLiteral(s.list(), literal);
        ASSERT_EQ(computeBorders(s.list(), fast), EnvelopeStatus::Done);
        expectSameViews(literal, fast);
        size_t total = 0;
        for (int v = 0; v < 3; ++v)
            total += literal[v].size();
        EXPECT_EQ(total > 0, c.outline);
    }
}

// The safety radius stops asking wires about a position once one is near enough, and the
// simplified envelope asks only wires whose reach covers a position: both must give
// exactly what asking every wire about every position gives.
TEST(SafetyEnvelope, RadiusAndSimpleEnvelopeEqualTheStraightforwardSearch)
{
    // The limit is reached within 1.5 m of the origin in every plane.
    auto field = [](bool electric) {
        FieldBuilder b;
        b.electric = electric;
        const float limit = electric ? kLimitE : kLimitH;
        auto f = [limit](float a, float c) {
            return limit * std::max(0.0f, 2.5f - std::hypot(a, c));
        };
        b.xy = b.xz = b.yz = f;
        return b.build();
    };
    // A helix of two turns, radius 1 m, from z = -1 m to 1 m: no two segments in line.
    auto helix = [](ReadNEC* d, int segments, float shift) {
        d->setGeometrySize(unsigned(segments));
        d->newGeometry();
        auto at = [&](int i, float& x, float& y, float& z) {
            const double phi = 2 * M_PI * 2 * i / segments;
            x = float(std::cos(phi)) + shift, y = float(std::sin(phi)),
            z = -1 + 2.0f * i / segments;
        };
        for (int i = 0; i < segments; ++i)
        {
            float p[6];
            at(i, p[0], p[1], p[2]);
            at(i + 1, p[3], p[4], p[5]);
            d->setGeometry(i, p[0], p[1], p[2], p[3], p[4], p[5]);
        }
    };
    const SourceCase cases[] = {
        {"helix of 150 segments", [&](Sources& s) { helix(s.add(field(true)), 150, 0); }},
        {"E and H with their own wires, one without any",
         [&](Sources& s) {
             helix(s.add(field(true), 3), 60, 0.4f);
             helix(s.add(field(false)), 40, -0.7f);
             // Without wires every position is 1e10 m away: so is the radius.
             s.add(field(true), 6);
         },
         false},
        {"a wire of zero length and wires that are not numbers",
         [&](Sources& s) {
             ReadNEC* d = s.add(field(true));
             helix(d, 20, 0);
             d->setGeometry(3, 0.5f, 0.5f, 0, 0.5f, 0.5f, 0);
             d->setGeometry(7, NAN, 0, 0, 1, 1, 1);
             d->setGeometry(11, -INFINITY, 0, 0, 1, 1, 1);
         }},
        {"the inverted V at 100 W and 3 dB", addInvertedV},
    };
    for (const SourceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Sources s;
        c.setup(s);
        float fast = -1, literal = -2;
        ASSERT_EQ(computeSaveDistance(s.list(), fast), EnvelopeStatus::Done);
        computeSaveDistanceLiteral(s.list(), literal);
        EXPECT_EQ(fast, literal);
        EXPECT_GT(fast, 0.0f);
        std::vector<Line2D> fastLines[3], literalLines[3];
        ASSERT_EQ(computeSimpleBorders(s.list(), fast, fastLines), EnvelopeStatus::Done);
        computeSimpleBordersLiteral(s.list(), fast, literalLines);
        expectSameViews(literalLines, fastLines);
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(fastLines[v].empty(), !c.outline) << "view " << v;
    }
}

TEST(SafetyEnvelope, InvertedV)
{
    Sources s;
    addInvertedV(s);
    std::vector<Line2D> borders[3], simple[3];
    ASSERT_EQ(computeBorders(s.list(), borders), EnvelopeStatus::Done);
    // The grid spans X -6..6, Y -12..12, Z 0..12; the envelope lies within, up to one cell.
    for (int v = 0; v < 3; ++v)
    {
        SCOPED_TRACE(v);
        const float hMax[3] = {6, 12, 6}, vMin[3] = {0, 0, -12}, vMax[3] = {12, 12, 12};
        ASSERT_FALSE(borders[v].empty());
        for (const Line2D& l : borders[v])
        {
            EXPECT_LE(std::fabs(l.x1), hMax[v] + kDelta);
            EXPECT_GE(l.y1, vMin[v]);
            EXPECT_LE(l.y1, vMax[v] + kDelta);
        }
    }
    // 100 W on 40 m reach the limit close to the wires only: a radius of a few metres.
    float r = -1;
    ASSERT_EQ(computeSaveDistance(s.list(), r), EnvelopeStatus::Done);
    EXPECT_GT(r, 0.5f);
    EXPECT_LT(r, 10.0f);
    ASSERT_EQ(computeSimpleBorders(s.list(), r, simple), EnvelopeStatus::Done);
    EXPECT_FALSE(simple[VIEW_XY].empty());
}

// The limit reached on the outer boundary of a data set's own grid, plane by plane.
TEST(SafetyEnvelope, LimitAtTheEdgeOfTheGrid)
{
    struct Case
    {
        const char* name;
        float cx; // the disc's centre on X; its edge 1 m away at 0 dB, 1.5 m at 6 dB
        float dB;
        bool xy;
    } cases[] = {
        {"well inside", 0, 0, false},
        {"touching the edge at x = 2", 1.0f, 0, true},
        {"the margin pushes it over the edge", 0.6f, 6, true},
        {"just short of the edge", 0.8f, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Sources s;
        s.add(disc(true, c.cx, 0).build(), c.dB);
        EXPECT_EQ(limitAtGridEdge(s.list(), VIEW_XY), c.xy);
        // The disc's data set is flat in Z: nothing reaches the limit in the side planes.
        EXPECT_FALSE(limitAtGridEdge(s.list(), VIEW_XZ));
        EXPECT_FALSE(limitAtGridEdge(s.list(), VIEW_YZ));
    }
    // A wire's field reaching its limit 2 m out on a grid 4 m wide each way: inside seen
    // from above, but the wire runs from the grid's bottom to its top, and so does the
    // region over the limit in the side planes.
    Sources s;
    s.add(wireField());
    EXPECT_FALSE(limitAtGridEdge(s.list(), VIEW_XY));
    EXPECT_TRUE(limitAtGridEdge(s.list(), VIEW_XZ));
    EXPECT_TRUE(limitAtGridEdge(s.list(), VIEW_YZ));
    EXPECT_FALSE(limitAtGridEdge({}, VIEW_XY));

    // Over the limit low down in the middle, the field touches its grid's floor: an edge in
    // free space, none where the floor stands on the ground NEC computed over, an edge
    // again on a floor above that ground.
    const struct
    {
        float floor;
        bool ground, edge;
    } floors[] = {{0, false, true}, {0, true, false}, {1, true, true}};
    for (const auto& c : floors)
    {
        SCOPED_TRACE(testing::Message() << "floor " << c.floor << " ground " << c.ground);
        FieldBuilder f;
        f.min[2] = c.floor;
        f.max[2] = c.floor + 4;
        f.xz = f.yz = [&c](float a, float z) {
            return std::fabs(a) < 1 && z < c.floor + 0.25f ? 56.0f : 0.0f;
        };
        std::unique_ptr<ReadNEC> data = f.build();
        data->setOverGround(c.ground);
        Sources low;
        low.add(std::move(data));
        EXPECT_EQ(limitAtGridEdge(low.list(), VIEW_XZ), c.edge);
        EXPECT_EQ(limitAtGridEdge(low.list(), VIEW_YZ), c.edge);
        EXPECT_EQ(limitAtGridSides(low.list()), c.edge ? gridSideMin(2) : 0u);
    }
}

// Which sides the limit reaches, and the box of where it is reached.
TEST(SafetyEnvelope, SidesReachedAndExtentOfTheEnvelope)
{
    struct Case
    {
        const char* name;
        float cx;
        float dB;
        unsigned sides;
        float xMin, xMax, yHalf; // where the limit is reached: 1 m around, 1.5 m at 6 dB
    } cases[] = {
        {"inside", 0, 0, 0, -1, 1, 1},
        {"at the high X side", 1, 0, gridSideMax(0), 0, 2, 1},
        {"at the low X side", -1, 0, gridSideMin(0), -2, 0, 1},
        {"the margin widens it", 0, 6, 0, -1.5f, 1.5f, 1.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Sources s;
        s.add(disc(true, c.cx, 0).build(), c.dB);
        EXPECT_EQ(limitAtGridSides(s.list()), c.sides);
        float lo[3], hi[3];
        ASSERT_TRUE(envelopeExtent(s.list(), 0.125f, lo, hi));
        EXPECT_NEAR(lo[0], c.xMin, 0.13f);
        EXPECT_NEAR(hi[0], c.xMax, 0.13f);
        EXPECT_NEAR(lo[1], -c.yHalf, 0.13f);
        EXPECT_NEAR(hi[1], c.yHalf, 0.13f);
        // Flat in Z: the box spans the grid's one plane.
        EXPECT_EQ(lo[2], 0.0f);
        EXPECT_EQ(hi[2], 0.0f);
    }
    // Far below the limit: nothing reached, no box.
    Sources weak;
    weak.add(disc(true, 0, 0).build());
    weak.list()[0].power = 0.01f;
    float lo[3], hi[3];
    EXPECT_FALSE(envelopeExtent(weak.list(), 0.125f, lo, hi));
    EXPECT_EQ(limitAtGridSides(weak.list()), 0u);
}

// The key of computed envelopes and radii: equal data give equal fingerprints wherever they
// are kept, and every value, wire, power and margin counts.
TEST(Fingerprint, FollowsEveryValueAndNothingElse)
{
    const FieldBuilder builder = disc(true, 0, 0);
    const std::unique_ptr<ReadNEC> data = builder.build();
    data->setGeometrySize(1);
    data->newGeometry();
    data->setGeometry(0, 0, 0, -1, 0, 0, 1);

    // The same data elsewhere, shown otherwise and from another file.
    ReadNEC copy = *data;
    copy.setFileName("anderswo.out");
    copy.setPower(100);
    copy.setSafetydB(3);
    copy.m_Plot = false;
    EXPECT_EQ(copy.fingerprint(), data->fingerprint());
    const std::unique_ptr<ReadNEC> rebuilt = builder.build();
    rebuilt->setGeometrySize(1);
    rebuilt->newGeometry();
    rebuilt->setGeometry(0, 0, 0, -1, 0, 0, 1);
    EXPECT_EQ(rebuilt->fingerprint(), data->fingerprint());

    const struct
    {
        const char* what;
        std::function<void(ReadNEC&)> change;
    } changes[] = {
        {"one value of the XY plane",
         [](ReadNEC& d) { d.setRawValueXY(3, 4, d.getRawValueXY(3, 4) + 0.001f); }},
        {"one value of the XZ plane", [](ReadNEC& d) { d.setRawValueXZ(32, 0, 1.0f); }},
        {"one value of the YZ plane", [](ReadNEC& d) { d.setRawValueYZ(0, 0, 1.0f); }},
        {"a wire's end", [](ReadNEC& d) { d.setGeometry(0, 0, 0, -1, 0, 0, 1.01f); }},
        {"no wire", [](ReadNEC& d) { d.deleteGeometry(); }},
        {"the field kind", [](ReadNEC& d) { d.isEField(false); }},
        {"the frequency", [](ReadNEC& d) { d.m_Frequency = 14.3f; }},
        {"the reference power", [](ReadNEC& d) { d.setReferencePower(2.0f); }},
        {"an extent", [](ReadNEC& d) { d.m_MaxY += 0.5f; }},
        {"the grid", [](ReadNEC& d) { d.setNumY(d.getNumY() - 1); }},
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE(c.what);
        ReadNEC changed = *data;
        c.change(changed);
        EXPECT_NE(changed.fingerprint(), data->fingerprint());
    }

    // Sources: where a data set is kept does not count; the power and margin it is judged
    // at, and the order and number of sources, do.
    const std::vector<EnvelopeSource> judged = {{data.get(), 100, 3}};
    EXPECT_EQ(sourcesFingerprint(judged), sourcesFingerprint({{&copy, 100, 3}}));
    EXPECT_NE(sourcesFingerprint(judged), sourcesFingerprint({{data.get(), 100.5f, 3}}));
    EXPECT_NE(sourcesFingerprint(judged), sourcesFingerprint({{data.get(), 100, 3.5f}}));
    ReadNEC other = *data;
    other.isEField(false);
    EXPECT_NE(sourcesFingerprint({{data.get(), 1, 0}, {&other, 1, 0}}),
              sourcesFingerprint({{&other, 1, 0}, {data.get(), 1, 0}}));
    EXPECT_NE(sourcesFingerprint(judged), sourcesFingerprint({}));
}
