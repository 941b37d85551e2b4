#pragma once
#include <functional>

#include <wx/progdlg.h>
#include <wx/utils.h>

// A progress dialog for one piece of work, with the rest of the program disabled meanwhile:
// the dialog lets events through while it updates, and the user must not change the data
// under the work. It is gone with the object, so a message about the result that follows
// is never hidden behind it. Core code reports through the plain callbacks.
class ProgressWindow
{
public:
    enum STYLE
    {
        PLAIN,
        CANCELLABLE // with a button "Abbrechen"
    };

    // Without a message the title says what is going on.
    explicit ProgressWindow(const wxString& title, const wxString& message = wxString(),
                            wxWindow* parent = nullptr, STYLE style = PLAIN);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // Shows how much is done, in percent (taken into 0..100) or as a fraction of 1; false
    // once the user cancelled.
    bool percent(int percent);
    bool fraction(double done);
    // The same as callbacks: in percent, as the envelopes and the reader count, and in
    // fractions, as the engine runner does.
    std::function<bool(int)> callback();
    std::function<bool(double)> fractionCallback();

    wxProgressDialog& dialog() { return m_Dialog; }

private:
    wxProgressDialog m_Dialog;
    wxWindowDisabler m_Disabler;
};
