// Loading near-field files into table cells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include <wx/eventfilter.h>
#include <wx/progdlg.h>

#include "griddata_access.h"
#include "guitest.h"
#include "progress.h"
#include "table/griddata.h"
#include "testutil.h"

namespace
{
const wchar_t* kWrongType = L"Die geladenen Daten haben den falschen Typ für dieses Datenfeld!";

wxString utf8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

// Watches the events of every progress dialog while it lives: its title, message and
// the highest value its gauge showed.
class ProgressWatcher : public wxEventFilter
{
public:
    ProgressWatcher() { wxEvtHandler::AddFilter(this); }
    ~ProgressWatcher() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        if (auto* dlg = dynamic_cast<wxProgressDialog*>(event.GetEventObject()))
        {
            titles.insert(dlg->GetTitle());
            messages.insert(dlg->GetMessage());
            maxValue = std::max(maxValue, dlg->GetValue());
        }
        return Event_Skip;
    }

    std::set<wxString> titles;
    std::set<wxString> messages;
    int maxValue = -1;
};
} // namespace

TEST(GridDataLoad, ProgressDialogTakesAnyValue)
{
    ProgressWindow window("lade NEC-Daten", "x");
    wxProgressDialog& dlg = window.dialog();
    GridData::s_ProgressDialog = &window;
    // Values beyond the gauge must not trip the dialog's own checks.
    EXPECT_FALSE(GridData::updateProgressDialog(150));
    EXPECT_EQ(dlg.GetValue(), 100);
    EXPECT_FALSE(GridData::updateProgressDialog(30));
    EXPECT_EQ(dlg.GetValue(), 30);
    GridData::s_ProgressDialog = nullptr;
}

TEST(GridDataLoad, LoadsMatchingFieldsWithAProgressDialog)
{
    GridData e(GridTable::NO_ID, "E-Nahfelddatei", GridData::TYPE_NEAR_E);
    const wxString pathE = utf8(necSamplePath("inv_v_E.out"));
    {
        ProgressWatcher watcher;
        e.setFileName(pathE);
        EXPECT_EQ(watcher.titles, std::set<wxString>{"lade NEC-Daten"});
        EXPECT_EQ(watcher.messages, std::set<wxString>{pathE});
        EXPECT_EQ(watcher.maxValue, 100);
    }
    EXPECT_TRUE(e.isValid());
    EXPECT_EQ(e.getFileName(), pathE);
    EXPECT_EQ(e.getNecData()->getNumX(), 9u);
    EXPECT_TRUE(e.getNecData()->isEField());
    EXPECT_TRUE(dialogs().records().empty());
    EXPECT_EQ(GridData::s_ProgressDialog, nullptr);

    GridData h(GridTable::NO_ID, "H-Nahfelddatei", GridData::TYPE_NEAR_H);
    h.setFileName(utf8(necSamplePath("inv_v_H.out")));
    EXPECT_TRUE(h.isValid());
    EXPECT_FALSE(h.getNecData()->isEField());
    EXPECT_TRUE(dialogs().records().empty());

    // Copies carry the data set.
    GridData copy = e;
    EXPECT_TRUE(copy.isValid());
    EXPECT_EQ(copy.getNecData()->getNumZ(), 9u);
    EXPECT_NE(copy.getNecData(), e.getNecData());

    // Clearing drops the data without any dialog.
    ProgressWatcher watcher;
    e.setFileName("");
    EXPECT_TRUE(watcher.titles.empty());
    EXPECT_FALSE(e.isValid());
    EXPECT_EQ(e.getNecData()->getNumX(), 0u);
    EXPECT_EQ(e.getFileName(), "");
    EXPECT_TRUE(dialogs().records().empty());
    EXPECT_TRUE(copy.isValid());
}

