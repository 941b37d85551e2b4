#pragma once
#include "table/griddata.h"

// The cells of a table, as the table's friends see them.
struct GridTableCells
{
    static GridData* at(GridTable& table, int row, int col) { return table.getCell(row, col); }
};
