// The site plan shown by the field view: the XY view drawn on the plan (checked by pixels),
// the verdicts of the table's configurations, loading plan files and the plan tools' clicks.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/textdlg.h>

#include "griddata_access.h"
#include "plan_fixture.h"

// The XY view on the plan: the plan faded, the field over it semi-transparently, the area,
// the envelope once computed, the scale bar; the other views as without a plan.
TEST(SitePlanView, XyViewIsDrawnOnThePlan)
{
    PlanSetup s;
    wxImage im = s.render();
    // The plan's grey, faded toward white, where nothing else is.
    EXPECT_TRUE(near(pixel(im, s.at({120, 80})), 198, 198, 198, 4)) << pixel(im, s.at({120, 80}));
    // Within 1 m of the dipole the limit is exceeded: the field's colour (255, 128, 85) at
    // 60 % over the faded plan, grey on one side and the blue block on the other.
    const wxColour overGrey = pixel(im, s.at({53, 46}));
    const wxColour overBlue = pixel(im, s.at({46, 53}));
    EXPECT_TRUE(near(overGrey, 232, 156, 130, 4)) << overGrey;
    EXPECT_TRUE(near(overBlue, 209, 133, 130, 4)) << overBlue;
    // The area's boundary in its green.
    EXPECT_GT(s.countNear(im, s.at({10, 50}), 2, wxColour(0, 150, 0)), 2);
    EXPECT_GT(s.countNear(im, s.at({100, 90}), 2, wxColour(0, 150, 0)), 2);
    // No envelope before it is computed; afterwards a red ring of 1 m around the dipole.
    const wxPoint ringPoint = s.at({40, 50});
    EXPECT_EQ(s.countNear(im, ringPoint, 2, wxColour(220, 0, 0), 30), 0);
    s.display->calculateBorder();
    processEvents();
    im = s.render();
    EXPECT_GT(s.countNear(im, ringPoint, 3, wxColour(220, 0, 0), 30), 2);
    EXPECT_GT(s.countNear(im, s.at({50, 40}), 3, wxColour(220, 0, 0), 30), 2);
    // The scale bar: alternating white and black blocks at the bottom left (window colours).
    const int y = im.GetHeight() - 16 - 4;
    EXPECT_TRUE(near(pixel(im, wxPoint(18, y)), 255, 255, 255, 10)) << pixel(im, wxPoint(18, y));

    // The XZ view does not know the plan.
    s.display->setViewMode(VIEW_XZ);
    const wxImage withPlan = s.render();
    s.plan().clear();
    const wxImage without = s.render();
    ASSERT_EQ(withPlan.GetSize(), without.GetSize());
    EXPECT_EQ(0, std::memcmp(withPlan.GetData(), without.GetData(),
                             size_t(withPlan.GetWidth()) * withPlan.GetHeight() * 3));
}

