// The configuration table model: rows, texts, attributes, columns and their widths.
#include <algorithm>

#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "bands.h"
#include "helpers.h"
#include "table/griddata.h"

namespace
{
// A separator: an empty, grey, read-only line.
GridData separator()
{
    // NO_ID is shared by all separators and both near-field file rows, so getIndex and findCell
    // cannot tell these rows apart by ID.
    return GridData(GridTable::NO_ID, wxString(), wxString(), 0.0f, true);
}

// Label and unit come in as untranslated literals and are translated here. The result flag decides
// whether GetAttr greys the cell and makes it read-only, and whether holdsUserData skips it.
GridData floatRow(GridTable::ID id, const wchar_t* label, const wchar_t* unit, float value,
                  bool result, float min, float max)
{
    GridData cell(id, wxGetTranslation(label), wxGetTranslation(unit), value, result);
    cell.setFloatRange(min, max);
    return cell;
}

GridData resultRow(GridTable::ID id, const wchar_t* label, const wchar_t* unit)
{
    return GridData(id, wxGetTranslation(label), wxGetTranslation(unit), 0.0f, true);
}

// In pixels. The grid's constructor passes the same 128 to SetColMinimalAcceptableWidth, so change
// both together.
const int kMinColumnWidth = 128;
} // namespace

GridTable::GridTable() = default;

GridTable::~GridTable() = default;

namespace
{
// The default branches of the switches in GetValue and SetValue also handle file cells, by
// exclusion. A new cell type therefore needs its own case there, or it would be treated as a file.
bool isFileCell(const GridData& cell)
{
    return cell.getType() == GridData::TYPE_NEAR_E || cell.getType() == GridData::TYPE_NEAR_H;
}
} // namespace

// Returns 0 when the column does not exist or its frequency is not valid, so callers must not take
// 0 for a real frequency.
float GridTable::columnFrequency(int col)
{
    GridData* frequency = findCell(col, FREQUENCY);
    return frequency && frequency->isValid() ? frequency->getFloatValue() : 0.0f;
}

// An empty result means that the data fit. The cell text, the red colouring in GetAttr, the check
// on loading and the question after a band change all rest on this one test, so they cannot
// disagree.
wxString GridTable::nearFieldMismatch(int col, const ReadNEC& data)
{
    const float f = columnFrequency(col);
    if (nearFieldFitsFrequency(f, data.getFrequency()))
        return wxString();
    return wxString::Format(_(L"passt nicht zu %s MHz"), germanNumber(f, 3));
}

// Builds the callback handed to setFileName: an empty text accepts the data, any other text is the
// reason shown for refusing them. The callback holds the table pointer and the column number, so
// it must not outlive the table or be kept while columns are deleted, which would shift the number
// to another configuration.
GridData::NearFieldCheck GridTable::nearFieldCheck(int col)
{
    return [this, col](const ReadNEC& data) {
        if (nearFieldMismatch(col, data).empty())
            return wxString();
        const float f = columnFrequency(col);
        // Null outside the amateur bands, which is why the wording below has two forms.
        const AmateurBand* band = bandOf(f);
        const wxString where =
            band ? wxString::Format(_(L"im %s-Band"), band->name)
                 : wxString(_(L"außerhalb der Amateurfunkbänder; die Daten weichen um mehr als 1 % "
                              L"davon ab"));
        return wxString::Format(_(L"Die Nahfelddaten sind für %s MHz berechnet.\nDie "
                                  L"Konfiguration %s steht auf %s MHz, %s.\nDie Datei wird "
                                  L"nicht übernommen."),
                                germanNumber(data.getFrequency(), 3), GetColLabelValue(col),
                                germanNumber(f, 3), where);
    };
}

// Tells whether the user has entered anything in this column, by comparing it with a freshly made
// one. A column number out of range counts as empty.
bool GridTable::holdsUserData(int col)
{
    if (col < 0 || col >= GetNumberCols())
        return false;
    // A throwaway table with a single column supplies the default texts, so new rows or changed
    // defaults in AddGridColumn are followed without a second list here.
    GridTable defaults;
    defaults.AddGridColumn();
    for (int row = 0; row < GetNumberRows(); ++row)
    {
        GridData* cell = getCell(row, col);
        // A file cell counts as soon as it holds valid data. Result cells are skipped because they
        // follow from the others. The rest are compared by displayed text, so typing 0,5 again
        // into the TX/RX ratio still counts as untouched.
        if (isFileCell(*cell)
                ? cell->isValid()
                : !cell->isResult() && GetValue(row, col) != defaults.GetValue(row, 0))
            return true;
    }
    return false;
}

