// Computing a configuration's near fields with the NEC2 engine from the table's menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/eventfilter.h>
#include <wx/progdlg.h>
#include <wx/textctrl.h>

#include "griddata_access.h"
#include "guitest.h"
#include "nec_fixture.h"
#include "necdeck.h"
#include "project/io.h"
#include "table/griddata.h"
#include "table/necdialog.h"
#include "testutil.h"

namespace
{
// What the computation dialog showed, and the small box the test then asks for.
struct DialogSeen
{
    // The first three are read before the test overwrites the fields, so they hold what the
    // program suggested. points is read afterwards and belongs to the small box.
    wxString frequency, spacing, zMin, points;
    bool e = false, h = false;
};

// Builds the answer for the computation dialog: it notes the suggestions, types a box of 8 by 6 by
// 6 m and confirms. seen is captured by reference and must outlive the dialog, while spacing is
// copied into the lambda.
DialogRecorder::Answer smallBox(DialogSeen& seen, const wxString& spacing = "2")
{
    return [&seen, spacing](wxDialog* d) {
        auto* dlg = dynamic_cast<NecDialog*>(d);
        // If another dialog turns up in this place, it is cancelled, and the test then fails on
        // its records or files instead of on a null pointer.
        if (!dlg)
            return int(wxID_CANCEL);
        seen.frequency = dlg->m_Frequency->GetValue();
        seen.spacing = dlg->m_Spacing->GetValue();
        seen.zMin = dlg->m_Min[2]->GetValue();
        seen.e = dlg->m_E->GetValue();
        seen.h = dlg->m_H->GetValue();
        // In the order x, y, z. With a spacing of 2 this gives 8/2+1 = 5, 6/2+1 = 4 and 6/2+1 = 4
        // points.
        const char* lo[3] = {"-4", "-3", "1"};
        const char* hi[3] = {"4", "3", "7"};
        for (int k = 0; k < 3; ++k)
        {
            dlg->m_Min[k]->SetValue(lo[k]);
            dlg->m_Max[k]->SetValue(hi[k]);
        }
        // SetValue sends a text event, as typing does, which lets the dialog recount its points
        // before the label is read in the next step.
        dlg->m_Spacing->SetValue(spacing);
        seen.points = dlg->m_Points->GetLabel();
        return int(wxID_OK);
    };
}

// Presses "Abbrechen" in the first progress window of the NEC computation that updates.
class CancelPresser : public wxEventFilter
{
public:
    // The filter is registered for exactly the lifetime of the object. wxWidgets keeps only a
    // pointer to it, so it has to be removed before the object goes away.
    CancelPresser() { wxEvtHandler::AddFilter(this); }
    ~CancelPresser() override { wxEvtHandler::RemoveFilter(this); }

    // Sees events before their normal handling. It returns Event_Skip on each path, so nothing is
    // swallowed and the progress window goes on working as usual.
    int FilterEvent(wxEvent& event) override
    {
        auto* dlg = dynamic_cast<wxProgressDialog*>(event.GetEventObject());
        // Once pressed, nothing more is done. The title keeps other progress windows from being
        // cancelled, and an event without an object fails the cast and is passed on.
        if (pressed || !dlg || dlg->GetTitle() != "Nahfeld mit NEC2 berechnen")
            return Event_Skip;
        if (auto* cancel = dynamic_cast<wxButton*>(dlg->FindWindow(wxID_CANCEL)))
        {
            // Set before the click is sent, because the click itself runs through this filter
            // again and could otherwise set off another one.
            pressed = true;
            label = cancel->GetLabel();
            wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
            click.SetEventObject(cancel);
            cancel->ProcessWindowEvent(click);
        }
        return Event_Skip;
    }

    bool pressed = false;
    wxString label;
};
} // namespace

