// The configuration window: buttons, columns, project files, the state file kept
// between runs, the station dialog and the close question.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>

#include "fieldview/plot.h"
#include "griddata_access.h"
#include "gridframe_fixture.h"
#include "gtktext.h"
#include "guitest.h"
#include "list.h"
#include "project/io.h"
#include "project/session.h"
#include "table/griddata.h"
#include "table/gridframe.h"
#include "testutil.h"

TEST_F(ConfigWindow, HasTitleIconAndNineButtonsInOrderAboveTheGrid)
{
    openFrame();
    EXPECT_EQ(m_Frame->GetTitle(),
              wxString::FromUTF8("Unbenannt – Quorvelantis – Konfigurationen"));
    EXPECT_EQ(m_Frame->GetIcons().GetIconCount(), 6u);

    struct Expected
    {
        const wchar_t* label;
        int id;
    };
    const Expected expected[] = {{L"Neues Projekt", 8},
                                 {L"Stationsdaten", 3},
                                 {L"Laden", 4},
                                 {L"Speichern", 5},
                                 {L"Spalte(n) entfernen", 2},
                                 {L"Spalte(n) kopieren", 1},
                                 {L"Spalte hinzufügen", 0},
                                 {L"Drucken", 6},
                                 {L"Als PDF speichern …", 7}};
    std::vector<wxButton*> buttons;
    for (wxWindow* child : m_Frame->m_Grid->GetParent()->GetChildren())
    {
        if (auto* b = dynamic_cast<wxButton*>(child))
            buttons.push_back(b);
    }
    ASSERT_EQ(buttons.size(), 9u);
    // The window may be as narrow as its widest button.
    int widest = 0;
    for (wxButton* b : buttons)
        widest = std::max(widest, b->GetBestSize().x);
    EXPECT_LT(m_Frame->GetMinSize().x, widest + 20);
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->GetLabel(), wxString(expected[i].label));
        EXPECT_EQ(buttons[i]->GetId(), expected[i].id);
        EXPECT_TRUE(buttons[i]->GetBitmap().IsOk());
        EXPECT_EQ(buttons[i]->GetBitmap().GetSize(), wxSize(32, 32));
        // In reading order, each at its full size, wrapped into rows above the grid.
        EXPECT_GE(buttons[i]->GetSize().x, buttons[i]->GetBestSize().x);
        if (i > 0)
        {
            const wxPoint here = buttons[i]->GetPosition(), before = buttons[i - 1]->GetPosition();
            EXPECT_TRUE(here.y > before.y || (here.y == before.y && here.x > before.x));
        }
        EXPECT_LT(buttons[i]->GetRect().GetBottom(), m_Frame->m_Grid->GetPosition().y);
    }
}

TEST_F(ConfigWindow, StartLoadsTheStateFileOrTheWorkingDirectoryCopy)
{
    struct Case
    {
        const char* what;
        bool inConfig;
        bool inWorkingDir;
        int columns;
        const char* call;
    };
    const Case cases[] = {
        {"neither", false, false, 3, ""},
        {"working directory only", false, true, 2, "DL0WD"},
        {"configuration folder wins", true, true, 1, "DL0CF"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const char* name : {"config/userdata.xml", "userdata.xml"})
        {
            if (wxFileExists(path(name)))
                wxRemoveFile(path(name));
        }
        FileIO::getInstance()->setCall("");
        if (c.inWorkingDir)
            writeProject(path("userdata.xml"), {"3,5", "7"}, "DL0WD");
        if (c.inConfig)
            writeProject(path("config/userdata.xml"), {"14"}, "DL0CF");

        openFrame();
        EXPECT_EQ(columns(), c.columns);
        EXPECT_EQ(FileIO::getInstance()->getCall(), c.call);
        closeFrame();
    }
}

// In a window too narrow for all columns, the added one is scrolled into sight with the
// cursor on its first row.
TEST_F(ConfigWindow, AddedColumnIsShown)
{
    openFrame();
    m_Frame->SetSize(560, 700);
    processEvents();
    for (int i = 0; i < 3; ++i)
        press(0); // "Spalte hinzufügen"
    processEvents();
    Grid* grid = m_Frame->m_Grid;
    const int added = grid->GetNumberCols() - 1;
    EXPECT_EQ(added, 5);
    EXPECT_TRUE(grid->IsVisible(0, added, false));
    EXPECT_EQ(grid->GetGridCursorCol(), added);
    EXPECT_FALSE(grid->IsVisible(0, 0, false)) << "the window is too narrow for all columns";
}

