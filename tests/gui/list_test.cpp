// The near-field list: assembled from the table, its texts, and switching drawing on/off.
#include <unistd.h>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "fieldview/plot.h"
#include "griddata_access.h"
#include "guitest.h"
#include "list.h"
#include "project/io.h"
#include "readnec.h"
#include "table/griddata.h"
#include "table_fixture.h"
#include "testutil.h"

TEST(NearFieldList, ColumnsAndRegistration)
{
    std::vector<ReadNEC*> fields;
    auto* list = new NearFieldList(testFrame(), wxID_ANY, fields);
    EXPECT_EQ(FileIO::getInstance()->getList(), list);
    EXPECT_TRUE(list->HasFlag(wxLC_REPORT));
    EXPECT_TRUE(list->HasFlag(wxLC_VIRTUAL));
    EXPECT_EQ(list->GetItemCount(), 0);

    const struct
    {
        const char* header;
        const char* pattern;
    } columns[] = {
        {"Nr.", "MMM"},
        {"Plot", "MMMM"},
        {"Frequenz", "MMMMMMMMMM"},
        {"Leistung (eff)", "MMMMMMMM"},
        {"Feld-Typ", "MMMMMM"},
        {"Grenzwert", "MMMMMMMMM"},
        {"Sicherheit", "MMMMMMMMM"},
        {"Feldwert", "MMMMMMMMMMMMMMM"},
        {"Antenne", "MMMMMMMMMMMMMMM"},
    };
    ASSERT_EQ(list->GetColumnCount(), 9);
    wxScreenDC dc;
    dc.SetFont(list->GetFont());
    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(i);
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH | wxLIST_MASK_FORMAT);
        ASSERT_TRUE(list->GetColumn(i, item));
        EXPECT_EQ(item.GetText(), columns[i].header);
        EXPECT_EQ(item.GetAlign(), wxLIST_FORMAT_LEFT);
        EXPECT_EQ(list->GetColumnWidth(i), dc.GetTextExtent(columns[i].pattern).x);
    }

    // An update without a table gives an empty list.
    fields.push_back(nullptr);
    list->update();
    EXPECT_TRUE(fields.empty());
    EXPECT_EQ(list->GetItemCount(), 0);

    list->Destroy();
    // A list that is gone can no longer be reached.
    EXPECT_EQ(FileIO::getInstance()->getList(), nullptr);
}

TEST(NearFieldList, CollectsFileCellsColumnByColumnEBeforeH)
{
    TableWithList f(3);
    f.list->update();
    EXPECT_EQ(f.list->GetItemCount(), 0);

    fillCell(f.table, kRowE, 0, true, 7.1f);
    fillCell(f.table, kRowH, 2, false, 14.2f);
    fillCell(f.table, kRowE, 1, true, 7.1f);
    fillCell(f.table, kRowE, 2, true, 14.2f);
    f.list->update();
    ASSERT_EQ(f.list->GetItemCount(), 4);
    ASSERT_EQ(f.fields.size(), 4u);
    EXPECT_EQ(f.fields[0], f.data(kRowE, 0));
    EXPECT_EQ(f.fields[1], f.data(kRowE, 1));
    EXPECT_EQ(f.fields[2], f.data(kRowE, 2));
    EXPECT_EQ(f.fields[3], f.data(kRowH, 2));

    // A data set of the wrong kind for its row is not offered.
    fillCell(f.table, kRowH, 0, true, 7.1f);
    f.list->update();
    EXPECT_EQ(f.fields.size(), 4u);
}

