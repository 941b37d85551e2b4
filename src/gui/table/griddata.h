#pragma once
// The configuration table: the cell GridData, the model GridTable and the grid control
// Grid. Their code is split over griddata.cpp (cell), griddata_table.cpp (model),
// griddata_calc.cpp (calculation), griddata_view.cpp (the control) and
// griddata_view_nec.cpp (the control's near-field computation).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/grid.h>
#include <wx/string.h>

#include "antenna.h"
#include "coax.h"
#include "envelope.h"
#include "farfield.h"
#include "readnec.h"

class Grid;
class NecDeck;
struct NecJob;
struct NecRequest;
class ProgressWindow;

// One cell of the configuration table: one row of one antenna configuration.
class GridData
{
public:
    enum TYPE
    {
        TYPE_FLOAT = 0,
        TYPE_INT = 1,
        TYPE_STRING = 2,
        TYPE_NEAR_E = 3,
        TYPE_NEAR_H = 4
    };

    GridData(int id, wxString name, wxString unit, float value, bool result);
    GridData(int id, wxString name, wxString unit, int value, bool result);
    GridData(int id, wxString name, wxString unit, wxString value, bool result);
    GridData(int id, wxString name, GridData::TYPE type);

    TYPE getType() const { return m_Type; }
    int getID() const { return m_ID; }
    wxString getName() const { return m_Name; }
    wxString getUnit() const { return m_Unit; }
    bool isResult() const { return m_Result; }
    bool isValid();
    void invalidate() { m_Valid = false; }
    float getFloatValue() const { return m_FloatValue; }
    void setFloatValue(float x);
    void setFloatRange(float min, float max);
    void setIntRange(int min, int max);
    wxString getStringValue() const { return m_StringValue; }
    void setStringValue(wxString s);
    void setToolTip(wxString s) { m_ToolTip = s; }
    wxString getToolTip() const { return m_ToolTip; }
    ReadNEC* getNecData() { return &m_NecData; }
    // A distance computed from near-field data for this cell's row, with the fingerprint of
    // what it was computed for; -1 when none was computed for `basis`.
    void setComputedValue(float value, const std::vector<std::uint64_t>& basis);
    float getComputedValue(const std::vector<std::uint64_t>& basis) const;
    // Says why a data set read for this cell cannot be taken; empty when it can.
    using NearFieldCheck = std::function<wxString(const ReadNEC&)>;
    // Loads a near-field file, or clears the cell for an empty path. A file that cannot be
    // read, is of the other field kind or fails `check` is refused with a message and
    // leaves the cell as it was.
    void setFileName(wxString path, const NearFieldCheck& check = NearFieldCheck());
    wxString getFileName() const;
    // Loads the near-field file again in place of a data set made by an earlier version;
    // the data set stays as it is when the file is gone or no longer fits this cell.
    bool reloadNearField();

    // The deck as run and the engine that ran it, for a near field computed by the
    // program; both empty for a file the user loaded.
    const std::string& getNecDeck() const { return m_NecDeck; }
    const std::string& getNecEngine() const { return m_NecEngine; }
    void setNecRun(const std::string& deck, const std::string& engine);
    // The described antenna the deck was written from; empty for a deck the user chose.
    const AntennaDescription& getAntenna() const { return m_Antenna; }
    void setAntenna(const AntennaDescription& antenna) { m_Antenna = antenna; }

    static bool updateProgressDialog(int value);
    // The window the reader's progress goes to while a file loads; null otherwise.
    static ProgressWindow* s_ProgressDialog;

private:
    // Loads a near-field file with a progress window that names it.
    static bool loadWithProgress(ReadNEC& data, const std::string& fsName, const wxString& path);

    // A file cell's data set has points and is of the cell's field kind.
    bool hasMatchingNearField() const;

    TYPE m_Type;
    bool m_Valid = false;
    int m_ID;
    wxString m_Name;
    wxString m_Unit;
    bool m_Result;
    float m_FloatValue = 0.0f, m_FloatMin = 0.0f, m_FloatMax = 0.0f;
    int m_IntValue = 0, m_IntMin = 0, m_IntMax = 0;
    wxString m_StringValue;
    wxString m_ToolTip;
    ReadNEC m_NecData;
    std::string m_NecDeck;
    std::string m_NecEngine;
    AntennaDescription m_Antenna;
    float m_ComputedValue = -1.0f;
    std::vector<std::uint64_t> m_ComputedBasis;
};

