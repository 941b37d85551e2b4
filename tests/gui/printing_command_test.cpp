// The print command of the configuration window.
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/printdlg.h>

#include "grid.h"
#include "guitest.h"
#include "printtest.h"

TEST(QuickPrintCommand, PrintButtonAsksThroughThePrintDialog)
{
    FileIOGuard guard;
    TempDir dir;
    wxString oldCwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(wxString::FromUTF8(dir.path())));
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(dir.file("config"))));
    FileIO::getInstance()->setConfigPath(wxString::FromUTF8(dir.file("config/")));

    auto* frame = new GridFrame();
    processEvents();
    // Opening the window may queue events and dialogs of its own; they are worked off and their
    // records dropped, so the count of one below covers only the button press.
    dialogs().clear();

    // The dialog offers the job's pages on A4 portrait; cancelled, nothing is printed.
    wxPrintDialogData offered;
    // The answer has to be in place before the press, since the print dialog is modal and runs
    // within the event handling. The lambda copies the dialog's data because it is read after the
    // dialog has closed.
    dialogs().answerNext([&](wxDialog* d) {
        if (auto* pd = dynamic_cast<wxPrintDialogBase*>(d))
            offered = pd->GetPrintDialogData();
        return wxID_CANCEL;
    });
    testing::internal::CaptureStdout();
    wxCommandEvent press(wxEVT_BUTTON, 6);
    press.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(press);
    processEvents();
    std::string out = testing::internal::GetCapturedStdout();

    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_TRUE(dialogs().records()[0].className.Contains("PrintDialog"))
        << dialogs().records()[0].className;
    EXPECT_EQ(out.find("beginning to print document"), std::string::npos) << out;
    EXPECT_EQ(offered.GetPrintData().GetPaperId(), wxPAPER_A4);
    EXPECT_EQ(offered.GetPrintData().GetOrientation(), wxPORTRAIT);
    EXPECT_EQ(offered.GetNoCopies(), 1);
    // The three sheets and one page for the window's three empty configurations.
    EXPECT_EQ(offered.GetMinPage(), 1);
    EXPECT_EQ(offered.GetMaxPage(), 4);

    // Destroy only queues the deletion of a top-level window; the event pass after it carries the
    // deletion out before the working directory is restored.
    frame->Destroy();
    processEvents();
    wxSetWorkingDirectory(oldCwd);
}
