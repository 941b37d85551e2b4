// Loading whole NEC2 outputs: real files, missing pieces, progress and the timing log.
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

namespace
{
std::vector<int>& progressCalls()
{
    static std::vector<int> calls;
    return calls;
}

bool recordProgress(int percent)
{
    progressCalls().push_back(percent);
    return true;
}

void expectInvertedV(const ReadNEC& r)
{
    EXPECT_FLOAT_EQ(r.getFrequency(), 7.1f);
    EXPECT_FLOAT_EQ(r.getReferencePower(), 8.5439E-04f);
    EXPECT_EQ(r.getNumX(), 9u);
    EXPECT_EQ(r.getNumY(), 17u);
    EXPECT_EQ(r.getNumZ(), 9u);
    EXPECT_FLOAT_EQ(r.m_MinX, -6.0f);
    EXPECT_FLOAT_EQ(r.m_MaxX, 6.0f);
    EXPECT_FLOAT_EQ(r.m_MinY, -12.0f);
    EXPECT_FLOAT_EQ(r.m_MaxY, 12.0f);
    EXPECT_FLOAT_EQ(r.m_MinZ, 0.0f);
    EXPECT_FLOAT_EQ(r.m_MaxZ, 12.0f);
    EXPECT_FLOAT_EQ(ReadNECInternals::stepY(r), 1.5f);
    ASSERT_EQ(r.getGeometrySize(), 3u);
    const float ends[3][6] = {
        {0, -9.5f, 4, 0, -0.3f, 10}, {0, -0.3f, 10, 0, 0.3f, 10}, {0, 0.3f, 10, 0, 9.5f, 4}};
    for (int i = 0; i < 3; ++i)
    {
        float e[6];
        r.getGeometry(i, e[0], e[1], e[2], e[3], e[4], e[5]);
        for (int k = 0; k < 6; ++k)
            EXPECT_FLOAT_EQ(e[k], ends[i][k]) << "wire " << i << " value " << k;
    }
}
} // namespace

TEST(ReadNECLoad, RealFortranOutputs)
{
    InTempDir cwd;
    struct Case
    {
        const char* file;
        bool e;
        const char* units;
    };
    for (const Case& c : {Case{"inv_v_E.out", true, kUnitsE}, Case{"inv_v_H.out", false, kUnitsH}})
    {
        SCOPED_TRACE(c.file);
        ReadNEC r;
        r.setPower(50.0f);
        r.setSafetydB(3.0f);
        r.m_Plot = false;
        ASSERT_TRUE(r.load(necSamplePath(c.file), nullptr));
        EXPECT_EQ(r.isEField(), c.e);
        EXPECT_EQ(r.getFileName(), necSamplePath(c.file));
        expectInvertedV(r);
        expectSameAsReference(r, referenceTable(readFileBytes(necSamplePath(c.file)), c.units));
        // Power, margin and plot flag belong to the user, not to the file.
        EXPECT_EQ(r.getPower(), 50.0f);
        EXPECT_EQ(r.getSafetydB(), 3.0f);
        EXPECT_FALSE(r.m_Plot);
    }

    // One value worked out from the printed line: at (0, -12, 0) only EZ = 5.3489E-02
    // is present, a linear polarisation, so the RMS is the magnitude over √2.
    ReadNEC r;
    ASSERT_TRUE(r.load(necSamplePath("inv_v_E.out"), nullptr));
    EXPECT_FLOAT_EQ(ReadNECInternals::value(r, 4, 0, 0), 5.3489E-02f / std::sqrt(2.0f));
    // The planes hold the maxima of the values.
    float maxOverZ = 0;
    for (unsigned iz = 0; iz < 9; ++iz)
        maxOverZ = std::max(maxOverZ, ReadNECInternals::value(r, 4, 0, iz));
    EXPECT_GT(maxOverZ, 0.0f);
    EXPECT_EQ(r.getRawValueXY(4, 0), maxOverZ);
}

