// Where the installed example decks are found from the program's own path.
#include <gtest/gtest.h>

#include <wx/filename.h>

#include "testutil.h"
#include "userdirs.h"

TEST(UserDirs, ExampleDecksBesideTheInstalledProgram)
{
    TempDir root;
    // Compared as paths: the test's names use "/", Windows gives "\\".
    auto path = [&root](const std::string& p) {
        return wxFileName(wxString::FromUTF8(root.file(p))).GetFullPath();
    };
    const wxString program = path("usr/bin/quorvelantis");
    // A program run where nothing was installed beside it finds none.
    EXPECT_EQ(installedExamplesDir("quorvelantis", program), "");
    EXPECT_EQ(installedExamplesDir("quorvelantis", "quorvelantis"), "");

    ASSERT_TRUE(wxFileName::Mkdir(path("usr/share/quorvelantis/examples"), wxS_DIR_DEFAULT,
                                  wxPATH_MKDIR_FULL));
    EXPECT_EQ(installedExamplesDir("quorvelantis", program),
              path("usr/share/quorvelantis/examples"));
    EXPECT_EQ(installedExamplesDir("andere", program), "");
    // A folder beside the program, as a Windows installation has it.
    ASSERT_TRUE(wxFileName::Mkdir(path("Programme/Quorvelantis/examples"), wxS_DIR_DEFAULT,
                                  wxPATH_MKDIR_FULL));
    EXPECT_EQ(installedExamplesDir("quorvelantis", path("Programme/Quorvelantis/quorvelantis.exe")),
              path("Programme/Quorvelantis/examples"));
}