TEST(GridNec, MenuComputesBothFieldsIntoTheColumn)
{
    // Works in column 1 so that column 0 can show at the end that the neighbour was left alone.
    NecWindow w;
    w.table().SetValue(w.row(GridTable::FREQUENCY), 1, "14");
    // The name becomes the stem of the file names: outer blanks and the exclamation mark are
    // dropped, inner blanks turn into underscores and ü into ue, giving Dipol_20m_ueber_Grund.
    w.table().SetValue(w.row(GridTable::ANTENNA), 1, L" Dipol 20m über Grund!");
    DialogSeen seen;
    // Answers are queued in the order in which the dialogs open: the antenna dialog, the file
    // dialog, then the computation dialog.
    dialogs().answerNext(chooseDeckFile());
    dialogs().answerFileDialog(wxString::FromUTF8(testDataPath("nec2c/dipole_E.nec")));
    dialogs().answerNext(smallBox(seen));
    // Started from the row of the H field, yet both fields are computed and stored, each in its
    // own row.
    w.command(w.fileRow(GridData::TYPE_NEAR_H), 1, kCompute);

    ASSERT_EQ(dialogs().records().size(), 3u);
    EXPECT_EQ(dialogs().records()[0].title, "Antenne beschreiben");
    EXPECT_EQ(dialogs().records()[2].title, "Nahfeld mit NEC2 berechnen");
    // The band's frequency, not the deck's 14.2 MHz; both fields; the ground as floor;
    // half a metre at 14 MHz.
    EXPECT_EQ(seen.frequency, "14");
    EXPECT_TRUE(seen.e && seen.h);
    EXPECT_EQ(seen.zMin, "0");
    EXPECT_EQ(seen.spacing, "0,5");
    EXPECT_EQ(seen.points, wxString(L"5 × 4 × 4 = 80 Gitterpunkte je Feld"));

    const std::vector<std::string> expected = {"Dipol_20m_ueber_Grund_14MHz_E.out",
                                               "Dipol_20m_ueber_Grund_14MHz_H.out"};
    EXPECT_EQ(filesIn(w.docs.path()), expected);
    GridData* e = w.fileCell(1, GridData::TYPE_NEAR_E);
    GridData* h = w.fileCell(1, GridData::TYPE_NEAR_H);
    for (GridData* c : {e, h})
    {
        // Names the field in a failure message, since both go through the same checks.
        SCOPED_TRACE(c == e ? "E" : "H");
        EXPECT_TRUE(c->isValid());
        EXPECT_EQ(c->getNecData()->isEField(), c == e);
        EXPECT_FLOAT_EQ(c->getNecData()->getFrequency(), 14.0f);
        EXPECT_EQ(c->getNecData()->getNumX(), 5u);
        EXPECT_EQ(c->getNecData()->getNumY(), 4u);
        EXPECT_EQ(c->getNecData()->getNumZ(), 4u);
        // The deck kept with the cell holds the request for its own field only: the counts 5 4 4,
        // the first point -4 -3 1 and the step 2 2 2.
        EXPECT_NE(c->getNecDeck().find(c == e ? "NE 0 5 4 4 -4 -3 1 2 2 2\n"
                                              : "NH 0 5 4 4 -4 -3 1 2 2 2\n"),
                  std::string::npos)
            << c->getNecDeck();
        // rfind with position 0 tests for a prefix, so whatever follows the engine's name, such as
        // a version, doesn't matter.
        EXPECT_EQ(c->getNecEngine().rfind("nec2c", 0), 0u);
        EXPECT_TRUE(c->getNecData()->isOverGround());
    }
    EXPECT_EQ(w.fileCell(0, GridData::TYPE_NEAR_E)->getNecData()->getNumX(), 0u);

    // Again: new names, the first results stay as they were.
    const std::string first = readFileBytes(w.docs.file(expected[0]));
    // Drops the records of the first run before new answers are queued for the second.
    dialogs().clear();
    dialogs().answerNext(chooseDeckFile());
    dialogs().answerFileDialog(wxString::FromUTF8(testDataPath("nec2c/dipole_E.nec")));
    dialogs().answerNext(smallBox(seen, "1"));
    w.command(w.fileRow(GridData::TYPE_NEAR_E), 1, kCompute);
    // Both names of the second run get the suffix _2, so files of one run stay recognisable as a
    // pair.
    EXPECT_EQ(filesIn(w.docs.path()),
              (std::vector<std::string>{
                  "Dipol_20m_ueber_Grund_14MHz_E.out", "Dipol_20m_ueber_Grund_14MHz_E_2.out",
                  "Dipol_20m_ueber_Grund_14MHz_H.out", "Dipol_20m_ueber_Grund_14MHz_H_2.out"}));
    EXPECT_EQ(readFileBytes(w.docs.file(expected[0])), first);
    // The cell now shows the newer result: from -4 to 4 in steps of 1 makes 9 points, against 5
    // before.
    EXPECT_EQ(e->getNecData()->getNumX(), 9u);

    // A file loaded by hand is no computed data set.
    e->setFileName(wxString::FromUTF8(w.docs.file(expected[0])));
    EXPECT_TRUE(e->getNecDeck().empty());
}

