// The field view panel: its frame, scale and transforms, the mouse and the display toggles.
#include "fieldview/plot.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <wx/dcclient.h>
#include <wx/dcsvg.h>
#include <wx/log.h>
#include <wx/menu.h>

#include "project/io.h"
#include "readnec.h"
#include "siteplan/planview.h"

// clang-format off
wxBEGIN_EVENT_TABLE(FieldDisplay, wxPanel)
    EVT_PAINT(FieldDisplay::onPaint)
    EVT_RIGHT_DOWN(FieldDisplay::onMouseRight)
    EVT_LEFT_DOWN(FieldDisplay::onMouseLeft)
    EVT_MOTION(FieldDisplay::onMouseMove)
    EVT_LEFT_UP(FieldDisplay::onMouseUp)
    EVT_MOUSE_CAPTURE_LOST(FieldDisplay::onCaptureLost)
    EVT_MOUSEWHEEL(FieldDisplay::onWheel)
    EVT_MIDDLE_DOWN(FieldDisplay::onMiddleDown)
    EVT_MIDDLE_UP(FieldDisplay::onMiddleUp)
    EVT_KEY_DOWN(FieldDisplay::onKeyDown)
    EVT_KEY_UP(FieldDisplay::onKeyUp)
    EVT_MENU_RANGE(0, 4, FieldDisplay::onToggleLayer)
    EVT_MENU(5, FieldDisplay::onDeleteCorner)
    EVT_MENU(6, FieldDisplay::onDeleteLabel)
    EVT_SIZE(FieldDisplay::onSize)
    EVT_ERASE_BACKGROUND(FieldDisplay::onErase)
wxEND_EVENT_TABLE()
// clang-format on

namespace
{
// Keeps pixel positions of far-away points within what the drawing back-ends can take.
int toPixel(double x)
{
    if (!(x > -1e6))
        return -1000000;
    if (x > 1e6)
        return 1000000;
    return static_cast<int>(x);
}
} // namespace

FieldDisplay::FieldDisplay(wxWindow* parent, std::vector<ReadNEC*>& nearFields)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
              "panel"),
      m_NearFields(nearFields)
{
    // The paint handler covers every pixel through its own buffer.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetSize(360, 360);
    SetMinSize(wxSize(360, 360));
    SetBackgroundColour(*wxBLACK);
}

FieldDisplay::~FieldDisplay()
{
    hostPlan(nullptr);
}

bool FieldDisplay::isShown(const ReadNEC* data)
{
    return data && data->m_Plot && hasNearFieldData(data);
}

bool FieldDisplay::hasShownData() const
{
    return std::any_of(m_NearFields.begin(), m_NearFields.end(), isShown);
}

void FieldDisplay::hostPlan(PlanView* plan)
{
    if (m_Plan)
        m_Plan->m_ShowPlan = nullptr;
    m_Plan = plan;
    if (!plan)
        return;
    plan->m_ShowPlan = [this](bool forTool) {
        if (forTool)
            m_MeasureState = 0; // a click goes to one tool only
        if (m_ViewMode != VIEW_XY)
            setViewMode(VIEW_XY);
    };
}

bool FieldDisplay::planShown() const
{
    return m_Plan && !m_PlanSuppressed && m_ViewMode == VIEW_XY &&
           FileIO::getInstance()->getSitePlan().hasImage();
}

bool FieldDisplay::planOnWindow() const
{
    return m_Plan && m_Plan->m_OnWindow && planShown();
}

void FieldDisplay::setViewMode(VIEWS v)
{
    m_ViewMode = v;
    Refresh(true, nullptr);
}

void FieldDisplay::getBBox(float& xmin, float& xmax, float& ymin, float& ymax, float& zmin,
                           float& zmax)
{
    envelopeBBox(shownSources(), xmin, xmax, ymin, ymax, zmin, zmax);
}