TEST(ReadNECLoad, MissingWiresAndTableEndAreTolerated)
{
    InTempDir cwd;
    const std::string e = fixture();

    // No wire table: one zero-length wire at the origin.
    ReadNEC noWires;
    ASSERT_TRUE(loadText(noWires, cwd.dir(), replaced(e, "RADIUS   SEG.", "RADIUS  SEG.")));
    ASSERT_EQ(noWires.getGeometrySize(), 1u);
    float c[6];
    noWires.getGeometry(0, c[0], c[1], c[2], c[3], c[4], c[5]);
    for (float v : c)
        EXPECT_EQ(v, 0.0f);

    // Lines of the wire table that are not twelve numbers are no wires.
    ReadNEC extra;
    ASSERT_TRUE(loadText(extra, cwd.dir(),
                         replaced(e, "     2    1.50000",
                                  "     STRUCTURE ROTATED ABOUT Z-AXIS  90.00 DEGREES\n"
                                  "     7    1.00000    2.00000\n     2    1.50000")));
    ASSERT_EQ(extra.getGeometrySize(), 2u);
    float x1, y1, z1, x2, y2, z2;
    extra.getGeometry(1, x1, y1, z1, x2, y2, z2);
    EXPECT_FLOAT_EQ(x1, 1.5f);

    // A table running to the end of the file without an empty line still counts.
    ReadNEC atEnd;
    const std::string cut = e.substr(0, e.find("\n\n\n ***** DATA CARD NO.  5"));
    ASSERT_TRUE(loadText(atEnd, cwd.dir(), cut));
    EXPECT_FLOAT_EQ(ReadNECInternals::value(atEnd, 2, 0, 0), 5.0f / std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(ReadNECInternals::value(atEnd, 0, 0, 0), 2.0f / std::sqrt(2.0f));
}

TEST(ReadNECLoad, DamagedFilesAreRefusedWithTheirReason)
{
    // Each case is the small fixture with one edit. A refused file leaves the data set
    // without grid points, values or wires, and with the file name it had.
    InTempDir cwd;
    const std::string e = fixture();
    const std::string line1 =
        "       1.0000     1.0000     2.0000     0.0000E+00      .00    0.0000E+00      .00"
        "    1.2345E-02  -180.00\n";
    const std::string line5 =
        "       1.0000    -1.0000     2.0000     3.0000E+00    45.00    4.0000E+00    45.00"
        "    0.0000E+00      .00\n";
    const std::string card = "NE   0     3     2     1";
    struct Case
    {
        const char* what;
        std::string text;
        ReadNEC::PROBLEM problem;
    };
    const Case cases[] = {
        {"no near-field heading", replaced(e, "NEAR ELECTRIC", "FAR ELECTRIC"),
         ReadNEC::PROBLEM_NO_NEAR_FIELD},
        {"unit line not matched",
         replaced(e, "VOLTS/M   DEGREES      VOLTS/M", "VOLTS/M   DEGREES    VOLTS/M"),
         ReadNEC::PROBLEM_NO_TABLE},
        {"no input power", replaced(e, "INPUT POWER   =", "INPUT POWER  ="),
         ReadNEC::PROBLEM_NO_POWER},
        {"input power 0", replaced(e, "= 2.5000E+01 WATTS", "= 0.0000E+00 WATTS"),
         ReadNEC::PROBLEM_NO_POWER},
        {"no frequency", replaced(e, "FREQUENCY=", "FREQUENCY "), ReadNEC::PROBLEM_NO_FREQUENCY},
        {"below 100 kHz", replaced(e, "= 1.4200E+01 MHZ", "= 5.0000E-02 MHZ"),
         ReadNEC::PROBLEM_FREQUENCY_RANGE},
        {"above 300 GHz", replaced(e, "= 1.4200E+01 MHZ", "= 4.0000E+05 MHZ"),
         ReadNEC::PROBLEM_FREQUENCY_RANGE},
        {"above the limit table", replaced(e, "= 1.4200E+01 MHZ", "= 4.0000E+06 MHZ"),
         ReadNEC::PROBLEM_FREQUENCY_RANGE},
        {"no grid card", replaced(e, "   NE   0", "   XX   0"), ReadNEC::PROBLEM_NO_GRID},
        {"unreadable count", replaced(e, card, "NE   0     3     x     1"),
         ReadNEC::PROBLEM_NO_GRID},
        {"spherical request", replaced(e, card, "NE   1     3     2     1"),
         ReadNEC::PROBLEM_NOT_RECTANGULAR},
        // One line gone: the table is no longer cut into lines by its mean length.
        {"line removed", replaced(e, line5, ""), ReadNEC::PROBLEM_MISSING_POINTS},
        // Equal lengths, but one point twice and another never.
        {"point repeated",
         replaced(e, "        .0000     1.0000     2.0000", "        .5000     1.0000     2.0000"),
         ReadNEC::PROBLEM_MISSING_POINTS},
        {"point outside the grid",
         replaced(e, "        .0000     1.0000     2.0000", "       9.0000     1.0000     2.0000"),
         ReadNEC::PROBLEM_MISSING_POINTS},
        // The last phase gone, the line padded to its length.
        {"eight numbers", replaced(e, "1.2345E-02  -180.00", "1.2345E-02         "),
         ReadNEC::PROBLEM_BROKEN_LINE},
        {"eight numbers, shorter line", replaced(e, "1.2345E-02  -180.00", "1.2345E-02"),
         ReadNEC::PROBLEM_BROKEN_LINE},
        {"text after the record", replaced(e, line5, line5.substr(0, line5.size() - 1) + " x\n"),
         ReadNEC::PROBLEM_BROKEN_LINE},
        // NEC prints NaN for a point it could not compute; other numbers it cannot print.
        {"not a number", replaced(e, "3.0000E+00    45.00", "       nan    45.00"),
         ReadNEC::PROBLEM_NOT_COMPUTED},
        {"not computed, as nec2c prints it",
         replaced(e, "1.0000E+00      .00    1.0000E+00    90.00",
                  "      -NAN     -nan          -NAN     -nan"),
         ReadNEC::PROBLEM_NOT_COMPUTED},
        {"input power not computed", replaced(e, "= 2.5000E+01 WATTS", "=        -NAN WATTS"),
         ReadNEC::PROBLEM_NOT_COMPUTED},
        {"infinite magnitude", replaced(e, "3.0000E+00    45.00", "       inf    45.00"),
         ReadNEC::PROBLEM_OUT_OF_RANGE},
        {"infinite phase", replaced(e, "3.0000E+00    45.00", "3.0000E+00      inf"),
         ReadNEC::PROBLEM_OUT_OF_RANGE},
        {"negative magnitude", replaced(e, " 3.0000E+00    45.00", "-3.0000E+00    45.00"),
         ReadNEC::PROBLEM_OUT_OF_RANGE},
        {"magnitude beyond single precision",
         replaced(e, "3.0000E+00    45.00", "3.0000E+39    45.00"), ReadNEC::PROBLEM_OUT_OF_RANGE},
        {"magnitude beyond double precision",
         replaced(e, "3.0000E+00    45.00", "3.000E+999    45.00"), ReadNEC::PROBLEM_OUT_OF_RANGE},
        {"coordinate beyond single precision",
         replaced(e, "       1.0000    -1.0000     2.0000     3.0000E+00",
                  "      1.0E+39    -1.0000     2.0000     3.0000E+00"),
         ReadNEC::PROBLEM_OUT_OF_RANGE},
        {"grid far beyond any antenna",
         replaced(e, "0.00000E+00 -1.00000E+00  2.00000E+00  5.00000E-01",
                  "0.00000E+00 -1.00000E+00  2.00000E+00  5.00000E+07"),
         ReadNEC::PROBLEM_OUT_OF_RANGE},
        {"wire far beyond any antenna",
         replaced(e, "   -1.00000    1.00000", "   -1.00000    1.00E+8"),
         ReadNEC::PROBLEM_OUT_OF_RANGE},
        // A note of NEC's in place of a record: skipped, so its point has no value.
        {"note instead of a record",
         replaced(e, line5,
                  "  ROM2 -- STEP SIZE LIMITED AT Z = -1.25083E-04" +
                      std::string(line5.size() - 48, ' ') + "\n"),
         ReadNEC::PROBLEM_MISSING_POINTS},
        {"text that is no note of NEC's",
         replaced(e, line5, line5 + "  step size limited at z = -1.25083E-04\n"),
         ReadNEC::PROBLEM_BROKEN_LINE},
        {"ten numbers", replaced(e, line5, line5.substr(0, line5.size() - 1) + "  1.0\n"),
         ReadNEC::PROBLEM_BROKEN_LINE},
        {"empty table", replaced(e, line1, "\n"), ReadNEC::PROBLEM_MISSING_POINTS},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ReadNEC r;
        r.setFileName("before.out");
        EXPECT_FALSE(loadText(r, cwd.dir(), c.text));
        EXPECT_EQ(r.getProblem(), c.problem);
        EXPECT_EQ(r.getNumX() * r.getNumY() * r.getNumZ(), 0u);
        EXPECT_TRUE(ReadNECInternals::values(r).empty());
        EXPECT_EQ(r.getRawValueXY(0, 0), -1.0f);
        EXPECT_EQ(r.getGeometrySize(), 0u);
        EXPECT_EQ(r.getFileName(), "before.out");
        EXPECT_FALSE(r.hasFurtherTables());
    }

    // The same reader loads the undamaged file afterwards, as if nothing had happened.
    ReadNEC r;
    EXPECT_FALSE(loadText(r, cwd.dir(), cases[0].text));
    ASSERT_TRUE(loadText(r, cwd.dir(), e));
    EXPECT_EQ(r.getProblem(), ReadNEC::PROBLEM_NONE);
    EXPECT_FLOAT_EQ(ReadNECInternals::value(r, 2, 0, 0), 5.0f / std::sqrt(2.0f));
}

TEST(ReadNECLoad, UnevenLinesAreReadByTheirOwnCoordinates)
{
    // The first line three characters longer: read line by line, every value is the one
    // the undamaged file gives (the cut by mean length would take a phase for a field).
    InTempDir cwd;
    const std::string e = fixture();
    ReadNEC plain, longer;
    ASSERT_TRUE(loadText(plain, cwd.dir(), e));
    ASSERT_TRUE(loadText(longer, cwd.dir(),
                         replaced(e, "       1.0000     1.0000     2.0000",
                                  "          1.0000     1.0000     2.0000")));
    EXPECT_EQ(ReadNECInternals::values(longer), ReadNECInternals::values(plain));
    // Equal parts in quadrature: a circle whose radius is the magnitude.
    EXPECT_FLOAT_EQ(ReadNECInternals::value(longer, 1, 0, 0), 1.0f); // circular
    for (unsigned ix = 0; ix < 3; ++ix)
        for (unsigned iy = 0; iy < 2; ++iy)
            EXPECT_EQ(longer.getRawValueXY(ix, iy), plain.getRawValueXY(ix, iy));
}

TEST(ReadNECLoad, NegativeStepsGiveTheSameGridWalkedUpwards)
{
    InTempDir cwd;
    const std::string e = fixture();
    const std::string card = "0.00000E+00 -1.00000E+00  2.00000E+00  5.00000E-01  2.00000E+00";
    struct Case
    {
        const char* what;
        const char* card;
    };
    const Case cases[] = {
        {"X down", "1.00000E+00 -1.00000E+00  2.00000E+00 -5.00000E-01  2.00000E+00"},
        {"Y down", "0.00000E+00  1.00000E+00  2.00000E+00  5.00000E-01 -2.00000E+00"},
        {"both down", "1.00000E+00  1.00000E+00  2.00000E+00 -5.00000E-01 -2.00000E+00"},
    };
    ReadNEC up;
    ASSERT_TRUE(loadText(up, cwd.dir(), e));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ReadNEC down;
        ASSERT_TRUE(loadText(down, cwd.dir(), replaced(e, card, c.card)));
        EXPECT_EQ(down.m_MinX, up.m_MinX);
        EXPECT_EQ(down.m_MaxX, up.m_MaxX);
        EXPECT_EQ(down.m_MinY, up.m_MinY);
        EXPECT_EQ(down.m_MaxY, up.m_MaxY);
        EXPECT_EQ(ReadNECInternals::stepX(down), ReadNECInternals::stepX(up));
        EXPECT_EQ(ReadNECInternals::stepY(down), ReadNECInternals::stepY(up));
        EXPECT_EQ(ReadNECInternals::values(down), ReadNECInternals::values(up));
        for (float x = -0.25f; x <= 1.25f; x += 0.125f)
            for (float y = -1.5f; y <= 1.5f; y += 0.25f)
                EXPECT_EQ(down.getValueInterpolatedXY(x, y), up.getValueInterpolatedXY(x, y));
    }
}