TEST_F(ConfigWindow, StateIsWrittenAtDestructionAndReadAtTheNextStart)
{
    openFrame();
    FileIO::getInstance()->setCall("DL9XYZ");
    press(0); // "Spalte hinzufügen"
    table().SetValue(3, GridTable::FREQUENCY, "430");
    EXPECT_FALSE(wxFileExists(path("config/userdata.xml")));
    closeFrame();
    ASSERT_TRUE(wxFileExists(path("config/userdata.xml")));
    // The working directory is only written by an explicit save.
    EXPECT_FALSE(wxFileExists(path("userdata.xml")));

    FileIO::getInstance()->setCall("");
    openFrame();
    EXPECT_EQ(FileIO::getInstance()->getCall(), "DL9XYZ");
    ASSERT_EQ(columns(), 4);
    EXPECT_EQ(text(GridTable::FREQUENCY, 3), "430,000 MHz");
    EXPECT_TRUE(dialogs().records().empty());
}

// An unreadable state file would be replaced by the save at exit: it is kept under a free
// backup name, and the user is told once where it went.
TEST_F(ConfigWindow, UnreadableStateFileIsKeptAsABackupAndReported)
{
    struct Case
    {
        const char* what;
        const char* content;
        const char* backup; // the first two names are taken by then
    };
    const Case cases[] = {
        {"not XML", "Rufzeichen=DL1ABC", "config/userdata.xml.defekt"},
        {"foreign root", "<?xml version=\"1.0\"?><ANDERES><Konfiguration/></ANDERES>",
         "config/userdata.xml.defekt2"},
        {"cut off",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QUORVELANTIS-DATA>\n"
         "  <Stationsdaten><Rufzeichen>DL1ABC</Rufz",
         "config/userdata.xml.defekt3"},
    };
    const wxString config = path("config/userdata.xml");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dialogs().clear();
        FileIO::getInstance()->setCall("");
        ASSERT_TRUE(writeFileBytes(m_Dir.file("config/userdata.xml"), c.content));

        openFrame();
        EXPECT_EQ(columns(), 3);
        ASSERT_EQ(dialogs().records().size(), 1u);
        EXPECT_EQ(dialogs().records()[0].title, "Laden fehlgeschlagen");
        const wxString& message = dialogs().records()[0].message;
        EXPECT_TRUE(message.Contains(config + "\n")) << message;
        EXPECT_TRUE(message.Contains(path(c.backup))) << message;
        EXPECT_EQ(readFileBytes(m_Dir.file(c.backup)), c.content);
        EXPECT_FALSE(wxFileExists(config));

        // The next state is written beside the backup, which stays as it was.
        FileIO::getInstance()->setCall("DL9NEU");
        closeFrame();
        EXPECT_EQ(dialogs().records().size(), 1u);
        EXPECT_EQ(readFileBytes(m_Dir.file(c.backup)), c.content);
        FileIO::getInstance()->setCall("");
        openFrame();
        EXPECT_EQ(FileIO::getInstance()->getCall(), "DL9NEU");
        EXPECT_EQ(dialogs().records().size(), 1u);
        closeFrame();
    }
    // Earlier backups are never replaced.
    EXPECT_EQ(readFileBytes(m_Dir.file("config/userdata.xml.defekt")), cases[0].content);
    EXPECT_EQ(readFileBytes(m_Dir.file("config/userdata.xml.defekt2")), cases[1].content);
}

TEST_F(ConfigWindow, UnreadableWorkingDirectoryCopyIsReported)
{
    ASSERT_TRUE(writeFileBytes(m_Dir.file("userdata.xml"), "Rufzeichen=DL1ABC"));
    openFrame();
    EXPECT_EQ(columns(), 3);
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].title, "Laden fehlgeschlagen");
    EXPECT_TRUE(dialogs().records()[0].message.Contains(path("userdata.xml") + "\n"))
        << dialogs().records()[0].message;
    EXPECT_EQ(readFileBytes(m_Dir.file("userdata.xml")), "Rufzeichen=DL1ABC");
}

