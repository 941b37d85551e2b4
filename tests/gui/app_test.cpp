// Start-up in a sandbox: HOME and the XDG folders point into a temporary directory,
// which is also the working directory, so the user's real folders are never touched.
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/splash.h>
#include <wx/stopwatch.h>

#include "app.h"
#include "fieldview/plot.h"
#include "griddata_access.h"
#include "guitest.h"
#include "list.h"
#include "main.h"
#include "project/io.h"
#include "project/session.h"
#include "readnec.h"
#include "table/griddata.h"
#include "table/gridframe.h"
#include "table_fixture.h"
#include "testutil.h"

namespace
{
std::vector<wxSplashScreen*> splashScreens()
{
    std::vector<wxSplashScreen*> found;
    for (wxWindow* w : wxTopLevelWindows)
    {
        if (auto* s = dynamic_cast<wxSplashScreen*>(w))
        {
            if (!s->IsBeingDeleted())
                found.push_back(s);
        }
    }
    return found;
}

class StartUp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldCwd = wxGetCwd();
        ASSERT_TRUE(wxSetWorkingDirectory(wxString::FromUTF8(m_Dir.path())));
        m_Home.emplace("HOME", m_Dir.file("home"));
        m_ConfigHome.emplace("XDG_CONFIG_HOME", m_Dir.file("home/.config"));
        m_CacheHome.emplace("XDG_CACHE_HOME", m_Dir.file("home/.cache"));
        m_RuntimeDir.emplace("XDG_RUNTIME_DIR", m_Dir.file("run"));
        wxFileName::Mkdir(wxString::FromUTF8(m_Dir.file("home")));
    }
    void TearDown() override
    {
        closeWindows();
        for (wxSplashScreen* s : splashScreens())
            s->Destroy();
        processEvents();
        wxSetWorkingDirectory(m_OldCwd);
    }

    // Runs OnInit on a fresh application object beside the test program's own, with the
    // given arguments after the program's name, and keeps it with the windows it opened.
    bool runOnInit(const std::vector<std::string>& args = {})
    {
        m_App = startApp(args);
        m_MainFrame = m_App->m_MainFrame;
        m_GridFrame = m_App->m_GridFrame;
        processEvents();
        return m_Started;
    }
    // An application object that goes leaves no wxTheApp behind: the tests' own returns.
    static void dropApp(std::unique_ptr<MyApp>& app)
    {
        wxAppConsole* testApp = wxApp::GetInstance();
        app.reset();
        wxApp::SetInstance(testApp);
    }
    std::unique_ptr<MyApp> startApp(const std::vector<std::string>& args)
    {
        wxAppConsole* testApp = wxApp::GetInstance();
        auto app = std::make_unique<MyApp>(); // takes over wxTheApp, which the tests keep
        wxApp::SetInstance(testApp);
        std::vector<char*> argv{const_cast<char*>("quorvelantis")};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        app->argc = int(argv.size());
        app->argv.Init(app->argc, argv.data());
        m_Started = app->OnInit();
        wxApp::SetInstance(testApp);
        return app;
    }

    // Ends the run as the program does: the windows go, the state file is written.
    void closeWindows()
    {
        for (wxFrame* f : {static_cast<wxFrame*>(m_MainFrame), static_cast<wxFrame*>(m_GridFrame)})
        {
            if (f)
                f->Destroy();
        }
        m_MainFrame = nullptr;
        m_GridFrame = nullptr;
        processEvents();
        dropApp(m_App);
    }

    TempDir m_Dir;
    wxString m_OldCwd;
    MainFrame* m_MainFrame = nullptr;
    GridFrame* m_GridFrame = nullptr;
    std::unique_ptr<MyApp> m_App;
    bool m_Started = false;
    std::optional<EnvVar> m_Home;
    std::optional<EnvVar> m_ConfigHome;
    std::optional<EnvVar> m_CacheHome;
    std::optional<EnvVar> m_RuntimeDir;
};
} // namespace

