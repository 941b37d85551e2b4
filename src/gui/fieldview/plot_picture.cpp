// What a field picture says about itself (colour key, identification), and pictures of chosen
// data sets with their own envelopes, drawn without the window's state.
#include <algorithm>

#include <wx/dc.h>

#include "fieldview/plot.h"
#include "helpers.h"
#include "project/io.h"
#include "readnec.h"
#include "table/griddata.h"

namespace
{
// The fractions of the limit the key shows a colour for.
const float s_KeyRatios[] = {1.0f, 0.95f, 0.9f, 0.85f, 0.8f, 0.75f};

// A power without needless decimals: "100 W", "2,5 W".
wxString powerText(double watts)
{
    const wxString one = germanNumber(watts, 1);
    return (one.EndsWith(",0") ? one.Left(one.length() - 2) : one) + " W";
}

// A data set's own settings, put back after a picture.
struct DataState
{
    ReadNEC* data;
    bool plot;
    float power;
    float safetydB;
};

// A row of the colour key: its label, then per column a swatch (none where the colour is
// invalid) and a text.
struct LegendCell
{
    wxColour colour;
    wxString text;
};
struct LegendRow
{
    wxString label;
    std::vector<LegendCell> cells;
};
const int kKeyBox = 16;
const int kKeyGap = 6;

// The key's frame and rows, laid out with the widths measured before.
void drawLegendRows(wxDC& dc, const std::vector<LegendRow>& rows, const wxRect& area,
                    int labelWidth, const std::vector<int>& cellWidth, int line, bool printColours)
{
    dc.SetPen(wxPen(wxColour(128, 128, 128), 1));
    dc.SetBrush(printColours ? *wxWHITE_BRUSH : *wxBLACK_BRUSH);
    dc.DrawRectangle(area);
    dc.SetTextForeground(printColours ? *wxBLACK : wxColour(192, 192, 192));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    int y = area.y + 4;
    for (const LegendRow& row : rows)
    {
        int x = area.x + 4;
        dc.DrawText(row.label, x, y);
        x += labelWidth;
        for (size_t c = 0; c < row.cells.size(); ++c)
        {
            x += kKeyGap;
            int cx = x;
            if (row.cells[c].colour.IsOk())
            {
                dc.SetBrush(wxBrush(row.cells[c].colour));
                dc.DrawRectangle(cx, y + 1, kKeyBox, line - 4);
                cx += kKeyBox + 4;
            }
            dc.DrawText(row.cells[c].text, cx, y);
            x += cellWidth[c];
        }
        y += line;
    }
}
} // namespace