// A state file with a damaged near field loads without it; the user is told once which
// configuration and row are missing, and the file is kept as it was before the save at
// exit replaces it.
TEST_F(ConfigWindow, PartlyLoadedStateIsReportedAndKeptBeforeItIsOverwritten)
{
    const wxString fileE = wxString::FromUTF8(necSamplePath("inv_v_E.out"));
    const wxString fileH = wxString::FromUTF8(necSamplePath("inv_v_H.out"));
    openFrame();
    table().SetValue(28, 1, fileE);
    table().SetValue(29, 1, fileH);
    closeFrame();
    std::string xml = readFileBytes(m_Dir.file("config/userdata.xml"));
    ASSERT_NE(xml.find("<DataYZ>"), std::string::npos);
    xml.replace(xml.find("<DataYZ>") + 8, 4, "");
    ASSERT_TRUE(writeFileBytes(m_Dir.file("config/userdata.xml"), xml));
    // An earlier backup stays as it is.
    ASSERT_TRUE(writeFileBytes(m_Dir.file("config/userdata.xml.defekt"), "alt"));

    openFrame();
    EXPECT_EQ(table().GetValue(28, 1), "");
    EXPECT_EQ(table().GetValue(29, 1), "inv_v_H");
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].title, wxString(L"Laden unvollständig"));
    const wxString message = dialogs().records()[0].message;
    EXPECT_TRUE(message.Contains(L"Konfiguration B, E-Nahfelddatei")) << message;
    EXPECT_FALSE(message.Contains(L"H-Nahfelddatei")) << message;
    EXPECT_TRUE(message.Contains(path("config/userdata.xml.defekt2"))) << message;
    EXPECT_EQ(readFileBytes(m_Dir.file("config/userdata.xml.defekt2")), xml);
    closeFrame();
    EXPECT_EQ(readFileBytes(m_Dir.file("config/userdata.xml.defekt2")), xml);
    EXPECT_EQ(readFileBytes(m_Dir.file("config/userdata.xml.defekt")), "alt");

    // The same file chosen with "Laden" is reported too; nothing is kept, nothing overwritten.
    ASSERT_TRUE(writeFileBytes(m_Dir.file("projekt.xml"), xml));
    dialogs().clear();
    openFrame();
    EXPECT_TRUE(dialogs().records().empty());
    dialogs().answerNext(wxID_NO); // the state's changes may go
    dialogs().answerFileDialog(path("projekt.xml"));
    press(4);
    ASSERT_EQ(dialogs().records().size(), 3u);
    EXPECT_EQ(dialogs().records()[2].title, wxString(L"Laden unvollständig"));
    EXPECT_TRUE(dialogs().records()[2].message.Contains(L"Konfiguration B, E-Nahfelddatei"));
    EXPECT_FALSE(wxFileExists(path("projekt.xml.defekt")));
}

TEST_F(ConfigWindow, ColumnButtonsAddCopyAndDeleteTheSelectedColumns)
{
    openFrame();
    Grid* grid = m_Frame->m_Grid;
    table().SetValue(0, GridTable::FREQUENCY, "1.81");
    table().SetValue(2, GridTable::FREQUENCY, "28");

    press(0);
    ASSERT_EQ(columns(), 4);
    EXPECT_EQ(text(GridTable::FREQUENCY, 3), "MHz");
    for (int c = 0; c < 3; ++c)
        EXPECT_GE(grid->GetColSize(c), 128);

    // Copies of 0 and then 2, and nothing stays selected.
    grid->SelectCol(0, true);
    grid->SelectCol(2, true);
    press(1);
    ASSERT_EQ(columns(), 6);
    EXPECT_EQ(text(GridTable::FREQUENCY, 4), "1,810 MHz");
    EXPECT_EQ(text(GridTable::FREQUENCY, 5), "28,000 MHz");
    EXPECT_TRUE(grid->GetSelectedCols().empty());

    // Deleting 4 and 1, selected in that order: the columns behind move up.
    grid->SelectCol(4, true);
    grid->SelectCol(1, true);
    dialogs().answerNext(wxID_YES); // column 4 holds a frequency
    press(2);
    ASSERT_EQ(columns(), 4);
    EXPECT_EQ(table().GetNumberCols(), 4);
    EXPECT_EQ(text(GridTable::FREQUENCY, 0), "1,810 MHz");
    EXPECT_EQ(text(GridTable::FREQUENCY, 1), "28,000 MHz");
    EXPECT_EQ(text(GridTable::FREQUENCY, 2), "MHz");
    EXPECT_EQ(text(GridTable::FREQUENCY, 3), "28,000 MHz");
    EXPECT_TRUE(grid->GetSelectedCols().empty());

    // No selection: nothing goes.
    press(2);
    EXPECT_EQ(columns(), 4);

    // Everything selected goes; a new column brings the rows back.
    for (int c = 0; c < 4; ++c)
        grid->SelectCol(c, true);
    dialogs().answerNext(wxID_YES);
    press(2);
    EXPECT_EQ(columns(), 0);
    EXPECT_EQ(table().GetNumberCols(), 0);
    press(0);
    ASSERT_EQ(columns(), 1);
    EXPECT_EQ(table().GetNumberRows(), 31);
    EXPECT_EQ(text(GridTable::FREQUENCY, 0), "MHz");

    // The last single column stays.
    grid->SelectCol(0);
    press(2);
    EXPECT_EQ(columns(), 1);
    EXPECT_TRUE(grid->GetSelectedCols().empty());
}

