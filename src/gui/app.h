#pragma once
#include <wx/app.h>
#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>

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

// The images built into the program, by name ("mainIcon", "envIcon", ...); an empty
// bundle for an unknown name.
wxBitmapBundle resourceBitmap(const wxString& name, const wxSize& size = wxSize(32, 32));

// A window icon in the sizes 16, 24, 32, 48, 56 and 64 pixels.
wxIconBundle resourceIcons(const wxString& name);
