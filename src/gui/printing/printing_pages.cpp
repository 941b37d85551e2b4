// The documentation behind the form: the configuration table turned sideways and the
// field-view pages.
#include "printing/printing.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <wx/datetime.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/intl.h>

#include "fieldview/plot.h"
#include "helpers.h"
#include "project/io.h"

namespace
{
// The planes as the view's buttons name them.
const wchar_t* planeName(VIEWS v)
{
    // The names go into the warning about the grid's edge. Whatever is neither XY nor XZ comes out
    // as YZ.
    return v == VIEW_XY ? L"XY" : v == VIEW_XZ ? L"XZ" : L"YZ";
}
} // namespace

// The place in kOrder is the print order that planPages sorts by. A kind not listed there gets 6,
// one past the last place, and so goes to the end.
int PrintPage::rank(KIND k)
{
    static const KIND kOrder[] = {FORM, TABLE, FIELD, ANTENNA, SITE_PLAN, NEC_DATA};
    return int(std::find(std::begin(kOrder), std::end(kOrder), k) - std::begin(kOrder));
}

// Builds the page list from scratch, so envelopes computed earlier are lost and computeFieldPages
// has to follow, not precede. The sheet counts of the form and the lookup in printNearfield rest
// on this list.
void QuickPrint::planPages()
{
    m_Pages.clear();
    m_NearFieldColumns.clear();
    m_Antennas.clear();
    for (int i = 0; i < 3; ++i)
        m_Pages.push_back({PrintPage::FORM, i});

    GridTable* table = FileIO::getInstance()->getGridTable();
    const int columns = table ? table->GetNumberCols() : 0;
    // Four configurations share a page, as in printConfigTable: 5 columns give ceil(1.25) = 2
    // pages, none give 0.
    m_ConfigPages = int(std::ceil(columns * 0.25));
    for (int i = 0; i < m_ConfigPages; ++i)
        m_Pages.push_back({PrintPage::TABLE, i});

    // Every configuration with a near-field file gets its page, with its own data sets at
    // its own feed-point power and margin; antennas over all their configurations follow.
    std::vector<PrintPage> antennaPages;
    // Numbers the data sets through all configurations. With two sets in the first, none in the
    // second and one in the third, the numbers are 0 and 1, then 2.
    int listIndex = 0;
    for (int c = 0; c < columns; ++c)
    {
        // The index counts the configurations that have data, not the columns: data in columns 0
        // and 2 give the indices 0 and 1. This leaves no holes for printNearfield, which looks
        // pages up by it.
        PrintPage page{PrintPage::FIELD, int(m_NearFieldColumns.size())};
        page.col = c;
        page.sources = table->nearFieldSources(c);
        std::vector<int> indices;
        for (size_t i = 0; i < page.sources.size(); ++i)
            indices.push_back(listIndex++);
        // Left before the column is recorded, so a configuration without data uses up no index.
        if (page.sources.empty())
            continue;
        m_NearFieldColumns.push_back(c);
        // Configurations without an antenna cell share the empty name and so one antenna page.
        GridData* cell = table->findCell(c, GridTable::ANTENNA);
        const wxString name = cell ? cell->getStringValue() : wxString();
        // Antennas are grouped by exact name. m_Antennas and antennaPages grow together, one entry
        // each, so a position in one is valid in the other.
        auto it = std::find_if(m_Antennas.begin(), m_Antennas.end(),
                               [&name](const GridTable::antenna_t& a) { return a.name == name; });
        if (it == m_Antennas.end())
        {
            m_Antennas.push_back({name, {}});
            antennaPages.push_back({PrintPage::ANTENNA, int(antennaPages.size())});
            antennaPages.back().antenna = name;
            // push_back may move the elements and invalidate the old iterator, so it is taken
            // afresh.
            it = m_Antennas.end() - 1;
        }
        it->indices.insert(it->indices.end(), indices.begin(), indices.end());
        PrintPage& antenna = antennaPages[size_t(it - m_Antennas.begin())];
        // The antenna page gathers the data sets of all its configurations, so its envelope covers
        // them together. Each source carries the power of its own configuration along.
        antenna.sources.insert(antenna.sources.end(), page.sources.begin(), page.sources.end());
        m_Pages.push_back(page);
    }
    m_Pages.insert(m_Pages.end(), antennaPages.begin(), antennaPages.end());

    // The computation data of every configuration whose near fields the program computed.
    std::vector<PrintPage> necPages;
    // The new pages are collected aside, because adding to m_Pages inside this loop would
    // invalidate its iterators. A field page exists only if there is a table, so the table needs
    // no test here.
    for (const PrintPage& field : m_Pages)
    {
        if (field.kind != PrintPage::FIELD)
            continue;
        bool computed = false;
        // One cell with a deck in any row is enough.
        for (int r = 0; r < table->GetNumberRows(); ++r)
            if (GridData* cell = table->getCell(r, field.col))
                computed = computed || !cell->getNecDeck().empty();
        if (!computed)
            continue;
        necPages.push_back({PrintPage::NEC_DATA, int(necPages.size())});
        necPages.back().col = field.col;
        // printNecData looks up the power for its data set in these sources.
        necPages.back().sources = field.sources;
    }
    m_Pages.insert(m_Pages.end(), necPages.begin(), necPages.end());

    // The site plan.
    const SitePlan& plan = FileIO::getInstance()->getSitePlan();
    // Without an image there is no plan page, and no side views either.
    if (plan.hasImage())
        m_Pages.push_back({PrintPage::SITE_PLAN, 0});
    // After it, the side views of each placed antenna, where the plan is judged in three
    // dimensions or has buildings.
    if (plan.hasImage() && plan.hasScale() && (plan.declareSpace() || !plan.buildings().empty()))
        for (const auto& a : plan.antennas())
            for (int c = 0; c < columns; ++c)
                if (std::string(table->antennaName(c).utf8_str()) == a.first)
                {
                    // The index is the number of plan pages so far: the plan has 0, the side views
                    // count from 1.
                    m_Pages.push_back({PrintPage::SITE_PLAN, countPages(PrintPage::SITE_PLAN)});
                    m_Pages.back().antenna = wxString::FromUTF8(a.first.c_str());
                    // An antenna used in several configurations gets one side view, and one that
                    // no configuration uses gets none.
                    break;
                }
    // The sort has to be stable: pages of the same kind compare equal, and their order of
    // insertion keeps the form sheets in sequence and the plan ahead of its side views.
    std::stable_sort(m_Pages.begin(), m_Pages.end(), [](const PrintPage& a, const PrintPage& b) {
        return PrintPage::rank(a.kind) < PrintPage::rank(b.kind);
    });

    // Taken once the list is complete. m_NearFieldPages also serves printNearfield as the index
    // where the antenna pages begin.
    m_NearFieldPages = countPages(PrintPage::FIELD);
    m_AntennaCount = int(m_Antennas.size());
    m_PageCount = int(m_Pages.size());
}

