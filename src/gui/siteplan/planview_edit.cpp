// The plan on a window: loading it, drawing it there with what a tool waits for, the clicks
// of the plan tools (scale, antenna place and direction, area, labels, print frame) and
// moving and deleting the area's corners and the labels.
#include "siteplan/planview.h"

#include <algorithm>
#include <cmath>

#include <wx/dc.h>
#include <wx/file.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/textdlg.h>
#include <wx/window.h>

#include "helpers.h"
#include "numberdialog.h"
#include "project/io.h"

namespace
{
// How near a click must be to a corner to take it, in window pixels.
const int kReach = 7;

// Callers append a second sentence to this text, so each one is complete and ends in a full stop.
// NotFinite shares the general wording with None and with values not listed here.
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

void tell(wxWindow* parent, const wxString& text)
{
    wxMessageBox(text, wxMessageBoxCaptionStr, wxOK | wxCENTRE, parent);
}

// Returns a reference to the plan held by the FileIO singleton, so a change made through it is at
// once what drawing, hit testing and the other edits see.
SitePlan& sitePlan()
{
    return FileIO::getInstance()->getSitePlan();
}

// Asks for a building's name and height and adds it, or changes the one at `index`; false
// when the user cancels or the height is refused (after telling why).
bool askBuilding(wxWindow* parent, PlanBuilding building, int index)
{
    // `building` is taken by value, so the dialogs work on a copy and a cancel in either one
    // leaves the plan as it was, even when the caller passed an element of the plan's own list.
    wxTextEntryDialog name(parent,
                           _(L"Name des Gebäudes (zum Beispiel \"Nachbarhaus\", \"Garage\" "
                             L"oder \"eigenes Haus\"):"),
                           _(L"Gebäude"), wxString::FromUTF8(building.name.c_str()));
    if (name.ShowModal() != wxID_OK)
        return false;
    // Only an existing building gets its height filled in. A new one arrives with 0.0, and the
    // field stays blank so that the user has to enter a height.
    NumberDialog height(parent,
                        _(L"Höhe der begehbaren Oberkante über dem Boden in Metern (Dach, "
                          L"Balkon oder Terrasse; der Boden gilt als eben):"),
                        _(L"Höhe des Gebäudes"), " m",
                        index >= 0 ? typedNumberText(building.height) : wxString());
    if (height.ShowModal() != wxID_OK)
        return false;
    building.name = std::string(name.GetValue().Strip(wxString::both).utf8_str());
    SitePlan& plan = sitePlan();
    // The plan is touched only once the height has been read as a number. An index of 0 or more
    // replaces that building, -1 adds a new one, and a refusal by the plan ends in the same
    // message as an unreadable number.
    const bool taken =
        height.getNumber(building.height) &&
        (index >= 0 ? plan.setBuilding(size_t(index), building) : plan.addBuilding(building));
    if (!taken)
        tell(parent, _(L"Das Gebäude wurde nicht übernommen: die Höhe muss eine Zahl von 0 bis "
                       L"1000 m sein."));
    return taken;
}

// The file's bytes, or false after telling the user why not.
bool readPlanFile(wxWindow* parent, const wxString& path, std::vector<unsigned char>& bytes)
{
    // Silences wxWidgets' own log messages for this scope, so the user gets just the one message
    // shown below.
    wxLogNull quiet;
    wxFile file;
    // A failed open and an unknown length both become wxInvalidOffset, so one test covers the two.
    const wxFileOffset length = file.Open(path) ? file.Length() : wxInvalidOffset;
    if (length == wxInvalidOffset)
    {
        tell(parent, _(L"Die Datei kann nicht gelesen werden."));
        return false;
    }
    // Tested before the resize, so an oversized file is refused without reserving memory for it.
    if (length > wxFileOffset(kMaxPlanFileBytes))
    {
        tell(parent, _(L"Die Datei ist zu groß für einen Lageplan (höchstens 64 MB)."));
        return false;
    }
    bytes.resize(size_t(length));
    // An empty file skips the read and counts as read, with no bytes; whether it is an image is
    // left to the header check in load(). A short read is an error.
    if (length > 0 && file.Read(bytes.data(), bytes.size()) != ssize_t(bytes.size()))
    {
        tell(parent, _(L"Die Datei kann nicht gelesen werden."));
        return false;
    }
    return true;
}
} // namespace

