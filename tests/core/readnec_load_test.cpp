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
#include "readnec_internals.h"
#include "readnec_reference.h"
#include "testutil.h"

namespace
{
std::string fixture()
{
    return readFileBytes(testDataPath("readnec/grid_3x2x1_E.out"));
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t pos = text.find(from);
    EXPECT_NE(pos, std::string::npos) << from;
    if (pos != std::string::npos)
        text.replace(pos, from.size(), to);
    return text;
}

std::string withCRLF(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Writes text to a file in dir and loads it.
bool loadText(ReadNEC& r, const TempDir& dir, const std::string& text,
              ReadNEC::ProgressCallback progress = nullptr)
{
    const std::string path = dir.file("in.out");
    EXPECT_TRUE(writeFileBytes(path, text));
    return r.load(path, progress);
}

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

// Runs the test body in a temporary working directory, where the reader writes its log.
class InTempDir
{
public:
    InTempDir() : m_Old(std::filesystem::current_path())
    {
        std::filesystem::current_path(m_Dir.path());
    }
    ~InTempDir() { std::filesystem::current_path(m_Old); }
    const TempDir& dir() const { return m_Dir; }

private:
    TempDir m_Dir;
    std::filesystem::path m_Old;
};

const char* kUnitsE = "VOLTS/M   DEGREES      VOLTS/M   DEGREES      VOLTS/M   DEGREES\n";
const char* kUnitsH = "AMPS/M   DEGREES       AMPS/M   DEGREES       AMPS/M   DEGREES\n";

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

TEST(ReadNECLoad, SmallGridEveryLineByItsCoordinates)
{
    InTempDir cwd;
    ReadNEC r;
    ASSERT_TRUE(loadText(r, cwd.dir(), fixture()));
    EXPECT_TRUE(r.isEField());
    EXPECT_FLOAT_EQ(r.getFrequency(), 14.2f);
    EXPECT_FLOAT_EQ(r.getReferencePower(), 25.0f);
    EXPECT_EQ(r.getNumX(), 3u);
    EXPECT_EQ(r.getNumY(), 2u);
    EXPECT_EQ(r.getNumZ(), 1u);
    EXPECT_FLOAT_EQ(r.m_MaxX, 1.0f);
    EXPECT_FLOAT_EQ(r.m_MinY, -1.0f);
    EXPECT_FLOAT_EQ(r.m_MaxY, 1.0f);
    EXPECT_FLOAT_EQ(r.m_MinZ, 2.0f);
    EXPECT_FLOAT_EQ(r.m_MaxZ, 2.0f);

    // Values worked out by hand from the printed components.
    const float root2 = std::sqrt(2.0f);
    EXPECT_FLOAT_EQ(ReadNECInternals::value(r, 0, 0, 0), 2.0f / root2); // linear
    EXPECT_FLOAT_EQ(ReadNECInternals::value(r, 1, 0, 0), 1.0f / root2); // circular
    EXPECT_FLOAT_EQ(ReadNECInternals::value(r, 2, 0, 0), 5.0f / root2); // 3 and 4 in phase
    EXPECT_EQ(ReadNECInternals::value(r, 0, 1, 0), 0.0f);               // 950 V/m: removed
    EXPECT_EQ(ReadNECInternals::value(r, 1, 1, 0), 0.0f);
    EXPECT_FLOAT_EQ(ReadNECInternals::value(r, 2, 1, 0), 1.2345E-02f / root2); // first line
    EXPECT_EQ(r.getRawValueXY(0, 1), 0.0f);
    EXPECT_FLOAT_EQ(r.getRawValueXZ(2, 0), 5.0f / root2);
    EXPECT_FLOAT_EQ(r.getRawValueYZ(0, 0), 5.0f / root2);

    // Two wires in line order, printed without leading zeros.
    ASSERT_EQ(r.getGeometrySize(), 2u);
    float x1, y1, z1, x2, y2, z2;
    r.getGeometry(1, x1, y1, z1, x2, y2, z2);
    EXPECT_FLOAT_EQ(x1, 1.5f);
    EXPECT_FLOAT_EQ(z1, -0.5f);
    EXPECT_FLOAT_EQ(x2, 2.5f);
    EXPECT_FLOAT_EQ(z2, 3.0f);
}

TEST(ReadNECLoad, CarriageReturnsReadLikeLineFeeds)
{
    InTempDir cwd;
    ReadNEC lf, crlf;
    ASSERT_TRUE(loadText(lf, cwd.dir(), fixture()));
    ASSERT_TRUE(loadText(crlf, cwd.dir(), withCRLF(fixture())));
    EXPECT_EQ(crlf.getFrequency(), lf.getFrequency());
    EXPECT_EQ(crlf.getReferencePower(), lf.getReferencePower());
    EXPECT_EQ(crlf.getGeometrySize(), lf.getGeometrySize());
    EXPECT_EQ(crlf.getNumX(), lf.getNumX());
    EXPECT_EQ(ReadNECInternals::values(crlf), ReadNECInternals::values(lf));
    EXPECT_EQ(ReadNECInternals::buffer(crlf).find('\r'), std::string::npos);

    // A long text is read in parts: carriage returns at and across their borders, in
    // runs and alone, all go, and nothing else does.
    std::string tail;
    const char* pattern[] = {"\r", "\r\r\n", "x\r", "\n", "\r\ny"};
    for (std::size_t i = 0; tail.size() < 0x40000 * 3; ++i)
        tail += pattern[(i * 7) % 5];
    tail += std::string(0x40000 * 2, 'z') + "\r\n";
    for (const std::string& text : {withCRLF(fixture()) + tail, "\r" + fixture() + tail})
    {
        std::string expected = text;
        expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());
        ReadNEC r;
        ASSERT_TRUE(loadText(r, cwd.dir(), text));
        EXPECT_TRUE(ReadNECInternals::buffer(r) == expected);
        EXPECT_EQ(ReadNECInternals::values(r), ReadNECInternals::values(lf));
    }
}

TEST(ReadNECLoad, HeadingsDecideTheFieldKindAndItsGridCard)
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

TEST(ReadNECLoad, StringInBetween)
{
    struct Case
    {
        const char *text, *begin, *end, *result;
    };
    const Case cases[] = {
        {"a FREQUENCY= 7.1 MHZ b MHZ", "FREQUENCY=", "MHZ", " 7.1 "},
        {"MHZ before FREQUENCY=3 MHZ", "FREQUENCY=", "MHZ", "3 "}, // end searched after begin
        {"FREQUENCY= 7.1", "FREQUENCY=", "MHZ", ""},
        {"7.1 MHZ", "FREQUENCY=", "MHZ", ""},
        {"xAAy", "AA", "A", ""}, // the end found inside the begin marker
        {"[][1][2]", "[", "]", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadNEC::stringInBetween(c.text, c.begin, c.end), c.result);
    }
    EXPECT_TRUE(ReadNEC::testString("abc - - - x", "- - -"));
    EXPECT_FALSE(ReadNEC::testString("abc", "abcd"));
}

TEST(ReadNECLoad, BlankLineFoundLikeASubstringSearch)
{
    // Runs of lines of one length, broken by lines of other lengths, line breaks inside
    // a line and empty lines, searched from every kind of place.
    std::mt19937 rng(99);
    for (int round = 0; round < 300; ++round)
    {
        std::string text;
        const std::size_t length = 1 + rng() % 130;
        while (text.size() < 3000)
        {
            std::string line(rng() % 10 == 0 ? rng() % 140 : length - 1, '5');
            if (line.size() > 1 && rng() % 25 == 0)
            {
                // One line break, or an empty line, anywhere in the line.
                const std::size_t at = rng() % (rng() % 2 ? 16 : line.size() - 1);
                line[std::min(at, line.size() - 2)] = '\n';
                if (rng() % 2)
                    line[std::min(at, line.size() - 2) + 1] = '\n';
            }
            text += line + "\n";
        }
        if (round % 3 == 0)
            text.pop_back();
        for (int k = 0; k < 20; ++k)
        {
            const std::size_t from = rng() % (text.size() + 2);
            const std::size_t expected = text.find("\n\n", from);
            std::size_t pos = 12345;
            const bool found = ReadNECInternals::findBlankLine(text, from, pos);
            ASSERT_EQ(found, expected != std::string::npos) << round << " " << from;
            if (found)
            {
                ASSERT_EQ(pos, expected) << round << " " << from;
            }
        }
    }
}

TEST(ReadNECLoad, HeadingsFoundAnywhereInTheText)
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
            EXPECT_EQ(loadText(r, cwd.dir(), c.text + "\n"), c.kind >= 0);
            EXPECT_EQ(r.isEField(), c.kind < 0 ? e : c.kind == 0);
        }
    }
}