void FieldDisplay::drawFieldPicture(wxDC& dc, const FieldPicture& picture, bool printColours)
{
    // Everything the window shows of its own is set aside, and put back before anything
    // else can draw the window.
    const bool flags[5] = {m_ShowGrid, m_ShowSimpleBorder, m_ShowBorder, m_ShowField,
                           m_ShowStructure};
    const float saveDistance = m_SaveDistance;
    const int measureState = m_MeasureState;
    const VIEWS view = m_ViewMode;
    bool gridEdge[3];
    std::copy(m_GridEdge, m_GridEdge + 3, gridEdge);
    const Frame frame = saveFrame();
    std::vector<Line2D> borders[3], simpleBorders[3], measures[3];
    for (int v = 0; v < 3; ++v)
    {
        borders[v].swap(m_Borders[v]);
        simpleBorders[v].swap(m_SimpleBorders[v]);
        measures[v].swap(m_Measures[v]);
        if (picture.borders)
            m_Borders[v] = picture.borders[v];
        if (picture.simpleBorders)
            m_SimpleBorders[v] = picture.simpleBorders[v];
        m_GridEdge[v] = picture.gridEdge[v];
    }
    std::vector<ReadNEC*> listed;
    listed.swap(m_NearFields);
    std::vector<DataState> states;
    for (ReadNEC* d : listed)
        if (d)
            states.push_back({d, d->m_Plot, d->getPower(), d->getSafetydB()});
    for (const EnvelopeSource& s : picture.sources)
    {
        if (!s.data)
            continue;
        states.push_back({s.data, s.data->m_Plot, s.data->getPower(), s.data->getSafetydB()});
        s.data->m_Plot = true;
        s.data->setPower(s.power);
        s.data->setSafetydB(s.safetydB);
        m_NearFields.push_back(s.data);
    }

    m_ShowGrid = m_ShowSimpleBorder = m_ShowBorder = m_ShowField = m_ShowStructure = true;
    m_SaveDistance = picture.radius;
    m_MeasureState = 0;
    m_ViewMode = picture.view;
    m_PictureTitle = fieldIdentification(picture.sources, picture.view);
    m_PlanSuppressed = true;
    drawContent(dc, true, printColours);
    m_PlanSuppressed = false;
    m_PictureTitle.clear();

    // Backwards, so that a data set met twice ends with its own settings.
    for (auto s = states.rbegin(); s != states.rend(); ++s)
    {
        s->data->m_Plot = s->plot;
        s->data->setPower(s->power);
        s->data->setSafetydB(s->safetydB);
    }
    m_NearFields.swap(listed);
    for (int v = 0; v < 3; ++v)
    {
        m_Borders[v].swap(borders[v]);
        m_SimpleBorders[v].swap(simpleBorders[v]);
        m_Measures[v].swap(measures[v]);
    }
    std::copy(gridEdge, gridEdge + 3, m_GridEdge);
    m_ShowGrid = flags[0], m_ShowSimpleBorder = flags[1], m_ShowBorder = flags[2];
    m_ShowField = flags[3], m_ShowStructure = flags[4];
    m_SaveDistance = saveDistance;
    m_MeasureState = measureState;
    m_ViewMode = view;
    restoreFrame(frame);
}

