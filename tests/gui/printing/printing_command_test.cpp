// The print command of the configuration window.
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/printdlg.h>

#include "guitest.h"
#include "printtest.h"
#include "table/gridframe.h"

// The configuration window in a temporary working folder with a configuration folder of
// its own.
class QuickPrintCommand : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxSetWorkingDirectory(wxString::FromUTF8(dir.path())));
        ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(dir.file("config"))));
        FileIO::getInstance()->setConfigPath(wxString::FromUTF8(dir.file("config/")));
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        processEvents();
        wxSetWorkingDirectory(oldCwd);
    }
    void openWindow()
    {
        frame = new GridFrame();
        processEvents();
        dialogs().clear();
    }

    FileIOGuard guard;
    TempDir dir;
    wxString oldCwd = wxGetCwd();
    GridFrame* frame = nullptr;
};

TEST_F(QuickPrintCommand, PrintButtonAsksThroughThePrintDialog)
{
    openWindow();

    auto press = [this] {
        wxCommandEvent e(wxEVT_BUTTON, 6);
        e.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(e);
        processEvents();
    };
    // The form declares a sketch of the controllable area as attached: without a site plan
    // the user is asked first, and nothing happens on "Abbrechen".
    dialogs().answerNext(wxID_NO);
    press();
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].title, "Kein Lageplan");
    EXPECT_TRUE(dialogs().records()[0].message.Contains(L"maßstäbliche Skizze"));
    dialogs().clear();

    // The dialog offers the job's pages on A4 portrait; cancelled, nothing is printed.
    wxPrintDialogData offered;
    dialogs().answerNext(wxID_YES);
    dialogs().answerNext([&](wxDialog* d) {
        if (auto* pd = dynamic_cast<wxPrintDialogBase*>(d))
            offered = pd->GetPrintDialogData();
        return wxID_CANCEL;
    });
    testing::internal::CaptureStdout();
    press();
    std::string out = testing::internal::GetCapturedStdout();

    ASSERT_EQ(dialogs().records().size(), 2u);
    EXPECT_TRUE(dialogs().records()[1].className.Contains("PrintDialog"))
        << dialogs().records()[1].className;
    EXPECT_EQ(out.find("beginning to print document"), std::string::npos) << out;
    EXPECT_EQ(offered.GetPrintData().GetPaperId(), wxPAPER_A4);
    EXPECT_EQ(offered.GetPrintData().GetOrientation(), wxPORTRAIT);
    EXPECT_EQ(offered.GetNoCopies(), 1);
    // The three sheets and one page for the window's three empty configurations.
    EXPECT_EQ(offered.GetMinPage(), 1);
    EXPECT_EQ(offered.GetMaxPage(), 4);
}