void FieldDisplay::setScale(wxDC& dc, bool useDcSize)
{
    const wxSize size = (useDcSize ? dc.GetSize() : GetClientSize()) - m_KeyRoom;
    float xmin, xmax, ymin, ymax, zmin, zmax;
    getBBox(xmin, xmax, ymin, ymax, zmin, zmax);
    const double dX = double(xmax) - xmin;
    const double dY = double(ymax) - ymin;
    const double dZ = double(zmax) - zmin;
    const int t = dc.GetTextExtent(_(" [X] +100.0 m 00m")).x;

    // One scale for all three views: the larger extent of each screen axis decides. A flat
    // data set leaves one of them 0, then the other decides; a single point counts as 1 m.
    double spanH = std::max(dX, dY);
    double spanV = std::max(dY, dZ);
    if (!(spanH > 0))
        spanH = spanV;
    if (!(spanV > 0))
        spanV = spanH;
    if (!(spanH > 0))
        spanH = spanV = 1.0;
    // A target narrower than the label room still gets one pixel to draw in.
    const double roomW = std::max(size.x - t, 1);
    const double roomH = std::max(size.y - t, 1);
    double scale = std::min(roomW / spanH, roomH / spanV);
    // Whole pixels per metre, unless the data is wider in metres than the target in pixels.
    if (scale >= 1.0)
        scale = std::floor(scale);

    // Grid step: the power of two nearest to a hundredth of the smaller horizontal extent;
    // data flat in X or Y falls back to the larger one, then to Z, then to 1 m.
    double base = std::min(dX, dY);
    if (!(base > 0))
        base = std::max(dX, dY);
    if (!(base > 0))
        base = dZ;
    if (!(base > 0))
        base = 1.0;
    double step = std::pow(2.0, std::floor(std::log2(0.01 * base) + 0.5));
    m_Step = static_cast<float>(step);
    wxLogVerbose("m_Step = %g", m_Step);

    // At least 5 pixels per grid cell; the bound only matters for a scale that is 0.
    for (int i = 0; i < 2100 && std::floor(step * scale) < 5; ++i)
        step *= 2.0;
    const double cell = std::floor(step * scale);
    m_Step = static_cast<float>(step);
    m_Scale = static_cast<float>(cell / step);
}

FieldDisplay::Target FieldDisplay::measureTarget(wxDC& dc, bool useDcSize)
{
    Target t;
    const wxSize dcSize = dc.GetSize();
    const bool svg = dynamic_cast<wxSVGFileDC*>(&dc) != nullptr;
    const wxSize size = (useDcSize || svg) ? dcSize : GetClientSize();
    t.width = size.x - m_KeyRoom.x;
    t.height = size.y - m_KeyRoom.y;
    t.dcWidth = dcSize.x - m_KeyRoom.x;
    t.dcHeight = dcSize.y - m_KeyRoom.y;
    t.labelHalf = dc.GetTextExtent(_("[X] +100.0 m")).x / 2;
    return t;
}

wxPoint FieldDisplay::toScreen(const Target& t, float h, float v) const
{
    const double x = std::floor((t.width - double(m_HMax - m_HMin) * m_Scale) / 2 +
                                double(h - m_HMin) * m_Scale + t.labelHalf + 0.5);
    const double y = std::floor((t.height - double(m_VMax - m_VMin) * m_Scale) / 2 +
                                double(m_VMax - v) * m_Scale + 0.5);
    return wxPoint(toPixel(x), toPixel(y));
}

void FieldDisplay::fromScreen(const Target& t, wxPoint p, float& h, float& v) const
{
    double hh =
        (p.x - t.labelHalf - (t.dcWidth - double(m_HMax - m_HMin) * m_Scale) / 2) / m_Scale +
        m_HMin;
    double vv = m_VMax - (p.y - (t.dcHeight - double(m_VMax - m_VMin) * m_Scale) / 2) / m_Scale;
    hh -= m_HRes / 2;
    vv += m_VRes / 2;
    const double hs = m_HRes / 2;
    const double vs = m_VRes / 2;
    h = static_cast<float>(hs * std::floor(hh / hs + 0.5));
    v = static_cast<float>(vs * std::floor(vv / vs + 0.5));
}

wxPoint FieldDisplay::transformToScreen(wxDC& dc, float h, float v, bool useDcSize)
{
    return toScreen(measureTarget(dc, useDcSize), h, v);
}

void FieldDisplay::transformFromScreen(wxDC& dc, wxPoint p, float& h, float& v)
{
    fromScreen(measureTarget(dc, true), p, h, v);
}

bool FieldDisplay::frameUsable() const
{
    return std::isfinite(m_Scale) && m_Scale > 0 && std::isfinite(m_Step) && m_Step > 0 &&
           std::isfinite(m_Scale * m_Step) && std::isfinite(m_HMax - m_HMin) &&
           std::isfinite(m_VMax - m_VMin) && m_HMin <= m_HMax && m_VMin <= m_VMax;
}

void FieldDisplay::onMouseRight(wxMouseEvent& event)
{
    wxMenu menu;
    menu.Append(0, "Gitter an/aus");
    menu.Append(1, "Felddarstellung an/aus");
    menu.Append(2, _(L"Einhüllende an/aus"));
    menu.Append(3, _(L"vereinfachte Einhüllende an/aus"));
    menu.Append(4, _("Antennenstruktur an/aus"));
    if (planOnWindow())
    {
        m_Plan->addCornerItem(menu, event.GetPosition(), 5);
        m_Plan->addLabelItem(menu, event.GetPosition(), 6);
        m_Plan->addBuildingItems(menu, event.GetPosition(), 7, 8);
        menu.Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { m_Plan->changeMenuBuilding(); }, 7);
        menu.Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { m_Plan->deleteMenuBuilding(); }, 8);
    }
    PopupMenu(&menu, event.GetPosition());
}

