// The print-job harness: sheets, SVG reading and the registered table the printout reads.
#include "printtest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <regex>
#include <string>

#include <wx/datetime.h>
#include <wx/dcsvg.h>
#include <wx/tokenzr.h>
#include <wx/xml/xml.h>

#include "guitest.h"
#include "list.h"
#include "fieldview/plot.h"
#include "printing/printing.h"
#include "readnec.h"
#include "testutil.h"

// Renders pages of a print job onto a simulated A4 sheet and turns the result into values a test
// can compare. attachSheet() gives the job its sheet, a call of OnPrintPage(0) sets the scale, and
// then the caller's drawing runs; the outcome is either an image of pixels or an SVG file parsed
// back into design units. devX() and devY() carry design units to pixels, e.g. devX(100) = 250 +
// 50 = 300. The setup classes supply the table, list and field view behind the job and put
// FileIO's shared state back afterwards. The PDF helpers read finished files through pdftotext.
int devX(double units)
{
    return int(std::lround(25 * kPxPerMm + units * kPxPerMm / 20.0));
}

int devY(double units)
{
    return int(std::lround(18 * kPxPerMm + units * kPxPerMm / 20.0));
}

// The sizes must be known to the job before OnPreparePrinting() and OnBeginPrinting() run. The job
// keeps a pointer to dc, so dc has to outlive all drawing done through the job.
void attachSheet(QuickPrint& job, wxDC& dc)
{
    int w = 210 * kPxPerMm;
    int h = 297 * kPxPerMm;
    // 10 pixels per mm give 254 pixels per inch. Screen and printer get the same value, so a
    // layout that relates the two resolutions finds a ratio of 1.
    int ppi = int(std::lround(kPxPerMm * 25.4));
    job.SetDC(&dc);
    job.SetPageSizeMM(210, 297);
    job.SetPageSizePixels(w, h);
    job.SetPaperRectPixels(wxRect(0, 0, w, h));
    job.SetPPIPrinter(ppi, ppi);
    job.SetPPIScreen(ppi, ppi);
    job.OnPreparePrinting();
    job.OnBeginPrinting();
}

// The DC selects the bitmap in the initialiser list, which works because bitmap is declared before
// dc in the struct. A new bitmap has undefined content, hence the clearing to white.
MemorySheet::MemorySheet() : bitmap(210 * kPxPerMm, 297 * kPxPerMm, 24), dc(bitmap)
{
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
}

wxImage MemorySheet::image()
{
    // The bitmap is taken out of the DC while it is converted, as some platforms do not allow
    // reading a selected bitmap. Selecting it again afterwards lets drawing go on after a
    // snapshot.
    dc.SelectObject(wxNullBitmap);
    wxImage im = bitmap.ConvertToImage();
    dc.SelectObject(bitmap);
    return im;
}

// Takes device pixels, not design units. The range checks come first, so a point off the sheet
// counts as blank and is never read. All three channels must be below 128: grey 127 is ink, while
// pure red (255, 0, 0) is not.
bool isInk(const wxImage& im, int x, int y)
{
    return x >= 0 && y >= 0 && x < im.GetWidth() && y < im.GetHeight() && im.GetRed(x, y) < 128 &&
           im.GetGreen(x, y) < 128 && im.GetBlue(x, y) < 128;
}

// The point must lie on the sheet, as there is no range check here, unlike in isInk().
wxColour pixelAt(const wxImage& im, double ux, double uy)
{
    int x = devX(ux);
    int y = devY(uy);
    return wxColour(im.GetRed(x, y), im.GetGreen(x, y), im.GetBlue(x, y));
}

