// The main window: layout, the export menu, the view, envelope and measure buttons, the
// list and view following the table, and the close question.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "fieldview/plot.h"
#include "guitest.h"
#include "helpers.h"
#include "list.h"
#include "main.h"
#include "project/io.h"
#include "readnec.h"
#include "siteplan/planview.h"
#include "table/griddata.h"
#include "table_fixture.h"
#include "testutil.h"

namespace
{
// The main window beside a grid with the configuration table, as the program has them.
class MainWindow : public ::testing::Test
{
protected:
    // Runs before each test of this fixture, so a test starts with a fresh main window and a fresh
    // grid. FileIO is a shared instance through which the grid's changes reach the list and view
    // that the main window registers.
    void SetUp() override
    {
        // As the program has them after start-up.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxInitAllImageHandlers();
        // The working state written at the end goes into a folder of the test's own.
        FileIO::getInstance()->setConfigPath(wxString::FromUTF8(m_Dir.path()) + "/");
        m_Frame = new MainFrame();
        m_Frame->Show();
        // The grid's frame is never shown. The tests set the grid's cursor and send it menu events
        // in code, which needs no visible window.
        m_GridFrame =
            new wxFrame(nullptr, wxID_ANY, "Konfiguration", wxPoint(900, 0), wxSize(600, 900));
        m_Grid = new Grid(m_GridFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "grid");
        processEvents();
    }
    void TearDown() override
    {
        // Null when a test has already destroyed the window itself, as
        // DestructionUnregistersTheViews does. Destroy() on a frame only schedules the deletion;
        // processing the events carries it out, so the main window is gone before the grid's frame
        // follows. The temporary folder is a member and outlives both.
        if (m_Frame)
            m_Frame->Destroy();
        processEvents();
        m_GridFrame->Destroy();
        processEvents();
    }

    // Gives column col 100 W at the feed point and loads the inverted V's E and H near
    // fields into it through the grid's menu.
    void loadNearFields(int col)
    {
        // 100 W peak power with a ratio of 1, modulation A1A and no cable or extra loss leaves the
        // full 100 W at the feed point. ListAndViewFollowTheTable relies on exactly that number.
        GridTable* table = m_Grid->getTable();
        table->SetValue(col, GridTable::FREQUENCY, "7");
        table->SetValue(col, GridTable::POWER_PEP, "100");
        table->SetValue(col, GridTable::TXRX_RATIO, "1");
        table->SetValue(col, GridTable::MODULATION, "A1A");
        table->SetValue(col, GridTable::CABLE_LOSS_100M, "0");
        table->SetValue(col, GridTable::CABLE_LENGTH, "0");
        table->SetValue(col, GridTable::EXTRA_LOSS, "0");
        for (int kind : {0, 1})
        {
            // The loop variable does double duty: it picks the row and file, and it is also the id
            // of the grid's menu command, 0 for the E field and 1 for the H field.
            const int row = kind == 0 ? kRowE : kRowH;
            // The answer has to be queued before the menu event is sent, because the file dialog
            // opens and closes inside ProcessEvent. Each call of this helper therefore leaves two
            // entries in dialogs().records(), which later counts and indexes have to allow for.
            dialogs().answerFileDialog(
                wxString::FromUTF8(necSamplePath(kind == 0 ? "inv_v_E.out" : "inv_v_H.out")));
            // The menu event carries no cell, so the grid's cursor has to stand on the target cell
            // first.
            m_Grid->SetGridCursor(row, col);
            wxCommandEvent e(wxEVT_MENU, kind);
            m_Grid->GetEventHandler()->ProcessEvent(e);
        }
    }

    // A real click of the left button at a point of the screen.
    static void clickAt(const wxPoint& screen)
    {
        // The move is processed before the button goes down, so that the window under the pointer
        // has already seen the pointer arrive when the click comes.
        wxUIActionSimulator sim;
        sim.MouseMove(screen);
        processEvents();
        sim.MouseClick();
        processEvents();
    }

    // Sends the command of a button or menu entry straight to the main window, without pointer or
    // focus. The handler has finished when this returns, so the result can be checked at once.
    // Buttons and menu entries differ in event type, hence the flag.
    void press(int id, bool menu = false)
    {
        wxCommandEvent e(menu ? wxEVT_MENU : wxEVT_BUTTON, id);
        e.SetEventObject(m_Frame);
        m_Frame->GetEventHandler()->ProcessEvent(e);
    }