TEST(NearFieldList, PowerAndMarginComeFromTheColumn)
{
    TableWithList f(3);
    fillCell(f.table, kRowE, 1, true, 14.2f);
    fillCell(f.table, kRowH, 1, false, 14.2f);
    fillPlainInputs(f.table, 1);
    f.table.SetValue(1, GridTable::SAFETY_MARGIN_NEAR, L"4,5");
    // Every change of the table reaches the list through the registration.
    ASSERT_EQ(f.fields.size(), 2u);
    EXPECT_FLOAT_EQ(f.fields[0]->getPower(), 100.0f);
    EXPECT_FLOAT_EQ(f.fields[0]->getSafetydB(), 4.5f);
    EXPECT_FLOAT_EQ(f.fields[1]->getPower(), 100.0f);

    const struct
    {
        long item;
        long column;
        const char* text;
    } texts[] = {
        {0, 0, " 0"},
        {1, 0, " 1"},
        {0, 1, "Ja"},
        {0, 2, "14,200 MHz"},
        {0, 3, "100 Watt"},
        {0, 4, "E-Feld"},
        {1, 4, "H-Feld"},
        {0, 5, "28,000 V/m"},
        {1, 5, "73,000 mA/m"},
        {0, 6, "4,5 dB"},
        {0, 7, "Effektivwert Gesamtfeld"},
        {0, 8, "wie von NEC gerechnet"},
        {0, 9, ""},
        {2, 0, ""},
    };
    for (const auto& t : texts)
        EXPECT_EQ(f.list->OnGetItemText(t.item, t.column), t.text) << t.item << "/" << t.column;

    // The list passes on the power as computed; only the display rounds it.
    f.table.SetValue(1, GridTable::EXTRA_LOSS, L"1");
    EXPECT_NEAR(f.fields[0]->getPower(), 100.0 * std::pow(10.0, -0.1), 1e-3);
    EXPECT_EQ(f.list->OnGetItemText(0, 3), " 79 Watt");

    // A column without a feed power gives power 0, and its default margin.
    fillCell(f.table, kRowE, 0, true, 14.2f);
    f.list->update();
    ASSERT_EQ(f.fields.size(), 3u);
    EXPECT_EQ(f.fields[0]->getPower(), 0.0f);
    EXPECT_FLOAT_EQ(f.fields[0]->getSafetydB(), 3.0f);

    f.table.Clear();
    f.list->update();
    EXPECT_TRUE(f.fields.empty());
    EXPECT_EQ(f.list->GetItemCount(), 0);
}

TEST(NearFieldList, TogglePlotFlipsSelectedRowsOnly)
{
    TableWithList f(3);
    for (int c = 0; c < 3; ++c)
        fillCell(f.table, kRowE, c, true, 7.1f);
    f.list->update();
    ASSERT_EQ(f.fields.size(), 3u);
    f.fields[2]->m_Plot = false;

    f.list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    f.list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxCommandEvent menu(wxEVT_MENU, 0);
    menu.SetEventObject(f.list);
    f.list->GetEventHandler()->ProcessEvent(menu);
    EXPECT_FALSE(f.fields[0]->m_Plot);
    EXPECT_TRUE(f.fields[1]->m_Plot);
    EXPECT_TRUE(f.fields[2]->m_Plot);
    EXPECT_EQ(f.list->OnGetItemText(0, 1), "Nein");
    EXPECT_EQ(f.list->OnGetItemText(2, 1), "Ja");
}