TEST_F(ConfigWindow, DeletingAColumnWithNearFieldsUpdatesTheList)
{
    openFrame();
    Grid* grid = m_Frame->m_Grid;
    ASSERT_EQ(FileIO::getInstance()->getList(), m_List);
    const wxString fileE = wxString::FromUTF8(necSamplePath("inv_v_E.out"));
    table().SetValue(28, 0, fileE);
    table().SetValue(28, 2, fileE);
    ASSERT_EQ(m_Fields.size(), 2u);

    grid->SelectCol(0);
    press(1); // copy column 0: its data set joins the list
    EXPECT_EQ(m_Fields.size(), 3u);

    grid->SelectCol(0);
    dialogs().answerNext(wxID_YES);
    press(2);
    ASSERT_EQ(m_Fields.size(), 2u);
    // Only data sets that still live in the table are listed.
    EXPECT_EQ(m_Fields[0], GridTableCells::at(table(), 28, 1)->getNecData());
    EXPECT_EQ(m_Fields[1], GridTableCells::at(table(), 28, 2)->getNecData());
}

// Deleting cannot be undone: columns with entered values or near fields are named in a
// question first; untouched columns go without one.
TEST_F(ConfigWindow, DeletingColumnsWithDataAsksFirst)
{
    openFrame();
    Grid* grid = m_Frame->m_Grid;
    press(0);
    ASSERT_EQ(columns(), 4);
    table().SetValue(1, GridTable::ANTENNA, "Dipol");
    table().SetValue(2, GridTable::SAFETY_MARGIN_NEAR, "3,00 dB"); // the default again
    table().SetValue(28, 3, wxString::FromUTF8(necSamplePath("inv_v_E.out")));

    struct Case
    {
        const char* what;
        std::vector<int> selected;
        int answer; // 0: no question expected
        const wchar_t* names;
        int columnsAfter;
    };
    const Case cases[] = {
        {"entered text, kept", {1, 2}, wxID_NO, L"Die Spalte B enthält", 4},
        {"near field and text, kept", {3, 1}, wxID_NO, L"Die Spalten B, D enthalten", 4},
        {"untouched columns", {0, 2}, 0, nullptr, 2},
        {"near field and text, deleted", {0, 1}, wxID_YES, L"Die Spalten A, B enthalten", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dialogs().clear();
        for (int col : c.selected)
            grid->SelectCol(col, true);
        if (c.answer)
            dialogs().answerNext(c.answer);
        press(2);
        ASSERT_EQ(dialogs().records().size(), c.answer ? 1u : 0u);
        if (c.answer)
        {
            EXPECT_EQ(dialogs().records()[0].title, "Spalten entfernen?");
            EXPECT_TRUE(dialogs().records()[0].message.StartsWith(c.names))
                << dialogs().records()[0].message;
        }
        EXPECT_EQ(columns(), c.columnsAfter);
        EXPECT_TRUE(grid->GetSelectedCols().empty());
    }
}

TEST_F(ConfigWindow, LoadButtonReadsAProjectOrReportsWhyNot)
{
    openFrame();
    writeProject(path("projekt.xml"), {"144", "430"}, "DL1ABC");

    // Cancelled: nothing happens.
    press(4);
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].title, "Lade Konfigurationen");
    EXPECT_EQ(columns(), 3);

    dialogs().answerFileDialog(path("projekt.xml"));
    press(4);
    ASSERT_EQ(columns(), 2);
    EXPECT_EQ(text(GridTable::FREQUENCY, 1), "430,000 MHz");
    EXPECT_EQ(FileIO::getInstance()->getCall(), "DL1ABC");
    EXPECT_EQ(dialogs().records().size(), 2u);

    struct Case
    {
        const char* what;
        const char* content; // null: the file is gone by the time it is read
    };
    const Case cases[] = {
        {"not XML", "Frequenzband=430"},
        {"foreign root", "<?xml version=\"1.0\"?><ANDERES><Konfiguration/></ANDERES>"},
        {"missing", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dialogs().clear();
        const wxString bad = path("kaputt.xml");
        ASSERT_TRUE(writeFileBytes(bad.ToStdString(), c.content ? c.content : "x"));
        const bool vanish = !c.content;
        dialogs().answerNext([bad, vanish](wxDialog* d) {
            if (auto* fd = dynamic_cast<wxFileDialog*>(d))
            {
                fd->SetPath(bad);
                wxStopWatch sw;
                while (fd->GetPath() != bad && sw.Time() < 3000)
                {
                    wxYield();
                    wxMilliSleep(5);
                }
            }
            // The file vanishes between the dialog and the load.
            if (vanish)
                wxRemoveFile(bad);
            return wxID_OK;
        });
        press(4);
        ASSERT_EQ(dialogs().records().size(), 2u);
        EXPECT_EQ(dialogs().records()[1].title, "Laden fehlgeschlagen");
        EXPECT_TRUE(dialogs().records()[1].message.Contains(bad));
        // The table is as it was.
        EXPECT_EQ(columns(), 2);
        EXPECT_EQ(text(GridTable::FREQUENCY, 1), "430,000 MHz");
    }
}

