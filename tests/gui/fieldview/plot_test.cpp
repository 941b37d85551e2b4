// The field view's frame: bounding box, scale and grid step, the transforms, the measuring
// tool and the display toggles.
#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>
#include <wx/dcclient.h>

#include "guitest.h"
#include "plot_fixture.h"

namespace
{
// Drives a real FieldDisplay, owned by a PanelFixture, with synthetic data sets whose extents come
// from box(). setScale or a render works out the frame (scale, step, lower limits, cell size) from
// the shown data, the target's size and the view. The tests then compare the panel's public
// members, single pixels and converted points with worked values. Positions therefore have to be
// taken after rendering in the view concerned. Mouse and menu input is synthetic and sent straight
// to the panel's event handler.
FieldBuilder box(float x0, float x1, float y0, float y1, float z0, float z1)
{
    FieldBuilder b;
    b.min[0] = x0, b.max[0] = x1;
    b.min[1] = y0, b.max[1] = y1;
    b.min[2] = z0, b.max[2] = z1;
    return b;
}

// ProcessEvent runs the handlers before it returns, so a test can check the panel's state on the
// next line without pumping the event loop.
void leftClick(FieldDisplay& panel, wxPoint p)
{
    wxMouseEvent e(wxEVT_LEFT_DOWN);
    e.SetPosition(p);
    e.SetEventObject(&panel);
    panel.GetEventHandler()->ProcessEvent(e);
}

void moveTo(FieldDisplay& panel, wxPoint p)
{
    wxMouseEvent e(wxEVT_MOTION);
    e.SetPosition(p);
    e.SetEventObject(&panel);
    panel.GetEventHandler()->ProcessEvent(e);
}

// Where the window draws a plane position: the cell's corner plus half a cell.
wxPoint drawnAt(FieldDisplay& panel, float h, float v)
{
    wxClientDC dc(&panel);
    // Gives the DC the font the panel uses, so that text measured on it has the same size as in
    // the window.
    dc.SetFont(panel.GetFont());
    const wxPoint p = panel.transformToScreen(dc, h, v, false);
    // The halves are cut to whole pixels: a cell 7 pixels wide adds 3, which still lies inside the
    // cell.
    return p + wxSize(int(panel.m_CellWidth / 2), int(panel.m_CellHeight / 2));
}
} // namespace

TEST(FieldView, NewPanelShowsXZWithAllLayersAndNoRadius)
{
    PanelFixture f;
    FieldDisplay& p = f.panel();
    EXPECT_EQ(p.m_ViewMode, VIEW_XZ);
    EXPECT_TRUE(p.m_ShowGrid && p.m_ShowField && p.m_ShowBorder && p.m_ShowSimpleBorder &&
                p.m_ShowStructure);
    // Zero or any negative value counts as no radius, so no particular number is demanded.
    EXPECT_LE(p.m_SaveDistance, 0.0f);
    EXPECT_EQ(p.m_MeasureState, 0);
    EXPECT_EQ(p.GetMinSize(), wxSize(360, 360));
    EXPECT_EQ(p.GetName(), "panel");
    EXPECT_EQ(p.GetBackgroundColour(), *wxBLACK);
}

