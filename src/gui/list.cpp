// The list of near-field data sets in the main window, and its assembly from the table.
#include "list.h"

#include <algorithm>

#include <wx/dcscreen.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "fieldview/plot.h"
#include "helpers.h"
#include "project/io.h"
#include "readnec.h"
#include "table/griddata.h"

// Collects the near-field data sets from the configuration table and shows them as a virtual list,
// one row per data set. update() rebuilds two parallel vectors, the data pointers, which the list
// holds by reference and shares with its owner, and the mismatch notes; wxWidgets then asks
// OnGetItemText for each visible cell. The right-click menu flips the plot flag of selected rows
// or has outdated cells read their files again, and both paths tell the field view to redraw. The
// pointers come from the table's cells, so the vector has to be emptied or rebuilt before those
// cells go.
wxBEGIN_EVENT_TABLE(NearFieldList, wxListCtrl)
    EVT_RIGHT_DOWN(NearFieldList::onMouseRight)
    EVT_MENU(0, NearFieldList::onTogglePlot)
    EVT_MENU(1, NearFieldList::onReload)
wxEND_EVENT_TABLE()

NearFieldList::NearFieldList(wxWindow* parent, int id, std::vector<ReadNEC*>& nearFields)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES),
      m_NearFields(nearFields)
{
    FileIO::getInstance()->registerList(this);

    // A column's heading and a sample text that is measured but never shown.
    struct Column
    {
        const wchar_t* header;
        const wchar_t* pattern;
    };
    const Column columns[] = {
        {L"Nr.", L"MMM"},
        {L"Plot", L"MMMM"},
        {L"Frequenz", L"MMMMMMMMMM"},
        {L"Leistung (eff)", L"MMMMMMMM"},
        {L"Feld-Typ", L"MMMMMM"},
        {L"Grenzwert", L"MMMMMMMMM"},
        {L"Sicherheit", L"MMMMMMMMM"},
        {L"Feldwert", L"MMMMMMMMMMMMMMM"},
        {L"Antenne", L"MMMMMMMMMMMMMMM"},
    };
    // Measures in the list's own font, so that the sample widths fit the text as drawn.
    wxScreenDC dc;
    dc.SetFont(GetFont());
    long i = 0;
    for (const Column& c : columns)
    {
        const int width = dc.GetTextExtent(wxGetTranslation(c.pattern)).x;
        // A column's index is its place in the array above, and OnGetItemText switches on that
        // same index: reorder both together.
        InsertColumn(i++, wxGetTranslation(c.header), wxLIST_FORMAT_LEFT, width);
    }
    // All columns side by side would make the main window wider than a laptop screen
    // leaves beside the configurations: the list scrolls sideways instead.
    SetMinSize(wxSize(FromDIP(420), -1));
}

// The check keeps a list registered later reachable when an older one is destroyed.
NearFieldList::~NearFieldList()
{
    // Nobody may reach a list that is gone.
    if (FileIO::getInstance()->getList() == this)
        FileIO::getInstance()->unregisterList();
}

wxString NearFieldList::OnGetItemText(long item, long column) const
{
    // The vector can shrink before the item count does, as when the main window closes; such a row
    // is drawn empty.
    if (item < 0 || item >= static_cast<long>(m_NearFields.size()) || !m_NearFields[item])
        return wxString();
    const ReadNEC* data = m_NearFields[item];
    switch (column)
    {
    case 0:
        return wxString::Format("%2i", static_cast<int>(item));
    case 1:
        return data->m_Plot ? _(L"Ja") : _(L"Nein");
    case 2:
    {
        const wxString text = germanNumber(data->getFrequency(), 3, 3) + " MHz";
        // The size check covers a data set that has no note at its index, because other code can
        // change the shared vector.
        const bool mismatch = size_t(item) < m_Mismatches.size() && !m_Mismatches[item].empty();
        return mismatch ? text + " (" + m_Mismatches[item] + ")" : text;
    }
    case 3:
        return germanNumber(data->getPower(), 0, 3) + " Watt";
    case 4:
        return data->isEField() ? _(L"E-Feld") : _(L"H-Feld");
    case 5:
        if (data->isEField())
            return germanNumber(data->getLimit(), 3, 3) + " V/m";
        // The magnetic limit is held in A/m and shown in mA/m: 0.073 becomes 73.
        return germanNumber(data->getLimit() * 1000.0f, 3, 3) + " mA/m";
    case 6:
        return germanNumber(data->getSafetydB(), 1, 1) + " dB";
    case 7:
        return data->getValueRule() == ReadNEC::VALUE_WHOLE_VECTOR
                   ? _(L"Effektivwert Gesamtfeld")
                   : _(L"Hauptachse (alt), neu laden");
    case 8:
        switch (data->getStructureRule())
        {
        case ReadNEC::STRUCTURE_SEGMENTS:
            return data->getSurfacePatches() > 0 ? _(L"wie von NEC gerechnet, ohne Flächen")
                                                 : _(L"wie von NEC gerechnet");
        case ReadNEC::STRUCTURE_WIRE_BLOCK:
            return _(L"Drahtkarten (keine Segmentliste)");
        default:
            return _(L"Drahtkarten (alt), neu laden");
        }
    default:
        return wxString();
    }
}