TEST_F(ConfigWindow, SaveAsksForAFileOnceAndSaveAsAlways)
{
    openFrame();
    FileIO::getInstance()->setCall("DL2SAV");
    table().SetValue(1, GridTable::FREQUENCY, "50.08");

    // Without a file of its own, "Speichern" asks; cancelled, nothing is written.
    press(5);
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].title, "Speichere Konfigurationen");

    dialogs().answerFileDialog(path("projekt.xml"));
    press(5);
    ASSERT_TRUE(wxFileExists(path("projekt.xml")));
    EXPECT_NE(readFileBytes(m_Dir.file("projekt.xml")).find("<Rufzeichen>DL2SAV</Rufzeichen>"),
              std::string::npos);
    // Nothing lands in the working folder, and the state file waits for the exit.
    EXPECT_FALSE(wxFileExists(path("userdata.xml")));
    EXPECT_FALSE(wxFileExists(path("config/userdata.xml")));
    EXPECT_EQ(dialogs().records().size(), 2u);

    // From now on "Speichern" writes that file without a question.
    FileIO::getInstance()->setCall("DL2NEU");
    press(5);
    EXPECT_EQ(dialogs().records().size(), 2u);
    EXPECT_NE(readFileBytes(m_Dir.file("projekt.xml")).find("<Rufzeichen>DL2NEU</Rufzeichen>"),
              std::string::npos);

    // "Speichern unter …" always asks. A name without an extension gets ".xml", so that
    // the load dialog shows it; a name with one keeps it. The last one is the file then.
    dialogs().answerFileDialog(path("station"));
    press(9, wxEVT_MENU);
    EXPECT_TRUE(wxFileExists(path("station.xml")));
    EXPECT_FALSE(wxFileExists(path("station")));
    dialogs().answerFileDialog(path("station.bak"));
    press(9, wxEVT_MENU);
    EXPECT_TRUE(wxFileExists(path("station.bak")));
    EXPECT_EQ(dialogs().records().size(), 4u);
    EXPECT_EQ(Session::get().path(), path("station.bak"));
    dialogs().clear();

    // A file that cannot be written is reported, and stays the file it was; a folder stands
    // in its way here.
    ASSERT_TRUE(wxFileName::Mkdir(path("ordner.xml")));
    dialogs().answerFileDialog(path("ordner.xml"));
    dialogs().answerNext(wxID_OK);
    press(9, wxEVT_MENU);
    ASSERT_EQ(dialogs().records().size(), 2u);
    EXPECT_EQ(dialogs().records()[1].title, "Speichern fehlgeschlagen");
    EXPECT_TRUE(dialogs().records()[1].message.Contains(path("ordner.xml")));
    EXPECT_TRUE(wxDirExists(path("ordner.xml")));
    EXPECT_EQ(Session::get().path(), path("station.bak"));
}

