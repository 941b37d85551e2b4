// Safety envelopes: the contour table, the envelope of one or several data sets, the safety
// radius and the simplified envelope, and the fast contour against the literal one.
#include <cmath>
#include <map>
#include <utility>

#include <gtest/gtest.h>

#include "plot_fixture.h"
#include "testutil.h"

namespace
{
const float s_LimitE = 28.0f;
const float s_LimitH = 0.073f;
const float s_Delta = 0.0625f;

// A field falling linearly from twice the limit at its centre: it reaches the limit on a
// circle of 1 m around (cx, cy) in the XY view and nowhere in the other views.
FieldBuilder disc(bool electric, float cx, float cy)
{
    const float limit = electric ? s_LimitE : s_LimitH;
    FieldBuilder b;
    b.electric = electric;
    b.n[0] = b.n[1] = 33;
    b.n[2] = 1;
    b.min[2] = b.max[2] = 0;
    b.xy = [=](float x, float y) {
        return limit * std::max(0.0f, 2.0f - std::hypot(x - cx, y - cy));
    };
    return b;
}

bool sameLines(const std::vector<Line2D>& a, const std::vector<Line2D>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x1 != b[i].x1 || a[i].y1 != b[i].y1 || a[i].x2 != b[i].x2 || a[i].y2 != b[i].y2)
            return false;
    return true;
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
    const float k = (c - origin) / s_Delta;
    return k == std::floor(k);
}
bool onMidpoint(float c, float origin)
{
    const float k = (c - origin) / s_Delta - 0.5f;
    return k == std::floor(k);
}
} // namespace

// Each pattern's segment joins the two cell edges whose corners differ, and leaves the
// inside corners on one side.
TEST(SafetyEnvelope, TableSeparatesInsideFromOutsideCorners)
{
    const float corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int index = 1; index < 15; ++index)
    {
        SCOPED_TRACE(index);
        const float* s = FieldDisplay::m_Table[index];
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
            EXPECT_EQ(FieldDisplay::m_Table[i][k], 0.0f);
}

TEST(SafetyEnvelope, DiscGivesAClosedOutlineOnEdgeMidpoints)
{
    PanelFixture f;
    f.add(disc(true, 0, 0).build());
    f.panel().m_ShowBorder = false;
    f.panel().calculateBorder();
    EXPECT_TRUE(f.panel().m_ShowBorder);

    const std::vector<Line2D>& xy = f.panel().m_Borders[VIEW_XY];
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
    EXPECT_TRUE(f.panel().m_Borders[VIEW_XZ].empty());
    EXPECT_TRUE(f.panel().m_Borders[VIEW_YZ].empty());
}