// Counts what the list holds at the moment of the call; planPages uses that while still building
// it.
int QuickPrint::countPages(PrintPage::KIND kind) const
{
    return int(std::count_if(m_Pages.begin(), m_Pages.end(),
                             [kind](const PrintPage& p) { return p.kind == kind; }));
}

// Returns false when a step does not finish, by failure or because the progress callback asked to
// stop. The results are gathered aside until then, so the page stays as it was and can be computed
// again.
bool QuickPrint::computeFieldPage(PrintPage& page, const EnvelopeProgress& progress)
{
    // Three computations in a row: each third of the page's progress.
    int part = 0;
    // part is captured by reference, so raising it shifts the later reports: half of the second
    // step gives (100 + 50) / 3 = 50 percent. An empty callback means to go on.
    const EnvelopeProgress step = [&](int percent) {
        return !progress || progress((part * 100 + percent) / 3);
    };
    PrintPage result{page.kind, page.index};
    // A lattice far too large leaves the page without envelopes rather than without an end.
    if (!envelopeLatticeTooLarge(page.sources))
    {
        if (computeBorders(page.sources, result.borders, step) != EnvelopeStatus::Done)
            return false;
        part = 1;
        // Has to come before the simple borders, which are built from this radius.
        if (computeSaveDistance(page.sources, result.radius, step) != EnvelopeStatus::Done)
            return false;
        part = 2;
        if (computeSimpleBorders(page.sources, result.radius, result.simpleBorders, step) !=
            EnvelopeStatus::Done)
            return false;
        for (VIEWS v : {VIEW_XZ, VIEW_YZ, VIEW_XY})
            page.gridEdge[v] = limitAtGridEdge(page.sources, v);
    }
    // Reached only after success. Swapping hands the point lists over without copying them.
    for (int v = 0; v < 3; ++v)
    {
        page.borders[v].swap(result.borders[v]);
        page.simpleBorders[v].swap(result.simpleBorders[v]);
    }
    page.radius = result.radius;
    page.computed = true;
    // The table marks a typed distance smaller than this one.
    GridTable* table = FileIO::getInstance()->getGridTable();
    // An antenna page spans several configurations and has no column to write its radius to. The
    // test also keeps a missing result out of the table.
    if (page.kind == PrintPage::FIELD && table && page.radius >= 0)
        table->setComputedRadius(page.col, page.radius);
    return true;
}

