// Ending the program from the configuration window: the close question, the working state
// written while the windows are up, and the choice when it cannot be written.
#include <functional>

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include "gridframe_fixture.h"
#include "project/session.h"

namespace
{
// What the question after a failed save at the end showed.
struct Question
{
    bool asked = false;
    wxString message;
    long style = 0;
    wxString yes, no, cancel, help;
};

wxString withoutMnemonics(wxString label)
{
    label.Replace("&", "");
    label.Replace("_", "");
    return label;
}

// Notes the question and answers it with `id`, after `before` ran (while it is open).
DialogRecorder::Answer answerQuestion(Question& seen, int id, std::function<void()> before = {})
{
    return [&seen, id, before](wxDialog* dialog) {
        if (auto* ask = dynamic_cast<wxMessageDialog*>(dialog))
        {
            seen.asked = true;
            seen.message = ask->GetMessage();
            seen.style = ask->GetMessageDialogStyle();
            seen.yes = withoutMnemonics(ask->GetYesLabel());
            seen.no = withoutMnemonics(ask->GetNoLabel());
            seen.cancel = withoutMnemonics(ask->GetCancelLabel());
            seen.help = withoutMnemonics(ask->GetHelpLabel());
        }
        if (before)
            before();
        return id;
    };
}
} // namespace

TEST_F(ConfigWindow, AFailedSaveAtExitIsReported)
{
    ASSERT_TRUE(writeFileBytes(m_Dir.file("blocker"), "a file, not a folder"));
    openFrame();
    FileIO::getInstance()->setConfigPath(path("blocker/"));
    closeFrame();
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].title, "Speichern fehlgeschlagen");
    EXPECT_TRUE(dialogs().records()[0].message.Contains(path("blocker/userdata.xml")));
}

TEST_F(ConfigWindow, ClosingAsksAndNoKeepsTheWindow)
{
    openFrame();
    dialogs().answerNext(wxID_NO);
    m_Frame->Close();
    processEvents();
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].title, "Programm beenden?");
    EXPECT_EQ(dialogs().records()[0].message,
              wxString(L"Möchten Sie das Programm wirklich beenden?"));
    EXPECT_TRUE(m_Frame->IsShown());
    EXPECT_FALSE(m_Frame->IsBeingDeleted());
    EXPECT_TRUE(wxTopLevelWindows.Find(m_Frame));
}

TEST_F(ConfigWindow, ClosingWithYesEndsTheApplication)
{
    openFrame();
    dialogs().answerNext(wxID_YES);
    EXPECT_TRUE(endsTheMainLoop([this] { m_Frame->Close(); }));
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].title, "Programm beenden?");
    // Written before the window goes: nothing is left to write then.
    EXPECT_TRUE(wxFileExists(path("config/userdata.xml")));
    closeFrame();
    EXPECT_EQ(dialogs().records().size(), 1u);
}

TEST_F(ConfigWindow, AForcedCloseAsksNothingAndSavesTheState)
{
    openFrame();
    EXPECT_TRUE(endsTheMainLoop([this] { m_Frame->Close(true); }));
    EXPECT_TRUE(dialogs().records().empty());
    closeFrame();
    EXPECT_TRUE(wxFileExists(path("config/userdata.xml")));
}

// The state cannot be written (its folder is a file): before the windows go, the user is
// told why and chooses; each choice does what it says and nothing is asked afterwards.
TEST_F(ConfigWindow, AFailedSaveAtTheEndOffersRetryElsewhereOrDrop)
{
    ASSERT_TRUE(writeFileBytes(m_Dir.file("blocker"), "a file, not a folder"));
    struct Case
    {
        const char* name;
        int answer;
        bool stateWritten;
        bool elsewhereWritten;
    };
    const Case cases[] = {
        {"Erneut versuchen", wxID_YES, true, false},
        {"Anderswo speichern", wxID_NO, false, true},
        {"Verwerfen", wxID_HELP, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dialogs().clear();
        wxRemoveFile(path("config/userdata.xml"));
        wxRemoveFile(path("anderswo.xml"));
        FileIO::getInstance()->setConfigPath(path("config/"));
        openFrame();
        FileIO::getInstance()->setCall("DL1END");
        FileIO::getInstance()->setConfigPath(path("blocker/"));

        Question seen;
        dialogs().answerNext(wxID_YES); // "Programm beenden?"
        // Trying again works once the folder is back.
        const wxString config = path("config/");
        dialogs().answerNext(answerQuestion(seen, c.answer, [&c, config] {
            if (c.answer == wxID_YES)
                FileIO::getInstance()->setConfigPath(config);
        }));
        if (c.answer == wxID_NO)
            dialogs().answerFileDialog(path("anderswo.xml"));
        EXPECT_TRUE(endsTheMainLoop([this] { m_Frame->Close(); }));

        ASSERT_TRUE(seen.asked);
        EXPECT_TRUE(seen.message.Contains(path("blocker/userdata.xml")));
        EXPECT_TRUE(seen.message.Contains(L"Den Ordner gibt es nicht."));
        EXPECT_EQ(seen.yes, "Erneut versuchen");
        EXPECT_EQ(seen.no, "Anderswo speichern");
        EXPECT_EQ(seen.help, "Verwerfen");
        EXPECT_TRUE(seen.style & wxCANCEL); // the close can still be called off
        EXPECT_EQ(seen.cancel, "Abbrechen");

        const size_t asked = dialogs().records().size();
        closeFrame(); // nothing more to say once the windows go
        EXPECT_EQ(dialogs().records().size(), asked);
        EXPECT_EQ(wxFileExists(path("config/userdata.xml")), c.stateWritten);
        EXPECT_EQ(wxFileExists(path("anderswo.xml")), c.elsewhereWritten);
        if (c.stateWritten || c.elsewhereWritten)
        {
            const std::string saved =
                readFileBytes(m_Dir.file(c.stateWritten ? "config/userdata.xml" : "anderswo.xml"));
            EXPECT_NE(saved.find("DL1END"), std::string::npos);
        }
    }
}

// Calling the close off keeps the program as it was; a close that cannot be refused offers
// no way back, and leaving the question there drops nothing: it asks again.
TEST_F(ConfigWindow, AfterAFailedSaveTheCloseCanBeCalledOffWhereItCouldBefore)
{
    ASSERT_TRUE(writeFileBytes(m_Dir.file("blocker"), "a file, not a folder"));
    openFrame();
    FileIO::getInstance()->setCall("DL1END");
    FileIO::getInstance()->setConfigPath(path("blocker/"));

    Question stay;
    dialogs().answerNext(wxID_YES);
    dialogs().answerNext(answerQuestion(stay, wxID_CANCEL));
    m_Frame->Close();
    processEvents();
    ASSERT_TRUE(stay.asked);
    EXPECT_EQ(dialogs().records().size(), 2u);
    EXPECT_TRUE(m_Frame->IsShown());
    EXPECT_FALSE(m_Frame->IsBeingDeleted());
    EXPECT_EQ(FileIO::getInstance()->getCall(), "DL1END");

    Question forced, again;
    dialogs().answerNext(answerQuestion(forced, wxID_CANCEL));
    dialogs().answerNext(answerQuestion(again, wxID_HELP));
    EXPECT_TRUE(endsTheMainLoop([this] { m_Frame->Close(true); }));
    ASSERT_TRUE(forced.asked);
    ASSERT_TRUE(again.asked);
    EXPECT_FALSE(forced.style & wxCANCEL);
    EXPECT_EQ(dialogs().records().size(), 4u);
}
