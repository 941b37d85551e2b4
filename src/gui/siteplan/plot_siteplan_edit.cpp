// Working on the site plan in the field view: loading it, the clicks of the plan tools
// (scale, antenna place and direction, area) and moving and deleting the area's corners.
#include <algorithm>
#include <cmath>

#include <wx/file.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/textdlg.h>

#include "helpers.h"
#include "project/io.h"
#include "fieldview/plot.h"

namespace
{
// How near a click must be to a corner to take it, in window pixels.
const int kReach = 7;

// Shows a modal box, so a caller's next line runs only after the user has closed it.
void tell(wxWindow* parent, const wxString& text)
{
    wxMessageBox(text, wxMessageBoxCaptionStr, wxOK | wxCENTRE, parent);
}

// NotFinite shares its text with None. The callers here test for None before they ask, so a new
// caller should do the same or it will report a valid area as invalid.
wxString areaProblemText(AreaProblem problem)
{
    switch (problem)
    {
    case AreaProblem::TooFewPoints:
        return _(L"Ein kontrollierbarer Bereich braucht mindestens drei Eckpunkte.");
    case AreaProblem::RepeatedPoint:
        return _(L"Zwei benachbarte Eckpunkte liegen aufeinander.");
    case AreaProblem::SelfCrossing:
        return _(L"Die Grenze des Bereichs überschneidet sich selbst.");
    case AreaProblem::NoArea:
        return _(L"Alle Eckpunkte liegen auf einer Linie.");
    case AreaProblem::NotFinite:
    case AreaProblem::None:
    default:
        return _(L"Der Bereich ist ungültig.");
    }
}
} // namespace

// Takes the file through size limit, header check, trial decode and question, in that order. Each
// step can refuse with false before the plan is touched, so a failed or declined load leaves the
// old plan whole. The plan receives the file's own bytes; the decoded image only proves that they
// can be read and is then dropped.
bool FieldDisplay::loadPlan(const wxString& path)
{
    std::vector<unsigned char> bytes;
    {
        // Mutes the log messages of wxWidgets for this block, so that a file that won't open gives
        // one message, ours, and not two.
        wxLogNull quiet;
        wxFile file;
        const wxFileOffset length = file.Open(path) ? file.Length() : wxInvalidOffset;
        if (length == wxInvalidOffset)
        {
            tell(this, _(L"Die Datei kann nicht gelesen werden."));
            return false;
        }
        // Must come before the resize, or a huge file would be allocated and read just to be
        // refused.
        if (length > wxFileOffset(kMaxPlanFileBytes))
        {
            tell(this, _(L"Die Datei ist zu groß für einen Lageplan (höchstens 64 MB)."));
            return false;
        }
        bytes.resize(size_t(length));
        // An empty file skips the read, since its buffer may be a null pointer, and goes on to the
        // header check with size 0. A read that stops early counts as a failure.
        if (length > 0 && file.Read(bytes.data(), bytes.size()) != ssize_t(bytes.size()))
        {
            tell(this, _(L"Die Datei kann nicht gelesen werden."));
            return false;
        }
    }
    // The header first: wxWidgets decodes a whole image, however large it is.
    PlanImageHeader header;
    const PlanImageCheck check = readPlanImageHeader(bytes.data(), bytes.size(), header);
    // Only this case has its own text, because it can name the width and height found; each other
    // failure ends in the common message below.
    if (check == PlanImageCheck::TooLarge)
    {
        tell(this, wxString::Format(_(L"Das Bild ist zu groß (%u × %u Pixel). Ein Lageplan darf "
                                      L"höchstens 40 Millionen Pixel und 30000 Pixel je Seite "
                                      L"haben."),
                                    unsigned(header.width), unsigned(header.height)));
        return false;
    }
    bool decodes = check == PlanImageCheck::Ok;
    if (decodes)
    {
        wxLogNull quiet;
        wxMemoryInputStream in(bytes.data(), bytes.size());
        wxImage image;
        // The decoded size must equal the header's, because the limits were checked against the
        // header alone.
        decodes = image.LoadFile(in, wxBITMAP_TYPE_ANY) && image.IsOk() &&
                  unsigned(image.GetWidth()) == header.width &&
                  unsigned(image.GetHeight()) == header.height;
    }
    if (!decodes)
    {
        tell(this, _(L"Das Bild kann nicht gelesen werden. Ein Lageplan muss ein PNG- oder "
                     L"JPEG-Bild sein."));
        return false;
    }
    SitePlan& plan = FileIO::getInstance()->getSitePlan();
    // A picture on its own is replaced without asking. The question comes only when a scale, an
    // area or antenna places would be lost with it.
    if (plan.hasImage() && (plan.hasScale() || !plan.area().empty() || !plan.antennas().empty()))
    {
        wxMessageDialog ask(this,
                            _(L"Der vorhandene Lageplan wird mit Maßstab, Antennenstandorten und "
                              L"Bereich ersetzt. Fortfahren?"),
                            _(L"Lageplan laden"), wxYES_NO | wxNO_DEFAULT);
        if (ask.ShowModal() != wxID_YES)
            return false;
    }
    // Scale, places and area are positions on the old picture, so they go before the new one comes
    // in. Ending the tool likewise drops clicks made on the old picture.
    plan.clear();
    plan.setImage(std::move(bytes));
    startPlanTool(PLAN_NONE);
    setViewMode(VIEW_XY);
    return true;
}