// The table is told the computed distances on the way, and its pages come before the field pages;
// run this before printing so that the table already has them.
bool QuickPrint::computeFieldPages(const EnvelopeProgress& progress)
{
    // Collected first so that the percentage covers just the work left. The pointers lead into
    // m_Pages, so the list must not be planned anew while this runs, not even from the progress
    // callback.
    std::vector<PrintPage*> pending;
    for (PrintPage& p : m_Pages)
        if (!p.sources.empty() && !p.computed)
            pending.push_back(&p);
    for (size_t i = 0; i < pending.size(); ++i)
    {
        const int n = int(pending.size());
        // Maps one page's percentage onto the whole run: the second of four pages at 50 gives (100
        // + 50) / 4 = 37.
        const EnvelopeProgress overall = [&](int percent) {
            return !progress || progress((int(i) * 100 + percent) / n);
        };
        // Pages finished before a stop keep their results, and the next call takes up only the
        // rest.
        if (!computeFieldPage(*pending[i], overall))
            return false;
    }
    return true;
}

// Measures the page's columns to choose the layout, then hands over to one of the two table
// methods. tablePage counts from 0.
void QuickPrint::printConfigTable(wxDC& dc, int tablePage)
{
    clearPage(dc);
    GridTable* table = FileIO::getInstance()->getGridTable();
    if (!table)
        return;
    // Only the configurations there are: four to a page.
    std::vector<int> columns;
    // With 6 configurations, page 1 takes the columns 4 and 5.
    for (int col = tablePage * 4; col < std::min(tablePage * 4 + 4, table->GetNumberCols()); ++col)
        columns.push_back(col);
    const wxString call = FileIO::getInstance()->getCall();
    const wxString title = _(L"Konfigurationen") + (call.empty() ? wxString() : L" – " + call) +
                           ", " + wxDateTime::Now().Format("%d.%m.%Y");

    // Upright where the labels and the page's columns fit across the page; else turned, as
    // a print job keeps one orientation for all its pages.
    std::vector<int> widths;
    int labelWidth = 0;
    const int rows = table->GetNumberRows();
    // Measured in the fonts the cells are drawn in, bold for labels and normal for values;
    // otherwise the widths would not match the text. Row -1 stands for the heading row throughout.
    dc.SetFont(m_FontTableBold);
    for (int row = -1; row < rows; ++row)
        labelWidth = std::max(labelWidth, dc.GetTextExtent(row < 0 ? wxString(_(L"Konfiguration"))
                                                                   : table->GetRowLabelValue(row))
                                              .x);
    labelWidth += mm(3);
    int total = labelWidth;
    dc.SetFont(m_FontTable);
    for (int col : columns)
    {
        // No column is narrower than 20 mm, so a full page needs at least 80 mm beside the labels.
        int width = mm(20);
        for (int row = 0; row < rows; ++row)
            width = std::max(width, dc.GetTextExtent(tableText(row, col)).x + mm(3));
        widths.push_back(width);
        total += width;
    }
    if (total <= m_PageWidth)
        printTableUpright(dc, title, columns, labelWidth, widths);
    else
        printTableSideways(dc, title, columns);
}

