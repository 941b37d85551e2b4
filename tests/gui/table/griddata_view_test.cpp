// The table's grid window: construction, the per-row menus and their commands, tooltips,
// column copies, loading and saving.
#include <unistd.h>

#include <functional>
#include <vector>

#include <cmath>

#include <gtest/gtest.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include "coax.h"
#include "griddata_access.h"
#include "guitest.h"
#include "list.h"
#include "project/io.h"
#include "readnec.h"
#include "table/griddata.h"
#include "table_fixture.h"
#include "testutil.h"

namespace
{
// A shown frame with a grid and a near-field list, as the two windows have them.
struct GridWindow
{
    GridWindow()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Konfiguration", wxPoint(40, 40), wxSize(1100, 900));
        grid = new Grid(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
        listFrame = new wxFrame(nullptr, wxID_ANY, "Nahfelder");
        list = new NearFieldList(listFrame, wxID_ANY, fields);
        frame->Show();
        processEvents();
    }
    ~GridWindow()
    {
        frame->Destroy();
        processEvents();
        listFrame->Destroy();
        processEvents();
        FileIO::getInstance()->unregisterList();
    }

    GridTable& table() { return *grid->getTable(); }
    int row(GridTable::ID id) { return table().getIndex(0, id); }
    wxString text(int row, int col) { return table().GetValue(row, col); }
    GridData* cell(int row, int col) { return GridTableCells::at(table(), row, col); }

    // A menu command as the popup sends it, with (row, col) as the current cell.
    void command(int row, int col, int id)
    {
        grid->SetGridCursor(row, col);
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(grid);
        grid->GetEventHandler()->ProcessEvent(event);
    }

    // The centre of a cell in screen coordinates.
    wxPoint screenPoint(int row, int col)
    {
        grid->MakeCellVisible(row, col);
        processEvents();
        wxRect r = grid->CellToRect(row, col);
        int x = 0;
        int y = 0;
        grid->CalcScrolledPosition(r.x + r.width / 2, r.y + r.height / 2, &x, &y);
        return grid->GetGridWindow()->ClientToScreen(wxPoint(x, y));
    }

    wxFrame* frame = nullptr;
    wxFrame* listFrame = nullptr;
    Grid* grid = nullptr;
    NearFieldList* list = nullptr;
    std::vector<ReadNEC*> fields;
};

// Right-clicks a point of the screen for real; the popup menu's item labels are recorded
// and then `answer` runs from inside the menu's own loop (keys that pick an item or close
// it). No menu at all gives no labels.
std::vector<wxString> popupAtPoint(GridWindow& w, wxPoint point, std::function<void()> answer)
{
    std::vector<wxString> items;
    bool opened = false;
    auto onOpen = [&](wxMenuEvent& e) {
        if (wxMenu* menu = e.GetMenu())
        {
            for (wxMenuItem* item : menu->GetMenuItems())
                items.push_back(item->GetItemLabel());
        }
        if (!opened)
            w.grid->CallAfter(answer);
        opened = true;
        e.Skip();
    };
    w.grid->Bind(wxEVT_MENU_OPEN, onOpen);

    alarm(20); // a stuck popup must fail the run, not hang it
    wxUIActionSimulator sim;
    sim.MouseMove(point);
    processEvents();
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    for (int i = 0; i < 10; ++i)
    {
        processEvents();
        wxMilliSleep(20);
    }
    alarm(0);
    w.grid->Unbind(wxEVT_MENU_OPEN, onOpen);
    return items;
}

// Right-clicks the centre of a cell.
std::vector<wxString> popupAt(GridWindow& w, int row, int col, std::function<void()> answer)
{
    return popupAtPoint(w, w.screenPoint(row, col), answer);
}

void pressKeys(int downs)
{
    wxUIActionSimulator sim;
    for (int i = 0; i < downs; ++i)
        sim.Char(WXK_DOWN);
    sim.Char(WXK_RETURN);
}
} // namespace

TEST(GridView, ConstructionBuildsThreeColumnsAndRegistersTheTable)
{
    GridWindow w;
    GridTable& t = w.table();
    EXPECT_EQ(FileIO::getInstance()->getGridTable(), &t);
    EXPECT_EQ(t.m_Grid, w.grid);
    EXPECT_EQ(w.grid->GetTable(), &t);
    EXPECT_EQ(w.grid->GetNumberCols(), 3);
    EXPECT_EQ(w.grid->GetNumberRows(), 31);

    wxScreenDC dc;
    dc.SetFont(w.grid->GetLabelFont());
    int widest = 0;
    for (int r = 0; r < t.GetNumberRows(); ++r)
        widest = std::max(widest, dc.GetTextExtent("MM" + t.GetRowLabelValue(r)).x);
    EXPECT_EQ(w.grid->GetRowLabelSize(), widest);

    int horiz = 0;
    int vert = 0;
    w.grid->GetDefaultCellAlignment(&horiz, &vert);
    EXPECT_EQ(horiz, wxALIGN_RIGHT);
    EXPECT_EQ(vert, wxALIGN_CENTRE);
    w.grid->GetRowLabelAlignment(&horiz, &vert);
    EXPECT_EQ(horiz, wxALIGN_LEFT);
    EXPECT_EQ(w.grid->GetColMinimalAcceptableWidth(), 128);

    // The near-field list reaches the table while the grid lives, and no longer after.
    w.grid->Destroy();
    EXPECT_EQ(FileIO::getInstance()->getGridTable(), nullptr);
    EXPECT_TRUE(w.fields.empty());
}

