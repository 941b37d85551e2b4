// The sketch of an antenna model from above and from the side.
#include "table/antennasketch.h"

#include <algorithm>
#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/intl.h>

namespace
{
// The horizontal direction in which the model is widest: the side view looks across it, so
// that a dipole in any direction shows its length.
void widestDirection(const AntennaModel& m, double& ux, double& uy)
{
    double best = -1;
    ux = 1;
    uy = 0;
    for (int deg = 0; deg < 180; ++deg)
    {
        const double cx = std::cos(deg * M_PI / 180), cy = std::sin(deg * M_PI / 180);
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        for (const AntennaWire& w : m.wires)
            for (const double* p : {w.a, w.b})
            {
                const double s = p[0] * cx + p[1] * cy;
                lo = std::min(lo, s);
                hi = std::max(hi, s);
            }
        // A hair wider counts, so that a round model keeps the first direction.
        if (hi - lo > best + 1e-9)
        {
            best = hi - lo;
            ux = cx;
            uy = cy;
        }
    }
}

// Maps model coordinates (h to the right, v up) into a box with the same scale on both axes.
struct View
{
    double hLo = 0, hHi = 0, vLo = 0, vHi = 0;
    wxRect box;
    double scale = 1;

    void fit(const wxRect& into)
    {
        box = into;
        const double w = std::max(hHi - hLo, 1e-6), h = std::max(vHi - vLo, 1e-6);
        scale = std::min(into.width / w, into.height / h);
    }
    wxPoint at(double hv, double vv) const
    {
        const double cx = box.x + box.width / 2.0 - (hLo + hHi) / 2 * scale;
        const double cy = box.y + box.height / 2.0 + (vLo + vHi) / 2 * scale;
        return wxPoint(int(std::lround(cx + hv * scale)), int(std::lround(cy - vv * scale)));
    }
    void take(double hv, double vv)
    {
        hLo = std::min(hLo, hv);
        hHi = std::max(hHi, hv);
        vLo = std::min(vLo, vv);
        vHi = std::max(vHi, vv);
    }
};

// The point of a wire at a fraction of its length.
void placeOn(const AntennaModel& m, const WirePlace& place, double (&p)[3])
{
    const AntennaWire& w = m.wires[size_t(place.wire)];
    for (int k = 0; k < 3; ++k)
        p[k] = w.a[k] + (w.b[k] - w.a[k]) * place.at;
}

void drawWires(wxDC& dc, const AntennaModel& m, const View& v, double ux, double uy, bool top)
{
    auto project = [&](const double* p) {
        return top ? v.at(p[0], p[1]) : v.at(p[0] * ux + p[1] * uy, p[2]);
    };
    dc.SetPen(wxPen(sketch::kWire, 2));
    for (const AntennaWire& w : m.wires)
        dc.DrawLine(project(w.a), project(w.b));
    if (m.source.wire >= 0 && size_t(m.source.wire) < m.wires.size())
    {
        double p[3];
        placeOn(m, m.source, p);
        dc.SetPen(wxPen(sketch::kFeed));
        dc.SetBrush(wxBrush(sketch::kFeed));
        dc.DrawCircle(project(p), 4);
    }
}
} // namespace

void drawAntennaSketch(wxDC& dc, const wxRect& area, const AntennaModel& m)
{
    dc.SetBrush(wxBrush(sketch::kBackground));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(area);
    dc.SetTextForeground(*wxBLACK);
    dc.SetFont(wxFont(wxFontInfo(8)));

    const int captionHeight = dc.GetCharHeight() + 4;
    const int half = area.width / 2;
    const wxRect topArea(area.x, area.y, half, area.height);
    const wxRect sideArea(area.x + half, area.y, area.width - half, area.height);
    dc.DrawText(_(L"von oben"), topArea.x + 4, topArea.y + 2);
    dc.DrawText(_(L"von der Seite"), sideArea.x + 4, sideArea.y + 2);
    dc.SetPen(wxPen(wxColour(200, 200, 200)));
    dc.DrawLine(sideArea.x, area.y, sideArea.x, area.GetBottom());

    // The ground fills the side view's lower part below z = 0.
    View top, side;
    double ux = 1, uy = 0;
    widestDirection(m, ux, uy);
    bool first = true;
    for (const AntennaWire& w : m.wires)
        for (const double* p : {w.a, w.b})
        {
            if (first)
            {
                top.hLo = top.hHi = p[0];
                top.vLo = top.vHi = p[1];
                side.hLo = side.hHi = p[0] * ux + p[1] * uy;
                side.vLo = side.vHi = p[2];
                first = false;
            }
            top.take(p[0], p[1]);
            side.take(p[0] * ux + p[1] * uy, p[2]);
        }
    side.take(side.hLo, 0.0); // the ground is always in the picture
    const int margin = 12;
    top.fit(wxRect(topArea.x + margin, topArea.y + captionHeight + margin,
                   topArea.width - 2 * margin, topArea.height - captionHeight - 2 * margin));
    // Room below the ground line for the soil.
    side.fit(wxRect(sideArea.x + margin, sideArea.y + captionHeight + margin,
                    sideArea.width - 2 * margin, sideArea.height - captionHeight - 3 * margin));
    // Without wires there is nothing to scale: the ground stays at the side view's bottom.
    const int groundY =
        m.wires.empty() ? side.box.GetBottom() : std::min(side.at(0, 0).y, side.box.GetBottom());
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(sketch::kGround));
    dc.DrawRectangle(sideArea.x + 1, groundY, sideArea.width - 1, area.GetBottom() - groundY + 1);
    if (m.wires.empty())
        return;
    drawWires(dc, m, top, ux, uy, true);
    drawWires(dc, m, side, ux, uy, false);
}

AntennaSketch::AntennaSketch(wxWindow* parent, const wxSize& size)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, size, wxBORDER_SIMPLE)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(size);
    Bind(wxEVT_PAINT, &AntennaSketch::onPaint, this);
}

void AntennaSketch::setModel(const AntennaModel& model)
{
    m_Model = model;
    Refresh();
}

void AntennaSketch::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    drawAntennaSketch(dc, GetClientRect(), m_Model);
}
