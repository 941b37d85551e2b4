// Column widths of the configuration table in its real view.
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcscreen.h>

#include "table/griddata.h"
#include "guitest.h"
#include "project/io.h"
#include "testutil.h"

namespace
{
// The width a column needs for its texts, at least 128 pixels.
int neededWidth(Grid* grid, GridTable* table, int col)
{
    wxScreenDC dc;
    dc.SetFont(grid->GetDefaultCellFont());
    int width = 128;
    for (int row = 0; row < table->GetNumberRows(); ++row)
        width = std::max(width, dc.GetTextExtent("MM" + table->GetValue(row, col)).x);
    return width;
}

struct ViewFixture
{
    Grid* grid = new Grid(testFrame(), wxID_ANY, wxDefaultPosition, wxSize(700, 500), 0, "grid");
    GridTable* table = grid->getTable();
    ~ViewFixture() { grid->Destroy(); }
};
} // namespace

TEST(GridTableLayout, ColumnsFitTheirTextsExceptTheLast)
{
    ViewFixture f;
    ASSERT_EQ(f.table->m_Grid, f.grid);
    ASSERT_EQ(f.grid->GetNumberCols(), 3);

    const wxString longName = L"Vertikalstrahler mit vier Radials über dem Garagendach";
    f.table->SetValue(0, GridTable::ANTENNA, longName);
    EXPECT_GE(f.grid->GetColSize(0), neededWidth(f.grid, f.table, 0));
    EXPECT_GT(f.grid->GetColSize(0), 128);
    const int wide = f.grid->GetColSize(0);

    // A column never shrinks here.
    f.table->SetValue(0, GridTable::ANTENNA, L"GP");
    EXPECT_EQ(f.grid->GetColSize(0), wide);

    // The last column keeps its width, whatever it holds.
    const int lastBefore = f.grid->GetColSize(2);
    f.table->SetValue(2, GridTable::ANTENNA, longName);
    EXPECT_EQ(f.grid->GetColSize(2), lastBefore);

    // Appending makes the former last column fit as well.
    EXPECT_TRUE(f.table->AppendCols(1));
    EXPECT_EQ(f.grid->GetNumberCols(), 4);
    for (int col = 0; col < 3; ++col)
        EXPECT_GE(f.grid->GetColSize(col), neededWidth(f.grid, f.table, col)) << col;
}

TEST(GridTableLayout, DeletingColumns)
{
    ViewFixture f;
    f.table->SetValue(1, GridTable::ANTENNA, L"Langdraht");
    f.table->SetValue(2, GridTable::ANTENNA,
                      L"Vertikalstrahler mit vier Radials über dem Garagendach");
    EXPECT_TRUE(f.table->DeleteCols(1, 1));
    ASSERT_EQ(f.table->GetNumberCols(), 2);
    EXPECT_EQ(f.grid->GetNumberCols(), 2);
    EXPECT_EQ(f.table->GetValue(6, 1), L"Vertikalstrahler mit vier Radials über dem Garagendach");
    EXPECT_GE(f.grid->GetColSize(1), neededWidth(f.grid, f.table, 1));

    f.table->Clear();
    EXPECT_EQ(f.grid->GetNumberCols(), 0);
    // Columns added without a message before the view has caught up do not trip it.
    f.table->AddGridColumn();
    f.table->AddGridColumn();
    EXPECT_EQ(f.table->GetNumberCols(), 2);
}

TEST(GridTableLayout, SingleColumnKeepsItsWidth)
{
    ViewFixture f;
    f.table->DeleteCols(0, 2);
    ASSERT_EQ(f.grid->GetNumberCols(), 1);
    const int before = f.grid->GetColSize(0);
    f.table->SetValue(0, GridTable::ANTENNA,
                      L"Vertikalstrahler mit vier Radials über dem Garagendach");
    EXPECT_EQ(f.grid->GetColSize(0), before);
}

// A project of many configurations is laid out once, after the last cell: each column but
// the last fits its own texts, and nothing of the table is lost by waiting.
TEST(GridTableLayout, LoadedProjectFitsEveryColumnButTheLast)
{
    TempDir dir;
    const wxString path = wxString::FromUTF8(dir.file("viele.xml").c_str());
    std::vector<wxString> saved;
    {
        ViewFixture f;
        f.table->AppendCols(9);
        for (int col = 0; col < 12; ++col)
            f.table->SetValue(col, GridTable::ANTENNA,
                              col == 4 ? wxString(L"Vertikalstrahler mit vier Radials über dem "
                                                  L"Garagendach")
                                       : wxString::Format("Dipol %d", col));
        for (int col = 0; col < 12; ++col)
            for (int row = 0; row < f.table->GetNumberRows(); ++row)
                saved.push_back(f.table->GetValue(row, col));
        ASSERT_TRUE(f.grid->save(path));
    }

    ViewFixture f;
    ASSERT_TRUE(f.grid->load(path));
    ASSERT_EQ(f.grid->GetNumberCols(), 12);
    std::vector<wxString> loaded;
    for (int col = 0; col < 12; ++col)
        for (int row = 0; row < f.table->GetNumberRows(); ++row)
            loaded.push_back(f.table->GetValue(row, col));
    EXPECT_EQ(loaded, saved);
    for (int col = 0; col < 11; ++col)
        EXPECT_GE(f.grid->GetColSize(col), neededWidth(f.grid, f.table, col)) << col;
    // The long name widens its own column, not the ones after it.
    EXPECT_GT(f.grid->GetColSize(4), f.grid->GetColSize(5));
    EXPECT_EQ(f.grid->GetBatchCount(), 0);

    // Typing afterwards lays out at once again.
    f.table->SetValue(7, GridTable::ANTENNA,
                      L"Vertikalstrahler mit vier Radials über dem Garagendach");
    EXPECT_GE(f.grid->GetColSize(7), neededWidth(f.grid, f.table, 7));
}