TEST(ReadNECLoad, FurtherTablesAreNotedAndTheFirstIsRead)
{
    InTempDir cwd;
    const std::string e = fixture();
    ReadNEC one;
    ASSERT_TRUE(loadText(one, cwd.dir(), e));
    EXPECT_FALSE(one.hasFurtherTables());

    // A second frequency (or request) repeats the heading and a table of other values.
    const std::size_t from = e.find("                               - - - - - - FREQUENCY");
    const std::size_t to = e.find(" ***** DATA CARD NO.  5");
    std::string second = e.substr(from, to - from);
    second = replaced(second, "FREQUENCY= 1.4200E+01", "FREQUENCY= 2.1200E+01");
    second = replaced(second, "3.0000E+00    45.00", "9.0000E+00    45.00");
    ReadNEC two;
    ASSERT_TRUE(loadText(two, cwd.dir(), e.substr(0, to) + second + e.substr(to)));
    EXPECT_TRUE(two.hasFurtherTables());
    EXPECT_FLOAT_EQ(two.getFrequency(), 14.2f);
    EXPECT_EQ(ReadNECInternals::values(two), ReadNECInternals::values(one));

    // An E and an H table: the E one is read, and no other E table was left out.
    ReadNEC both;
    ASSERT_TRUE(loadText(both, cwd.dir(), e + "\n - - - NEAR MAGNETIC FIELDS - - -\n"));
    EXPECT_FALSE(both.hasFurtherTables());
}

