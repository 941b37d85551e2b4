#pragma once
// The declaration print job, QuickPrint: the job and primitives in printing.cpp, the
// form sheets in printing_form.cpp, the pages behind them in printing_pages.cpp.
#include <initializer_list>
#include <vector>

#include <wx/cmndata.h>
#include <wx/font.h>
#include <wx/prntbase.h>
#include <wx/textctrl.h>

#include "envelope.h"
#include "table/griddata.h"

class wxDC;

// One page of a print job, in print order.
struct PrintPage
{
    enum KIND
    {
        FORM,      // sheets 1 to 3
        TABLE,     // the configuration table, four configurations a page
        FIELD,     // one configuration with near-field data
        ANTENNA,   // one antenna over all its configurations
        NEC_DATA,  // appendix with the NEC computation data
        SITE_PLAN, // site plan or building drawing
    };

    PrintPage(KIND k, int i) : kind(k), index(i) {}

    // The order the job prints its pages in: the sheets, then the attachments in the order
    // sheet 3 lists them. A new kind of page takes its place here.
    static int rank(KIND k);

    KIND kind;
    int index;        // which page of its kind, from 0
    int col = -1;     // a field page's configuration column
    wxString antenna; // an antenna page's antenna
    // Field and antenna pages: the data sets shown, at the power and margin of their own
    // configuration, and what is computed for them before printing.
    std::vector<EnvelopeSource> sources;
    bool computed = false;
    std::vector<Line2D> borders[3];
    std::vector<Line2D> simpleBorders[3];
    float radius = -1.0f;
    bool gridEdge[3] = {false, false, false};
};

// The whole declaration as one print job: the three form sheets, the configuration table
// turned sideways and one field-view page per near-field pair and per antenna.
// Pages are drawn in a design area of 1/20 mm units centred inside the page margins.
class QuickPrint : public wxPrintout
{
public:
    explicit QuickPrint(wxString title);

    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool HasPage(int page) override;
    bool OnBeginDocument(int startPage, int endPage) override;
    void OnBeginPrinting() override;
    bool OnPrintPage(int page) override;
    void OnEndPrinting() override;

    // Page primitives; lengths in millimetres, the cursor in design units.
    void clearPage(wxDC& dc);
    void printLine(wxDC& dc, wxString text, wxTextAttrAlignment alignment);
    // A line of the documentation pages at the cursor, broken between words where it would
    // run past the page's right edge; the lines that follow start at the same place.
    void printWrapped(wxDC& dc, const wxString& text);
    void printDataEntry(wxDC& dc, wxString text);
    void printBox(wxDC& dc, int width_mm, int height_mm, bool checked);
    void printDots(wxDC& dc, int length_mm);
    // A new sheet of the form: its number, the box for call sign and date, and its title.
    void printBNetzAHeader(wxDC& dc, int sheet, const wxString& title);
    void printBNetzAFooter(wxDC& dc, int page, bool withNote);

    // The form sheets.
    void printBNetzAPage1(wxDC& dc);
    void printBNetzAPage2(wxDC& dc);
    void printBNetzAPage3(wxDC& dc);
    // Parts of sheet 1.
    void printStationLocation(wxDC& dc);
    void printOperator(wxDC& dc);
    void printDeclarationKind(wxDC& dc);
    void printSmallPrint(wxDC& dc);
    // Lines of running text, each on a line of its own at the cursor's left edge.
    void printLines(wxDC& dc, std::initializer_list<wxString> lines);
    // A rule of the given length with the entry on it and the caption under it.
    void printEntryOnRule(wxDC& dc, int length_mm, const wxString& entry, const wxString& caption);

    // The documentation pages behind the form.
    void printConfigTable(wxDC& dc, int tablePage);
    void printNearfield(wxDC& dc, int index);
    // The appendix of a configuration computed with NEC2: deck, grid, engine and peaks.
    void printNecData(wxDC& dc, const PrintPage& page);
    // The site plan to scale with every configuration's distance, the area and the verdicts;
    // false when computing a configuration's envelope was cancelled.
    bool printSitePlan(wxDC& dc);
    // A side-view page: both elevations of the page's antenna.
    bool printSideView(wxDC& dc, const PrintPage& page);
    // The scale a plan page prints at: the smallest of the usual ones (1, 2, 2.5 or 5 times a
    // power of ten) at which `needed` (metres on the site per metre on paper) fits.
    static double planScale(double needed);
    // Whether a page is better printed across the sheet: a plan page whose plan is wider
    // than a standing page shows it well.
    bool pageWantsLandscape(int page) const;
    // Names the field quantity of the pictures, and the rule of every data set shown.
    void printFieldQuantity(wxDC& dc, const std::vector<const ReadNEC*>& shown);

