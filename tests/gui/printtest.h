#pragma once
// Drives a print job page by page on device contexts that tests can inspect: a memory
// DC (pixels) and an SVG file DC (texts, rectangles, lines, images).
#include <functional>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/datetime.h>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>
#include <wx/image.h>
#include <wx/string.h>

#include "table/griddata.h"
#include "griddata_access.h"
#include "guitest.h"
#include "project/io.h"
#include "list.h"
#include "fieldview/plot.h"
#include "printing/printing.h"
#include "readnec.h"
#include "table_fixture.h"
#include "testutil.h"

// Pixels per millimetre of the simulated A4 sheet; the design area's origin then lies at
// the margins (25 mm, 18 mm) and one design unit is half a pixel.
constexpr int kPxPerMm = 10;

// Device pixels of a point in design units.
int devX(double units);
int devY(double units);

// Tells the job that dc is an A4 sheet, as the printing framework does.
void attachSheet(QuickPrint& job, wxDC& dc);

// A white A4 sheet in memory.
struct MemorySheet
{
    MemorySheet();
    wxImage image();

    wxBitmap bitmap;
    wxMemoryDC dc;
};

// Pixel tests on a rendered sheet, in design units.
bool isInk(const wxImage& im, int x, int y);
wxColour pixelAt(const wxImage& im, double ux, double uy);

// Bounding box of the dark pixels inside a rectangle given in device pixels; empty when
// there are none.
wxRect inkBox(const wxImage& im, const wxRect& area);

// What a page put into an SVG file, in design units.
struct SvgText
{
    double x;
    double y; // baseline
    double width;
    double angle;
    wxString text;
};

struct SvgRect
{
    double x, y, w, h;
    wxString fill; // "" when not filled
    bool stroked;
};

struct SvgLine
{
    double x1, y1, x2, y2;
};

struct SvgImage
{
    double x, y, w, h;
    wxImage picture; // the bitmap as it was copied onto the page
};

struct SvgPage
{
    std::vector<SvgText> texts;
    std::vector<SvgRect> rects;
    std::vector<SvgLine> lines;
    std::vector<SvgImage> images;

    // The texts in drawing order, for messages.
    wxString dump() const;
    const SvgText* find(const wxString& text) const;
    const SvgText* findContaining(const wxString& part) const;
    // The texts in drawing order joined by blanks: a note broken into lines reads whole.
    wxString runningText() const;
};

// Sets the sheet up as for a page and lets draw() put things on it. The group transform
// of every element in the file maps it to sheet pixels, which are turned into design units.
SvgPage renderSvg(QuickPrint& job, const std::function<void(wxDC&)>& draw);
SvgPage renderSvgPage(QuickPrint& job, int page);

// The text of one page of a PDF file with every run of blanks and line breaks made one blank.
wxString pdfPageText(const std::string& pdf, int page);
// The words of one page of a PDF file that reach past the right edge of the printed area.
// Pages are centred on the paper, so that edge lies as far from the paper's right side as
// the leftmost word lies from its left side.
std::vector<std::string> pdfWordsPastRightEdge(const std::string& pdf, int page);

wxImage renderMemory(QuickPrint& job, const std::function<void(wxDC&)>& draw);
wxImage renderMemoryPage(QuickPrint& job, int page);

using StationGetter = wxString (FileIO::*)() const;
using StationSetter = void (FileIO::*)(wxString);
struct StationField
{
    StationGetter get;
    StationSetter set;
};
const std::vector<StationField>& stationFields();

// Keeps FileIO's station data and registered views as they were before a test, and
// starts the test with none registered and empty station data.
class FileIOGuard
{
public:
    FileIOGuard();
    ~FileIOGuard();
    FileIOGuard(const FileIOGuard&) = delete;
    FileIOGuard& operator=(const FileIOGuard&) = delete;

private:
    GridTable* m_Table;
    NearFieldList* m_List;
    FieldDisplay* m_Display;
    std::vector<wxString> m_Station;
};

// Today as the form prints it.
wxString today();

// A registered configuration table with the near-field list on the test frame, as the
// two windows of the program hold them; the field view only where a test asks for it.
// The guard comes first, so that it sees FileIO before the table registers.
struct PrintSetup : private FileIOGuard, TableWithList
{
    explicit PrintSetup(int columns) : TableWithList(columns) {}
    ~PrintSetup();

    // A small data set in the column's own E or H row.
    void smallField(int col, bool eField, float frequency);
    // The real NEC2 results of the inverted V in a column. Read straight into the cells:
    // the loading dialog needs the running event loop these tests do not have.
    void realFields(int col);
    void antenna(int col, const wxString& name);
    FieldDisplay* createDisplay();

    FieldDisplay* display = nullptr;
};

// Two configurations of the inverted V at different powers, both on the same antenna,
// with the field view.
struct InvertedVSetup : PrintSetup
{
    InvertedVSetup();
};