TEST_F(ConfigWindow, TitlesNameTheProjectAndMarkUnsavedChanges)
{
    wxFrame* main = new wxFrame(nullptr, wxID_ANY, "Feldansicht");
    FieldDisplay* display = new FieldDisplay(main, m_Fields);
    FileIO::getInstance()->registerDisplay(display);
    openFrame();
    const wxString config = L" – Quorvelantis – Konfigurationen";
    const wxString field = L" – Quorvelantis – Feldansicht";
    EXPECT_EQ(m_Frame->GetTitle(), "Unbenannt" + config);
    EXPECT_EQ(main->GetTitle(), "Unbenannt" + field);

    writeProject(path("projekt.xml"), {"144"}, "DL1ABC");
    dialogs().answerFileDialog(path("projekt.xml"));
    press(4);
    EXPECT_EQ(m_Frame->GetTitle(), "projekt" + config);

    table().SetValue(0, GridTable::FREQUENCY, "430");
    m_Frame->updateTitles();
    EXPECT_EQ(m_Frame->GetTitle(), "*projekt" + config);
    EXPECT_EQ(main->GetTitle(), "*projekt" + field);
    // Back to what the file holds: nothing is unsaved any more.
    table().SetValue(0, GridTable::FREQUENCY, "144");
    m_Frame->updateTitles();
    EXPECT_EQ(m_Frame->GetTitle(), "projekt" + config);

    FileIO::getInstance()->setCall("DL1NEU");
    m_Frame->updateTitles();
    EXPECT_EQ(m_Frame->GetTitle(), "*projekt" + config);
    press(5);
    EXPECT_EQ(m_Frame->GetTitle(), "projekt" + config);
    EXPECT_EQ(main->GetTitle(), "projekt" + field);
    EXPECT_TRUE(dialogs().records().size() == 1u);

    FileIO::getInstance()->unregisterDisplay();
    main->Destroy();
}

TEST_F(ConfigWindow, NewProjectStartsEmptyAfterAskingAboutUnsavedChanges)
{
    // The values of a project someone worked on, including a made-up distance.
    auto fill = [this] {
        FileIO::getInstance()->setCall("DL0DEMO");
        FileIO::getInstance()->setCity("Musterstadt");
        table().SetValue(0, GridTable::DISTANCE_NEAR, "2,5");
        table().SetValue(1, GridTable::ANTENNA, "Inverted V 40m");
    };
    struct Case
    {
        const char* what;
        wxEventType event;
        int answer; // to the question about the changes
        bool emptied;
    };
    const Case cases[] = {
        {"button, cancelled", wxEVT_BUTTON, wxID_CANCEL, false},
        {"button, dropped", wxEVT_BUTTON, wxID_NO, true},
        {"menu, dropped", wxEVT_MENU, wxID_NO, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        openFrame();
        fill();
        dialogs().clear();
        dialogs().answerNext(c.answer);
        wxCommandEvent e(c.event, 8);
        m_Frame->GetEventHandler()->ProcessEvent(e);
        ASSERT_EQ(dialogs().records().size(), 1u);
        EXPECT_EQ(dialogs().records()[0].title, L"Änderungen speichern?");
        EXPECT_EQ(FileIO::getInstance()->getCall().empty(), c.emptied);
        if (c.emptied)
        {
            EXPECT_EQ(FileIO::getInstance()->getCity(), "");
            ASSERT_EQ(columns(), 1);
            // Every input as a fresh column has it: nothing the user could declare unseen.
            GridTable fresh;
            fresh.AddGridColumn();
            for (int row = 0; row < table().GetNumberRows(); ++row)
                EXPECT_EQ(table().GetValue(row, 0), fresh.GetValue(row, 0)) << row;
            EXPECT_EQ(text(GridTable::DISTANCE_NEAR, 0),
                      fresh.GetValue(fresh.getIndex(0, GridTable::DISTANCE_NEAR), 0));
            EXPECT_FALSE(Session::get().hasChanges());
            EXPECT_EQ(m_Frame->GetTitle(), wxString(L"Unbenannt – Quorvelantis – Konfigurationen"));
        }
        else
            EXPECT_EQ(columns(), 3);
        closeFrame();
        wxRemoveFile(path("config/userdata.xml"));
    }

    // An unchanged project goes without a question.
    openFrame();
    dialogs().clear();
    press(8);
    EXPECT_TRUE(dialogs().records().empty());
    EXPECT_EQ(columns(), 1);
}

TEST_F(ConfigWindow, SavingTheChangesFirstCanBeCancelledAtTheFileDialog)
{
    openFrame();
    FileIO::getInstance()->setCall("DL5ASK");
    // "Speichern" in the question, then the file dialog is cancelled: nothing goes.
    dialogs().answerNext(wxID_YES);
    press(8);
    ASSERT_EQ(dialogs().records().size(), 2u);
    EXPECT_EQ(dialogs().records()[1].title, "Speichere Konfigurationen");
    EXPECT_EQ(FileIO::getInstance()->getCall(), "DL5ASK");
    EXPECT_EQ(columns(), 3);

    // Saved under a name, then emptied; the same goes for loading another project.
    dialogs().answerNext(wxID_YES);
    dialogs().answerFileDialog(path("vorher.xml"));
    press(8);
    EXPECT_NE(readFileBytes(m_Dir.file("vorher.xml")).find("DL5ASK"), std::string::npos);
    EXPECT_EQ(FileIO::getInstance()->getCall(), "");
    EXPECT_EQ(columns(), 1);

    FileIO::getInstance()->setCall("DL5ZWO");
    writeProject(path("projekt.xml"), {"21"}, "DL5PRJ");
    dialogs().clear();
    dialogs().answerNext(wxID_CANCEL);
    press(4);
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].title, L"Änderungen speichern?");
    EXPECT_EQ(FileIO::getInstance()->getCall(), "DL5ZWO");
    // A project handed over from outside asks the same.
    dialogs().answerNext(wxID_CANCEL);
    EXPECT_FALSE(m_Frame->openProject(path("projekt.xml")));
    EXPECT_EQ(FileIO::getInstance()->getCall(), "DL5ZWO");
    dialogs().answerNext(wxID_NO);
    EXPECT_TRUE(m_Frame->openProject(path("projekt.xml")));
    EXPECT_EQ(FileIO::getInstance()->getCall(), "DL5PRJ");
    EXPECT_EQ(Session::get().path(), path("projekt.xml"));
}

