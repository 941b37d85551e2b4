// The application object: start-up, the user's folders and the two windows.
#include "app.h"

#include <algorithm>

#include <wx/dir.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/splash.h>
#include <wx/stdpaths.h>

#include "cmdline.h"
#include "table/gridframe.h"
#include "instance.h"
#include "project/io.h"
#include "main.h"
#include "resources.h"
#include "userdirs.h"

MyApp::MyApp() = default;
MyApp::~MyApp() = default;

bool MyApp::OnInit()
{
    // The folder names must not depend on what the executable was renamed to.
    SetAppName("quorvelantis");
    // The arguments after the program's name, as the toolkit left them.
    wxArrayString args = argv.GetArguments();
    if (!args.empty())
        args.RemoveAt(0);
    const CommandLine line = parseCommandLine(args);
    const wxString project = line.m_Mode == CommandLine::START ? line.m_Project : wxString();

    // A second start hands its file to the running program, which alone writes the state.
    m_Instance = std::make_unique<SingleInstance>(userRuntimeDir(GetAppName()));
    if (!m_Instance->isFirst())
    {
        if (m_Instance->passToFirst(project))
        {
            m_ExitCode = 0;
            return false;
        }
        wxMessageBox(_(L"Quorvelantis läuft bereits, antwortet aber nicht.\nBitte beende das "
                       L"laufende Programm und starte es dann neu."),
                     _(L"Quorvelantis läuft bereits"), wxOK | wxCENTRE | wxICON_ERROR);
        m_ExitCode = 1;
        return false;
    }
    m_Instance->listen([this](const wxString& path) { openFromElsewhere(path); });
    if (!m_Instance->problem().empty())
        wxMessageBox(m_Instance->problem(), _(L"Quorvelantis"), wxOK | wxCENTRE | wxICON_WARNING);

    wxInitAllImageHandlers();

    // The splash image is built in, like the icons.
    const wxBitmap splash = resourceBitmap("splash").GetBitmap(wxDefaultSize);
    if (splash.IsOk())
    {
        new wxSplashScreen(splash, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, 7000, nullptr,
                           wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxSIMPLE_BORDER | wxSTAY_ON_TOP);
    }
    wxYield();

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

    // Without any state of the user's yet, the demo project built into the program shows
    // what it does.
    const bool firstStart =
        !wxFileExists(configDir + sep + _(L"userdata.xml")) && !wxFileExists(_(L"userdata.xml"));
    m_MainFrame = new MainFrame();
    m_GridFrame = new GridFrame();
    if (firstStart)
    {
        const wxMemoryBuffer demo = resourceBytes("demoProject");
        wxMemoryInputStream in(demo.GetData(), demo.GetDataLen());
        FileIO::getInstance()->loadXML(in);
    }
    placeWindows(m_MainFrame, m_GridFrame, wxDisplay(0u).GetClientArea());
    // The configuration window ends up in front.
    m_MainFrame->Show();
    m_MainFrame->Raise();
    m_GridFrame->Show();
    m_GridFrame->Raise();

    // Once the windows are up, so that a report of a broken file has them behind it.
    if (!project.empty())
    {
        GridFrame* frame = m_GridFrame;
        frame->CallAfter([frame, project] { frame->openProject(project); });
    }
    return true;
}

void placeWindows(wxFrame* mainFrame, wxFrame* gridFrame, const wxRect& screen)
{
    // The configuration window as wide as its columns need, but never more than two fifths
    // of the screen: the field view is what needs the room, the table scrolls.
    const wxSize gridWanted = gridFrame->GetBestSize();
    const int gridWidth = std::min(gridWanted.x, screen.width * 2 / 5);
    const int gridHeight = std::min(gridWanted.y, screen.height);
    const wxSize mainLeast = mainFrame->GetMinSize();
    const int mainWidth = std::min(screen.width, std::max(screen.width - gridWidth, mainLeast.x));
    mainFrame->SetSize(screen.x, screen.y, mainWidth, screen.height);
    gridFrame->SetMinSize(wxSize(std::min(gridFrame->GetMinSize().x, gridWidth),
                                 std::min(gridFrame->GetMinSize().y, gridHeight)));
    gridFrame->SetSize(screen.GetRight() + 1 - gridWidth, screen.y, gridWidth, gridHeight);
}

void MyApp::openFromElsewhere(const wxString& project)
{
    for (wxFrame* frame : {static_cast<wxFrame*>(m_MainFrame), static_cast<wxFrame*>(m_GridFrame)})
    {
        if (!frame)
            continue;
        if (frame->IsIconized())
            frame->Iconize(false);
        frame->Raise();
    }
    if (m_GridFrame && !project.empty())
    {
        GridFrame* frame = m_GridFrame;
        frame->CallAfter([frame, project] { frame->openProject(project); });
    }
}

int MyApp::OnExit()
{
    if (m_GridFrame)
        m_GridFrame->Hide();
    if (m_MainFrame)
        m_MainFrame->Hide();
    return 0;
}