// Both starts and, with PLAN_NONE, ends a tool. Either way it empties m_PlanClicks and replaces
// m_PlanAntenna, so whoever still needs these must use or copy them before the call.
void FieldDisplay::startPlanTool(PLAN_TOOL tool, const std::string& antenna)
{
    m_PlanTool = tool;
    m_PlanAntenna = antenna;
    m_PlanClicks.clear();
    if (tool != PLAN_NONE)
    {
        m_MeasureState = 0; // a click goes to one tool only
        if (m_ViewMode != VIEW_XY)
            setViewMode(VIEW_XY);
    }
    Refresh(true, nullptr);
}

// The inverse of planToWindow, apart from its rounding. With left 100 and zoom 2, window x 50
// gives 100 + 50 / 2 = 125, and 125 goes back to (125 - 100) * 2 = 50. The zoom must not be 0.
PlanPoint FieldDisplay::windowToPlan(wxPoint p) const
{
    const PlanFrame& f = m_PlanWindowFrame;
    return {f.left + p.x / f.zoom, f.top + p.y / f.zoom};
}

wxPoint FieldDisplay::planToWindow(PlanPoint p) const
{
    const PlanFrame& f = m_PlanWindowFrame;
    // Rounds to the nearest pixel, halves upwards: 2.5 becomes 3 and -2.5 becomes -2. The limit of
    // a million comes first, since converting a double beyond the range of int is undefined.
    auto clamp = [](double v) { return int(std::floor(std::max(-1e6, std::min(1e6, v)) + 0.5)); };
    return wxPoint(clamp((p.x - f.left) * f.zoom), clamp((p.y - f.top) * f.zoom));
}

// Gives the index of the nearest corner within kReach, or -1. For a click at (100, 100) a corner
// drawn at (104, 103) is 5 pixels away and taken; one at (105, 105) is about 7.07 away and not.
// The distance is measured in the window, so the reach stays the same at every zoom.
int FieldDisplay::cornerAt(wxPoint p) const
{
    const std::vector<PlanPoint>& area = FileIO::getInstance()->getSitePlan().area();
    int best = -1;
    double bestDistance = kReach;
    for (size_t i = 0; i < area.size(); ++i)
    {
        const wxPoint c = planToWindow(area[i]);
        const double d = std::hypot(double(c.x - p.x), double(c.y - p.y));
        // Equality counts too: a corner exactly 7 pixels away is still taken, and of two equally
        // near corners the later one wins.
        if (d <= bestDistance)
            best = int(i), bestDistance = d;
    }
    return best;
}

// Collects clicks in plan coordinates until the active tool has enough, then hands them to the
// plan and ends the tool. Stored this way, the points keep their place on the picture if the view
// moves between two clicks.
void FieldDisplay::planClick(wxPoint where)
{
    SitePlan& plan = FileIO::getInstance()->getSitePlan();
    const PlanPoint p = windowToPlan(where);
    switch (m_PlanTool)
    {
    case PLAN_SCALE:
        m_PlanClicks.push_back(p);
        if (m_PlanClicks.size() == 2)
        {
            // Copied because startPlanTool empties m_PlanClicks. The tool ends before the dialogs
            // open, so cancelling leaves no half-finished scale behind.
            const PlanPoint a = m_PlanClicks[0], b = m_PlanClicks[1];
            startPlanTool(PLAN_NONE);
            // Compared as pixels, so two points that differ slightly in the plan but fall on one
            // pixel at this zoom count as the same.
            if (planToWindow(a) == planToWindow(b))
            {
                tell(this, _(L"Die beiden Punkte des Maßstabs liegen aufeinander. Bitte zwei "
                             L"verschiedene Punkte klicken."));
                return;
            }
            wxTextEntryDialog ask(this, _(L"Abstand der beiden Punkte in Metern:"),
                                  _(L"Maßstab festlegen"));
            if (ask.ShowModal() != wxID_OK)
                return;
            double metres = 0;
            // setScale runs only once the text was read as a number, and it can still refuse; both
            // failures share one message.
            if (!readTypedNumber(ask.GetValue(), metres) || !plan.setScale(a, b, metres))
                tell(this, _(L"Der Maßstab wurde nicht übernommen: der Abstand muss eine Zahl "
                             L"größer als 0 sein."));
        }
        break;
    case PLAN_PLACE:
        if (!m_PlanClicks.empty() && planToWindow(m_PlanClicks[0]) == where)
            return; // the direction needs a second, other point
        m_PlanClicks.push_back(p);
        if (m_PlanClicks.size() == 2)
        {
            // The first click is the place, the second only gives the direction. setAntenna must
            // come before startPlanTool, which overwrites m_PlanAntenna.
            AntennaPlace place{m_PlanClicks[0], plan.bearingBetween(m_PlanClicks[0], p)};
            plan.setAntenna(m_PlanAntenna, place);
            startPlanTool(PLAN_NONE);
        }
        break;
    case PLAN_AREA:
    {
        // With three or more corners set, a click within kReach of the first one closes the area
        // and is not stored as a corner itself. With fewer, a click there simply adds another
        // corner.
        const bool closing =
            m_PlanClicks.size() >= 3 &&
            std::hypot(double(planToWindow(m_PlanClicks[0]).x - where.x),
                       double(planToWindow(m_PlanClicks[0]).y - where.y)) <= kReach;
        if (!closing)
        {
            m_PlanClicks.push_back(p);
            break;
        }
        std::vector<SitePoint> corners;
        for (const PlanPoint& c : m_PlanClicks)
            corners.push_back({c.x, c.y});
        // A refused outline keeps its clicks and the tool stays active, so the user can go on from
        // there.
        const AreaProblem problem = polygonProblem(corners);
        if (problem != AreaProblem::None)
        {
            tell(this, areaProblemText(problem) +
                           _(L" Der Bereich wurde nicht übernommen; bitte weiter klicken oder "
                             L"neu beginnen."));
            return;
        }
        plan.setArea(m_PlanClicks);
        startPlanTool(PLAN_NONE);
        break;
    }
    case PLAN_NONE:
    default:
        break;
    }
    Refresh(true, nullptr);
}

