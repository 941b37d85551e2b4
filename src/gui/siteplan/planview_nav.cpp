// The plan's view on the window: fitted once, then zoomed with the wheel or + and −, panned
// with the middle button or the space bar held, and refitted only on the user's word. An edit
// never moves it, so that what is dragged lands where it is released.
#include "siteplan/planview.h"

#include <algorithm>
#include <cmath>

#include <wx/defs.h>
#include <wx/window.h>

#include "project/io.h"

namespace
{
// One notch of the wheel or one press of + or −.
const double kZoomStep = 1.25;
// How far the view may zoom out from and into the whole plan's fit.
const double kZoomOut = 8.0;
const double kZoomIn = 200.0;
} // namespace

PlanFrame PlanView::frame(wxSize target)
{
    const SitePlan& plan = FileIO::getInstance()->getSitePlan();
    if (!m_ViewSet || m_ViewImage != plan.imageId() || (m_ViewFitted && target != m_ViewSize))
    {
        m_WindowFrame = fitPlan(plan, configs(), target);
        m_ViewSet = m_ViewFitted = true;
        m_ViewImage = plan.imageId();
    }
    else if (target != m_ViewSize)
        m_WindowFrame = m_WindowFrame.resized(m_ViewSize.x, m_ViewSize.y, target.x, target.y);
    m_ViewSize = target;
    return m_WindowFrame;
}

void PlanView::showWholePlan()
{
    m_ViewSet = false;
    if (m_ShowPlan)
        m_ShowPlan(false);
    m_Window.Refresh(true, nullptr);
}

double PlanView::fitZoom()
{
    return fitPlan(FileIO::getInstance()->getSitePlan(), configs(), m_ViewSize).zoom;
}

void PlanView::zoomAt(double factor, wxPoint p)
{
    if (!m_ViewSet)
        return;
    const double fit = fitZoom();
    m_WindowFrame =
        m_WindowFrame.zoomedAt(factor, p.x, p.y, std::min(m_WindowFrame.zoom, fit / kZoomOut),
                               std::max(m_WindowFrame.zoom, fit * kZoomIn));
    m_ViewFitted = false;
    m_Window.Refresh(true, nullptr);
}

void PlanView::wheel(wxPoint p, int rotation, int delta)
{
    if (rotation != 0 && delta > 0)
        zoomAt(std::pow(kZoomStep, std::max(-4.0, std::min(4.0, double(rotation) / delta))), p);
}

void PlanView::panStart(wxPoint p)
{
    m_Panning = m_ViewSet;
    m_PanFrom = p;
    if (m_Panning && m_Window.IsShownOnScreen() && !m_Window.HasCapture())
        m_Window.CaptureMouse();
}

bool PlanView::panTo(wxPoint p)
{
    if (!m_Panning)
        return false;
    m_WindowFrame = m_WindowFrame.panned(p.x - m_PanFrom.x, p.y - m_PanFrom.y);
    m_PanFrom = p;
    m_ViewFitted = false;
    m_Window.Refresh(true, nullptr);
    return true;
}

void PlanView::panEnd()
{
    if (m_Panning && m_Window.HasCapture())
        m_Window.ReleaseMouse();
    m_Panning = false;
}

bool PlanView::keyDown(int code)
{
    const wxPoint centre(m_ViewSize.x / 2, m_ViewSize.y / 2);
    switch (code)
    {
    case WXK_ESCAPE:
        cancelEdit();
        return true;
    case '+':
    case '=':
    case WXK_NUMPAD_ADD:
        zoomAt(kZoomStep, centre);
        return true;
    case '-':
    case WXK_NUMPAD_SUBTRACT:
        zoomAt(1 / kZoomStep, centre);
        return true;
    case WXK_SPACE:
        m_SpaceHeld = true;
        return true;
    default:
        return false;
    }
}

bool PlanView::keyUp(int code)
{
    if (code != WXK_SPACE)
        return false;
    m_SpaceHeld = false;
    panEnd();
    return true;
}