TEST(NearFieldList, RightClickMenuTogglesTheSelectedRowsOnly)
{
    // Real mouse and keyboard input needs a shown window.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Nahfelder", wxPoint(50, 50), wxSize(700, 300));
    std::vector<ReadNEC*> fields;
    GridTable table;
    for (int c = 0; c < 3; ++c)
    {
        table.AddGridColumn();
        fillCell(table, kRowE, c, true, 7.1f);
    }
    FileIO::getInstance()->registerGridTable(&table);
    auto* list = new NearFieldList(frame, wxID_ANY, fields);
    frame->Show();
    list->update();
    ASSERT_EQ(fields.size(), 3u);
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    fields[2]->m_Plot = false;
    processEvents();

    // The menu is answered from inside its own loop: pick its only item.
    std::vector<wxString> items;
    list->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
        if (wxMenu* menu = e.GetMenu())
        {
            for (wxMenuItem* item : menu->GetMenuItems())
                items.push_back(item->GetItemLabelText());
        }
        list->CallAfter([] {
            wxUIActionSimulator sim;
            sim.Char(WXK_DOWN);
            sim.Char(WXK_RETURN);
        });
        e.Skip();
    });

    // A stuck popup must fail the run, not hang it.
    alarm(20);
    wxRect rect;
    ASSERT_TRUE(list->GetItemRect(1, rect));
    wxUIActionSimulator sim;
    sim.MouseMove(list->ClientToScreen(rect.GetPosition() + wxPoint(10, rect.height / 2)));
    processEvents();
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    for (int i = 0; i < 20 && fields[0]->m_Plot; ++i)
    {
        processEvents();
        wxMilliSleep(20);
    }
    alarm(0);

    EXPECT_EQ(items,
              (std::vector<wxString>{"markierte Nahfelder: nicht zeichnen / zeichnen",
                                     L"ältere Nahfelddaten aus ihren NEC-Dateien neu laden"}));
    EXPECT_FALSE(fields[0]->m_Plot);
    EXPECT_TRUE(fields[1]->m_Plot);
    EXPECT_TRUE(fields[2]->m_Plot);
    // The right click left the selection alone.
    EXPECT_FALSE(list->GetItemState(1, wxLIST_STATE_SELECTED));
    EXPECT_TRUE(list->GetItemState(0, wxLIST_STATE_SELECTED));
    EXPECT_TRUE(list->GetItemState(2, wxLIST_STATE_SELECTED));

    frame->Destroy();
    processEvents();
    FileIO::getInstance()->unregisterGridTable();
}

