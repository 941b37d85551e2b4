// The grid window of the configuration table: layout, tooltips and the per-row menus.
#include <algorithm>
#include <cmath>

#include <wx/dcscreen.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/tooltip.h>

#include "bands.h"
#include "helpers.h"
#include "list.h"
#include "progress.h"
#include "project/io.h"
#include "table/griddata.h"

namespace
{
enum
{
    ID_LOAD_E = 0,
    ID_LOAD_H = 1,
    ID_CLEAR_E = 2,
    ID_CLEAR_H = 3,
    ID_COMPUTE = 4,
    ID_RADIUS = 5,
    ID_TEMPLATE = 7,
    ID_CABLE = 10000,
    ID_MODULATION = 15000,
    ID_BAND = 20000,
    ID_POWER = 25000
};

// A menu entry and the text it enters into the table.
struct Choice
{
    const wchar_t* label;
    const wchar_t* value;
};

// GTK takes any text behind a tab for an accelerator and drops it, so the emission class
// stands in brackets beside the mode's name.
const Choice kModulations[] = {
    {L"ALLE", L"ALLE"},      {L"CW (A1A)", L"A1A"},     {L"AM (A3E)", L"A3E"},
    {L"SSB (J3E)", L"J3E"},  {L"FM (F3E)", L"F3E"},     {L"ATV (A3F)", L"A3F"},
    {L"SATV (C3F)", L"C3F"}, {L"FM-ATV (F3F)", L"F3F"}, {L"Digimode,Fax,SSTV,... (W9W)", L"W9W"},
};

// Each band enters its lower edge in MHz, written as a user would type it: "18.068" would
// be eighteen thousand in German notation.
const Choice kBands[] = {
    {L"630m", L"0,472"}, {L"160m", L"1,81"}, {L"80m", L"3,5"},    {L"40m", L"7"},
    {L"30m", L"10,1"},   {L"20m", L"14"},    {L"17m", L"18,068"}, {L"15m", L"21"},
    {L"12m", L"24,89"},  {L"10m", L"28"},    {L"6m", L"50,08"},   {L"2m", L"144"},
    {L"70cm", L"430"},   {L"23cm", L"1240"}, {L"13cm", L"2320"},  {L"9cm", L"3400"},
};

const Choice kPowers[] = {
    {L"1 Watt", L"1"},     {L"5 Watt", L"5"},     {L"10 Watt", L"10"},   {L"50 Watt", L"50"},
    {L"100 Watt", L"100"}, {L"200 Watt", L"200"}, {L"500 Watt", L"500"}, {L"750 Watt", L"750"},
};

template <size_t N>
void appendChoices(wxMenu& menu, int firstId, const Choice (&choices)[N])
{
    for (size_t i = 0; i < N; ++i)
        menu.Append(firstId + static_cast<int>(i), wxGetTranslation(choices[i].label));
}

template <size_t N>
bool chosenValue(int id, int firstId, const Choice (&choices)[N], wxString& value)
{
    if (id < firstId || id >= firstId + static_cast<int>(N))
        return false;
    value = wxGetTranslation(choices[id - firstId].value);
    return true;
}

bool isFileCell(GridData* cell)
{
    // The table treats the kinds from 3 on as file cells.
    return cell && cell->getType() >= GridData::TYPE_NEAR_E;
}

} // namespace

