// The configuration table model: rows, texts, typed input, columns and attributes.
#include <string>

#include <gtest/gtest.h>
#include <wx/grid.h>

#include "griddata_access.h"
#include "guitest.h"
#include "project/io.h"
#include "table/griddata.h"
#include "testutil.h"

namespace
{
using ID = GridTable::ID;

// One expected row of a fresh column. The position in kRows is the row number, so an entry
// inserted or moved here shifts every row after it, along with the literal row numbers used in the
// tests below.
struct RowCase
{
    // Holds a GridTable::ID as a plain int and is cast back where getIndex needs it. NO_ID is
    // shared by separators and the two file rows, so it doesn't identify a row.
    int id;
    const wchar_t* label;
    const wchar_t* unit;
    GridData::TYPE type;
    bool result;
    // A row without a value shows its unit alone, such as "MHz". A value is followed by a blank
    // and then the unit, so a row with an empty unit ends in a blank, as in "0,50 ".
    const wchar_t* shown;  // text of a new column
    const wchar_t* lowest; // lowest accepted input, typed; null for rows without a range
    // The two inputs outside the range lie just past a limit, for instance -0,001 below 0, and
    // must leave the cell's text as it was.
    const wchar_t* belowLowest;
    const wchar_t* highest;
    const wchar_t* aboveHighest;
};

const GridData::TYPE kFloat = GridData::TYPE_FLOAT;
const GridData::TYPE kString = GridData::TYPE_STRING;

// Every row of a new column in display order, as the user sees and types it.
const RowCase kRows[] = {
    {GridTable::FREQUENCY, L"Frequenzband", L"MHz", kFloat, false, L"MHz", L"0", L"-0,001",
     L"3000000", L"3000000,5"},
    {GridTable::POWER_PEP, L"Senderausgangsleistung, PEP", L"Watt", kFloat, false, L"Watt", L"0",
     L"-1", L"1500", L"1600"},
    {GridTable::TXRX_RATIO, L"TX/RX-Ratio-Faktor", L"", kFloat, false, L"0,50 ", L"0", L"-0,1",
     L"1", L"1,01"},
    {GridTable::MODULATION, L"Modulationsart, ITU", L"", kString, false, L"ALLE", nullptr, nullptr,
     nullptr, nullptr},
    {GridTable::MODULATION_FACTOR, L"modulationsartabhängiger Korrekturfaktor", L"", kFloat, true,
     L"1,00 ", nullptr, nullptr, nullptr, nullptr},
    {GridTable::NO_ID, L"", L"", kFloat, true, L"", nullptr, nullptr, nullptr, nullptr},
    {GridTable::ANTENNA, L"Antenne", L"", kString, false, L"", nullptr, nullptr, nullptr, nullptr},
    {GridTable::ANTENNA_GAIN, L"Antennenfernfeldgewinn", L"dBi", kFloat, false, L"dBi", L"-200",
     L"-200,5", L"200", L"200,5"},
    {GridTable::HEIGHT, L"Höhe über Grund, Unterkante", L"m", kFloat, false, L"m", L"0", L"-1",
     L"1000", L"1001"},
    {GridTable::NO_ID, L"", L"", kFloat, true, L"", nullptr, nullptr, nullptr, nullptr},
    {GridTable::CABLE_TYPE, L"Kabeltyp", L"", kString, false, L"", nullptr, nullptr, nullptr,
     nullptr},
    {GridTable::CABLE_LOSS_100M, L"Kabeldämpfung auf 100m", L"dB", kFloat, false, L"dB", L"0",
     L"-1", L"1000", L"1001"},
    {GridTable::CABLE_LENGTH, L"Kabellänge", L"m", kFloat, false, L"m", L"0", L"-1", L"1000",
     L"1001"},
    {GridTable::CABLE_LOSS, L"resultierende Kabeldämpfung", L"dB", kFloat, true, L"dB", nullptr,
     nullptr, nullptr, nullptr},
    {GridTable::EXTRA_LOSS, L"zusätzliche Dämpfung", L"dB", kFloat, false, L"dB", L"0", L"-1",
     L"200", L"201"},
    {GridTable::TOTAL_LOSS, L"resultierende Dämpfung", L"dB", kFloat, true, L"dB", nullptr, nullptr,
     nullptr, nullptr},
    {GridTable::NO_ID, L"", L"", kFloat, true, L"", nullptr, nullptr, nullptr, nullptr},
    {GridTable::FEED_POWER, L"Speisepunktleistung", L"Watt", kFloat, true, L"Watt", nullptr,
     nullptr, nullptr, nullptr},
    {GridTable::ERP, L"ERP", L"Watt", kFloat, true, L"Watt", nullptr, nullptr, nullptr, nullptr},
    {GridTable::EIRP, L"EIRP", L"Watt", kFloat, true, L"Watt", nullptr, nullptr, nullptr, nullptr},
    {GridTable::NO_ID, L"", L"", kFloat, true, L"", nullptr, nullptr, nullptr, nullptr},
    {GridTable::LIMIT, L"Personenschutzgrenzwert", L"V/m", kFloat, true, L"V/m", nullptr, nullptr,
     nullptr, nullptr},
    {GridTable::DISTANCE_FAR, L"Personenschutzabstand, Fernfeld", L"m", kFloat, true, L"m", nullptr,
     nullptr, nullptr, nullptr},
    {GridTable::DISTANCE_REACTIVE, L"Abstand reaktives Nahfeld", L"m", kFloat, true, L"m", nullptr,
     nullptr, nullptr, nullptr},
    {GridTable::NEARFIELD_REQUIRED, L"Nahfeldsimulation erforderlich", L"", kString, true, L"",
     nullptr, nullptr, nullptr, nullptr},
    {GridTable::SAFETY_MARGIN_NEAR, L"Sicherheitszuschlag Nahfeld", L"dB", kFloat, false,
     L"3,00 dB", L"0", L"-0,1", L"6", L"6,1"},
    {GridTable::DISTANCE_NEAR, L"Personenschutzabstand, Nahfeld", L"m", kFloat, false, L"m",
     L"-100000000000000000000", L"-200000000000000000000", L"100000000000000000000",
     L"200000000000000000000"},
    {GridTable::NO_ID, L"", L"", kFloat, true, L"", nullptr, nullptr, nullptr, nullptr},
    {GridTable::NO_ID, L"E-Nahfelddatei", L"", GridData::TYPE_NEAR_E, true, L"", nullptr, nullptr,
     nullptr, nullptr},
    {GridTable::NO_ID, L"H-Nahfelddatei", L"", GridData::TYPE_NEAR_H, true, L"", nullptr, nullptr,
     nullptr, nullptr},
    {GridTable::NO_ID, L"", L"", kFloat, true, L"", nullptr, nullptr, nullptr, nullptr},
};

// Lists only rows that have a tooltip. The test expects an empty tip for a row not named here.
struct TipCase
{
    int row;
    const wchar_t* tip;
};

const TipCase kTips[] = {
    {0, L"Bitte in dieses Feld die Banduntergrenze\nin MHz eingeben! Für 70cm also 430,000 MHz."},
    {1, L"Bitte Senderausgangsleistung in Watt(PEP)\neingeben! Bedenke, dass für A3E dieser "
        L"Wert\n2,632 mal größer als die Trägerleistung ist."},
    {2, L"0,0 bedeutet nur Empfang\n1,0 bedeutet nur Senden\nDer Vorgabewert von 0,5 bedeutet "
        L"drei\nMinuten Senden und drei Minuten Hören\nin einem Sechsminutenintervall."},
    {3, L"ALLE oder A1A, A3E, J3E, etc..."},
    {6, L"Bitte geben Sie eine eindeutige Antennenbezeichnung ein!"},
    {7, L"Bitte geben Sie den Antennengewinn in dBi an!"},
    {8, L"Bitte die Höhe (über Boden) des untersten\nAntennenelements eintragen!"},
    {10, L"Bitte Kabeltyp eingeben. Z.B. 'RG 58 CU'.\nAlternativ mittels Kontextmenü "
         L"('Rechtsklick')\nein Kabel aus der Datenbank wählen."},
    {14, L"z.B. für Stecker\nAber Obacht! Nicht übertreiben. Sogar PL-Stecker\nliegen nur bei ca. "
         L"0,1 dB Dämpfung pro Stück. ;-)"},
    {28, L"Zum Laden/Löschen eines Nahfeldes mit der\nrechten Maustaste in dieses Feld klicken."},
    {29, L"Zum Laden/Löschen eines Nahfeldes mit der\nrechten Maustaste in dieses Feld klicken."},
};

} // namespace

