// The documentation behind the form: the configuration table turned sideways and the
// field-view pages.
#include "printing/printing.h"

#include <algorithm>
#include <cmath>

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/intl.h>

#include "helpers.h"
#include "project/io.h"
#include "fieldview/plot.h"

namespace
{
// The planes as the view's buttons name them.
const wchar_t* planeName(VIEWS v)
{
    return v == VIEW_XY ? L"XY" : v == VIEW_XZ ? L"XZ" : L"YZ";
}
} // namespace

void QuickPrint::planPages()
{
    m_Pages.clear();
    m_NearFieldColumns.clear();
    m_Antennas.clear();
    for (int i = 0; i < 3; ++i)
        m_Pages.push_back({PrintPage::FORM, i});

    GridTable* table = FileIO::getInstance()->getGridTable();
    const int columns = table ? table->GetNumberCols() : 0;
    m_ConfigPages = int(std::ceil(columns * 0.25));
    for (int i = 0; i < m_ConfigPages; ++i)
        m_Pages.push_back({PrintPage::TABLE, i});

    // Every configuration with a near-field file gets its page, with its own data sets at
    // its own feed-point power and margin; antennas over all their configurations follow.
    std::vector<PrintPage> antennaPages;
    int listIndex = 0;
    for (int c = 0; c < columns; ++c)
    {
        PrintPage page{PrintPage::FIELD, int(m_NearFieldColumns.size())};
        page.col = c;
        page.sources = table->nearFieldSources(c);
        std::vector<int> indices;
        for (size_t i = 0; i < page.sources.size(); ++i)
            indices.push_back(listIndex++);
        if (page.sources.empty())
            continue;
        m_NearFieldColumns.push_back(c);
        GridData* cell = table->findCell(c, GridTable::ANTENNA);
        const wxString name = cell ? cell->getStringValue() : wxString();
        auto it = std::find_if(m_Antennas.begin(), m_Antennas.end(),
                               [&name](const GridTable::antenna_t& a) { return a.name == name; });
        if (it == m_Antennas.end())
        {
            m_Antennas.push_back({name, {}});
            antennaPages.push_back({PrintPage::ANTENNA, int(antennaPages.size())});
            antennaPages.back().antenna = name;
            it = m_Antennas.end() - 1;
        }
        it->indices.insert(it->indices.end(), indices.begin(), indices.end());
        PrintPage& antenna = antennaPages[size_t(it - m_Antennas.begin())];
        antenna.sources.insert(antenna.sources.end(), page.sources.begin(), page.sources.end());
        m_Pages.push_back(page);
    }
    m_Pages.insert(m_Pages.end(), antennaPages.begin(), antennaPages.end());

    // The computation data of every configuration whose near fields the program computed.
    std::vector<PrintPage> necPages;
    for (const PrintPage& field : m_Pages)
    {
        if (field.kind != PrintPage::FIELD)
            continue;
        bool computed = false;
        for (int r = 0; r < table->GetNumberRows(); ++r)
            if (GridData* cell = table->getCell(r, field.col))
                computed = computed || !cell->getNecDeck().empty();
        if (!computed)
            continue;
        necPages.push_back({PrintPage::NEC_DATA, int(necPages.size())});
        necPages.back().col = field.col;
        necPages.back().sources = field.sources;
    }
    m_Pages.insert(m_Pages.end(), necPages.begin(), necPages.end());

    // The site plan is the last attachment.
    if (FileIO::getInstance()->getSitePlan().hasImage())
        m_Pages.push_back({PrintPage::SITE_PLAN, 0});

    m_NearFieldPages = countPages(PrintPage::FIELD);
    m_AntennaCount = int(m_Antennas.size());
    m_PageCount = int(m_Pages.size());
}

int QuickPrint::countPages(PrintPage::KIND kind) const
{
    return int(std::count_if(m_Pages.begin(), m_Pages.end(),
                             [kind](const PrintPage& p) { return p.kind == kind; }));
}

bool QuickPrint::computeFieldPage(PrintPage& page, const EnvelopeProgress& progress)
{
    // Three computations in a row: each third of the page's progress.
    int part = 0;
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
        if (computeSaveDistance(page.sources, result.radius, step) != EnvelopeStatus::Done)
            return false;
        part = 2;
        if (computeSimpleBorders(page.sources, result.radius, result.simpleBorders, step) !=
            EnvelopeStatus::Done)
            return false;
        for (VIEWS v : {VIEW_XZ, VIEW_YZ, VIEW_XY})
            page.gridEdge[v] = limitAtGridEdge(page.sources, v);
    }
    for (int v = 0; v < 3; ++v)
    {
        page.borders[v].swap(result.borders[v]);
        page.simpleBorders[v].swap(result.simpleBorders[v]);
    }
    page.radius = result.radius;
    page.computed = true;
    // The table marks a typed distance smaller than this one.
    GridTable* table = FileIO::getInstance()->getGridTable();
    if (page.kind == PrintPage::FIELD && table && page.radius >= 0)
        table->setComputedRadius(page.col, page.radius);
    return true;
}