// Whether a field was computed over a ground comes from the environment NEC names before
// the table; one data set loaded again forgets what the last file said.
TEST(ReadNECLoad, GroundIsTakenFromTheNamedEnvironment)
{
    InTempDir cwd;
    ReadNEC r;
    for (const char* name : {"inv_v_E.out", "inv_v_E_nec2c.out"})
    {
        ASSERT_TRUE(r.load(necSamplePath(name), nullptr)) << name;
        EXPECT_TRUE(r.isOverGround()) << name;
    }
    const std::string text = readFileBytes(necSamplePath("inv_v_E_nec2c.out"));
    const std::pair<const char*, bool> cases[] = {
        {"FREE SPACE", false},
        {"FINITE GROUND - REFLECTION COEFFICIENT APPROXIMATION", true},
        {"RADIAL WIRE GROUND SCREEN", true},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(loadText(r, cwd.dir(), replaced(text, "PERFECT GROUND", c.first)));
        EXPECT_EQ(r.isOverGround(), c.second) << c.first;
    }
    // An output that names no environment counts as free space, as before.
    ASSERT_TRUE(r.load(necSamplePath("inv_v_E.out"), nullptr));
    ASSERT_TRUE(loadText(r, cwd.dir(), fixture()));
    EXPECT_FALSE(r.isOverGround());
}