TEST(GridView, MenuCommandsEnterTheirValuesIntoTheCurrentColumn)
{
    struct Case
    {
        GridTable::ID row;
        int id;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {GridTable::FREQUENCY, 20012, L"430,000 MHz"},  // 70cm
        {GridTable::FREQUENCY, 20000, L"0,472 MHz"},    // 630m
        {GridTable::FREQUENCY, 20006, L"18,068 MHz"},   // 17m, not eighteen thousand
        {GridTable::FREQUENCY, 20015, L"3400,000 MHz"}, // 9cm
        {GridTable::POWER_PEP, 25000, L"  1 Watt"},     {GridTable::POWER_PEP, 25007, L"750 Watt"},
        {GridTable::MODULATION, 15000, L"ALLE"},        {GridTable::MODULATION, 15003, L"J3E"},
        {GridTable::MODULATION, 15008, L"W9W"},
    };
    GridWindow w;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        const int row = w.row(c.row);
        const wxString before[2] = {w.text(row, 0), w.text(row, 1)};
        w.command(row, 2, c.id);
        EXPECT_EQ(w.text(row, 2), wxString(c.shown));
        // The other columns stay as they were.
        EXPECT_EQ(w.text(row, 0), before[0]);
        EXPECT_EQ(w.text(row, 1), before[1]);
    }
    // The column was calculated with the chosen values: the limit at 3400 MHz, and the
    // correction factor 1.0 of digital modes.
    EXPECT_EQ(w.text(w.row(GridTable::LIMIT), 2), "61,00 V/m");
    EXPECT_EQ(w.text(w.row(GridTable::LIMIT), 1), "V/m");
    EXPECT_EQ(w.text(w.row(GridTable::MODULATION_FACTOR), 2), "1,00 ");
    w.command(w.row(GridTable::MODULATION), 2, 15002); // AM
    EXPECT_EQ(w.text(w.row(GridTable::MODULATION_FACTOR), 2), "0,38 ");
}

TEST(GridView, CableMenuEntersTheCatalogueNameAndTheCalculationFindsIt)
{
    GridWindow w;
    Coax coax;
    int rg58 = -1;
    for (int i = 0; i < coax.getSize(); ++i)
    {
        if (coax.getName(i) == "RG 58 C/U")
            rg58 = i;
    }
    ASSERT_GE(rg58, 0);

    w.command(w.row(GridTable::FREQUENCY), 1, 20005); // 20m
    const int cableRow = w.row(GridTable::CABLE_TYPE);
    w.command(cableRow, 1, 10000 + rg58);
    EXPECT_EQ(w.text(cableRow, 1), "RG 58 C/U");
    const wxString loss = w.text(w.row(GridTable::CABLE_LOSS_100M), 1);
    EXPECT_NE(loss, "dB");
    EXPECT_TRUE(loss.EndsWith(" dB"));
    EXPECT_EQ(w.text(cableRow, 0), "");

    // The last model and an id just behind the catalogue.
    w.command(cableRow, 0, 10000 + coax.getSize() - 1);
    EXPECT_EQ(w.text(cableRow, 0), wxString(coax.getName(coax.getSize() - 1).c_str(), wxConvLibc));
    w.command(cableRow, 2, 10000 + coax.getSize());
    EXPECT_EQ(w.text(cableRow, 2), "");
}