TEST_F(StartUp, CreatesBothFoldersAndHandsThemOverWithSeparator)
{
    struct Case
    {
        const char* what;
        std::optional<std::string> dataHome; // relative to the sandbox
        std::string expectedConfig;          // relative to the sandbox
    };
    const Case cases[] = {
        {"XDG_DATA_HOME set, its parents missing", std::string("xdg/data"),
         "xdg/data/quorvelantis/"},
        {"XDG_DATA_HOME unset", std::nullopt, "home/.local/share/quorvelantis/"},
        {"XDG_DATA_HOME not absolute", std::string(""), "home/.local/share/quorvelantis/"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::optional<std::string> dataHome;
        if (c.dataHome)
            dataHome = c.dataHome->empty() ? "relative/data" : m_Dir.file(*c.dataHome);
        EnvVar env("XDG_DATA_HOME", dataHome);
        FileIO::getInstance()->setConfigPath("");
        FileIO::getInstance()->setDocumentsPath("");

        EXPECT_TRUE(runOnInit());
        closeWindows();

        const wxString config = FileIO::getInstance()->getConfigPath();
        const wxString docs = FileIO::getInstance()->getDocumentsPath();
        EXPECT_EQ(config, wxString::FromUTF8(m_Dir.file(c.expectedConfig)));
        EXPECT_TRUE(wxDirExists(config));
        ASSERT_FALSE(docs.empty());
        EXPECT_TRUE(docs.EndsWith("/QUORVELANTIS/")) << docs;
        EXPECT_TRUE(docs.StartsWith(wxString::FromUTF8(m_Dir.file("home")))) << docs;
        EXPECT_TRUE(wxDirExists(docs));

        // A second start reuses both folders and what is in them.
        ASSERT_TRUE(writeFileBytes((config + "keep.txt").ToStdString(), "kept"));
        EXPECT_TRUE(runOnInit());
        closeWindows();
        EXPECT_EQ(FileIO::getInstance()->getConfigPath(), config);
        EXPECT_EQ(readFileBytes((config + "keep.txt").ToStdString()), "kept");
    }
    EXPECT_TRUE(dialogs().records().empty());
}

TEST_F(StartUp, ShowsTheBuiltInSplashUntilTheWindowsAreUp)
{
    ASSERT_TRUE(writeFileBytes(m_Dir.file("splash.png"), "no picture here"));
    // Looked at as it comes up: it is gone again once the windows are.
    struct SplashShown : wxEventFilter
    {
        int FilterEvent(wxEvent& e) override
        {
            auto* s = dynamic_cast<wxSplashScreen*>(e.GetEventObject());
            if (s && e.GetEventType() == wxEVT_SHOW && !seen)
            {
                seen = true;
                onTop = s->HasFlag(wxSTAY_ON_TOP);
                style = s->GetSplashStyle();
                timeout = s->GetTimeout();
                size = s->GetSplashWindow()->GetBitmap().GetSize();
            }
            return Event_Skip;
        }
        bool seen = false, onTop = false;
        long style = 0;
        int timeout = 0;
        wxSize size;
    } splash;
    wxEvtHandler::AddFilter(&splash);
    EXPECT_TRUE(runOnInit());
    wxEvtHandler::RemoveFilter(&splash);
    ASSERT_TRUE(splash.seen);
    EXPECT_TRUE(splash.onTop);
    EXPECT_EQ(splash.style, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT);
    EXPECT_EQ(splash.timeout, 7000);
    EXPECT_EQ(splash.size, wxSize(520, 320));
    EXPECT_TRUE(splashScreens().empty());
    EXPECT_TRUE(dialogs().records().empty());
}

TEST_F(StartUp, OpensBothWindowsWithTheConfigurationWindowInFront)
{
    // The order in which the two windows are shown.
    struct ShowRecorder : wxEventFilter
    {
        int FilterEvent(wxEvent& e) override
        {
            if (e.GetEventType() == wxEVT_SHOW && static_cast<wxShowEvent&>(e).IsShown())
                shown.push_back(dynamic_cast<wxFrame*>(e.GetEventObject()));
            return Event_Skip;
        }
        std::vector<wxFrame*> shown;
    } recorder;
    wxEvtHandler::AddFilter(&recorder);
    EXPECT_TRUE(runOnInit());
    wxEvtHandler::RemoveFilter(&recorder);

    ASSERT_NE(m_MainFrame, nullptr);
    ASSERT_NE(m_GridFrame, nullptr);
    // Titles that name the project and tell the two apart in the task bar.
    EXPECT_EQ(m_MainFrame->GetTitle(),
              wxString::FromUTF8("Beispielprojekt – Quorvelantis – Feldansicht"));
    EXPECT_EQ(m_GridFrame->GetTitle(),
              wxString::FromUTF8("Beispielprojekt – Quorvelantis – Konfigurationen"));
    EXPECT_TRUE(m_MainFrame->IsShown());
    EXPECT_TRUE(m_GridFrame->IsShown());
    // Side by side on the screen: the field view left, the configurations right.
    const wxRect screen = wxDisplay(0u).GetClientArea();
    EXPECT_EQ(m_MainFrame->GetPosition(), screen.GetTopLeft());
    EXPECT_EQ(m_GridFrame->GetRect().GetRight(), screen.GetRight());
    EXPECT_FALSE(m_MainFrame->GetRect().Intersects(m_GridFrame->GetRect()));
    // The main window first, the configuration window after it, on top.
    std::vector<wxFrame*> frames;
    for (wxFrame* f : recorder.shown)
    {
        if (f == m_MainFrame || f == m_GridFrame)
            frames.push_back(f);
    }
    EXPECT_EQ(frames, (std::vector<wxFrame*>{m_MainFrame, m_GridFrame}));

    // Both are reachable as the program's parts reach them.
    EXPECT_EQ(FileIO::getInstance()->getDisplay(), m_MainFrame->m_Display);
    EXPECT_EQ(FileIO::getInstance()->getList(), m_MainFrame->m_List);
    EXPECT_EQ(FileIO::getInstance()->getGridTable(), m_GridFrame->m_Grid->getTable());
}

TEST_F(StartUp, StateOfOneRunIsThereAtTheNext)
{
    EnvVar dataHome("XDG_DATA_HOME", m_Dir.file("data"));
    EXPECT_TRUE(runOnInit());
    const wxString state = FileIO::getInstance()->getConfigPath() + "userdata.xml";
    EXPECT_FALSE(wxFileExists(state));
    FileIO::getInstance()->setCall("DL5RUN");
    m_GridFrame->m_Grid->getTable()->SetValue(2, GridTable::ANTENNA, "Groundplane");
    m_GridFrame->m_Grid->AppendCols(1);
    closeWindows();
    ASSERT_TRUE(wxFileExists(state));

    FileIO::getInstance()->setCall("");
    EXPECT_TRUE(runOnInit());
    GridTable* table = m_GridFrame->m_Grid->getTable();
    EXPECT_EQ(FileIO::getInstance()->getCall(), "DL5RUN");
    ASSERT_EQ(table->GetNumberCols(), 4);
    EXPECT_EQ(table->GetValue(table->getIndex(2, GridTable::ANTENNA), 2), "Groundplane");
}

namespace
{
// A small project of one configuration under the given call sign.
std::string smallProject(const std::string& call)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QUORVELANTIS-DATA><Stationsdaten>"
           "<Rufzeichen>" +
           call +
           "</Rufzeichen></Stationsdaten><Konfiguration><Frequenzband>14</Frequenzband>"
           "</Konfiguration></QUORVELANTIS-DATA>\n";
}
} // namespace

