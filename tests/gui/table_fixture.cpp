// The shared table-and-list fixture of the window tests.
#include "table_fixture.h"

#include <string>
#include <utility>

#include "griddata_access.h"
#include "guitest.h"
#include "project/io.h"
#include "list.h"
#include "readnec.h"

// Gives window tests small, known contents for a table and builds the pair of table and near-field
// list they work on. The fixture adds the columns, registers its own table with FileIO and then
// creates the list; the destructor takes the list and the registration away again.
void fillPlainInputs(GridTable& table, int col)
{
    for (auto [id, text] : {std::pair{GridTable::FREQUENCY, L"14,2"},
                            {GridTable::POWER_PEP, L"100"},
                            {GridTable::TXRX_RATIO, L"1"},
                            {GridTable::CABLE_LOSS_100M, L"0"},
                            {GridTable::CABLE_LENGTH, L"0"},
                            {GridTable::EXTRA_LOSS, L"0"}})
        table.SetValue(col, id, text);
}

void fillCell(GridTable& table, int row, int col, bool eField, float frequency)
{
    ReadNEC* d = GridTableCells::at(table, row, col)->getNecData();
    d->isEField(eField);
    d->m_Frequency = frequency;
    d->setReferencePower(100.0f);
    d->setNumX(2);
    d->setNumY(2);
    d->setNumZ(1);
    d->newNearField();
    // Column and field type both go into the name, so column 1 gets "/daten/Dipol_1_E.out" for E
    // and "/daten/Dipol_1_H.out" for H.
    d->setFileName("/daten/Dipol_" + std::to_string(col) + (eField ? "_E.out" : "_H.out"));
}

TableWithList::TableWithList(int columns)
{
    for (int i = 0; i < columns; ++i)
        table.AddGridColumn();
    FileIO::getInstance()->registerGridTable(&table);
    list = new NearFieldList(testFrame(), wxID_ANY, fields);
}

TableWithList::~TableWithList()
{
    list->Destroy();
    // Done in the destructor's body, while the member table still exists.
    FileIO::getInstance()->unregisterGridTable();
}

ReadNEC* TableWithList::data(int row, int col)
{
    return GridTableCells::at(table, row, col)->getNecData();
}