TEST(GridNec, EnvelopeAtTheGridEdgeOffersALargerGrid)
{
    NecWindow w;
    // The inputs the column needs for its limit distances. The antenna's name also ends up in the
    // file names checked below.
    const std::pair<GridTable::ID, const char*> values[] = {
        {GridTable::FREQUENCY, "14"},    {GridTable::POWER_PEP, "750"},
        {GridTable::ANTENNA_GAIN, "2"},  {GridTable::CABLE_LOSS_100M, "1"},
        {GridTable::CABLE_LENGTH, "10"}, {GridTable::EXTRA_LOSS, "0"},
        {GridTable::ANTENNA, "Dipol"}};
    for (const auto& v : values)
        w.table().SetValue(0, v.first, v.second);
    // Works out the column's results from these inputs before the command runs.
    w.table().calculateCol(0);
    DialogSeen seen;
    NecRequest second;
    dialogs().answerNext(chooseDeckFile());
    dialogs().answerFileDialog(wxString::FromUTF8(testDataPath("nec2c/dipole_E.nec")));
    dialogs().answerNext(smallBox(seen)); // 3 m under the wire at 750 W: the limit is on the edge
    // Accepts the larger grid that is offered. The dialog then opens a second time with the grown
    // box as its suggestion.
    dialogs().answerNext(wxID_YES);
    // Reads the second suggestion through getRequest without changing a field, then cancels, so no
    // second computation starts.
    dialogs().answerNext([&second](wxDialog* d) {
        wxString reason;
        if (auto* dlg = dynamic_cast<NecDialog*>(d))
        {
            EXPECT_TRUE(dlg->getRequest(second, reason)) << reason;
        }
        return int(wxID_CANCEL);
    });
    w.command(w.fileRow(GridData::TYPE_NEAR_E), 0, kCompute);

    // The antenna dialog, the file dialog, the computation dialog, the question and the second
    // computation dialog, which makes record 3 the question.
    ASSERT_EQ(dialogs().records().size(), 5u);
    EXPECT_NE(dialogs().records()[3].message.Find("Rand des berechneten Gitters"), wxNOT_FOUND)
        << dialogs().records()[3].message;
    EXPECT_TRUE(w.grid->envelopeAtGridEdge(0, true));
    // Grown by a step on every side; the floor 1 m above the ground goes down to it, the top
    // to whole steps from there.
    EXPECT_DOUBLE_EQ(second.grid.x0, -6.0);
    // -4 to 4 grows by one step of 2 m on each side to -6 to 6, which makes 12/2+1 = 7 points.
    EXPECT_EQ(second.grid.nx, 7u);
    EXPECT_DOUBLE_EQ(second.grid.z0, 0.0);
    // The top moves from 7 to 9 m. Counted from the new floor at 0, whole steps of 2 m first cover
    // that at 10 m, so there are 10/2+1 = 6 points.
    EXPECT_EQ(second.grid.nz, 6u);
    // Cancelled the second time: the first results stay.
    EXPECT_EQ(filesIn(w.docs.path()),
              (std::vector<std::string>{"Dipol_14MHz_E.out", "Dipol_14MHz_H.out"}));
    EXPECT_TRUE(w.fileCell(0, GridData::TYPE_NEAR_H)->isValid());

    // At a watt the same grid holds the whole envelope: no question.
    w.table().SetValue(0, GridTable::POWER_PEP, "1");
    // The results have to be worked out again after the power changes, or the check below would
    // still use those for 750 W.
    w.table().calculateCol(0);
    EXPECT_FALSE(w.grid->envelopeAtGridEdge(0, true));
}