// Each configuration is judged: the dipole by its own envelope once computed, the vertical by
// its far-field circle; an area that cuts either says no.
TEST(SitePlanView, VerdictPerConfiguration)
{
    PlanSetup s;
    std::vector<PlanConfig> all = s.view->configs();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_FALSE(s.config(all, 0).computed);
    EXPECT_FALSE(s.config(all, 0).verdict.inside);
    EXPECT_EQ(planVerdictText(s.config(all, 0)),
              L"nicht geprüft: die Einhüllende ist noch nicht berechnet");
    const float far = s.config(all, 1).farDistance;
    ASSERT_GT(far, 1.5f);

    s.display->calculateBorder();
    struct Case
    {
        const char* name;
        double margin; // metres from each place to the area's nearest edge
        bool dipole, vertical;
    } cases[] = {
        {"room for both", far + 1.0, true, true},
        {"too tight for the vertical's circle", far - 0.3, true, false},
        {"cutting the dipole's envelope too", 0.8, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const double m = c.margin * 10; // pixels
        s.plan().setArea(
            {{50 - m, 50 - m}, {150 + m, 50 - m}, {150 + m, 50 + m}, {50 - m, 50 + m}});
        all = s.view->configs();
        EXPECT_TRUE(s.config(all, 0).computed);
        EXPECT_EQ(s.config(all, 0).verdict.inside, c.dipole);
        EXPECT_EQ(s.config(all, 1).verdict.inside, c.vertical);
        EXPECT_EQ(s.config(all, 1).name, s.table.GetColLabelValue(1));
        EXPECT_EQ(planVerdictText(s.config(all, 1)),
                  c.vertical
                      ? L"Ja, innerhalb des kontrollierbaren Bereichs"
                      : L"Nein: der Sicherheitsabstand berührt oder überschreitet die Grenze");
    }
    // Other data for the dipole: its envelope no longer belongs to it.
    s.table.SetValue(0, GridTable::POWER_PEP, "200");
    s.list->update();
    all = s.view->configs();
    EXPECT_FALSE(s.config(all, 0).computed);
    EXPECT_FALSE(s.config(all, 0).verdict.inside);

    // Without its feed-point power (a loss left empty) the dipole's fields are shown at 0 W, where nothing reaches the
    // limit: that envelope never passes it.
    for (GridTable::ID id : {GridTable::EXTRA_LOSS, GridTable::FEED_POWER})
        GridTableCells::at(s.table, s.table.getIndex(0, id), 0)->invalidate(); // as new
    s.list->update();
    s.display->calculateBorder();
    all = s.view->configs();
    EXPECT_FALSE(s.config(all, 0).verdict.inside);
    EXPECT_TRUE(s.config(all, 0).sources.empty());
    EXPECT_FALSE(s.config(all, 0).computed);
}

// A plan file is taken only when it is a PNG or JPEG within the limits that decodes.
TEST(SitePlanView, LoadingPlanFiles)
{
    PlanSetup s;
    TempDir dir;
    const std::vector<unsigned char> good = planPng();
    std::string huge(good.begin(), good.end());
    huge[16] = 0, huge[17] = 0, huge[18] = 0xC3, huge[19] = 0x50; // 50000 pixels wide
    std::string cut(good.begin(), good.begin() + 40);
    struct Case
    {
        const char* name;
        std::string bytes;
        bool taken;
        const wchar_t* message;
    } cases[] = {
        {"a text file", "Lageplan", false, L"Das Bild kann nicht gelesen werden."},
        {"a PNG beyond the limit", huge, false, L"Das Bild ist zu groß (50000 × 100 Pixel)."},
        {"a PNG cut off", cut, false, L"Das Bild kann nicht gelesen werden."},
        {"a good PNG", std::string(good.begin(), good.end()), true, nullptr},
    };
    s.plan().clear();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dialogs().clear();
        s.display->setViewMode(VIEW_XZ);
        ASSERT_TRUE(writeFileBytes(dir.file("plan.png"), c.bytes));
        EXPECT_EQ(s.view->load(wxString::FromUTF8(dir.file("plan.png").c_str())), c.taken);
        EXPECT_EQ(s.plan().hasImage(), c.taken);
        if (c.message)
        {
            ASSERT_EQ(dialogs().records().size(), 1u);
            EXPECT_TRUE(dialogs().records()[0].message.StartsWith(c.message))
                << dialogs().records()[0].message;
        }
        else
        {
            EXPECT_TRUE(dialogs().records().empty());
            EXPECT_EQ(s.display->m_ViewMode, VIEW_XY);
        }
    }
}

