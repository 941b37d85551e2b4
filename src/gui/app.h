#pragma once
#include <wx/app.h>

class MainFrame;
class GridFrame;

// The application object: prepares the process and opens the two windows.
class MyApp : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;

    MainFrame* m_MainFrame = nullptr;
    GridFrame* m_GridFrame = nullptr;
};

wxDECLARE_APP(MyApp);