TEST(FieldView, BoundingBoxCoversShownDataSetsOnly)
{
    PanelFixture f;
    f.add(box(-1, 2, -3, 4, 0, 5).build());
    ReadNEC* hidden = f.add(box(-10, 10, -10, 10, -10, 10).build());
    // The fixture keeps the data set; the returned pointer just gives access to it. This box
    // exceeds the others on both sides of every axis, so counting it by mistake would change all
    // six limits.
    hidden->m_Plot = false;
    // What an unreadable file leaves: no points, extents 0.
    f.add(std::make_unique<ReadNEC>());
    f.add(box(0, 6, -1, 1, 2, 3).build());

    float b[6];
    f.panel().getBBox(b[0], b[1], b[2], b[3], b[4], b[5]);
    // X combines -1 from the first box with 6 from the last; Y and Z come from the first alone, as
    // -1..1 and 2..3 lie within its ranges.
    const float expected[6] = {-1, 6, -3, 4, 0, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(b[i], expected[i]) << i;

    for (ReadNEC* d : f.fields())
        d->m_Plot = false;
    // With nothing shown the box comes back inverted, each minimum above its maximum, so callers
    // must expect limits that are not a usable range.
    f.panel().getBBox(b[0], b[1], b[2], b[3], b[4], b[5]);
    EXPECT_EQ(b[0], FLT_MAX);
    EXPECT_EQ(b[1], -FLT_MAX);
    EXPECT_EQ(b[4], FLT_MAX);
    EXPECT_EQ(b[5], -FLT_MAX);
}

TEST(FieldView, GridStepIsNearestPowerOfTwoWithAtLeastFivePixels)
{
    // The first steps noted below are a hundredth of the middle one of the three extents: 20, 30
    // and 10 m give 0.2 m, 100, 60 and 40 m give 0.6 m. The first two rows differ in bitmap size
    // alone, so the doubling has to depend on the DC passed in.
    struct Case
    {
        wxSize target;
        float dX, dY, dZ;
        float step;
    } cases[] = {
        {{1400, 1400}, 20, 30, 10, 0.25f},  // 0.2 m -> 0.25 m, wide enough as it is
        {{360, 360}, 20, 30, 10, 1.0f},     // 0.25 m is under 5 pixels: doubled twice
        {{1400, 1400}, 2, 3, 1, 0.015625f}, // 0.02 m -> 1/64 m
        {{1400, 1000}, 100, 60, 40, 0.5f},  // 0.6 m -> 0.5 m
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dX << " x " << c.dY << " on " << c.target.x);
        PanelFixture f;
        f.add(box(0, c.dX, 0, c.dY, 0, c.dZ).build());
        wxBitmap bitmap(c.target);
        wxMemoryDC dc(bitmap);
        // Has to exist before setScale runs: it turns verbose logging on and collects the lines
        // until the end of this pass.
        TraceLines trace;
        testing::internal::CaptureStdout();
        f.panel().setScale(dc, true);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(f.panel().m_Step, c.step);
        const float cell = f.panel().m_Step * f.panel().m_Scale;
        // A cell has to span a whole number of pixels; the tolerance absorbs float error, and
        // rounding below keeps 4.9999 from failing as less than 5.
        EXPECT_NEAR(cell, std::round(cell), 1e-3);
        EXPECT_GE(std::round(cell), 5.0f);
        // The first step, before doubling, is traced with --verbose, never on standard output.
        EXPECT_EQ(out, "");
        // rfind with position 0 tests for a prefix, so the step has to be the first thing traced.
        EXPECT_EQ(trace.text.rfind("m_Step = ", 0), 0u) << trace.text;
    }
}

TEST(FieldView, ScaleIsTheSameInAllViews)
{
    PanelFixture f(wxSize(700, 500));
    f.add(box(-5, 5, -12, 12, 0, 8).build());
    float scale[3], width[3];
    for (int v = 0; v < 3; ++v)
    {
        f.panel().m_ViewMode = VIEWS(v);
        f.render();
        scale[v] = f.panel().m_Scale;
        width[v] = f.panel().m_CellWidth;
    }
    // The extents of 10, 24 and 8 m all differ, so a scale fitted to just the two axes on display
    // could not be relied on to agree between views.
    EXPECT_EQ(scale[0], scale[1]);
    EXPECT_EQ(scale[0], scale[2]);
    EXPECT_EQ(width[0], width[2]);
}