PlanView::PlanView(wxWindow& window) : m_Window(window) {}

// The old plan stays untouched until the file has been read, its header checked, the image decoded
// and the question, if there is one, answered with yes. Each earlier exit returns false.
bool PlanView::load(const wxString& path)
{
    std::vector<unsigned char> bytes;
    if (!readPlanFile(&m_Window, path, bytes))
        return false;
    // The header first: wxWidgets decodes a whole image, however large it is.
    PlanImageHeader header;
    const PlanImageCheck check = readPlanImageHeader(bytes.data(), bytes.size(), header);
    if (check == PlanImageCheck::TooLarge)
    {
        tell(&m_Window,
             wxString::Format(_(L"Das Bild ist zu groß (%u × %u Pixel). Ein Lageplan darf "
                                L"höchstens 40 Millionen Pixel und 30000 Pixel je Seite "
                                L"haben."),
                              unsigned(header.width), unsigned(header.height)));
        return false;
    }
    // Only TooLarge has its own message; each other result except Ok skips decoding and ends in
    // the "cannot be read" message.
    bool decodes = check == PlanImageCheck::Ok;
    if (decodes)
    {
        wxLogNull quiet;
        wxMemoryInputStream in(bytes.data(), bytes.size());
        wxImage image;
        // The size limit was applied to the header's figures, so the decoded image must have
        // exactly that width and height. This image serves only as a test: it is dropped here, and
        // image() decodes again from the plan.
        decodes = image.LoadFile(in, wxBITMAP_TYPE_ANY) && image.IsOk() &&
                  unsigned(image.GetWidth()) == header.width &&
                  unsigned(image.GetHeight()) == header.height;
    }
    if (!decodes)
    {
        tell(&m_Window, _(L"Das Bild kann nicht gelesen werden. Ein Lageplan muss ein PNG- oder "
                          L"JPEG-Bild sein."));
        return false;
    }
    SitePlan& plan = sitePlan();
    // Asks only when the old image already carries a scale, an area or antennas. No is the default
    // button, so pressing Enter by habit keeps the old plan.
    if (plan.hasImage() && (plan.hasScale() || !plan.area().empty() || !plan.antennas().empty()))
    {
        wxMessageDialog ask(&m_Window,
                            _(L"Der vorhandene Lageplan wird mit Maßstab, Antennenstandorten und "
                              L"Bereich ersetzt. Fortfahren?"),
                            _(L"Lageplan laden"), wxYES_NO | wxNO_DEFAULT);
        if (ask.ShowModal() != wxID_YES)
            return false;
    }
    plan.clear();
    // The plan takes over the file's bytes, not the decoded pixels; `bytes` must not be used after
    // this.
    plan.setImage(std::move(bytes));
    // Drops the tool and its pending clicks, which were points on the previous image.
    startTool(TOOL_NONE);
    if (m_ShowPlan)
        m_ShowPlan(false);
    return true;
}

// Starts a tool, or leaves the current one when given TOOL_NONE. Either way the pending clicks are
// cleared and m_Antenna is replaced, so a caller that still needs them must copy or use them
// before this call.
void PlanView::startTool(TOOL tool, const std::string& antenna)
{
    m_Tool = tool;
    m_Antenna = antenna;
    m_Clicks.clear();
    if (tool != TOOL_NONE && m_ShowPlan)
        m_ShowPlan(true);
    if (tool != TOOL_NONE)
        m_Window.SetFocus(); // Esc leaves the tool
    m_Window.Refresh(true, nullptr);
}

