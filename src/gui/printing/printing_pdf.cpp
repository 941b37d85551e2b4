// The print job drawn into a PDF file through cairo, the way GTK printing draws it.
#include <string>

#include <cairo-pdf.h>
#include <cairo.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/intl.h>

#include "atomicfile.h"
#include "printing/printing.h"

namespace
{
// A graphics-context DC over a cairo surface that knows the size of its sheet; a context
// made from a bare cairo_t does not, and the job scales its pages to that size.
class SheetDCImpl : public wxGCDCImpl
{
public:
    SheetDCImpl(wxDC* owner, wxGraphicsContext* context, wxSize size)
        : wxGCDCImpl(owner, context), m_Size(size)
    {
    }
    void setSize(wxSize size) { m_Size = size; }

protected:
    void DoGetSize(int* width, int* height) const override
    {
        if (width)
            *width = m_Size.x;
        if (height)
            *height = m_Size.y;
    }

private:
    wxSize m_Size;
};

class SheetDC : public wxDC
{
public:
    SheetDC(wxGraphicsContext* context, wxSize size) : wxDC(new SheetDCImpl(this, context, size)) {}
    void setSize(wxSize size) { static_cast<SheetDCImpl*>(GetImpl())->setSize(size); }
};

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Runs the job as wxPrinter would, one PDF page per printed page.
bool drawPages(QuickPrint& job, cairo_t* cr, wxSize size, wxSize sizeMm)
{
    wxGraphicsContext* gc =
        wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
    if (!gc)
        return false;
    SheetDC dc(gc, size);
    job.SetDC(&dc);
    // The sheet as the job's paper lies, or turned for a page that wants it across.
    wxPrintData& print = job.m_PageSetupData.GetPrintData();
    const int orientation = print.GetOrientation();
    bool turned = false;
    auto lay = [&](bool turn) {
        turned = turn;
        const wxSize s = turn ? wxSize(size.y, size.x) : size;
        const wxSize mm = turn ? wxSize(sizeMm.y, sizeMm.x) : sizeMm;
        print.SetOrientation(turn != (orientation == wxLANDSCAPE) ? wxLANDSCAPE : wxPORTRAIT);
        cairo_pdf_surface_set_size(cairo_get_target(cr), s.x, s.y);
        dc.setSize(s);
        job.SetPageSizeMM(mm.x, mm.y);
        job.SetPageSizePixels(s.x, s.y);
        job.SetPaperRectPixels(wxRect(wxPoint(0, 0), s));
    };
    lay(false);
    job.SetPPIPrinter(72, 72);
    job.SetPPIScreen(72, 72);
    job.OnPreparePrinting();
    job.OnBeginPrinting();
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    job.GetPageInfo(&minPage, &maxPage, &from, &to);
    bool ok = job.OnBeginDocument(from, to);
    for (int page = from; ok && page <= to && job.HasPage(page); ++page)
    {
        // Only a standing sheet is turned: a plan on paper laid across already lies across.
        const bool turn = orientation != wxLANDSCAPE && job.pageWantsLandscape(page);
        if (turn != turned)
        {
            lay(turn);
            job.OnBeginPrinting(); // the page's area for the sheet as it now lies
        }
        ok = job.OnPrintPage(page);
        cairo_show_page(cr);
    }
    if (turned)
    {
        lay(false);
        job.OnBeginPrinting();
    }
    job.OnEndDocument();
    job.OnEndPrinting();
    job.SetDC(nullptr);
    return ok;
}
} // namespace

bool savePdf(QuickPrint& job, const wxString& path)
{
    // The job's own paper, turned as it prints; one pixel is one PostScript point.
    wxSize sizeMm = job.m_PageSetupData.GetPaperSize();
    if (sizeMm.x <= 0 || sizeMm.y <= 0)
        sizeMm = wxSize(210, 297);
    const bool landscape = job.m_PageSetupData.GetPrintData().GetOrientation() == wxLANDSCAPE;
    if (landscape != (sizeMm.x > sizeMm.y))
        sizeMm = wxSize(sizeMm.y, sizeMm.x);
    const double width = sizeMm.x / 25.4 * 72;
    const double height = sizeMm.y / 25.4 * 72;

    // The document is made in memory and written in one piece, so that a failure leaves
    // no half-written file under the chosen name.
    std::string bytes;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(appendBytes, &bytes, width, height);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                   wxGetTranslation(L"Anzeige nach § 9 BEMFV").utf8_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Quorvelantis");
    cairo_t* cr = cairo_create(surface);
    bool ok = drawPages(job, cr, wxSize(int(width + 0.5), int(height + 0.5)), sizeMm);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok && !bytes.empty() && writeFileAtomically(path, bytes.data(), bytes.size());
}
