// The print job: page bookkeeping, geometry and the drawing primitives of every page.
#include "printing/printing.h"

#include <algorithm>
#include <cmath>

#include <wx/datetime.h>
#include <wx/dc.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "fieldview/plot.h"
#include "list.h"
#include "platform_fonts.h"
#include "progress.h"
#include "project/io.h"

namespace
{
// Font heights are given in millimetres and turned into design units, so the printed
// size does not depend on the printer's resolution.
wxFont pixelFont(float heightMm, wxFontFamily family, wxFontWeight weight)
{
    // Width 0 lets the system choose the width that suits the height. The height is cut to whole
    // units: 4.298808 mm times 20 is 85.98 and becomes 85.
    return wxFont(wxSize(0, int(heightMm * 20.0f)), family, wxFONTSTYLE_NORMAL, weight, false,
                  printFaceName(family), wxFONTENCODING_DEFAULT);
}
} // namespace

QuickPrint::QuickPrint(wxString title) : wxPrintout(title)
{
    m_FontNormal = pixelFont(4.298808f, wxFONTFAMILY_SWISS, wxFONTWEIGHT_NORMAL);
    m_FontBold = pixelFont(4.298808f, wxFONTFAMILY_SWISS, wxFONTWEIGHT_BOLD);
    m_FontSmall = pixelFont(2.8388f, wxFONTFAMILY_SWISS, wxFONTWEIGHT_NORMAL);
    m_FontData = pixelFont(4.512f, wxFONTFAMILY_TELETYPE, wxFONTWEIGHT_NORMAL);
    m_FontTable = pixelFont(3.572f, wxFONTFAMILY_SWISS, wxFONTWEIGHT_NORMAL);
    m_FontTableBold = pixelFont(3.572f, wxFONTFAMILY_SWISS, wxFONTWEIGHT_BOLD);

    // The job's own paper and margins; the print command sets the same again.
    wxPrintData printData;
    printData.SetPaperId(wxPaperSize(m_PaperId));
    printData.SetOrientation(wxPrintOrientation(m_Orientation));
    m_PageSetupData = wxPageSetupDialogData(printData);
    m_PageSetupData.SetMarginTopLeft(wxPoint(m_MarginLeft, m_MarginTop));
    m_PageSetupData.SetMarginBottomRight(wxPoint(m_MarginRight, m_MarginBottom));

    // Fixes the page list already at construction, because GetPageInfo and HasPage answer from
    // m_PageCount.
    planPages();
}

void QuickPrint::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = 1;
    *maxPage = m_PageCount;
    *pageFrom = 1;
    *pageTo = m_PageCount;
}

bool QuickPrint::HasPage(int page)
{
    return page >= 1 && page <= m_PageCount;
}

bool QuickPrint::OnBeginDocument(int startPage, int endPage)
{
    wxLogVerbose("beginning to print document, from page %d to %d", startPage, endPage);
    // The field pages' envelopes are computed before the first page goes out, so that
    // cancelling prints nothing.
    bool done = true;
    // The dialog appears only when there is work: pages without data sets and pages computed
    // earlier do not count.
    if (std::any_of(m_Pages.begin(), m_Pages.end(),
                    [](const PrintPage& p) { return !p.sources.empty() && !p.computed; }))
    {
        ProgressWindow progress(_(L"Bestimme Einhüllende..."), wxString(), nullptr,
                                ProgressWindow::CANCELLABLE);
        done = computeFieldPages(progress.callback());
    }
    // After a cancel the base class is not called, and the false result stops the document.
    return done && wxPrintout::OnBeginDocument(startPage, endPage);
}

void QuickPrint::OnBeginPrinting()
{
    // The paper size is in whole millimetres, like the margins. It is sorted into short and long
    // side, so the result does not depend on which way round it is reported.
    wxSize paper = m_PageSetupData.GetPaperSize();
    int s = std::min(paper.x, paper.y);
    int l = std::max(paper.x, paper.y);
    const float tenth = 0.1f;
    bool portrait = m_PageSetupData.GetPrintData().GetOrientation() != wxLANDSCAPE;
    // The short side runs across a portrait sheet and so loses the left and right margins; on a
    // landscape sheet it runs downwards and loses the top and bottom ones.
    int across = portrait ? s - m_MarginLeft - m_MarginRight : s - m_MarginTop - m_MarginBottom;
    int along = portrait ? l - m_MarginTop - m_MarginBottom : l - m_MarginLeft - m_MarginRight;
    // A paper size the margins do not leave room on keeps the A4 portrait area.
    if (across <= 0 || along <= 0)
    {
        m_PageWidth = 3200;
        m_PageHeight = 5220;
        return;
    }
    if (portrait)
    {
        // The short side sets the scale and the other follows from the ratio. A4 portrait: 21 -
        // 2.5 - 2.5 = 16 cm gives 3200 units, and 3200 * 261 / 160 gives a height of 5220.
        m_PageWidth =
            int((s * tenth - m_MarginLeft * tenth - m_MarginRight * tenth) * m_UnitsPerCm);
        m_PageHeight = int(double(m_PageWidth) * along / across);
    }
    else
    {
        // A4 landscape: 21 - 1.8 - 1.8 = 17.4 cm gives a height of 3480 units, and 3480 * 247 /
        // 174 gives a width of 4940.
        m_PageHeight =
            int((s * tenth - m_MarginTop * tenth - m_MarginBottom * tenth) * m_UnitsPerCm);
        m_PageWidth = int(double(m_PageHeight) * along / across);
    }
}

