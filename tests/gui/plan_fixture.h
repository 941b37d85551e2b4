#pragma once
// A table with a near-field configuration and a far-field one, the field view, and a site
// plan with both antennas placed, for the plan's view and printing tests.
#include <cmath>
#include <cstdlib>
#include <vector>

#include <wx/image.h>
#include <wx/mstream.h>

#include "core/field_builder.h"
#include "plot_fixture.h"
#include "printtest.h"
#include "siteplan/planview.h"

constexpr float kLimitE = 28.0f; // at 14.2 MHz

// A grey plan of 200 x 100 pixels with a dark blue block at (40..50, 40..60).
inline std::vector<unsigned char> planPng()
{
    ensurePngHandler();
    wxImage image(200, 100);
    image.SetRGB(wxRect(0, 0, 200, 100), 128, 128, 128);
    image.SetRGB(wxRect(40, 40, 10, 20), 0, 0, 128);
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
    std::vector<unsigned char> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// Column A: a dipole whose E field reaches the limit 1 m around its feed point; column B:
// a vertical without near fields, judged by its far-field distance. The plan: 10 pixels a
// metre, north up, the dipole at (50, 50) along east, the vertical at (150, 50), the area
// the rectangle (10, 10) to (190, 90); the field view shows it, with its tools, as the main
// window's does.
struct PlanSetup : PrintSetup
{
    PlanSetup() : PrintSetup(2)
    {
        for (int c = 0; c < 2; ++c)
        {
            table.SetValue(c, GridTable::FREQUENCY, "14,2");
            table.SetValue(c, GridTable::POWER_PEP, "100");
            table.SetValue(c, GridTable::ANTENNA_GAIN, "2");
            table.SetValue(c, GridTable::CABLE_LOSS_100M, "1");
            table.SetValue(c, GridTable::CABLE_LENGTH, "10");
            table.SetValue(c, GridTable::EXTRA_LOSS, "0");
            table.SetValue(c, GridTable::SAFETY_MARGIN_NEAR, "0");
        }
        antenna(0, "Dipol");
        antenna(1, "Vertikal");
        FieldBuilder b;
        b.n[0] = b.n[1] = 33;
        b.n[2] = 1;
        b.min[2] = b.max[2] = 0;
        b.xy = [](float x, float y) { return kLimitE * std::max(0.0f, 2.0f - std::hypot(x, y)); };
        ReadNEC* d = data(kRowE, 0);
        *d = *b.build();
        d->setFileName("/daten/dipol_E.out");
        table.calculateCol(0);
        table.calculateCol(1);
        list->update();
        // Shown at the column's feed-point power exactly as built.
        d->setReferencePower(table.nearFieldSources(0).at(0).power);
        createDisplay();
        view = std::make_unique<PlanView>(*display);
        display->hostPlan(view.get());
        display->SetSize(600, 300);
        display->setViewMode(VIEW_XY);

        plan().clear();
        EXPECT_EQ(plan().setImage(planPng()), PlanImageCheck::Ok);
        EXPECT_TRUE(plan().setScale({0, 0}, {100, 0}, 10.0));
        plan().setAntenna("Dipol", {{50, 50}, 90});
        plan().setAntenna("Vertikal", {{150, 50}, 0});
        plan().setArea({{10, 10}, {190, 10}, {190, 90}, {10, 90}});
    }
    ~PlanSetup()
    {
        display->hostPlan(nullptr);
        plan().clear();
    }

    static SitePlan& plan() { return FileIO::getInstance()->getSitePlan(); }

    wxImage render() { return renderField(*display); }

    // Where a plan pixel lies in the window's drawing.
    wxPoint at(PlanPoint p)
    {
        const PlanFrame f = view->frame(display->GetClientSize());
        return wxPoint(int(std::lround((p.x - f.origin.x) * f.zoom)),
                       int(std::lround((p.y - f.origin.y) * f.zoom)));
    }

    // Pixels within `radius` of a point whose colour is near the given one.
    int countNear(const wxImage& im, wxPoint c, int radius, wxColour colour, int tolerance = 40)
    {
        int n = 0;
        for (int y = c.y - radius; y <= c.y + radius; ++y)
            for (int x = c.x - radius; x <= c.x + radius; ++x)
                if (x >= 0 && y >= 0 && x < im.GetWidth() && y < im.GetHeight())
                {
                    const wxColour p = pixel(im, wxPoint(x, y));
                    if (std::abs(p.Red() - colour.Red()) + std::abs(p.Green() - colour.Green()) +
                            std::abs(p.Blue() - colour.Blue()) <=
                        tolerance)
                        ++n;
                }
        return n;
    }

    const PlanConfig& config(const std::vector<PlanConfig>& all, int col)
    {
        return all.at(size_t(col));
    }

    std::unique_ptr<PlanView> view;
};

// A left click of the mouse at a window position of the field view.
inline void click(FieldDisplay& d, wxPoint p)
{
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(p);
    d.onMouseLeft(down);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(p);
    d.onMouseUp(up);
}

inline bool near(const wxColour& a, int r, int g, int b, int tolerance)
{
    return std::abs(a.Red() - r) <= tolerance && std::abs(a.Green() - g) <= tolerance &&
           std::abs(a.Blue() - b) <= tolerance;
}