// Hands the message over once: the swap leaves m_Refusal empty, so a second call returns nothing.
// Grid::onCellChanged calls this after each edit and shows the text if there is one.
wxString GridTable::takeRefusal()
{
    wxString reason;
    reason.swap(m_Refusal);
    return reason;
}

// Returns null for any position outside the table, which lets callers pass on the -1 of getIndex
// unchecked. The pointer leads straight into the column's vector, so do not keep it across
// deleting, clearing or overwriting columns.
GridData* GridTable::getCell(int row, int col)
{
    if (col < 0 || col >= static_cast<int>(m_Columns.size()))
        return nullptr;
    std::vector<GridData>& column = m_Columns[col];
    if (row < 0 || row >= static_cast<int>(column.size()))
        return nullptr;
    return &column[row];
}

GridData* GridTable::findCell(int col, GridTable::ID id)
{
    return getCell(getIndex(col, id), col);
}

// Returns the first row with this ID, or -1 if the column or the ID is not there.
int GridTable::getIndex(int col, GridTable::ID id)
{
    if (col < 0 || col >= static_cast<int>(m_Columns.size()))
        return -1;
    const std::vector<GridData>& column = m_Columns[col];
    for (size_t r = 0; r < column.size(); ++r)
    {
        if (column[r].getID() == id)
            return static_cast<int>(r);
    }
    return -1;
}

// Column 0 speaks for all columns. This holds because AddGridColumn builds each column with the
// same rows in the same order; without columns the table has no rows either.
int GridTable::GetNumberRows()
{
    if (m_Columns.empty())
        return 0;
    return static_cast<int>(m_Columns[0].size());
}

int GridTable::GetNumberCols()
{
    return static_cast<int>(m_Columns.size());
}

wxString GridTable::GetRowLabelValue(int row)
{
    GridData* cell = getCell(row, 0);
    return cell ? cell->getName() : wxString();
}

// Every cell is a string to the grid, so display and editing go through the texts of GetValue and
// SetValue, units included.
wxString GridTable::GetTypeName(int, int)
{
    return wxGRID_VALUE_STRING;
}

bool GridTable::CanSetValueAs(int, int, const wxString& typeName)
{
    return typeName == wxGRID_VALUE_STRING;
}

wxString GridTable::GetValue(int row, int col)
{
    GridData* cell = getCell(row, col);
    if (!cell)
        return wxString();

    // Also validates a file cell that holds a data set of its kind.
    if (!cell->isValid())
        return wxString::Format("%s", cell->getUnit());

    switch (cell->getType())
    {
    case GridData::TYPE_FLOAT:
    {
        // Two decimals unless the ID says otherwise: 12.5 dB gives "12,50 dB", a frequency of 7
        // gives "7,000 MHz". Powers are rounded to whole watts and padded to three characters, so
        // 5 gives "  5 Watt".
        const char* format = "%3.2f %s";
        switch (cell->getID())
        {
        case FREQUENCY:
            format = "%3.3f %s";
            break;
        case POWER_PEP:
        case FEED_POWER:
        case ERP:
        case EIRP:
            format = "%3.0f %s";
            break;
        default:
            break;
        }
        wxString text = wxString::Format(format, cell->getFloatValue(), cell->getUnit());
        // Works on the whole text, unit included, so a unit containing a point would be changed as
        // well.
        text.Replace(".", ",");
        return text;
    }
    case GridData::TYPE_STRING:
        return wxString::Format("%s", cell->getStringValue());
    case GridData::TYPE_INT:
        return wxString::Format("%s", cell->getUnit());
    default:
    {
        // File cells show the base name of their file, and say so when the data do not
        // belong to the column's frequency.
        wxFileName name;
        name.SetFullName(cell->getFileName());
        const wxString mismatch = nearFieldMismatch(col, *cell->getNecData());
        return mismatch.empty() ? name.GetName() : name.GetName() + " (" + mismatch + ")";
    }
    }
}