std::vector<PlanConfig> PlanView::configs() const
{
    return planConfigs(sitePlan(), FileIO::getInstance()->getGridTable(), m_Envelopes);
}

void PlanView::computeEnvelopes(const EnvelopeProgress& progress)
{
    // Must come before configs(), which reads m_Envelopes: the configurations handed to compute()
    // are then built without the results of an earlier run.
    m_Envelopes.clear();
    m_Envelopes.compute(configs(), progress);
}

// Decodes only when the plan's image id differs from the one last decoded, so repeated drawing
// reuses m_Image. The id is stored whatever the decoding gave, so a failed attempt is not repeated
// on each repaint.
const wxImage& PlanView::image()
{
    const SitePlan& plan = sitePlan();
    if (m_ImageId != plan.imageId())
    {
        m_Image = decodePlanImage(plan);
        m_ImageId = plan.imageId();
    }
    return m_Image;
}

// Draws either on the window, with the view's own frame and the running tool's hint, or on another
// target, where fitPlan() chooses the frame for the given size. `look` is a copy, and the fields
// set here override what the caller put in them.
void PlanView::draw(wxDC& dc, wxSize size, bool window, PlanLook look, const wxString& title)
{
    const SitePlan& plan = sitePlan();
    const std::vector<PlanConfig> all = configs();
    const PlanFrame frame = window ? this->frame(size) : fitPlan(plan, all, size);
    // Stays true once the plan has been drawn on the window; drawing to another target does not
    // reset it.
    m_OnWindow = m_OnWindow || window;
    look.verdicts = true;
    look.printFrame = window;
    look.clicks = m_Clicks;
    if (window && m_Tool != TOOL_NONE)
        look.hint = toolHint() + _(L" (Esc bricht ab)");
    drawPlanWithKey(dc, plan, image(), frame, all, look, !window, title);
}

// The tools with two clicks need two texts, chosen by whether the first point is there. No third
// is needed, because click() ends these tools on the second point.
wxString PlanView::toolHint() const
{
    switch (m_Tool)
    {
    case TOOL_SCALE:
        return m_Clicks.empty() ? _(L"Maßstab: den ersten Punkt klicken")
                                : _(L"Maßstab: den zweiten Punkt klicken");
    case TOOL_PLACE:
        return m_Clicks.empty() ? wxString::Format(_(L"Den Standort (Fußpunkt) von \"%s\" klicken"),
                                                   wxString::FromUTF8(m_Antenna.c_str()))
                                : _(L"Einen Punkt in Richtung der +X-Achse des Modells klicken");
    case TOOL_LABEL:
        return _(L"Die Stelle der Beschriftung klicken");
    case TOOL_PRINT:
        return m_Clicks.empty() ? _(L"Druckbereich: eine Ecke klicken")
                                : _(L"Druckbereich: die gegenüberliegende Ecke klicken");
    case TOOL_AREA:
        return _(L"Eckpunkte des kontrollierbaren Bereichs klicken; zum Schließen den ersten "
                 L"Eckpunkt klicken");
    case TOOL_BUILDING:
        return _(L"Eckpunkte des Gebäudes klicken; zum Schließen den ersten Eckpunkt klicken");
    case TOOL_NONE:
    default:
        return wxString();
    }
}

PlanPoint PlanView::windowToPlan(wxPoint p) const
{
    return m_WindowFrame.toPlan(p.x, p.y);
}

wxPoint PlanView::planToWindow(PlanPoint p) const
{
    const TargetPoint t = m_WindowFrame.toTarget(p);
    return wxPoint(t.x, t.y);
}