Grid::Grid(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style,
           const wxString& name)
    : wxGrid(parent, id, pos, size, style, name)
{
    ShowScrollbars(wxSHOW_SB_ALWAYS, wxSHOW_SB_ALWAYS);

    m_Table = new GridTable();
    for (int i = 0; i < 3; ++i)
        m_Table->AddGridColumn();
    m_Table->m_Grid = this;

    {
        wxScreenDC dc;
        dc.SetFont(GetLabelFont());
        int width = 0;
        for (int row = 0; row < m_Table->GetNumberRows(); ++row)
            width = std::max(width, dc.GetTextExtent("MM" + m_Table->GetRowLabelValue(row)).x);
        SetRowLabelSize(width);
    }

    SetTable(m_Table, true, wxGridSelectCells);
    FileIO::getInstance()->registerGridTable(m_Table);

    SetDefaultCellAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    SetRowLabelAlignment(wxALIGN_LEFT, -1);
    SetColMinimalAcceptableWidth(128);

    // The mouse events arrive at the cell window, not at the grid itself.
    GetGridWindow()->Bind(wxEVT_RIGHT_DOWN, &Grid::onRightClick, this);
    GetGridWindow()->Bind(wxEVT_LEFT_DOWN, &Grid::onLeftClick, this);
    Bind(wxEVT_MENU, &Grid::onMenu, this);
    GetGridWindow()->Bind(wxEVT_MOTION, &Grid::onMouseMove, this);
    Bind(wxEVT_GRID_CELL_CHANGED, &Grid::onCellChanged, this);

    AutoSize();
}

Grid::~Grid()
{
    if (FileIO::getInstance()->getGridTable() == m_Table)
    {
        FileIO::getInstance()->unregisterGridTable();
        // The list must not keep pointers into the cells that go with the table.
        FileIO::getInstance()->updateNearFieldList();
    }
}

void Grid::CopyColumn(unsigned int col)
{
    m_Table->AddGridColumn();
    const int last = m_Table->GetNumberCols() - 1;
    if (last >= 1 && col <= static_cast<unsigned int>(last))
        m_Table->m_Columns[last] = m_Table->m_Columns[col];

    wxGridTableMessage msg(m_Table, wxGRIDTABLE_NOTIFY_COLS_INSERTED, 0, 1);
    ProcessTableMessage(msg);
    m_Table->UpdateTableLayout();
}

bool Grid::load(wxString path)
{
    return FileIO::getInstance()->loadXML(path);
}

bool Grid::save(wxString path)
{
    return FileIO::getInstance()->saveXML(path);
}

wxGridCellCoords Grid::cellUnder(const wxMouseEvent& event)
{
    int x = 0;
    int y = 0;
    CalcUnscrolledPosition(event.GetX(), event.GetY(), &x, &y);
    return wxGridCellCoords(YToRow(y), XToCol(x));
}

void Grid::onRightClick(wxMouseEvent& event)
{
    SetFocus();
    const wxGridCellCoords cell = cellUnder(event);
    const int col = cell.GetCol();
    const int row = cell.GetRow();
    // Outside the cells there is nothing to act on: a menu there would work on whichever
    // cell happened to be current.
    if (row < 0 || col < 0)
        return;
    SetGridCursor(row, col);

    wxMenu menu;
    const wxString label = m_Table->GetRowLabelValue(row);
    if (label == _(L"Kabeltyp"))
    {
        for (int i = 0; i < m_Coax.getSize(); ++i)
            menu.Append(ID_CABLE + i, wxGetTranslation(wxString::FromUTF8(m_Coax.getName(i))));
    }
    else if (label == _(L"Modulationsart, ITU"))
        appendChoices(menu, ID_MODULATION, kModulations);
    else if (label == _(L"Frequenzband"))
        appendChoices(menu, ID_BAND, kBands);
    else if (label == _(L"Senderausgangsleistung, PEP"))
        appendChoices(menu, ID_POWER, kPowers);
    else if (label == _(L"Antenne"))
        menu.Append(ID_TEMPLATE, _(L"Antenne aus Vorlage …"));
    else if (label == _(L"E-Nahfelddatei"))
    {
        menu.Append(ID_LOAD_E, _(L"Lade E-Nahfelddaten"));
        menu.Append(ID_CLEAR_E, _(L"Lösche E-Nahfelddaten"));
        menu.AppendSeparator();
        menu.Append(ID_COMPUTE, _(L"Nahfeld mit NEC2 berechnen …"));
    }
    else if (label == _(L"H-Nahfelddatei"))
    {
        menu.Append(ID_LOAD_H, _(L"Lade H-Nahfelddaten"));
        menu.Append(ID_CLEAR_H, _(L"Lösche H-Nahfelddaten"));
        menu.AppendSeparator();
        menu.Append(ID_COMPUTE, _(L"Nahfeld mit NEC2 berechnen …"));
    }
    else if (label == _(L"Personenschutzabstand, Nahfeld"))
    {
        menu.Append(ID_RADIUS, _(L"Sicherheitsabstand aus den Nahfelddaten berechnen und "
                                 L"eintragen"));
    }
    // A row without choices gets no menu at all rather than an empty one.
    if (menu.GetMenuItemCount() == 0)
        return;
    // The cell's tooltip would come up over the menu's first entries.
    GetGridWindow()->UnsetToolTip();
    m_ToolTipRow = -1;
    wxToolTip::Enable(false);
    PopupMenu(&menu);
    wxToolTip::Enable(true);
}