TEST_F(ConfigWindow, StationButtonOpensTheStationDialog)
{
    openFrame();
    FileIO::getInstance()->setCall("DL3STA");
    press(3);
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].title, "Stationsdaten");
    EXPECT_EQ(FileIO::getInstance()->getCall(), "DL3STA");
}

// While the dialog is open, the other window may come up (a window manager hands it the
// focus when the dialog belongs to no window); closed, the window that opened it is on top.
TEST_F(ConfigWindow, ClosedStationDialogLeavesItsWindowOnTop)
{
    openFrame();
    m_ListFrame->Show();
    m_Frame->Raise();
    processEvents();
    ASSERT_EQ(stackedAbove(m_Frame, m_ListFrame), 1);
    wxWindow* parent = nullptr;
    dialogs().answerNext([&](wxDialog* d) {
        parent = d->GetParent();
        m_ListFrame->Raise();
        processEvents();
        return int(wxID_CANCEL);
    });
    press(3);
    processEvents();
    EXPECT_EQ(parent, m_Frame);
    EXPECT_EQ(stackedAbove(m_Frame, m_ListFrame), 1);
}

TEST_F(ConfigWindow, RealClicksOnTheButtons)
{
    openFrame();
    m_Frame->Raise();
    processEvents();
    auto click = [this](int id) {
        wxWindow* button = m_Frame->FindWindow(id);
        ASSERT_NE(button, nullptr);
        wxUIActionSimulator sim;
        sim.MouseMove(button->GetScreenRect().GetPosition() + wxPoint(10, 10));
        processEvents();
        sim.MouseClick();
        processEvents();
    };
    click(0);
    EXPECT_EQ(columns(), 4);
    click(0);
    EXPECT_EQ(columns(), 5);

    writeProject(path("projekt.xml"), {"21"}, "DL4CLK");
    dialogs().answerNext(wxID_NO); // the added columns may go
    dialogs().answerFileDialog(path("projekt.xml"));
    click(4);
    ASSERT_EQ(columns(), 1);
    EXPECT_EQ(text(GridTable::FREQUENCY, 0), "21,000 MHz");

    // The print button must be harmless.
    click(6);
    EXPECT_EQ(columns(), 1);
}