    // A test that destroys the window itself must set this to null, or TearDown would use a
    // deleted object.
    MainFrame* m_Frame = nullptr;
    TempDir m_Dir;
    wxFrame* m_GridFrame = nullptr;
    // A child of m_GridFrame and deleted along with it, so it must not be destroyed separately.
    Grid* m_Grid = nullptr;
};

// Pixels of a rendering of the view in the greens to blues of the colour map (the
// no-data text is dark red).
int colouredPixels(FieldDisplay* display)
{
    wxBitmap bmp(600, 400, 24);
    {
        // The inner block ends the life of the DC before the bitmap is converted; a bitmap still
        // selected into a memory DC must not be read.
        wxMemoryDC dc(bmp);
        display->drawContent(dc, true, false);
    }
    wxImage img = bmp.ConvertToImage();
    int n = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
    {
        for (int x = 0; x < img.GetWidth(); ++x)
        {
            const int r = img.GetRed(x, y);
            const int g = img.GetGreen(x, y);
            const int b = img.GetBlue(x, y);
            // The spread between the channels rules out white, grey and black, and the second
            // condition rules out reds. For example (0, 200, 100) has a spread of 200 and more
            // green than red, so it counts; (128, 128, 128) has a spread of 0, and (139, 0, 0) has
            // no green or blue above its red, so neither counts.
            if (std::max({r, g, b}) - std::min({r, g, b}) > 60 && std::max(g, b) > r)
                ++n;
        }
    }
    return n;
}
} // namespace

