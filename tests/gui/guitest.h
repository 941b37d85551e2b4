#pragma once
// Harness for tests that use real wxWidgets windows under Xvfb.
#include <deque>
#include <functional>
#include <vector>

#include <string>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/string.h>

// One modal dialog or message box that a test ran into.
struct DialogRecord
{
    wxString className; // e.g. "wxMessageDialog", "wxFileDialog"
    wxString title;
    wxString message; // message boxes only
};

// Answers every modal dialog so that no test ever blocks. Tests queue answers with
// answerNext(); without a queued answer a dialog is answered with wxID_CANCEL, except a
// message box with an OK button only, which gets wxID_OK.
class DialogRecorder
{
public:
    using Answer = std::function<int(wxDialog*)>;

    void answerNext(Answer answer) { m_Answers.push_back(std::move(answer)); }
    void answerNext(int id)
    {
        m_Answers.push_back([id](wxDialog*) { return id; });
    }
    // A file dialog answered with OK and the given path (for an open dialog the file
    // must exist: the GTK chooser only takes over existing files).
    void answerFileDialog(const wxString& path);

    const std::vector<DialogRecord>& records() const { return m_Records; }
    void clear()
    {
        m_Records.clear();
        m_Answers.clear();
    }
    size_t pendingAnswers() const { return m_Answers.size(); }

    int onDialog(wxDialog* dialog);

private:
    std::vector<DialogRecord> m_Records;
    std::deque<Answer> m_Answers;
};

DialogRecorder& dialogs();

// A hidden top-level frame to parent the windows under test.
wxFrame* testFrame();

// Lets pending events run (paint, size, idle).
void processEvents();

// Runs the application's main loop with `action` started from inside it; true when the
// code under test ended the loop through wxApp::Exit within ten seconds.
bool endsTheMainLoop(std::function<void()> action);

// Collects the trace lines the program logs with --verbose while it lives, one per line.
class TraceLines : public wxLog
{
public:
    TraceLines();
    ~TraceLines() override;
    TraceLines(const TraceLines&) = delete;
    TraceLines& operator=(const TraceLines&) = delete;

    std::string text;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    wxLog* m_Previous = nullptr;
    bool m_WasVerbose = false;
};
