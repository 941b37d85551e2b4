// Entry point of the window tests: starts wx, the hidden parent frame and the dialog recorder.
#include "guitest.h"
#include "language.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

namespace
{
wxFrame* g_Frame = nullptr;

class RecordingHook : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override { return dialogs().onDialog(dialog); }
    void Exit(wxDialog*) override {}
};

void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE() << "wxWidgets assertion: " << cond << " " << msg << " in " << func << " at "
                  << file << ":" << line;
}

class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

// Clears recorded dialogs between tests and reports answers a test queued but never used.
class DialogListener : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { dialogs().clear(); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (dialogs().pendingAnswers() != 0)
            ADD_FAILURE() << "queued dialog answers were not used";
        dialogs().clear();
    }
};
} // namespace

DialogRecorder& dialogs()
{
    static DialogRecorder recorder;
    return recorder;
}

void DialogRecorder::answerFileDialog(const wxString& path)
{
    answerNext([path](wxDialog* d) {
        if (auto* fd = dynamic_cast<wxFileDialog*>(d))
        {
            fd->SetPath(path);
            // The GTK chooser takes the file over asynchronously while it reads the folder.
            wxStopWatch sw;
            while (fd->GetPath() != path && sw.Time() < 3000)
            {
                wxYield();
                wxMilliSleep(5);
            }
        }
        return wxID_OK;
    });
}

int DialogRecorder::onDialog(wxDialog* dialog)
{
    DialogRecord rec;
    if (dialog->GetClassInfo())
        rec.className = dialog->GetClassInfo()->GetClassName();
    rec.title = dialog->GetTitle();
    if (auto* fd = dynamic_cast<wxFileDialog*>(dialog))
        rec.title = fd->GetMessage(); // GTK keeps a file dialog's title as its message
    auto* msg = dynamic_cast<wxMessageDialogBase*>(dialog);
    if (msg)
        rec.message = msg->GetMessage();
    m_Records.push_back(rec);

    if (!m_Answers.empty())
    {
        Answer a = m_Answers.front();
        m_Answers.pop_front();
        return a(dialog);
    }
    if (msg)
    {
        long style = msg->GetMessageDialogStyle();
        if (!(style & (wxYES_NO | wxCANCEL)))
            return wxID_OK;
    }
    return wxID_CANCEL;
}

TraceLines::TraceLines()
{
    m_WasVerbose = wxLog::GetVerbose();
    m_Previous = wxLog::SetActiveTarget(this);
    wxLog::SetVerbose(true);
}

TraceLines::~TraceLines()
{
    wxLog::SetVerbose(m_WasVerbose);
    wxLog::SetActiveTarget(m_Previous);
}

void TraceLines::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&)
{
    if (level == wxLOG_Info)
        text += msg.utf8_str() + std::string("\n");
}

wxFrame* testFrame()
{
    return g_Frame;
}

void processEvents()
{
    for (int i = 0; i < 5; ++i)
    {
        wxTheApp->ProcessPendingEvents();
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxYield();
    }
}

bool endsTheMainLoop(std::function<void()> action)
{
    bool timedOut = false;
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        timedOut = true;
        wxTheApp->ExitMainLoop();
    });
    guard.StartOnce(10000);
    wxTheApp->CallAfter(action);
    wxTheApp->MainLoop();
    guard.Stop();
    return !timedOut;
}

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    {
        std::fprintf(stderr, "test_gui needs a display: run it under xvfb-run -a\n");
        return 2;
    }
    // The locale and texts as the program sets them up.
    useUserLocale();
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit())
    {
        std::fprintf(stderr, "wxWidgets could not be initialised (no display?)\n");
        return 2;
    }
    useGermanToolkitTexts();
    wxSetAssertHandler(failOnAssert);
    // Log messages go to standard error: a log window would be a dialog nobody answers.
    delete wxLog::SetActiveTarget(new wxLogStderr);

    RecordingHook hook;
    hook.Register();

    g_Frame = new wxFrame(nullptr, wxID_ANY, "test frame", wxDefaultPosition, wxSize(800, 600));

    ::testing::UnitTest::GetInstance()->listeners().Append(new DialogListener);
    // The tests run inside the application's main loop, as the program's own code does:
    // progress dialogs and deferred deletions then find the loop they expect.
    int rc = 1;
    wxTheApp->CallAfter([&rc] {
        rc = RUN_ALL_TESTS();
        g_Frame->Destroy();
        wxTheApp->ExitMainLoop();
    });
    wxTheApp->OnRun();

    processEvents();
    hook.Unregister();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
