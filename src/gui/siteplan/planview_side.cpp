// Side views of an antenna on the site: two elevations to scale with the ground, the lot's
// boundary, the buildings, the height from which space outside the lot is not accessible,
// the antenna, its zone projected onto the plane of the view, and dimensions; and the window
// that shows them.
#include <algorithm>
#include <cmath>

#include <wx/choice.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>

#include "helpers.h"
#include "project/io.h"
#include "readnec.h"
#include "siteplan/planview.h"

namespace
{
// Turns degrees into radians; north and bearing are added in degrees before this factor is
// applied.
const double kDegree = 3.14159265358979323846 / 180.0;
const wxColour kGround(110, 80, 40);
const wxColour kBoundary(0, 150, 0);
const wxColour kBuilding(150, 75, 0);
const wxColour kAccess(200, 0, 0);

// A span of an elevation in metres: along its axis from the antenna's place, and up.
struct Span
{
    // Zones, buildings and the lot keep s0 <= s1 and z0 <= z1, but a wire uses the same four
    // numbers as two end points in either order, so code that needs a range from a wire must sort
    // them first.
    double s0, s1, z0, z1;
};

// Everything an elevation shows, in metres.
struct Scene
{
    // Stays at zero when the plan has no area, so both ends then coincide with the antenna's
    // place.
    Span lot{0, 0, 0, 0};
    std::vector<Span> buildings;
    std::vector<bool> outside;            // a building not wholly inside the lot
    // Indexed by the antenna's own configurations, not by the full configuration list; spheres
    // runs parallel to it and tells how the spans are to be drawn.
    std::vector<std::vector<Span>> zones; // per configuration: cells, or a far-field sphere
    std::vector<bool> spheres;
    std::vector<Span> wires; // (s0, z0) to (s1, z1)
    double antennaLow = 0;   // the antenna's lowest point above ground
    // Stored values are clamped to the ground, so they are never negative and -1 stays free as the
    // mark for no zone.
    double zoneLow = -1;     // the zone's lowest point, -1 without a zone
    double zoneLowAt = 0;    // ... and where along the axis
    double left = 0, right = 0, top = 0;
};

// The dot product of the offset from o with the axis. It is a distance in metres because the axis
// has length 1: an offset of (3, 4) on the axis (0, 1) gives 4.
double along(SitePoint p, SitePoint o, SitePoint axis)
{
    return (p.x - o.x) * axis.x + (p.y - o.y) * axis.y;
}

// Takes the smallest and largest position of the points along the axis and passes the heights
// through. Positions -2, 5 and 3 give s0 = -2 and s1 = 5. An empty list leaves the inverted start
// values, so callers check for an empty area first.
Span project(const std::vector<SitePoint>& points, SitePoint o, SitePoint axis, double z0,
             double z1)
{
    Span s{1e300, -1e300, z0, z1};
    for (const SitePoint& p : points)
    {
        s.s0 = std::min(s.s0, along(p, o, axis));
        s.s1 = std::max(s.s1, along(p, o, axis));
    }
    return s;
}

// Collects in metres what one elevation needs, with the antenna's place as the zero of the axis.
// sideExtent and drawSideView both build it from the same inputs, so the scale chosen from the
// first fits what the second draws. Without a place or a scale the scene stays empty.
Scene scene(const SitePlan& plan, const std::vector<PlanConfig>& configs,
            const std::string& antenna, SitePoint axis)
{
    Scene sc;
    const AntennaPlace* place = plan.antenna(antenna);
    if (!place || !plan.hasScale())
        return sc;
    const SitePoint o = plan.toSite(place->origin);
    const std::vector<SitePoint> area = plan.siteArea();
    if (!area.empty())
        sc.lot = project(area, o, axis, 0, 0);
    for (std::size_t i = 0; i < plan.buildings().size(); ++i)
    {
        const std::vector<SitePoint> outline = plan.siteBuilding(i);
        sc.buildings.push_back(project(outline, o, axis, 0, plan.buildings()[i].height));
        // A building counts as inside when all its edges, including the closing one from last
        // corner to first, pass the test against the lot. Corners alone would not do: an edge can
        // cross a notch of a concave lot although both its ends are inside. Without an area each
        // building counts as outside.
        bool inside = plan.hasArea();
        for (std::size_t k = 0; k < outline.size() && inside; ++k)
            inside = segmentInsidePolygon(area, outline[k], outline[(k + 1) % outline.size()]);
        sc.outside.push_back(!inside);
    }
    // antennaLow starts at 0, and a minimum taken against that would never rise above the ground,
    // so the first height found replaces it.
    bool lowKnown = false;
    for (const PlanConfig& c : configs)
    {
        if (c.antenna != antenna)
            continue;
        std::vector<Span> zone;
        // Without sources the zone is a sphere around the antenna's height: a distance of 10 m at
        // 15 m height gives -10 to 10 along the axis and 5 to 25 upwards. A negative distance adds
        // no span.
        if (c.sources.empty())
        {
            if (c.farDistance >= 0)
                zone.push_back({-c.farDistance, c.farDistance, c.height - c.farDistance,
                                c.height + c.farDistance});
            sc.antennaLow = lowKnown ? std::min(sc.antennaLow, double(c.height)) : c.height;
            lowKnown = true;
            // With no wires to show, a vertical line from the ground to the configured height
            // stands for the antenna.
            sc.wires.push_back({0, 0, 0, c.height});
        }
        else
        {
            for (const ZoneColumn& col : nearZone(c.sources).columns)
            {
                // All four corners are projected because the antenna may be turned against the
                // axis, and then any of them can be the outermost.
                const std::vector<SitePoint> footprint = {plan.modelToSite(*place, col.x0, col.y0),
                                                          plan.modelToSite(*place, col.x1, col.y0),
                                                          plan.modelToSite(*place, col.x1, col.y1),
                                                          plan.modelToSite(*place, col.x0, col.y1)};
                zone.push_back(project(footprint, o, axis, col.zLow, col.zHigh));
            }
            for (const EnvelopeSource& s : c.sources)
                for (unsigned w = 0; w < s.data->getGeometrySize(); ++w)
                {
                    float x1, y1, z1, x2, y2, z2;
                    s.data->getGeometry(int(w), x1, y1, z1, x2, y2, z2);
                    // The ends are turned and moved in plan only; the heights z1 and z2 are taken
                    // over as they are.
                    sc.wires.push_back({along(plan.modelToSite(*place, x1, y1), o, axis),
                                        along(plan.modelToSite(*place, x2, y2), o, axis), z1, z2});
                    const double low = std::min(z1, z2);
                    sc.antennaLow = lowKnown ? std::min(sc.antennaLow, low) : low;
                    lowKnown = true;
                }
        }
        // A sphere may reach below the ground: at 5 m height with a distance of 8 m, z0 is -3 and
        // the lowest point becomes 0. Among equal heights the first span keeps its place, because
        // the comparison is strict.
        for (const Span& s : zone)
            if (sc.zoneLow < 0 || std::max(0.0, s.z0) < sc.zoneLow)
            {
                sc.zoneLow = std::max(0.0, s.z0);
                sc.zoneLowAt = (s.s0 + s.s1) / 2;
            }
        // Pushed for each configuration of this antenna, even with an empty zone, so that the
        // indices of spheres and zones stay in step and can be matched to the configurations when
        // drawing.
        sc.spheres.push_back(c.sources.empty());
        sc.zones.push_back(std::move(zone));
    }
    // Room for all of it, the access height and a little more on every side.
    double left = std::min(0.0, sc.lot.s0), right = std::max(0.0, sc.lot.s1);
    double top = plan.accessHeight();
    auto take = [&](const Span& s) {
        left = std::min(left, s.s0);
        right = std::max(right, s.s1);
        top = std::max(top, s.z1);
    };
    for (const Span& s : sc.buildings)
        take(s);
    for (const auto& z : sc.zones)
        for (const Span& s : z)
            take(s);
    // The ends of a wire are sorted here, since it may run from right to left or downwards.
    for (const Span& w : sc.wires)
        take({std::min(w.s0, w.s1), std::max(w.s0, w.s1), 0, std::max(w.z0, w.z1)});
    // The extra metre keeps the extent above zero even if there is nothing to show. A scene 40 m
    // wide and 12 m high gets 0.08 * 40 + 1 = 4.2 m on the left, right and top.
    const double room = 0.08 * std::max(right - left, top) + 1.0;
    sc.left = left - room;
    sc.right = right + room;
    sc.top = top + room;
    return sc;
}

wxString metres(double m)
{
    return germanNumber(std::round(m * 100) / 100, 2) + " m";
}
} // namespace