// Takes text from the cell editor as well as from the menus. An unknown cell is ignored; otherwise
// the column is recalculated at the end, whatever became of the input.
void GridTable::SetValue(int row, int col, const wxString& value)
{
    GridData* cell = getCell(row, col);
    if (!cell)
        return;

    // Drops the message of an earlier edit, so that takeRefusal can only report on this one.
    m_Refusal.clear();
    switch (cell->getType())
    {
    case GridData::TYPE_FLOAT:
    {
        double x = 0.0;
        // The unit is passed along because the editor starts with the text of GetValue, which ends
        // in it. The clamp keeps the number inside the range of float (about 3.4e38), since
        // converting a larger double is undefined. Blank input changes nothing and gives no
        // message.
        if (readTypedNumber(value, x, cell->getUnit()))
            cell->setFloatValue(static_cast<float>(std::clamp(x, -3.0e38, 3.0e38)));
        else if (!value.Strip(wxString::both).empty())
            m_Refusal = wxString::Format(
                _(L"\"%s\" ist keine Zahl und wurde nicht übernommen.\n"
                  L"Bitte nur die Zahl eingeben, mit Komma vor den Nachkommastellen\n"
                  L"(z.B. 12,5 oder 1.500); der bisherige Wert bleibt erhalten."),
                value);
        break;
    }
    case GridData::TYPE_STRING:
        cell->setStringValue(value);
        break;
    case GridData::TYPE_INT:
        // Typed text is not stored for this type; the cell becomes invalid and GetValue then shows
        // just its unit.
        cell->invalidate();
        break;
    default:
        // Clearing the text removes the near field. Any other text is taken as a file name, and
        // its data must pass the check against this column's frequency.
        if (value.empty())
            cell->invalidate();
        else
            cell->setFileName(value, nearFieldCheck(col));
        break;
    }
    // Results depend on the inputs of the same column, so this must come after the cell has its
    // new content.
    calculateCol(col);
}

// Mind the argument order: here the column comes first, in the other overload the row. An ID that
// is not found becomes row -1, which the other overload ignores.
void GridTable::SetValue(int col, GridTable::ID id, wxString text)
{
    SetValue(getIndex(col, id), col, text);
}

namespace
{
GridData withToolTip(GridData row, const wxString& tip)
{
    row.setToolTip(tip);
    return row;
}
} // namespace