TEST_F(StartUp, FirstStartWithoutAnyStateOpensTheBuiltInDemo)
{
    EnvVar dataHome("XDG_DATA_HOME", m_Dir.file("data"));
    EXPECT_TRUE(runOnInit());
    EXPECT_EQ(FileIO::getInstance()->getCall(), "DL0DEMO");
    EXPECT_EQ(m_GridFrame->m_Grid->GetNumberCols(), 3);
    // Two configurations with an E and an H field each: a full list and a coloured view.
    EXPECT_EQ(m_MainFrame->m_NearFields.size(), 4u);
    EXPECT_EQ(m_MainFrame->m_List->GetItemCount(), 4);
    for (ReadNEC* data : m_MainFrame->m_NearFields)
        EXPECT_GT(data->getPower(), 0.0f);
    EXPECT_TRUE(dialogs().records().empty());
}

TEST_F(StartUp, StateInTheWorkingFolderComesBeforeTheDemo)
{
    EnvVar dataHome("XDG_DATA_HOME", m_Dir.file("data"));
    ASSERT_TRUE(writeFileBytes(m_Dir.file("userdata.xml"), smallProject("DL1CWD")));
    EXPECT_TRUE(runOnInit());
    EXPECT_EQ(FileIO::getInstance()->getCall(), "DL1CWD");
    EXPECT_EQ(m_GridFrame->m_Grid->GetNumberCols(), 1);
    EXPECT_TRUE(m_MainFrame->m_NearFields.empty());
}

