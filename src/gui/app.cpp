// The application object: start-up, the user's folders and the two windows.
#include "app.h"

#include <algorithm>
#include <csignal>

#include <wx/dir.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/splash.h>
#include <wx/stdpaths.h>
#include <wx/weakref.h>

#include "cmdline.h"
#include "instance.h"
#include "main.h"
#include "project/io.h"
#include "project/session.h"
#include "resources.h"
#include "table/griddata.h"
#include "table/gridframe.h"
#include "userdirs.h"

namespace
{
// Set by the signal handler, read by the event loop: the only thing a handler may touch.
volatile std::sig_atomic_t g_EndSignal = 0;

extern "C" void onEndSignal(int)
{
    g_EndSignal = 1;
}

// How often the watch looks: for an end asked for from outside, then the titles once a
// second after the user did something (else every ten seconds), and the recovery copy.
const int kWatchMs = 250;
const int kTitleTicks = 4;
const int kIdleTitleTicks = 40;
const int kRecoveryTicks = 2 * 60 * 1000 / kWatchMs;
} // namespace

void catchEndSignals()
{
    g_EndSignal = 0;
#ifdef __UNIX__
    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
#else
    std::signal(SIGTERM, onEndSignal);
    std::signal(SIGINT, onEndSignal);
#endif
}

bool endSignalled()
{
    return g_EndSignal != 0;
}

namespace
{
enum class AfterFailedSave
{
    RETRY,
    ELSEWHERE,
    DROP,
    STAY
};

AfterFailedSave askAfterFailedSave(wxWindow* parent, const SaveResult& failed, bool mayStay)
{
    wxMessageDialog ask(parent,
                        saveProblemText(failed) +
                            _(L"\n\nOhne Speichern gehen Ihre Eingaben dieser Sitzung "
                              L"verloren."),
                        _(L"Arbeitsstand nicht gespeichert"),
                        wxYES_NO | wxHELP | (mayStay ? wxCANCEL : 0) | wxCENTRE | wxICON_ERROR);
    ask.SetYesNoCancelLabels(_(L"&Erneut versuchen"), _(L"&Anderswo speichern"), _(L"Abbrechen"));
    ask.SetHelpLabel(_(L"&Verwerfen"));
    switch (ask.ShowModal())
    {
    case wxID_YES:
        return AfterFailedSave::RETRY;
    case wxID_NO:
        return AfterFailedSave::ELSEWHERE;
    case wxID_HELP:
        return AfterFailedSave::DROP;
    default:
        // Closing the question never drops anything: it asks again when the end stands.
        return mayStay ? AfterFailedSave::STAY : AfterFailedSave::RETRY;
    }
}
} // namespace

bool quitProgram(wxWindow* parent, bool mayStay)
{
    // Written here, while the windows are up, so that a failure can still be answered;
    // the configuration window writes it again at its end only if it changed since.
    Session& session = Session::get();
    for (SaveResult saved = session.saveState(); !saved.ok(); saved = session.saveState())
    {
        const AfterFailedSave choice = askAfterFailedSave(parent, saved, mayStay);
        if (choice == AfterFailedSave::STAY)
            return false;
        if (choice == AfterFailedSave::ELSEWHERE && !saveProjectFile(parent, true))
            continue; // no file chosen, or that failed too: asked again
        if (choice != AfterFailedSave::RETRY)
        {
            session.keepStateAsItIs();
            break;
        }
    }
    wxTheApp->Exit();
    return true;
}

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
    const wxBitmap splashImage = resourceBitmap("splash").GetBitmap(wxDefaultSize);
    // It goes by itself on a click or after its time, whichever comes first.
    wxWeakRef<wxSplashScreen> splash;
    if (splashImage.IsOk())
    {
        splash = new wxSplashScreen(splashImage, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, 7000,
                                    nullptr, wxID_ANY, wxDefaultPosition, wxDefaultSize,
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
        Session::get().setUnchanged(wxString(), _(L"Beispielprojekt"));
        m_GridFrame->updateTitles();
    }
    placeWindows(m_MainFrame, m_GridFrame, wxDisplay(0u).GetClientArea());
    // The configuration window ends up in front.
    m_MainFrame->Show();
    m_MainFrame->Raise();
    m_GridFrame->Show();
    m_GridFrame->Raise();

    // The splash has done its work once the windows are up; it must not cover them.
    CallAfter([splash] {
        if (splash)
            splash->Close(true);
    });
    // Once the windows are up, so that a question or a report has them behind it; what a
    // crashed run left comes before a project named on the command line.
    CallAfter([this] { offerRecovery(); });
    if (!project.empty())
    {
        GridFrame* frame = m_GridFrame;
        frame->CallAfter([frame, project] { frame->openProject(project); });
    }

    catchEndSignals();
    m_Watch.Bind(wxEVT_TIMER, &MyApp::onWatch, this);
    m_Watch.Start(kWatchMs);
    return true;
}