TEST(SafetyEnvelope, ElectricAndMagneticFieldsGiveTheUnion)
{
    PanelFixture f;
    f.add(disc(true, -0.5f, 0).build());
    f.add(disc(false, 0.5f, 0).build());
    f.panel().calculateBorder();
    const std::vector<Line2D>& xy = f.panel().m_Borders[VIEW_XY];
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

TEST(SafetyEnvelope, SafetyMarginWidensTheEnvelope)
{
    // With 6 dB the threshold is about half the limit: the circle of radius 1.5 m.
    for (float dB : {0.0f, 6.0f})
    {
        SCOPED_TRACE(dB);
        PanelFixture f;
        f.add(disc(true, 0, 0).build())->setSafetydB(dB);
        f.panel().calculateBorder();
        const std::vector<Line2D>& xy = f.panel().m_Borders[VIEW_XY];
        ASSERT_FALSE(xy.empty());
        for (const Line2D& l : xy)
            EXPECT_NEAR(std::hypot(l.x1, l.y1), dB == 0 ? 1.0 : 1.5, 0.1);
    }
}

TEST(SafetyEnvelope, SecondRunGivesTheSameSegments)
{
    PanelFixture f;
    f.add(disc(true, 0.3f, -0.2f).build());
    FieldDisplay& p = f.panel();
    p.m_Borders[VIEW_XZ].push_back({9, 9, 9, 9}); // left over from before
    p.calculateBorder();
    std::vector<Line2D> first[3] = {p.m_Borders[0], p.m_Borders[1], p.m_Borders[2]};
    EXPECT_TRUE(first[VIEW_XZ].empty());
    p.calculateBorder();
    for (int v = 0; v < 3; ++v)
        EXPECT_TRUE(sameLines(first[v], p.m_Borders[v])) << v;
}

// A wire along Z from 0 to 10 m with the limit reached up to 2 m from it.
TEST(SafetyEnvelope, RadiusAndSimplifiedEnvelopeAroundAWire)
{
    PanelFixture f;
    FieldBuilder b;
    b.n[0] = b.n[1] = 17;
    b.n[2] = 21;
    b.min[0] = b.min[1] = -4, b.max[0] = b.max[1] = 4;
    b.min[2] = 0, b.max[2] = 10;
    auto falling = [](float r) { return s_LimitE * std::max(0.0f, 3.0f - r); }; // limit at 2 m
    b.xz = [=](float x, float) { return falling(std::fabs(x)); };
    b.yz = [=](float y, float) { return falling(std::fabs(y)); };
    b.xy = [=](float x, float y) { return falling(std::hypot(x, y)); };
    ReadNEC* d = f.add(b.build());
    d->setGeometrySize(1);
    d->newGeometry();
    d->setGeometry(0, 0, 0, 0, 0, 0, 10);

    FieldDisplay& p = f.panel();
    p.m_ShowSimpleBorder = false;
    p.estimateSaveDistance();
    EXPECT_NEAR(p.m_SaveDistance, 2.0, 0.1);
    EXPECT_FALSE(p.m_ShowSimpleBorder);

    p.estimateBorderSimple();
    EXPECT_TRUE(p.m_ShowSimpleBorder);
    const float r = p.m_SaveDistance;
    // A band of that half-width around the wire in the side views ...
    for (VIEWS v : {VIEW_XZ, VIEW_YZ})
    {
        const std::vector<Line2D>& lines = p.m_SimpleBorders[v];
        ASSERT_FALSE(lines.empty());
        for (const Line2D& l : lines)
        {
            EXPECT_NEAR(std::fabs(l.x1), r, 0.1);
            EXPECT_NEAR(std::fabs(l.x2), r, 0.1);
        }
    }
    // ... and a closed circle around its foot seen from above.
    const std::vector<Line2D>& xy = p.m_SimpleBorders[VIEW_XY];
    ASSERT_FALSE(xy.empty());
    for (const auto& [pt, count] : ends(xy))
    {
        EXPECT_EQ(count, 2);
        EXPECT_NEAR(std::hypot(pt.first, pt.second), r, 0.1);
    }

    // Without wires every distance is 1e10: the radius says so, no envelope can be drawn.
    d->deleteGeometry();
    p.estimateBorderSimple();
    EXPECT_EQ(p.m_SaveDistance, 1e10f);
    for (int v = 0; v < 3; ++v)
        EXPECT_TRUE(p.m_SimpleBorders[v].empty());
}

TEST(SafetyEnvelope, EmptyOrHiddenData)
{
    // An empty list: nothing happens at all.
    {
        PanelFixture f;
        FieldDisplay& p = f.panel();
        p.m_Borders[0].push_back({1, 1, 2, 2});
        p.m_ShowBorder = p.m_ShowSimpleBorder = false;
        p.calculateBorder();
        p.estimateBorderSimple();
        EXPECT_EQ(p.m_Borders[0].size(), 1u);
        EXPECT_FALSE(p.m_ShowBorder || p.m_ShowSimpleBorder);
        EXPECT_EQ(p.m_SaveDistance, -1.0f);
    }
    // Data sets present but none shown, or one that holds nothing: lists emptied, radius 0.
    for (bool unread : {false, true})
    {
        SCOPED_TRACE(unread ? "nothing read" : "switched off");
        PanelFixture f;
        if (unread)
            f.add(std::make_unique<ReadNEC>());
        else
            f.add(disc(true, 0, 0).build())->m_Plot = false;
        FieldDisplay& p = f.panel();
        p.m_Borders[2].push_back({1, 1, 2, 2});
        p.m_SimpleBorders[1].push_back({1, 1, 2, 2});
        p.m_ShowBorder = p.m_ShowSimpleBorder = false;
        p.calculateBorder();
        p.estimateBorderSimple();
        for (int v = 0; v < 3; ++v)
            EXPECT_TRUE(p.m_Borders[v].empty() && p.m_SimpleBorders[v].empty()) << v;
        EXPECT_TRUE(p.m_ShowBorder && p.m_ShowSimpleBorder);
        EXPECT_EQ(p.m_SaveDistance, 0.0f);
    }
}

// Extents no station's near field has, as a damaged or absurd file may give them: each
// command refuses at once with one message instead of walking billions of lattice cells,
// and the colour map, whose cells follow the window, is still drawn.
TEST(SafetyEnvelope, AbsurdExtentsAreRefusedAtOnce)
{
    struct Command
    {
        const char* name;
        void (FieldDisplay::*run)();
    };
    const Command commands[] = {{"envelope", &FieldDisplay::calculateBorder},
                                {"radius", &FieldDisplay::estimateSaveDistance},
                                {"simplified envelope", &FieldDisplay::estimateBorderSimple}};
    struct Extents
    {
        const char* name;
        float x, y, z; // from -x to x, 0 to y, 0 to z
    };
    const Extents extents[] = {{"every view", 1e5f, 1e5f, 1e5f},
                               {"only XZ: 2 km by 1 km", 1000, 1, 1000}};
    for (const Extents& e : extents)
    {
        SCOPED_TRACE(e.name);
        PanelFixture f(wxSize(400, 400));
        FieldBuilder b;
        b.min[0] = -e.x, b.max[0] = e.x;
        b.min[1] = 0, b.max[1] = e.y;
        b.min[2] = 0, b.max[2] = e.z;
        b.xy = b.xz = b.yz = [](float, float) { return 2 * s_LimitE; };
        ReadNEC* d = f.add(b.build());
        d->setGeometrySize(1);
        d->newGeometry();
        d->setGeometry(0, 0, 0, 0, 0, 0, 10);
        FieldDisplay& p = f.panel();
        for (const Command& c : commands)
        {
            SCOPED_TRACE(c.name);
            dialogs().clear();
            for (int v = 0; v < 3; ++v)
            {
                p.m_Borders[v].assign(1, {1, 1, 2, 2});
                p.m_SimpleBorders[v].assign(1, {1, 1, 2, 2});
            }
            p.m_SaveDistance = 5;
            (p.*c.run)();
            ASSERT_EQ(dialogs().records().size(), 1u);
            EXPECT_EQ(dialogs().records()[0].title, "Message");
            EXPECT_EQ(dialogs().records()[0].message,
                      wxString(L"Der Bereich der Nahfelddaten ist zu groß, um die Einhüllende "
                               L"zu berechnen."));
            const bool border = c.run == &FieldDisplay::calculateBorder;
            const bool simple = c.run == &FieldDisplay::estimateBorderSimple;
            for (int v = 0; v < 3; ++v)
            {
                EXPECT_EQ(p.m_Borders[v].empty(), border) << v;
                EXPECT_EQ(p.m_SimpleBorders[v].empty(), simple) << v;
            }
            EXPECT_EQ(p.m_SaveDistance, border ? 5.0f : -1.0f);
        }

        p.m_ViewMode = VIEW_XZ;
        const wxImage image = f.render();
        int atLimit = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                atLimit += pixel(image, wxPoint(x, y)) == wxColour(200, 100, 0);
        EXPECT_GT(atLimit, image.GetWidth() * image.GetHeight() / 16); // cells between grid lines
    }

    // A long but narrow plane stays well within the bound and is computed.
    PanelFixture f;
    FieldBuilder b;
    b.min[0] = -500, b.max[0] = 500;
    b.min[1] = b.min[2] = 0, b.max[1] = b.max[2] = 1;
    b.xz = [](float x, float) { return std::fabs(x) < 100 ? 2 * s_LimitE : 0.0f; };
    f.add(b.build());
    dialogs().clear();
    f.panel().calculateBorder();
    EXPECT_TRUE(dialogs().records().empty());
    EXPECT_FALSE(f.panel().m_Borders[VIEW_XZ].empty());
}

// The contour decides each lattice corner once and skips corners that cannot reach the
// limit; the segments must be exactly those of evaluating every corner for every cell.
TEST(SafetyEnvelope, FastContourEqualsTheLiteralOne)
{
    struct Case
    {
        const char* name;
        std::function<void(PanelFixture&)> setup;
        bool outline = true; // false where every corner is inside
    } cases[] = {
        {"disc with margin",
         [](PanelFixture& f) { f.add(disc(true, 0.3f, 0.1f).build())->setSafetydB(3); }},
        {"E and H, one hidden, one unread",
         [](PanelFixture& f) {
             f.add(disc(true, -0.5f, 0).build());
             f.add(disc(false, 0.6f, 0.2f).build())->setSafetydB(6);
             f.add(disc(true, 1, 1).build())->m_Plot = false;
             f.add(std::make_unique<ReadNEC>());
         }},
        {"values exactly at the limit on grid points",
         [](PanelFixture& f) {
             FieldBuilder b = disc(true, 0, 0);
             b.xy = [](float x, float y) { return std::fabs(x) + std::fabs(y) <= 1 ? 28.0f : 0; };
             f.add(b.build());
         }},
        {"no reference power, zero power",
         [](PanelFixture& f) {
             f.add(disc(true, 0, 0).build())->setReferencePower(0);
             f.add(disc(true, 0.5f, 0).build())->setPower(0);
             f.add(disc(false, -0.5f, 0).build());
         }},
        {"no frequency, so a limit of 0",
         [](PanelFixture& f) { f.add(disc(false, -0.5f, 0).build())->m_Frequency = 0; }, false},
        {"negative values",
         [](PanelFixture& f) {
             FieldBuilder b = disc(true, 0, 0);
             b.xy = [](float x, float y) { return 40.0f - 30.0f * std::hypot(x, y); };
             f.add(b.build());
         }},
        {"the inverted V at 100 W and 3 dB", [](PanelFixture& f) {
             for (const char* name : {"inv_v_E.out", "inv_v_H.out"})
             {
                 auto d = std::make_unique<ReadNEC>();
                 ASSERT_TRUE(d->load(necSamplePath(name), nullptr));
                 d->setPower(100);
                 d->setSafetydB(3);
                 f.add(std::move(d));
             }
         }}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PanelFixture f;
        c.setup(f);
        std::vector<Line2D> literal[3], fast[3];
        FieldDisplayTestAccess::literalBorders(f.panel(), literal);
        FieldDisplayTestAccess::fastBorders(f.panel(), fast);
        size_t total = 0;
        for (int v = 0; v < 3; ++v)
        {
            EXPECT_TRUE(sameLines(literal[v], fast[v]))
                << "view " << v << ": " << literal[v].size() << " against " << fast[v].size();
            total += literal[v].size();
        }
        EXPECT_EQ(total > 0, c.outline);
    }
}

TEST(SafetyEnvelope, InvertedVEndToEnd)
{
    PanelFixture f(wxSize(600, 500));
    for (const char* name : {"inv_v_E.out", "inv_v_H.out"})
    {
        auto d = std::make_unique<ReadNEC>();
        ASSERT_TRUE(d->load(necSamplePath(name), nullptr));
        d->setPower(100);
        d->setSafetydB(3);
        f.add(std::move(d));
    }
    FieldDisplay& p = f.panel();
    p.calculateBorder();
    p.estimateBorderSimple();
    // The grid spans X -6..6, Y -12..12, Z 0..12; the envelope lies within, up to one cell.
    for (int v = 0; v < 3; ++v)
    {
        SCOPED_TRACE(v);
        const float hMax[3] = {6, 12, 6}, vMin[3] = {0, 0, -12}, vMax[3] = {12, 12, 12};
        ASSERT_FALSE(p.m_Borders[v].empty());
        for (const Line2D& l : p.m_Borders[v])
        {
            EXPECT_LE(std::fabs(l.x1), hMax[v] + s_Delta);
            EXPECT_GE(l.y1, vMin[v]);
            EXPECT_LE(l.y1, vMax[v] + s_Delta);
        }
    }
    // 100 W on 40 m reach the limit close to the wires only: a radius of a few metres.
    EXPECT_GT(p.m_SaveDistance, 0.5f);
    EXPECT_LT(p.m_SaveDistance, 10.0f);
    EXPECT_FALSE(p.m_SimpleBorders[VIEW_XY].empty());

    // The picture shows both envelopes.
    p.m_ViewMode = VIEW_XY;
    const wxImage image = f.render();
    int red = 0, orange = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            const wxColour c = pixel(image, wxPoint(x, y));
            red += c == wxColour(255, 0, 0);
            orange += c == wxColour(255, 128, 0);
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(orange, 50);
}
