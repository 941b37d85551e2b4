#pragma once
// Drives a print job page by page on device contexts that tests can inspect: a memory
// DC (pixels) and an SVG file DC (texts, rectangles, lines, images).
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include <wx/datetime.h>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>
#include <wx/image.h>
#include <wx/tokenzr.h>
#include <wx/xml/xml.h>

#include "griddata.h"
#include "griddata_access.h"
#include "guitest.h"
#include "io.h"
#include "list.h"
#include "plot.h"
#include "printing.h"
#include "testutil.h"

// Pixels per millimetre of the simulated A4 sheet; the design area's origin then lies at
// the margins (25 mm, 18 mm) and one design unit is half a pixel.
constexpr int kPxPerMm = 10;

inline int devX(double units)
{
    return int(std::lround(25 * kPxPerMm + units * kPxPerMm / 20.0));
}

inline int devY(double units)
{
    return int(std::lround(18 * kPxPerMm + units * kPxPerMm / 20.0));
}

// Tells the job that dc is an A4 sheet, as the printing framework does.
inline void attachSheet(QuickPrint& job, wxDC& dc)
{
    int w = 210 * kPxPerMm;
    int h = 297 * kPxPerMm;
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

// A white A4 sheet in memory.
struct MemorySheet
{
    MemorySheet() : bitmap(210 * kPxPerMm, 297 * kPxPerMm, 24), dc(bitmap)
    {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
    wxImage image()
    {
        dc.SelectObject(wxNullBitmap);
        wxImage im = bitmap.ConvertToImage();
        dc.SelectObject(bitmap);
        return im;
    }

    wxBitmap bitmap;
    wxMemoryDC dc;
};

// Pixel tests on a rendered sheet, in design units.
inline bool isInk(const wxImage& im, int x, int y)
{
    return x >= 0 && y >= 0 && x < im.GetWidth() && y < im.GetHeight() && im.GetRed(x, y) < 128 &&
           im.GetGreen(x, y) < 128 && im.GetBlue(x, y) < 128;
}

inline wxColour pixelAt(const wxImage& im, double ux, double uy)
{
    int x = devX(ux);
    int y = devY(uy);
    return wxColour(im.GetRed(x, y), im.GetGreen(x, y), im.GetBlue(x, y));
}

// Bounding box of the dark pixels inside a rectangle given in device pixels; empty when
// there are none.
inline wxRect inkBox(const wxImage& im, const wxRect& area)
{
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
    return wxRect(wxPoint(x0, y0), wxPoint(x1, y1));
}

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
    wxString dump() const
    {
        wxString s;
        for (const SvgText& t : texts)
            s << "[" << t.text << "] at " << t.x << "," << t.y << "\n";
        return s;
    }
    const SvgText* find(const wxString& text) const
    {
        for (const SvgText& t : texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }
    const SvgText* findContaining(const wxString& part) const
    {
        for (const SvgText& t : texts)
            if (t.text.Contains(part))
                return &t;
        return nullptr;
    }
};

namespace printtest_detail
{
inline wxString styleValue(const wxString& style, const wxString& key)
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

inline double num(const wxXmlNode* n, const wxString& attr)
{
    double v = 0;
    wxString s = n->GetAttribute(attr);
    s.Replace("px", "");
    s.ToCDouble(&v);
    return v;
}
} // namespace printtest_detail

// Sets the sheet up as for a page and lets draw() put things on it. The group transform
// of every element in the file maps it to sheet pixels, which are turned into design units.
inline SvgPage renderSvg(QuickPrint& job, const std::function<void(wxDC&)>& draw)
{
    using namespace printtest_detail;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    TempDir dir;
    std::string path = dir.file("page.svg");
    {
        wxSVGFileDC dc(path, 210 * kPxPerMm, 297 * kPxPerMm, 25.4 * kPxPerMm);
        attachSheet(job, dc);
        job.OnPrintPage(0); // scales and centres the design area, draws nothing
        draw(dc);
    }
    SvgPage result;
    wxXmlDocument doc;
    if (!doc.Load(path))
        return result;
    auto toUnitsX = [](double px) { return (px - 25 * kPxPerMm) * 20.0 / kPxPerMm; };
    auto toUnitsY = [](double px) { return (px - 18 * kPxPerMm) * 20.0 / kPxPerMm; };
    for (wxXmlNode* g = doc.GetRoot()->GetChildren(); g; g = g->GetNext())
    {
        if (g->GetName() != "g")
            continue;
        wxString style = g->GetAttribute("style");
        double tx = 0, ty = 0, s = 1;
        std::sscanf(g->GetAttribute("transform").utf8_str(), "translate(%lf %lf) scale(%lf", &tx,
                    &ty, &s);
        auto X = [&](double v) { return toUnitsX(tx + s * v); };
        auto Y = [&](double v) { return toUnitsY(ty + s * v); };
        bool filled = styleValue(style, "fill-opacity") != "0.0";
        bool stroked = styleValue(style, "stroke-opacity") != "0.0";
        for (wxXmlNode* e = g->GetChildren(); e; e = e->GetNext())
        {
            if (e->GetName() == "rect")
            {
                if (!filled && !stroked)
                    continue; // the page's clearing
                result.rects.push_back({X(num(e, "x")), Y(num(e, "y")),
                                        s * num(e, "width") * 20.0 / kPxPerMm,
                                        s * num(e, "height") * 20.0 / kPxPerMm,
                                        filled ? styleValue(style, "fill") : wxString(), stroked});
            }
            else if (e->GetName() == "path")
            {
                double x1, y1, x2, y2;
                if (std::sscanf(e->GetAttribute("d").utf8_str(), "M%lf %lf L%lf %lf", &x1, &y1, &x2,
                                &y2) == 4)
                    result.lines.push_back({X(x1), Y(y1), X(x2), Y(y2)});
            }
            else if (e->GetName() == "text")
            {
                double angle = 0;
                std::sscanf(e->GetAttribute("transform").utf8_str(), "rotate(%lf", &angle);
                result.texts.push_back({X(num(e, "x")), Y(num(e, "y")),
                                        s * num(e, "textLength") * 20.0 / kPxPerMm, -angle,
                                        e->GetNodeContent()});
            }
            else if (e->GetName() == "image")
            {
                wxImage picture;
                wxString file = e->GetAttribute("xlink:href");
                picture.LoadFile(wxString::FromUTF8(dir.path()) + "/" + file, wxBITMAP_TYPE_PNG);
                result.images.push_back({X(num(e, "x")), Y(num(e, "y")),
                                         s * num(e, "width") * 20.0 / kPxPerMm,
                                         s * num(e, "height") * 20.0 / kPxPerMm, picture});
            }
        }
    }
    return result;
}

inline SvgPage renderSvgPage(QuickPrint& job, int page)
{
    return renderSvg(job, [&](wxDC&) { job.OnPrintPage(page); });
}

inline wxImage renderMemory(QuickPrint& job, const std::function<void(wxDC&)>& draw)
{
    MemorySheet sheet;
    attachSheet(job, sheet.dc);
    job.OnPrintPage(0);
    draw(sheet.dc);
    return sheet.image();
}

inline wxImage renderMemoryPage(QuickPrint& job, int page)
{
    return renderMemory(job, [&](wxDC&) { job.OnPrintPage(page); });
}

using StationGetter = wxString (FileIO::*)() const;
using StationSetter = void (FileIO::*)(wxString);
struct StationField
{
    StationGetter get;
    StationSetter set;
};
inline const std::vector<StationField>& stationFields()
{
    static const std::vector<StationField> fields = {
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
    return fields;
}

// Keeps FileIO's station data and registered views as they were before a test, and
// starts the test with none registered and empty station data.
class FileIOGuard
{
public:
    FileIOGuard()
    {
        FileIO* io = FileIO::getInstance();
        m_Table = io->getGridTable();
        m_List = io->getList();
        m_Display = io->getDisplay();
        for (const StationField& f : stationFields())
        {
            m_Station.push_back((io->*f.get)());
            (io->*f.set)(wxString());
        }
        io->unregisterGridTable();
        io->unregisterList();
        io->unregisterDisplay();
    }
    ~FileIOGuard()
    {
        FileIO* io = FileIO::getInstance();
        for (size_t i = 0; i < stationFields().size(); ++i)
            (io->*stationFields()[i].set)(m_Station[i]);
        io->registerGridTable(m_Table);
        io->registerList(m_List);
        io->registerDisplay(m_Display);
    }
    FileIOGuard(const FileIOGuard&) = delete;
    FileIOGuard& operator=(const FileIOGuard&) = delete;

private:
    GridTable* m_Table;
    NearFieldList* m_List;
    FieldDisplay* m_Display;
    std::vector<wxString> m_Station;
};

inline wxString today()
{
    return wxDateTime::Now().Format("%d.%m.%Y");
}

// A registered configuration table with the near-field list on the test frame, as the
// two windows of the program hold them; the field view only where a test asks for it.
struct PrintSetup
{
    static constexpr int kRowE = 28;
    static constexpr int kRowH = 29;

    explicit PrintSetup(int columns)
    {
        for (int i = 0; i < columns; ++i)
            table.AddGridColumn();
        FileIO::getInstance()->registerGridTable(&table);
        list = new NearFieldList(testFrame(), wxID_ANY, fields);
    }
    ~PrintSetup()
    {
        if (display)
        {
            FileIO::getInstance()->unregisterDisplay();
            display->Destroy();
        }
        list->Destroy();
        FileIO::getInstance()->unregisterGridTable();
    }
    PrintSetup(const PrintSetup&) = delete;
    PrintSetup& operator=(const PrintSetup&) = delete;

    ReadNEC* data(int row, int col) { return GridTableCells::at(table, row, col)->getNecData(); }

    // A tiny data set in a file cell, as a loaded file would leave it.
    void smallField(int col, bool eField, float frequency)
    {
        ReadNEC* d = data(eField ? kRowE : kRowH, col);
        d->isEField(eField);
        d->m_Frequency = frequency;
        d->setReferencePower(100.0f);
        d->setNumX(2);
        d->setNumY(2);
        d->setNumZ(1);
        d->newNearField();
        d->setFileName("/daten/F" + std::to_string(col) + (eField ? "_E.out" : "_H.out"));
    }

    // The real NEC2 results of the inverted V in a column. Read straight into the cells:
    // the loading dialog needs the running event loop these tests do not have.
    void realFields(int col)
    {
        data(kRowE, col)->load(necSamplePath("inv_v_E.out"), nullptr);
        data(kRowH, col)->load(necSamplePath("inv_v_H.out"), nullptr);
        table.calculateCol(col);
    }

    void antenna(int col, const wxString& name) { table.SetValue(col, GridTable::ANTENNA, name); }

    FieldDisplay* createDisplay()
    {
        display = new FieldDisplay(testFrame(), fields);
        FileIO::getInstance()->registerDisplay(display);
        return display;
    }

    FileIOGuard guard;
    std::vector<ReadNEC*> fields;
    GridTable table;
    NearFieldList* list = nullptr;
    FieldDisplay* display = nullptr;
};

// Two configurations of the inverted V at different powers, both on the same antenna,
// with the field view.
struct InvertedVSetup : PrintSetup
{
    InvertedVSetup() : PrintSetup(2)
    {
        const char* power[] = {"750", "100"};
        for (int c = 0; c < 2; ++c)
        {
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
};