wxRect inkBox(const wxImage& im, const wxRect& area)
{
    // Starting values that any dark pixel replaces; x1 stays at -1 only if none was found. Since
    // isInk() rejects points off the sheet, the area may reach beyond it.
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
            if (isInk(im, x, y))
            {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return wxRect();
    // Both corners belong to the rectangle, so a single dark pixel gives a box of 1 by 1.
    return wxRect(wxPoint(x0, y0), wxPoint(x1, y1));
}

wxString SvgPage::dump() const
{
    wxString s;
    for (const SvgText& t : texts)
        s << "[" << t.text << "] at " << t.x << "," << t.y << "\n";
    return s;
}

// The whole text must match, and the first match in drawing order wins. The pointer leads into
// texts and is valid only as long as that vector lives unchanged.
const SvgText* SvgPage::find(const wxString& text) const
{
    for (const SvgText& t : texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

wxString SvgPage::runningText() const
{
    wxString s;
    for (const SvgText& t : texts)
        s << (s.empty() ? "" : " ") << t.text;
    return s;
}

const SvgText* SvgPage::findContaining(const wxString& part) const
{
    for (const SvgText& t : texts)
        if (t.text.Contains(part))
            return &t;
    return nullptr;
}

namespace
{
// Looks up one entry of a style such as "fill:#ff0000; fill-opacity:1.0". Matching the key
// together with its colon keeps "fill" from hitting "fill-opacity". A missing key gives an empty
// string.
wxString styleValue(const wxString& style, const wxString& key)
{
    wxStringTokenizer tok(style, ";");
    while (tok.HasMoreTokens())
    {
        wxString item = tok.GetNextToken().Trim(false).Trim();
        if (item.StartsWith(key + ":"))
            return item.Mid(key.length() + 1).Trim(false);
    }
    return wxString();
}

// Reads a length with or without "px". ToCDouble() expects a decimal point whatever the locale,
// which a German locale would otherwise turn into a comma. A missing attribute gives 0.
double num(const wxXmlNode* n, const wxString& attr)
{
    double v = 0;
    wxString s = n->GetAttribute(attr);
    s.Replace("px", "");
    s.ToCDouble(&v);
    return v;
}
} // namespace

SvgPage renderSvg(QuickPrint& job, const std::function<void(wxDC&)>& draw)
{
    // Bitmaps drawn on the SVG DC are stored as PNG files, and reading them back below needs the
    // same handler. It is added only once per process.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    TempDir dir;
    std::string path = dir.file("page.svg");
    {
        // The block ends the life of the DC before the file is parsed, so the SVG is complete by
        // then. After it the job must not draw again until another sheet has been attached.
        wxSVGFileDC dc(path, 210 * kPxPerMm, 297 * kPxPerMm, 25.4 * kPxPerMm);
        attachSheet(job, dc);
        job.OnPrintPage(0); // scales and centres the design area, draws nothing
        draw(dc);
    }
    SvgPage result;
    wxXmlDocument doc;
    // An unreadable file gives a page with nothing on it.
    if (!doc.Load(path))
        return result;
    // The inverse of devX() without its rounding: pixel 300 becomes (300 - 250) * 20 / 10 = 100
    // units.
    auto toUnitsX = [](double px) { return (px - 25 * kPxPerMm) * 20.0 / kPxPerMm; };
    auto toUnitsY = [](double px) { return (px - 18 * kPxPerMm) * 20.0 / kPxPerMm; };
    // Only groups directly below the root are read; elements in deeper groups are passed over.
    for (wxXmlNode* g = doc.GetRoot()->GetChildren(); g; g = g->GetNext())
    {
        if (g->GetName() != "g")
            continue;
        wxString style = g->GetAttribute("style");
        // Without a matching transform sscanf leaves these values alone, and the coordinates count
        // as plain pixels. With translate(250 180) and scale 0.5, x = 100 lies at pixel 300, which
        // is 100 units again.
        double tx = 0, ty = 0, s = 1;
        std::sscanf(g->GetAttribute("transform").utf8_str(), "translate(%lf %lf) scale(%lf", &tx,
                    &ty, &s);
        auto X = [&](double v) { return toUnitsX(tx + s * v); };
        auto Y = [&](double v) { return toUnitsY(ty + s * v); };
        // Only the exact text "0.0" means invisible, so a group without an opacity entry counts as
        // filled and stroked.
        bool filled = styleValue(style, "fill-opacity") != "0.0";
        bool stroked = styleValue(style, "stroke-opacity") != "0.0";
        for (wxXmlNode* e = g->GetChildren(); e; e = e->GetNext())
        {
            if (e->GetName() == "rect")
            {
                if (!filled && !stroked)
                    continue; // the page's clearing
                // Positions go through the full transform, but sizes need only the scale: at 0.5 a
                // width of 100 is 50 pixels or 100 units.
                result.rects.push_back({X(num(e, "x")), Y(num(e, "y")),
                                        s * num(e, "width") * 20.0 / kPxPerMm,
                                        s * num(e, "height") * 20.0 / kPxPerMm,
                                        filled ? styleValue(style, "fill") : wxString(), stroked});
            }
            else if (e->GetName() == "path")
            {
                double x1, y1, x2, y2;
                // Takes paths that start with a straight segment. From a longer one only the first
                // segment is kept, and a curve gives nothing.
                if (std::sscanf(e->GetAttribute("d").utf8_str(), "M%lf %lf L%lf %lf", &x1, &y1, &x2,
                                &y2) == 4)
                    result.lines.push_back({X(x1), Y(y1), X(x2), Y(y2)});
            }
            else if (e->GetName() == "text")
            {
                double angle = 0;
                std::sscanf(e->GetAttribute("transform").utf8_str(), "rotate(%lf", &angle);
                // SVG turns clockwise for positive angles and wxDC counter-clockwise, so the sign
                // is flipped back. Text without a rotation keeps angle 0.
                result.texts.push_back({X(num(e, "x")), Y(num(e, "y")),
                                        s * num(e, "textLength") * 20.0 / kPxPerMm, -angle,
                                        e->GetNodeContent()});
            }
            else if (e->GetName() == "image")
            {
                wxImage picture;
                wxString file = e->GetAttribute("xlink:href");
                // The reference is relative to the SVG file's directory. The pixels are loaded
                // here, so the result no longer needs the file.
                picture.LoadFile(wxString::FromUTF8(dir.path()) + "/" + file, wxBITMAP_TYPE_PNG);
                result.images.push_back({X(num(e, "x")), Y(num(e, "y")),
                                         s * num(e, "width") * 20.0 / kPxPerMm,
                                         s * num(e, "height") * 20.0 / kPxPerMm, picture});
            }
        }
    }
    return result;
}

// The DC argument can be ignored because attachSheet() has already given the same DC to the job.
SvgPage renderSvgPage(QuickPrint& job, int page)
{
    return renderSvg(job, [&](wxDC&) { job.OnPrintPage(page); });
}

wxImage renderMemory(QuickPrint& job, const std::function<void(wxDC&)>& draw)
{
    MemorySheet sheet;
    attachSheet(job, sheet.dc);
    // As in renderSvg(), this sets the scale before draw() runs, so both kinds of sheet share the
    // same design units.
    job.OnPrintPage(0);
    draw(sheet.dc);
    return sheet.image();
}

wxImage renderMemoryPage(QuickPrint& job, int page)
{
    return renderMemory(job, [&](wxDC&) { job.OnPrintPage(page); });
}

// The order of the entries matters to FileIOGuard, which stores the values by position. A station
// field missing here would be neither cleared nor restored by it.
const std::vector<StationField>& stationFields()
{
    static const std::vector<StationField> kFields = {
        {&FileIO::getFirstName, &FileIO::setFirstName},
        {&FileIO::getLastName, &FileIO::setLastName},
        {&FileIO::getCall, &FileIO::setCall},
        {&FileIO::getCallClass, &FileIO::setCallClass},
        {&FileIO::getStreet, &FileIO::setStreet},
        {&FileIO::getStreetNumber, &FileIO::setStreetNumber},
        {&FileIO::getPLZ, &FileIO::setPLZ},
        {&FileIO::getCity, &FileIO::setCity},
        {&FileIO::getStationStreet, &FileIO::setStationStreet},
        {&FileIO::getStationStreetNumber, &FileIO::setStationStreetNumber},
        {&FileIO::getStationPLZ, &FileIO::setStationPLZ},
        {&FileIO::getStationCity, &FileIO::setStationCity},
        {&FileIO::getPhoneNumber, &FileIO::setPhoneNumber},
        {&FileIO::getEmail, &FileIO::setEmail},
        {&FileIO::getCount, &FileIO::setCount},
        {&FileIO::getLastDate, &FileIO::setLastDate},
    };
    return kFields;
}

FileIOGuard::FileIOGuard()
{
    FileIO* io = FileIO::getInstance();
    // The pointers are fetched before the views are unregistered below, since afterwards FileIO
    // could no longer hand them out.
    m_Table = io->getGridTable();
    m_List = io->getList();
    m_Display = io->getDisplay();
    for (const StationField& f : stationFields())
    {
        // Each value is saved before its setter empties it; m_Station[i] then belongs to
        // stationFields()[i].
        m_Station.push_back((io->*f.get)());
        (io->*f.set)(wxString());
    }
    io->unregisterGridTable();
    io->unregisterList();
    io->unregisterDisplay();
}

FileIOGuard::~FileIOGuard()
{
    FileIO* io = FileIO::getInstance();
    for (size_t i = 0; i < stationFields().size(); ++i)
        (io->*stationFields()[i].set)(m_Station[i]);
    io->registerGridTable(m_Table);
    io->registerList(m_List);
    io->registerDisplay(m_Display);
}

wxString today()
{
    return wxDateTime::Now().Format("%d.%m.%Y");
}

// Runs before the table, the list and the guard are destroyed. The display is unregistered first,
// so FileIO does not keep a pointer to a destroyed window; the guard's own destructor puts the
// earlier views back last.
PrintSetup::~PrintSetup()
{
    if (display)
    {
        FileIO::getInstance()->unregisterDisplay();
        display->Destroy();
    }
}

void PrintSetup::smallField(int col, bool eField, float frequency)
{
    fillCell(table, eField ? kRowE : kRowH, col, eField, frequency);
}

void PrintSetup::realFields(int col)
{
    data(kRowE, col)->load(necSamplePath("inv_v_E.out"), nullptr);
    data(kRowH, col)->load(necSamplePath("inv_v_H.out"), nullptr);
    // Comes after both loads, so that the column is calculated from the E and the H field
    // together.
    table.calculateCol(col);
}

void PrintSetup::antenna(int col, const wxString& name)
{
    // SetValue() takes the column first and the row key second.
    table.SetValue(col, GridTable::ANTENNA, name);
}

// Call it at most once per setup: display holds a single window, and only that one is destroyed at
// the end. InvertedVSetup has already made the call.
FieldDisplay* PrintSetup::createDisplay()
{
    display = new FieldDisplay(testFrame(), fields);
    FileIO::getInstance()->registerDisplay(display);
    return display;
}

InvertedVSetup::InvertedVSetup() : PrintSetup(2)
{
    const char* power[] = {"750", "100"};
    for (int c = 0; c < 2; ++c)
    {
        // The inputs go in before realFields(), which calculates the column from them. The two
        // columns differ only in power, 750 and 100.
        table.SetValue(c, GridTable::FREQUENCY, "7");
        table.SetValue(c, GridTable::POWER_PEP, power[c]);
        table.SetValue(c, GridTable::ANTENNA_GAIN, "2");
        table.SetValue(c, GridTable::CABLE_LOSS_100M, "1");
        table.SetValue(c, GridTable::CABLE_LENGTH, "10");
        table.SetValue(c, GridTable::EXTRA_LOSS, "0");
        realFields(c);
        antenna(c, "Inverted V");
    }
    list->update();
    createDisplay();
}

std::vector<std::string> pdfWordsPastRightEdge(const std::string& pdf, int page)
{
    // The same page as first and last limits the output to it, and "-" sends it to standard
    // output. html has to stay alive, because the matches below point into it.
    const std::string html = runCommand("pdftotext -bbox -f " + std::to_string(page) + " -l " +
                                        std::to_string(page) + " '" + pdf + "' - 2>/dev/null");
    std::smatch m;
    if (!std::regex_search(html, m, std::regex("<page width=\"([0-9.]+)\"")))
        return {"(no page)"};
    const double paper = std::stod(m[1]);
    struct Word
    {
        double left, right;
        std::string text;
    };
    std::vector<Word> words;
    const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" "
                          "yMax=\"[0-9.]+\">([^<]*)</word>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word);
         it != std::sregex_iterator(); ++it)
        words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
    if (words.empty())
        return {"(no words)"};
    // The leftmost word sets the margin for both sides. On paper 595 points wide with that word at
    // 70, the limit is 595 - 70 + 0.5 = 525.5, so a word ending at 526 is reported.
    double margin = paper;
    for (const Word& w : words)
        margin = std::min(margin, w.left);
    std::vector<std::string> past;
    for (const Word& w : words)
        if (w.right > paper - margin + 0.5) // half a point for rounding
            past.push_back(w.text);
    return past;
}

wxString pdfPageText(const std::string& pdf, int page)
{
    std::string text = runCommand("pdftotext -enc UTF-8 -f " + std::to_string(page) + " -l " +
                                  std::to_string(page) + " '" + pdf + "' - 2>/dev/null");
    // The class \s also covers the form feed that pdftotext puts after a page, so the text can end
    // in one blank.
    text = std::regex_replace(text, std::regex("\\s+"), " ");
    return wxString::FromUTF8(text);
}