void Grid::onMenu(wxCommandEvent& event)
{
    const int id = event.GetId();
    const int row = GetGridCursorRow();
    const int col = GetGridCursorCol();
    GridData* cell = m_Table->getCell(row, col);

    if (id == ID_LOAD_E || id == ID_LOAD_H)
    {
        const wxString title = id == ID_LOAD_E ? _(L"NEC2-E-Nahfeld importieren...")
                                               : _(L"NEC2-H-Nahfeld importieren...");
        wxFileDialog dialog(this, title, wxString(), wxString(),
                            _(L"NEC2-Ausgabedatei (*.out)|*.out"), wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                            wxDefaultPosition, wxDefaultSize, "filedlg");
        if (dialog.ShowModal() == wxID_OK && isFileCell(cell))
            cell->setFileName(dialog.GetPath(), m_Table->nearFieldCheck(col));
        FileIO::getInstance()->updateNearFieldList();
        return;
    }

    if (id == ID_COMPUTE)
    {
        if (isFileCell(cell))
            computeNearFields(col);
        FileIO::getInstance()->updateNearFieldList();
        Refresh(true);
        return;
    }

    if (id == ID_TEMPLATE)
    {
        describeAntenna(col, false);
        FileIO::getInstance()->updateNearFieldList();
        Refresh(true);
        return;
    }

    if (id == ID_RADIUS)
    {
        enterComputedRadius(col);
        Refresh(true);
        return;
    }

    wxString value;
    if (id >= ID_CABLE && id < ID_CABLE + m_Coax.getSize())
    {
        const wxString name = wxString::FromUTF8(m_Coax.getName(id - ID_CABLE));
        m_Table->SetValue(m_Table->getIndex(col, GridTable::CABLE_TYPE), col, name);
    }
    else if (chosenValue(id, ID_MODULATION, kModulations, value))
        m_Table->SetValue(col, GridTable::MODULATION, value);
    else if (chosenValue(id, ID_BAND, kBands, value))
    {
        const float before = m_Table->columnFrequency(col);
        m_Table->SetValue(col, GridTable::FREQUENCY, value);
        askAboutNearFields(col, before);
    }
    else if (chosenValue(id, ID_POWER, kPowers, value))
        m_Table->SetValue(col, GridTable::POWER_PEP, value);
    else if ((id == ID_CLEAR_E || id == ID_CLEAR_H) && isFileCell(cell))
        cell->setFileName(wxString());

    FileIO::getInstance()->updateNearFieldList();
    Refresh(true);
}

bool Grid::enterComputedRadius(int col)
{
    if (!computeRadius(col))
        return false;
    m_Table->SetValue(col, GridTable::DISTANCE_NEAR,
                      safetyDistanceText(m_Table->computedRadius(col)));
    return true;
}