bool QuickPrint::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc || !dc->IsOk())
        return false;

    // A turned page sets up its own layout, so it must not go through the fitting and centring
    // below.
    if (turnOnSheet(*dc, page))
    {
        const bool printed = printSitePlan(*dc);
        if (printed)
            printBNetzAFooter(*dc, page, true);
        // Runs after a cancelled plan too, since the DC would otherwise stay turned. The footer
        // comes before it, so that it is turned with the page.
        endTurn(*dc);
        return printed;
    }
    // Scale the design area into the margins and centre it there.
    FitThisSizeToPageMargins(wxSize(m_PageWidth, m_PageHeight), m_PageSetupData);
    wxRect margins = GetLogicalPageMarginsRect(m_PageSetupData);
    OffsetLogicalOrigin((margins.width - m_PageWidth) / 2, (margins.height - m_PageHeight) / 2);

    // A page number outside the plan draws nothing but does not end the job. Page numbers count
    // from 1, the entries of m_Pages from 0.
    if (page < 1 || page > m_PageCount || page > int(m_Pages.size()))
        return true;
    PrintPage& p = m_Pages[page - 1];
    switch (p.kind)
    {
    case PrintPage::FORM:
        if (p.index == 0)
            printBNetzAPage1(*dc);
        else if (p.index == 1)
            printBNetzAPage2(*dc);
        else
            printBNetzAPage3(*dc);
        // The form sheets return here and so do not get the footer with the station's note that
        // the other kinds get below.
        return true;
    case PrintPage::TABLE:
        printConfigTable(*dc, p.index);
        break;
    case PrintPage::FIELD:
    case PrintPage::ANTENNA:
        if (!printNearfieldPage(*dc, p))
            return false;
        break;
    case PrintPage::NEC_DATA:
        printNecData(*dc, p);
        break;
    case PrintPage::SITE_PLAN:
        // Index 0 is the plan itself, higher ones are side views. A false result tells the print
        // framework to end the job.
        if (!(p.index == 0 ? printSitePlan(*dc) : printSideView(*dc, p)))
            return false;
        break;
    default:
        clearPage(*dc);
        break;
    }
    printBNetzAFooter(*dc, page, true);
    return true;
}

void QuickPrint::OnEndPrinting() {}

void QuickPrint::clearPage(wxDC& dc)
{
    dc.Clear();
    dc.SetTextForeground(*wxBLACK);
    // A quarter of a millimetre at 20 units each, so 5 units wide.
    dc.SetPen(wxPen(*wxBLACK, int(0.25 * 20), wxPENSTYLE_SOLID));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
}

void QuickPrint::printLine(wxDC& dc, wxString text, wxTextAttrAlignment alignment)
{
    wxCoord w = 0;
    wxCoord h = 0;
    dc.GetTextExtent(text, &w, &h);
    // Only the default alignment starts at the cursor; the other three ignore it. m_CursorX itself
    // is left alone, so the next default line starts at the same place, one text height lower.
    int x = m_CursorX;
    switch (alignment)
    {
    case wxTEXT_ALIGNMENT_LEFT:
        x = 0;
        break;
    case wxTEXT_ALIGNMENT_CENTRE:
        x = m_PageWidth / 2 - w / 2;
        break;
    case wxTEXT_ALIGNMENT_RIGHT:
        x = m_PageWidth - w;
        break;
    default:
        break;
    }
    dc.DrawText(text, x, m_CursorY);
    m_CursorY += h;
}

void QuickPrint::printWrapped(wxDC& dc, const wxString& text)
{
    // At least 1, so that a cursor at or beyond the right edge does not give the wrapping a zero
    // or negative width.
    const int width = std::max(1, m_PageWidth - m_CursorX);
    for (const wxString& line : wrapParts(dc, text, " ", width))
        printLine(dc, line, wxTEXT_ALIGNMENT_DEFAULT);
}

void QuickPrint::printDataEntry(wxDC& dc, wxString text)
{
    int x = m_CursorX;
    int y = m_CursorY;
    wxFont font = dc.GetFont();
    dc.SetFont(m_FontData);
    // The entry is drawn above the cursor: callers print the rule first, which moves the cursor
    // below it, and the entry then lands on that rule. Font and cursor are unchanged afterwards,
    // so the caption can follow directly.
    int top = int(m_CursorY - 0.25 * 20 - dc.GetCharHeight());
    dc.DrawText(text, m_CursorX, top);
    dc.SetFont(font);
    m_CursorX = x;
    m_CursorY = y;
}

