// Telling the output layout and field kind from the headings.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <locale>
#include <random>
#include <sstream>

#include "readnec.h"
#include "readnec_access.h"
#include "readnec_files.h"
#include "readnec_reference.h"
#include "testutil.h"

TEST(ReadNECFormat, HeadingsDecideTheFieldKindAndItsGridCard)
{
    InTempDir cwd;
    const std::string e = fixture();
    const std::string eHeading = "- - - NEAR ELECTRIC FIELDS - - -";
    const std::string hHeading = "- - - NEAR MAGNETIC FIELDS - - -";

    // Both headings: an E field.
    ReadNEC both;
    ASSERT_TRUE(loadText(both, cwd.dir(), e + "\n" + hHeading + "\n"));
    EXPECT_TRUE(both.isEField());

    // An H output that also echoes an NE card: the grid comes from the NH card.
    std::string h = replaced(e, eHeading, hHeading);
    h = replaced(h, "VOLTS/M   DEGREES      VOLTS/M   DEGREES      VOLTS/M   DEGREES",
                 "AMPS/M   DEGREES       AMPS/M   DEGREES       AMPS/M   DEGREES");
    h = replaced(
        h, " ***** DATA CARD NO.  4   NE ",
        " ***** DATA CARD NO.  4   NE   0     7     7     7  0.00000E+00  0.00000E+00"
        "  0.00000E+00  1.00000E+00  1.00000E+00  1.00000E+00\n ***** DATA CARD NO.  5   NH ");
    ReadNEC hr;
    hr.isEField(true);
    ASSERT_TRUE(loadText(hr, cwd.dir(), h));
    EXPECT_FALSE(hr.isEField());
    EXPECT_EQ(hr.getNumX(), 3u);
    EXPECT_EQ(hr.getNumY(), 2u);
    EXPECT_FLOAT_EQ(ReadNECInternals::value(hr, 2, 0, 0), 5.0f / std::sqrt(2.0f));

    // No heading at all: not a near-field file; the file name stays.
    ReadNEC none;
    none.setFileName("before.out");
    EXPECT_FALSE(
        loadText(none, cwd.dir(), replaced(e, eHeading, "- - - RADIATION PATTERNS - - -")));
    EXPECT_EQ(none.getFileName(), "before.out");
    EXPECT_EQ(none.getNumX(), 0u);
    EXPECT_FLOAT_EQ(none.getFrequency(), 14.2f);
}

TEST(ReadNECFormat, HeadingsFoundAnywhereInTheText)
{
    InTempDir cwd;
    const std::string classicE = "- - - NEAR ELECTRIC FIELDS - - -";
    const std::string classicH = "- - - NEAR MAGNETIC FIELDS - - -";
    const std::string nec2cE = "-------- NEAR ELECTRIC FIELDS --------";
    const std::string nec2cH = "-------- NEAR MAGNETIC FIELDS ---------";
    const std::string noise = "NN NEAR NEAR- - - NEAR ELECTRIC FIELD N\n-------- NEAR MAGNETIC ";
    struct Case
    {
        std::string text;
        int kind; // 0 E, 1 H, -1 none
    };
    const Case cases[] = {
        {classicE, 0},
        {classicH + "\n" + noise + classicE, 0},
        {nec2cE + "\n" + classicH, 1},
        {noise + nec2cH + "\n" + noise, 1},
        {nec2cH + "\n" + nec2cE, 0},
        {noise + classicE.substr(0, classicE.size() - 1), -1},
        {noise + nec2cE.substr(1), -1},
        {noise + classicH.substr(0, 8) + "\n" + classicH.substr(8), -1},
        // More N than are worth keeping track of.
        {std::string(0x10001, 'N') + nec2cH + std::string(0x10001, 'N') + classicH, 1},
        // Long texts read in parts: a heading across the border of two parts.
        {std::string(0x40000 - 3, 'x') + classicH + std::string(0x40000, 'x') + classicE, 0},
        {std::string(0x40000 - 6, 'x') + classicE, 0},
        {withCRLF(std::string(0x3FFFF, '\n')) + classicH.substr(0, 6) + nec2cE, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        for (bool e : {false, true})
        {
            ReadNEC r;
            r.isEField(e);
            // A heading alone holds no field; what counts is whether it was found.
            loadText(r, cwd.dir(), c.text + "\n");
            EXPECT_EQ(r.getProblem() == ReadNEC::PROBLEM_NO_NEAR_FIELD, c.kind < 0);
            EXPECT_EQ(r.isEField(), c.kind < 0 ? e : c.kind == 0);
        }
    }
}