// Defines the rows of the table by the order of the push_back calls. The view is not told: once a
// grid is attached, the caller must send the insert message, as AppendCols and Grid::CopyColumn
// do. Grid::onRightClick picks its menu by comparing the translated row label, so a label changed
// here must be changed there too or the row loses its menu.
void GridTable::AddGridColumn()
{
    const float big = 1e20f;
    std::vector<GridData> column;
    // Matches the 31 rows pushed below; it only saves reallocations, so a different number of rows
    // would still work.
    column.reserve(31);

    column.push_back(
        withToolTip(floatRow(FREQUENCY, L"Frequenzband", L"MHz", 0.0f, false, 0.0f, 3000000.0f),
                    wxString(_(L"Bitte in dieses Feld die Banduntergrenze\n")) +
                        _(L"in MHz eingeben! Für 70cm also 430,000 MHz.")));

    column.push_back(withToolTip(
        floatRow(POWER_PEP, L"Senderausgangsleistung, PEP", L"Watt", 0.0f, false, 0.0f, 1500.0f),
        wxString(_(L"Bitte Senderausgangsleistung in Watt(PEP)\n")) +
            _(L"eingeben! Bedenken Sie, dass für A3E dieser Wert\n") +
            _(L"2,632 mal größer als die Trägerleistung ist.")));

    GridData ratio = floatRow(TXRX_RATIO, L"TX/RX-Ratio-Faktor", L"", 0.5f, false, 0.0f, 1.0f);
    ratio.setFloatValue(0.5f);
    column.push_back(withToolTip(ratio, wxString(_(L"0,0 bedeutet nur Empfang\n")) +
                                            _(L"1,0 bedeutet nur Senden\n") +
                                            _(L"Der Vorgabewert von 0,5 bedeutet drei\n") +
                                            _(L"Minuten Senden und drei Minuten Hören\n") +
                                            _(L"in einem Sechsminutenintervall.")));

    column.push_back(
        withToolTip(GridData(MODULATION, _(L"Modulationsart, ITU"), wxString(), _(L"ALLE"), false),
                    _(L"ALLE oder A1A, A3E, J3E, etc...")));

    column.push_back(floatRow(MODULATION_FACTOR, L"modulationsartabhängiger Korrekturfaktor", L"",
                              0.0f, true, -big, big));
    column.push_back(separator());

    column.push_back(withToolTip(GridData(ANTENNA, _(L"Antenne"), wxString(), wxString(), false),
                                 _(L"Bitte geben Sie eine eindeutige Antennenbezeichnung ein!")));

    column.push_back(withToolTip(
        floatRow(ANTENNA_GAIN, L"Antennenfernfeldgewinn", L"dBi", 0.0f, false, -200.0f, 200.0f),
        _(L"Bitte geben Sie den Antennengewinn in dBi an!")));

    column.push_back(withToolTip(
        floatRow(HEIGHT, L"Höhe über Grund, Unterkante", L"m", 0.0f, false, 0.0f, 1000.0f),
        wxString(_(L"Bitte die Höhe (über Boden) des untersten\n")) +
            _(L"Antennenelements eintragen!")));
    column.push_back(separator());

    column.push_back(
        withToolTip(GridData(CABLE_TYPE, _(L"Kabeltyp"), wxString(), wxString(), false),
                    wxString(_(L"Bitte Kabeltyp eingeben. Z.B. 'RG 58 CU'.\n")) +
                        _(L"Alternativ mittels Kontextmenü ('Rechtsklick')\n") +
                        _(L"ein Kabel aus der Datenbank wählen.")));
    column.push_back(
        floatRow(CABLE_LOSS_100M, L"Kabeldämpfung auf 100m", L"dB", 0.0f, false, 0.0f, 1000.0f));
    column.push_back(floatRow(CABLE_LENGTH, L"Kabellänge", L"m", 0.0f, false, 0.0f, 1000.0f));
    column.push_back(resultRow(CABLE_LOSS, L"resultierende Kabeldämpfung", L"dB"));

    column.push_back(
        withToolTip(floatRow(EXTRA_LOSS, L"zusätzliche Dämpfung", L"dB", 0.0f, false, 0.0f, 200.0f),
                    wxString(_(L"z.B. für Stecker\n")) +
                        _(L"Aber Obacht! Nicht übertreiben. Sogar PL-Stecker\n") +
                        _(L"liegen nur bei ca. 0,1 dB Dämpfung pro Stück. ;-)")));
    column.push_back(resultRow(TOTAL_LOSS, L"resultierende Dämpfung", L"dB"));
    column.push_back(separator());

    column.push_back(resultRow(FEED_POWER, L"Speisepunktleistung", L"Watt"));
    column.push_back(resultRow(ERP, L"ERP", L"Watt"));
    column.push_back(resultRow(EIRP, L"EIRP", L"Watt"));
    column.push_back(separator());

    column.push_back(resultRow(LIMIT, L"Personenschutzgrenzwert", L"V/m"));
    column.push_back(resultRow(DISTANCE_FAR, L"Personenschutzabstand, Fernfeld", L"m"));
    column.push_back(resultRow(DISTANCE_REACTIVE, L"Abstand reaktives Nahfeld", L"m"));
    column.push_back(GridData(NEARFIELD_REQUIRED, _(L"Nahfeldsimulation erforderlich"), wxString(),
                              wxString(), true));

    GridData margin = floatRow(SAFETY_MARGIN_NEAR, L"Sicherheitszuschlag Nahfeld", L"dB", 3.0f,
                               false, 0.0f, 6.0f);
    margin.setFloatValue(3.0f);
    column.push_back(margin);
    // Not a result row, so the distance can be typed in as well as entered by
    // Grid::enterComputedRadius. GetAttr marks it red when it is too small for the column's data.
    column.push_back(
        floatRow(DISTANCE_NEAR, L"Personenschutzabstand, Nahfeld", L"m", 0.0f, false, -big, big));
    column.push_back(separator());

    const wxString fileTip = wxString(_(L"Zum Laden/Löschen eines Nahfeldes mit der\n")) +
                             _(L"rechten Maustaste in dieses Feld klicken.");
    // These two rows have no ID of their own and are recognised by their type, as in isFileCell
    // and getUniqueAntennas.
    column.push_back(
        withToolTip(GridData(NO_ID, _(L"E-Nahfelddatei"), GridData::TYPE_NEAR_E), fileTip));
    column.push_back(
        withToolTip(GridData(NO_ID, _(L"H-Nahfelddatei"), GridData::TYPE_NEAR_H), fileTip));
    column.push_back(separator());

    // The column must be in the table first, because calculateCol finds it by its index.
    m_Columns.push_back(std::move(column));
    calculateCol(static_cast<int>(m_Columns.size()) - 1);
}