// The model of the configuration table: one column per antenna configuration.
class GridTable : public wxGridTableBase
{
public:
    enum ID
    {
        NO_ID = -1,
        FREQUENCY = 0,
        POWER_PEP,
        TXRX_RATIO,
        MODULATION,
        MODULATION_FACTOR,
        ANTENNA,
        ANTENNA_GAIN,
        HEIGHT,
        CABLE_TYPE,
        CABLE_LENGTH,
        CABLE_LOSS_100M,
        CABLE_LOSS,
        EXTRA_LOSS,
        TOTAL_LOSS,
        FEED_POWER,
        ERP,
        EIRP,
        LIMIT,
        DISTANCE_FAR,
        DISTANCE_REACTIVE,
        NEARFIELD_REQUIRED,
        DISTANCE_NEAR,
        SAFETY_MARGIN_NEAR
    };

    // An antenna name with the near-field list indices of the columns that use it.
    struct antenna_t
    {
        wxString name;
        std::vector<int> indices;
    };

    GridTable();
    ~GridTable() override;

    int GetNumberRows() override;
    int GetNumberCols() override;
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& value) override;
    void SetValue(int col, GridTable::ID id, wxString text);
    wxString GetTypeName(int row, int col) override;
    bool CanSetValueAs(int row, int col, const wxString& typeName) override;
    void Clear() override;
    bool AppendCols(size_t numCols = 1) override;
    bool DeleteCols(size_t pos = 0, size_t numCols = 1) override;
    wxString GetRowLabelValue(int row) override;
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override;

    int getIndex(int col, GridTable::ID id);
    void AddGridColumn();
    void UpdateTableLayout();
    // Holds back the view's layout while many cells change, as when a project loads: laying
    // out all columns after every cell would take time with the square of the columns. The
    // layout is done once when the last hold goes.
    class LayoutHold
    {
    public:
        explicit LayoutHold(GridTable& table);
        ~LayoutHold();
        LayoutHold(const LayoutHold&) = delete;
        LayoutHold& operator=(const LayoutHold&) = delete;

    private:
        GridTable& m_Table;
        wxGrid* m_View;
    };
    std::vector<antenna_t> getUniqueAntennas();
    void calculateCol(int col);
    // The frequency of column col in MHz; 0 while it has none.
    float columnFrequency(int col);
    // A short note when near-field data do not belong to column col's frequency (another
    // band, or more than 1 % off outside the bands); empty when they do.
    wxString nearFieldMismatch(int col, const ReadNEC& data);
    // The check a near-field file for column col must pass before it goes into the cell.
    GridData::NearFieldCheck nearFieldCheck(int col);
    // Whether column col holds a loaded near field or an input that differs from a new
    // column's.
    bool holdsUserData(int col);

    // The near-field data sets of a column, E before H, at the column's feed-point power
    // and near-field safety margin.
    std::vector<EnvelopeSource> nearFieldSources(int col);
    // The far-field safety distance computed for a column in metres, as the table shows it; -1
    // while it has none.
    float farDistance(int col);
    // The height of the antenna's lowest point above ground in metres as the column gives it;
    // 0 while it gives none.
    float heightAboveGround(int col);
    // The feed-point power computed for a column in watts, not rounded as the table shows it;
    // -1 while it has none.
    double feedPower(int col);
    // The highest EIRP of all columns in watts when every one is below the 10 W from which
    // a station has to be declared; -1 otherwise (also while one is not known).
    float eirpBelowDeclaration();
    // The power a column's near fields are judged at: its feed-point power unrounded, 0 while
    // it has none.
    float nearFieldPower(int col);
    // The antenna name of a column.
    wxString antennaName(int col);
    // Where in its band a column's limit is taken when that is not its own frequency ("obere
    // Bandkante 7,200 MHz"): inside a band the lowest limit of the band holds. Empty
    // otherwise.
    wxString limitNote(int col);
    // The safety radius last computed for a column's own near-field data, power and
    // margin; -1 when none is known for them as they are now.
    float computedRadius(int col);
    void setComputedRadius(int col, float radius);
    // Whether the typed near-field distance of a column is smaller than its computed radius.
    bool nearDistanceTooSmall(int col);
    // Why the last text given to SetValue was not taken, once; empty when it was.
    wxString takeRefusal();

    // The view showing this table; null until the view attaches itself.
    Grid* m_Grid = nullptr;

