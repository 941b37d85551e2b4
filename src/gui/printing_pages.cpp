// The documentation behind the form: the configuration table turned sideways and the
// field-view pages.
#include "printing.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/intl.h>

#include "io.h"
#include "plot.h"

namespace
{
// The near-field data sets of one configuration column.
struct NearFieldConfig
{
    int col;
    ReadNEC* e;
    ReadNEC* h;
};

// The view's state that a field page changes, put back afterwards so the window looks
// as before the printout.
struct DisplayState
{
    explicit DisplayState(FieldDisplay* d) : display(d)
    {
        view = d->m_ViewMode;
        showBorder = d->m_ShowBorder;
        for (int v = 0; v < 3; ++v)
            borders[v] = d->m_Borders[v];
        // A null entry is stored as false, so that positions here stay the same as in the view's
        // list.
        for (ReadNEC* n : d->m_NearFields)
            plots.push_back(n && n->m_Plot);
    }
    // There is no destructor that does this, so the code that took the snapshot must call it.
    // Flags are matched by position: the list must keep its order in between, as the size check
    // only covers a changed length.
    void restore()
    {
        display->m_ViewMode = view;
        display->m_ShowBorder = showBorder;
        for (int v = 0; v < 3; ++v)
            display->m_Borders[v] = borders[v];
        for (size_t i = 0; i < display->m_NearFields.size() && i < plots.size(); ++i)
            if (display->m_NearFields[i])
                display->m_NearFields[i]->m_Plot = plots[i];
        display->Refresh();
    }

    FieldDisplay* display;
    VIEWS view;
    bool showBorder;
    std::vector<Line2D> borders[3];
    std::vector<bool> plots;
};

// Draws exactly the given data sets of the view's list.
void plotOnly(FieldDisplay* display, const std::vector<ReadNEC*>& shown)
{
    // Compares pointers, so an empty selection switches the whole list off.
    for (ReadNEC* n : display->m_NearFields)
        if (n)
            n->m_Plot = std::find(shown.begin(), shown.end(), n) != shown.end();
}
} // namespace

// Prints four configurations a page, to be read with the sheet turned: table page 1 holds columns
// 4 to 7. Text runs upwards, so the bands start near the bottom edge and climb. Without a table
// the page stays blank.
void QuickPrint::printConfigTable(wxDC& dc, int tablePage)
{
    clearPage(dc);
    GridTable* table = FileIO::getInstance()->getGridTable();
    if (!table)
        return;

    const int strip = mm(5);
    const int xStart = mm(6);
    const wxBrush grey(wxColour(224, 224, 224), wxBRUSHSTYLE_SOLID);
    const wxBrush light(wxColour(240, 240, 240), wxBRUSHSTYLE_SOLID);
    const int rows = table->GetNumberRows();
    // Labels take 75 mm and a configuration 37 mm, so a page needs 75 + 4 * 37 = 223 mm above the
    // starting edge.
    int length = mm(75);
    m_CursorX = xStart;
    m_CursorY = m_PageHeight - mm(25);

    // Band -1 holds the row labels, bands 0..3 one configuration each; the table's rows
    // run across the page as strips.
    for (int band = -1; band < 4; ++band)
    {
        // Not a real column for band -1 (page 0 gives -1); that band reads row labels only.
        int col = tablePage * 4 + band;
        for (int row = -1; row < rows; ++row)
        {
            dc.SetFont(m_FontTableBold);
            wxString text;
            bool rightAligned = false;
            wxBrush brush = grey;
            if (band < 0)
            {
                rightAligned = true;
                text = row < 0 ? wxString(_(L"Konfiguration")) : table->GetRowLabelValue(row);
            }
            else if (row < 0)
            {
                text = table->GetColLabelValue(col);
                length = mm(37);
            }
            else
            {
                dc.SetFont(m_FontTable);
                text = table->GetValue(row, col);
                length = mm(37);
                brush = row % 2 ? light : *wxTRANSPARENT_BRUSH;
            }
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(brush);
            // m_CursorY is the lower edge of the band, so the box reaches up from it.
            dc.DrawRectangle(m_CursorX, m_CursorY - length, strip, length);

            wxCoord w = 0;
            wxCoord h = 0;
            dc.GetTextExtent(text, &w, &h);
            // Turned by 90 degrees, the text's height lies along x and its width runs up from y. A
            // strip of 50 and a text height of 30 shift x by 10, which centres it.
            int x = m_CursorX - (h - strip) / 2;
            // Row labels end at the band's upper edge, next to the values; the rest is centred.
            // With length 370 and w 100 the text starts 135 above the lower edge and ends 135
            // below the upper one.
            int y = rightAligned ? m_CursorY + w - length : m_CursorY + w / 2 - length / 2;
            dc.DrawRotatedText(text, x, y, 90);
            m_CursorX += strip;
        }
        m_CursorY -= length;
        m_CursorX = xStart;
    }
}