// Draws one cell for both layouts. The text is measured and drawn in the current font, so the
// caller sets it first. The background goes down before the text and has no outline.
void QuickPrint::tableCell(wxDC& dc, const wxRect& cell, const wxString& text, const wxBrush& brush,
                           bool rightAligned, bool turned)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(brush);
    dc.DrawRectangle(cell);
    wxCoord w = 0;
    wxCoord h = 0;
    dc.GetTextExtent(text, &w, &h);
    if (turned)
    {
        // Reading upwards: the cell's length runs from its bottom to its top.
        const int x = cell.x - (h - cell.width) / 2;
        // GetBottom is the last pixel inside the cell, so 1 is added to reach its edge.
        const int bottom = cell.GetBottom() + 1;
        // Turned text starts at y and runs upwards by w. In a cell from y 100 to 160 with text 20
        // long, right-aligned starts at 120 and ends at the top edge; centred starts at 140 and
        // ends at 120, with 20 free on both sides.
        const int y = rightAligned ? bottom - cell.height + w : bottom - (cell.height - w) / 2;
        dc.DrawRotatedText(text, x, y, 90);
        return;
    }
    const int y = cell.y + (cell.height - h) / 2;
    // Right-aligned text keeps 1 mm from the edge, so labels do not touch the first column.
    const int x = rightAligned ? cell.GetRight() + 1 - w - mm(1) : cell.x + (cell.width - w) / 2;
    dc.DrawText(text, x, y);
}

// widths runs parallel to columns, and both widths and labelWidth come from the measuring in
// printConfigTable. The cursor moves down one strip per row, so the footnote finds its place right
// under the table.
void QuickPrint::printTableUpright(wxDC& dc, const wxString& title, const std::vector<int>& columns,
                                   int labelWidth, const std::vector<int>& widths)
{
    GridTable* table = FileIO::getInstance()->getGridTable();
    m_CursorX = 0;
    m_CursorY = 0;
    dc.SetFont(m_FontBold);
    printLine(dc, title, wxTEXT_ALIGNMENT_LEFT);
    m_CursorY += mm(3);
    const int strip = mm(5);
    for (int row = -1; row < table->GetNumberRows(); ++row)
    {
        dc.SetFont(m_FontTableBold);
        int x = 0;
        // Band -1 gives the label column its grey.
        tableCell(dc, wxRect(x, m_CursorY, labelWidth, strip),
                  row < 0 ? wxString(_(L"Konfiguration")) : table->GetRowLabelValue(row),
                  tableBrush(-1, row, -1), true, false);
        x += labelWidth;
        for (size_t i = 0; i < columns.size(); ++i)
        {
            const int col = columns[i];
            dc.SetFont(row < 0 ? m_FontTableBold : m_FontTable);
            // Any band from 0 up marks a configuration; the brush depends on row and col beyond
            // that, so a fixed 0 will do.
            tableCell(dc, wxRect(x, m_CursorY, widths[i], strip),
                      row < 0 ? table->GetColLabelValue(col) : tableText(row, col),
                      tableBrush(0, row, col), false, false);
            x += widths[i];
        }
        m_CursorY += strip;
    }
    const wxString footnote = limitFootnote(columns);
    if (!footnote.empty())
    {
        dc.SetFont(m_FontTable);
        dc.DrawText(footnote, 0, m_CursorY + mm(2));
    }
}