// Skip() passes the event on whether or not a corner was being dragged, so other handling of the
// button still takes place.
void FieldDisplay::onMouseUp(wxMouseEvent& event)
{
    if (m_DragCorner >= 0)
    {
        if (HasCapture())
            ReleaseMouse();
        endCornerDrag();
    }
    event.Skip();
}

// The window system can take the mouse away in the middle of a drag, and then no button release
// arrives here. Ending the drag now keeps the corner from following the mouse later.
void FieldDisplay::onCaptureLost(wxMouseCaptureLostEvent&)
{
    if (m_DragCorner >= 0)
        endCornerDrag();
}

// Judges the area as the plan holds it at the end of the drag and puts the corner back to
// m_DragFrom if the outline is not valid. With fewer than three corners there is no outline to
// spoil, so the corner stays where it was dropped.
void FieldDisplay::endCornerDrag()
{
    SitePlan& plan = FileIO::getInstance()->getSitePlan();
    std::vector<PlanPoint> area = plan.area();
    const size_t corner = size_t(m_DragCorner);
    // Reset before the message box opens, so that an event arriving meanwhile does not end the
    // same drag twice.
    m_DragCorner = -1;
    if (corner < area.size() && area.size() >= 3 && plan.areaProblem() != AreaProblem::None)
    {
        // Fetched before setArea, because afterwards the plan holds the restored outline and the
        // reason would be gone.
        const wxString why = areaProblemText(plan.areaProblem());
        area[corner] = m_DragFrom;
        plan.setArea(area);
        Refresh(true, nullptr);
        tell(this, why + _(L" Der Eckpunkt bleibt, wo er war."));
    }
    Refresh(true, nullptr);
}

// Works on a copy, so a refused deletion leaves the plan as it was. The index is checked again
// because it was stored earlier and the area may have become shorter since.
void FieldDisplay::onDeleteCorner(wxCommandEvent&)
{
    SitePlan& plan = FileIO::getInstance()->getSitePlan();
    std::vector<PlanPoint> area = plan.area();
    if (m_MenuCorner < 0 || size_t(m_MenuCorner) >= area.size())
        return;
    area.erase(area.begin() + m_MenuCorner);
    m_MenuCorner = -1;
    std::vector<SitePoint> corners;
    for (const PlanPoint& c : area)
        corners.push_back({c.x, c.y});
    const AreaProblem problem = polygonProblem(corners);
    // Taking out a corner can spoil a good outline: (0,0), (2,0), (4,0), (2,3) without the last is
    // three points on a line. That is refused, but going below three corners is allowed, so that
    // an area can be removed corner by corner.
    if (area.size() >= 3 && problem != AreaProblem::None)
    {
        tell(this, areaProblemText(problem) + _(L" Der Eckpunkt wurde nicht gelöscht."));
        return;
    }
    plan.setArea(area);
    // Reached with a problem only when fewer than three corners are left. They have been stored,
    // and the message says that they do not form an area yet.
    if (problem != AreaProblem::None)
        tell(this,
             areaProblemText(problem) + _(L" Bis dahin gibt es keinen kontrollierbaren Bereich."));
    Refresh(true, nullptr);
}