TEST(GridNec, WithoutBandTheDecksFrequencyIsOffered)
{
    // No frequency and no antenna name are entered, so the frequency must come from the deck and
    // the name from the deck's file.
    NecWindow w;
    DialogSeen seen;
    dialogs().answerNext(chooseDeckFile());
    dialogs().answerFileDialog(wxString::FromUTF8(testDataPath("nec2c/loop_H.nec")));
    dialogs().answerNext(smallBox(seen));
    w.command(w.fileRow(GridData::TYPE_NEAR_E), 0, kCompute);
    EXPECT_EQ(seen.frequency, "28,5");
    // With the common reach of wavelength/2π, 28,5 MHz gives about 1,67 m. 8 less 1,67 is 6,33,
    // which goes down to 6 on steps of half a metre.
    EXPECT_EQ(seen.zMin, "6"); // free space: 8 m less the reactive near field, on whole steps
    EXPECT_EQ(seen.spacing, "0,5");
    // The file name has a point in 28.5, although the dialog shows the same number with a comma.
    EXPECT_EQ(filesIn(w.docs.path()),
              (std::vector<std::string>{"loop_H_28.5MHz_E.out", "loop_H_28.5MHz_H.out"}));
}

TEST(GridNec, CancelAndFailuresChangeNothing)
{
    NecWindow w;
    GridData* e = w.fileCell(0, GridData::TYPE_NEAR_E);
    // Gives the cell a valid field to lose. Each cancelled or failed run below must leave this
    // file name in place.
    e->setFileName(wxString::FromUTF8(necSamplePath("inv_v_E.out")));
    ASSERT_TRUE(e->isValid());
    const std::string before = e->getNecData()->getFileName();
    dialogs().clear();

    NecDeck deck;
    ASSERT_TRUE(deck.read(readFileBytes(testDataPath("nec2c/dipole_E.nec"))));
    NecRequest request;
    request.mhz = 14.2;
    // 200 points each way make 8 million, enough work for a cancel to arrive before the end.
    request.grid.nx = request.grid.ny = request.grid.nz = 200;
    request.grid.dx = request.grid.dy = request.grid.dz = 0.1;
    // Cancelled at the first look, whenever that comes.
    EXPECT_FALSE(
        w.grid->runNearFields(0, deck, "dipole_E.nec", request, [](double) { return false; }));
    // After a cancel the cell keeps its old data, no partial output is left in the folder and no
    // message appears.
    EXPECT_EQ(e->getNecData()->getFileName(), before);
    EXPECT_TRUE(e->isValid());
    EXPECT_TRUE(filesIn(w.docs.path()).empty());
    EXPECT_TRUE(dialogs().records().empty());
    // The same with the progress window's own button.
    {
        // The braces limit the filter to this one run, so the progress windows of later runs
        // aren't cancelled.
        CancelPresser presser;
        // Without a callback the method opens its own progress window, which is where the filter
        // finds the button.
        EXPECT_FALSE(w.grid->runNearFields(0, deck, "dipole_E.nec", request));
        EXPECT_TRUE(presser.pressed);
        EXPECT_EQ(presser.label, "Abbrechen");
    }
    EXPECT_EQ(e->getNecData()->getFileName(), before);
    EXPECT_TRUE(filesIn(w.docs.path()).empty());
    EXPECT_TRUE(dialogs().records().empty());

    struct Case
    {
        const char* name;
        std::string deck; // written to a file and picked
        // Null leaves PATH alone. Any other text only says that PATH is to point to the empty
        // folder; the text itself isn't used as a path.
        const char* path; // PATH while the command runs
        const wchar_t* message;
        size_t dialogs; // antenna dialog, file dialog and message box
    };
    TempDir empty;
    // Copied into a string, because the pointer from getenv may no longer be valid after setenv.
    const std::string realPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The first deck is readable but has no EX card. The second is a good one, so only the engine
    // that can't be found is left as a cause.
    const Case cases[] = {
        {"no excitation", "CE\nGW 1 3 0 0 0 0 0 1 0.001\nGE 0\nEN\n", nullptr,
         L"Der NEC-Datei fehlt die Anregung (EX-Karte).", 3},
        {"no engine", readFileBytes(testDataPath("nec2c/dipole_E.nec")), "empty",
         L"Bitte das Debian-Paket „nec2c“ installieren", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dialogs().clear();
        ASSERT_TRUE(writeFileBytes(w.work.file("deck.nec"), c.deck));
        if (c.path)
            setenv("PATH", empty.path().c_str(), 1);
        dialogs().answerNext(chooseDeckFile());
        dialogs().answerFileDialog(wxString::FromUTF8(w.work.file("deck.nec")));
        w.command(w.fileRow(GridData::TYPE_NEAR_E), 0, kCompute);
        // Put back straight after the command and before the assertion, which may leave the test
        // and would otherwise pass the empty PATH on to later tests.
        setenv("PATH", realPath.c_str(), 1);
        // Three dialogs mean that the failure was reported before the computation dialog opened,
        // so the message box is the last record.
        ASSERT_EQ(dialogs().records().size(), c.dialogs);
        EXPECT_NE(dialogs().records().back().message.Find(c.message), wxNOT_FOUND)
            << dialogs().records().back().message;
        EXPECT_EQ(e->getNecData()->getFileName(), before);
        EXPECT_TRUE(filesIn(w.docs.path()).empty());
    }
}

TEST(GridNec, DialogChecksTheRequest)
{
    NecRequest suggested;
    suggested.mhz = 7.1;
    suggested.grid.nx = 3;
    // The dialog isn't shown. The test writes to its fields directly and asks for the request, so
    // one dialog serves all the cases.
    NecDialog dlg(testFrame(), "x.nec", suggested, "Quelle");
    struct Case
    {
        const char* freq;
        bool e, h;
        const char* spacing;
        const char* zMax;
        const wchar_t* reason; // null: a valid request
        // Expected points in z, compared only for a valid request. It is 0 in the cases that are
        // refused.
        unsigned nz;
    };
    // 0 to 2 in steps of 0.5 gives 5 points. A top of -2 lies below the bottom at 0. A spacing of
    // 0.001 on sides of 10 m asks for 10001 points in x and in y alone, which is over the limit.
    const Case cases[] = {
        {"7,1", true, false, "0.5", "2", nullptr, 5},
        {"7.1", true, true, "0.3", "1", nullptr, 4}, // 0 .. 0.9 in whole steps
        {"", true, true, "1", "2", L"Frequenz", 0},
        {"7", false, false, "1", "2", L"E-Feld, H-Feld oder beide", 0},
        {"7", true, true, "0", "2", L"Gitterabstand", 0},
        {"7", true, true, "1", "-2", L"Bereich", 0},
        {"7", true, true, "0.001", "2", L"mehr als", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.freq + std::string(" ") + c.spacing + " " + c.zMax);
        // Each case sets every field it depends on, so nothing left over from the case before
        // decides the result.
        dlg.m_Frequency->SetValue(c.freq);
        dlg.m_E->SetValue(c.e);
        dlg.m_H->SetValue(c.h);
        dlg.m_Spacing->SetValue(c.spacing);
        for (int k = 0; k < 3; ++k)
        {
            dlg.m_Min[k]->SetValue("0");
            // x and y stay at 0 to 10. Only the top of z varies, which is why nz is the count that
            // gets compared.
            dlg.m_Max[k]->SetValue(k == 2 ? c.zMax : "10");
        }
        NecRequest r;
        wxString reason;
        EXPECT_EQ(dlg.getRequest(r, reason), c.reason == nullptr) << reason;
        if (c.reason)
        {
            EXPECT_NE(reason.Find(c.reason), wxNOT_FOUND) << reason;
            // The label for the number of points shows the same text that getRequest returns, so
            // the user sees the reason before confirming.
            EXPECT_EQ(dlg.m_Points->GetLabel(), reason);
        }
        else
        {
            EXPECT_EQ(r.grid.nz, c.nz);
            EXPECT_EQ(r.e, c.e);
            EXPECT_EQ(r.h, c.h);
        }
    }
    // A large computation is pointed out before it starts.
    dlg.m_Frequency->SetValue("7");
    // The box of the last case is still set, 10 by 10 by 2 m, so this makes 201 × 201 × 41, about
    // 1,66 million points for each field. With a spacing of 1 there are only 363, and the warning
    // goes away.
    dlg.m_Spacing->SetValue("0.05");
    EXPECT_FALSE(dlg.m_Warning->GetLabel().empty());
    dlg.m_Spacing->SetValue("1");
    EXPECT_TRUE(dlg.m_Warning->GetLabel().empty());
}

// A field the user leaves shows the number read from it, by the rule of every input field.
TEST(GridNec, DialogShowsWhatItRead)
{
    NecRequest suggested;
    suggested.mhz = 7.1;
    suggested.grid.nx = 3;
    NecDialog dlg(testFrame(), "x.nec", suggested, "Quelle");
    EXPECT_EQ(dlg.m_Frequency->GetValue(), "7,1");
    // Numbers are written back in German notation without grouping or extra zeros. Text that isn't
    // a number stays as typed, so the user can correct it.
    const struct
    {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"1.500", "1500"}, {"2.5", "2,5"}, {" 0,50 ", "0,5"}, {"7,1", "7,1"}, {"sieben", "sieben"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // ChangeValue sends no text event, so a change in the shown text can only come from
        // leaving the field.
        dlg.m_Max[0]->ChangeValue(c.typed);
        // The loss of focus is sent by hand, because the dialog isn't on the screen and its fields
        // never get the real focus.
        wxFocusEvent left(wxEVT_KILL_FOCUS, dlg.m_Max[0]->GetId());
        left.SetEventObject(dlg.m_Max[0]);
        dlg.m_Max[0]->GetEventHandler()->ProcessEvent(left);
        EXPECT_EQ(dlg.m_Max[0]->GetValue(), c.shown);
    }
    // The request takes the number as read: 1.500 m are 1500 m, no less.
    for (int k = 0; k < 3; ++k)
    {
        dlg.m_Min[k]->SetValue("0");
        // y and z run from 0 to 0, one point each, which is still a valid range.
        dlg.m_Max[k]->SetValue(k == 0 ? "1.500" : "0");
    }
    dlg.m_Spacing->SetValue("500");
    NecRequest r;
    wxString reason;
    ASSERT_TRUE(dlg.getRequest(r, reason)) << reason;
    // 0 to 1500 in steps of 500 gives 4 points. Read as 1,5 m, the same text would leave just one.
    EXPECT_EQ(r.grid.nx, 4u);
}

TEST(GridNec, ProjectKeepsTheDeckOfAComputedField)
{
    NecWindow w;
    GridData* e = w.fileCell(1, GridData::TYPE_NEAR_E);
    GridData* h = w.fileCell(1, GridData::TYPE_NEAR_H);
    e->setFileName(wxString::FromUTF8(necSamplePath("inv_v_E.out")));
    h->setFileName(wxString::FromUTF8(necSamplePath("inv_v_H.out")));
    // Umlauts, an ampersand, angle brackets and line breaks have to survive being written to XML
    // and read back unchanged.
    const std::string deck =
        "CM Grüße & <Tag>\nCE\nGW 1 9 0 -9.5 4 0 -0.3 10 0.001\nGE 1\nGN 1\n"
        "EX 0 2 1 0 1 0\nFR 0 1 0 0 7.1 0\nNE 0 9 17 9 -6 -12 0 1.5 1.5 1.5\nEN\n";
    // Has to come after setFileName, which drops the deck of the cell.
    e->setNecRun(deck, "nec2c 1.3");
    const wxString project = wxString::FromUTF8(w.work.file("p.xml"));
    ASSERT_TRUE(w.grid->save(project));

    // The element sits inside the E field's data; the H field has none.
    const std::string xml = readFileBytes(w.work.file("p.xml"));
    const std::size_t at = xml.find("<NECDeck Engine=\"nec2c 1.3\">");
    ASSERT_NE(at, std::string::npos);
    // Only the E field was given a deck, so a second element would mean that the H field had
    // written one too.
    EXPECT_EQ(xml.find("<NECDeck", at + 1), std::string::npos);
    // rfind returns npos, the largest value, when there is no opening tag, so this also fails if
    // the element stands before any field data.
    EXPECT_LT(xml.rfind("<Nahfelddaten>", at), at);
    EXPECT_GT(xml.find("</Nahfelddaten>", at), at);

    // Empties both cells, so that what is found after loading must come from the project file.
    e->setFileName("");
    h->setFileName("");
    ASSERT_TRUE(w.grid->load(project));
    // The cells are looked up again, since pointers from before the load may no longer belong to
    // the table.
    e = w.fileCell(1, GridData::TYPE_NEAR_E);
    h = w.fileCell(1, GridData::TYPE_NEAR_H);
    EXPECT_EQ(e->getNecDeck(), deck);
    EXPECT_EQ(e->getNecEngine(), "nec2c 1.3");
    EXPECT_EQ(e->getNecData()->getNumX(), 9u);
    EXPECT_TRUE(h->getNecDeck().empty());
    EXPECT_EQ(h->getNecData()->getNumX(), 9u);
    // Both were computed over perfect ground, and are so again.
    EXPECT_TRUE(e->getNecData()->isOverGround());
    EXPECT_TRUE(h->getNecData()->isOverGround());

    // Saved before the ground was kept: a computed set takes it from its deck (GN 1, over
    // ground); a set loaded from a file has nothing to tell it and counts as free space.
    std::string unmarked = xml;
    // Removes each ground marker in turn. The search starts over after every removal and ends when
    // none is left.
    for (std::size_t g; (g = unmarked.find("<Ground>1</Ground>")) != std::string::npos;)
        unmarked.erase(g, std::string("<Ground>1</Ground>").size());
    // Makes sure that there were markers to remove, or the load below would only repeat the one
    // above.
    ASSERT_NE(unmarked, xml);
    ASSERT_TRUE(writeFileBytes(w.work.file("unmarked.xml"), unmarked));
    ASSERT_TRUE(w.grid->load(wxString::FromUTF8(w.work.file("unmarked.xml"))));
    EXPECT_TRUE(w.fileCell(1, GridData::TYPE_NEAR_E)->getNecData()->isOverGround());
    EXPECT_FALSE(w.fileCell(1, GridData::TYPE_NEAR_H)->getNecData()->isOverGround());

    // Copies of a column carry it; a project written before the element existed loads.
    w.grid->CopyColumn(1);
    EXPECT_EQ(w.fileCell(3, GridData::TYPE_NEAR_E)->getNecDeck(), deck);
    std::string old = xml;
    // Cuts from the opening tag to the end of the closing one. The 10 is the length of
    // "</NECDeck>", as find returns where that tag begins.
    old.erase(at, xml.find("</NECDeck>", at) + 10 - at);
    ASSERT_TRUE(writeFileBytes(w.work.file("old.xml"), old));
    ASSERT_TRUE(w.grid->load(wxString::FromUTF8(w.work.file("old.xml"))));
    e = w.fileCell(1, GridData::TYPE_NEAR_E);
    EXPECT_TRUE(e->getNecDeck().empty());
    // Without its deck the field keeps its data and simply counts as one that was loaded from a
    // file.
    EXPECT_EQ(e->getNecData()->getNumX(), 9u);
}