// Gives the index of the nearest corner within kReach, or -1. Distances are measured in window
// pixels, so the reach feels the same at any zoom.
int PlanView::cornerAt(wxPoint p) const
{
    const std::vector<PlanPoint>& area = sitePlan().area();
    int best = -1;
    // Starts at the reach and shrinks with each hit. A corner offset by (3, 4) is 5 away and is
    // taken; after that one 6 away no longer counts. An offset of (5, 5) is about 7.07 and misses.
    // At equal distance the later corner wins.
    double bestDistance = kReach;
    for (size_t i = 0; i < area.size(); ++i)
    {
        const wxPoint c = planToWindow(area[i]);
        const double d = std::hypot(double(c.x - p.x), double(c.y - p.y));
        if (d <= bestDistance)
            best = int(i), bestDistance = d;
    }
    return best;
}

int PlanView::labelAt(wxPoint p) const
{
    const std::vector<PlanLabel>& labels = sitePlan().labels();
    // The last drawn lies on top.
    for (size_t i = labels.size(); i-- > 0;)
    {
        const wxPoint at = planToWindow(labels[i].at);
        const wxSize extent = m_Window.GetTextExtent(wxString::FromUTF8(labels[i].text.c_str()));
        // The text's box is widened by kReach on each side. A label at (100, 50) with a text of 60
        // × 16 pixels is hit from x 93 to 166 and y 43 to 72.
        if (wxRect(at.x - kReach, at.y - kReach, extent.x + 2 * kReach, extent.y + 2 * kReach)
                .Contains(p))
            return int(i);
    }
    return -1;
}

// Feeds one click to the running tool. Points are collected in plan coordinates, so zooming or
// panning between two clicks does not shift the earlier ones. Nearness is tested in window pixels
// instead, since that is what the user sees.
void PlanView::click(wxPoint where)
{
    SitePlan& plan = sitePlan();
    const PlanPoint p = windowToPlan(where);
    switch (m_Tool)
    {
    case TOOL_SCALE:
        m_Clicks.push_back(p);
        if (m_Clicks.size() == 2)
        {
            // Copied first, because startTool() empties m_Clicks.
            const PlanPoint a = m_Clicks[0], b = m_Clicks[1];
            // The tool ends before any dialog opens, so its hint and clicks are gone while the
            // user types. A cancel or a refused distance therefore leaves no tool running and the
            // former scale in place.
            startTool(TOOL_NONE);
            if (planToWindow(a) == planToWindow(b))
            {
                tell(&m_Window, _(L"Die beiden Punkte des Maßstabs liegen aufeinander. Bitte zwei "
                                  L"verschiedene Punkte klicken."));
                return;
            }
            NumberDialog ask(&m_Window, _(L"Abstand der beiden Punkte in Metern:"),
                             _(L"Maßstab festlegen"), " m");
            if (ask.ShowModal() != wxID_OK)
                return;
            double metres = 0;
            if (!ask.getNumber(metres) || !plan.setScale(a, b, metres))
                tell(&m_Window, _(L"Der Maßstab wurde nicht übernommen: der Abstand muss eine Zahl "
                                  L"größer als 0 sein."));
        }
        break;
    case TOOL_PLACE:
        // A second click on the same pixel gives no direction. It is ignored, and the tool keeps
        // waiting with the first point in place.
        if (!m_Clicks.empty() && planToWindow(m_Clicks[0]) == where)
            return; // the direction needs a second, other point
        m_Clicks.push_back(p);
        if (m_Clicks.size() == 2)
        {
            // The first point is the antenna's place, the bearing from it to the second its
            // direction. setAntenna() must run before startTool(), which overwrites m_Antenna.
            AntennaPlace place{m_Clicks[0], plan.bearingBetween(m_Clicks[0], p)};
            plan.setAntenna(m_Antenna, place);
            startTool(TOOL_NONE);
        }
        break;
    case TOOL_AREA:
    case TOOL_BUILDING:
    {
        // Closing needs three corners already set; before that a click near the first corner just
        // adds another. The closing click itself is not stored: A, B, C and then a click within 7
        // pixels of A give an outline of three corners.
        const bool closing = m_Clicks.size() >= 3 &&
                             std::hypot(double(planToWindow(m_Clicks[0]).x - where.x),
                                        double(planToWindow(m_Clicks[0]).y - where.y)) <= kReach;
        if (!closing)
        {
            m_Clicks.push_back(p);
            break;
        }
        std::vector<SitePoint> corners;
        for (const PlanPoint& c : m_Clicks)
            corners.push_back({c.x, c.y});
        // A refused outline returns with the tool and its clicks kept, so the user can go on from
        // there.
        const AreaProblem problem = polygonProblem(corners);
        if (problem != AreaProblem::None)
        {
            tell(&m_Window,
                 areaProblemText(problem) +
                     (m_Tool == TOOL_AREA ? _(L" Der Bereich wurde nicht übernommen; bitte weiter "
                                              L"klicken oder neu beginnen.")
                                          : _(L" Das Gebäude wurde nicht übernommen; bitte weiter "
                                              L"klicken oder neu beginnen.")));
            return;
        }
        // Outline and tool kind are saved before startTool() resets both.
        const std::vector<PlanPoint> outline = m_Clicks;
        const bool area = m_Tool == TOOL_AREA;
        startTool(TOOL_NONE);
        if (area)
            plan.setArea(outline);
        else
            askBuilding(&m_Window, {std::string(), outline, 0.0}, -1);
        break;
    }
    case TOOL_PRINT:
        m_Clicks.push_back(p);
        if (m_Clicks.size() == 2)
        {
            const PlanPoint a = m_Clicks[0];
            startTool(TOOL_NONE);
            const wxPoint first = planToWindow(a);
            // Two corners in the same pixel column or row span no rectangle. That is tested first,
            // so setPrintFrame() is called only for clicks that differ in both directions.
            if ((first.x == where.x || first.y == where.y) || !plan.setPrintFrame(a, p))
                tell(&m_Window, _(L"Der Druckbereich wurde nicht übernommen: die beiden Ecken "
                                  L"müssen ein Rechteck aufspannen."));
        }
        break;
    case TOOL_LABEL:
    {
        // One click is enough here, so the point is not collected; `p` is used directly once the
        // text is entered. Text that is empty after trimming adds no label.
        startTool(TOOL_NONE);
        wxTextEntryDialog ask(&m_Window,
                              _(L"Text der Beschriftung (zum Beispiel \"Nachbargrundstück, "
                                L"Wohnbebauung\" oder \"Straße\"):"),
                              _(L"Beschriftung setzen"));
        if (ask.ShowModal() != wxID_OK)
            return;
        const wxString text = ask.GetValue().Strip(wxString::both);
        if (!text.empty())
            plan.addLabel({p, std::string(text.utf8_str())});
        break;
    }
    case TOOL_NONE:
    default:
        break;
    }
    m_Window.Refresh(true, nullptr);
}

