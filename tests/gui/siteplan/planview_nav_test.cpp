// The plan's view on the window: it stays put while the plan is edited, zooms and pans as the
// user asks, leaves every tool on Esc and keeps its parts clear of one another.
#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/textdlg.h>

#include "plan_fixture.h"
#include "project/session.h"

namespace
{
wxMouseEvent mouse(wxEventType type, wxPoint p)
{
    wxMouseEvent e(type);
    e.SetPosition(p);
    return e;
}

void key(FieldDisplay& d, int code, bool down = true)
{
    wxKeyEvent e(down ? wxEVT_KEY_DOWN : wxEVT_KEY_UP);
    e.m_keyCode = code;
    if (down)
        d.onKeyDown(e);
    else
        d.onKeyUp(e);
}

void expectSameFrame(const PlanFrame& a, const PlanFrame& b)
{
    EXPECT_DOUBLE_EQ(a.zoom, b.zoom);
    EXPECT_DOUBLE_EQ(a.origin.x, b.origin.x);
    EXPECT_DOUBLE_EQ(a.origin.y, b.origin.y);
}

void repaint(FieldDisplay& d)
{
    FieldDisplayTestAccess::paintWindow(d);
}

// The plan as the window shows it once painted, at the window's size.
struct ShownPlan : PlanSetup
{
    ShownPlan() : d(*display)
    {
        repaint(d);
        size = d.GetClientSize();
    }
    FieldDisplay& d;
    wxSize size;
};
} // namespace