TEST_F(QuickPrintCommand, SavePdfButtonWritesTheDeclarationWithoutThePrintDialog)
{
    FileIO::getInstance()->setCall(L"DL9PDF");
    FileIO::getInstance()->setCity(L"Görlitz");

    openWindow();
    // Each time asked first about the missing site plan, and told to go on.
    auto press = [this] {
        dialogs().answerNext(wxID_YES);
        wxCommandEvent e(wxEVT_BUTTON, 7);
        e.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(e);
        processEvents();
    };

    // Cancelled: nothing is written.
    testing::internal::CaptureStdout();
    press();
    ASSERT_EQ(dialogs().records().size(), 2u);
    EXPECT_EQ(dialogs().records()[0].title, "Kein Lageplan");
    EXPECT_EQ(dialogs().records()[1].className, "wxFileDialog");
    EXPECT_EQ(dialogs().records()[1].title, "Als PDF speichern");
    dialogs().clear();

    // A name without extension gets ".pdf"; the same pages as the printout, text selectable.
    dialogs().answerNext(wxID_YES);
    dialogs().answerFileDialog(wxString::FromUTF8(dir.file("anzeige")));
    wxCommandEvent save(wxEVT_BUTTON, 7);
    frame->GetEventHandler()->ProcessEvent(save);
    processEvents();
    const std::string pdf = dir.file("anzeige.pdf");
    ASSERT_TRUE(wxFileExists(wxString::FromUTF8(pdf)));
    EXPECT_EQ(dialogs().records().size(), 2u);
    EXPECT_NE(runCommand("pdfinfo '" + pdf + "'").find("Pages:           4\n"), std::string::npos);
    const std::string text = runCommand("pdftotext -enc UTF-8 '" + pdf + "' -");
    for (const char* t :
         {"Anlage 1, Blatt 1 von 3", "Görlitz", "DL9PDF", "Konfiguration", "Seite 4"})
        EXPECT_NE(text.find(t), std::string::npos) << t;

    // A name that cannot be written is reported and leaves nothing behind.
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(dir.file("ordner.pdf"))));
    dialogs().clear();
    dialogs().answerNext(wxID_YES);
    dialogs().answerFileDialog(wxString::FromUTF8(dir.file("ordner.pdf")));
    dialogs().answerNext(wxID_OK);
    frame->GetEventHandler()->ProcessEvent(save);
    processEvents();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(dialogs().records().size(), 3u);
    EXPECT_EQ(dialogs().records()[2].title, "Speichern fehlgeschlagen");
    EXPECT_TRUE(
        dialogs().records()[2].message.Contains(wxString::FromUTF8(dir.file("ordner.pdf"))));
    wxArrayString files;
    wxDir::GetAllFiles(wxString::FromUTF8(dir.path()), &files, "*.tmp");
    EXPECT_TRUE(files.empty());
}

// With every EIRP below 10 W no declaration is needed: the window says so above the table,
// and printing or saving asks first; at 10 W on one configuration neither happens.
TEST_F(QuickPrintCommand, EirpBelowTenWattsIsPointedOutBeforePrinting)
{
    openWindow();
    GridTable& table = *frame->m_Grid->getTable();
    for (int col = 0; col < table.GetNumberCols(); ++col)
    {
        fillPlainInputs(table, col);
        // 9,996 W are below the limit and must not read as 10,00 W.
        table.SetValue(col, GridTable::POWER_PEP, col == 0 ? "9,996" : "2");
        table.SetValue(col, GridTable::ANTENNA_GAIN, "0");
    }
    auto press = [this](int id) {
        wxCommandEvent e(wxEVT_BUTTON, id);
        e.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(e);
        processEvents();
    };
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(frame->m_EirpNote->IsShown());
    EXPECT_TRUE(frame->m_EirpNote->GetLabel().Contains(L"unter 10 W (höchstens 9,99 W)"))
        << frame->m_EirpNote->GetLabel();

    // Declined, neither the print dialog nor the file dialog opens.
    for (int id : {6, 7})
    {
        dialogs().clear();
        dialogs().answerNext(wxID_NO);
        press(id);
        ASSERT_EQ(dialogs().records().size(), 1u) << id;
        EXPECT_EQ(dialogs().records()[0].title, L"Keine Anzeige nötig?");
        EXPECT_TRUE(dialogs().records()[0].message.Contains(L"§ 9 BEMFV"));
    }
    // Wanted all the same (and without a site plan, which is asked about next), the PDF is
    // written.
    dialogs().clear();
    dialogs().answerNext(wxID_YES);
    dialogs().answerNext(wxID_YES);
    dialogs().answerFileDialog(wxString::FromUTF8(dir.file("anzeige.pdf")));
    testing::internal::CaptureStdout();
    press(7);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(dialogs().records().size(), 3u);
    EXPECT_EQ(dialogs().records()[1].title, L"Kein Lageplan");
    EXPECT_TRUE(wxFileExists(wxString::FromUTF8(dir.file("anzeige.pdf"))));

    // 10 W on one configuration: no note, no question about it.
    table.SetValue(2, GridTable::POWER_PEP, "10");
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(frame->m_EirpNote->IsShown());
    dialogs().clear();
    dialogs().answerNext(wxID_YES);
    press(7);
    ASSERT_EQ(dialogs().records().size(), 2u);
    EXPECT_EQ(dialogs().records()[0].title, L"Kein Lageplan");
    EXPECT_EQ(dialogs().records()[1].className, "wxFileDialog");
}