private:
    // The classes that work on cells directly.
    friend class Grid;
    friend class NearFieldList;
    friend class FileIO;
    friend class QuickPrint;
    // Tests reach the cells the same way.
    friend struct GridTableCells;

    // What the far-field calculation reads from column col.
    FarFieldInput farFieldInput(int col);
    // The cell at (row, col), or null outside the table.
    GridData* getCell(int row, int col);
    // The first cell of column col with identity id, or null.
    GridData* findCell(int col, GridTable::ID id);
    // Widens column col of the view to fit its texts; never narrows it.
    void fitColumnWidth(int col);

    Coax m_Coax;
    std::vector<std::vector<GridData>> m_Columns;
    wxString m_Refusal;
    int m_LayoutHolds = 0;
    bool m_LayoutPending = false;
};

// Draws a near-field file cell: a name too long for the cell loses its beginning, not its end
// (the end tells the band and the field kind), and says so with an ellipsis in front.
class FileNameRenderer : public wxGridCellStringRenderer
{
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxGridCellRenderer* Clone() const override { return new FileNameRenderer; }
    // The text shown for `text` in a cell `width` pixels wide.
    static wxString shownText(wxDC& dc, const wxString& text, int width);
};

// The grid window that shows the configuration table.
class Grid : public wxGrid
{
public:
    Grid(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style,
         const wxString& name);
    ~Grid() override;

    void CopyColumn(unsigned int col);
    bool load(wxString path);
    bool save(wxString path);

    void onRightClick(wxMouseEvent& event);
    void onMenu(wxCommandEvent& event);
    void onLeftClick(wxMouseEvent& event);
    void onCellChanged(wxGridEvent& event);
    void onMouseMove(wxMouseEvent& event);
    // The tooltip of a cell: a near-field file's full path, else the row's help.
    wxString cellTip(int row, int col);
    // Takes the cell's tooltip down, so that none stays up over what comes next.
    void hideCellTip();
    // Escape: the tooltip and a selection of several cells go (an open cell editor takes
    // Escape itself); false when there was nothing to leave.
    bool leaveTools();
    // The cell under the mouse; row and column are -1 off the cells.
    wxGridCellCoords cellUnder(const wxMouseEvent& event);

    GridTable* getTable() const { return m_Table; }
    // The safety radius of a column's own near-field data, computed with a progress dialog
    // unless known; false when there is none or it was cancelled.
    bool computeRadius(int col);
    // Computes that radius and enters it, rounded up to the centimetre, as the column's
    // "Personenschutzabstand, Nahfeld"; false when there is none or it was cancelled.
    bool enterComputedRadius(int col);

    // Describes column col's antenna from a template, or lets the user pick a NEC deck, and
    // computes its near fields with the NEC2 engine (unless the user leaves that out).
    void computeNearFields(int col) { describeAntenna(col, true); }
    void describeAntenna(int col, bool compute);
    // Computes the near fields of column col from a deck the user picks.
    void computeNearFieldsFromFile(int col);
    // The computation of a deck for column col: the suggested request in NecDialog, the
    // engine runs, a larger grid offered while the envelope reaches its edge. The cells get
    // the description the deck was written from (empty for a user's deck). False when the
    // user cancelled or the computation failed.
    bool computeDeck(int col, const NecDeck& deck, const wxString& name,
                     const AntennaDescription& description);
    // The computation behind the dialogs: runs the engine for the request, keeps the outputs
    // in the documents folder and loads them into the column's cells, with the antenna
    // description the deck was written from. Without a progress function a progress dialog
    // shows; progress returning false cancels and changes nothing.
    bool runNearFields(int col, const NecDeck& deck, const wxString& deckName,
                       const NecRequest& request,
                       const std::function<bool(double)>& progress = nullptr,
                       const AntennaDescription& description = AntennaDescription());
    // Whether the envelope of the column's computed near fields, at its feed-point power and
    // margin, reaches a side of their grid that a larger grid would move (over ground the
    // floor on the ground cannot).
    bool envelopeAtGridEdge(int col, bool ground);

private:
    // Fills column col's gain over ground, antenna name (where it has none) and height of its
    // lowest point from a described antenna.
    void applyAntenna(int col, const AntennaModel& model, const AntennaAnalysis& analysis,
                      const wxString& name);
    // The other columns with column col's antenna name; none while it has no name.
    std::vector<int> columnsWithSameAntenna(int col);
    // The NEC job of column col for a deck of this file name.
    NecJob necJob(int col, const wxString& deckName);
    // After column col's frequency changed from `before` to another band: asks whether
    // near fields that no longer belong to it are to be removed.
    void askAboutNearFields(int col, float before);

    Coax m_Coax;
    GridTable* m_Table = nullptr;
    // The row whose tooltip the grid shows; -1 for none.
    int m_ToolTipRow = -1;
    int m_ToolTipCol = -1;
};