TEST(GridView, NearFieldFilesLoadAndClearThroughTheMenu)
{
    GridWindow w;
    const wxString fileE = wxString::FromUTF8(necSamplePath("inv_v_E.out"));
    const wxString fileH = wxString::FromUTF8(necSamplePath("inv_v_H.out"));

    // A cancelled dialog changes nothing.
    w.command(kRowE, 1, 0);
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].className, "wxFileDialog");
    EXPECT_EQ(dialogs().records()[0].title, "NEC2-E-Nahfeld importieren...");
    EXPECT_EQ(w.text(kRowE, 1), "");

    dialogs().answerFileDialog(fileE);
    w.command(kRowE, 1, 0);
    dialogs().answerFileDialog(fileH);
    w.command(kRowH, 1, 1);
    EXPECT_EQ(dialogs().records().back().title, "NEC2-H-Nahfeld importieren...");
    EXPECT_EQ(w.text(kRowE, 1), "inv_v_E");
    EXPECT_EQ(w.text(kRowH, 1), "inv_v_H");
    EXPECT_TRUE(w.cell(kRowE, 1)->isValid());
    EXPECT_TRUE(w.cell(kRowH, 1)->isValid());
    // The list follows: E before H, with the column's feed-point power.
    ASSERT_EQ(w.fields.size(), 2u);
    EXPECT_EQ(w.fields[0], w.cell(kRowE, 1)->getNecData());
    EXPECT_EQ(w.fields[1], w.cell(kRowH, 1)->getNecData());
    EXPECT_EQ(w.list->GetItemCount(), 2);

    // Clearing on a non-file cell does nothing; on the H cell it empties it.
    w.command(w.row(GridTable::ANTENNA), 1, 3);
    EXPECT_EQ(w.fields.size(), 2u);
    w.command(kRowH, 1, 3);
    EXPECT_EQ(w.text(kRowH, 1), "");
    EXPECT_FALSE(w.cell(kRowH, 1)->isValid());
    ASSERT_EQ(w.fields.size(), 1u);
    EXPECT_EQ(w.fields[0], w.cell(kRowE, 1)->getNecData());

    // An E file picked for the H row is refused by the cell's type check.
    dialogs().answerFileDialog(fileE);
    w.command(kRowH, 1, 1);
    EXPECT_FALSE(w.cell(kRowH, 1)->isValid());
    EXPECT_EQ(dialogs().records().back().message,
              wxString(L"Die geladenen Daten haben den falschen Typ für dieses Datenfeld!"));
}