// Gives the unit vector that points to the right in the view. sideTitle describes the same
// directions in words, so a change of axis or sign here must be made there too.
SitePoint sideAxis(const SitePlan& plan, const AntennaPlace& place, int which)
{
    if (!plan.sideAlongAntenna())
        return which == 0 ? SitePoint{1.0, 0.0} : SitePoint{0.0, 1.0};
    // The antenna's +X axis on the site, then its +Y axis a quarter turn anticlockwise.
    const double b = (plan.north() + place.bearing) * kDegree;
    // Sine goes to x and cosine to y because the angle runs clockwise from the site's +Y: 0
    // degrees gives (0, 1) and 90 degrees gives (1, 0). The quarter turn below then makes (0, 1)
    // of the latter.
    const SitePoint x{std::sin(b), std::cos(b)};
    return which == 0 ? x : SitePoint{-x.y, x.x};
}

wxString sideTitle(const SitePlan& plan, int which)
{
    if (plan.sideAlongAntenna())
        return which == 0 ? _(L"Ansicht von der -Y-Seite der Antenne (waagerecht: ihre +X-Achse "
                              L"nach rechts)")
                          : _(L"Ansicht von der +X-Seite der Antenne (waagerecht: ihre +Y-Achse "
                              L"nach rechts)");
    return which == 0 ? _(L"Ansicht von der unteren Planseite (waagerecht: im Plan von links "
                          L"nach rechts)")
                      : _(L"Ansicht von der rechten Planseite (waagerecht: im Plan von unten "
                          L"nach oben)");
}

