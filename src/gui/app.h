#pragma once
#include <memory>

#include <wx/app.h>

class MainFrame;
class GridFrame;
class SingleInstance;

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

wxDECLARE_APP(MyApp);