// Takes back whatever is in progress: panning, a corner or label drag, and the tool with its
// clicks. Dragging writes each movement straight into the plan, so undoing it means putting the
// saved starting position back.
void PlanView::cancelEdit()
{
    panEnd();
    if (m_DragCorner >= 0)
    {
        std::vector<PlanPoint> area = sitePlan().area();
        if (size_t(m_DragCorner) < area.size())
            area[size_t(m_DragCorner)] = m_DragFrom;
        sitePlan().setArea(area);
        m_DragCorner = -1;
    }
    if (m_DragLabel >= 0)
    {
        sitePlan().moveLabel(size_t(m_DragLabel), m_LabelFrom);
        m_DragLabel = -1;
    }
    if (m_Window.HasCapture())
        m_Window.ReleaseMouse();
    startTool(TOOL_NONE);
}

// Decides what the press starts, in this order: panning with the space key held, the running tool,
// a corner, a label. A corner therefore wins over a label lying on the same spot. The searches
// store their result in the drag index, where -1 means no drag.
void PlanView::leftDown(wxPoint p)
{
    if (m_SpaceHeld)
        panStart(p);
    else if (m_Tool != TOOL_NONE)
        click(p);
    else if ((m_DragCorner = cornerAt(p)) >= 0)
        m_DragFrom = sitePlan().area()[size_t(m_DragCorner)];
    else if ((m_DragLabel = labelAt(p)) >= 0)
    {
        m_LabelFrom = sitePlan().labels()[size_t(m_DragLabel)].at;
        const PlanPoint grip = windowToPlan(p);
        // Keeps the distance between the pointer and the label's anchor, so the label does not
        // jump to the pointer. Anchor (10, 20) gripped at (12, 21) gives (2, 1); dragging to (30,
        // 40) then puts the anchor at (28, 39).
        m_LabelGrip = {grip.x - m_LabelFrom.x, grip.y - m_LabelFrom.y};
    }
    // With the mouse captured, movements and the release still arrive when the pointer leaves the
    // window.
    if ((m_DragCorner >= 0 || m_DragLabel >= 0) && m_Window.IsShownOnScreen())
        m_Window.CaptureMouse();
}