wxSize drawFieldLegend(wxDC& dc, const std::vector<ReadNEC*>& data, bool printColours,
                       const wxPoint* at)
{
    // One column per field kind shown; values in its unit when all its data sets share one
    // limit (a page over several bands has several).
    struct Kind
    {
        bool electric;
        bool shown = false;
        bool sameLimit = true;
        float limit = 0.0f;
    } kinds[2] = {{true}, {false}};
    for (const ReadNEC* d : data)
    {
        if (!FieldDisplay::isShown(d))
            continue;
        Kind& k = kinds[d->isEField() ? 0 : 1];
        if (k.shown && k.limit != d->getLimit())
            k.sameLimit = false;
        k.limit = d->getLimit();
        k.shown = true;
    }
    std::vector<const Kind*> columns;
    for (const Kind& k : kinds)
        if (k.shown)
            columns.push_back(&k);
    if (columns.empty())
        return wxSize();

    auto swatch = [printColours](float e, float h) {
        wxColour colour;
        if (!FieldDisplay::cellColour(e, h, printColours, colour))
            colour = printColours ? *wxWHITE : *wxBLACK;
        return colour;
    };
    std::vector<LegendRow> rows;
    rows.push_back({_(L"Anteil am Grenzwert"), {}});
    LegendRow head;
    for (const Kind* k : columns)
    {
        wxString text = k->electric ? _(L"E-Feld") : _(L"H-Feld");
        head.cells.push_back({wxColour(), text});
    }
    rows.push_back(head);
    for (float r : s_KeyRatios)
    {
        LegendRow row{
            wxString::Format(r >= 1.0f ? L"\u2265 %s %%" : L"%s %%", germanNumber(r * 100.0, 0)),
            {}};
        for (const Kind* k : columns)
        {
            wxString value;
            if (k->sameLimit)
                value = k->electric ? germanNumber(r * k->limit, 1) + " V/m"
                                    : germanNumber(r * k->limit * 1000.0, 1) + " mA/m";
            row.cells.push_back({k->electric ? swatch(r, 0) : swatch(0, r), value});
        }
        rows.push_back(row);
    }
    if (columns.size() == 2)
        rows.push_back({_(L"E + H"), {{swatch(1, 1), _(L"je \u2265 100 %")}}});
    rows.push_back({wxString::Format(_(L"unter %s %%: kaum sichtbar"),
                                     germanNumber(s_KeyRatios[5] * 100.0, 0)),
                    {}});
    if (std::any_of(columns.begin(), columns.end(), [](const Kind* k) { return !k->sameLimit; }))
        rows.push_back({_(L"Grenzwerte je nach Frequenz"), {}});

    const wxFont saved = dc.GetFont();
    dc.SetFont(wxFont(wxFontInfo(8)));
    const int line = dc.GetTextExtent("Xg").y + 3;
    // Column widths; a row without cells (a note) may run across the whole key.
    int labelWidth = 0;
    int noteWidth = 0;
    std::vector<int> cellWidth(columns.size(), 0);
    for (const LegendRow& row : rows)
    {
        const int w = dc.GetTextExtent(row.label).x;
        if (row.cells.empty())
        {
            noteWidth = std::max(noteWidth, w);
            continue;
        }
        labelWidth = std::max(labelWidth, w);
        for (size_t c = 0; c < row.cells.size(); ++c)
        {
            const LegendCell& cell = row.cells[c];
            const int swatchW = cell.colour.IsOk() ? kKeyBox + 4 : 0;
            cellWidth[c] = std::max(cellWidth[c], swatchW + dc.GetTextExtent(cell.text).x);
        }
    }
    int width = labelWidth;
    for (int w : cellWidth)
        width += kKeyGap + w;
    width = std::max(width, noteWidth);
    const wxSize size(width + 8, int(rows.size()) * line + 8);
    if (!at)
    {
        dc.SetFont(saved);
        return size;
    }

    drawLegendRows(dc, rows, wxRect(*at, size), labelWidth, cellWidth, line, printColours);
    dc.SetFont(saved);
    return size;
}

std::vector<wxString> titleLines(wxDC& dc, const wxString& title, int width)
{
    // Broken between its parts where one line would be cut off.
    std::vector<wxString> lines;
    if (title.empty())
        return lines;
    const wxFont saved = dc.GetFont();
    dc.SetFont(wxFont(wxFontInfo(9).Bold()));
    lines = wrapParts(dc, title, L"  \u2013  ", width);
    dc.SetFont(saved);
    return lines;
}

std::vector<wxString> wrapParts(wxDC& dc, const wxString& text, const wxString& separator,
                                int width)
{
    std::vector<wxString> lines;
    wxString rest = text;
    wxString current;
    while (!rest.empty())
    {
        const int cut = rest.Find(separator);
        const wxString part = cut == wxNOT_FOUND ? rest : rest.Left(cut);
        rest = cut == wxNOT_FOUND ? wxString() : rest.Mid(cut + separator.length());
        const wxString joined = current.empty() ? part : current + separator + part;
        if (!current.empty() && dc.GetTextExtent(joined).x > width)
        {
            lines.push_back(current);
            current = part;
        }
        else
            current = joined;
    }
    lines.push_back(current);
    return lines;
}