TEST(ReadNECLoad, FileLargerThanMemoryIsRefusedAndClosed)
{
    // A sparse file of 4 TiB takes no room on disk but cannot be held in memory. Some file
    // systems take less; 64 GiB is still more than memory. Wine's takes none of them.
    InTempDir cwd;
    const std::string path = cwd.dir().file("huge.out");
    {
        std::ofstream out(path, std::ios::binary);
        out << fixture();
    }
    std::error_code ec;
    for (int shift : {42, 40, 38, 36})
    {
        std::filesystem::resize_file(path, std::uintmax_t(1) << shift, ec);
        if (!ec)
            break;
    }
    if (ec)
        GTEST_SKIP() << "no sparse file larger than memory can be made here: " << ec.message();
#ifndef _WIN32
    auto openFiles = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    const auto before = openFiles();
#endif
    ReadNEC r;
    r.setFileName("before.out");
    EXPECT_FALSE(r.load(path, nullptr));
    EXPECT_EQ(r.getProblem(), ReadNEC::PROBLEM_TOO_LARGE);
    EXPECT_EQ(r.getNumX(), 0u);
    EXPECT_EQ(r.getFileName(), "before.out");
#ifdef _WIN32
    // Windows refuses to delete a file that is still open.
    EXPECT_TRUE(std::filesystem::remove(path, ec)) << ec.message();
#else
    EXPECT_EQ(openFiles(), before);
#endif
}