TEST(GridView, RightClickPopsUpTheRowsMenu)
{
    GridWindow w;
    Coax coax;
    struct Case
    {
        int row;
        std::vector<wxString> first; // the leading entries
        size_t count;
    };
    const Case cases[] = {
        {w.row(GridTable::FREQUENCY), {"630m", "160m", "80m"}, 16},
        {w.row(GridTable::POWER_PEP), {"1 Watt", "5 Watt"}, 8},
        // Each mode with its emission class, which GTK would drop behind a tab.
        {w.row(GridTable::MODULATION),
         {"ALLE", "CW (A1A)", "AM (A3E)", "SSB (J3E)", "FM (F3E)", "ATV (A3F)", "SATV (C3F)",
          "FM-ATV (F3F)", "Digimode,Fax,SSTV,... (W9W)"},
         9},
        {w.row(GridTable::CABLE_TYPE), {wxString(coax.getName(0).c_str(), wxConvLibc)}, 26},
        {kRowE,
         {"Lade E-Nahfelddaten", wxString(L"Lösche E-Nahfelddaten"), "",
          wxString(L"Nahfeld mit NEC2 berechnen …")},
         4},
        {kRowH,
         {"Lade H-Nahfelddaten", wxString(L"Lösche H-Nahfelddaten"), "",
          wxString(L"Nahfeld mit NEC2 berechnen …")},
         4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.row);
        auto items = popupAt(w, c.row, 1, [] { wxUIActionSimulator().Char(WXK_ESCAPE); });
        ASSERT_EQ(items.size(), c.count);
        for (size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(items[i], c.first[i]);
        EXPECT_EQ(w.grid->GetGridCursorRow(), c.row);
        EXPECT_EQ(w.grid->GetGridCursorCol(), 1);
    }
    EXPECT_EQ(popupAt(w, kRowH, 2, [] { wxUIActionSimulator().Char(WXK_ESCAPE); }).back(),
              wxString(L"Nahfeld mit NEC2 berechnen …"));

    // Picking "70cm" (the 13th entry) with the keys sets column 2 only.
    const int band = w.row(GridTable::FREQUENCY);
    popupAt(w, band, 2, [] { pressKeys(13); });
    EXPECT_EQ(w.text(band, 2), "430,000 MHz");
    EXPECT_EQ(w.text(band, 1), "MHz");
    EXPECT_TRUE(dialogs().records().empty());
}

TEST(GridView, RightClickOutsideTheCellsOffersNothing)
{
    GridWindow w;
    const wxString fileE = wxString::FromUTF8(necSamplePath("inv_v_E.out"));
    w.table().SetValue(kRowE, 0, fileE);
    ASSERT_TRUE(w.cell(kRowE, 0)->isValid());
    const int band = w.row(GridTable::FREQUENCY);

    // In the grey area right of the last column, on rows whose cells have menus, while
    // column A is current.
    for (int row : {band, kRowE, kRowH})
    {
        SCOPED_TRACE(row);
        w.grid->SetGridCursor(row, 0);
        const wxPoint inside = w.screenPoint(row, 2);
        const wxPoint beside(w.grid->GetGridWindow()->GetScreenRect().GetRight() - 10, inside.y);
        ASSERT_EQ(w.grid->XToCol(w.grid->GetGridWindow()->ScreenToClient(beside).x), -1);
        auto items = popupAtPoint(w, beside, [] { wxUIActionSimulator().Char(WXK_ESCAPE); });
        EXPECT_TRUE(items.empty());
        EXPECT_EQ(w.grid->GetGridCursorRow(), row);
        EXPECT_EQ(w.grid->GetGridCursorCol(), 0);
    }
    EXPECT_EQ(w.text(band, 0), "MHz");
    EXPECT_TRUE(w.cell(kRowE, 0)->isValid());
    EXPECT_EQ(w.fields.size(), 1u);
}

// A near field belongs to the band of its configuration: one of another band is refused,
// and moving a configuration with near fields to another band asks whether to remove them.
TEST(GridView, NearFieldsAndTheBandOfTheirConfiguration)
{
    GridWindow w;
    const wxString e7 = wxString::FromUTF8(necSamplePath("inv_v_E.out"));
    const wxString h7 = wxString::FromUTF8(necSamplePath("inv_v_H.out"));
    const wxString e14 = wxString::FromUTF8(testDataPath("readnec/grid_3x2x1_E.out"));
    const int band = w.row(GridTable::FREQUENCY);

    struct Load
    {
        const char* frequency; // typed into column 1 first; null: none
        wxString file;
        bool taken;
        std::vector<const wchar_t*> says; // parts of the refusal
    };
    const Load loads[] = {
        {"7", e14, false, {L"14,200 MHz", L"7,000 MHz", L"40m"}},
        {"5", e14, false, {L"14,200 MHz", L"5,000 MHz", L"1 %"}},
        {"14", e14, true, {}},
        {nullptr, e14, true, {}},
    };
    for (const Load& l : loads)
    {
        SCOPED_TRACE(l.frequency ? l.frequency : "none");
        dialogs().clear();
        w.command(kRowE, 1, 2); // clear the row first
        w.table().SetValue(band, 1, l.frequency ? l.frequency : "");
        if (!l.frequency)
            w.cell(band, 1)->invalidate();
        dialogs().answerFileDialog(l.file);
        w.command(kRowE, 1, 0);
        EXPECT_EQ(w.cell(kRowE, 1)->isValid(), l.taken);
        ASSERT_EQ(dialogs().records().size(), l.taken ? 1u : 2u);
        for (const wchar_t* part : l.says)
            EXPECT_TRUE(dialogs().records()[1].message.Contains(part))
                << dialogs().records()[1].message;
    }

    // A 40 m configuration with both near fields moves to 20 m: "Nein" keeps them, marked
    // in the table, its colours and the list.
    w.command(kRowE, 1, 2);
    w.command(band, 1, 20003); // 40m
    w.table().SetValue(kRowE, 1, e7);
    w.table().SetValue(kRowH, 1, h7);
    ASSERT_EQ(w.fields.size(), 2u);
    dialogs().clear();
    dialogs().answerNext(wxID_NO);
    w.command(band, 1, 20005); // 20m
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].title, "Nahfelddaten entfernen?");
    EXPECT_TRUE(dialogs().records()[0].message.Contains(L"Konfiguration B"))
        << dialogs().records()[0].message;
    EXPECT_TRUE(dialogs().records()[0].message.Contains(L"7,100 MHz"))
        << dialogs().records()[0].message;
    EXPECT_EQ(w.text(kRowE, 1), "inv_v_E (passt nicht zu 14,000 MHz)");
    EXPECT_EQ(w.text(kRowH, 1), "inv_v_H (passt nicht zu 14,000 MHz)");
    w.grid->GetCellBackgroundColour(0, 0);
    EXPECT_EQ(w.grid->GetCellBackgroundColour(kRowE, 1), wxColour(255, 192, 192));
    ASSERT_EQ(w.fields.size(), 2u);
    EXPECT_EQ(w.list->OnGetItemText(0, 2), "7,100 MHz (passt nicht zu 14,000 MHz)");

    // Back to their band: no question, no mark. Within a band: no question either.
    dialogs().clear();
    w.command(band, 1, 20003);
    w.table().SetValue(band, 1, "7,15");
    EXPECT_TRUE(dialogs().records().empty());
    EXPECT_EQ(w.text(kRowE, 1), "inv_v_E");
    w.grid->GetCellBackgroundColour(0, 0);
    EXPECT_EQ(w.grid->GetCellBackgroundColour(kRowE, 1), wxColour(240, 240, 240));
    EXPECT_EQ(w.list->OnGetItemText(0, 2), "7,100 MHz");

    // Another band again, "Ja": both go, the other columns keep theirs.
    w.table().SetValue(kRowE, 2, e7);
    dialogs().answerNext(wxID_YES);
    w.command(band, 1, 20012); // 70cm
    EXPECT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(w.text(kRowE, 1), "");
    EXPECT_EQ(w.text(kRowH, 1), "");
    EXPECT_EQ(w.text(kRowE, 2), "inv_v_E");
    EXPECT_EQ(w.fields.size(), 1u);
}