namespace
{
void expectConvertsLikeStrtod(const std::string& s)
{
    const char* begin = s.c_str();
    char* stop = nullptr;
    const double expected = std::strtod(begin, &stop);
    const char* next = nullptr;
    const double got = ReadNECInternals::toDouble(begin, begin + s.size(), &next);
    if (std::memcmp(&expected, &got, sizeof got) != 0 || next != stop)
        ADD_FAILURE() << "\"" << s << "\": " << got << " instead of " << expected << ", stopped at "
                      << (next - begin) << " instead of " << (stop - begin);
}
} // namespace

TEST(ReadNECLoad, NumberConversionEqualsStrtod)
{
    std::setlocale(LC_NUMERIC, "C");
    const char* forms[] = {
        "  .0000",
        "-.5000",
        "   -12.0000",
        "0.0000E+00",
        "2.8891E-02",
        "-180.00",
        "166.45",
        "  -.30000",
        "7.1000E+00",
        "8.5439E-04",
        "1.50000E+00",
        "-6.00000E+00",
        "5.",
        "-0",
        "+3.25",
        "1e5",
        "1E",
        "2.5E+",
        "1.2345-100",
        "1e-400",
        "1e400",
        "inf",
        "-nan",
        "0x1A",
        "12345678901234567890123",
        "9007199254740993",
        "0.1e-22",
        "123.456e20",
        "",
        "   ",
        ".",
        "-",
        "-.e5",
        "E5",
        "1.5x",
        "\t\n 42",
        "0.000000000000000000000000001",
        "4.9406564584124654E-324",
    };
    for (const char* f : forms)
        expectConvertsLikeStrtod(f);

    // Every form NEC2 prints, with random digits, and random decimal strings.
    std::mt19937_64 rng(20261215);
    std::uniform_real_distribution<double> mag(-8.0, 8.0);
    char buf[64];
    for (int i = 0; i < 300000; ++i)
    {
        const double v = (rng() & 1 ? -1 : 1) * std::pow(10.0, mag(rng));
        switch (i % 6)
        {
        case 0:
            std::snprintf(buf, sizeof buf, "%.4E", v);
            break;
        case 1:
            std::snprintf(buf, sizeof buf, "%.5E", v);
            break;
        case 2:
            std::snprintf(buf, sizeof buf, "%.2f", std::fmod(v, 180.0));
            break;
        case 3:
            std::snprintf(buf, sizeof buf, "%.4f", std::fmod(v, 1000.0));
            break;
        case 4:
            std::snprintf(buf, sizeof buf, "%.*g", int(1 + rng() % 17), v);
            break;
        default:
        {
            // Arbitrary digit strings with an exponent.
            std::string s = (rng() & 1) ? "-" : "";
            const int digits = int(1 + rng() % 24);
            for (int k = 0; k < digits; ++k)
                s += char('0' + rng() % 10);
            s.insert(s.size() - rng() % (digits + 1), ".");
            s += "E" + std::to_string(int(rng() % 61) - 30);
            std::snprintf(buf, sizeof buf, "%s", s.c_str());
        }
        }
        std::string s = buf;
        // FORTRAN leaves out the zero before the decimal point.
        if (i % 3 == 0 && (s.rfind("0.", 0) == 0 || s.rfind("-0.", 0) == 0))
            s.erase(s.find('0'), 1);
        expectConvertsLikeStrtod(s);
    }
}