// A corner dragged in steps, with the window repainted after each, ends where the button was
// released: the view neither rescales nor moves while the area changes, and placing an
// antenna far off does not move it either. "Ganzen Plan zeigen" then takes in everything.
TEST(SitePlanNavigation, EditsLeaveTheViewAlone)
{
    ShownPlan s;
    FieldDisplay& d = s.d;
    const wxSize size = s.size;
    const PlanFrame before = s.view->frame(size);
    const wxPoint from = s.at({190, 10}), to = s.at({150, 30});
    wxMouseEvent down = mouse(wxEVT_LEFT_DOWN, from);
    d.onMouseLeft(down);
    ASSERT_EQ(s.view->draggedCorner(), 1);
    for (int step = 1; step <= 4; ++step)
    {
        const wxPoint p(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
        wxMouseEvent move = mouse(wxEVT_MOTION, p);
        d.onMouseMove(move);
        repaint(d);
        expectSameFrame(s.view->frame(size), before);
    }
    wxMouseEvent up = mouse(wxEVT_LEFT_UP, to);
    d.onMouseUp(up);
    const PlanPoint dropped = s.plan().area()[1];
    const PlanPoint expected = before.toPlan(to.x, to.y);
    EXPECT_DOUBLE_EQ(dropped.x, expected.x);
    EXPECT_DOUBLE_EQ(dropped.y, expected.y);

    // An antenna placed beyond the image's edge: the view stays until asked to show it all.
    s.plan().setAntenna("Vertikal", {{400, 300}, 0});
    repaint(d);
    expectSameFrame(s.view->frame(size), before);
    s.view->showWholePlan();
    const PlanFrame whole = s.view->frame(size);
    for (PlanPoint p : {PlanPoint{0, 0}, PlanPoint{200, 100}, PlanPoint{400, 300}})
    {
        const TargetPoint t = whole.toTarget(p);
        EXPECT_GE(t.x, 0);
        EXPECT_LE(t.x, size.x);
        EXPECT_GE(t.y, 0);
        EXPECT_LE(t.y, size.y);
    }
    EXPECT_LT(whole.zoom, before.zoom);
}

// The wheel zooms around the pointer, + and − around the middle; the middle button and the
// left button with the space bar held pan without touching the area; a resize keeps the
// middle of a zoomed view and refits a fitted one.
TEST(SitePlanNavigation, ZoomAndPan)
{
    ShownPlan s;
    FieldDisplay& d = s.d;
    const wxSize size = s.size;
    const PlanFrame fitted = s.view->frame(size);

    const wxPoint pointer(150, 120);
    const PlanPoint under = fitted.toPlan(pointer.x, pointer.y);
    wxMouseEvent wheel = mouse(wxEVT_MOUSEWHEEL, pointer);
    wheel.m_wheelRotation = 240;
    wheel.m_wheelDelta = 120;
    d.onWheel(wheel);
    PlanFrame f = s.view->frame(size);
    EXPECT_NEAR(f.zoom, fitted.zoom * 1.5625, 1e-9);
    EXPECT_NEAR(f.toPlan(pointer.x, pointer.y).x, under.x, 1e-9);
    EXPECT_NEAR(f.toPlan(pointer.x, pointer.y).y, under.y, 1e-9);
    key(d, '-');
    key(d, '-');
    EXPECT_NEAR(s.view->frame(size).zoom, fitted.zoom, 1e-9);
    key(d, '+');
    EXPECT_NEAR(s.view->frame(size).zoom, fitted.zoom * 1.25, 1e-9);

    // Panning with the middle button, then with the left and the space bar held.
    const std::vector<PlanPoint> area = s.plan().area();
    const PlanFrame beforePan = s.view->frame(size);
    wxMouseEvent middle = mouse(wxEVT_MIDDLE_DOWN, {300, 150});
    d.onMiddleDown(middle);
    wxMouseEvent move = mouse(wxEVT_MOTION, {330, 140});
    d.onMouseMove(move);
    wxMouseEvent middleUp = mouse(wxEVT_MIDDLE_UP, {330, 140});
    d.onMiddleUp(middleUp);
    key(d, WXK_SPACE);
    const wxPoint corner = s.at(area[0]);
    wxMouseEvent down = mouse(wxEVT_LEFT_DOWN, corner);
    d.onMouseLeft(down);
    EXPECT_EQ(s.view->draggedCorner(), -1);
    wxMouseEvent move2 = mouse(wxEVT_MOTION, {corner.x + 10, corner.y + 20});
    d.onMouseMove(move2);
    wxMouseEvent up = mouse(wxEVT_LEFT_UP, {corner.x + 10, corner.y + 20});
    d.onMouseUp(up);
    key(d, WXK_SPACE, false);
    f = s.view->frame(size);
    EXPECT_DOUBLE_EQ(f.zoom, beforePan.zoom);
    EXPECT_NEAR(f.origin.x, beforePan.origin.x - 40 / f.zoom, 1e-9);
    EXPECT_NEAR(f.origin.y, beforePan.origin.y - 10 / f.zoom, 1e-9);
    for (size_t i = 0; i < area.size(); ++i)
    {
        EXPECT_EQ(s.plan().area()[i].x, area[i].x);
        EXPECT_EQ(s.plan().area()[i].y, area[i].y);
    }
    // Moving on after the pan is over moves nothing.
    d.onMouseMove(move);
    expectSameFrame(s.view->frame(size), f);

    // A resize keeps the zoomed view's middle; a fitted view is fitted to the new size.
    const PlanPoint centre = f.toPlan(size.x / 2.0, size.y / 2.0);
    const wxSize larger(size.x + 200, size.y + 100);
    f = s.view->frame(larger);
    EXPECT_NEAR(f.toPlan(larger.x / 2.0, larger.y / 2.0).x, centre.x, 1e-9);
    EXPECT_NEAR(f.toPlan(larger.x / 2.0, larger.y / 2.0).y, centre.y, 1e-9);
    s.view->showWholePlan();
    s.view->frame(size);
    expectSameFrame(s.view->frame(larger), fitPlan(s.plan(), s.view->configs(), larger));
}

// Esc leaves each tool with its clicks so far, and a corner drag, whose corner goes back.
TEST(SitePlanNavigation, EscapeLeavesEveryTool)
{
    PlanSetup s;
    FieldDisplay& d = *s.display;
    repaint(d);
    for (PlanView::TOOL tool : {PlanView::TOOL_SCALE, PlanView::TOOL_PLACE, PlanView::TOOL_AREA})
    {
        SCOPED_TRACE(int(tool));
        s.view->startTool(tool, "Dipol");
        wxMouseEvent down = mouse(wxEVT_LEFT_DOWN, s.at({30, 30}));
        d.onMouseLeft(down);
        EXPECT_EQ(s.view->m_Clicks.size(), 1u);
        key(d, WXK_ESCAPE);
        EXPECT_EQ(s.view->m_Tool, PlanView::TOOL_NONE);
        EXPECT_TRUE(s.view->m_Clicks.empty());
    }
    const PlanPoint corner = s.plan().area()[2];
    wxMouseEvent down = mouse(wxEVT_LEFT_DOWN, s.at(corner));
    d.onMouseLeft(down);
    wxMouseEvent move = mouse(wxEVT_MOTION, s.at({120, 60}));
    d.onMouseMove(move);
    EXPECT_NE(s.plan().area()[2].x, corner.x);
    key(d, WXK_ESCAPE);
    EXPECT_EQ(s.view->draggedCorner(), -1);
    EXPECT_EQ(s.plan().area()[2].x, corner.x);
    EXPECT_EQ(s.plan().area()[2].y, corner.y);
}

// What a tool waits for runs along the bottom, with the scale bar above it rather than under
// it; long verdicts break before the north arrow's corner, and the dimension's value finds a
// place clear of both.
TEST(SitePlanNavigation, PartsStayClearOfEachOther)
{
    PlanSetup s;
    s.display->SetSize(560, 280);
    s.view->startTool(PlanView::TOOL_AREA);
    const wxImage im = s.render();
    // Down the scale bar's left end: the rows of its white blocks and of the hint's magenta.
    std::set<int> bar, hint;
    for (int y = 0; y < im.GetHeight(); ++y)
        for (int x = 16; x < 60; ++x)
        {
            const wxColour c = pixel(im, wxPoint(x, y));
            if (x < 20 && near(c, 255, 255, 255, 3))
                bar.insert(y);
            if (near(c, 255, 0, 255, 40))
                hint.insert(y);
        }
    ASSERT_FALSE(bar.empty());
    ASSERT_FALSE(hint.empty());
    EXPECT_LT(*bar.rbegin(), *hint.begin());
    // Texts are written on black; none reaches the north arrow's corner, where the faded plan
    // is light (beyond the image's edges the window is black).
    const wxPoint corner = s.at({200, 0});
    int dark = 0;
    for (int y = corner.y + 1; y < 90; ++y)
        for (int x = im.GetWidth() - 80; x < std::min(im.GetWidth() - 26, corner.x - 1); ++x)
            if (near(pixel(im, wxPoint(x, y)), 0, 0, 0, 30))
                ++dark;
    EXPECT_EQ(dark, 0);
}

// A label goes where it was clicked with the text typed; an empty text places none, and the
// context menu at the label deletes it.
TEST(SitePlanNavigation, LabelsArePlacedAndDeleted)
{
    PlanSetup s;
    FieldDisplay& d = *s.display;
    repaint(d);
    for (const char* typed : {"  ", "Nachbargrundstück, Wohnbebauung"})
    {
        SCOPED_TRACE(typed);
        dialogs().clear();
        dialogs().answerNext([typed](wxDialog* dialog) {
            static_cast<wxTextEntryDialog*>(dialog)->SetValue(wxString::FromUTF8(typed));
            return wxID_OK;
        });
        s.view->startTool(PlanView::TOOL_LABEL);
        wxMouseEvent down = mouse(wxEVT_LEFT_DOWN, s.at({120, 70}));
        d.onMouseLeft(down);
        EXPECT_EQ(s.view->m_Tool, PlanView::TOOL_NONE);
    }
    ASSERT_EQ(s.plan().labels().size(), 1u);
    EXPECT_EQ(s.plan().labels()[0].text, "Nachbargrundstück, Wohnbebauung");
    const PlanPoint expected =
        s.view->frame(d.GetClientSize()).toPlan(s.at({120, 70}).x, s.at({120, 70}).y);
    EXPECT_DOUBLE_EQ(s.plan().labels()[0].at.x, expected.x);
    EXPECT_DOUBLE_EQ(s.plan().labels()[0].at.y, expected.y);

    wxMenu elsewhere;
    s.view->addLabelItem(elsewhere, s.at({20, 20}), 6);
    EXPECT_EQ(elsewhere.GetMenuItemCount(), 0u);
    wxMenu menu;
    s.view->addLabelItem(menu, s.at({120, 70}) + wxPoint(10, 4), 6);
    ASSERT_NE(menu.FindItem(6), nullptr);
    s.view->deleteMenuLabel();
    EXPECT_TRUE(s.plan().labels().empty());
}

// A label taken hold of anywhere on its text follows the pointer and stays where it is
// dropped, as a change of the project; Esc during a drag puts it back.
TEST(SitePlanNavigation, LabelsAreDraggedAndEscapePutsThemBack)
{
    ShownPlan s;
    FieldDisplay& d = s.d;
    ASSERT_TRUE(s.plan().addLabel({{120, 70}, "Straße"}));
    Session::get().setUnchanged(wxString(), "Lageplan");
    const PlanFrame view = s.view->frame(s.size);
    const wxPoint grab = s.at({120, 70}) + wxPoint(6, 4), drop = grab + wxPoint(-60, -35);
    const PlanPoint held = view.toPlan(grab.x, grab.y);

    wxMouseEvent down = mouse(wxEVT_LEFT_DOWN, grab);
    d.onMouseLeft(down);
    ASSERT_EQ(s.view->draggedLabel(), 0);
    EXPECT_EQ(s.view->draggedCorner(), -1);
    for (int step = 1; step <= 3; ++step)
    {
        wxMouseEvent move = mouse(wxEVT_MOTION, grab + (drop - grab) * step / 3);
        d.onMouseMove(move);
        repaint(d);
    }
    wxMouseEvent up = mouse(wxEVT_LEFT_UP, drop);
    d.onMouseUp(up);
    EXPECT_EQ(s.view->draggedLabel(), -1);
    const PlanPoint dropped = view.toPlan(drop.x, drop.y);
    const PlanPoint at = s.plan().labels()[0].at;
    EXPECT_NEAR(at.x, dropped.x - (held.x - 120), 1e-9);
    EXPECT_NEAR(at.y, dropped.y - (held.y - 70), 1e-9);
    EXPECT_TRUE(Session::get().hasChanges());

    // Taken again and moved, then Esc: back where this drag began, and the mouse is free.
    wxMouseEvent again = mouse(wxEVT_LEFT_DOWN, drop);
    d.onMouseLeft(again);
    ASSERT_EQ(s.view->draggedLabel(), 0);
    wxMouseEvent away = mouse(wxEVT_MOTION, drop + wxPoint(80, 20));
    d.onMouseMove(away);
    EXPECT_NE(s.plan().labels()[0].at.x, at.x);
    key(d, WXK_ESCAPE);
    EXPECT_EQ(s.view->draggedLabel(), -1);
    EXPECT_DOUBLE_EQ(s.plan().labels()[0].at.x, at.x);
    EXPECT_DOUBLE_EQ(s.plan().labels()[0].at.y, at.y);
    wxMouseEvent late = mouse(wxEVT_MOTION, drop + wxPoint(30, 30));
    d.onMouseMove(late);
    EXPECT_DOUBLE_EQ(s.plan().labels()[0].at.x, at.x);
}

// The key strip's dark text keeps its own light box wherever the strip lies (here on the
// window's black border), and what a tool waits for is broken into lines in a narrow window
// rather than cut off at its edge.
TEST(SitePlanNavigation, KeyStaysLegibleAndTheHintWraps)
{
    PlanSetup s;
    wxBitmap bitmap(600, 120, 24);
    wxImage im;
    wxSize key;
    const wxPoint at(10, 10);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        const std::vector<ReadNEC*> data = {s.data(kRowE, 0)};
        key = drawFieldKeyStrip(dc, data, true, nullptr);
        ASSERT_GT(key.x, 0);
        drawFieldKeyStrip(dc, data, true, &at);
        dc.SelectObject(wxNullBitmap);
        im = bitmap.ConvertToImage();
    }
    int light = 0, dark = 0;
    for (int y = at.y + 1; y < at.y + key.y - 1; ++y)
        for (int x = at.x + 1; x < at.x + key.x - 1; ++x)
        {
            const wxColour c = pixel(im, wxPoint(x, y));
            light += c.Red() > 230 && c.Green() > 230 && c.Blue() > 230;
            dark += c.Red() < 80 && c.Green() < 80 && c.Blue() < 80;
        }
    EXPECT_GT(light, (key.x - 2) * (key.y - 2) / 2);
    EXPECT_GT(dark, 40); // the text
    EXPECT_TRUE(near(pixel(im, at + key + wxSize(4, -key.y / 2)), 0, 0, 0, 3));

    s.display->SetSize(300, 300);
    s.view->startTool(PlanView::TOOL_AREA);
    const wxImage window = s.render();
    std::set<int> rows;
    int atEdge = 0;
    for (int y = 0; y < window.GetHeight(); ++y)
        for (int x = 0; x < window.GetWidth(); ++x)
            if (near(pixel(window, wxPoint(x, y)), 255, 0, 255, 40))
            {
                rows.insert(y);
                atEdge += x >= window.GetWidth() - 12;
            }
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(atEdge, 0);
    // Several lines of the hint's 10 pt letters.
    EXPECT_GT(*rows.rbegin() - *rows.begin(), 30);
}