// Envelopes and radius belong to the data they were computed for: a change of the shown
// data sets, their files, power or margin, or a new project clears them; an edit that
// changes none of these keeps them.
TEST(NearFieldList, ChangedDataClearsTheViewsEnvelopes)
{
    struct Case
    {
        const char* name;
        std::function<void(TableWithList&)> change;
        bool cleared;
    } cases[] = {
        {"another antenna name",
         [](TableWithList& f) { f.table.SetValue(1, GridTable::ANTENNA, L"Beam"); }, false},
        {"another power",
         [](TableWithList& f) { f.table.SetValue(1, GridTable::POWER_PEP, L"400"); }, true},
        {"another margin",
         [](TableWithList& f) { f.table.SetValue(1, GridTable::SAFETY_MARGIN_NEAR, L"6"); }, true},
        {"another file in the same cell",
         [](TableWithList& f) {
             f.data(kRowE, 1)->setRawValueXY(1, 1, 500.0f);
             f.list->update();
         },
         true},
        {"a data set switched off",
         [](TableWithList& f) {
             f.list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
             wxCommandEvent e(wxEVT_MENU, 0);
             f.list->onTogglePlot(e);
         },
         true},
        {"another project",
         [](TableWithList& f) {
             f.table.Clear();
             for (int i = 0; i < 2; ++i)
                 f.table.AddGridColumn();
             fillCell(f.table, kRowE, 1, true, 7.1f);
             f.list->update();
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TableWithList f(3);
        auto* display = new FieldDisplay(testFrame(), f.fields);
        FileIO::getInstance()->registerDisplay(display);
        fillCell(f.table, kRowE, 1, true, 14.2f);
        ReadNEC* d = f.data(kRowE, 1);
        d->m_MinX = d->m_MinY = -2;
        d->m_MaxX = d->m_MaxY = 2;
        d->setRawValueXY(0, 0, 1000.0f); // over the limit in one corner
        fillPlainInputs(f.table, 1);
        ASSERT_GT(f.data(kRowE, 1)->getPower(), 0);
        display->calculateBorder();
        display->estimateSaveDistance(); // no wires: 1e10
        ASSERT_FALSE(display->m_Borders[VIEW_XY].empty());
        ASSERT_GT(display->m_SaveDistance, 0);

        c.change(f);
        EXPECT_EQ(display->m_Borders[VIEW_XY].empty(), c.cleared);
        EXPECT_EQ(display->m_SaveDistance < 0, c.cleared);

        FileIO::getInstance()->unregisterDisplay();
        display->Destroy();
    }
}

// Data sets from older projects say so, and one command loads every one whose file is
// still there again; the others keep their saved values.
TEST(NearFieldList, OlderDataSetsAreMarkedAndLoadedAgain)
{
    TempDir dir;
    const std::string path = dir.file("inv_v_E.out");
    ASSERT_TRUE(writeFileBytes(path, readFileBytes(necSamplePath("inv_v_E.out"))));
    ReadNEC loaded;
    ASSERT_TRUE(loaded.load(path, nullptr));
    ASSERT_FALSE(loaded.isOutdated());

    TableWithList f(4);
    // Column A: an older set whose file is there; B: an older set whose file is gone;
    // C: a set of this version; D: a set whose values follow this version but whose
    // wires are the deck's wire cards (here: only the first leg).
    for (int c = 0; c < 4; ++c)
    {
        ReadNEC* d = f.data(kRowE, c);
        *d = loaded;
        // Stand-in for the smaller values of the older rule.
        d->setRawValueXY(0, 0, 0.5f * loaded.getRawValueXY(0, 0));
        if (c < 2)
            d->setValueRule(ReadNEC::VALUE_MAJOR_AXIS);
    }
    ReadNEC* legOnly = f.data(kRowE, 3);
    legOnly->setRawValueXY(0, 0, loaded.getRawValueXY(0, 0));
    legOnly->setStructureRule(ReadNEC::STRUCTURE_DECK_WIRES);
    legOnly->deleteGeometry();
    legOnly->setGeometrySize(1);
    legOnly->newGeometry();
    legOnly->setGeometry(0, 0, -9.5f, 4, 0, -0.3f, 10);
    f.data(kRowE, 1)->setFileName(dir.file("gone.out"));
    f.data(kRowE, 0)->m_Plot = false;
    f.list->update();
    ASSERT_EQ(f.fields.size(), 4u);
    EXPECT_EQ(f.list->OnGetItemText(0, 7), L"Hauptachse (alt), neu laden");
    EXPECT_EQ(f.list->OnGetItemText(1, 7), L"Hauptachse (alt), neu laden");
    EXPECT_EQ(f.list->OnGetItemText(2, 7), L"Effektivwert Gesamtfeld");
    EXPECT_EQ(f.list->OnGetItemText(2, 8), L"wie von NEC gerechnet");
    EXPECT_EQ(f.list->OnGetItemText(3, 7), L"Effektivwert Gesamtfeld");
    EXPECT_EQ(f.list->OnGetItemText(3, 8), L"Drahtkarten (alt), neu laden");

    dialogs().clear();
    wxCommandEvent event(wxEVT_MENU, 1);
    f.list->onReload(event);
    ASSERT_EQ(dialogs().records().size(), 1u);
    const wxString message = dialogs().records()[0].message;
    EXPECT_TRUE(message.StartsWith(L"2 Nahfelddaten neu geladen.")) << message;
    EXPECT_NE(message.find("gone.out"), wxString::npos) << message;

    ASSERT_EQ(f.fields.size(), 4u);
    const ReadNEC* a = f.data(kRowE, 0);
    EXPECT_FALSE(a->isOutdated());
    EXPECT_EQ(a->getRawValueXY(0, 0), loaded.getRawValueXY(0, 0));
    EXPECT_FALSE(a->m_Plot);
    EXPECT_EQ(f.list->OnGetItemText(0, 7), L"Effektivwert Gesamtfeld");
    const ReadNEC* b = f.data(kRowE, 1);
    EXPECT_TRUE(b->isOutdated());
    EXPECT_EQ(b->getRawValueXY(0, 0), 0.5f * loaded.getRawValueXY(0, 0));
    EXPECT_EQ(f.list->OnGetItemText(1, 7), L"Hauptachse (alt), neu laden");
    // A set of this version is left alone.
    EXPECT_EQ(f.data(kRowE, 2)->getRawValueXY(0, 0), 0.5f * loaded.getRawValueXY(0, 0));
    // The one with the deck's wires has the whole antenna again.
    EXPECT_FALSE(legOnly->isOutdated());
    EXPECT_EQ(legOnly->getGeometrySize(), 3u);
    EXPECT_EQ(f.list->OnGetItemText(3, 8), L"wie von NEC gerechnet");
}