// Data the step rule cannot take as it is: each gives a usable frame and a finished picture.
TEST(FieldView, DegenerateDataKeepsASoundFrame)
{
    struct Case
    {
        const char* name;
        FieldBuilder data;
        wxSize target;
    } cases[] = {
        {"flat in X", box(0, 0, -5, 5, 0, 10), {360, 360}},
        {"flat in Y", box(-5, 5, 1, 1, 0, 10), {360, 360}},
        {"flat in X and Y", box(2, 2, 3, 3, 0, 10), {360, 360}},
        {"a single point", box(1, 1, 1, 1, 1, 1), {360, 360}},
        {"target narrower than the labels", box(-5, 5, -5, 5, 0, 10), {30, 20}},
        {"wider than the target in pixels", box(0, 4000, 0, 3000, 0, 100), {360, 360}},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int axis = 0; axis < 3; ++axis)
            if (c.data.min[axis] == c.data.max[axis])
                c.data.n[axis] = 1;
        // A flat axis has a single coordinate and so one sample. The constant field makes the
        // expected colour the same in every cell and view.
        c.data.xz = c.data.yz = c.data.xy = [](float, float) { return 28.0f; };
        PanelFixture f(c.target);
        f.add(c.data.build());
        for (int v = 0; v < 3; ++v)
        {
            f.panel().m_ViewMode = VIEWS(v);
            const wxImage image = f.render();
            const FieldDisplay& p = f.panel();
            // An extent of zero must not reach the scale or step as a division by zero or a step
            // of zero.
            EXPECT_TRUE(std::isfinite(p.m_Scale) && p.m_Scale > 0);
            EXPECT_TRUE(std::isfinite(p.m_Step) && p.m_Step > 0);
            EXPECT_GE(std::floor(p.m_Step * p.m_Scale + 1e-3f), 5.0f);
            // Rounded up, so that a spacing of 5.3 pixels gives cells 6 wide and neighbours leave
            // no gap.
            EXPECT_EQ(p.m_CellWidth, std::ceil(p.m_Step * p.m_Scale));
            // Even a single row or column of cells is drawn: the field is at the limit
            // everywhere, so the first cell shows the colour of E at the limit.
            if (c.target.x > 100)
            {
                // The 30 x 20 target is left out, since its labels leave no dependable room for a
                // cell.
                EXPECT_EQ(pixel(image, drawnAt(f.panel(), p.m_HMin, p.m_VMin)),
                          wxColour(200, 100, 0));
            }
        }
    }
}