// Gives the size of one view in metres, so that a caller can choose a scale before drawing. The
// height counts from the ground up; parts of a sphere below it are not included.
bool sideExtent(const SitePlan& plan, const std::vector<PlanConfig>& configs,
                const std::string& antenna, int which, double& width, double& height)
{
    const AntennaPlace* place = plan.antenna(antenna);
    if (!place || !plan.hasScale())
        return false;
    const Scene sc = scene(plan, configs, antenna, sideAxis(plan, *place, which));
    width = sc.right - sc.left;
    height = sc.top;
    return width > 0 && height > 0;
}

// Draws from back to front, so later steps cover earlier ones: zones, buildings, ground, access
// height, boundary, antenna, dimensions. The scale is the caller's choice, and what does not fit
// into the box is clipped.
void drawSideView(wxDC& dc, const wxRect& box, double pixelsPerMetre, const SitePlan& plan,
                  const std::vector<PlanConfig>& configs, const std::string& antenna, int which,
                  const wxFont& font)
{
    const AntennaPlace* place = plan.antenna(antenna);
    // Written as a negated comparison so that a scale that is not a number is refused as well as
    // zero and negative ones.
    if (!place || !plan.hasScale() || !(pixelsPerMetre > 0))
        return;
    const Scene sc = scene(plan, configs, antenna, sideAxis(plan, *place, which));
    const double ppm = pixelsPerMetre;
    // Centred across, the ground a little above the bottom.
    const double mid = (sc.left + sc.right) / 2;
    const int groundY = box.GetBottom() - dc.GetCharHeight() * 2;
    // The middle of the scene falls on the middle of the box. For a scene from -10 to 30 m, mid is
    // 10; at 10 pixels per metre in a box 600 wide, the antenna at s = 0 lands 200 pixels from the
    // left edge. Y subtracts because device coordinates grow downwards.
    auto X = [&](double s) { return int(std::lround(box.x + box.width / 2.0 + (s - mid) * ppm)); };
    auto Y = [&](double z) { return int(std::lround(groundY - z * ppm)); };
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
    dc.SetClippingRegion(box);
    // Tied to the text height so that lines keep their proportion to the lettering at other
    // resolutions: 16 pixels of text give a width of 2.
    const int lineWidth = std::max(1, dc.GetCharHeight() / 8);
    const int left = box.x, right = box.GetRight();

    // The zone of each configuration, hatched in its colour, behind everything else.
    for (std::size_t i = 0; i < sc.zones.size(); ++i)
    {
        int index = 0;
        // Finds the place in the full list of the i-th configuration of this antenna, because the
        // pen is chosen by that place. With antennas A, B, A and i = 1 for A, the result is 2. The
        // count n advances on a match only, as && skips it otherwise.
        for (std::size_t k = 0, n = 0; k < configs.size(); ++k)
            if (configs[k].antenna == antenna && n++ == i)
                index = int(k);
        const wxPen pen = planPen(index, lineWidth);
        // Spheres get an outline without filling, near-field cells a hatch without outline, so
        // that the borders between neighbouring cells do not show.
        dc.SetPen(sc.spheres[i] ? pen : *wxTRANSPARENT_PEN);
        dc.SetBrush(sc.spheres[i] ? *wxTRANSPARENT_BRUSH
                                  : wxBrush(pen.GetColour(), wxBRUSHSTYLE_CROSSDIAG_HATCH));
        for (const Span& s : sc.zones[i])
        {
            if (sc.spheres[i])
                dc.DrawCircle(X(0), Y((s.z0 + s.z1) / 2),
                              int(std::lround((s.s1 - s.s0) / 2 * ppm)));
            else
                dc.DrawRectangle(X(s.s0), Y(s.z1), std::max(1, X(s.s1) - X(s.s0)),
                                 std::max(1, Y(s.z0) - Y(s.z1)));
        }
    }
    // Buildings.
    dc.SetPen(wxPen(kBuilding, lineWidth));
    dc.SetBrush(wxBrush(kBuilding, wxBRUSHSTYLE_BDIAGONAL_HATCH));
    for (std::size_t i = 0; i < sc.buildings.size(); ++i)
    {
        const Span& b = sc.buildings[i];
        dc.DrawRectangle(X(b.s0), Y(b.z1), std::max(1, X(b.s1) - X(b.s0)),
                         std::max(1, Y(0) - Y(b.z1)));
        dc.DrawText(wxString::FromUTF8(plan.buildings()[i].name.c_str()), X(b.s0) + 2,
                    Y(b.z1) - dc.GetCharHeight());
    }
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The ground.
    dc.SetPen(wxPen(kGround, lineWidth * 2));
    dc.DrawLine(left, Y(0), right, Y(0));
    // The height from which space outside the lot is not accessible, over the ground outside
    // and over the buildings outside.
    dc.SetPen(wxPen(kAccess, lineWidth, wxPENSTYLE_SHORT_DASH));
    const double h = plan.accessHeight();
    // Inside the lot the line is left out, so it is drawn in two pieces, up to the left boundary
    // and on from the right one.
    dc.DrawLine(left, Y(h), X(sc.lot.s0), Y(h));
    dc.DrawLine(X(sc.lot.s1), Y(h), right, Y(h));
    // Over a building outside, the height counts from the roof: a roof at 6 m and a height of 2.5
    // m put the line at 8.5 m.
    for (std::size_t i = 0; i < sc.buildings.size(); ++i)
        if (sc.outside[i])
            dc.DrawLine(X(sc.buildings[i].s0), Y(sc.buildings[i].z1 + h), X(sc.buildings[i].s1),
                        Y(sc.buildings[i].z1 + h));
    dc.DrawText(wxString::Format(_(L"nicht zugänglich über %s"), metres(h)),
                left + dc.GetCharHeight() / 2, Y(h) - dc.GetCharHeight());
    // The lot's boundary as far as it reaches along the axis.
    dc.SetPen(wxPen(kBoundary, lineWidth, wxPENSTYLE_LONG_DASH));
    for (double s : {sc.lot.s0, sc.lot.s1})
        dc.DrawLine(X(s), Y(0), X(s), Y(sc.top));
    dc.DrawText(_(L"Grenze"), X(sc.lot.s0) + 2, box.y + 2);
    // Moved left by its own width, so the label ends just before the right boundary.
    dc.DrawText(_(L"Grenze"), X(sc.lot.s1) - dc.GetTextExtent(_(L"Grenze")).x - 2, box.y + 2);
    // The antenna.
    dc.SetPen(wxPen(*wxBLACK, lineWidth * 2));
    for (const Span& w : sc.wires)
        dc.DrawLine(X(w.s0), Y(w.z0), X(w.s1), Y(w.z1));

    // Dimensions: heights at the antenna, distances along the ground below.
    dc.SetPen(wxPen(*wxBLACK, lineWidth));
    // The value beside the line, a quarter or three quarters of the way up, so that two
    // heights at one place do not cover each other.
    auto vertical = [&](double s, double z, const wxString& what, double at) {
        // The mark runs from the ground to z, and the fraction at places the text on it: for z = 8
        // m, 0.25 puts it at 2 m and 0.75 at 6 m.
        dc.DrawLine(X(s), Y(0), X(s), Y(z));
        dc.DrawLine(X(s) - 4 * lineWidth, Y(z), X(s) + 4 * lineWidth, Y(z));
        dc.DrawText(what + " " + metres(z), X(s) + 4 * lineWidth,
                    Y(z * at) - dc.GetCharHeight() / 2);
    };
    vertical(0, sc.antennaLow, _(L"Antenne Unterkante"), 0.25);
    if (sc.zoneLow >= 0)
        vertical(sc.zoneLowAt, sc.zoneLow, _(L"tiefster Punkt der Zone"), 0.75);
    const int dimY = Y(0) + dc.GetCharHeight() / 2;
    auto horizontal = [&](double s, int y) {
        dc.DrawLine(X(0), y, X(s), y);
        dc.DrawLine(X(s), y - 3 * lineWidth, X(s), y + 3 * lineWidth);
        // Places left of the antenna have negative positions; the label shows the plain distance.
        const wxString t = metres(std::fabs(s));
        dc.DrawText(t, (X(0) + X(s) - dc.GetTextExtent(t).x) / 2, y);
    };
    horizontal(sc.lot.s0, dimY);
    horizontal(sc.lot.s1, dimY);
    for (std::size_t i = 0; i < sc.buildings.size(); ++i)
        if (sc.outside[i])
        {
            const Span& b = sc.buildings[i];
            // The edge nearer to the antenna along the axis: 5 to 12 gives 5, -12 to -5 gives -5,
            // and -3 to 4 gives 0 because the span covers the antenna's position. It is a distance
            // in this projection, not the shortest one on the ground.
            const double nearest = b.s0 > 0 ? b.s0 : (b.s1 < 0 ? b.s1 : 0);
            // Two text lines above the roof, since the building's name takes the line directly
            // above it.
            horizontal(nearest, Y(b.z1) - dc.GetCharHeight() * 2);
        }
    // Both elevations are drawn on one DC, and a clipping region left in place would be
    // intersected with the next one, leaving nothing of the second view.
    dc.DestroyClippingRegion();
}