namespace
{
// The field table read the straightforward way: the text block cut into pieces of the
// mean line length, nine strtod conversions per piece, cosine and sine of each phase.
std::vector<float> straightforwardValues(const ReadNEC& shape, const std::string& block)
{
    ReadNEC ref;
    ref.setNumX(shape.getNumX());
    ref.setNumY(shape.getNumY());
    ref.setNumZ(shape.getNumZ());
    ref.m_MinX = shape.m_MinX;
    ref.m_MaxX = shape.m_MaxX;
    ref.m_MinY = shape.m_MinY;
    ref.m_MaxY = shape.m_MaxY;
    ref.m_MinZ = shape.m_MinZ;
    ref.m_MaxZ = shape.m_MaxZ;
    ref.newNearField();
    const std::size_t N = std::size_t(ref.getNumX()) * ref.getNumY() * ref.getNumZ();
    const std::size_t L = block.size();
    const std::size_t d = std::size_t(double(L) / N + 0.5);
    for (std::size_t k = 0; k < N && k * d < L; ++k)
    {
        const std::string piece = block.substr(k * d, std::min(d, L - k * d));
        const char* p = piece.c_str();
        double v[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (double& x : v)
        {
            char* next = nullptr;
            const double r = std::strtod(p, &next);
            if (next == p)
                break;
            x = r;
            p = next;
        }
        double S = 0, C = 0, D = 0;
        for (int c = 0; c < 3; ++c)
        {
            const double a2 = v[3 + 2 * c] * v[3 + 2 * c];
            S += a2;
            C += a2 * std::cos(v[4 + 2 * c] * 0.03490658503988659);
            D += a2 * std::sin(v[4 + 2 * c] * 0.03490658503988659);
        }
        const double peak = std::sqrt(0.5 * (S + std::sqrt(C * C + D * D)));
        ReadNECInternals::storeValue(ref, float(v[0]), float(v[1]), float(v[2]),
                                     float(peak * 0.7071067811865475));
    }
    ref.removeOutliers();
    return ReadNECInternals::values(ref);
}

std::string printed(const char* format, double v, int width, bool fortran)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    std::string s = buf;
    // The classic build leaves out the zero before the decimal point.
    if (fortran && s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (fortran && s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    return std::string(std::max(0, width - int(s.size())), ' ') + s;
}
} // namespace

TEST(ReadNECLoad, FixedLayoutLinesReadExactlyAsTheGeneralWay)
{
    // Tables in both engines' layouts, most lines regular, some in every shape that the
    // reading by fixed positions must either convert exactly or leave to the general way.
    InTempDir cwd;
    std::mt19937 rng(1512);
    const unsigned NX = 7, NY = 5, NZ = 4;
    const char* odd[] = {"-1.0000E+00", "1.2345E-25",  "0.0000E-30", "-0.0000E+00", "9.9999E+20",
                         "1.0000+100",  "3.1415e+01",  "2.5000E+1",  "1.5000E-18",  "7.0000E+26",
                         "1.0000E+27",  "+2.0000E+00", "5.0000Ex00", "-.5000E+00",  "12.345E+00"};
    const char* oddPhases[] = {"-0.00",  ".00",    "-.00",    "359.99",     "-200.00",   "1234.56",
                               "+45.00", "180.00", "-180.00", "180.01",     "45.0x",     "4500",
                               "-",      "-.5",    "1.5.00",  "0000001.00", "1234567.89"};
    for (int round = 0; round < 40; ++round)
    {
        const bool fortran = round % 2 == 0;
        const int wc[3] = {fortran ? 13 : 10, fortran ? 11 : 10, fortran ? 11 : 10};
        const int wm[3] = {fortran ? 15 : 13, fortran ? 14 : 13, fortran ? 14 : 13};
        const int wp = fortran ? 9 : 8;
        std::string table;
        std::uniform_real_distribution<double> exponent(-6.0, 3.0), phase(-180.0, 180.0);
        for (unsigned iz = 0; iz < NZ; ++iz)
            for (unsigned iy = 0; iy < NY; ++iy)
                for (unsigned ix = 0; ix < NX; ++ix)
                {
                    const std::size_t k = (iz * NY + iy) * NX + ix;
                    const bool regular = k == 0 || (k > 24 && rng() % 3 != 0);
                    const double c[3] = {-3.0 + ix, -2.0 + iy, 0.5 * iz};
                    std::string line;
                    for (int a = 0; a < 3; ++a)
                    {
                        double x = c[a];
                        if (!regular && rng() % 8 == 0)
                            x += (rng() % 2 ? 0.00004 : 40.0);
                        // Halfway between two grid points; then the same text with the
                        // next field glued to it, which makes a longer number.
                        if ((k == 5 || k == 11) && a == 0)
                            x = -2.5;
                        if (k == 11 && a == 1)
                            line += std::string("1.") + std::string(wc[1] - 2, '0');
                        else
                            line += printed("%.4f", x, wc[a], fortran);
                    }
                    for (int m = 0; m < 3; ++m)
                    {
                        const double a = std::pow(10.0, exponent(rng));
                        char buf[32];
                        std::snprintf(buf, sizeof buf, "%.4E", a);
                        std::string mag = buf;
                        if (!regular && rng() % 4 == 0)
                            mag = odd[rng() % (sizeof odd / sizeof *odd)];
                        line += std::string(std::max(1, wm[m] - int(mag.size())), ' ') + mag;
                        std::string ph = printed("%.2f", phase(rng), 0, fortran);
                        if (!regular && rng() % 4 == 0)
                            ph = oddPhases[rng() % (sizeof oddPhases / sizeof *oddPhases)];
                        // A phase filling its field leaves no blank after the magnitude.
                        if (k == 17 && m == 1)
                            ph = fortran ? "123456.78" : "12345.67";
                        line +=
                            std::string(std::max(k == 17 ? 0 : 1, wp - int(ph.size())), ' ') + ph;
                    }
                    if (!regular && rng() % 6 == 0)
                        line[rng() % line.size()] = "\t-+.E0 x"[rng() % 8];
                    // A line whose line break became a digit: the last phase goes on.
                    table += line + (k == 23 ? "7" : "\n");
                }
        // Some tables lose or gain a character: the pieces then cut across lines.
        if (round % 5 == 4)
            table.erase(table.size() / 2, 1);
        if (round % 7 == 6)
            table.insert(table.size() / 3, "7");
        table.pop_back();

        char card[160];
        std::snprintf(card, sizeof card,
                      " ***** DATA CARD NO.  4   NE   0 %5u %5u %5u -3.00000E+00 -2.00000E+00  "
                      "0.00000E+00  1.00000E+00  1.00000E+00  5.00000E-01\n\n",
                      NX, NY, NZ);
        const std::string text = std::string("                   FREQUENCY= 1.4200E+01 MHZ\n") +
                                 card + "   - - - NEAR ELECTRIC FIELDS - - -\n\n" + kUnitsE +
                                 table + "\n\n\n RUN TIME =      .017\n";
        SCOPED_TRACE(round);
        ReadNEC r;
        ASSERT_TRUE(loadText(r, cwd.dir(), text));
        ASSERT_EQ(r.getNumX(), NX);
        const std::vector<float> expected = straightforwardValues(r, table);
        const std::vector<float>& got = ReadNECInternals::values(r);
        ASSERT_EQ(got.size(), expected.size());
        int mismatches = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            if (std::memcmp(&got[i], &expected[i], sizeof(float)) != 0 && ++mismatches < 4)
                ADD_FAILURE() << "value " << i << ": " << got[i] << " instead of " << expected[i];
        EXPECT_EQ(mismatches, 0) << table;
    }
}

TEST(ReadNECLoad, LongTablesEndAtTheirFirstEmptyLine)
{
    // Texts read in several parts: the empty line that ends the table falls across the
    // border of two parts, the text has carriage returns or not, and one text has more
    // empty lines before the table than are worth keeping track of.
    InTempDir cwd;
    const unsigned NX = 30, NY = 20, NZ = 15;
    std::string table;
    std::mt19937 rng(8);
    for (unsigned iz = 0; iz < NZ; ++iz)
        for (unsigned iy = 0; iy < NY; ++iy)
            for (unsigned ix = 0; ix < NX; ++ix)
            {
                char line[160];
                std::snprintf(line, sizeof line,
                              "%10.4f%10.4f%10.4f%13.4E%8.2f%13.4E%8.2f%13.4E%8.2f\n", -3.0 + ix,
                              -2.0 + iy, 0.5 * iz, double(rng() % 9000) / 7.0, -45.5,
                              double(rng() % 100), 90.25, 1.5, double(rng() % 36000) / 100.0);
                table += line;
            }
    char card[160];
    std::snprintf(card, sizeof card,
                  " ***** DATA CARD NO.  4   NE   0 %5u %5u %5u -3.00000E+00 -2.00000E+00  "
                  "0.00000E+00  1.00000E+00  1.00000E+00  5.00000E-01\n\n",
                  NX, NY, NZ);
    const std::string head =
        std::string(card) + "   - - - NEAR ELECTRIC FIELDS - - -\n\n" + kUnitsE;
    const std::size_t part = 0x40000;
    // Text after the table without empty lines: a table that ran on into it would be cut
    // into pieces of another length.
    std::string trailer;
    for (int i = 0; i < 600; ++i)
        trailer += std::string(150, 'x') + "\n";
    for (int variant = 0; variant < 5; ++variant)
    {
        SCOPED_TRACE(variant);
        const bool crlf = variant % 2 == 1;
        std::string body = head + table;
        body.pop_back();
        std::string filler;
        if (variant == 4)
            filler = std::string(0x11000, '\n');
        // Pad the head so that the empty line after the table straddles a border.
        const std::size_t lineBreaks = std::count(body.begin(), body.end(), '\n');
        const std::size_t fileLength = body.size() + (crlf ? lineBreaks : 0) + filler.size();
        const std::size_t border = (fileLength / part + 1) * part;
        // The first line break of the pair is the last byte of a part (variant 2: both
        // line breaks are).
        const std::size_t first = border - 1 - (variant == 2 ? 1 : 0);
        const std::size_t pad = first - fileLength - (crlf ? 2 : 0);
        std::string text = filler + "FREQUENCY= 7.0 MHZ" +
                           std::string(pad > 19 ? pad - 19 : 0, ' ') + "\n" + body + "\n\n" +
                           trailer + "\n\n RUN TIME =      .017\n";
        if (crlf)
            text = withCRLF(text);
        ASSERT_EQ(text.compare(first, crlf ? 3 : 2, crlf ? "\n\r\n" : "\n\n"), 0);
        ReadNEC r;
        ASSERT_TRUE(loadText(r, cwd.dir(), text));
        ASSERT_EQ(r.getNumX(), NX);
        std::string plain = text;
        plain.erase(std::remove(plain.begin(), plain.end(), '\r'), plain.end());
        const std::size_t begin = plain.find(kUnitsE) + std::strlen(kUnitsE);
        const std::string block = plain.substr(begin, plain.find("\n\n", begin - 1) - begin);
        EXPECT_EQ(block.size(), table.size() - 1);
        const std::vector<float> expected = straightforwardValues(r, block);
        EXPECT_TRUE(ReadNECInternals::values(r) == expected);
        // And the values are there: the table was found.
        EXPECT_GT(r.getRawValueXY(3, 4), 0.0f);
    }
}

TEST(ReadNECLoad, PiecesEndAtTheirLine)
{
    std::setlocale(LC_NUMERIC, "C");
    // The conversion never reads past the end it is given.
    const std::string text = "  1.25  7";
    const char* next = nullptr;
    EXPECT_EQ(ReadNECInternals::toDouble(text.c_str(), text.c_str() + 4, &next), 1.0);
    EXPECT_EQ(next, text.c_str() + 4);
    EXPECT_EQ(ReadNECInternals::toDouble(text.c_str() + 6, text.c_str() + 8, &next), 0.0);
    EXPECT_EQ(next, text.c_str() + 6);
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