TEST(ReadNECLoad, AbsurdGridCountsAreRefused)
{
    InTempDir cwd;
    struct Case
    {
        const char* card;
        ReadNEC::PROBLEM problem;
    };
    const Case cases[] = {
        {"NE   0 4294967295 4294967295     2", ReadNEC::PROBLEM_NO_GRID}, // product overflows
        {"NE   0  1000  1000  1000", ReadNEC::PROBLEM_MISSING_POINTS},    // far more than the lines
        // more lines than the table, though the file is long enough
        {"NE   0    30     2     1", ReadNEC::PROBLEM_MISSING_POINTS},
        {"NE   0     3     2     0", ReadNEC::PROBLEM_NO_GRID}, // no points on an axis
        {"NE   0    -3     2     1", ReadNEC::PROBLEM_MISSING_POINTS},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.card);
        ReadNEC r;
        EXPECT_FALSE(
            loadText(r, cwd.dir(), replaced(fixture(), "NE   0     3     2     1", c.card)));
        EXPECT_EQ(r.getProblem(), c.problem);
        EXPECT_EQ(r.getNumX(), 0u);
        EXPECT_EQ(r.getNumY(), 0u);
        EXPECT_EQ(r.getNumZ(), 0u);
        EXPECT_EQ(r.m_MaxX, 0.0f);
        EXPECT_TRUE(ReadNECInternals::values(r).empty());
        EXPECT_EQ(r.getRawValueXY(0, 0), -1.0f);
    }
}

// The note goes where it is asked to, here the test's own folder.
struct TimingLogHere
{
    TimingLogHere() { ReadNEC::setTimingLogPath("timing.txt"); }
    ~TimingLogHere() { ReadNEC::setTimingLogPath(std::string()); }
};

TEST(ReadNECLoad, MissingFileGivesAnEmptyDataSet)
{
    InTempDir cwd;
    TimingLogHere log;
    ReadNEC r;
    ASSERT_TRUE(r.load(necSamplePath("inv_v_E.out"), nullptr));
    const std::string path = cwd.dir().file("nothing here.out");
    EXPECT_TRUE(r.load(path, nullptr));
    EXPECT_EQ(r.getNumX(), 0u);
    EXPECT_EQ(r.getGeometrySize(), 0u);
    EXPECT_EQ(r.getFrequency(), 0.0f);
    EXPECT_EQ(r.getFileName(), path);
    // A directory is no file either.
    EXPECT_TRUE(r.load(cwd.dir().path(), nullptr));
    EXPECT_EQ(r.getNumX(), 0u);

    std::istringstream text(readFileBytes("timing.txt"));
    std::string line;
    std::vector<std::string> labels;
    while (std::getline(text, line))
        labels.push_back(line.substr(0, line.rfind(' ') + 1));
    EXPECT_EQ(labels,
              (std::vector<std::string>{"deleteNearField() ", "deleteGeometry() ", "END "}));
}