namespace
{
// The antennas placed on the plan with configurations, in the plan's order.
std::vector<std::string> sideAntennas(const SitePlan& plan, const std::vector<PlanConfig>& configs)
{
    // Going through the plan's antennas rather than the configurations lists an antenna once,
    // however many configurations it has.
    std::vector<std::string> names;
    for (const auto& a : plan.antennas())
        if (std::any_of(configs.begin(), configs.end(),
                        [&a](const PlanConfig& c) { return c.antenna == a.first; }))
            names.push_back(a.first);
    return names;
}

// Both elevations of the chosen antenna, one above the other, at one scale.
class SidePanel : public wxPanel
{
public:
    SidePanel(wxWindow* parent, GridTable* table) : wxPanel(parent, wxID_ANY), m_Table(table)
    {
        SetBackgroundColour(*wxWHITE);
        SetMinSize(wxSize(700, 560));
        // Each paint works the drawing out anew from the plan and the table, so a Refresh is
        // enough after a change.
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            draw(dc, GetClientSize());
        });
    }
    void draw(wxDC& dc, wxSize size)
    {
        const SitePlan& plan = FileIO::getInstance()->getSitePlan();
        const std::vector<PlanConfig> configs = planConfigs(plan, m_Table, PlanEnvelopes());
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        const wxFont font(wxFontInfo(9));
        dc.SetFont(font);
        const int line = dc.GetCharHeight();
        const int half = size.y / 2;
        // Starts as a mark that neither view gave a scale; the check after the loop relies on it.
        double ppm = 1e9;
        for (int which = 0; which < 2; ++which)
        {
            double w = 0, h = 0;
            // The tighter of width and height decides, over both views, so lengths can be compared
            // between them. At 700 by 560 with 15-pixel lines, a view of 40 by 11 m allows 680 /
            // 40 = 17 and (280 - 60) / 11 = 20, so 17 is taken.
            if (sideExtent(plan, configs, m_Antenna, which, w, h))
                ppm = std::min(ppm, std::min((size.x - 20) / w, (half - 4 * line) / h));
        }
        // The second test catches a window too small for the margins, where the scale turns zero
        // or negative.
        if (ppm >= 1e9 || !(ppm > 0))
        {
            dc.DrawText(_(L"Keine Seitenansicht: der Lageplan braucht einen Maßstab und die "
                          L"Antenne einen Standort."),
                        10, 10);
            return;
        }
        for (int which = 0; which < 2; ++which)
        {
            dc.SetTextForeground(*wxBLACK);
            dc.DrawText(sideTitle(plan, which), 10, which * half + 4);
            drawSideView(dc, wxRect(10, which * half + line + 8, size.x - 20, half - line - 12),
                         ppm, plan, configs, m_Antenna, which, font);
        }
    }
    // Set by showSideViews before the dialog is shown and again on each choice; the caller must
    // ask for the repaint itself.
    std::string m_Antenna;