TEST(GridView, TooltipFollowsTheRowUnderTheMouse)
{
    GridWindow w;
    auto moveTo = [&](int row, int col) {
        wxPoint p = w.grid->GetGridWindow()->ScreenToClient(w.screenPoint(row, col));
        wxMouseEvent e(wxEVT_MOTION);
        e.SetPosition(p);
        e.SetEventObject(w.grid->GetGridWindow());
        w.grid->GetGridWindow()->GetEventHandler()->ProcessEvent(e);
        return w.grid->GetGridWindow()->GetToolTipText();
    };
    const int band = w.row(GridTable::FREQUENCY);
    const wxString bandTip = w.cell(band, 0)->getToolTip();
    ASSERT_FALSE(bandTip.empty());
    EXPECT_EQ(moveTo(w.row(GridTable::ANTENNA), 0),
              w.cell(w.row(GridTable::ANTENNA), 0)->getToolTip());
    EXPECT_EQ(moveTo(band, 0), bandTip);
    EXPECT_EQ(moveTo(band, 2), bandTip);
    EXPECT_EQ(moveTo(kRowE, 1), w.cell(kRowE, 1)->getToolTip());
    EXPECT_EQ(moveTo(5, 1), ""); // a separator has no tooltip

    // A context menu opened over a cell with a tooltip is not covered by it: the tip is gone
    // while the menu is open and comes back with the next move of the mouse.
    EXPECT_EQ(moveTo(band, 1), bandTip);
    bool tipDuringMenu = true;
    const auto items = popupAt(w, band, 1, [&] {
        tipDuringMenu = w.grid->GetGridWindow()->GetToolTip() != nullptr;
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    ASSERT_FALSE(items.empty());
    EXPECT_FALSE(tipDuringMenu);
    EXPECT_EQ(moveTo(band, 1), bandTip);

    // Nor does a tip stay up when the pointer leaves the cells, the cells scroll under it,
    // or the user clicks or types on a cell.
    struct Route
    {
        const char* name;
        std::function<void()> act;
    };
    auto send = [&](wxEvent& e) {
        e.SetEventObject(w.grid->GetGridWindow());
        w.grid->GetGridWindow()->GetEventHandler()->ProcessEvent(e);
    };
    const Route routes[] = {
        {"leave",
         [&] {
             wxMouseEvent e(wxEVT_LEAVE_WINDOW);
             send(e);
         }},
        {"wheel",
         [&] {
             wxMouseEvent e(wxEVT_MOUSEWHEEL);
             e.m_wheelRotation = -120;
             e.m_wheelDelta = 120;
             send(e);
         }},
        {"click",
         [&] {
             wxMouseEvent e(wxEVT_LEFT_DOWN);
             e.SetPosition(w.grid->GetGridWindow()->ScreenToClient(w.screenPoint(band, 1)));
             send(e);
         }},
        {"key",
         [&] {
             wxKeyEvent e(wxEVT_KEY_DOWN);
             e.m_keyCode = WXK_DOWN;
             send(e);
         }},
    };
    for (const Route& r : routes)
    {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(moveTo(band, 1), bandTip);
        r.act();
        EXPECT_EQ(w.grid->GetGridWindow()->GetToolTip(), nullptr);
    }
    // Back on a cell, its tip comes again.
    EXPECT_EQ(moveTo(band, 2), bandTip);
}

TEST(GridView, NearFieldFileCellsShowTheEndOfTheNameAndThePathAsTip)
{
    GridWindow w;
    TempDir dir;
    const std::string path = dir.file("dipol_fuer_den_garten_20m_14MHz_E.out");
    ASSERT_TRUE(writeFileBytes(path, readFileBytes(necSamplePath("inv_v_E.out"))));
    const int last = w.table().GetNumberCols() - 1;
    w.table().SetValue(last, GridTable::FREQUENCY, "7");
    dialogs().answerFileDialog(wxString::FromUTF8(path));
    w.command(kRowE, last, 0);
    const wxString name = w.text(kRowE, last);
    ASSERT_EQ(name, "dipol_fuer_den_garten_20m_14MHz_E");

    // The tip names the whole path; the empty H cell keeps the row's help.
    wxMouseEvent e(wxEVT_MOTION);
    e.SetPosition(w.grid->GetGridWindow()->ScreenToClient(w.screenPoint(kRowE, last)));
    w.grid->GetGridWindow()->GetEventHandler()->ProcessEvent(e);
    EXPECT_EQ(w.grid->GetGridWindow()->GetToolTipText(), wxString::FromUTF8(path));
    EXPECT_EQ(w.grid->cellTip(kRowH, last), w.cell(kRowH, last)->getToolTip());

    // In a narrow column the end stays, behind an ellipsis; a wide one shows it all.
    wxGridCellRenderer* renderer = w.grid->GetCellRenderer(kRowE, last);
    auto* fileRenderer = dynamic_cast<FileNameRenderer*>(renderer);
    ASSERT_NE(fileRenderer, nullptr);
    wxClientDC dc(w.grid->GetGridWindow());
    dc.SetFont(w.grid->GetDefaultCellFont());
    for (int width : {90, 140})
    {
        SCOPED_TRACE(width);
        w.grid->SetColSize(last, width);
        const int cell = w.grid->CellToRect(kRowE, last).width;
        const wxString shown = fileRenderer->shownText(dc, name, cell);
        EXPECT_TRUE(shown.StartsWith(L"…"));
        EXPECT_TRUE(name.EndsWith(shown.Mid(1)));
        EXPECT_TRUE(shown.EndsWith("14MHz_E"));
        EXPECT_LT(dc.GetTextExtent(shown).x, cell);
    }
    w.grid->SetColSize(last, 600);
    EXPECT_EQ(fileRenderer->shownText(dc, name, w.grid->CellToRect(kRowE, last).width), name);
    renderer->DecRef();
    // Other cells keep the grid's own renderer.
    wxGridCellRenderer* other = w.grid->GetCellRenderer(w.row(GridTable::ANTENNA), last);
    EXPECT_EQ(dynamic_cast<FileNameRenderer*>(other), nullptr);
    other->DecRef();
}

TEST(GridView, EscapeLeavesTheSelectionAndTheTip)
{
    GridWindow w;
    w.grid->SelectBlock(2, 0, 4, 1);
    ASSERT_TRUE(w.grid->IsSelection());
    EXPECT_TRUE(w.grid->leaveTools());
    EXPECT_FALSE(w.grid->IsSelection());
    EXPECT_FALSE(w.grid->leaveTools()); // nothing left to leave: Escape goes on
    // An open editor is left alone: Escape goes on to it, and it drops what was typed.
    const int band = w.row(GridTable::FREQUENCY);
    w.grid->SetGridCursor(band, 0);
    w.grid->EnableCellEditControl();
    processEvents();
    ASSERT_TRUE(w.grid->IsCellEditControlShown());
    EXPECT_FALSE(w.grid->leaveTools());
    EXPECT_TRUE(w.grid->IsCellEditControlShown());
    w.grid->DisableCellEditControl();
}

TEST(GridView, MovingTheMouseKeepsAnOpenEditor)
{
    GridWindow w;
    const int band = w.row(GridTable::FREQUENCY);
    w.grid->SetGridCursor(band, 0);
    w.grid->EnableCellEditControl();
    processEvents();
    ASSERT_TRUE(w.grid->IsCellEditControlShown());
    wxMouseEvent e(wxEVT_MOTION);
    e.SetPosition(w.grid->GetGridWindow()->ScreenToClient(w.screenPoint(band + 2, 1)));
    w.grid->GetGridWindow()->GetEventHandler()->ProcessEvent(e);
    processEvents();
    EXPECT_TRUE(w.grid->IsCellEditControlShown());
    w.grid->DisableCellEditControl();
}

TEST(GridView, CopyColumnAppendsDeepCopies)
{
    GridWindow w;
    w.command(w.row(GridTable::FREQUENCY), 0, 20003); // 40m
    w.command(w.row(GridTable::POWER_PEP), 0, 25004); // 100 W
    w.table().SetValue(w.row(GridTable::ANTENNA), 0, "Inverted V");
    dialogs().answerFileDialog(wxString::FromUTF8(necSamplePath("inv_v_E.out")));
    w.command(kRowE, 0, 0);

    w.grid->CopyColumn(0);
    w.grid->CopyColumn(0);
    ASSERT_EQ(w.table().GetNumberCols(), 5);
    EXPECT_EQ(w.grid->GetNumberCols(), 5);
    for (int copy : {3, 4})
    {
        SCOPED_TRACE(copy);
        for (int r = 0; r < w.table().GetNumberRows(); ++r)
            EXPECT_EQ(w.text(r, copy), w.text(r, 0)) << "row " << r;
        ReadNEC* data = w.cell(kRowE, copy)->getNecData();
        EXPECT_NE(data, w.cell(kRowE, 0)->getNecData());
        EXPECT_EQ(data->getNumX(), w.cell(kRowE, 0)->getNecData()->getNumX());
        EXPECT_GT(data->getNumX(), 0u);
    }
    // The copies' data sets stay when the original goes.
    w.command(kRowE, 0, 2);
    EXPECT_EQ(w.text(kRowE, 4), "inv_v_E");
    EXPECT_GT(w.cell(kRowE, 4)->getNecData()->getNumX(), 0u);

    // A column behind the table gives a default column.
    w.grid->CopyColumn(17);
    ASSERT_EQ(w.table().GetNumberCols(), 6);
    EXPECT_EQ(w.text(w.row(GridTable::FREQUENCY), 5), "MHz");
    EXPECT_EQ(w.grid->GetNumberCols(), 6);
}

TEST(GridView, LoadAndSaveGoThroughProjectFiles)
{
    TempDir dir;
    GridWindow w;
    w.command(w.row(GridTable::FREQUENCY), 1, 20012);
    const wxString path = wxString::FromUTF8(dir.file("projekt.xml"));
    EXPECT_TRUE(w.grid->save(path));
    EXPECT_TRUE(wxFileExists(path));
    EXPECT_FALSE(w.grid->save(wxString::FromUTF8(dir.file("fehlt/projekt.xml"))));

    w.grid->AppendCols(1);
    ASSERT_EQ(w.grid->GetNumberCols(), 4);
    EXPECT_TRUE(w.grid->load(path));
    EXPECT_EQ(w.grid->GetNumberCols(), 3);
    EXPECT_EQ(w.text(w.row(GridTable::FREQUENCY), 1), "430,000 MHz");
    EXPECT_FALSE(w.grid->load(wxString::FromUTF8(dir.file("nichts.xml"))));
    EXPECT_EQ(w.grid->GetNumberCols(), 3);
}

TEST(GridView, TypingIntoACellEntersTheValue)
{
    GridWindow w;
    w.frame->Raise();
    const int band = w.row(GridTable::FREQUENCY);
    const int power = w.row(GridTable::POWER_PEP);
    wxUIActionSimulator sim;
    auto typeInto = [&](int row, int col, const char* text) {
        sim.MouseMove(w.screenPoint(row, col));
        processEvents();
        sim.MouseClick();
        processEvents();
        sim.Text(text);
        sim.Char(WXK_RETURN);
        processEvents();
    };
    typeInto(band, 1, "430,5");
    EXPECT_EQ(w.text(band, 1), "430,500 MHz");
    typeInto(power, 1, "1600"); // above the range: ignored
    EXPECT_EQ(w.text(power, 1), "Watt");
    // (Another cell between two clicks on one cell, which would make a double click.)
    typeInto(w.row(GridTable::TXRX_RATIO), 1, "0.25");
    EXPECT_EQ(w.text(w.row(GridTable::TXRX_RATIO), 1), "0,25 ");
    typeInto(power, 1, "750");
    EXPECT_EQ(w.text(power, 1), "750 Watt");
    EXPECT_EQ(w.text(band, 0), "MHz");
    // A result row takes no input.
    const int limit = w.row(GridTable::LIMIT);
    const wxString before = w.text(limit, 1);
    typeInto(limit, 1, "99");
    EXPECT_EQ(w.text(limit, 1), before);
    EXPECT_TRUE(dialogs().records().empty());

    // A text that is no number is refused with a message saying why.
    typeInto(power, 2, "1e2");
    EXPECT_EQ(w.text(power, 2), "Watt");
    EXPECT_EQ(w.text(power, 1), "750 Watt");
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].title, wxString(L"Eingabe nicht übernommen"));
    EXPECT_TRUE(dialogs().records()[0].message.Contains("\"1e2\" ist keine Zahl"))
        << dialogs().records()[0].message;
}