// The plan tools as the user clicks them on the window.
TEST(SitePlanView, ToolsTakeClicks)
{
    PlanSetup s;
    FieldDisplay& d = *s.display;
    // The window's frame for the clicks, as the user sees it before clicking.
    auto repaint = [&d] { FieldDisplayTestAccess::paintWindow(d); };

    // Scale: the same pixel twice is refused; a typed 0 is refused; "12,5" is taken.
    const double before = s.plan().metresPerPixel();
    dialogs().clear();
    repaint();
    s.view->startTool(PlanView::TOOL_SCALE);
    click(d, s.at({20, 20}));
    click(d, s.at({20, 20}));
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_TRUE(dialogs().records()[0].message.StartsWith(L"Die beiden Punkte des Maßstabs"));
    for (const char* typed : {"0", "12,5"})
    {
        SCOPED_TRACE(typed);
        dialogs().clear();
        dialogs().answerNext([typed](wxDialog* dialog) {
            static_cast<wxTextEntryDialog*>(dialog)->SetValue(typed);
            return wxID_OK;
        });
        repaint();
        s.view->startTool(PlanView::TOOL_SCALE);
        click(d, s.at({20, 20}));
        click(d, s.at({120, 20}));
        EXPECT_EQ(s.view->m_Tool, PlanView::TOOL_NONE);
    }
    const double pixels = std::hypot(s.plan().scalePoint(1).x - s.plan().scalePoint(0).x,
                                     s.plan().scalePoint(1).y - s.plan().scalePoint(0).y);
    EXPECT_NE(s.plan().metresPerPixel(), before);
    EXPECT_NEAR(pixels, 100, 2);
    EXPECT_DOUBLE_EQ(s.plan().metresPerPixel(), 12.5 / pixels);

    // Antenna place and direction: the second click points the +X axis (north is up).
    s.plan().setNorth(0);
    repaint();
    s.view->startTool(PlanView::TOOL_PLACE, "Dipol");
    click(d, s.at({100, 50}));
    click(d, s.at({100, 20}));
    ASSERT_NE(s.plan().antenna("Dipol"), nullptr);
    EXPECT_NEAR(s.plan().antenna("Dipol")->origin.x, 100, 1);
    EXPECT_NEAR(s.plan().antenna("Dipol")->bearing, 0, 0.5);

    // Area: a bow tie is refused and the tool goes on; a quadrilateral closes.
    dialogs().clear();
    repaint();
    s.view->startTool(PlanView::TOOL_AREA);
    for (PlanPoint p : {PlanPoint{20, 20}, PlanPoint{180, 80}, PlanPoint{180, 20},
                        PlanPoint{20, 80}, PlanPoint{20, 20}})
        click(d, s.at(p));
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_TRUE(
        dialogs().records()[0].message.StartsWith(L"Die Grenze des Bereichs überschneidet"));
    EXPECT_EQ(s.view->m_Tool, PlanView::TOOL_AREA);
    s.view->startTool(PlanView::TOOL_AREA);
    for (PlanPoint p : {PlanPoint{20, 20}, PlanPoint{180, 20}, PlanPoint{180, 80},
                        PlanPoint{20, 80}, PlanPoint{20, 20}})
        click(d, s.at(p));
    EXPECT_EQ(s.view->m_Tool, PlanView::TOOL_NONE);
    ASSERT_EQ(s.plan().area().size(), 4u);
    EXPECT_TRUE(s.plan().hasArea());

    // Dragging a corner across the opposite edge is undone with a message.
    repaint();
    dialogs().clear();
    const PlanPoint corner = s.plan().area()[1];
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(s.at(corner));
    d.onMouseLeft(down);
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(s.at({10, 50}));
    d.onMouseMove(move);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(s.at({10, 50}));
    d.onMouseUp(up);
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_NEAR(s.plan().area()[1].x, corner.x, 1e-9);
    EXPECT_TRUE(s.plan().hasArea());

    // A drag cut short by another window taking the mouse ends as if released there.
    dialogs().clear();
    d.onMouseLeft(down);
    d.onMouseMove(move);
    wxMouseCaptureLostEvent lost;
    d.onCaptureLost(lost);
    EXPECT_EQ(s.view->draggedCorner(), -1);
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_NEAR(s.plan().area()[1].x, corner.x, 1e-9);
    d.onMouseMove(move); // the mouse moving on no longer drags the corner
    EXPECT_NEAR(s.plan().area()[1].x, corner.x, 1e-9);

    // Print frame: two corners on one line span nothing and are refused with a message; two
    // opposite ones set it in either order, and the window shows it.
    dialogs().clear();
    repaint();
    s.view->startTool(PlanView::TOOL_PRINT);
    click(d, s.at({30, 20}));
    click(d, s.at({150, 20}));
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_TRUE(
        dialogs().records()[0].message.StartsWith(L"Der Druckbereich wurde nicht übernommen"));
    EXPECT_FALSE(s.plan().hasPrintFrame());
    repaint();
    s.view->startTool(PlanView::TOOL_PRINT);
    click(d, s.at({150, 80}));
    click(d, s.at({30, 20}));
    EXPECT_EQ(s.view->m_Tool, PlanView::TOOL_NONE);
    ASSERT_TRUE(s.plan().hasPrintFrame());
    EXPECT_NEAR(s.plan().printFrameMin().x, 30, 1);
    EXPECT_NEAR(s.plan().printFrameMin().y, 20, 1);
    EXPECT_NEAR(s.plan().printFrameMax().x, 150, 1);
    EXPECT_NEAR(s.plan().printFrameMax().y, 80, 1);
    const wxImage im = s.render();
    int orange = 0;
    for (int x = s.at({30, 20}).x; x <= s.at({150, 20}).x; ++x)
        for (int dy = -1; dy <= 1; ++dy)
            orange += near(pixel(im, wxPoint(x, s.at({30, 20}).y + dy)), 255, 140, 0, 40);
    EXPECT_GT(orange, 40);
}