// Returns whether the movement belonged to a pan or drag. Panning is asked first, and without any
// drag the result is false.
bool PlanView::dragTo(wxPoint p)
{
    if (panTo(p))
        return true;
    SitePlan& plan = sitePlan();
    if (m_DragLabel >= 0)
    {
        const PlanPoint at = windowToPlan(p);
        plan.moveLabel(size_t(m_DragLabel), {at.x - m_LabelGrip.x, at.y - m_LabelGrip.y});
        m_Window.Refresh(true, nullptr);
        return true;
    }
    if (m_DragCorner < 0)
        return false;
    std::vector<PlanPoint> area = plan.area();
    if (size_t(m_DragCorner) < area.size())
    {
        // An invalid outline is let through during the drag, so the corner can pass over other
        // edges; endCornerDrag() judges only the final position.
        area[size_t(m_DragCorner)] = windowToPlan(p);
        plan.setArea(area);
        m_Window.Refresh(true, nullptr);
    }
    return true;
}

void PlanView::leftUp()
{
    panEnd();
    // Released before endCornerDrag(), which may open a message box that needs the mouse.
    if ((m_DragCorner >= 0 || m_DragLabel >= 0) && m_Window.HasCapture())
        m_Window.ReleaseMouse();
    m_DragLabel = -1; // the label stays where it was dropped
    if (m_DragCorner >= 0)
        endCornerDrag();
}

// The capture is already gone here, so nothing is released. A label stays at its last position,
// and a corner goes through the same check as after a normal drop.
void PlanView::captureLost()
{
    m_Panning = false;
    m_DragLabel = -1;
    if (m_DragCorner >= 0)
        endCornerDrag();
}

void PlanView::endCornerDrag()
{
    SitePlan& plan = sitePlan();
    std::vector<PlanPoint> area = plan.area();
    const size_t corner = size_t(m_DragCorner);
    // Cleared before the message box below, so that mouse movements arriving meanwhile no longer
    // drag the corner.
    m_DragCorner = -1;
    // With fewer than three corners the outline cannot be valid wherever the corner lies, so the
    // move is accepted. Such remainders occur because deleteMenuCorner() lets an area shrink below
    // three.
    if (corner < area.size() && area.size() >= 3 && plan.areaProblem() != AreaProblem::None)
    {
        // Fetched before the corner goes back, since afterwards areaProblem() would describe the
        // restored outline.
        const wxString why = areaProblemText(plan.areaProblem());
        area[corner] = m_DragFrom;
        plan.setArea(area);
        m_Window.Refresh(true, nullptr);
        tell(&m_Window, why + _(L" Der Eckpunkt bleibt, wo er war."));
    }
    m_Window.Refresh(true, nullptr);
}

// Remembers the corner under the pointer in m_MenuCorner for deleteMenuCorner(), which gets no
// position of its own. Without a hit it holds -1 and the menu gets no entry.
void PlanView::addCornerItem(wxMenu& menu, wxPoint p, int id)
{
    m_MenuCorner = cornerAt(p);
    if (m_MenuCorner >= 0)
    {
        menu.AppendSeparator();
        menu.Append(id, _(L"Eckpunkt löschen"));
    }
}