TEST_F(StartUp, OpensTheProjectOnTheCommandLineOrReportsItAndStillStarts)
{
    EnvVar dataHome("XDG_DATA_HOME", m_Dir.file("data"));
    ASSERT_TRUE(writeFileBytes(m_Dir.file("projekt.xml"), smallProject("DL2CMD")));
    ASSERT_TRUE(writeFileBytes(m_Dir.file("kaputt.xml"), "<QUORVELANTIS-DATA><Konfig"));

    EXPECT_TRUE(runOnInit({"projekt.xml"}));
    processEvents();
    EXPECT_EQ(FileIO::getInstance()->getCall(), "DL2CMD");
    EXPECT_EQ(m_GridFrame->m_Grid->GetNumberCols(), 1);
    EXPECT_TRUE(m_MainFrame->m_NearFields.empty());
    EXPECT_TRUE(dialogs().records().empty());
    closeWindows();

    FileIO::getInstance()->setCall("");
    dialogs().clear();
    EXPECT_TRUE(runOnInit({"kaputt.xml"}));
    processEvents();
    ASSERT_NE(m_GridFrame, nullptr);
    EXPECT_TRUE(m_GridFrame->IsShown());
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].title, "Laden fehlgeschlagen");
    EXPECT_TRUE(dialogs().records()[0].message.Contains("kaputt.xml"));
    // The state of the last run is what the table shows.
    EXPECT_EQ(FileIO::getInstance()->getCall(), "DL2CMD");
}

