#pragma once
#include <memory>

#include <wx/app.h>
#include <wx/gdicmn.h>

class MainFrame;
class GridFrame;
class SingleInstance;
class wxFrame;

// The application object: prepares the process and opens the two windows.
class MyApp : public wxApp
{
public:
    MyApp();
    ~MyApp() override;

    bool OnInit() override;
    int OnExit() override;

    // A project file another start of the program handed over (empty: just come forward).
    void openFromElsewhere(const wxString& project);

    MainFrame* m_MainFrame = nullptr;
    GridFrame* m_GridFrame = nullptr;
    // What the process returns when OnInit ends it before the windows open.
    int m_ExitCode = 0;

private:
    std::unique_ptr<SingleInstance> m_Instance;
};

// Puts the field view's window on the left at the screen's height and the configuration
// window beside it on the right. Where the screen is too narrow for both, the configuration
// window covers the main window's right part rather than leaving the screen.
void placeWindows(wxFrame* mainFrame, wxFrame* gridFrame, const wxRect& screen);

wxDECLARE_APP(MyApp);