// Both the measuring and the drawing use this text, so the column widths allow for the star.
wxString QuickPrint::tableText(int row, int col)
{
    GridTable* table = FileIO::getInstance()->getGridTable();
    const wxString value = table->GetValue(row, col);
    // A limit taken at its band's edge is marked and named under the table.
    if (row == table->getIndex(col, GridTable::LIMIT) && !value.empty() &&
        !table->limitNote(col).empty())
        return value + " *";
    return value;
}

wxString QuickPrint::limitFootnote(const std::vector<int>& columns)
{
    GridTable* table = FileIO::getInstance()->getGridTable();
    wxString edges;
    for (int col : columns)
    {
        const wxString note = table->limitNote(col);
        // The same conditions as for the star in tableText, so a star and its explanation appear
        // together. If one changes, the other has to follow.
        if (!note.empty() && !table->GetValue(table->getIndex(col, GridTable::LIMIT), col).empty())
            edges += (edges.empty() ? "" : "; ") + table->GetColLabelValue(col) + ": " + note;
    }
    // An empty text tells the callers to draw no footnote.
    if (edges.empty())
        return edges;
    return _(L"* Im ganzen Band gilt sein niedrigster Grenzwert, der an der Bandkante: ") + edges;
}

// The first match wins: grey for headings and labels, then red for a near distance that is too
// small, then the stripes of the rows.
wxBrush QuickPrint::tableBrush(int band, int row, int col)
{
    GridTable* table = FileIO::getInstance()->getGridTable();
    // Has to come first, as the label band passes -1 for its column, which the table lookups below
    // could not use.
    if (band < 0 || row < 0)
        return wxBrush(wxColour(224, 224, 224), wxBRUSHSTYLE_SOLID);
    if (row == table->getIndex(col, GridTable::DISTANCE_NEAR) && table->nearDistanceTooSmall(col))
        return wxBrush(wxColour(255, 192, 192), wxBRUSHSTYLE_SOLID);
    // Odd rows are tinted and even ones keep the paper's colour, so that a long row can be
    // followed.
    return row % 2 ? wxBrush(wxColour(240, 240, 240), wxBRUSHSTYLE_SOLID) : *wxTRANSPARENT_BRUSH;
}

// The table is drawn as if the page were turned: its rows become strips side by side from left to
// right, its columns become bands stacked from the bottom upwards.
void QuickPrint::printTableSideways(wxDC& dc, const wxString& title,
                                    const std::vector<int>& columns)
{
    GridTable* table = FileIO::getInstance()->getGridTable();
    const int strip = mm(5);
    const int xStart = mm(6);
    const int rows = table->GetNumberRows();
    // Everything turned starts at this line and grows upwards; 25 mm below it stay free.
    const int bottom = m_PageHeight - mm(25);

    // The title reads upwards along the left edge, like the table.
    dc.SetFont(m_FontBold);
    dc.DrawRotatedText(title, 0, bottom, 90);

    // Band -1 holds the row labels, the others one configuration each; the table's rows
    // run across the page as strips.
    m_CursorY = bottom;
    for (int band = -1; band < int(columns.size()); ++band)
    {
        const int col = band < 0 ? -1 : columns[size_t(band)];
        // Fixed lengths instead of measured ones: labels and four configurations take 75 + 4 * 37
        // = 223 mm of the page's height.
        const int length = band < 0 ? mm(75) : mm(37);
        m_CursorX = xStart;
        for (int row = -1; row < rows; ++row)
        {
            wxString text;
            if (band < 0)
                text = row < 0 ? wxString(_(L"Konfiguration")) : table->GetRowLabelValue(row);
            else
                text = row < 0 ? table->GetColLabelValue(col) : tableText(row, col);
            dc.SetFont(band >= 0 && row >= 0 ? m_FontTable : m_FontTableBold);
            // The y axis points down, so the band's upper edge is the cursor minus its length.
            tableCell(dc, wxRect(m_CursorX, m_CursorY - length, strip, length), text,
                      tableBrush(band, row, col), band < 0, true);
            m_CursorX += strip;
        }
        // The next band goes above this one.
        m_CursorY -= length;
    }
    // The footnote reads upwards beside the strips.
    const wxString footnote = limitFootnote(columns);
    if (!footnote.empty())
    {
        dc.SetFont(m_FontTable);
        // One strip more than there are rows, for the heading. With 20 rows the footnote stands at
        // 6 + 21 * 5 + 2 = 113 mm.
        dc.DrawRotatedText(footnote, xStart + (rows + 1) * strip + mm(2), bottom, 90);
    }
    m_CursorX = xStart;
}

