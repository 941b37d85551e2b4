#pragma once
// A configuration table registered with the program and the near-field list beside it, as
// the two windows hold them, for the window tests that need both.
#include <vector>

#include "table/griddata.h"

class NearFieldList;
class ReadNEC;

// The rows of the E and H near-field files in a column.
constexpr int kRowE = 28;
constexpr int kRowH = 29;

// A small data set in a file cell, as a loaded file would leave it.
void fillCell(GridTable& table, int row, int col, bool eField, float frequency);

// The inputs that give a column its power: 14,2 MHz, 100 W PEP, always sending, no
// cable or other losses.
void fillPlainInputs(GridTable& table, int col);

// The table registered with FileIO and the list on the hidden test frame; both are gone
// with the fixture.
struct TableWithList
{
    explicit TableWithList(int columns);
    ~TableWithList();
    TableWithList(const TableWithList&) = delete;
    TableWithList& operator=(const TableWithList&) = delete;

    ReadNEC* data(int row, int col);

    std::vector<ReadNEC*> fields;
    GridTable table;
    NearFieldList* list = nullptr;
};
