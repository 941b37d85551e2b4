// Start-up in a sandbox: HOME and the XDG folders point into a temporary directory,
// which is also the working directory, so the user's real folders are never touched.
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/iconbndl.h>
#include <wx/splash.h>

#include "app.h"
#include "guitest.h"
#include "io.h"
#include "testutil.h"

namespace
{
// Sets an environment variable for the lifetime of the object.
class EnvVar
{
public:
    // A value of nullopt removes the variable, while an empty string sets it to empty. The old
    // value is copied before setenv, because the pointer from getenv may not survive the change.
    EnvVar(const char* name, const std::optional<std::string>& value) : m_Name(name)
    {
        if (const char* old = std::getenv(name))
            m_Old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvVar()
    {
        // A variable that did not exist before is removed again, not left behind as an empty one.
        if (m_Old)
            setenv(m_Name, m_Old->c_str(), 1);
        else
            unsetenv(m_Name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char* m_Name;
    std::optional<std::string> m_Old;
};

std::vector<wxSplashScreen*> splashScreens()
{
    std::vector<wxSplashScreen*> found;
    for (wxWindow* w : wxTopLevelWindows)
    {
        if (auto* s = wxDynamicCast(w, wxSplashScreen))
        {
            // Destroy only queues a top-level window for deletion, so one already closed can still
            // be in the list and must not be counted.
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
        // Taken before the directory changes, since TearDown has to lead back to it.
        m_OldCwd = wxGetCwd();
        ASSERT_TRUE(wxSetWorkingDirectory(wxString::FromUTF8(m_Dir.path())));
        m_Home.emplace("HOME", m_Dir.file("home"));
        m_ConfigHome.emplace("XDG_CONFIG_HOME", m_Dir.file("home/.config"));
        wxFileName::Mkdir(wxString::FromUTF8(m_Dir.file("home")));
    }
    void TearDown() override
    {
        // A splash screen outlives the MyApp that opened it and would stay until its timeout, into
        // the next test. Destroy queues the deletion and processEvents carries it out.
        for (wxSplashScreen* s : splashScreens())
            s->Destroy();
        processEvents();
        wxSetWorkingDirectory(m_OldCwd);
    }

    // Runs OnInit on a fresh application object beside the test program's own.
    bool runOnInit()
    {
        // The MyApp constructor makes itself the global application. The test program's object is
        // put back before OnInit, so that code reaching for wxTheApp there gets the running one,
        // and once more after the block, whatever the destructor of MyApp left behind.
        wxAppConsole* testApp = wxApp::GetInstance();
        bool ok;
        {
            MyApp app; // takes over wxTheApp, which the test program keeps
            wxApp::SetInstance(testApp);
            ok = app.OnInit();
        }
        wxApp::SetInstance(testApp);
        return ok;
    }

    // Members are destroyed in reverse order, so both variables have their old values back before
    // the temporary directory goes.
    TempDir m_Dir;
    wxString m_OldCwd;
    std::optional<EnvVar> m_Home;
    std::optional<EnvVar> m_ConfigHome;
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
        {"XDG_DATA_HOME set, its parents missing", std::string("xdg/data"), "xdg/data/quorvelantis/"},
        {"XDG_DATA_HOME unset", std::nullopt, "home/.local/share/quorvelantis/"},
        {"XDG_DATA_HOME not absolute", std::string(""), "home/.local/share/quorvelantis/"},
    };
    // The cases share one sandbox: the third expects the same folder as the second and so starts
    // on what that one left there.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::optional<std::string> dataHome;
        // The empty string in the table only marks the third case, which sets "relative/data" and
        // expects the default below HOME. Otherwise the entry is made absolute: "xdg/data" becomes
        // that folder in the sandbox, and the configuration is expected in its subfolder
        // quorvelantis.
        if (c.dataHome)
            dataHome = c.dataHome->empty() ? "relative/data" : m_Dir.file(*c.dataHome);
        EnvVar env("XDG_DATA_HOME", dataHome);
        // FileIO is one shared instance, so paths left from the previous case could satisfy the
        // checks without OnInit having set them.
        FileIO::getInstance()->setConfigPath("");
        FileIO::getInstance()->setDocumentsPath("");

        EXPECT_TRUE(runOnInit());

        const wxString config = FileIO::getInstance()->getConfigPath();
        const wxString docs = FileIO::getInstance()->getDocumentsPath();
        EXPECT_EQ(config, wxString::FromUTF8(m_Dir.file(c.expectedConfig)));
        EXPECT_TRUE(wxDirExists(config));
        ASSERT_FALSE(docs.empty());
        EXPECT_TRUE(docs.EndsWith("/QUORVELANTIS/")) << docs;
        // The documents folder has to lie below HOME in each case, wherever XDG_DATA_HOME points.
        EXPECT_TRUE(docs.StartsWith(wxString::FromUTF8(m_Dir.file("home")))) << docs;
        EXPECT_TRUE(wxDirExists(docs));

        // A second start reuses both folders and what is in them.
        ASSERT_TRUE(writeFileBytes((config + "userdata.xml").ToStdString(), "kept"));
        EXPECT_TRUE(runOnInit());
        EXPECT_EQ(FileIO::getInstance()->getConfigPath(), config);
        EXPECT_EQ(readFileBytes((config + "userdata.xml").ToStdString()), "kept");
    }
    EXPECT_TRUE(dialogs().records().empty());
}

TEST_F(StartUp, ShowsSplashOnlyForAReadableImage)
{
    struct Case
    {
        const char* what;
        std::optional<std::string> file; // content of splash.png in the working directory
        bool splash;
    };
    wxImage image(40, 20);
    image.SetRGB(wxRect(0, 0, 40, 20), 10, 200, 30);
    // Saved under another name, so that the case without a file does not find a splash image.
    ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(m_Dir.file("made.png")), wxBITMAP_TYPE_PNG));
    const Case cases[] = {
        {"no file", std::nullopt, false},
        {"not an image", std::string("no picture here"), false},
        {"a PNG", readFileBytes(m_Dir.file("made.png")), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The working directory is the sandbox, so this is the same file that the case writes
        // below; without the removal a case would inherit the image of the one before.
        if (wxFileExists("splash.png"))
            wxRemoveFile("splash.png");
        if (c.file)
        {
            ASSERT_TRUE(writeFileBytes(m_Dir.file("splash.png"), *c.file));
        }

        EXPECT_TRUE(runOnInit());

        auto found = splashScreens();
        // Fatal on a mismatch, because found[0] is read below and must exist.
        ASSERT_EQ(found.size(), c.splash ? 1u : 0u);
        if (c.splash)
        {
            EXPECT_TRUE(found[0]->HasFlag(wxSTAY_ON_TOP));
            EXPECT_EQ(found[0]->GetSplashStyle(), wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT);
            EXPECT_EQ(found[0]->GetTimeout(), 7000);
            found[0]->Destroy();
            processEvents();
        }
    }
    // Nothing is reported for a broken splash image.
    EXPECT_TRUE(dialogs().records().empty());
}

namespace
{
// Number of pixels that are not fully transparent.
int visiblePixels(wxBitmap bmp)
{
    wxImage img = bmp.ConvertToImage();
    int n = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
    {
        for (int x = 0; x < img.GetWidth(); ++x)
        {
            // An image without an alpha channel counts in full, so a 32 by 32 one gives 1024.
            if (!img.HasAlpha() || img.GetAlpha(x, y) > 0)
                ++n;
        }
    }
    return n;
}
} // namespace

TEST(Resources, EveryNamedIconIsAPicture)
{
    const char* names[] = {"envIcon",   "simpEnvIcon", "measureIcon", "delMeasureIcon",
                           "delBorderIcon", "xzViewIcon", "yzViewIcon", "xyViewIcon",
                           "stationIcon", "loadIcon",   "saveIcon",    "delColIcon",
                           "copyColIcon", "addColIcon", "printIcon"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        wxBitmapBundle bundle = resourceBitmap(name);
        ASSERT_TRUE(bundle.IsOk());
        // The default size is checked apart from the bitmap, since a bundle can scale its picture
        // to the size asked for and would hide a wrong original.
        EXPECT_EQ(bundle.GetDefaultSize(), wxSize(32, 32));
        wxBitmap bmp = bundle.GetBitmap(wxSize(32, 32));
        ASSERT_TRUE(bmp.IsOk());
        EXPECT_EQ(bmp.GetSize(), wxSize(32, 32));
        // Drawn, not blank: a good part of the square is covered.
        EXPECT_GT(visiblePixels(bmp), 32 * 32 / 4);
    }
    // An unknown name has to come back as an empty bundle that the caller can test with IsOk.
    EXPECT_FALSE(resourceBitmap("noSuchIcon").IsOk());
    EXPECT_FALSE(resourceIcons("noSuchIcon").IsOk());
}

TEST(Resources, MainIconHasAllSizes)
{
    wxIconBundle icons = resourceIcons("mainIcon");
    ASSERT_EQ(icons.GetIconCount(), 6u);
    // Six icons in the bundle and an exact hit for each of these six sizes together prove that it
    // holds these sizes and no others.
    for (int s : {16, 24, 32, 48, 56, 64})
    {
        SCOPED_TRACE(s);
        // Without a fallback a missing size gives an invalid icon; otherwise the bundle could
        // answer with another size.
        wxIcon icon = icons.GetIcon(wxSize(s, s), wxIconBundle::FALLBACK_NONE);
        ASSERT_TRUE(icon.IsOk());
        EXPECT_EQ(icon.GetSize(), wxSize(s, s));
        wxBitmap bmp;
        bmp.CopyFromIcon(icon);
        // At least half the square must be exceeded, a stricter bound than the quarter asked of
        // the toolbar pictures: more than 128 of 256 pixels at size 16, more than 2048 of 4096 at
        // size 64.
        EXPECT_GT(visiblePixels(bmp), s * s / 2);
    }
}