    // Envelopes and radius of every field and antenna page not computed yet; false when the
    // progress callback cancelled.
    bool computeFieldPages(const EnvelopeProgress& progress);
    // Number of pages of one kind.
    int countPages(PrintPage::KIND kind) const;

    wxPageSetupDialogData m_PageSetupData;
    int m_PaperId = wxPAPER_A4;
    int m_Orientation = wxPORTRAIT;
    int m_PageCount = 3;
    // Margins in mm; the page in drawing units (20 to the millimetre).
    int m_MarginLeft = 25, m_MarginRight = 25, m_MarginTop = 18, m_MarginBottom = 18;
    float m_UnitsPerCm = 200.0f, m_UnitsPerMm = 20.0f;
    int m_PageWidth = 3200, m_PageHeight = 5220;
    wxFont m_FontNormal;
    wxFont m_FontBold;
    wxFont m_FontSmall;
    wxFont m_FontData;
    wxFont m_FontTable;
    wxFont m_FontTableBold;
    int m_CursorX = 0;
    int m_CursorY = 0;
    int m_ConfigPages = 0;
    int m_NearFieldPages = 0;
    int m_AntennaCount = 0;
    std::vector<int> m_NearFieldColumns;
    std::vector<GridTable::antenna_t> m_Antennas;
    // Every page, in print order; the counts on sheet 3 come from here.
    std::vector<PrintPage> m_Pages;

private:
    // Millimetres to design units, truncated.
    int mm(double millimetres) const { return int(millimetres * m_UnitsPerMm); }
    // Moves the cursor down by one line of the selected font.
    void lineDown(wxDC& dc, int lines = 1);
    // A text of repeated characters at least the given width in design units.
    wxString fillToWidth(wxDC& dc, wxChar c, int width);
    // For a page that wants to lie across, on a standing sheet: lays the page out across the
    // sheet and turns its drawing a quarter, its top along the sheet's left edge, so that
    // it fills the sheet. False, and nothing changed, where the sheet already lies across or
    // the DC cannot turn what it draws; endTurn puts everything back after the page.
    bool turnOnSheet(wxDC& dc, int page);
    void endTurn(wxDC& dc);
    // The cairo context turned where the DC turns nothing itself (the GTK printer's).
    void* m_TurnedCairo = nullptr;
    // Builds m_Pages and the counts from the table.
    void planPages();
    // Computes one page's envelopes; false when cancelled.
    bool computeFieldPage(PrintPage& page, const EnvelopeProgress& progress);
    bool printNearfieldPage(wxDC& dc, PrintPage& page);
    void printRadiusLines(wxDC& dc, const PrintPage& page);
    // Prints "... mit _____ Seite(n)" on sheet 3 with the count on the rule when it is known.
    void printPageCountRow(wxDC& dc, const wxString& text, int count, int entryX = -1);
    // The table page's two layouts: upright with the given label and column widths, or
    // turned to read upwards when the columns do not fit across the page.
    void printTableUpright(wxDC& dc, const wxString& title, const std::vector<int>& columns,
                           int labelWidth, const std::vector<int>& widths);
    void printTableSideways(wxDC& dc, const wxString& title, const std::vector<int>& columns);
    // One cell of the table, its text centred or (labels) right-aligned, upright or turned.
    void tableCell(wxDC& dc, const wxRect& cell, const wxString& text, const wxBrush& brush,
                   bool rightAligned, bool turned);
    // The background of a cell: grey for labels and headings (band or row -1), light grey
    // on odd rows, red for a distance below the computed one.
    static wxBrush tableBrush(int band, int row, int col);
    // A cell's text on the page: the table's, a limit taken at its band's edge marked "*".
    static wxString tableText(int row, int col);
    // The note under the table that names the band edges of the marked limits; empty
    // without any.
    static wxString limitFootnote(const std::vector<int>& columns);
};

// Draws every page of the job into an A4 PDF file with selectable text, without a print
// dialog. The file is written only when the whole document was made: false, and the old
// file under that name untouched, on any failure.
bool savePdf(QuickPrint& job, const wxString& path);