bool GridTable::AppendCols(size_t numCols)
{
    for (size_t i = 0; i < numCols; ++i)
    {
        AddGridColumn();
        if (GetView())
        {
            // One message for each column keeps the view's column count in step with the table
            // during the loop. The layout, which measures every text, waits until all columns are
            // there.
            wxGridTableMessage msg(this, wxGRIDTABLE_NOTIFY_COLS_INSERTED, 0, 1);
            GetView()->ProcessTableMessage(msg);
        }
    }
    UpdateTableLayout();
    return true;
}

bool GridTable::DeleteCols(size_t pos, size_t numCols)
{
    if (!m_Grid)
        return true;

    // Clips the range to the existing columns: with 4 columns, pos 2 and numCols 5 give end 4, so
    // columns 2 and 3 go. A pos behind the last column erases nothing.
    const size_t end = std::min(pos + numCols, m_Columns.size());
    if (pos < end)
        m_Columns.erase(m_Columns.begin() + pos, m_Columns.begin() + end);

    if (GetView())
    {
        wxGridTableMessage msg(this, wxGRIDTABLE_NOTIFY_COLS_DELETED, 0, static_cast<int>(numCols));
        GetView()->ProcessTableMessage(msg);
    }
    // After the view has dropped its columns, so the widths land on the columns they
    // were measured for.
    for (int col = 1; col < GetNumberCols(); ++col)
        fitColumnWidth(col);
    m_Grid->ForceRefresh();
    return true;
}

void GridTable::Clear()
{
    // Must be read before the columns are cleared; afterwards it would be 0 and the view would
    // keep its old columns.
    const int count = GetNumberCols();
    m_Columns.clear();
    if (GetView())
    {
        wxGridTableMessage msg(this, wxGRIDTABLE_NOTIFY_COLS_DELETED, 0, count);
        GetView()->ProcessTableMessage(msg);
    }
}

// Widens a column to its longest text and never narrows it. With texts up to 150 pixels a column
// of 128 grows to 150, and it stays there when the texts get shorter.
void GridTable::fitColumnWidth(int col)
{
    wxGrid* grid = m_Grid;
    // The view may lag behind the table while columns are added without notification.
    if (!grid || col < 0 || col >= grid->GetNumberCols())
        return;

    // Measures with the cell font outside of any paint event. The "MM" put before each text leaves
    // room at the cell's edges.
    wxScreenDC dc;
    dc.SetFont(grid->GetDefaultCellFont());
    int width = kMinColumnWidth;
    const int rows = GetNumberRows();
    for (int row = 0; row < rows; ++row)
        width = std::max(width, dc.GetTextExtent("MM" + GetValue(row, col)).x);

    if (grid->GetColSize(col) < width)
    {
        // The minimal width also stops the user from dragging the column narrower than its text.
        grid->SetColMinimalWidth(col, width);
        grid->SetColSize(col, width);
    }
}

// While a hold exists, UpdateTableLayout only notes that it was called. Holds may be nested: five
// layout requests under two nested holds lead to a single layout when the outer one ends. The
// table must outlive the hold, which keeps a reference to it.
GridTable::LayoutHold::LayoutHold(GridTable& table) : m_Table(table), m_View(table.m_Grid)
{
    ++m_Table.m_LayoutHolds;
    // The view also waits with its sizes and drawing until the hold ends.
    if (m_View)
        m_View->BeginBatch();
}

GridTable::LayoutHold::~LayoutHold()
{
    // The counter has to reach 0 before UpdateTableLayout is called, or that call would merely be
    // postponed again.
    if (--m_Table.m_LayoutHolds == 0 && m_Table.m_LayoutPending)
    {
        m_Table.m_LayoutPending = false;
        m_Table.UpdateTableLayout();
    }
    // Ends the batch after the layout, so the new widths and the redraw appear in one go. It uses
    // the view remembered at the start, so each BeginBatch gets its EndBatch on the same grid.
    if (m_View)
        m_View->EndBatch();
}

void GridTable::UpdateTableLayout()
{
    if (!m_Grid)
        return;
    if (m_LayoutHolds > 0)
    {
        m_LayoutPending = true;
        return;
    }
    wxGrid* grid = m_Grid;
    // The last column keeps its width.
    for (int col = 0; col + 1 < GetNumberCols(); ++col)
        fitColumnWidth(col);
    grid->ShowScrollbars(wxSHOW_SB_ALWAYS, wxSHOW_SB_ALWAYS);
    grid->ForceRefresh();
}

