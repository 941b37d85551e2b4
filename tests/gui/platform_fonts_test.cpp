// The fonts shipped beside the program: each TrueType file in its "fonts" folder is
// registered for the process, whatever else lies there.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform_fonts.h"
#include "testutil.h"

namespace fs = std::filesystem;

TEST(PlatformFonts, RegistersTheTrueTypeFilesBesideTheProgramAndNothingElse)
{
    const fs::path dejavu = "/usr/share/fonts/truetype/dejavu";
    ASSERT_TRUE(fs::exists(dejavu / "DejaVuSans.ttf"))
        << "fonts-dejavu-core is in the scripts' packages";
    TempDir dir;
    const fs::path program = fs::path(dir.path()) / "quorvelantis.exe";
    const wxString executable = wxString::FromUTF8(program.string());

    // No folder: nothing to register, and no complaint.
    EXPECT_EQ(registerBundledFonts(executable), 0);

    const fs::path fonts = fs::path(dir.path()) / "fonts";
    fs::create_directories(fonts / "old");
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSansMono.ttf"})
        fs::copy_file(dejavu / name, fonts / name);
    fs::copy_file(dejavu / "DejaVuSans-Bold.ttf", fonts / "old" / "DejaVuSans-Bold.ttf");
    std::ofstream(fonts / "LICENSE.txt") << "Bitstream Vera Fonts Copyright";
    std::ofstream(fonts / "broken.ttf") << "not a font at all";
    EXPECT_EQ(registerBundledFonts(executable), 2)
        << "only *.ttf directly in fonts/, not a broken one";
}