// Checks an empty table first, then walks a new column against kRows, and last asks for rows,
// columns and ids outside the table, which must give "" or -1.
TEST(GridTableModel, RowsOfANewColumn)
{
    GridTable table;
    EXPECT_EQ(table.GetNumberRows(), 0);
    EXPECT_EQ(table.GetNumberCols(), 0);
    // With no column there are no rows either, so even the label of row 0 is empty.
    EXPECT_EQ(table.GetRowLabelValue(0), "");
    table.AddGridColumn();
    ASSERT_EQ(table.GetNumberCols(), 1);
    // An assertion and not an expectation, because the loop below relies on these rows being
    // there.
    ASSERT_EQ(table.GetNumberRows(), 31);
    // Ties the literal 31 of the loops to the length of kRows. A row added to the model needs an
    // entry there and a new count in the loops, or kRows[r] and the table drift apart.
    ASSERT_EQ(sizeof(kRows) / sizeof(kRows[0]), 31u);
    for (int r = 0; r < 31; ++r)
    {
        const RowCase& c = kRows[r];
        SCOPED_TRACE(testing::Message() << "row " << r << " " << wxString(c.label));
        EXPECT_EQ(table.GetRowLabelValue(r), c.label);
        EXPECT_EQ(table.GetValue(r, 0), c.shown);
        // Number rows also report "string": cells are edited as text, and the model itself reads
        // the number from what was typed.
        EXPECT_EQ(table.GetTypeName(r, 0), "string");
        // The lookup by id is checked only for rows with an id of their own, since a search for
        // NO_ID stops at the first of several such rows.
        if (c.id != GridTable::NO_ID)
        {
            EXPECT_EQ(table.getIndex(0, static_cast<ID>(c.id)), r);
        }
        GridData* cell = GridTableCells::at(table, r, 0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getID(), c.id);
        EXPECT_EQ(cell->getUnit(), c.unit);
        EXPECT_EQ(cell->getType(), c.type);
        EXPECT_EQ(cell->isResult(), c.result);
    }
    // Rows 5, 9, 16, 20, 27, 28, 29 and 30 have NO_ID, and the search returns the lowest of them.
    EXPECT_EQ(table.getIndex(0, GridTable::NO_ID), 5);
    // A column past the end, a negative column and an id that no row has each give -1, so callers
    // have to check the result before using it as a row.
    EXPECT_EQ(table.getIndex(1, GridTable::FREQUENCY), -1);
    EXPECT_EQ(table.getIndex(-1, GridTable::FREQUENCY), -1);
    EXPECT_EQ(table.getIndex(0, static_cast<ID>(99)), -1);
    // Row 31 is one past the last row and column 1 one past the last column. Both read as empty
    // text.
    EXPECT_EQ(table.GetRowLabelValue(31), "");
    EXPECT_EQ(table.GetValue(31, 0), "");
    EXPECT_EQ(table.GetValue(0, 1), "");
    EXPECT_EQ(table.GetValue(-1, 0), "");
    EXPECT_TRUE(table.CanSetValueAs(0, 0, "string"));
    EXPECT_FALSE(table.CanSetValueAs(0, 0, "double"));
}

