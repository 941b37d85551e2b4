// The site plan page: the plan to a stated scale with the safety distance of every
// configuration at its antenna's place, the controllable area and the verdicts; turned on a
// standing sheet when the plan lies across better.
#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/affinematrix2d.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/intl.h>

#ifdef __WXGTK__
#include <cairo.h>
#else
using cairo_t = void;
#endif

#include "fieldview/plot.h"
#include "helpers.h"
#include "printing/printing.h"
#include "project/io.h"
#include "siteplan/planview.h"

namespace
{

// Picture pixels per millimetre of paper: about 200 dpi.
const int kPixelsPerMm = 8;

// The key's line for each configuration: what is drawn for it and its verdict.
std::vector<wxString> keyEntries(const SitePlan& plan, const std::vector<PlanConfig>& configs)
{
    std::vector<wxString> entries;
    for (const PlanConfig& c : configs)
    {
        const wxString what =
            c.sources.empty() ? wxString::Format(_(L"Sicherheitsabstand Fernfeld %s m"),
                                                 c.farDistance >= 0 ? germanNumber(c.farDistance, 2)
                                                                    : wxString("-"))
                              : wxString(_(L"Einhüllende Nahfeld"));
        entries.push_back(wxString::Format(_(L"Konfiguration %s (Antenne \"%s\"), %s: %s"), c.name,
                                           wxString::FromUTF8(c.antenna.c_str()), what,
                                           planVerdictText(c)) +
                          _(L"; räumlich: ") + planSpaceText(c.space, plan));
    }
    return entries;
}

// The key's line for each antenna over all its configurations, with its nearest approach to
// the area's boundary.
std::vector<wxString> antennaEntries(const SitePlan& plan, const std::vector<PlanAntenna>& antennas)
{
    std::vector<wxString> entries;
    for (const PlanAntenna& a : antennas)
    {
        wxString entry =
            wxString::Format(_(L"Antenne \"%s\" über alle Konfigurationen: %s"),
                             wxString::FromUTF8(a.name.c_str()), planVerdictText(a.verdict));
        if (a.gap.known)
            entry += "; " + planGapText(a.gap);
        entry += _(L"; räumlich: ") + planSpaceText(a.space, plan);
        entries.push_back(entry);
    }
    return entries;
}
} // namespace

double QuickPrint::planScale(double needed)
{
    if (!(needed > 0) || !std::isfinite(needed))
        return 1.0;
    double p = std::pow(10.0, std::floor(std::log10(needed)));
    for (;;)
    {
        for (double f : {1.0, 2.0, 2.5, 5.0})
            if (f * p >= needed * (1 - 1e-12))
                return f * p;
        p *= 10;
    }
}

bool QuickPrint::pageWantsLandscape(int page) const
{
    if (page < 1 || page > int(m_Pages.size()) || m_Pages[page - 1].kind != PrintPage::SITE_PLAN ||
        m_Pages[page - 1].index != 0)
        return false;
    FileIO* io = FileIO::getInstance();
    const SitePlan& plan = io->getSitePlan();
    if (!plan.hasImage())
        return false;
    // About the room the drawing has on A4 either way, in millimetres, below the heading and
    // above the key: across when the whole plan comes out a tenth larger so.
    const std::vector<PlanConfig> configs = planConfigs(plan, io->getGridTable(), PlanEnvelopes());
    const double standing = fitPrintedPlan(plan, configs, wxSize(180, 190)).zoom;
    const double lying = fitPrintedPlan(plan, configs, wxSize(267, 115)).zoom;
    return lying > 1.1 * standing;
}