// A file that is refused, whatever the reason, leaves the cell as it was before the
// choice: its data set, its validity and its file name, empty or loaded.
TEST(GridDataLoad, RefusedFilesLeaveTheCellAsItWasWithOneMessage)
{
    TempDir dir;
    const std::string missing = dir.file("fehlt.out");
    const std::string notNec = dir.file("notiz.out");
    ASSERT_TRUE(writeFileBytes(notNec, "Nur eine Notiz.\n"));
    // The near-field heading without a grid definition or table: no points at all.
    const std::string noPoints = dir.file("leer.out");
    ASSERT_TRUE(writeFileBytes(noPoints, " FREQUENCY= 7.1000E+00 MHZ\n"
                                         " INPUT POWER   = 1.0000E+00 WATTS\n"
                                         "                - - - NEAR ELECTRIC FIELDS - - -\n\n"));
    const std::string pathE = necSamplePath("inv_v_E.out");
    const std::string pathH = necSamplePath("inv_v_H.out");
    // A real output with one table line gone.
    std::string text = readFileBytes(necSamplePath("inv_v_E.out"));
    const std::size_t line = text.find("\n", text.find("VOLTS/M   DEGREES\n") + 20);
    text.erase(line, text.find("\n", line + 1) - line);
    const std::string lineGone = dir.file("zeile.out");
    ASSERT_TRUE(writeFileBytes(lineGone, text));
    // A point NEC could not compute.
    std::string nan = readFileBytes(necSamplePath("inv_v_E.out"));
    nan.replace(nan.find("2.8891E-02   166.45"), 19, "      -NAN     -nan");
    const std::string notComputed = dir.file("nan.out");
    ASSERT_TRUE(writeFileBytes(notComputed, nan));

    struct Case
    {
        GridData::TYPE kind;
        std::string path;
        const wchar_t* says;
    };
    const Case cases[] = {
        {GridData::TYPE_NEAR_E, missing, L"kann nicht geöffnet werden"},
        {GridData::TYPE_NEAR_E, notNec, L"keine NEC2-Nahfelddaten"},
        {GridData::TYPE_NEAR_E, noPoints, L"keine Nahfeld-Gitterpunkte"},
        {GridData::TYPE_NEAR_E, pathH, kWrongType},
        {GridData::TYPE_NEAR_H, pathE, kWrongType},
        {GridData::TYPE_NEAR_E, lineGone, L"nicht für jeden Gitterpunkt einen Feldwert"},
        {GridData::TYPE_NEAR_E, notComputed, L"die NEC2 nicht berechnen konnte (NaN)"},
    };
    for (const Case& c : cases)
    {
        for (bool loadedBefore : {false, true})
        {
            SCOPED_TRACE(c.path + (loadedBefore ? " over a loaded set" : " into an empty cell"));
            dialogs().clear();
            const bool isE = c.kind == GridData::TYPE_NEAR_E;
            GridData cell(GridTable::NO_ID, isE ? "E-Nahfelddatei" : "H-Nahfelddatei", c.kind);
            const wxString good = utf8(isE ? pathE : pathH);
            if (loadedBefore)
            {
                cell.setFileName(good);
                ASSERT_TRUE(cell.isValid());
            }

            cell.setFileName(utf8(c.path));
            EXPECT_EQ(cell.isValid(), loadedBefore);
            EXPECT_EQ(cell.getFileName(), loadedBefore ? good : wxString());
            EXPECT_EQ(cell.getNecData()->getNumX(), loadedBefore ? 9u : 0u);
            EXPECT_EQ(cell.getNecData()->isEField(), loadedBefore ? isE : ReadNEC().isEField());
            ASSERT_EQ(dialogs().records().size(), 1u);
            EXPECT_EQ(dialogs().records()[0].title, "Message");
            const wxString message = dialogs().records()[0].message;
            EXPECT_TRUE(message.Contains(c.says)) << message;
            if (wxString(c.says) != kWrongType)
            {
                EXPECT_TRUE(message.Contains(utf8(c.path))) << message;
            }
        }
    }

    // A check of the caller's can refuse a set of the right kind, with its own reason.
    dialogs().clear();
    GridData e(GridTable::NO_ID, "E-Nahfelddatei", GridData::TYPE_NEAR_E);
    e.setFileName(utf8(pathE), [](const ReadNEC& d) {
        return d.getFrequency() > 1.0f ? wxString("passt nicht") : wxString();
    });
    EXPECT_FALSE(e.isValid());
    EXPECT_EQ(e.getFileName(), "");
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].message, "passt nicht");
}