// For each row with a range, types the highest value, one above it, the lowest and one below it. A
// limit must be accepted, and the value past it must leave the text unchanged.
TEST(GridTableModel, InputRangesAsTyped)
{
    for (int r = 0; r < 31; ++r)
    {
        const RowCase& c = kRows[r];
        // A null lowest marks a row without a range, so its other three inputs are null too and
        // must not reach SetValue.
        if (!c.lowest)
            continue;
        SCOPED_TRACE(testing::Message() << "row " << r << " " << wxString(c.label));
        // A new table for each row keeps the values typed for one row from affecting the next.
        GridTable table;
        table.AddGridColumn();
        table.SetValue(r, 0, c.highest);
        const wxString atHighest = table.GetValue(r, 0);
        // The changed text proves that the limit was taken. Without this check, a row that ignored
        // all input would pass the comparison that follows.
        EXPECT_NE(atHighest, c.shown);
        table.SetValue(r, 0, c.aboveHighest);
        EXPECT_EQ(table.GetValue(r, 0), atHighest);
        table.SetValue(r, 0, c.lowest);
        const wxString atLowest = table.GetValue(r, 0);
        // Shows that the lowest value replaced the highest one. In row 25 the text goes from the
        // one for 6 to the one for 0.
        EXPECT_NE(atLowest, atHighest);
        if (c.belowLowest)
        {
            table.SetValue(r, 0, c.belowLowest);
            EXPECT_EQ(table.GetValue(r, 0), atLowest);
        }
    }
}