TEST_F(StartUp, ASecondStartHandsItsProjectToTheRunningProgram)
{
    EnvVar dataHome("XDG_DATA_HOME", m_Dir.file("data"));
    ASSERT_TRUE(writeFileBytes(m_Dir.file("projekt.xml"), smallProject("DL3ZWO")));
    ASSERT_TRUE(runOnInit());
    ASSERT_EQ(FileIO::getInstance()->getCall(), "DL0DEMO");

    // Both starts share this test's process: the lock is made to name another living
    // process as its holder, as it does for a real second start.
    const std::string lock =
        m_Dir.file("run/quorvelantis/quorvelantis-" + wxGetUserId().ToStdString() + ".lock");
    ASSERT_TRUE(wxFileExists(wxString::FromUTF8(lock)));
    ASSERT_TRUE(writeFileBytes(lock, std::to_string(getppid()) + "\n"));

    // The second start opens no window and ends; the running program loads the file,
    // given relative to the second start's working folder.
    const int windows = int(wxTopLevelWindows.size());
    std::unique_ptr<MyApp> second = startApp({"projekt.xml"});
    EXPECT_FALSE(m_Started);
    EXPECT_EQ(second->m_ExitCode, 0);
    EXPECT_EQ(second->m_GridFrame, nullptr);
    EXPECT_EQ(int(wxTopLevelWindows.size()), windows);
    dropApp(second);
    wxStopWatch sw;
    while (FileIO::getInstance()->getCall() != "DL3ZWO" && sw.Time() < 3000)
        processEvents();
    EXPECT_EQ(FileIO::getInstance()->getCall(), "DL3ZWO");
    EXPECT_EQ(m_GridFrame->m_Grid->GetNumberCols(), 1);

    // A running program that does not answer is reported, and no second one starts.
    dialogs().clear();
    ASSERT_TRUE(wxRemoveFile(wxString::FromUTF8(
        m_Dir.file("run/quorvelantis/quorvelantis-" + wxGetUserId().ToStdString() + ".socket"))));
    std::unique_ptr<MyApp> third = startApp({});
    EXPECT_FALSE(m_Started);
    EXPECT_EQ(third->m_ExitCode, 1);
    EXPECT_EQ(third->m_GridFrame, nullptr);
    dropApp(third);
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].title, L"Quorvelantis läuft bereits");

    // Once the first has ended, a new start runs the windows itself.
    ASSERT_TRUE(writeFileBytes(lock, std::to_string(getpid()) + "\n"));
    closeWindows();
    EXPECT_TRUE(runOnInit());
    EXPECT_NE(m_GridFrame, nullptr);
}

namespace
{
// Every button of the window at its full size, inside its panel and clear of the others.
void expectEveryButtonInSight(wxFrame* frame)
{
    std::vector<wxButton*> buttons;
    std::function<void(wxWindow*)> collect = [&](wxWindow* w) {
        for (wxWindow* child : w->GetChildren())
        {
            if (auto* b = dynamic_cast<wxButton*>(child))
                buttons.push_back(b);
            collect(child);
        }
    };
    collect(frame);
    ASSERT_FALSE(buttons.empty());
    for (wxButton* b : buttons)
    {
        SCOPED_TRACE(b->GetLabel().ToStdString(wxConvUTF8));
        const wxRect r = b->GetRect();
        EXPECT_TRUE(wxRect(b->GetParent()->GetClientSize()).Contains(r))
            << r.x << "," << r.y << " " << r.width << "x" << r.height;
        EXPECT_GE(r.width, b->GetBestSize().x);
        for (wxButton* other : buttons)
            EXPECT_TRUE(other == b || !other->GetRect().Intersects(r));
    }
}
} // namespace

TEST_F(StartUp, WindowsSitSideBySideWhereTheScreenAllowsAndNeverLeaveIt)
{
    ASSERT_TRUE(runOnInit());
    struct Case
    {
        wxRect screen;
        bool sideBySide;
    };
    const Case cases[] = {
        {wxRect(0, 0, 1366, 768), true},
        {wxRect(0, 0, 1600, 900), true},
        {wxRect(0, 40, 1600, 960), true}, // below a panel at the top of 1600 x 1000
        {wxRect(0, 27, 1920, 1053), true},
        {wxRect(0, 0, 2560, 1440), true},
        // Narrower than both windows' least widths together.
        {wxRect(0, 0, 1024, 600), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.screen.width << "x" << c.screen.height);
        placeWindows(m_MainFrame, m_GridFrame, c.screen);
        processEvents();
        const wxRect main = m_MainFrame->GetRect();
        const wxRect grid = m_GridFrame->GetRect();
        EXPECT_TRUE(c.screen.Contains(main))
            << main.x << "," << main.y << " " << main.width << "x" << main.height;
        EXPECT_TRUE(c.screen.Contains(grid))
            << grid.x << "," << grid.y << " " << grid.width << "x" << grid.height;
        EXPECT_EQ(main.GetTopLeft(), c.screen.GetTopLeft());
        EXPECT_EQ(main.height, c.screen.height);
        EXPECT_EQ(!main.Intersects(grid), c.sideBySide);
        // Every command of both windows in sight at the first start.
        expectEveryButtonInSight(m_MainFrame);
        expectEveryButtonInSight(m_GridFrame);
        // The field picture has most of its window.
        const wxSize view = m_MainFrame->m_Display->GetSize();
        const wxSize inside = m_MainFrame->GetClientSize();
        EXPECT_GE(view.x, inside.x / 2) << view.x << " of " << inside.x;
        EXPECT_EQ(view.y, inside.y);
    }
}