void NearFieldList::update()
{
    // Both vectors are emptied together, since a note finds its data set by index alone.
    m_NearFields.clear();
    m_Mismatches.clear();

    if (GridTable* table = FileIO::getInstance()->getGridTable())
    {
        // A cell without a number counts as 0.
        const auto numberFromCell = [table](int row, int col) {
            GridData* cell = table->getCell(row, col);
            double x = 0.0;
            // The cell is tested first because its unit is needed to read the text; a missing cell
            // also gives 0.
            return cell && readTypedNumber(table->GetValue(row, col), x, cell->getUnit()) ? x : 0.0;
        };
        const wxString labelE = _(L"E-Nahfelddatei");
        const wxString labelH = _(L"H-Nahfelddatei");
        const int rows = table->GetNumberRows();
        // Columns form the outer loop, so the data sets of one configuration stand next to each
        // other.
        for (int c = 0; c < table->GetNumberCols(); ++c)
        {
            for (int r = 0; r < rows; ++r)
            {
                // An empty text means no usable file.
                if (table->GetValue(r, c).empty())
                    continue;
                // Rows are recognised by their label, so both texts must match the table's
                // wording, translation included; otherwise the list stays empty.
                const wxString label = table->GetRowLabelValue(r);
                if (label != labelE && label != labelH)
                    continue;
                GridData* cell = table->getCell(r, c);
                if (!cell)
                    continue;
                ReadNEC* data = cell->getNecData();
                // The data set takes over its column's present power and safety margin here, so a
                // change of either in the table shows up after the next update().
                data->setPower(table->nearFieldPower(c));
                data->setSafetydB(
                    numberFromCell(table->getIndex(c, GridTable::SAFETY_MARGIN_NEAR), c));
                m_NearFields.push_back(data);
                m_Mismatches.push_back(table->nearFieldMismatch(c, *data));
            }
        }
    }

    // A virtual list holds no rows of its own and must be told their number, once the vector is
    // complete.
    SetItemCount(static_cast<long>(m_NearFields.size()));
    if (FieldDisplay* display = FileIO::getInstance()->getDisplay())
        display->dataChanged();
    if (GetParent())
        GetParent()->Refresh();
}

void NearFieldList::onMouseRight(wxMouseEvent&)
{
    // Not skipped: the click must leave the selection as it is.
    wxMenu menu;
    menu.Append(0, _(L"markierte Nahfelder: nicht zeichnen / zeichnen"));
    menu.Append(1, _(L"ältere Nahfelddaten aus ihren NEC-Dateien neu laden"));
    // Without an outdated data set the command stays grey, as there is nothing to reload.
    menu.Enable(1, std::any_of(m_NearFields.begin(), m_NearFields.end(),
                               [](const ReadNEC* n) { return n && n->isOutdated(); }));
    PopupMenu(&menu);
}

// Flips each selected row by itself: with one drawn and one hidden row selected, the two swap.
void NearFieldList::onTogglePlot(wxCommandEvent&)
{
    // The smaller count keeps the index inside the vector when the two differ.
    const long count = std::min<long>(GetItemCount(), static_cast<long>(m_NearFields.size()));
    for (long i = 0; i < count; ++i)
    {
        if (GetItemState(i, wxLIST_STATE_SELECTED) && m_NearFields[i])
            m_NearFields[i]->m_Plot = !m_NearFields[i]->m_Plot;
    }
    if (FieldDisplay* display = FileIO::getInstance()->getDisplay())
        display->dataChanged();
    if (GetParent())
        GetParent()->Refresh();
}

// Walks the table's cells instead of the listed data sets, because the cell does the reloading and
// knows its file name.
void NearFieldList::onReload(wxCommandEvent&)
{
    GridTable* table = FileIO::getInstance()->getGridTable();
    if (!table)
        return;
    int reloaded = 0;
    wxString missing;
    for (int c = 0; c < table->GetNumberCols(); ++c)
    {
        for (int r = 0; r < table->GetNumberRows(); ++r)
        {
            GridData* cell = table->getCell(r, c);
            if (!cell || (cell->getType() != GridData::TYPE_NEAR_E &&
                          cell->getType() != GridData::TYPE_NEAR_H))
                continue;
            const ReadNEC* data = cell->getNecData();
            // Current data needs no reload, and a data set without points in X is passed over.
            if (!data->isOutdated() || data->getNumX() == 0)
                continue;
            if (cell->reloadNearField())
                ++reloaded;
            else
                missing += "\n" + cell->getFileName();
        }
    }
    // Rebuilt before the message opens, so the list behind it already shows the new values.
    update();
    wxString text = wxString::Format(_(L"%d Nahfelddaten neu geladen."), reloaded);
    if (!missing.empty())
        text += "\n\n" +
                wxString(_(L"Nicht neu geladen (Datei fehlt oder passt nicht), "
                           L"Werte wie gespeichert:")) +
                missing;
    wxMessageBox(text, wxMessageBoxCaptionStr, wxOK | wxCENTRE, this);
}