TEST(ReadNECLoad, TimingLogNamesEveryStep)
{
    InTempDir cwd;
    TimingLogHere note;
    ReadNEC r;
    ASSERT_TRUE(r.load(necSamplePath("inv_v_H.out"), nullptr));
    std::istringstream log(readFileBytes("timing.txt"));
    std::string line;
    std::vector<std::string> labels;
    while (std::getline(log, line))
    {
        const std::size_t blank = line.rfind(' ');
        ASSERT_NE(blank, std::string::npos) << line;
        labels.push_back(line.substr(0, blank + 1));
        std::istringstream seconds(line.substr(blank + 1));
        seconds.imbue(std::locale::classic());
        double s = -1;
        EXPECT_TRUE(seconds >> s) << line;
        EXPECT_GE(s, 0.0);
    }
    const std::vector<std::string> expected = {"deleteNearField() ",
                                               "deleteGeometry() ",
                                               "rawload ",
                                               "Copy to m_Buffer ",
                                               "delete IO-buffer ",
                                               "removeCRLF() ",
                                               "readFrequency() ",
                                               "readPower() ",
                                               "test content ",
                                               "readGeometry() ",
                                               "readNearFieldParams() ",
                                               "newNearField() ",
                                               "readNearFieldData() ",
                                               "removeOutliers() ",
                                               "updateMaxPlanes() ",
                                               "END "};
    EXPECT_EQ(labels, expected);

    // A file without near field stops the log after the power.
    const std::string path = cwd.dir().file("plain.out");
    ASSERT_TRUE(writeFileBytes(path, "FREQUENCY= 7.0 MHZ\nno near field here\n"));
    EXPECT_FALSE(r.load(path, nullptr));
    std::istringstream shortLog(readFileBytes("timing.txt"));
    int lines = 0;
    std::string last;
    while (std::getline(shortLog, line))
    {
        ++lines;
        last = line;
    }
    EXPECT_EQ(lines, 8);
    EXPECT_EQ(last.rfind("readPower() ", 0), 0u);
}

TEST(ReadNECLoad, ProgressInSteps)
{
    InTempDir cwd;
    ReadNEC r;
    std::vector<int> expected = {25};
    for (int p = 30; p <= 100; p += 5)
        expected.push_back(p);
    for (const char* file : {"inv_v_E.out", "inv_v_H_nec2c.out"})
    {
        progressCalls().clear();
        ASSERT_TRUE(r.load(necSamplePath(file), recordProgress));
        EXPECT_EQ(progressCalls(), expected) << file;
    }

    // Small texts, where the percentage formulas would divide by zero.
    progressCalls().clear();
    EXPECT_FALSE(loadText(r, cwd.dir(), "short", recordProgress));
    EXPECT_EQ(progressCalls(), std::vector<int>{25});

    const std::string tinyTable =
        "FREQUENCY= 7.0 MHZ\nINPUT POWER   = 1.0 WATTS\n"
        "- - - NEAR ELECTRIC FIELDS - - -\n NE   0 1 1 1 0 0 0 1 1 1\n"
        "VOLTS/M   DEGREES      VOLTS/M   DEGREES      VOLTS/M   DEGREES\n"
        "0 0 0 2 0 0 0 0 0\n\n";
    progressCalls().clear();
    EXPECT_TRUE(loadText(r, cwd.dir(), tinyTable, recordProgress));
    EXPECT_EQ(progressCalls(), (std::vector<int>{25, 100}));
    EXPECT_FLOAT_EQ(ReadNECInternals::value(r, 0, 0, 0), std::sqrt(2.0f));

    // The fixture: every call a multiple of 5, increasing, none above 100.
    progressCalls().clear();
    EXPECT_TRUE(loadText(r, cwd.dir(), fixture(), recordProgress));
    ASSERT_GE(progressCalls().size(), 2u);
    EXPECT_EQ(progressCalls().front(), 25);
    for (std::size_t i = 1; i < progressCalls().size(); ++i)
    {
        EXPECT_EQ(progressCalls()[i] % 5, 0);
        EXPECT_GE(progressCalls()[i], 30);
        EXPECT_LE(progressCalls()[i], 100);
        if (i > 1)
        {
            EXPECT_GT(progressCalls()[i], progressCalls()[i - 1]);
        }
    }
}

