// The side-view pages after the site plan: both elevations of one antenna at one usual scale,
// what they show and the antenna's verdict in three dimensions.
#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/dc.h>
#include <wx/intl.h>

#include "helpers.h"
#include "printing/printing.h"
#include "project/io.h"
#include "siteplan/planview.h"

// Draws one page with both elevations of the antenna the page names, one above the other. Title
// and verdict are printed first, because the height they take decides how much room the views get.
// The extents of both views then settle one shared scale, and each view is drawn with it into its
// own frame. The result is true on each path, also when no scale can be found and the page keeps
// its text only.
bool QuickPrint::printSideView(wxDC& dc, const PrintPage& page)
{
    clearPage(dc);
    m_CursorX = 0;
    m_CursorY = 0;
    FileIO* io = FileIO::getInstance();
    const SitePlan& plan = io->getSitePlan();
    const std::string name(page.antenna.utf8_str());
    const std::vector<PlanConfig> configs = planConfigs(plan, io->getGridTable(), PlanEnvelopes());

    dc.SetFont(m_FontBold);
    printLine(dc, wxString::Format(_(L"Seitenansicht der Antenne \"%s\""), page.antenna),
              wxTEXT_ALIGNMENT_LEFT);
    dc.SetFont(m_FontNormal);
    // The scale depends on the space the wrapped text leaves, so its line stays blank for now and
    // the cursor returns here once it is known.
    const int scaleLine = m_CursorY;
    lineDown(dc);
    dc.SetFont(m_FontSmall);
    printWrapped(dc, _(L"Projektion: jede Zelle des Rechengitters, an deren Ecken E oder H den "
                       L"Grenzwert erreicht, ist senkrecht auf die Ansichtsebene projiziert, "
                       L"ebenso Gebäude und Grundstücksgrenze (deren weiteste Ausdehnung); ein "
                       L"Fernfeldabstand als Kreis um die Unterkante der Antenne. Der Boden gilt "
                       L"als eben. Höhen und Abstände in Metern."));
    for (const PlanAntenna& a : planAntennas(plan, configs))
        if (a.name == name)
            printWrapped(dc, _(L"Räumliche Beurteilung über alle Konfigurationen: ") +
                                 planSpaceText(a.space, plan));
    const int line = dc.GetCharHeight();
    const int footerTop = m_PageHeight - 2 * line - mm(8);
    const int top = m_CursorY + mm(2);
    // Each half gives up two text lines: one for the title above its frame, one as a gap below.
    const int viewHeight = (footerTop - top) / 2 - 2 * line;

    // One scale for both, the next usual one.
    double fit = 1e300;
    for (int which = 0; which < 2; ++which)
    {
        double w = 0, h = 0;
        if (sideExtent(plan, configs, name, which, w, h))
            fit = std::min(fit, std::min(m_PageWidth / w, viewHeight / h));
    }
    // Still 1e300 when neither view has an extent; zero or less when the text leaves the views no
    // height.
    if (!(fit < 1e300) || !(fit > 0))
        return true;
    // fit is in device units per metre. With 10 units per mm and a fit of 50, the exact scale is
    // 10000 / 50 = 200; if planScale made that 250, a metre would take 40 units.
    const double scale = planScale(1000.0 * m_UnitsPerMm / fit);
    const double perMetre = 1000.0 * m_UnitsPerMm / scale;
    dc.SetFont(m_FontNormal);
    m_CursorY = scaleLine;
    printLine(dc,
              wxString::Format(_(L"Maßstab 1 : %s (auf A4 ohne Anpassung gedruckt)"),
                               germanNumber(scale, scale < 10 ? 1 : 0)),
              wxTEXT_ALIGNMENT_LEFT);
    for (int which = 0; which < 2; ++which)
    {
        const int y = top + which * (viewHeight + 2 * line);
        dc.SetFont(m_FontSmall);
        dc.DrawText(sideTitle(plan, which), 0, y);
        const wxRect box(0, y + line, m_PageWidth, viewHeight);
        drawSideView(dc, box, perMetre, plan, configs, name, which, m_FontSmall);
        dc.SetPen(wxPen(*wxBLACK, 3));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(box);
    }
    return true;
}