void MyApp::onWatch(wxTimerEvent&)
{
    if (endSignalled())
    {
        m_Watch.Stop();
        quitProgram(m_GridFrame);
        return;
    }
    if (!m_GridFrame)
        return;
    ++m_Ticks;
    if ((m_InputSeen && m_Ticks % kTitleTicks == 0) || m_Ticks % kIdleTitleTicks == 0)
    {
        m_InputSeen = false;
        m_GridFrame->updateTitles();
    }
    if (m_Ticks % kRecoveryTicks == 0)
        Session::get().writeRecoveryIfChanged();
}

int MyApp::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN || type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_UP ||
        type == wxEVT_MENU || type == wxEVT_BUTTON || type == wxEVT_GRID_CELL_CHANGED)
        m_InputSeen = true;
    return Event_Skip;
}

void MyApp::offerRecovery()
{
    Session& session = Session::get();
    const wxString copy = session.recoveryFile();
    if (!m_GridFrame || !wxFileExists(copy))
        return;
    // A copy older than the state was left by a run whose end did write the state.
    const wxString state = session.stateFile();
    const wxDateTime written = wxFileName(copy).GetModificationTime();
    if (wxFileExists(state) && wxFileName(state).GetModificationTime() > written)
    {
        session.setRecoveryAside();
        return;
    }
    wxMessageDialog ask(m_GridFrame,
                        wxString::Format(_(L"Quorvelantis wurde beim letzten Mal nicht "
                                           L"ordentlich beendet. Eine Sicherung Ihrer Eingaben "
                                           L"vom %s ist erhalten.\n\nMöchten Sie sie "
                                           L"wiederherstellen?"),
                                         written.Format("%d.%m.%Y, %H:%M")),
                        _(L"Sicherung wiederherstellen?"),
                        wxYES_NO | wxYES_DEFAULT | wxICON_QUESTION);
    ask.SetYesNoLabels(_(L"&Wiederherstellen"), _(L"&Verwerfen"));
    if (ask.ShowModal() == wxID_YES && m_GridFrame->m_Grid->load(copy))
    {
        session.resumeFromRecovery();
        m_GridFrame->updateTitles();
        return;
    }
    session.setRecoveryAside();
}

void placeWindows(wxFrame* mainFrame, wxFrame* gridFrame, const wxRect& screen)
{
    // Neither window may ask for more room than the screen has.
    for (wxFrame* frame : {mainFrame, gridFrame})
    {
        const wxSize least = frame->GetMinSize();
        frame->SetMinSize(
            wxSize(std::min(least.x, screen.width), std::min(least.y, screen.height)));
    }
    // The configuration window as wide as its columns need, but never more than two fifths
    // of the screen: the field view is what needs the room, the table scrolls and its
    // buttons wrap.
    const int gridWidth = std::max(gridFrame->GetMinSize().x,
                                   std::min(gridFrame->GetBestSize().x, screen.width * 2 / 5));
    const int mainWidth =
        std::min(screen.width, std::max(screen.width - gridWidth, mainFrame->GetMinSize().x));
    mainFrame->SetSize(screen.x, screen.y, mainWidth, screen.height);
    gridFrame->SetSize(screen.GetRight() + 1 - gridWidth, screen.y, gridWidth, screen.height);
    mainFrame->Layout();
    gridFrame->Layout();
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
