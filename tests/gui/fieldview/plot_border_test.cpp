// The field view's envelope commands: what they hand to the computations, their flags and
// repaint, the refusal message, and the envelopes on the picture.
#include <cmath>

#include <gtest/gtest.h>

#include "plot_fixture.h"
#include "testutil.h"

namespace
{
const float kLimitE = 28.0f;
} // namespace

// The commands evaluate exactly the shown data sets, at the power and margin each is shown
// with, and switch their layer on.
TEST(SafetyEnvelope, CommandsEvaluateTheShownDataSets)
{
    PanelFixture f;
    ReadNEC* shown = f.add(disc(true, 0, 0).build());
    shown->setSafetydB(6);
    f.add(disc(true, 1, 1).build())->m_Plot = false;
    f.add(std::make_unique<ReadNEC>()); // nothing read
    FieldDisplay& p = f.panel();
    p.m_ShowBorder = false;
    p.calculateBorder();
    EXPECT_TRUE(p.m_ShowBorder);

    std::vector<Line2D> expected[3];
    computeBorders({{shown, shown->getPower(), 6}}, expected);
    ASSERT_FALSE(expected[VIEW_XY].empty());
    for (int v = 0; v < 3; ++v)
        EXPECT_TRUE(p.m_Borders[v] == expected[v]) << v;
}

TEST(SafetyEnvelope, RadiusAndSimplifiedEnvelopeFlags)
{
    PanelFixture f;
    FieldBuilder b;
    b.n[0] = b.n[1] = 17;
    b.n[2] = 21;
    b.min[0] = b.min[1] = -4, b.max[0] = b.max[1] = 4;
    b.min[2] = 0, b.max[2] = 10;
    b.xz = [](float x, float) { return kLimitE * std::max(0.0f, 3.0f - std::fabs(x)); };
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
    EXPECT_FALSE(p.m_SimpleBorders[VIEW_XZ].empty());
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
        b.xy = b.xz = b.yz = [](float, float) { return 2 * kLimitE; };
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
    b.xz = [](float x, float) { return std::fabs(x) < 100 ? 2 * kLimitE : 0.0f; };
    f.add(b.build());
    dialogs().clear();
    f.panel().calculateBorder();
    EXPECT_TRUE(dialogs().records().empty());
    EXPECT_FALSE(f.panel().m_Borders[VIEW_XZ].empty());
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
    for (int v = 0; v < 3; ++v)
        EXPECT_FALSE(p.m_Borders[v].empty()) << v;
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

// An envelope that runs off the computed grid says so on the picture of its plane, until the
// envelopes are cleared.
TEST(SafetyEnvelope, ViewWarnsWhenTheLimitIsReachedAtTheGridsEdge)
{
    struct Case
    {
        const char* name;
        float cx;
        bool warned;
    } cases[] = {{"inside the grid", 0, false}, {"at the grid's edge", 1, true}};
    const wxString warning = L"Der Grenzwert wird am Rand des Rechengitters erreicht.";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PanelFixture f;
        f.add(disc(true, c.cx, 0).build());
        FieldDisplay& p = f.panel();
        TempDir dir;
        auto svgText = [&](VIEWS view) {
            p.m_ViewMode = view;
            const std::string path = dir.file("view.svg");
            p.saveSVG(wxString::FromUTF8(path));
            return wxString::FromUTF8(readFileBytes(path));
        };
        EXPECT_FALSE(svgText(VIEW_XY).Contains(warning));
        p.calculateBorder();
        EXPECT_EQ(p.m_GridEdge[VIEW_XY], c.warned);
        EXPECT_EQ(svgText(VIEW_XY).Contains(warning), c.warned);
        EXPECT_FALSE(svgText(VIEW_XZ).Contains(warning));
        p.clearEnvelopes();
        EXPECT_FALSE(svgText(VIEW_XY).Contains(warning));
    }
}