void PlanView::addLabelItem(wxMenu& menu, wxPoint p, int id)
{
    m_MenuLabel = labelAt(p);
    if (m_MenuLabel >= 0)
    {
        menu.AppendSeparator();
        menu.Append(id, _(L"Beschriftung löschen"));
    }
}

void PlanView::addBuildingItems(wxMenu& menu, wxPoint p, int heightId, int deleteId)
{
    m_MenuBuilding = -1;
    const PlanPoint at = windowToPlan(p);
    const std::vector<PlanBuilding>& buildings = sitePlan().buildings();
    // Searches from the last building backwards and stops at the first hit, so where outlines
    // overlap the later one is offered. A point on the outline's edge counts as a hit.
    for (size_t i = buildings.size(); i-- > 0 && m_MenuBuilding < 0;)
    {
        std::vector<SitePoint> outline;
        for (const PlanPoint& c : buildings[i].corners)
            outline.push_back({c.x, c.y});
        if (pointInPolygon(outline, {at.x, at.y}) != PolygonPlace::Outside)
            m_MenuBuilding = int(i);
    }
    if (m_MenuBuilding < 0)
        return;
    const wxString name = wxString::FromUTF8(buildings[size_t(m_MenuBuilding)].name.c_str());
    menu.AppendSeparator();
    menu.Append(heightId, wxString::Format(_(L"Gebäude \"%s\" ändern …"), name));
    menu.Append(deleteId, wxString::Format(_(L"Gebäude \"%s\" löschen"), name));
}

void PlanView::changeMenuBuilding()
{
    const std::vector<PlanBuilding>& buildings = sitePlan().buildings();
    // The index dates from when the menu was built, so it is checked against the present list
    // before use.
    if (m_MenuBuilding >= 0 && size_t(m_MenuBuilding) < buildings.size())
        askBuilding(&m_Window, buildings[size_t(m_MenuBuilding)], m_MenuBuilding);
    m_MenuBuilding = -1;
    m_Window.Refresh(true, nullptr);
}

void PlanView::deleteMenuBuilding()
{
    if (m_MenuBuilding >= 0)
        sitePlan().removeBuilding(size_t(m_MenuBuilding));
    m_MenuBuilding = -1;
    m_Window.Refresh(true, nullptr);
}

void PlanView::deleteMenuLabel()
{
    if (m_MenuLabel >= 0)
        sitePlan().removeLabel(size_t(m_MenuLabel));
    m_MenuLabel = -1;
    m_Window.Refresh(true, nullptr);
}

// Tries the deletion on a copy and stores it only if the remaining outline is valid or has fewer
// than three corners. The user can thus remove an area corner by corner, while a deletion that
// would make the border cross itself is refused.
void PlanView::deleteMenuCorner()
{
    SitePlan& plan = sitePlan();
    std::vector<PlanPoint> area = plan.area();
    if (m_MenuCorner < 0 || size_t(m_MenuCorner) >= area.size())
        return;
    area.erase(area.begin() + m_MenuCorner);
    m_MenuCorner = -1;
    std::vector<SitePoint> corners;
    for (const PlanPoint& c : area)
        corners.push_back({c.x, c.y});
    const AreaProblem problem = polygonProblem(corners);
    if (area.size() >= 3 && problem != AreaProblem::None)
    {
        tell(&m_Window, areaProblemText(problem) + _(L" Der Eckpunkt wurde nicht gelöscht."));
        return;
    }
    plan.setArea(area);
    // Still a problem here means fewer than three corners are left. The deletion has been stored
    // already; the message only says that no area applies until there are enough again.
    if (problem != AreaProblem::None)
        tell(&m_Window,
             areaProblemText(problem) + _(L" Bis dahin gibt es keinen kontrollierbaren Bereich."));
    m_Window.Refresh(true, nullptr);
}
