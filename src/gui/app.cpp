// The application object: start-up, the user's folders and the two windows.
#include "app.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/splash.h>
#include <wx/stdpaths.h>

#include "grid.h"
#include "io.h"
#include "main.h"

namespace
{
// The per-user data folder of the program: on Linux after the XDG layout (wxWidgets 3.2
// still puts it straight into the home folder), elsewhere where the platform keeps it.
wxString userDataDir(const wxString& appName)
{
#if defined(__UNIX__) && !defined(__WXOSX__)
    wxString base;
    if (!wxGetEnv("XDG_DATA_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxFileName::GetHomeDir() + "/.local/share";
    wxFileName dir = wxFileName::DirName(base);
    dir.AppendDir(appName);
    return dir.GetPath();
#else
    wxUnusedVar(appName);
    return wxStandardPaths::Get().GetUserDataDir();
#endif
}
} // namespace

bool MyApp::OnInit()
{
    wxInitAllImageHandlers();

    // The splash image is optional; a missing or broken file only means no splash.
    {
        wxLogNull quiet;
        wxBitmap splash;
        if (wxFileName::FileExists("splash.png") &&
            splash.LoadFile("splash.png", wxBITMAP_TYPE_PNG))
        {
            new wxSplashScreen(splash, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, 7000, nullptr,
                               wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxSIMPLE_BORDER | wxSTAY_ON_TOP);
        }
    }
    wxYield();

    // The directory names must not depend on what the executable was renamed to.
    SetAppName("quorvelantis");
    const wxString sep(wxFileName::GetPathSeparators()[0]);
    const wxString configDir = userDataDir(GetAppName());
    const wxString documentsDir =
        wxStandardPaths::Get().GetDocumentsDir() + sep + wxGetTranslation("QUORVELANTIS");

    {
        // Not reported here: a directory that is missing shows up when a file is written.
        // The parents are created too, since the XDG data folder may not exist yet.
        wxLogNull quiet;
        if (!wxDirExists(documentsDir))
            wxDir::Make(documentsDir, 0777, wxPATH_MKDIR_FULL);
        if (!wxDirExists(configDir))
            wxDir::Make(configDir, 0777, wxPATH_MKDIR_FULL);
    }
    FileIO::getInstance()->setDocumentsPath(documentsDir + sep);
    FileIO::getInstance()->setConfigPath(configDir + sep);

    m_MainFrame = new MainFrame();
    m_GridFrame = new GridFrame();
    m_GridFrame->Move(0, 0);
    m_MainFrame->Move(32, 32);
    // The configuration window ends up in front.
    m_MainFrame->Show();
    m_MainFrame->Raise();
    m_GridFrame->Show();
    m_GridFrame->Raise();
    return true;
}

int MyApp::OnExit()
{
    if (m_GridFrame)
        m_GridFrame->Hide();
    if (m_MainFrame)
        m_MainFrame->Hide();
    return 0;
}