// The index runs through the field pages first and the antenna pages after them: with 3 field
// pages, index 4 is the antenna page 1. An index without a page leaves an empty sheet.
void QuickPrint::printNearfield(wxDC& dc, int index)
{
    const PrintPage::KIND kind = index < m_NearFieldPages ? PrintPage::FIELD : PrintPage::ANTENNA;
    const int n = kind == PrintPage::FIELD ? index : index - m_NearFieldPages;
    for (PrintPage& p : m_Pages)
        if (p.kind == kind && p.index == n)
        {
            printNearfieldPage(dc, p);
            return;
        }
    clearPage(dc);
}

bool QuickPrint::printNearfieldPage(wxDC& dc, PrintPage& page)
{
    clearPage(dc);
    m_CursorX = 0;
    m_CursorY = 0;
    GridTable* table = FileIO::getInstance()->getGridTable();
    FieldDisplay* display = FileIO::getInstance()->getDisplay();
    // A page not yet computed is computed here, without progress and so without a way to stop it.
    // If that fails, the sheet stays blank and the caller gets false.
    if (!page.computed && !computeFieldPage(page, EnvelopeProgress()))
        return false;

    dc.SetFont(m_FontBold);
    if (page.kind == PrintPage::FIELD)
    {
        printLine(dc, wxString::Format(_(L"Konfiguration %s"), table->GetColLabelValue(page.col)),
                  wxTEXT_ALIGNMENT_LEFT);
        dc.SetFont(m_FontNormal);
        // The limits are printed once per kind of field; with several sets of one kind, the last
        // one counts.
        const ReadNEC* e = nullptr;
        const ReadNEC* h = nullptr;
        for (const EnvelopeSource& s : page.sources)
            (s.data->isEField() ? e : h) = s.data;
        // The first source exists, because planPages makes no field page without one.
        printLine(dc,
                  wxString::Format(_(L"Frequenz: %s MHz"),
                                   germanNumber(page.sources[0].data->getFrequency(), 3)),
                  wxTEXT_ALIGNMENT_LEFT);
        // Data of another band are never printed as if they belonged to this configuration.
        for (const EnvelopeSource& s : page.sources)
            if (!table->nearFieldMismatch(page.col, *s.data).empty())
            {
                dc.SetFont(m_FontBold);
                printWrapped(dc,
                             wxString::Format(_(L"ACHTUNG: Die Nahfelddaten passen nicht zur "
                                                L"Frequenz dieser Konfiguration (%s MHz)!"),
                                              germanNumber(table->columnFrequency(page.col), 3)));
                dc.SetFont(m_FontNormal);
                // One warning is enough, however many sets do not match.
                break;
            }
        if (e)
            printLine(
                dc, wxString::Format(_(L"Grenzwert E: %s V/m"), germanNumber(e->getLimit(), 2, 2)),
                wxTEXT_ALIGNMENT_LEFT);
        // The limit is held in A/m and shown in mA/m: 0.073 becomes 73.
        if (h)
            printLine(dc,
                      wxString::Format(_(L"Grenzwert H: %s mA/m"),
                                       germanNumber(h->getLimit() * 1000.0f, 2, 2)),
                      wxTEXT_ALIGNMENT_LEFT);
    }
    else
    {
        // An antenna page covers several bands, so it names no single frequency or limit.
        printWrapped(dc,
                     wxString::Format(_(L"Erforderlicher Schutzabstand für \"%s\""), page.antenna) +
                         _(L" über alle Bänder"));
        dc.SetFont(m_FontNormal);
    }
    std::vector<const ReadNEC*> shown;
    for (const EnvelopeSource& s : page.sources)
        shown.push_back(s.data);
    printFieldQuantity(dc, shown);
    printRadiusLines(dc, page);
    // The pictures start here, so all text has to be printed before their size is worked out.
    const int y0 = m_CursorY;

    // Without a display the page still counts as printed, with its text alone.
    if (!display)
        return true;
    // The pictures share what is left above the footer; they shrink rather than push text off.
    const int footerTop = m_PageHeight - 2 * dc.GetCharHeight() - mm(3);
    int height = m_PageWidth * 380 / 800;
    // Each picture gets its natural height or a third of the free space, whichever is less, and at
    // least 1 where the text fills the page. On a width of 1600 the natural height is 760; with
    // 1500 free it becomes 500, the width 1052 and the left margin 274.
    height = std::max(1, std::min(height, (footerTop - y0) / 3));
    const int width = height * 800 / 380;
    const int x = (m_PageWidth - width) / 2;

    // The three views share all data; only the view is changed between them.
    FieldPicture picture;
    picture.sources = page.sources;
    picture.borders = page.borders;
    picture.simpleBorders = page.simpleBorders;
    picture.radius = page.radius;
    std::copy(page.gridEdge, page.gridEdge + 3, picture.gridEdge);
    // One bitmap serves all three views, so each has to be copied to the page before the next is
    // drawn over it.
    wxBitmap bitmap(800, 380);
    wxMemoryDC memory(bitmap);
    const VIEWS views[] = {VIEW_XY, VIEW_XZ, VIEW_YZ};
    for (int k = 0; k < 3; ++k)
    {
        picture.view = views[k];
        display->drawFieldPicture(memory, picture, true);
        dc.StretchBlit(x, y0 + k * height, width, height, &memory, 0, 0, 800, 380, wxCOPY);
    }
    // Releases the bitmap from the memory DC before it is destroyed.
    memory.SelectObject(wxNullBitmap);
    return true;
}

