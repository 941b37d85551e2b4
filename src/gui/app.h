#pragma once
#include <memory>

#include <wx/app.h>
#include <wx/gdicmn.h>
#include <wx/timer.h>

class MainFrame;
class GridFrame;
class SingleInstance;
class wxFrame;
class wxWindow;

// The application object: prepares the process and opens the two windows.
class MyApp : public wxApp
{
public:
    MyApp();
    ~MyApp() override;

    bool OnInit() override;
    int OnExit() override;
    // Notes what the user does, so that the titles are brought up to date only then.
    int FilterEvent(wxEvent& event) override;

    // A project file another start of the program handed over (empty: just come forward).
    void openFromElsewhere(const wxString& project);

    MainFrame* m_MainFrame = nullptr;
    GridFrame* m_GridFrame = nullptr;
    // What the process returns when OnInit ends it before the windows open.
    int m_ExitCode = 0;

private:
    // Several times a second: an end asked for from outside, the titles, the recovery copy.
    void onWatch(wxTimerEvent& event);
    // After a run that did not end properly: offers the recovery copy it left.
    void offerRecovery();

    std::unique_ptr<SingleInstance> m_Instance;
    wxTimer m_Watch;
    int m_Ticks = 0;
    bool m_InputSeen = false;
};

// Ends the program as "Beenden" does, without asking first: the working state is written
// while the windows are still up, then the event loop ends and the windows go. When it
// cannot be written the user, told why, tries again, saves the project elsewhere or drops
// it; where the end may still be refused (`mayStay`), leaving that choice keeps the program
// running and returns false.
bool quitProgram(wxWindow* parent = nullptr, bool mayStay = false);

// Makes SIGTERM, SIGINT and SIGHUP (the desktop's logout, Ctrl+C, a closed terminal) end
// the program through quitProgram, from its event loop: the handler only sets a flag.
void catchEndSignals();
// True once one of those signals arrived.
bool endSignalled();

// Puts the field view's window on the left at the screen's height and the configuration
// window beside it on the right. Where the screen is too narrow for both, the configuration
// window covers the main window's right part rather than leaving the screen.
void placeWindows(wxFrame* mainFrame, wxFrame* gridFrame, const wxRect& screen);

wxDECLARE_APP(MyApp);