TEST(GridDataLoad, FurtherTablesAreLoadedWithANote)
{
    // A second frequency repeats the heading and the table: the first is read, and the
    // user is told.
    TempDir dir;
    std::string text = readFileBytes(necSamplePath("inv_v_E.out"));
    const std::size_t from = text.find("                                 - - - - - - FREQUENCY");
    const std::size_t to = text.find(" ***** DATA CARD NO.  5");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    text.insert(to, text.substr(from, to - from));
    const std::string path = dir.file("zwei.out");
    ASSERT_TRUE(writeFileBytes(path, text));

    dialogs().clear();
    GridData e(GridTable::NO_ID, "E-Nahfelddatei", GridData::TYPE_NEAR_E);
    e.setFileName(utf8(path));
    EXPECT_TRUE(e.isValid());
    EXPECT_EQ(e.getNecData()->getNumX(), 9u);
    ASSERT_EQ(dialogs().records().size(), 1u);
    const wxString message = dialogs().records()[0].message;
    EXPECT_TRUE(message.Contains(utf8(path))) << message;
    EXPECT_TRUE(message.Contains(L"nur die erste")) << message;
}

// Surface patches are part of the field values but not wires, and a segment list that
// cannot be read leaves only the deck's wire cards: loading says so.
TEST(GridDataLoad, PatchesAndAnUnreadSegmentListAreNamedWhenLoading)
{
    TempDir dir;
    const std::string path = dir.file("platte.out");
    ASSERT_TRUE(runNec2cOn(testDataPath("nec2c/patch_wire.nec"), path));

    dialogs().clear();
    GridData e(GridTable::NO_ID, "E-Nahfelddatei", GridData::TYPE_NEAR_E);
    e.setFileName(utf8(path));
    EXPECT_TRUE(e.isValid());
    EXPECT_EQ(e.getNecData()->getGeometrySize(), 1u);
    ASSERT_EQ(dialogs().records().size(), 1u);
    const wxString message = dialogs().records()[0].message;
    EXPECT_TRUE(message.Contains(utf8(path))) << message;
    EXPECT_TRUE(message.Contains(L"5 Flächenstücke")) << message;
    EXPECT_TRUE(message.Contains(L"nur die Drähte")) << message;

    // A file without patches loads without a word.
    dialogs().clear();
    e.setFileName(utf8(necSamplePath("inv_v_E.out")));
    EXPECT_TRUE(dialogs().records().empty());

    // A segment list that cannot be read in full leaves the wire cards, and says so.
    std::string text = readFileBytes(necSamplePath("inv_v_E.out"));
    text.replace(text.find("TOTAL SEGMENTS USED=   19"), 25, "TOTAL SEGMENTS USED=   20");
    const std::string unread = dir.file("liste.out");
    ASSERT_TRUE(writeFileBytes(unread, text));
    dialogs().clear();
    e.setFileName(utf8(unread));
    EXPECT_TRUE(e.isValid());
    EXPECT_EQ(e.getNecData()->getStructureRule(), ReadNEC::STRUCTURE_WIRE_BLOCK);
    ASSERT_EQ(dialogs().records().size(), 1u);
    const wxString unreadMessage = dialogs().records()[0].message;
    EXPECT_TRUE(unreadMessage.Contains(utf8(unread))) << unreadMessage;
    EXPECT_TRUE(unreadMessage.Contains(L"Segmentliste")) << unreadMessage;
}