bool QuickPrint::turnOnSheet(wxDC& dc, int page)
{
    wxPrintData& print = m_PageSetupData.GetPrintData();
    const wxSize sheet = dc.GetSize();
    cairo_t* cairo = nullptr;
#ifdef __WXGTK__
    if (!dc.CanUseTransformMatrix())
        cairo = static_cast<cairo_t*>(dc.GetImpl()->GetCairoContext());
#endif
    if (print.GetOrientation() == wxLANDSCAPE || sheet.x <= 0 || sheet.x >= sheet.y ||
        (!dc.CanUseTransformMatrix() && !cairo) || !pageWantsLandscape(page))
        return false;

    // The design area as on paper laid across, fitted into that sheet's margins and centred.
    print.SetOrientation(wxLANDSCAPE);
    OnBeginPrinting();
    int widthMm = 0, heightMm = 0;
    GetPageSizeMM(&widthMm, &heightMm);
    const double perMm = double(sheet.y) / std::max(1, std::max(widthMm, heightMm));
    const double roomX = sheet.y - (m_MarginLeft + m_MarginRight) * perMm;
    const double roomY = sheet.x - (m_MarginTop + m_MarginBottom) * perMm;
    const double scale = std::min(roomX / m_PageWidth, roomY / m_PageHeight);
    const double left = m_MarginLeft * perMm + (roomX - m_PageWidth * scale) / 2;
    const double top = m_MarginTop * perMm + (roomY - m_PageHeight * scale) / 2;
    dc.SetLogicalOrigin(0, 0);
    if (cairo)
    {
        // The DC maps the page onto the sheet laid across; cairo turns that onto the paper.
        dc.SetUserScale(scale, scale);
        dc.SetDeviceOrigin(int(left), int(top));
#ifdef __WXGTK__
        cairo_save(cairo);
        cairo_translate(cairo, 0, sheet.y);
        cairo_rotate(cairo, -M_PI / 2);
#endif
        m_TurnedCairo = cairo;
        return true;
    }
    // The DC applies its matrix to the page's own coordinates, before its scale and origin:
    // the whole way onto the paper goes into the matrix. The page across the sheet at (x, y)
    // lands on it at (y, sheet height - x), its top along the sheet's left edge.
    wxAffineMatrix2D turn;
    turn.Translate(0, sheet.y);
    turn.Rotate(-M_PI / 2);
    turn.Translate(left, top);
    turn.Scale(scale, scale);
    dc.SetUserScale(1, 1);
    dc.SetDeviceOrigin(0, 0);
    if (dc.SetTransformMatrix(turn))
        return true;
    print.SetOrientation(wxPORTRAIT);
    OnBeginPrinting();
    return false;
}

void QuickPrint::endTurn(wxDC& dc)
{
    if (m_TurnedCairo)
    {
#ifdef __WXGTK__
        cairo_restore(static_cast<cairo_t*>(m_TurnedCairo));
#endif
        m_TurnedCairo = nullptr;
    }
    else
        dc.ResetTransformMatrix();
    m_PageSetupData.GetPrintData().SetOrientation(wxPORTRAIT);
    OnBeginPrinting();
}

