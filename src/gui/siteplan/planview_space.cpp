// The plan in three dimensions on the window and on paper: the words of the verdicts and of
// the rule they apply, and the buildings drawn on the plan.
#include <cmath>
#include <utility>

#include <wx/dc.h>
#include <wx/intl.h>

#include "helpers.h"
#include "siteplan/planview.h"

namespace
{
const wxColour kBuildingColour(150, 75, 0);

// Metres to whole centimetres on the safe side: down for a height the zone is at, up for one
// it must stay above and for a reach.
wxString down(double metres)
{
    // The small tolerance keeps floating-point noise from costing a centimetre: 0.29 * 100 comes
    // out just under 29, and a bare floor would print 0,28. A real fraction still goes down, so
    // 2.349 gives 2.34.
    return germanNumber(std::floor(metres * 100 + 1e-9) / 100, 2);
}

wxString up(double metres)
{
    // The same tolerance works the other way here: 1.1 * 100 comes out just above 110 and must not
    // become 111, while 2.341 is still raised to 2.35.
    return germanNumber(std::ceil(metres * 100 - 1e-9) / 100, 2);
}
} // namespace

// The reason picks the sentence, and with details set the grid spacing and the note on the three
// planes are appended to it. Reach and needed height go through up(), the zone's height through
// down(), so rounding never makes a verdict look better than it is.
wxString planSpaceText(const SpaceVerdict& v, const SitePlan& plan, bool details)
{
    wxString text;
    switch (v.reason)
    {
    case SpaceVerdict::Inside:
        text = _(L"Ja, im kontrollierbaren Raum");
        break;
    case SpaceVerdict::Boundary:
        text = wxString::Format(_(L"Nein: über dem Boden außerhalb des Bereichs, bis %s m jenseits "
                                  L"der Grenze, ab %s m Höhe (nicht zugänglich erst über %s m)"),
                                up(v.reach), down(v.height), up(v.needed));
        break;
    case SpaceVerdict::Building:
    {
        // The sign is tested before the cast, because a negative index would turn into a huge
        // size_t. An index that fits no building gives an empty name instead of a read past the
        // list.
        const bool known = v.building >= 0 && size_t(v.building) < plan.buildings().size();
        const wxString name =
            known ? wxString::FromUTF8(plan.buildings()[size_t(v.building)].name.c_str()) : "";
        text = wxString::Format(_(L"Nein: über dem Gebäude \"%s\" außerhalb des Bereichs, bis %s m "
                                  L"jenseits der Grenze, ab %s m Höhe (nicht zugänglich erst über "
                                  L"%s m)"),
                                name, up(v.reach), down(v.height), up(v.needed));
        break;
    }
    case SpaceVerdict::GridEdge:
        text = details ? _(L"Nein (Gitter zu klein): die Zone erreicht den Rand des Rechengitters")
                       : _(L"Nein (Gitter zu klein)");
        break;
    default:
    {
        // The checks before any geometry say what they say seen from above.
        static const std::pair<SpaceVerdict::Reason, SiteVerdict::Reason> kSame[] = {
            {SpaceVerdict::NoScale, SiteVerdict::NoScale},
            {SpaceVerdict::NoArea, SiteVerdict::NoArea},
            {SpaceVerdict::NoPlace, SiteVerdict::NoPlace},
            {SpaceVerdict::PlaceOutside, SiteVerdict::PlaceOutside}};
        // NoDistance is the starting value, so a reason that is missing from kSame ends up with
        // the wording for an unknown distance.
        SiteVerdict topView;
        topView.reason = SiteVerdict::NoDistance;
        for (const auto& same : kSame)
            if (same.first == v.reason)
                topView.reason = same.second;
        // Returning here skips the details below, since these verdicts come before any grid has
        // been looked at.
        return planVerdictText(topView);
    }
    }
    if (!details)
        return text;
    // A spacing of zero or less means there is none to report, and the text then stays without it.
    if (v.gridStep > 0)
        text += wxString::Format(_(L"; Gitterabstand %s m"), typedNumberText(v.gridStep, 3));
    if (v.fromPlanes)
        text += _(L"; aus den drei Maximalebenen beurteilt (sichere Obermenge)");
    return text;
}

wxString planSpaceRule(const SitePlan& plan)
{
    return wxString::Format(
        _(L"Räumliche Beurteilung: jeder Punkt, an dem E oder H den Grenzwert erreicht, liegt "
          L"innerhalb des kontrollierbaren Bereichs (in jeder Höhe) oder außerhalb mehr als %s m "
          L"über dem Boden und über jedem Gebäude dort. Der Boden gilt als eben; eine Zelle des "
          L"Rechengitters zählt, wenn eine ihrer Ecken den Grenzwert erreicht; ein Fernfeldabstand "
          L"gilt als Kugel um die Unterkante der Antenne über ihrem Standort."),
        germanNumber(plan.accessHeight(), 2));
}

wxString planDeclaredText(const SitePlan& plan)
{
    if (plan.declareSpace())
        return _(L"Erklärt wird die räumliche Beurteilung; die Beurteilung in der Draufsicht "
                 L"steht zum Vergleich dabei.");
    return _(L"Erklärt wird die Beurteilung in der Draufsicht: jeder Punkt des "
             L"Sicherheitsabstands liegt in jeder Höhe innerhalb des kontrollierbaren Bereichs; "
             L"die räumliche Beurteilung steht zum Vergleich dabei.");
}

// Sets its own font, colours and pen and does not restore them. What it does leave defined is a
// transparent brush and a transparent text background.
void drawPlanBuildings(wxDC& dc, const SitePlan& plan, const PlanFrame& frame, const wxColour& text,
                       const wxColour& background)
{
    dc.SetFont(wxFont(wxFontInfo(9)));
    dc.SetTextForeground(text);
    dc.SetTextBackground(background);
    for (const PlanBuilding& b : plan.buildings())
    {
        std::vector<wxPoint> corners;
        for (const PlanPoint& p : b.corners)
        {
            const TargetPoint t = frame.toTarget(p);
            corners.push_back(wxPoint(t.x, t.y));
        }
        // Fewer than three corners enclose nothing. The test also guarantees that corners[0]
        // exists for the label below.
        if (corners.size() < 3)
            continue;
        dc.SetPen(wxPen(kBuildingColour, 2));
        dc.SetBrush(wxBrush(kBuildingColour, wxBRUSHSTYLE_BDIAGONAL_HATCH));
        dc.DrawPolygon(int(corners.size()), corners.data());
        // The name and height at the outline's top-left corner, inside it.
        wxPoint at = corners[0];
        // Target y grows downwards, so the smallest y wins and x decides between equals: of
        // (40,10), (10,10) and (10,50) it picks (10,10), and the label starts at (13,13).
        for (const wxPoint& c : corners)
            if (c.y < at.y || (c.y == at.y && c.x < at.x))
                at = c;
        const wxString label = wxString::Format(_(L"%s, %s m"), wxString::FromUTF8(b.name.c_str()),
                                                germanNumber(b.height, 2));
        // A solid text background keeps the label readable over the hatching.
        dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        dc.DrawText(label, at.x + 3, at.y + 3);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    }
    // Without this reset, shapes drawn next on the same context would be filled with the building
    // hatch.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
}