TEST(GridDataLoad, FileNamesBeyondAsciiLoadAndComeBack)
{
    TempDir dir;
    const std::string folder = dir.file("jürgen");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string file = folder + "/Dipol_Höhe_E.out";
    ASSERT_TRUE(writeFileBytes(file, readFileBytes(necSamplePath("inv_v_E.out"))));

    GridData e(GridTable::NO_ID, "E-Nahfelddatei", GridData::TYPE_NEAR_E);
    e.setFileName(utf8(file));
    EXPECT_TRUE(dialogs().records().empty());
    EXPECT_TRUE(e.isValid());
    EXPECT_EQ(e.getNecData()->getNumY(), 17u);
    // The data set keeps the file system's bytes, and the cell gives back the same name.
    EXPECT_EQ(e.getNecData()->getFileName(), file);
    EXPECT_EQ(e.getFileName(), utf8(file));
}

TEST(GridDataLoad, TableShowsTheBaseNameOfLoadedFiles)
{
    TempDir dir;
    const std::string folder = dir.file("jürgen");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string file = folder + "/Dipol_Höhe_E.out";
    ASSERT_TRUE(writeFileBytes(file, readFileBytes(necSamplePath("inv_v_E.out"))));

    GridTable table;
    table.AddGridColumn();
    table.SetValue(28, 0, utf8(file));
    EXPECT_EQ(table.GetValue(28, 0), L"Dipol_Höhe_E");
    EXPECT_TRUE(dialogs().records().empty());

    // The wrong kind in the H row: reported, and the row stays empty.
    table.SetValue(29, 0, utf8(file));
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].message, kWrongType);
    EXPECT_EQ(table.GetValue(29, 0), L"");
}

TEST(GridDataLoad, AntennasWithCompletePairs)
{
    const wxString e = utf8(necSamplePath("inv_v_E.out"));
    const wxString h = utf8(necSamplePath("inv_v_H.out"));
    GridTable table;
    for (int i = 0; i < 4; ++i)
        table.AddGridColumn();
    const struct
    {
        const wchar_t* antenna;
        bool files;
    } columns[] = {{L"Inverted V", true}, {L"", false}, {L"GP", true}, {L"Inverted V", true}};
    for (int c = 0; c < 4; ++c)
    {
        table.SetValue(c, GridTable::ANTENNA, columns[c].antenna);
        if (columns[c].files)
        {
            table.SetValue(28, c, e);
            table.SetValue(29, c, h);
        }
    }
    std::vector<GridTable::antenna_t> antennas = table.getUniqueAntennas();
    ASSERT_EQ(antennas.size(), 2u);
    EXPECT_EQ(antennas[0].name, "Inverted V");
    EXPECT_EQ(antennas[0].indices, (std::vector<int>{0, 1, 6, 7}));
    EXPECT_EQ(antennas[1].name, "GP");
    EXPECT_EQ(antennas[1].indices, (std::vector<int>{4, 5}));
    EXPECT_TRUE(dialogs().records().empty());

    // Names are told apart by case; an empty name is a name like any other.
    table.SetValue(3, GridTable::ANTENNA, L"inverted V");
    table.SetValue(1, GridTable::ANTENNA, L"");
    table.SetValue(28, 1, e);
    table.SetValue(29, 1, h);
    antennas = table.getUniqueAntennas();
    ASSERT_EQ(antennas.size(), 4u);
    EXPECT_EQ(antennas[1].name, "");
    EXPECT_EQ(antennas[1].indices, (std::vector<int>{2, 3}));
    EXPECT_EQ(antennas[3].name, "inverted V");

    // A column with one file only stops the list with a message naming the column.
    table.SetValue(2, GridTable::ANTENNA, L"GP");
    GridTableCells::at(table, 29, 2)->setFileName("");
    antennas = table.getUniqueAntennas();
    EXPECT_TRUE(antennas.empty());
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].title, "Message");
    EXPECT_EQ(dialogs().records()[0].message,
              "Die Antenne in Spalte 2 hat hat zu wenig\nNahfelddateien. Bitte kontrolliere diese\n"
              "Konfiguration.");
}