// Returns a reference that the caller must release. The attribute is stored and used again on
// later calls, so colours set here stay until they are set anew. The order matters: the grey of
// result cells comes first, and the verdict colours below override it.
wxGridCellAttr* GridTable::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind)
{
    wxGridCellAttr* attr = wxGridTableBase::GetAttr(row, col, kind);
    GridData* cell = getCell(row, col);
    if (!cell)
        return attr;

    if (!attr)
    {
        // One reference stays with the provider, one goes to the caller.
        attr = new wxGridCellAttr;
        attr->IncRef();
        // Makes sure there is a provider to keep it, also without a view.
        CanHaveAttributes();
        SetAttr(attr, row, col);
    }

    // The attribute takes ownership of the renderer. Asking first avoids creating a new one at
    // each call.
    if (isFileCell(*cell) && !attr->HasRenderer())
        attr->SetRenderer(new FileNameRenderer);
    if (cell->isResult())
    {
        attr->SetBackgroundColour(wxColour(240, 240, 240));
        attr->SetTextColour(wxColour(96, 96, 96));
        attr->SetReadOnly(true);
    }
    // Near-field data of another band stand out like a failed verdict.
    if (isFileCell(*cell) && cell->isValid() &&
        !nearFieldMismatch(col, *cell->getNecData()).empty())
    {
        attr->SetBackgroundColour(wxColour(255, 192, 192));
        attr->SetTextColour(wxColour(255, 0, 0));
    }
    // A verdict that cannot be computed shows empty and must not keep the colour of the
    // text it had before.
    if (cell->getID() == NEARFIELD_REQUIRED && cell->isValid())
    {
        const wxString text = cell->getStringValue();
        // The verdict is recognised by its translated text, so the code that fills this cell must
        // use the same strings "Ja" and "Nein", or the colours are lost.
        if (text == _(L"Ja"))
        {
            attr->SetBackgroundColour(wxColour(255, 192, 192));
            attr->SetTextColour(wxColour(255, 0, 0));
        }
        else if (text == _(L"Nein"))
        {
            attr->SetBackgroundColour(wxColour(192, 255, 192));
            attr->SetTextColour(wxColour(96, 96, 96));
        }
    }
    // A near-field distance typed smaller than the one computed from the column's data.
    if (cell->getID() == DISTANCE_NEAR)
    {
        // Both outcomes set both colours, because the stored attribute would otherwise stay red
        // after the distance has been corrected.
        const bool tooSmall = nearDistanceTooSmall(col);
        attr->SetBackgroundColour(tooSmall ? wxColour(255, 192, 192) : *wxWHITE);
        attr->SetTextColour(tooSmall ? wxColour(255, 0, 0) : *wxBLACK);
    }
    return attr;
}

// Groups the columns that have near-field data by antenna name, in order of first appearance. The
// list is empty when no column has such data, but also after the message about an incomplete pair,
// so callers cannot tell these cases apart.
std::vector<GridTable::antenna_t> GridTable::getUniqueAntennas()
{
    std::vector<antenna_t> antennas;
    // Each column takes two numbers, k and k + 1, even if it has no near fields, so k / 2 is
    // always the column. The same antenna in columns 0 and 2 gets the indices 0, 1, 4 and 5.
    int k = 0;
    for (int col = 0; col < GetNumberCols(); ++col)
    {
        GridData* antennaCell = findCell(col, ANTENNA);
        const wxString name = antennaCell ? antennaCell->getStringValue() : wxString();
        bool hasE = false;
        bool hasH = false;
        for (GridData& cell : m_Columns[col])
        {
            if (cell.getType() == GridData::TYPE_NEAR_E && cell.isValid())
                hasE = true;
            if (cell.getType() == GridData::TYPE_NEAR_H && cell.isValid())
                hasH = true;
        }

        // Just one of the two field kinds is present. This stops the whole search and discards the
        // antennas already found.
        if (hasE != hasH)
        {
            const wxString text = wxString(_(L"Die Antenne in Spalte %i hat hat zu wenig\n")) +
                                  _(L"Nahfelddateien. Bitte kontrolliere diese\n") +
                                  _(L"Konfiguration.");
            wxMessageBox(wxString::Format(text, col), wxMessageBoxCaptionStr, wxOK | wxCENTRE);
            antennas.clear();
            return antennas;
        }
        if (hasE && hasH)
        {
            auto it = std::find_if(antennas.begin(), antennas.end(),
                                   [&name](const antenna_t& a) { return a.name == name; });
            if (it != antennas.end())
            {
                it->indices.push_back(k);
                it->indices.push_back(k + 1);
            }
            else
            {
                antennas.push_back({name, {k, k + 1}});
            }
        }
        k += 2;
    }
    return antennas;
}