void QuickPrint::printRadiusLines(wxDC& dc, const PrintPage& page)
{
    // A radius of 0 is a valid result that needs no distance, so it prints no line.
    if (page.radius > 0)
        printWrapped(dc, wxString::Format(_(L"Sicherheitsabstand (vereinfachte Einhüllende): %s m"),
                                          safetyDistanceText(page.radius)));
    // A page without its distance must not pass for one that needs none: said in red.
    auto warn = [&](const wxString& text) {
        // The colour is put back afterwards, or the rest of the page would turn red as well.
        const wxColour before = dc.GetTextForeground();
        dc.SetTextForeground(wxColour(200, 0, 0));
        printWrapped(dc, text);
        dc.SetTextForeground(before);
    };
    GridTable* table = FileIO::getInstance()->getGridTable();
    // The missing power is tested first, as it explains the missing distance by itself. The
    // negated comparison after it also catches a radius that is not a number.
    if (page.kind == PrintPage::FIELD && table && table->feedPower(page.col) < 0)
        warn(_(L"Achtung: Die Speisepunktleistung dieser Konfiguration ist nicht berechnet; die "
               L"Felder sind mit 0 W dargestellt und ergeben keinen Sicherheitsabstand."));
    else if (!(page.radius >= 0) && !page.sources.empty())
        warn(_(L"Achtung: Für diese Seite konnte kein Sicherheitsabstand berechnet werden (das "
               L"Rechengitter ist zu groß)."));
    // Only a field page has a single configuration whose typed distance can be compared.
    if (page.kind == PrintPage::FIELD && table && table->nearDistanceTooSmall(page.col))
    {
        GridData* typed = table->findCell(page.col, GridTable::DISTANCE_NEAR);
        printWrapped(dc,
                     wxString::Format(_(L"Achtung: Der eingetragene Personenschutzabstand, Nahfeld "
                                        L"(%s m) ist kleiner als der berechnete."),
                                      germanNumber(typed->getFloatValue(), 2)));
    }
    // All affected planes go into one sentence, for example "XY, YZ".
    wxString planes;
    for (VIEWS v : {VIEW_XY, VIEW_XZ, VIEW_YZ})
        if (page.gridEdge[v])
            planes += (planes.empty() ? "" : ", ") + wxString(planeName(v));
    if (!planes.empty())
    {
        printWrapped(dc,
                     wxString::Format(_(L"Achtung: Der Grenzwert wird am Rand des Rechengitters "
                                        L"erreicht (Ebene %s)."),
                                      planes));
        printWrapped(dc, _(L"Das Gitter ist zu klein, der Abstand ist nur eine Untergrenze."));
    }
}