TEST_F(MainWindow, LayoutMenuAndButtons)
{
    EXPECT_EQ(m_Frame->GetTitle(), wxString::FromUTF8("Quorvelantis – Feldansicht"));
    EXPECT_EQ(m_Frame->GetPosition(), wxDisplay(0u).GetClientArea().GetTopLeft());
    EXPECT_EQ(m_Frame->GetIcons().GetIconCount(), 6u);
    // The table finds the view and the list through these registrations, so they must point to the
    // very objects this window shows.
    EXPECT_EQ(FileIO::getInstance()->getDisplay(), m_Frame->m_Display);
    EXPECT_EQ(FileIO::getInstance()->getList(), m_Frame->m_List);

    wxMenuBar* bar = m_Frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(bar->GetMenuLabelText(0), "Datei");
    EXPECT_EQ(bar->GetMenuLabelText(1), "Lageplan");
    EXPECT_EQ(bar->GetMenuLabelText(2), "Hilfe");
    std::vector<wxString> planItems;
    // GetItemLabelText() drops mnemonics and shortcuts, and a separator yields an empty text. The
    // two empty strings in the expected list are therefore the separators, and their places are
    // checked too.
    for (const wxMenuItem* item : bar->GetMenu(1)->GetMenuItems())
        planItems.push_back(item->GetItemLabelText());
    EXPECT_EQ(planItems, (std::vector<wxString>{
                             L"Lageplan laden …", L"Maßstab festlegen (zwei Punkte klicken) …",
                             L"Nordrichtung eingeben …",
                             L"Antennenstandort setzen (Standort und +X-Richtung klicken) …",
                             L"Antennenrichtung eingeben …", L"Kontrollierbaren Bereich zeichnen",
                             L"Beschriftung setzen (Stelle klicken) …",
                             L"Gebäude zeichnen (Ecken klicken, Höhe eingeben) …",
                             L"Höhe des nicht zugänglichen Raums eingeben …",
                             L"Räumliche Beurteilung erklären", L"Seitenansichten zeigen …", L"",
                             L"Ganzen Plan zeigen", L"Druckbereich festlegen",
                             L"Druckbereich zurücksetzen", L"", L"Lageplan entfernen"}));
    wxMenu* file = bar->GetMenu(0);
    ASSERT_EQ(file->GetMenuItemCount(), 2u);
    EXPECT_EQ(file->FindItemByPosition(0)->GetId(), 1);
    // GetItemLabel() returns the raw label, so unlike the check of the plan menu this one would
    // also notice an added mnemonic or shortcut.
    EXPECT_EQ(file->FindItemByPosition(0)->GetItemLabel(), "aktuelles Bild als SVG speichern");
    EXPECT_EQ(file->FindItemByPosition(1)->GetId(), 2);
    EXPECT_EQ(file->FindItemByPosition(1)->GetItemLabel(), "aktuelles Bild als PNG speichern");

    // Created in this order, with their labels and icons.
    struct Expected
    {
        wxButton* button;
        int id;
        const wchar_t* label;
    };
    // Listed in order of creation, which is the order of the parent's children and differs from
    // the order on the screen checked further down. The ids are the numbers the other tests hand
    // to press().
    const Expected expected[] = {
        {m_Frame->m_ButtonBorder, 9, L"Einhüllende berechnen"},
        {m_Frame->m_ButtonSimpleBorder, 10, L"Vereinfachte Einhüllende berechnen"},
        {m_Frame->m_ButtonMeasure, 11, L"Neue Maßlinie"},
        {m_Frame->m_ButtonClearMeasures, 12, L"Maßlinie(n) löschen"},
        {m_Frame->m_ButtonClearBorders, 13, L"Einhüllende(n) löschen"},
        {m_Frame->m_ButtonXZ, 3, L"XZ-Ansicht"},
        {m_Frame->m_ButtonYZ, 4, L"YZ-Ansicht"},
        {m_Frame->m_ButtonXY, 5, L"XY-Ansicht"},
    };
    std::vector<wxWindow*> children;
    for (wxWindow* w : m_Frame->m_Display->GetParent()->GetChildren())
        children.push_back(w);
    // The view, the list and eight buttons. The first two take places 0 and 1, so button i is
    // child i + 2.
    ASSERT_EQ(children.size(), 10u);
    EXPECT_EQ(children[0], m_Frame->m_Display);
    EXPECT_EQ(children[1], m_Frame->m_List);
    for (size_t i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_NE(expected[i].button, nullptr);
        EXPECT_EQ(children[i + 2], expected[i].button);
        EXPECT_EQ(expected[i].button->GetId(), expected[i].id);
        EXPECT_EQ(expected[i].button->GetLabel(), wxString(expected[i].label));
        EXPECT_EQ(expected[i].button->GetBitmap().GetSize(), wxSize(32, 32));
    }

    // The view on the left; the list and the buttons below it on the right, the buttons in
    // the order of their groups (views, envelopes, measuring, deleting), each at its full size.
    auto rect = [](wxWindow* w) { return w->GetRect(); };
    // All these windows share one parent, so their rectangles use the same coordinates and can be
    // compared directly.
    EXPECT_LT(rect(m_Frame->m_Display).GetRight(), rect(m_Frame->m_List).GetLeft());
    const wxButton* order[] = {m_Frame->m_ButtonXZ,           m_Frame->m_ButtonYZ,
                               m_Frame->m_ButtonXY,           m_Frame->m_ButtonBorder,
                               m_Frame->m_ButtonSimpleBorder, m_Frame->m_ButtonMeasure,
                               m_Frame->m_ButtonClearBorders, m_Frame->m_ButtonClearMeasures};
    for (size_t i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        const wxRect r = order[i]->GetRect();
        EXPECT_LT(rect(m_Frame->m_List).GetBottom(), r.GetTop());
        EXPECT_GE(r.width, order[i]->GetBestSize().x);
        EXPECT_LE(r.GetRight(), m_Frame->m_Display->GetParent()->GetClientSize().x);
        if (i > 0)
        {
            const wxRect before = order[i - 1]->GetRect();
            // The buttons may wrap into several rows: the next one either starts lower than the
            // one before it or stands to its right at the same height. The test thus fixes the
            // reading order without fixing the number of rows.
            EXPECT_TRUE(r.y > before.y || (r.y == before.y && r.x > before.GetRight()));
        }
    }
}

TEST_F(MainWindow, DestructionUnregistersTheViews)
{
    m_Frame->Destroy();
    // Keeps TearDown from destroying the window a second time.
    m_Frame = nullptr;
    // The window is really deleted here, and its views with it; before this the registrations
    // could still be in place.
    processEvents();
    EXPECT_EQ(FileIO::getInstance()->getDisplay(), nullptr);
    EXPECT_EQ(FileIO::getInstance()->getList(), nullptr);
    // The table can still change without a list to tell.
    loadNearFields(0);
    // The cell shows the file's name without its extension: inv_v_E.out appears as inv_v_E.
    EXPECT_EQ(m_Grid->getTable()->GetValue(kRowE, 0), "inv_v_E");
}