TEST_F(StartUp, AfterACrashTheNextStartOffersWhatTheRecoveryCopyKept)
{
    EnvVar dataHome("XDG_DATA_HOME", m_Dir.file("data"));
    ASSERT_TRUE(runOnInit());
    Session& session = Session::get();
    // Nothing changed yet: nothing to keep.
    EXPECT_FALSE(session.writeRecoveryIfChanged());
    EXPECT_FALSE(wxFileExists(session.recoveryFile()));

    FileIO::getInstance()->setCall("DL9REC");
    EXPECT_TRUE(session.writeRecoveryIfChanged());
    EXPECT_FALSE(session.writeRecoveryIfChanged()); // once per change
    const std::string copy = readFileBytes(session.recoveryFile().ToStdString());
    ASSERT_NE(copy.find("<Rufzeichen>DL9REC</Rufzeichen>"), std::string::npos);
    // A proper end writes the state, and the copy goes.
    closeWindows();
    EXPECT_FALSE(wxFileExists(session.recoveryFile()));
    ASSERT_NE(readFileBytes(session.stateFile().ToStdString()).find("DL9REC"), std::string::npos);

    struct Case
    {
        const char* what;
        int answer;
        const char* kept; // in the copy
        const char* call; // afterwards
    };
    const Case cases[] = {{"restored", wxID_YES, "DL9NEU", "DL9NEU"},
                          {"declined", wxID_NO, "DL9ALT", "DL9NEU"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // What a killed run leaves: the state of the run before and a newer copy.
        std::string newer = copy;
        newer.replace(newer.find("DL9REC"), 6, c.kept);
        ASSERT_TRUE(writeFileBytes(session.recoveryFile().ToStdString(), newer));
        const wxDateTime before = wxDateTime::Now() - wxTimeSpan::Minutes(5);
        ASSERT_TRUE(wxFileName(session.stateFile()).SetTimes(&before, &before, nullptr));
        dialogs().clear();
        dialogs().answerNext(c.answer);
        ASSERT_TRUE(runOnInit());
        processEvents();
        ASSERT_EQ(dialogs().records().size(), 1u);
        EXPECT_EQ(dialogs().records()[0].title, "Sicherung wiederherstellen?");
        EXPECT_EQ(FileIO::getInstance()->getCall(), c.call);
        // Either way the demo has changes no project file holds; restored, they are kept
        // nowhere but in the copy, which stays until the state is written.
        EXPECT_TRUE(session.hasChanges());
        EXPECT_TRUE(m_GridFrame->GetTitle().StartsWith("*Beispielprojekt"))
            << m_GridFrame->GetTitle();
        EXPECT_EQ(wxFileExists(session.recoveryFile()), c.answer == wxID_YES);
        closeWindows();
        EXPECT_NE(readFileBytes(session.stateFile().ToStdString()).find(c.call), std::string::npos);
    }
    // The declined copy is kept aside, and no start asks about it again.
    EXPECT_TRUE(
        wxFileExists(FileIO::getInstance()->getConfigPath() + "wiederherstellung-verworfen.xml"));
    dialogs().clear();
    ASSERT_TRUE(runOnInit());
    processEvents();
    EXPECT_TRUE(dialogs().records().empty());
}