void FieldDisplay::onMouseLeft(wxMouseEvent& event)
{
    // On the plan, clicks go to its tools and its area's corners, never to the measuring tool.
    if (planOnWindow())
    {
        SetFocus(); // for the plan's keys
        m_Plan->leftDown(event.GetPosition());
        event.Skip();
        return;
    }
    if (m_MeasureState == 1)
    {
        m_MeasureStart = event.GetPosition();
        m_MeasureState = 2;
    }
    else if (m_MeasureState == 2)
    {
        m_MeasureEnd = event.GetPosition();
        m_MeasureState = 3;
        // Without a shown data set there is no frame to measure in.
        if (hasShownData() && frameUsable())
        {
            wxClientDC dc(this);
            dc.SetFont(GetFont()); // the font the window's picture is measured with
            Line2D line;
            transformFromScreen(dc, m_MeasureStart, line.x1, line.y1);
            transformFromScreen(dc, m_MeasureEnd, line.x2, line.y2);
            m_Measures[m_ViewMode].push_back(line);
        }
    }
    event.Skip();
}

void FieldDisplay::onMouseMove(wxMouseEvent& event)
{
    if (m_Plan && m_Plan->dragTo(event.GetPosition()))
    {
        event.Skip();
        return;
    }
    if (m_MeasureState == 2)
    {
        m_MeasureEnd = event.GetPosition();
        // Only the previous and the new measuring line change on the window.
        const wxRect area = movedArea();
        Refresh(true, &area);
    }
    event.Skip();
}

void FieldDisplay::onMouseUp(wxMouseEvent& event)
{
    if (m_Plan)
        m_Plan->leftUp();
    event.Skip();
}

void FieldDisplay::onCaptureLost(wxMouseCaptureLostEvent&)
{
    if (m_Plan)
        m_Plan->captureLost();
}

void FieldDisplay::onWheel(wxMouseEvent& event)
{
    if (planOnWindow())
        m_Plan->wheel(event.GetPosition(), event.GetWheelRotation(), event.GetWheelDelta());
    else
        event.Skip();
}

void FieldDisplay::onMiddleDown(wxMouseEvent& event)
{
    if (planOnWindow())
    {
        SetFocus();
        m_Plan->panStart(event.GetPosition());
    }
    event.Skip();
}

void FieldDisplay::onMiddleUp(wxMouseEvent& event)
{
    if (m_Plan)
        m_Plan->panEnd();
    event.Skip();
}

void FieldDisplay::onKeyDown(wxKeyEvent& event)
{
    if (!planOnWindow() || !m_Plan->keyDown(event.GetKeyCode()))
        event.Skip();
}

void FieldDisplay::onKeyUp(wxKeyEvent& event)
{
    if (!m_Plan || !m_Plan->keyUp(event.GetKeyCode()))
        event.Skip();
}

bool FieldDisplay::cancelTools()
{
    bool left = false;
    if (m_MeasureState == 1 || m_MeasureState == 2)
    {
        // The line being drawn goes; the finished ones stay.
        m_MeasureState = 0;
        Refresh(true, nullptr);
        left = true;
    }
    if (m_Plan && (m_Plan->m_Tool != PlanView::TOOL_NONE || m_Plan->draggedCorner() >= 0 ||
                   m_Plan->panning()))
    {
        m_Plan->cancelEdit();
        left = true;
    }
    return left;
}

void FieldDisplay::onDeleteCorner(wxCommandEvent&)
{
    if (m_Plan)
        m_Plan->deleteMenuCorner();
}

void FieldDisplay::onDeleteLabel(wxCommandEvent&)
{
    if (m_Plan)
        m_Plan->deleteMenuLabel();
}

void FieldDisplay::onToggleLayer(wxCommandEvent& event)
{
    // The context menu's switches by their ids: grid, field, envelope, simplified envelope,
    // wires.
    bool* const layers[] = {&m_ShowGrid, &m_ShowField, &m_ShowBorder, &m_ShowSimpleBorder,
                            &m_ShowStructure};
    const int id = event.GetId();
    if (id >= 0 && id < int(sizeof layers / sizeof layers[0]))
        *layers[id] = !*layers[id];
    Refresh(true, nullptr);
}

void FieldDisplay::onSize(wxSizeEvent&)
{
    Refresh(true, nullptr);
}

void FieldDisplay::onErase(wxEraseEvent&) {}