bool QuickPrint::printSitePlan(wxDC& dc)
{
    clearPage(dc);
    m_CursorX = 0;
    m_CursorY = 0;
    FileIO* io = FileIO::getInstance();
    const SitePlan& plan = io->getSitePlan();
    if (!plan.hasImage())
        return true;

    // Every configuration with the envelope its field page was computed with.
    std::vector<PlanConfig> configs = planConfigs(plan, io->getGridTable(), PlanEnvelopes());
    for (PlanConfig& c : configs)
    {
        if (c.sources.empty())
            continue;
        for (PrintPage& p : m_Pages)
            if (p.kind == PrintPage::FIELD && p.col == c.col)
            {
                if (!p.computed && !computeFieldPage(p, EnvelopeProgress()))
                    return false;
                c.computed = true;
                c.envelope = p.borders[VIEW_XY];
                c.gridEdge = p.gridEdge[VIEW_XY];
                c.verdict = plan.verdictForEnvelope(c.antenna, c.envelope, c.gridEdge);
            }
    }

    dc.SetFont(m_FontBold);
    printLine(dc, _(L"Lageplan mit den standortbezogenen Sicherheitsabständen"),
              wxTEXT_ALIGNMENT_LEFT);
    dc.SetFont(m_FontNormal);
    const int scaleLine = m_CursorY;
    lineDown(dc);

    // Below the picture: one entry per configuration and one for the area, each with its
    // line sample and broken into lines where it would run past the page.
    dc.SetFont(m_FontSmall);
    const int line = dc.GetCharHeight();
    const int indent = mm(14);
    const std::vector<wxString> entries = keyEntries(plan, configs);
    const std::vector<wxString> rules = {planDeclaredText(plan), planSpaceRule(plan)};
    const std::vector<PlanAntenna> antennas = planAntennas(plan, configs);
    const std::vector<wxString> perAntenna = antennaEntries(plan, antennas);
    int keyLines = 2;
    for (const wxString& entry : rules)
        keyLines += int(wrapParts(dc, entry, " ", m_PageWidth).size());
    for (const wxString& entry : perAntenna)
        keyLines += int(wrapParts(dc, entry, " ", m_PageWidth - indent).size());
    for (const wxString& entry : entries)
        keyLines += int(wrapParts(dc, entry, " ", m_PageWidth - indent).size());
    const int footerTop = m_PageHeight - 2 * line - mm(8);
    const int textHeight = keyLines * line + mm(3);
    const int top = m_CursorY;
    const int widthMm = m_PageWidth / int(m_UnitsPerMm);
    const int heightMm = std::max(20, (footerTop - textHeight - top) / int(m_UnitsPerMm));
    const wxSize pixels(widthMm * kPixelsPerMm, heightMm * kPixelsPerMm);
    // Below the drawing, outside its frame: north arrow, scale bar and the field's key.
    int bandPixels = 0;
    {
        wxBitmap probe(pixels.x, 8);
        wxMemoryDC memory(probe);
        bandPixels = drawPlanKeyBand(memory, plan, PlanFrame(), configs, false).y;
    }
    const int drawingMm = std::max(10, heightMm - (bandPixels + kPixelsPerMm - 1) / kPixelsPerMm);
    const wxSize drawing(pixels.x, drawingMm * kPixelsPerMm);

    // Fitted to the print frame or the whole plan first, then widened to the next usual scale
    // around the same centre, so that the stated scale is exact on the paper.
    PlanFrame frame = fitPrintedPlan(plan, configs, drawing);
    dc.SetFont(m_FontNormal);
    m_CursorY = scaleLine;
    if (plan.hasScale())
    {
        const double needed = plan.metresPerPixel() / frame.zoom * kPixelsPerMm * 1000.0;
        const double scale = planScale(needed);
        const double cx = frame.origin.x + drawing.x / (2 * frame.zoom);
        const double cy = frame.origin.y + drawing.y / (2 * frame.zoom);
        frame.zoom = plan.metresPerPixel() * kPixelsPerMm * 1000.0 / scale;
        frame.origin.x = cx - drawing.x / (2 * frame.zoom);
        frame.origin.y = cy - drawing.y / (2 * frame.zoom);
        printLine(dc,
                  wxString::Format(_(L"Maßstab 1 : %s (auf A4 ohne Anpassung gedruckt)"),
                                   germanNumber(scale, scale < 10 ? 1 : 0)),
                  wxTEXT_ALIGNMENT_LEFT);
    }
    else
        printLine(dc, _(L"Der Lageplan hat keinen Maßstab: diese Seite ist nicht maßstäblich."),
                  wxTEXT_ALIGNMENT_LEFT);

    wxBitmap bitmap(pixels.x, pixels.y);
    {
        wxMemoryDC memory(bitmap);
        memory.SetBackground(*wxWHITE_BRUSH);
        memory.Clear();
        {
            wxBitmap part(drawing.x, drawing.y);
            wxMemoryDC partDc(part);
            drawPlanPicture(partDc, plan, decodePlanImage(plan), frame, configs);
            partDc.SelectObject(wxNullBitmap);
            memory.DrawBitmap(part, 0, 0);
        }
        {
            wxBitmap band(pixels.x, pixels.y - drawing.y);
            wxMemoryDC bandDc(band);
            bandDc.SetBackground(*wxWHITE_BRUSH);
            bandDc.Clear();
            drawPlanKeyBand(bandDc, plan, frame, configs, true);
            bandDc.SelectObject(wxNullBitmap);
            memory.DrawBitmap(band, 0, drawing.y);
        }
        memory.SelectObject(wxNullBitmap);
    }
    {
        wxMemoryDC memory(bitmap);
        dc.StretchBlit(0, top, widthMm * int(m_UnitsPerMm), heightMm * int(m_UnitsPerMm), &memory,
                       0, 0, pixels.x, pixels.y, wxCOPY);
    }
    dc.SetPen(wxPen(*wxBLACK, 5));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, top, widthMm * int(m_UnitsPerMm), drawingMm * int(m_UnitsPerMm));

    // The key to the lines, with each configuration's verdict.
    m_CursorY = top + heightMm * int(m_UnitsPerMm) + mm(3);
    dc.SetFont(m_FontSmall);
    auto sample = [&](const wxPen& pen) {
        wxPen thick = pen;
        thick.SetWidth(mm(0.6));
        dc.SetPen(thick);
        const int y = m_CursorY + line / 2;
        dc.DrawLine(0, y, mm(11), y);
    };
    sample(wxPen(wxColour(0, 150, 0), 3));
    m_CursorX = indent;
    printLine(dc, _(L"Grenze des kontrollierbaren Bereichs"), wxTEXT_ALIGNMENT_DEFAULT);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        sample(planPen(int(i), 3));
        m_CursorX = indent;
        printWrapped(dc, entries[i]);
    }
    for (size_t i = 0; i < perAntenna.size(); ++i)
    {
        if (antennas[i].configs.size() > 1)
            sample(wxPen(*wxBLACK, 3, wxPENSTYLE_DOT));
        m_CursorX = indent;
        printWrapped(dc, perAntenna[i]);
    }
    m_CursorX = 0;
    for (const wxString& rule : rules)
        printWrapped(dc, rule);
    return true;
}