// The near-field distance row computes the radius of its own configuration's data sets and
// enters it with one command; a typed value below the computed radius is marked, and the
// mark goes when the data change.
TEST(GridView, NearFieldDistanceIsComputedTakenAndChecked)
{
    GridWindow w;
    const int distance = w.row(GridTable::DISTANCE_NEAR);
    auto marked = [&](int col) {
        wxGridCellAttr* attr = w.table().GetAttr(distance, col, wxGridCellAttr::Any);
        const bool red = attr->GetBackgroundColour() == wxColour(255, 192, 192);
        attr->DecRef();
        return red;
    };

    // Without near-field data there is nothing to compute, and the user is told.
    dialogs().clear();
    w.command(distance, 1, 5);
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].message, "Diese Konfiguration hat keine Nahfelddaten.");
    EXPECT_LT(w.table().computedRadius(1), 0);

    // Column B: the inverted V at 100 W; column A has nothing.
    w.table().SetValue(1, GridTable::FREQUENCY, "7");
    w.table().SetValue(1, GridTable::POWER_PEP, "100");
    w.table().SetValue(1, GridTable::ANTENNA_GAIN, "2");
    w.table().SetValue(1, GridTable::CABLE_LOSS_100M, "1");
    w.table().SetValue(1, GridTable::CABLE_LENGTH, "10");
    w.table().SetValue(1, GridTable::EXTRA_LOSS, "0");
    w.cell(kRowE, 1)->getNecData()->load(necSamplePath("inv_v_E.out"), nullptr);
    w.cell(kRowH, 1)->getNecData()->load(necSamplePath("inv_v_H.out"), nullptr);
    w.table().calculateCol(1);
    const std::vector<EnvelopeSource> sources = w.table().nearFieldSources(1);
    ASSERT_EQ(sources.size(), 2u);
    float expected = -1;
    ASSERT_EQ(computeSaveDistance(sources, expected), EnvelopeStatus::Done);
    ASSERT_GT(expected, 0.5f);

    // One command computes and enters it, rounded up to the centimetre: a smaller value
    // typed before is no longer there to be marked.
    w.table().SetValue(1, GridTable::DISTANCE_NEAR, "0,5");
    w.command(distance, 1, 5);
    EXPECT_FLOAT_EQ(w.table().computedRadius(1), expected);
    EXPECT_FALSE(marked(0));
    wxString taken = wxString::Format("%.2f", std::ceil(expected * 100) / 100);
    taken.Replace(".", ",");
    EXPECT_TRUE(w.text(distance, 1).StartsWith(taken)) << w.text(distance, 1) << " " << taken;
    EXPECT_FALSE(marked(1));

    // Another power makes the computed radius one of other data: no mark, none known.
    w.table().SetValue(1, GridTable::DISTANCE_NEAR, "0,5");
    EXPECT_TRUE(marked(1));
    w.table().SetValue(1, GridTable::POWER_PEP, "750");
    EXPECT_LT(w.table().computedRadius(1), 0);
    EXPECT_FALSE(marked(1));

    // A copy of the column holds the same data: its radius is known as well.
    w.command(distance, 1, 5);
    const float at750 = w.table().computedRadius(1);
    ASSERT_GT(at750, 0);
    w.grid->CopyColumn(1);
    const int copy = w.table().GetNumberCols() - 1;
    EXPECT_FLOAT_EQ(w.table().computedRadius(copy), at750);
    // One changed field value makes it a radius of other data, whatever file and extents.
    ReadNEC* e = w.cell(kRowE, 1)->getNecData();
    e->setRawValueXY(0, 0, e->getRawValueXY(0, 0) + 1.0f);
    EXPECT_LT(w.table().computedRadius(1), 0);
    EXPECT_FLOAT_EQ(w.table().computedRadius(copy), at750);
}