// Indices below m_NearFieldPages are pages for one configuration, those from there on for one
// antenna: with three configuration pages, index 5 is m_Antennas[2]. The text comes first, then
// the shared field view is borrowed, limited to the chosen data sets, and copied in three
// projections below it.
void QuickPrint::printNearfield(wxDC& dc, int index)
{
    clearPage(dc);
    m_CursorX = 0;
    m_CursorY = 0;
    FileIO* io = FileIO::getInstance();
    GridTable* table = io->getGridTable();
    FieldDisplay* display = io->getDisplay();

    // Every column with a loaded near-field file, in column order, with its data sets
    // taken from its own cells, so that E and H always belong to the same configuration.
    std::vector<NearFieldConfig> configs;
    // Refilled on each call in step with configs, so one position means the same configuration in
    // both.
    m_NearFieldColumns.clear();
    // Rows are found by their translated label, so these texts must match the table's own row
    // labels exactly.
    const wxString eLabel = _(L"E-Nahfelddatei");
    const wxString hLabel = _(L"H-Nahfelddatei");
    for (int c = 0; table && c < table->GetNumberCols(); ++c)
    {
        NearFieldConfig config{c, nullptr, nullptr};
        for (int r = 0; r < table->GetNumberRows(); ++r)
        {
            if (table->GetValue(r, c).empty())
                continue;
            wxString label = table->GetRowLabelValue(r);
            // The first row that yields a data set wins; a null result leaves the slot open for a
            // later row with the same label.
            if (label == eLabel && !config.e)
                config.e = table->getCell(r, c)->getNecData();
            else if (label == hLabel && !config.h)
                config.h = table->getCell(r, c)->getNecData();
        }
        if (config.e || config.h)
        {
            configs.push_back(config);
            m_NearFieldColumns.push_back(c);
        }
    }

    std::vector<ReadNEC*> shown;
    int y0 = 0;
    if (index < m_NearFieldPages)
    {
        // One configuration: its E and H field together.
        dc.SetFont(m_FontBold);
        // An index without a configuration gives a heading with an empty label and no values, not
        // an access past the end.
        const NearFieldConfig* config =
            index >= 0 && index < int(configs.size()) ? &configs[index] : nullptr;
        wxString label = config ? table->GetColLabelValue(config->col) : wxString();
        printLine(dc, wxString::Format(_(L"Konfiguration %s"), label), wxTEXT_ALIGNMENT_LEFT);
        dc.SetFont(m_FontNormal);
        if (config)
        {
            // Not null: a column enters configs only with at least one of the two.
            ReadNEC* first = config->e ? config->e : config->h;
            printLine(dc, wxString::Format(_(L"Frequenz: %.3f Mhz"), first->getFrequency()),
                      wxTEXT_ALIGNMENT_LEFT);
            if (config->e)
                printLine(dc, wxString::Format(_(L"Grenzwert E: %2.2f V/m"), config->e->getLimit()),
                          wxTEXT_ALIGNMENT_LEFT);
            if (config->h)
                printLine(dc,
                          wxString::Format(_(L"Grenzwert H: %2.2f mA/m"),
                                           config->h->getLimit() * 1000.0f),
                          wxTEXT_ALIGNMENT_LEFT);
            for (ReadNEC* n : {config->e, config->h})
                if (n)
                    shown.push_back(n);
        }
        y0 = m_CursorY;
    }
    else
    {
        // One antenna over all bands: every complete configuration that uses it.
        size_t a = size_t(index - m_NearFieldPages);
        wxString name = a < m_Antennas.size() ? m_Antennas[a].name : wxString();
        dc.SetFont(m_FontBold);
        printLine(dc,
                  wxString::Format(_(L"Erforderlicher Schutzabstand für \"%s\""), name) +
                      _(L" über alle Bänder"),
                  wxTEXT_ALIGNMENT_LEFT);
        y0 = m_CursorY;
        if (a < m_Antennas.size())
        {
            for (const NearFieldConfig& c : configs)
            {
                // table is not null here, since without one configs is empty and the loop does not
                // run.
                GridData* cell = table->getCell(table->getIndex(c.col, GridTable::ANTENNA), c.col);
                wxString antenna = cell ? cell->getStringValue() : wxString();
                // A configuration with only one of the two fields is left out of the antenna's
                // page.
                if (c.e && c.h && antenna == name)
                {
                    shown.push_back(c.e);
                    shown.push_back(c.h);
                }
            }
        }
    }

    // Must stay ahead of DisplayState, which reads the view at once; without a view the page keeps
    // its text.
    if (!display)
        return;

    DisplayState saved(display);
    display->m_ViewMode = VIEW_XY;
    plotOnly(display, shown);
    display->calculateBorder();

    wxBitmap bitmap(800, 380);
    wxMemoryDC memory(bitmap);
    // Keeps the bitmap's proportions: a page width of 1600 gives 760. Multiplying first matters,
    // as 380 / 800 in integers is 0.
    const int height = m_PageWidth * 380 / 800;
    const VIEWS views[] = {VIEW_XY, VIEW_XZ, VIEW_YZ};
    for (int k = 0; k < 3; ++k)
    {
        display->m_ViewMode = views[k];
        display->drawContent(memory, true, true);
        // Copied within the loop because the next projection is drawn into the same bitmap.
        dc.StretchBlit(0, y0 + k * height, m_PageWidth, height, &memory, 0, 0, 800, 380, wxCOPY);
    }
    memory.SelectObject(wxNullBitmap);
    saved.restore();
}