bool Grid::computeRadius(int col)
{
    if (m_Table->computedRadius(col) >= 0)
        return true;
    const std::vector<EnvelopeSource> sources = m_Table->nearFieldSources(col);
    if (sources.empty())
    {
        wxMessageBox(_(L"Diese Konfiguration hat keine Nahfelddaten."), wxMessageBoxCaptionStr,
                     wxOK | wxCENTRE, this);
        return false;
    }
    // At no power nothing reaches the limit: a distance from that would pass for a safe one.
    if (m_Table->feedPower(col) < 0)
    {
        wxMessageBox(wxString::Format(_(L"Für die Konfiguration %s ist die Speisepunktleistung "
                                        L"nicht berechnet: bitte ergänzen Sie Leistung, Kabel und "
                                        L"Dämpfungen in der Tabelle."),
                                      m_Table->GetColLabelValue(col)),
                     wxMessageBoxCaptionStr, wxOK | wxCENTRE, this);
        return false;
    }
    if (envelopeLatticeTooLarge(sources))
    {
        wxMessageBox(_(L"Der Bereich der Nahfelddaten ist zu groß, um die Einhüllende zu "
                       L"berechnen."),
                     wxMessageBoxCaptionStr, wxOK | wxCENTRE, this);
        return false;
    }
    float radius = -1.0f;
    EnvelopeStatus status;
    {
        ProgressWindow progress(_(L"Bestimme Sicherheitsabstand..."), wxString(), nullptr,
                                ProgressWindow::CANCELLABLE);
        status = computeSaveDistance(sources, radius, progress.callback());
    }
    if (status != EnvelopeStatus::Done)
        return false;
    m_Table->setComputedRadius(col, radius);
    return true;
}

void Grid::askAboutNearFields(int col, float before)
{
    // Within one band the near fields stay right; they are asked about only when the
    // frequency moves to another band and leaves them behind.
    const float now = m_Table->columnFrequency(col);
    if (sameBand(before, now))
        return;
    std::vector<GridData*> stale;
    for (int row = 0; row < m_Table->GetNumberRows(); ++row)
    {
        GridData* cell = m_Table->getCell(row, col);
        if (isFileCell(cell) && cell->isValid() &&
            !m_Table->nearFieldMismatch(col, *cell->getNecData()).empty())
            stale.push_back(cell);
    }
    if (stale.empty())
        return;
    const wxString computedAt = germanNumber(stale[0]->getNecData()->getFrequency(), 3);
    wxMessageDialog ask(
        this,
        wxString::Format(_(L"Die Nahfelddaten der Konfiguration %s sind für %s MHz berechnet "
                           L"und passen nicht zur neuen Frequenz.\nSollen sie entfernt werden?"),
                         m_Table->GetColLabelValue(col), computedAt),
        _(L"Nahfelddaten entfernen?"), wxYES_NO);
    if (ask.ShowModal() == wxID_YES)
        for (GridData* cell : stale)
            cell->setFileName(wxString());
    FileIO::getInstance()->updateNearFieldList();
    Refresh(true);
}

void Grid::onCellChanged(wxGridEvent& event)
{
    // A typed text that is no number leaves the old value; the user is told why.
    const wxString refusal = m_Table->takeRefusal();
    if (!refusal.empty())
        wxMessageBox(refusal, _(L"Eingabe nicht übernommen"), wxOK | wxCENTRE | wxICON_WARNING,
                     this);
    // The event carries the text the cell had before.
    if (event.GetRow() == m_Table->getIndex(event.GetCol(), GridTable::FREQUENCY))
    {
        double before = 0.0;
        if (!readTypedNumber(event.GetString(), before, _(L"MHz")))
            before = 0.0;
        askAboutNearFields(event.GetCol(), float(before));
    }
    event.Skip();
}

void Grid::onLeftClick(wxMouseEvent& event)
{
    SetFocus();
    event.Skip();
}

void Grid::onMouseMove(wxMouseEvent& event)
{
    // Taking the focus from an open cell editor would end the edit under the user's hands.
    if (!IsCellEditControlShown())
        SetFocus();
    const wxGridCellCoords cell = cellUnder(event);
    const int col = cell.GetCol();
    const int row = cell.GetRow();
    // Cells of one row may have tips of their own (the limit's band edge).
    if (row != m_ToolTipRow || col != m_ToolTipCol)
    {
        wxToolTip::SetDelay(1000);
        wxString tip;
        if (col >= 0 && col < m_Table->GetNumberCols() && row >= 0 &&
            row < m_Table->GetNumberRows())
            tip = m_Table->getCell(row, col)->getToolTip();
        GetGridWindow()->SetToolTip(tip);
    }
    m_ToolTipRow = row;
    m_ToolTipCol = col;
    event.Skip();
}