bool QuickPrint::computeFieldPages(const EnvelopeProgress& progress)
{
    std::vector<PrintPage*> pending;
    for (PrintPage& p : m_Pages)
        if (!p.sources.empty() && !p.computed)
            pending.push_back(&p);
    for (size_t i = 0; i < pending.size(); ++i)
    {
        const int n = int(pending.size());
        const EnvelopeProgress overall = [&](int percent) {
            return !progress || progress((int(i) * 100 + percent) / n);
        };
        if (!computeFieldPage(*pending[i], overall))
            return false;
    }
    return true;
}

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
    const wxBrush marked(wxColour(255, 192, 192), wxBRUSHSTYLE_SOLID);
    const int rows = table->GetNumberRows();
    int length = mm(75);
    m_CursorX = xStart;
    m_CursorY = m_PageHeight - mm(25);

    // Band -1 holds the row labels, bands 0..3 one configuration each; the table's rows
    // run across the page as strips.
    for (int band = -1; band < 4; ++band)
    {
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
                if (row == table->getIndex(col, GridTable::DISTANCE_NEAR) &&
                    table->nearDistanceTooSmall(col))
                    brush = marked;
            }
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(brush);
            dc.DrawRectangle(m_CursorX, m_CursorY - length, strip, length);

            wxCoord w = 0;
            wxCoord h = 0;
            dc.GetTextExtent(text, &w, &h);
            int x = m_CursorX - (h - strip) / 2;
            int y = rightAligned ? m_CursorY + w - length : m_CursorY + w / 2 - length / 2;
            dc.DrawRotatedText(text, x, y, 90);
            m_CursorX += strip;
        }
        m_CursorY -= length;
        m_CursorX = xStart;
    }
}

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
    if (!page.computed && !computeFieldPage(page, EnvelopeProgress()))
        return false;

    dc.SetFont(m_FontBold);
    if (page.kind == PrintPage::FIELD)
    {
        printLine(dc, wxString::Format(_(L"Konfiguration %s"), table->GetColLabelValue(page.col)),
                  wxTEXT_ALIGNMENT_LEFT);
        dc.SetFont(m_FontNormal);
        const ReadNEC* e = nullptr;
        const ReadNEC* h = nullptr;
        for (const EnvelopeSource& s : page.sources)
            (s.data->isEField() ? e : h) = s.data;
        printLine(dc,
                  wxString::Format(_(L"Frequenz: %s Mhz"),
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
                break;
            }
        if (e)
            printLine(
                dc, wxString::Format(_(L"Grenzwert E: %s V/m"), germanNumber(e->getLimit(), 2, 2)),
                wxTEXT_ALIGNMENT_LEFT);
        if (h)
            printLine(dc,
                      wxString::Format(_(L"Grenzwert H: %s mA/m"),
                                       germanNumber(h->getLimit() * 1000.0f, 2, 2)),
                      wxTEXT_ALIGNMENT_LEFT);
    }
    else
    {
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
    const int y0 = m_CursorY;

    if (!display)
        return true;
    // The pictures share what is left above the footer; they shrink rather than push text off.
    const int footerTop = m_PageHeight - 2 * dc.GetCharHeight() - mm(3);
    int height = m_PageWidth * 380 / 800;
    height = std::max(1, std::min(height, (footerTop - y0) / 3));
    const int width = height * 800 / 380;
    const int x = (m_PageWidth - width) / 2;

    FieldPicture picture;
    picture.sources = page.sources;
    picture.borders = page.borders;
    picture.simpleBorders = page.simpleBorders;
    picture.radius = page.radius;
    std::copy(page.gridEdge, page.gridEdge + 3, picture.gridEdge);
    wxBitmap bitmap(800, 380);
    wxMemoryDC memory(bitmap);
    const VIEWS views[] = {VIEW_XY, VIEW_XZ, VIEW_YZ};
    for (int k = 0; k < 3; ++k)
    {
        picture.view = views[k];
        display->drawFieldPicture(memory, picture, true);
        dc.StretchBlit(x, y0 + k * height, width, height, &memory, 0, 0, 800, 380, wxCOPY);
    }
    memory.SelectObject(wxNullBitmap);
    return true;
}

void QuickPrint::printRadiusLines(wxDC& dc, const PrintPage& page)
{
    if (page.radius > 0)
        printWrapped(dc, wxString::Format(_(L"Sicherheitsabstand (vereinfachte Einhüllende): %s m"),
                                          germanNumber(page.radius, 2)));
    else if (!(page.radius >= 0) && !page.sources.empty())
    {
        // A page without its distance must not pass for one that needs none.
        const wxColour before = dc.GetTextForeground();
        dc.SetTextForeground(wxColour(200, 0, 0));
        printWrapped(dc, _(L"Achtung: Für diese Seite konnte kein Sicherheitsabstand berechnet "
                           L"werden (das Rechengitter ist zu groß)."));
        dc.SetTextForeground(before);
    }
    GridTable* table = FileIO::getInstance()->getGridTable();
    if (page.kind == PrintPage::FIELD && table && table->nearDistanceTooSmall(page.col))
    {
        GridData* typed = table->findCell(page.col, GridTable::DISTANCE_NEAR);
        printWrapped(dc,
                     wxString::Format(_(L"Achtung: Der eingetragene Personenschutzabstand, Nahfeld "
                                        L"(%s m) ist kleiner als der berechnete."),
                                      germanNumber(typed->getFloatValue(), 2)));
    }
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