void drawPictureTitle(wxDC& dc, const wxString& title, bool printColours)
{
    const std::vector<wxString> lines = titleLines(dc, title, dc.GetSize().x - 16);
    if (lines.empty())
        return;
    const wxFont saved = dc.GetFont();
    dc.SetFont(wxFont(wxFontInfo(9).Bold()));
    const int line = dc.GetTextExtent("Xg").y;
    dc.SetTextForeground(printColours ? *wxBLACK : *wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    int y = dc.GetSize().y - int(lines.size()) * line - 4;
    for (const wxString& text : lines)
    {
        dc.DrawText(text, 8, y);
        y += line;
    }
    dc.SetFont(saved);
}

wxSize drawFieldKeyStrip(wxDC& dc, const std::vector<ReadNEC*>& data, bool printColours,
                         const wxPoint* at)
{
    // The window's key: one row of colours per field kind, under a row of percentages, and
    // the limit they refer to.
    std::vector<const ReadNEC*> kinds(2, nullptr);
    bool sameLimit[2] = {true, true};
    for (const ReadNEC* d : data)
    {
        if (!FieldDisplay::isShown(d))
            continue;
        const int k = d->isEField() ? 0 : 1;
        if (kinds[k] && kinds[k]->getLimit() != d->getLimit())
            sameLimit[k] = false;
        if (!kinds[k])
            kinds[k] = d;
    }
    if (!kinds[0] && !kinds[1])
        return wxSize();
    const wxFont saved = dc.GetFont();
    dc.SetFont(wxFont(wxFontInfo(8)));
    const int line = dc.GetTextExtent("Xg").y + 2;
    const int column = dc.GetTextExtent("100").x + 6;
    const int labelWidth = dc.GetTextExtent("H ").x + 4;
    const int count = int(sizeof s_KeyRatios / sizeof s_KeyRatios[0]);
    std::vector<std::pair<int, wxString>> rows; // kind (-1: the percentages) and its note
    rows.push_back({-1, _(L"% des Grenzwerts")});
    for (int k = 0; k < 2; ++k)
        if (kinds[k])
        {
            wxString note = _(L"Grenzwert je nach Frequenz");
            if (sameLimit[k])
                note = k == 0 ? wxString::Format(_(L"100 %% = %s V/m"),
                                                 germanNumber(kinds[k]->getLimit(), 1))
                              : wxString::Format(_(L"100 %% = %s mA/m"),
                                                 germanNumber(kinds[k]->getLimit() * 1000.0, 1));
            rows.push_back({k, note});
        }
    int noteWidth = 0;
    for (const auto& row : rows)
        noteWidth = std::max(noteWidth, dc.GetTextExtent(row.second).x);
    const wxSize size(labelWidth + count * column + 6 + noteWidth + 8, int(rows.size()) * line + 6);
    if (!at)
    {
        dc.SetFont(saved);
        return size;
    }
    // Dark text keeps its own light box: over a plan it may run past the image onto the
    // window's black border.
    if (printColours)
    {
        dc.SetPen(wxPen(wxColour(160, 160, 160), 1));
        dc.SetBrush(wxBrush(wxColour(248, 248, 248)));
        dc.DrawRectangle(wxRect(*at, size));
    }
    dc.SetTextForeground(printColours ? *wxBLACK : wxColour(192, 192, 192));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetPen(wxPen(wxColour(128, 128, 128), 1));
    int y = at->y + 3;
    for (const auto& row : rows)
    {
        int x = at->x + 4;
        if (row.first >= 0)
            dc.DrawText(row.first == 0 ? "E" : "H", x, y);
        x += labelWidth;
        // From the lowest fraction shown to the limit, left to right.
        for (int i = count - 1; i >= 0; --i)
        {
            const float r = s_KeyRatios[i];
            if (row.first < 0)
            {
                const wxString text = germanNumber(r * 100.0, 0);
                dc.DrawText(text, x + (column - 2 - dc.GetTextExtent(text).x) / 2, y);
            }
            else
            {
                wxColour colour;
                if (!FieldDisplay::cellColour(row.first == 0 ? r : 0, row.first == 1 ? r : 0,
                                              printColours, colour))
                    colour = printColours ? *wxWHITE : *wxBLACK;
                dc.SetBrush(wxBrush(colour));
                dc.DrawRectangle(x, y + 1, column - 2, line - 3);
            }
            x += column;
        }
        dc.DrawText(row.second, x + 6, y);
        y += line;
    }
    dc.SetFont(saved);
    return size;
}

wxSize FieldDisplay::pictureMargins(wxDC& dc, bool useDcSize, bool printColours)
{
    // Room at the edges for the key and for what the picture shows, so that neither covers
    // the map: a picture for documents keeps a column at the right for the full key and lines
    // at the bottom for its identification; the window keeps a band at the bottom for its
    // narrower key.
    // Kept also while the colour map is switched off, so that the map does not move.
    wxSize room;
    m_KeyColumn = 0;
    if (!useDcSize)
    {
        const wxSize key = drawFieldKeyStrip(dc, m_NearFields, printColours, nullptr);
        if (key.y > 0)
            room.y = key.y + 8;
        return room;
    }
    const wxSize size = dc.GetSize();
    const std::vector<wxString> lines = titleLines(dc, m_PictureTitle, size.x - 16);
    if (!lines.empty())
    {
        const wxFont saved = dc.GetFont();
        dc.SetFont(wxFont(wxFontInfo(9).Bold()));
        room.y = int(lines.size()) * dc.GetTextExtent("Xg").y + 12;
        dc.SetFont(saved);
    }
    // The radius and warnings go under the key, in lines as long as they are where two fifths of
    // the picture allows; the column widens, up to half the picture, until both fit above the
    // identification.
    const wxSize key = drawFieldLegend(dc, m_NearFields, printColours, nullptr);
    const int keyHeight = key.y > 0 ? key.y + 12 : 0;
    int widest = 0;
    drawCaptionsTopLeft(dc, printColours, wxPoint(), 0, false, &widest);
    int width = std::max({key.x, std::min(widest, size.x * 2 / 5), 160});
    while (width < size.x / 2 &&
           8 + keyHeight + drawCaptionsTopLeft(dc, printColours, wxPoint(), width, false) >
               size.y - room.y)
        width += width / 5;
    width = std::min(width, std::max(key.x, size.x / 2));
    const bool captions = drawCaptionsTopLeft(dc, printColours, wxPoint(), width, false) > 0;
    if (key.x > 0 || captions)
    {
        m_KeyColumn = width;
        room.x = width + 16;
    }
    return room;
}

wxString fieldIdentification(const std::vector<EnvelopeSource>& sources, VIEWS view)
{
    FileIO* io = FileIO::getInstance();
    GridTable* table = io->getGridTable();
    std::vector<wxString> configs, frequencies, kinds, powers;
    auto add = [](std::vector<wxString>& list, const wxString& text) {
        if (std::find(list.begin(), list.end(), text) == list.end())
            list.push_back(text);
    };
    for (const EnvelopeSource& s : sources)
    {
        if (!FieldDisplay::isShown(s.data))
            continue;
        for (int c = 0; table && c < table->GetNumberCols(); ++c)
            for (const EnvelopeSource& own : table->nearFieldSources(c))
                if (own.data == s.data)
                    add(configs, table->GetColLabelValue(c));
        add(frequencies, germanNumber(s.data->getFrequency(), 3) + " MHz");
        add(kinds, s.data->isEField() ? _(L"E-Feld") : _(L"H-Feld"));
        add(powers, powerText(s.power) + ", " + _(L"Sicherheitszuschlag ") +
                        germanNumber(s.safetydB, 1) + " dB");
    }
    auto join = [](const std::vector<wxString>& list) {
        wxString text;
        for (const wxString& t : list)
            text += (text.empty() ? "" : " / ") + t;
        return text;
    };
    const wchar_t* planes[] = {L"XZ", L"YZ", L"XY"};
    wxString title = io->getCall();
    auto part = [&title](const wxString& text) {
        if (!text.empty())
            title += (title.empty() ? L"" : L"  \u2013  ") + text;
    };
    if (!configs.empty())
        part((configs.size() == 1 ? _(L"Konfiguration ") : _(L"Konfigurationen ")) + join(configs));
    part(join(frequencies));
    part(join(kinds));
    part(join(powers));
    part(_(L"Ebene ") + planes[view]);
    return title;
}