TEST_F(MainWindow, ExportMenuWritesThePictureAlsoWithoutData)
{
    TempDir dir;
    EXPECT_TRUE(m_Frame->m_NearFields.empty());
    EXPECT_EQ(m_Frame->m_List->GetItemCount(), 0);

    // Cancelled: nothing is written.
    press(1, true);
    // No answer was queued for this dialog. The count of one also holds because no near fields
    // were loaded before, whose file dialogs would be recorded as well.
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].title, wxString(L"Bitte wählen Sie eine SVG-Ausgabedatei"));

    const wxString svg = wxString::FromUTF8(dir.file("bild.svg"));
    dialogs().answerFileDialog(svg);
    press(1, true);
    const std::string text = readFileBytes(svg.ToStdString());
    EXPECT_NE(text.find("<svg"), std::string::npos);
    // The SVG carries its texts as plain characters, so the notice drawn in place of a field can
    // be searched for in the file.
    EXPECT_NE(text.find("Keine Daten zur Darstellung vorhanden"), std::string::npos);

    const wxString png = wxString::FromUTF8(dir.file("bild.png"));
    dialogs().answerFileDialog(png);
    press(2, true);
    EXPECT_EQ(dialogs().records().back().title,
              wxString(L"Bitte wählen Sie eine PNG-Ausgabedatei"));
    wxImage image;
    ASSERT_TRUE(image.LoadFile(png, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(image.GetSize(), wxSize(1500, 1000));

    // With data the picture carries the field.
    loadNearFields(0);
    dialogs().answerFileDialog(svg);
    press(1, true);
    // The export goes to the same path as the first one, so the missing notice also proves that
    // the old file was replaced.
    EXPECT_EQ(readFileBytes(svg.ToStdString()).find("Keine Daten"), std::string::npos);
}

TEST_F(MainWindow, ListAndViewFollowTheTable)
{
    // The starting point for the comparison below: without data the view draws its notice in dark
    // red, which colouredPixels() does not count.
    EXPECT_EQ(colouredPixels(m_Frame->m_Display), 0);
    // Column 1 is filled while column 0 stays empty, so a position in the list is not a column
    // number: entries 0 and 1 are the E and H field of the same column.
    loadNearFields(1);
    ASSERT_EQ(m_Frame->m_NearFields.size(), 2u);
    EXPECT_TRUE(m_Frame->m_NearFields[0]->isEField());
    EXPECT_FALSE(m_Frame->m_NearFields[1]->isEField());
    EXPECT_EQ(m_Frame->m_List->GetItemCount(), 2);
    // Compares addresses, not contents: the view works on the window's own vector, so the two
    // cannot drift apart.
    EXPECT_EQ(&m_Frame->m_Display->m_NearFields, &m_Frame->m_NearFields);
    EXPECT_GT(colouredPixels(m_Frame->m_Display), 200);

    // The feed-point power typed into the table reaches the data sets.
    EXPECT_FLOAT_EQ(m_Frame->m_NearFields[0]->getPower(), 100.0f);
    EXPECT_EQ(m_Frame->m_List->GetItemText(0, 3), "100 Watt");
    // Nothing here asks the list to update; the change has to arrive by itself through the
    // registration with FileIO.
    m_Grid->getTable()->SetValue(1, GridTable::POWER_PEP, "5");
    EXPECT_FLOAT_EQ(m_Frame->m_NearFields[1]->getPower(), 5.0f);
    // The number is padded to three places, so 5 is preceded by two blanks where 100 has none.
    EXPECT_EQ(m_Frame->m_List->GetItemText(1, 3), "  5 Watt");

    // Clearing a file in the table takes it out of the list and the view.
    m_Grid->SetGridCursor(kRowE, 1);
    wxCommandEvent clear(wxEVT_MENU, 2);
    // Command 2 empties the cell under the cursor, here the E field. The H field then moves up to
    // position 0.
    m_Grid->GetEventHandler()->ProcessEvent(clear);
    ASSERT_EQ(m_Frame->m_NearFields.size(), 1u);
    EXPECT_FALSE(m_Frame->m_NearFields[0]->isEField());
    EXPECT_EQ(m_Frame->m_List->GetItemCount(), 1);
}

// Either envelope names the safety distance of each configuration shown and offers to enter
// it in the table, rounded up to the centimetre.
TEST_F(MainWindow, EnvelopesNameTheSafetyDistanceAndEnterItOnRequest)
{
    loadNearFields(1);
    GridTable* table = m_Grid->getTable();
    // Rows are looked up by field name because GetValue() takes row and column, whereas the
    // SetValue() used in loadNearFields() takes column and field.
    const int distance = table->getIndex(1, GridTable::DISTANCE_NEAR);
    const wxString before = table->GetValue(distance, 1);
    struct Case
    {
        int button;
        int answer;
    };
    // The case answered with Yes comes last because it changes the cell. The two before it compare
    // with the value read at the start, which holds only as long as nothing has been entered.
    for (const Case& c : {Case{9, wxID_NO}, Case{10, wxID_NO}, Case{9, wxID_YES}})
    {
        SCOPED_TRACE(c.button);
        // Removes the two file dialogs recorded while loading, and the question of the previous
        // round, so that index 0 is the new question.
        dialogs().clear();
        dialogs().answerNext(c.answer);
        press(c.button);
        ASSERT_EQ(dialogs().records().size(), 1u);
        EXPECT_EQ(dialogs().records()[0].title, "Sicherheitsabstand");
        // Rounded up, never to the nearest, so the stated distance is not shorter than the
        // computed one: 1.234 m becomes 123.4, then 124, then 1.24 m, shown as \"1,24 m\".
        const double radius = std::ceil(table->computedRadius(1) * 100.0) / 100.0;
        ASSERT_GT(radius, 0.5);
        const wxString shown = germanNumber(radius, 2) + " m";
        EXPECT_TRUE(dialogs().records()[0].message.Contains("Konfiguration B"))
            << dialogs().records()[0].message;
        EXPECT_TRUE(dialogs().records()[0].message.Contains(shown)) << shown;
        // Column 0, which is configuration A, holds no near field and so must not be named.
        EXPECT_FALSE(dialogs().records()[0].message.Contains("Konfiguration A"));
        if (c.answer == wxID_YES)
            EXPECT_TRUE(table->GetValue(distance, 1).StartsWith(germanNumber(radius, 2)))
                << table->GetValue(distance, 1);
        else
            EXPECT_EQ(table->GetValue(distance, 1), before);
    }
}

TEST_F(MainWindow, ViewEnvelopeAndMeasureButtons)
{
    FieldDisplay* view = m_Frame->m_Display;
    loadNearFields(0);

    struct ViewCase
    {
        int id;
        VIEWS mode;
    };
    // XZ comes last and is the view left showing for the rest of the test.
    for (const ViewCase& c : {ViewCase{5, VIEW_XY}, ViewCase{4, VIEW_YZ}, ViewCase{3, VIEW_XZ}})
    {
        press(c.id);
        EXPECT_EQ(view->m_ViewMode, c.mode);
    }

    press(9);
    press(10);
    // Both envelopes are computed for all three views at once, whichever one is showing.
    for (int v = 0; v < 3; ++v)
    {
        SCOPED_TRACE(v);
        EXPECT_FALSE(view->m_Borders[v].empty());
        EXPECT_FALSE(view->m_SimpleBorders[v].empty());
    }
    EXPECT_GT(view->m_SaveDistance, 0.0f);

    press(11);
    press(11);
    // State 1 waits for the first point. Pressing the button twice starts the line afresh and does
    // not count as a step forward.
    EXPECT_EQ(view->m_MeasureState, 1);
    // Puts one line into each view directly, so that the clearing below can be checked for all
    // three without clicking.
    for (auto& m : view->m_Measures)
        m.push_back(Line2D{0.0f, 0.0f, 1.0f, 1.0f});

    // Clearing the envelopes leaves the measures, and the other way round.
    press(13);
    for (int v = 0; v < 3; ++v)
    {
        EXPECT_TRUE(view->m_Borders[v].empty());
        EXPECT_TRUE(view->m_SimpleBorders[v].empty());
        EXPECT_EQ(view->m_Measures[v].size(), 1u);
    }
    // -1 stands for no computed distance, as opposed to a distance of zero.
    EXPECT_EQ(view->m_SaveDistance, -1.0f);

    // The envelopes were cleared above and have to be there again, or the check that deleting the
    // measures spares them would prove nothing.
    press(9);
    press(12);
    for (int v = 0; v < 3; ++v)
    {
        EXPECT_TRUE(view->m_Measures[v].empty());
        EXPECT_FALSE(view->m_Borders[v].empty());
    }
}

TEST_F(MainWindow, ClosingWithNoKeepsTheWindow)
{
    loadNearFields(0);
    dialogs().answerNext(wxID_NO);
    m_Frame->Close();
    // Gives a wrongly scheduled deletion the chance to happen before the window is checked.
    processEvents();
    // Two file dialogs from loading the fields and then the question, which is why it is found at
    // index 2.
    ASSERT_EQ(dialogs().records().size(), 3u);
    EXPECT_EQ(dialogs().records()[2].title, "Programm beenden?");
    EXPECT_EQ(
        dialogs().records()[2].message,
        wxString(L"Möchten Sie das Fenster wirklich schließen?\nDurch das Schließen des Fensters "
                 L"wird das Programm\nbeendet."));
    EXPECT_TRUE(m_Frame->IsShown());
    EXPECT_FALSE(m_Frame->IsBeingDeleted());
    EXPECT_EQ(m_Frame->m_NearFields.size(), 2u);
}

TEST_F(MainWindow, ClosingWithYesEndsTheApplication)
{
    loadNearFields(0);
    dialogs().answerNext(wxID_YES);
    EXPECT_TRUE(endsTheMainLoop([this] { m_Frame->Close(); }));
    EXPECT_EQ(dialogs().records().back().title, "Programm beenden?");
    // The window object still exists here and is destroyed in TearDown, but closing has already
    // emptied its data and its list.
    EXPECT_TRUE(m_Frame->m_NearFields.empty());
    EXPECT_EQ(m_Frame->m_List->GetItemCount(), 0);
}

TEST_F(MainWindow, RealClicksOnViewAndMeasureButtons)
{
    loadNearFields(0);
    // Real clicks go to whatever window is on top at that point of the screen, so the main window
    // has to come to the front first.
    m_Frame->Raise();
    processEvents();
    FieldDisplay* view = m_Frame->m_Display;
    auto clickButton = [&](wxWindow* b) {
        // Eight pixels in from the top left corner, which is inside the button whatever its width.
        clickAt(b->GetScreenRect().GetPosition() + wxPoint(8, 8));
    };

    // The measured line belongs to the view showing at the time, so XY is chosen first and the
    // line is expected there and not under XZ.
    clickButton(m_Frame->m_ButtonXY);
    EXPECT_EQ(view->m_ViewMode, VIEW_XY);
    clickButton(m_Frame->m_ButtonMeasure);
    EXPECT_EQ(view->m_MeasureState, 1);
    const wxRect r = view->GetScreenRect();
    clickAt(r.GetPosition() + wxPoint(r.width / 3, r.height / 2));
    clickAt(r.GetPosition() + wxPoint(2 * r.width / 3, r.height / 2));
    EXPECT_EQ(view->m_Measures[VIEW_XY].size(), 1u);
    EXPECT_TRUE(view->m_Measures[VIEW_XZ].empty());
    clickButton(m_Frame->m_ButtonClearMeasures);
    EXPECT_TRUE(view->m_Measures[VIEW_XY].empty());
}

// Escape leaves the measuring tool and the plan's tools wherever the focus is in the window,
// also on the list beside the view; finished lines stay.
TEST_F(MainWindow, EscapeLeavesTheToolUnderWay)
{
    loadNearFields(0);
    m_Frame->Raise();
    processEvents();
    FieldDisplay* view = m_Frame->m_Display;
    wxUIActionSimulator sim;
    auto escapeFromList = [&] {
        // A simulated key goes to the focused control. The focus change is processed first, so
        // that Escape really starts from the list and not from the view.
        m_Frame->m_List->SetFocus();
        processEvents();
        sim.Char(WXK_ESCAPE);
        processEvents();
    };
    const wxRect r = view->GetScreenRect();
    const wxPoint a = r.GetPosition() + wxPoint(r.width / 3, r.height / 2);
    const wxPoint b = r.GetPosition() + wxPoint(2 * r.width / 3, r.height / 2);

    press(11);
    clickAt(a);
    clickAt(b);
    // No view button was pressed, so the line lands in the view the window starts with, XZ.
    ASSERT_EQ(view->m_Measures[VIEW_XZ].size(), 1u);
    // Escape is tried before the first point is set and again with one point already set.
    for (int clicks : {0, 1})
    {
        SCOPED_TRACE(clicks);
        press(11);
        if (clicks == 1)
            clickAt(a);
        escapeFromList();
        EXPECT_EQ(view->m_MeasureState, 0);
        clickAt(a);
        clickAt(b);
        // If the tool were still active, these two clicks would have added a second line; the
        // count stays at the one finished before.
        EXPECT_EQ(view->m_Measures[VIEW_XZ].size(), 1u);
    }

    for (PlanView::TOOL tool : {PlanView::TOOL_SCALE, PlanView::TOOL_AREA, PlanView::TOOL_LABEL})
    {
        m_Frame->m_PlanView->startTool(tool);
        escapeFromList();
        EXPECT_EQ(m_Frame->m_PlanView->m_Tool, PlanView::TOOL_NONE);
    }
}

TEST_F(MainWindow, HelpOpensTheBuiltInGuideOnce)
{
    wxMenuBar* bar = m_Frame->GetMenuBar();
    wxMenu* help = bar->GetMenu(2);
    ASSERT_EQ(help->GetMenuItemCount(), 1u);
    const wxMenuItem* item = help->FindItemByPosition(0);
    EXPECT_EQ(item->GetItemLabelText(), "Anleitung");
    // GetAccel() hands over a new entry that the caller owns.
    std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
    // Without a shortcut the pointer is null; the 0 then makes the check fail instead of crashing
    // the test.
    EXPECT_EQ(accel ? accel->GetKeyCode() : 0, WXK_F1);

    auto openGuide = [&] {
        wxCommandEvent pick(wxEVT_MENU, item->GetId());
        m_Frame->ProcessWindowEvent(pick);
        // The guide is found by its window name among the open windows. The cast gives null if
        // there is none, or if the name belongs to something other than a frame.
        return dynamic_cast<wxFrame*>(wxWindow::FindWindowByName("userGuide"));
    };
    wxFrame* guide = openGuide();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->GetParent(), m_Frame);
    EXPECT_EQ(guide->GetTitle(), wxString::FromUTF8("Quorvelantis – Anleitung"));
    auto* page = dynamic_cast<wxHtmlWindow*>(guide->GetChildren().GetFirst()->GetData());
    ASSERT_NE(page, nullptr);
    // The workflow from the station data to the printed declaration, umlauts intact.
    const wxString text = page->ToText();
    for (const wchar_t* step :
         {L"Stationsdaten", L"Spalte hinzufügen", L"Nahfeld mit NEC2 berechnen",
          L"Einhüllende berechnen", L"Lageplan", L"Als PDF speichern", L"Drucken"})
        EXPECT_NE(text.find(step), wxString::npos) << wxString(step);
    // The described antenna comes first, the user's own deck with the installed examples after.
    const size_t describe = text.find(L"Antenne beschreiben");
    const size_t check = text.find(L"Antenne prüfen");
    const size_t ownDeck = text.find(L"NEC-Datei wählen");
    EXPECT_LT(describe, check);
    // A missing heading yields npos, the largest value. The first two would break one of these
    // comparisons; a missing third heading passes here but fails the search below that starts from
    // its position.
    EXPECT_LT(check, ownDeck);
    EXPECT_NE(text.find(L"Antenne aus Vorlage"), wxString::npos);
    EXPECT_NE(text.find(L"dipole_20m_E.nec", ownDeck), wxString::npos);
    // Asked again, the open guide comes forward instead of a second one.
    EXPECT_EQ(openGuide(), guide);
    // The guide is closed here so that no window of that name is left for a later search to find.
    guide->Destroy();
}