// German notation is read as a German user means it; anything that is not one plain number
// (with the unit the program writes after it) is refused and never made into another number.
TEST(GridTableModel, TypedNumbersAreReadInGermanNotation)
{
    struct Case
    {
        int row;
        const wchar_t* typed;
        const wchar_t* shown; // null: refused, the old value stays
    };
    // Beyond what a double holds: read, it would be infinite.
    static const std::wstring huge = L"1" + std::wstring(400, L'0');
    // A dot before exactly three digits groups thousands, so 1.500 is 1500, while 14.2 and 2.15
    // have a decimal point. Groups must be complete: 1.240,5 is 1240,5, but 1.50,5 is refused. The
    // pointer taken from huge stays valid because that string is static and never changed.
    const Case cases[] = {
        {0, L"430,000", L"430,000 MHz"},
        {0, L"14.2", L"14,200 MHz"},
        {0, L"18,068", L"18,068 MHz"},
        {0, L"0.472", L"0,472 MHz"}, // no one groups thousands behind a zero
        {0, L" 7,1 MHz", L"7,100 MHz"},
        {0, L"7,000 MHz", L"7,000 MHz"},
        {0, L"1.240,5", L"1240,500 MHz"},
        {0, L"1.240.000", L"1240000,000 MHz"},
        {1, L"100", L"100 Watt"},
        {1, L"100 Watt", L"100 Watt"},
        {1, L"1.500", L"1500 Watt"},
        {0, L"1.500,5", L"1500,500 MHz"},
        {2, L"1", L"1,00 "},
        {2, L"0,50 ", L"0,50 "},
        {2, L",25", L"0,25 "},
        {7, L"-2,15 dBi", L"-2,15 dBi"},
        {7, L"2.15", L"2,15 dBi"},
        {14, L"12,5 dB", L"12,50 dB"},
        {14, L"12.5", L"12,50 dB"},
        {25, L"+6", L"6,00 dB"},
        {12, L"1e2", nullptr},
        {12, L"12 5", nullptr},
        {12, L"12abc", nullptr},
        {1, L"5 W", nullptr},
        {1, L"100 MHz", nullptr}, // another row's unit
        {0, L"1,2,3", nullptr},
        {0, L"1.2.3", nullptr},
        {0, L"1.50,5", nullptr},
        {0, L"--5", nullptr},
        {0, L"+", nullptr},
        {0, L"abc", nullptr},
        {0, L"0x10", nullptr},
        {0, L"nan", nullptr},
        {1, L"NaN Watt", nullptr},
        {7, L"inf", nullptr},
        {7, L"-Infinity", nullptr},
        {14, huge.c_str(), nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(wxString(c.typed));
        GridTable table;
        table.AddGridColumn();
        // 1 lies within the range of each row used here, so a refused input has a real number to
        // fall back to, such as "1 Watt" in row 1.
        table.SetValue(c.row, 0, "1");
        const wxString before = table.GetValue(c.row, 0);
        // Empties any refusal left by the setup, so that the one read below can only come from the
        // typed text.
        table.takeRefusal();
        table.SetValue(c.row, 0, c.typed);
        EXPECT_EQ(table.GetValue(c.row, 0), c.shown ? wxString(c.shown) : before);
        const wxString refusal = table.takeRefusal();
        if (c.shown)
        {
            EXPECT_TRUE(refusal.empty()) << refusal;
        }
        else
        {
            // The refusal must quote the text exactly as typed, in double quotes, so the user can
            // tell which input was meant.
            EXPECT_TRUE(refusal.Contains(wxString("\"") + c.typed + "\"")) << refusal;
        }
        // takeRefusal hands the message over and clears it, so a second call returns an empty
        // text.
        EXPECT_TRUE(table.takeRefusal().empty()); // told once
    }

    // The stored value, not only its picture: 1.500 W are 1500 W, within the range.
    GridTable table;
    table.AddGridColumn();
    table.SetValue(1, 0, "1.500");
    EXPECT_FLOAT_EQ(GridTableCells::at(table, 1, 0)->getFloatValue(), 1500.0f);

    // An out-of-range number and an empty text are ignored as before, without a reason.
    table.SetValue(1, 0, "1.600");
    // 1.600 is read as 1600, above the limit of 1500 for this row. Read as 1,6 it would have been
    // accepted and would show up here.
    EXPECT_FLOAT_EQ(GridTableCells::at(table, 1, 0)->getFloatValue(), 1500.0f);
    table.SetValue(1, 0, "");
    EXPECT_FLOAT_EQ(GridTableCells::at(table, 1, 0)->getFloatValue(), 1500.0f);
    // Only text that can't be read as a number leaves a refusal. Callers can't use takeRefusal to
    // detect an input that was out of range.
    EXPECT_TRUE(table.takeRefusal().empty());
}

TEST(GridTableModel, TextRowsStoreTextsAsTheyAre)
{
    GridTable table;
    table.AddGridColumn();
    // Row 6 is the antenna's name. Blanks at both ends are kept, unlike in number rows, where "
    // 7,1 MHz" is read as 7,1.
    table.SetValue(6, 0, L"  Dipol für 40m ");
    EXPECT_EQ(table.GetValue(6, 0), L"  Dipol für 40m ");
    // This overload takes the column first and then the id, while the one above takes row and
    // column. The empty text clears a text row, whereas a number row ignores it.
    table.SetValue(0, GridTable::ANTENNA, L"");
    EXPECT_EQ(table.GetValue(6, 0), L"");
    // The same entry by identity.
    table.SetValue(0, GridTable::CABLE_TYPE, L"RG 213 U");
    EXPECT_EQ(table.GetValue(10, 0), L"RG 213 U");
    // NO_ID reaches the first separator, a read-only float row, never a file row.
    table.SetValue(0, GridTable::NO_ID, L"5");
    // The read-only mark doesn't stop SetValue: the value is stored and shown with two decimals
    // and the blank before an empty unit.
    EXPECT_EQ(table.GetValue(5, 0), L"5,00 ");
    EXPECT_EQ(table.GetValue(28, 0), L"");
    // A write that reached a file row could have opened a dialog, so the absence of records shows
    // that none was touched.
    EXPECT_TRUE(dialogs().records().empty());
    // Out of the table: nothing happens.
    table.SetValue(0, 1, L"1");
    table.SetValue(-1, 0, L"1");
    table.SetValue(31, 0, L"1");
    EXPECT_EQ(table.GetNumberCols(), 1);
}

TEST(GridTableModel, Tooltips)
{
    GridTable table;
    table.AddGridColumn();
    // Starts with an empty tip for each row, then fills in the ones from kTips, so that a tooltip
    // appearing on an unlisted row also fails.
    std::vector<wxString> tips(31);
    for (const TipCase& t : kTips)
        tips[t.row] = t.tip;
    for (int r = 0; r < 31; ++r)
    {
        SCOPED_TRACE(r);
        GridData* cell = GridTableCells::at(table, r, 0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getToolTip(), tips[r]);
    }
    // Cells outside the table come back as null, which is why the loops assert on the pointer
    // before using it.
    EXPECT_EQ(GridTableCells::at(table, 31, 0), nullptr);
    EXPECT_EQ(GridTableCells::at(table, 0, 1), nullptr);
}