// States how the field values and the wires of the data sets came about. If all sets use the whole
// vector, one line covers them; a mix gets one line per set, the newer ones included, so that the
// reader can tell them apart.
void QuickPrint::printFieldQuantity(wxDC& dc, const std::vector<const ReadNEC*>& shown)
{
    const bool allCurrent = std::all_of(shown.begin(), shown.end(), [](const ReadNEC* n) {
        return n->getValueRule() == ReadNEC::VALUE_WHOLE_VECTOR;
    });
    if (allCurrent)
        printWrapped(dc, _(L"Feldstärke: Effektivwert des Gesamtfeldes"));
    // A set saved by an older version shows lower values where the field is elliptically
    // polarised; the page says so for each set.
    for (const ReadNEC* n : shown)
    {
        if (allCurrent)
            break;
        // Field kind and frequency identify the set, since an antenna page can hold many.
        const wxString kind = n->isEField() ? _(L"E-Feld") : _(L"H-Feld");
        const wxString rule = n->getValueRule() == ReadNEC::VALUE_WHOLE_VECTOR
                                  ? _(L"Effektivwert des Gesamtfeldes")
                                  : _(L"Hauptachse, alte Berechnung (bis 3 dB zu niedrig)");
        printWrapped(dc, wxString::Format(_(L"Feldstärke %s %s MHz: %s"), kind,
                                          germanNumber(n->getFrequency(), 3), rule));
    }
    // Wires from the deck's wire cards may miss the parts its moves, copies, arcs and
    // helices make: those of an older set, and those of an output whose segment list could
    // not be read.
    for (const ReadNEC* n : shown)
    {
        // Sets with any other structure rule get no line, so this part prints nothing when there
        // is nothing to point out.
        wxString source;
        if (n->getStructureRule() == ReadNEC::STRUCTURE_DECK_WIRES)
            source = _(L"Drahtkarten (alt, Antenne evtl. unvollständig)");
        else if (n->getStructureRule() == ReadNEC::STRUCTURE_WIRE_BLOCK)
            source = _(L"Drahtkarten ohne Segmentliste (evtl. unvollständig)");
        else
            continue;
        printWrapped(dc, wxString::Format(_(L"Drähte %s %s MHz: %s"),
                                          n->isEField() ? _(L"E-Feld") : _(L"H-Feld"),
                                          germanNumber(n->getFrequency(), 3), source));
    }
}
