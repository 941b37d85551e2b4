// The GUI harness itself: dialogs never block and are recorded.
#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "guitest.h"
#include "testutil.h"

// Checks the dialog recorder that the test program's modal hook calls: each modal call is
// recorded, answered and returns at once, and the list starts empty for every test.
TEST(Harness, MessageBoxIsRecordedAndAnswered)
{
    int rc = wxMessageBox("Text der Meldung", "Message", wxOK | wxCENTRE);
    // wxMessageBox translates the recorder's wxID_OK into the style flag wxOK; ShowModal below
    // returns the id itself.
    EXPECT_EQ(rc, wxOK);
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].title, "Message");
    EXPECT_EQ(dialogs().records()[0].message, "Text der Meldung");
}

TEST(Harness, QueuedAnswersAreUsedInOrder)
{
    TempDir dir;
    const std::string file = dir.file("some file.out");
    ASSERT_TRUE(writeFileBytes(file, "x"));
    // Answers are taken from the front of the queue, so they are queued in the order the dialogs
    // open.
    dialogs().answerNext(wxID_NO);
    dialogs().answerFileDialog(wxString::FromUTF8(file));
    wxMessageDialog ask(testFrame(), "Frage?", "Programm beenden?", wxYES_NO);
    EXPECT_EQ(ask.ShowModal(), wxID_NO);
    wxFileDialog fd(testFrame(), "NEC2-E-Nahfeld importieren...", "", "", "*.out", wxFD_OPEN);
    EXPECT_EQ(fd.ShowModal(), wxID_OK);
    EXPECT_EQ(fd.GetPath(), wxString::FromUTF8(file));
    ASSERT_EQ(dialogs().records().size(), 2u);
    EXPECT_EQ(dialogs().records()[1].title, "NEC2-E-Nahfeld importieren...");
}