private:
    GridTable* m_Table;
};
} // namespace

// Runs the dialog modally. The handlers hold references to local variables here, which works
// because ShowModal returns only once the dialog has been closed.
void showSideViews(wxWindow* parent)
{
    SitePlan& plan = FileIO::getInstance()->getSitePlan();
    GridTable* table = FileIO::getInstance()->getGridTable();
    const std::vector<std::string> names =
        sideAntennas(plan, planConfigs(plan, table, PlanEnvelopes()));
    // Past this point there is at least one name, which names[0] and the preselected first entry
    // depend on.
    if (names.empty())
    {
        wxMessageBox(_(L"Keine Seitenansicht: setzen Sie zuerst den Standort einer Antenne, die "
                       L"in der Tabelle vorkommt."),
                     wxMessageBoxCaptionStr, wxOK | wxCENTRE, parent);
        return;
    }
    wxDialog dialog(parent, wxID_ANY, _(L"Seitenansichten"), wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxArrayString labels;
    // The labels keep the order of names, so the selected index can be used directly in names.
    for (const std::string& n : names)
        labels.Add(wxString::FromUTF8(n.c_str()));
    auto* choice = new wxChoice(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, labels);
    choice->SetSelection(0);
    const wxString axes[] = {_(L"entlang der Planachsen"), _(L"entlang und quer zur Antenne")};
    auto* radio = new wxRadioBox(&dialog, wxID_ANY, _(L"Ansichten"), wxDefaultPosition,
                                 wxDefaultSize, 2, axes, 2);
    radio->SetSelection(plan.sideAlongAntenna() ? 1 : 0);
    row->Add(choice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 6);
    row->Add(radio, 0, wxALL, 6);
    sizer->Add(row);
    auto* panel = new SidePanel(&dialog, table);
    panel->m_Antenna = names[0];
    sizer->Add(panel, 1, wxEXPAND | wxALL, 6);
    sizer->Add(dialog.CreateButtonSizer(wxCLOSE), 0, wxEXPAND | wxALL, 6);
    choice->Bind(wxEVT_CHOICE, [&](wxCommandEvent&) {
        // With nothing selected GetSelection gives -1, which is raised to 0 before it becomes an
        // unsigned index.
        panel->m_Antenna = names[size_t(std::max(0, choice->GetSelection()))];
        panel->Refresh();
    });
    radio->Bind(wxEVT_RADIOBOX, [&](wxCommandEvent&) {
        // The choice is kept in the plan, not in the dialog, and must be stored before the refresh
        // because sideAxis and sideTitle read it while drawing.
        FileIO::getInstance()->getSitePlan().setSideAlongAntenna(radio->GetSelection() == 1);
        panel->Refresh();
    });
    dialog.SetSizerAndFit(sizer);
    // The dialog has no Cancel button, so Escape is tied to the Close button instead.
    dialog.SetEscapeId(wxID_CLOSE);
    dialog.ShowModal();
}