// The near fields are judged at the feed-point power as computed, not as the table rounds it
// for showing: in the envelope's sources, the near-field list and the grid-edge check.
TEST(GridView, NearFieldsAtTheUnroundedFeedPower)
{
    struct Case
    {
        const char* pep;
        const char* shown; // the rounded display stays
        float power;
    } cases[] = {{"5", "  2 Watt", 2.5f}, {"0,8", "  0 Watt", 0.4f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pep);
        GridWindow w;
        w.table().SetValue(0, GridTable::FREQUENCY, "7");
        w.table().SetValue(0, GridTable::POWER_PEP, c.pep);
        w.table().SetValue(0, GridTable::TXRX_RATIO, "0,5");
        w.table().SetValue(0, GridTable::ANTENNA_GAIN, "2");
        w.table().SetValue(0, GridTable::CABLE_LOSS_100M, "0");
        w.table().SetValue(0, GridTable::CABLE_LENGTH, "0");
        w.table().SetValue(0, GridTable::EXTRA_LOSS, "0");
        w.cell(kRowE, 0)->getNecData()->load(necSamplePath("inv_v_E.out"), nullptr);
        w.cell(kRowH, 0)->getNecData()->load(necSamplePath("inv_v_H.out"), nullptr);
        w.table().calculateCol(0);
        EXPECT_EQ(w.text(w.row(GridTable::FEED_POWER), 0), c.shown);

        const std::vector<EnvelopeSource> sources = w.table().nearFieldSources(0);
        ASSERT_EQ(sources.size(), 2u);
        for (const EnvelopeSource& s : sources)
            EXPECT_FLOAT_EQ(s.power, c.power);
        ASSERT_EQ(w.fields.size(), 2u);
        for (const ReadNEC* d : w.fields)
            EXPECT_FLOAT_EQ(d->getPower(), c.power);
        // Close to the wires the limit is reached even at the smaller power.
        float radius = 0;
        ASSERT_EQ(computeSaveDistance(sources, radius), EnvelopeStatus::Done);
        EXPECT_GT(radius, 0.0f);
    }
}