void QuickPrint::printBox(wxDC& dc, int width_mm, int height_mm, bool checked)
{
    dc.SetPen(wxPen(*wxBLACK, int(0.25 * 20), wxPENSTYLE_SOLID));
    wxCoord h = 0;
    wxCoord descent = 0;
    dc.GetTextExtent("X", nullptr, &h, &descent);
    // The box stands on the baseline of a text line at the cursor and grows upwards from there, so
    // it lines up with a label in the current font whatever its height.
    int bottom = m_CursorY + h - descent;
    int w = mm(width_mm);
    int ht = mm(height_mm);
    int left = m_CursorX;
    int top = bottom - ht;
    dc.DrawRectangle(left, top, w, ht);
    if (checked)
    {
        dc.DrawLine(left, top, left + w, bottom);
        dc.DrawLine(left, bottom, left + w, top);
    }
}

// Adds one character at a time and measures the whole text again, so the result may be wider than
// asked by part of a character. A width of 0 gives an empty text.
wxString QuickPrint::fillToWidth(wxDC& dc, wxChar c, int width)
{
    wxString text;
    wxCoord w = 0;
    dc.GetTextExtent(text, &w, nullptr);
    // The cap keeps a device that measures nothing from looping forever.
    while (w < width && text.length() < 4000)
    {
        text += c;
        dc.GetTextExtent(text, &w, nullptr);
    }
    return text;
}

void QuickPrint::printDots(wxDC& dc, int length_mm)
{
    printLine(dc, fillToWidth(dc, '.', mm(length_mm)), wxTEXT_ALIGNMENT_DEFAULT);
}

void QuickPrint::lineDown(wxDC& dc, int lines)
{
    m_CursorY += lines * dc.GetCharHeight();
}

void QuickPrint::printBNetzAHeader(wxDC& dc, int sheet, const wxString& title)
{
    clearPage(dc);
    m_CursorX = 0;
    m_CursorY = 0;
    dc.SetFont(m_FontNormal);
    printLine(dc, wxString::Format(_(L"Anlage 1, Blatt %i von 3 "), sheet), wxTEXT_ALIGNMENT_RIGHT);
    lineDown(dc);
    dc.SetPen(wxPen(*wxBLACK, int(0.25 * 20), wxPENSTYLE_SOLID));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    int top = m_CursorY;
    dc.DrawRectangle(mm(92.5), top, mm(70.5), mm(16.5));
    m_CursorX = mm(92.5) + mm(2);
    m_CursorY = top + mm(4.5);
    // Order matters: the rule moves the cursor down, the entry is set back onto it, and the
    // caption goes below.
    printLine(dc, fillToWidth(dc, '_', mm(65)), wxTEXT_ALIGNMENT_DEFAULT);
    FileIO* io = FileIO::getInstance();
    printDataEntry(dc, io->getCall() + ", " + wxDateTime::Now().Format("%d.%m.%Y"));
    printLine(dc, _(L"Rufzeichen, Datum"), wxTEXT_ALIGNMENT_DEFAULT);
    // printLine keeps the cursor's column, so without this the title would start inside the box.
    m_CursorX = 0;
    lineDown(dc);

    dc.SetFont(m_FontBold);
    lineDown(dc);
    printLine(dc, title, wxTEXT_ALIGNMENT_DEFAULT);
    lineDown(dc);
}

void QuickPrint::printBNetzAFooter(wxDC& dc, int page, bool withNote)
{
    dc.SetFont(m_FontNormal);
    // Leaves room for two lines of the normal font at the bottom of the design area; the page
    // number and the note both start at this height.
    int y = m_PageHeight - 2 * dc.GetCharHeight();
    m_CursorX = 0;
    m_CursorY = y;
    printLine(dc, wxString::Format(_(L"Seite %i"), page), wxTEXT_ALIGNMENT_RIGHT);

    if (withNote)
    {
        // The note and the date go on two lines of their own: a line break inside one
        // drawn text is not rendered alike on every device.
        m_CursorX = 0;
        // Printing the page number moved the cursor down a line; the note belongs beside it, at
        // the left.
        m_CursorY = y;
        dc.SetFont(m_FontSmall);
        wxString note = wxString(_(L"QUORVELANTIS: ")) + _(L"Diese Seite verbleibt bei ") +
                        _(L"der anzeigenden Station!");
        printLine(dc, note, wxTEXT_ALIGNMENT_DEFAULT);
        printLine(dc, wxDateTime::Now().Format("%d.%m.%Y"), wxTEXT_ALIGNMENT_DEFAULT);
    }

    // The grey band lies above the footer text, from 50 to 20 units over its first line. With the
    // transparent pen it gets no outline.
    dc.SetBrush(wxBrush(wxColour(222, 222, 222), wxBRUSHSTYLE_SOLID));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, y - mm(2.5), m_PageWidth, mm(1.5));
}
