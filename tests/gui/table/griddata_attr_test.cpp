// The table model seen through a real wxGrid: column notifications and cell attributes.
#include <gtest/gtest.h>
#include <wx/grid.h>

#include "table/griddata.h"
#include "guitest.h"
#include "testutil.h"

namespace
{
// A plain wxGrid that owns the table, on the hidden test frame.
struct GridFixture
{
    GridTable* table = new GridTable;
    wxGrid* grid = new wxGrid(testFrame(), wxID_ANY);

    GridFixture()
    {
        table->AddGridColumn();
        grid->SetTable(table, true, wxGrid::wxGridSelectCells);
    }
    ~GridFixture() { grid->Destroy(); }
};
} // namespace

TEST(GridTableView, ColumnNotificationsReachTheGrid)
{
    GridFixture f;
    ASSERT_EQ(f.grid->GetNumberCols(), 1);
    EXPECT_EQ(f.grid->GetNumberRows(), 31);
    EXPECT_TRUE(f.table->AppendCols(2));
    EXPECT_EQ(f.table->GetNumberCols(), 3);
    EXPECT_EQ(f.grid->GetNumberCols(), 3);
    EXPECT_EQ(f.grid->GetCellValue(0, 2), "MHz");
    // The view asks for labels row by row.
    EXPECT_EQ(f.grid->GetRowLabelValue(7), "Antennenfernfeldgewinn");

    // Without its own view attached, deleting leaves the table as it is.
    EXPECT_TRUE(f.table->DeleteCols(0, 1));
    EXPECT_EQ(f.table->GetNumberCols(), 3);

    f.table->Clear();
    EXPECT_EQ(f.table->GetNumberCols(), 0);
    EXPECT_EQ(f.table->GetNumberRows(), 0);
    EXPECT_EQ(f.grid->GetNumberCols(), 0);
    f.table->AddGridColumn();
    EXPECT_EQ(f.table->GetNumberRows(), 31);
}

TEST(GridTableView, AttributesOfResultAndVerdictCells)
{
    GridFixture f;
    const wxColour grey(240, 240, 240);
    // Input rows keep the grid's defaults, result rows are grey and read-only.
    EXPECT_FALSE(f.grid->IsReadOnly(0, 0));
    EXPECT_NE(f.grid->GetCellBackgroundColour(0, 0), grey);
    for (int row : {4, 5, 13, 17, 22, 28, 29})
    {
        SCOPED_TRACE(row);
        EXPECT_TRUE(f.grid->IsReadOnly(row, 0));
        EXPECT_EQ(f.grid->GetCellBackgroundColour(row, 0), grey);
        EXPECT_EQ(f.grid->GetCellTextColour(row, 0), wxColour(96, 96, 96));
    }

    // The verdict row: red for "Ja", green for "Nein".
    f.table->SetValue(0, GridTable::FREQUENCY, "14");
    f.table->SetValue(0, GridTable::POWER_PEP, "100");
    f.table->SetValue(0, GridTable::TXRX_RATIO, "1");
    f.table->SetValue(0, GridTable::CABLE_LOSS_100M, "0");
    f.table->SetValue(0, GridTable::CABLE_LENGTH, "0");
    f.table->SetValue(0, GridTable::EXTRA_LOSS, "0");
    f.table->SetValue(0, GridTable::ANTENNA_GAIN, "0");
    ASSERT_EQ(f.grid->GetCellValue(24, 0), "Ja");
    EXPECT_EQ(f.grid->GetCellBackgroundColour(24, 0), wxColour(255, 192, 192));
    EXPECT_EQ(f.grid->GetCellTextColour(24, 0), wxColour(255, 0, 0));
    f.table->SetValue(0, GridTable::POWER_PEP, "1500");
    f.table->SetValue(0, GridTable::ANTENNA_GAIN, "10");
    ASSERT_EQ(f.grid->GetCellValue(24, 0), "Nein");
    // The grid keeps the last cell's attribute at hand; any other cell moves it on, as
    // painting does.
    f.grid->GetCellBackgroundColour(0, 0);
    EXPECT_EQ(f.grid->GetCellBackgroundColour(24, 0), wxColour(192, 255, 192));
    EXPECT_EQ(f.grid->GetCellTextColour(24, 0), wxColour(96, 96, 96));

    // A verdict that can no longer be computed (frequency 0) is empty and plain grey,
    // whether it was "Nein" or "Ja" before.
    for (const char* power : {"1500", "100"})
    {
        SCOPED_TRACE(power);
        f.table->SetValue(0, GridTable::FREQUENCY, "14");
        f.table->SetValue(0, GridTable::POWER_PEP, power);
        ASSERT_NE(f.grid->GetCellValue(24, 0), "");
        f.table->SetValue(0, GridTable::FREQUENCY, "0");
        ASSERT_EQ(f.grid->GetCellValue(24, 0), "");
        f.grid->GetCellBackgroundColour(0, 0);
        EXPECT_EQ(f.grid->GetCellBackgroundColour(24, 0), grey);
        EXPECT_EQ(f.grid->GetCellTextColour(24, 0), wxColour(96, 96, 96));
    }
}

TEST(GridTableView, EveryAttributeGoesToTheCallerWithOneReference)
{
    GridFixture f;
    wxGridCellAttr* first = f.table->GetAttr(13, 0, wxGridCellAttr::Any);
    ASSERT_NE(first, nullptr);
    // One reference kept for the cell, one handed over.
    EXPECT_EQ(first->GetRefCount(), 2);
    first->DecRef();
    wxGridCellAttr* again = f.table->GetAttr(13, 0, wxGridCellAttr::Any);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->GetRefCount(), 2);
    EXPECT_TRUE(again->IsReadOnly());
    again->DecRef();

    // Outside the table the provider's answer comes back as it is.
    EXPECT_EQ(f.table->GetAttr(40, 0, wxGridCellAttr::Any), nullptr);

    // A table without a view hands out attributes the same way.
    GridTable alone;
    alone.AddGridColumn();
    wxGridCellAttr* a = alone.GetAttr(0, 0, wxGridCellAttr::Any);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_FALSE(a->IsReadOnly());
    a->DecRef();
}
