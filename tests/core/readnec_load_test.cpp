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

TEST(ReadNECLoad, MissingPiecesLeaveTheirMembersEmpty)
{
    InTempDir cwd;
    const std::string e = fixture();

    // Missing unit line: the grid stands, every value is 0.
    ReadNEC noUnits;
    ASSERT_TRUE(
        loadText(noUnits, cwd.dir(),
                 replaced(e, "VOLTS/M   DEGREES      VOLTS/M", "VOLTS/M   DEGREES    VOLTS/M")));
    EXPECT_EQ(noUnits.getNumX(), 3u);
    EXPECT_EQ(noUnits.getRawValueXZ(2, 0), 0.0f);
    EXPECT_FLOAT_EQ(noUnits.getFrequency(), 14.2f);

    // Missing frequency, power and grid line.
    ReadNEC bare;
    std::string text = replaced(e, "FREQUENCY=", "FREQUENCY ");
    text = replaced(text, "INPUT POWER   =", "INPUT POWER  =");
    text = replaced(text, "   NE   0", "   XX   0");
    ASSERT_TRUE(loadText(bare, cwd.dir(), text));
    EXPECT_EQ(bare.getFrequency(), 0.0f);
    EXPECT_EQ(bare.getReferencePower(), 0.0f);
    EXPECT_EQ(bare.getNumX(), 0u);
    EXPECT_EQ(bare.getValueInterpolatedXY(0, 0), 0.0f);

    // A grid number that cannot be read stops the card there: the later counts stay 0.
    ReadNEC broken;
    ASSERT_TRUE(loadText(broken, cwd.dir(),
                         replaced(e, "NE   0     3     2     1", "NE   0     3     x     1")));
    EXPECT_EQ(broken.getNumX(), 0u); // a grid without points on an axis is no grid
    EXPECT_EQ(broken.getNumZ(), 0u);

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

TEST(ReadNECLoad, AbsurdGridCountsLeaveTheDataSetEmpty)
{
    InTempDir cwd;
    const char* cards[] = {
        "NE   0 4294967295 4294967295     2", // product overflows
        "NE   0  1000  1000  1000",           // far more points than table lines
        "NE   0    30     2     1", // more lines than the table, though the file is long enough
        "NE   0     3     2     0", // no points on an axis
        "NE   0    -3     2     1",
    };
    for (const char* card : cards)
    {
        SCOPED_TRACE(card);
        ReadNEC r;
        ASSERT_TRUE(loadText(r, cwd.dir(), replaced(fixture(), "NE   0     3     2     1", card)));
        EXPECT_EQ(r.getNumX(), 0u);
        EXPECT_EQ(r.getNumY(), 0u);
        EXPECT_EQ(r.getNumZ(), 0u);
        EXPECT_EQ(r.m_MaxX, 0.0f);
        EXPECT_TRUE(ReadNECInternals::values(r).empty());
        EXPECT_EQ(r.getRawValueXY(0, 0), -1.0f);
        EXPECT_EQ(r.getGeometrySize(), 2u);
    }
}

TEST(ReadNECLoad, MissingFileGivesAnEmptyDataSet)
{
    InTempDir cwd;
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

    std::istringstream log(readFileBytes("timing.txt"));
    std::string line;
    std::vector<std::string> labels;
    while (std::getline(log, line))
        labels.push_back(line.substr(0, line.rfind(' ') + 1));
    EXPECT_EQ(labels,
              (std::vector<std::string>{"deleteNearField() ", "deleteGeometry() ", "END "}));
}

TEST(ReadNECLoad, TimingLogNamesEveryStep)
{
    InTempDir cwd;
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
    std::locale::global(previous);
    std::setlocale(LC_ALL, "");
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