TEST(ReadNECLoad, NumbersReadTheSameInAGermanLocale)
{
    InTempDir cwd;
    ReadNEC plain;
    ASSERT_TRUE(plain.load(necSamplePath("inv_v_E.out"), nullptr));

    // The user's locale writes decimal commas, in C and C++ alike.
    std::locale german;
    try
    {
        german = std::locale("de_DE.UTF-8");
    }
    catch (const std::exception&)
    {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    const std::locale previous = std::locale::global(german);
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    ReadNEC r;
    const bool loaded = r.load(necSamplePath("inv_v_E.out"), nullptr);
    // The reader leaves the process's locale alone: the windows' texts and other threads
    // depend on it.
    const std::string after = std::setlocale(LC_NUMERIC, nullptr);
    std::locale::global(previous);
    std::setlocale(LC_ALL, "");
    EXPECT_EQ(after, "de_DE.UTF-8");
    ASSERT_TRUE(loaded);
    expectInvertedV(r);
    EXPECT_EQ(ReadNECInternals::values(r), ReadNECInternals::values(plain));
    float e[6];
    r.getGeometry(0, e[0], e[1], e[2], e[3], e[4], e[5]);
    EXPECT_EQ(e[4], -0.3f);
}

TEST(ReadNECLoad, MangledFilesGiveConsistentDataSets)
{
    // Truncated, overwritten and shuffled copies of real outputs: whatever is read, the
    // data set stays consistent and its planes hold only plausible numbers.
    InTempDir cwd;
    std::mt19937 rng(4711);
    const std::string sources[] = {readFileBytes(necSamplePath("inv_v_E.out")),
                                   readFileBytes(necSamplePath("inv_v_H_nec2c.out")), fixture()};
    const char junk[] = " \n\r.-+E0123456789eNxX\t";
    for (int round = 0; round < 150; ++round)
    {
        std::string text = sources[round % 3];
        switch (round % 5)
        {
        case 0:
            text.resize(rng() % text.size());
            break;
        case 1:
            for (int k = 0; k < 40; ++k)
                text[rng() % text.size()] = junk[rng() % (sizeof junk - 1)];
            break;
        case 2:
        {
            const std::size_t at = rng() % text.size();
            text.insert(at, std::string(1 + rng() % 300, junk[rng() % (sizeof junk - 1)]));
            break;
        }
        case 3:
            text.erase(rng() % text.size(), 1 + rng() % 2000);
            break;
        default:
            for (int k = 0; k < 5; ++k)
                std::swap(text[rng() % text.size()], text[rng() % text.size()]);
        }
        SCOPED_TRACE(round);
        ReadNEC r;
        loadText(r, cwd.dir(), text);
        const std::size_t n = std::size_t(r.getNumX()) * r.getNumY() * r.getNumZ();
        EXPECT_EQ(ReadNECInternals::values(r).size(), n);
        for (float v : ReadNECInternals::values(r))
            EXPECT_FALSE(v >= 950.0f) << v;
        for (unsigned ix = 0; ix < r.getNumX(); ++ix)
            for (unsigned iy = 0; iy < r.getNumY(); ++iy)
            {
                const float v = r.getRawValueXY(ix, iy);
                ASSERT_TRUE(v >= 0.0f && v < 950.0f) << v;
            }
        if (n > 0)
        {
            r.setReferencePower(1.0f);
            EXPECT_TRUE(std::isfinite(r.getValueInterpolatedXZ(r.m_MinX, r.m_MaxZ)));
        }
    }
}