TEST(FieldView, NoShownDataDrawsTheBackgroundOnly)
{
    struct Case
    {
        const char* name;
        bool switchedOff;
    } cases[] = {{"switched off", true}, {"nothing read", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PanelFixture f;
        if (c.switchedOff)
        {
            FieldBuilder b;
            b.xz = [](float, float) { return 28.0f; };
            f.add(b.build())->m_Plot = false;
        }
        else
        {
            f.add(std::make_unique<ReadNEC>());
        }
        // A measurement in progress would leave a line in the picture if it were drawn without a
        // frame.
        f.panel().m_MeasureState = 2;
        f.panel().m_MeasureStart = wxPoint(10, 10);
        f.panel().m_MeasureEnd = wxPoint(200, 300);
        const wxImage image = f.render();
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                ASSERT_EQ(pixel(image, wxPoint(x, y)), *wxBLACK) << x << "," << y;
        // Clicks without a frame store nothing.
        leftClick(f.panel(), wxPoint(200, 300));
        // The click still moves the state from 2 to 3, so the measurement ends although there is
        // nothing to convert it with.
        EXPECT_EQ(f.panel().m_MeasureState, 3);
        EXPECT_TRUE(f.panel().m_Measures[VIEW_XZ].empty());
    }
}

TEST(FieldView, TransformsRoundTripToTheQuarterMetreLattice)
{
    PanelFixture f(wxSize(500, 400));
    f.add(box(-3, 5, -4, 4, 0, 6).build());
    for (int v = 0; v < 3; ++v)
    {
        f.panel().m_ViewMode = VIEWS(v);
        f.render();
        // The transforms take a DC, so this one matches the rendered window in size and font.
        wxBitmap bitmap(f.panel().GetClientSize());
        wxMemoryDC dc(bitmap);
        dc.SetFont(f.panel().GetFont());
        for (float h : {-3.0f, -0.75f, 0.0f, 1.25f, 5.0f})
            for (float vv : {-4.0f, 0.0f, 0.5f, 3.75f, 6.0f})
            {
                const wxPoint p = f.panel().transformToScreen(dc, h, vv, false);
                float h2, v2;
                f.panel().transformFromScreen(dc, p, h2, v2);
                // Reading back a cell's corner gives a point a quarter metre to the left and
                // above: 1.25 across returns 1.0, and 0.5 up returns 0.75. Exact comparison works
                // because results snap to quarters, which hides the rounding to whole pixels. Some
                // positions lie outside the data, such as -4 in height, so the transforms must not
                // clamp.
                EXPECT_EQ(h2, h - 0.25f) << h << "," << vv;
                EXPECT_EQ(v2, vv + 0.25f) << h << "," << vv;
            }
        // Metres grow to the right and upwards.
        const wxPoint a = f.panel().transformToScreen(dc, 0, 0, false);
        const wxPoint b = f.panel().transformToScreen(dc, 1, 1, false);
        // Both ends are rounded to whole pixels, hence a tolerance of one. Screen y grows
        // downwards, so the second difference is reversed.
        EXPECT_NEAR(b.x - a.x, f.panel().m_Scale, 1.0);
        EXPECT_NEAR(a.y - b.y, f.panel().m_Scale, 1.0);
    }
}

TEST(FieldView, MeasuringToolFollowsItsStates)
{
    // 40 m across gives a step of 0.5 m, where a point is drawn where it was clicked.
    PanelFixture f(wxSize(700, 700));
    // A hundredth of the middle extent, 40 m, is 0.4 m, and the nearest power of two is 0.5 m.
    f.add(box(-20, 20, -20, 20, 0, 10).build());
    FieldDisplay& p = f.panel();
    p.m_ViewMode = VIEW_XY;
    f.render();
    ASSERT_EQ(p.m_Step, 0.5f);

    // Half a cell is 0.25 m here, which cancels the quarter-metre shift seen in the round trip, so
    // these pixels read back as exactly (1, 2) and (4, 6).
    const wxPoint a = drawnAt(p, 1.0f, 2.0f);
    const wxPoint b = drawnAt(p, 4.0f, 6.0f);

    // Idle: clicks and moves change nothing.
    leftClick(p, a);
    moveTo(p, b);
    leftClick(p, b);
    EXPECT_EQ(p.m_MeasureState, 0);
    EXPECT_TRUE(p.m_Measures[VIEW_XY].empty());

    // State 1 waits for the start point, 2 lets the end follow the mouse, 3 is finished. Clicks
    // lead from 1 to 3 but never out of 0 or 3.
    p.m_MeasureState = 1; // the main window's new-measurement command
    leftClick(p, a);
    EXPECT_EQ(p.m_MeasureState, 2);
    EXPECT_EQ(p.m_MeasureStart, a);
    // Stops slightly off b, so that the end point found at b later must come from the click.
    moveTo(p, b + wxSize(3, 1));
    EXPECT_EQ(p.m_MeasureEnd, b + wxSize(3, 1));
    leftClick(p, b);
    EXPECT_EQ(p.m_MeasureState, 3);
    ASSERT_EQ(p.m_Measures[VIEW_XY].size(), 1u);
    const Line2D m = p.m_Measures[VIEW_XY][0];
    EXPECT_EQ(m.x1, 1.0f);
    EXPECT_EQ(m.y1, 2.0f);
    EXPECT_EQ(m.x2, 4.0f);
    EXPECT_EQ(m.y2, 6.0f);
    // Measurements are kept per view, so the other plane's list stays empty.
    EXPECT_TRUE(p.m_Measures[VIEW_XZ].empty());

    // Finished: a further click or move leaves everything as it is.
    leftClick(p, a);
    moveTo(p, a);
    EXPECT_EQ(p.m_MeasureState, 3);
    EXPECT_EQ(p.m_MeasureEnd, b);
    EXPECT_EQ(p.m_Measures[VIEW_XY].size(), 1u);
}

TEST(FieldView, ContextMenuCommandsToggleTheirLayer)
{
    PanelFixture f;
    FieldDisplay& p = f.panel();
    // The position in this array is the menu id, so the order has to match the panel's commands.
    bool* flags[5] = {&p.m_ShowGrid, &p.m_ShowField, &p.m_ShowBorder, &p.m_ShowSimpleBorder,
                      &p.m_ShowStructure};
    for (int id = 0; id < 5; ++id)
    {
        SCOPED_TRACE(id);
        wxCommandEvent e(wxEVT_MENU, id);
        e.SetEventObject(&p);
        p.GetEventHandler()->ProcessEvent(e);
        for (int other = 0; other < 5; ++other)
            EXPECT_EQ(*flags[other], other != id);
        // The second command switches the layer on again, so each id starts with all five flags
        // set.
        p.GetEventHandler()->ProcessEvent(e);
        EXPECT_TRUE(*flags[id]);
    }
}
