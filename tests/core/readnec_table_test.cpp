// Reading the field table: by coordinates, by fixed positions and up to its end.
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
// The field table read the straightforward way, line by line: nine strtod conversions
// per line and nothing after them, each value placed by its coordinates, cosine and sine
// of each phase. Empty when the table is not usable: a line that is no full record, or a
// grid point without a value.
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
    std::vector<float>& values = ReadNECInternals::values(ref);
    std::fill(values.begin(), values.end(), -1.0f);
    std::istringstream lines(block);
    std::string line;
    while (std::getline(lines, line))
    {
        const char* p = line.c_str();
        double v[9];
        for (double& x : v)
        {
            char* next = nullptr;
            x = strtodC(p, &next);
            if (next == p || !std::isfinite(x))
                return {};
            p = next;
        }
        for (; *p; ++p)
            if (!std::isspace(static_cast<unsigned char>(*p)))
                return {};
        // Magnitudes are never negative, and everything must fit single precision.
        if (v[3] < 0 || v[5] < 0 || v[7] < 0)
            return {};
        const double S = v[3] * v[3] + v[5] * v[5] + v[7] * v[7];
        const float value = float(std::sqrt(S / 2));
        if (!std::isfinite(value) || !std::isfinite(float(v[0])) || !std::isfinite(float(v[1])) ||
            !std::isfinite(float(v[2])))
            return {};
        ReadNECInternals::storeValue(ref, float(v[0]), float(v[1]), float(v[2]), value);
    }
    if (block.empty() || std::find(values.begin(), values.end(), -1.0f) != values.end())
        return {};
    ref.removeOutliers();
    return values;
}

std::string printed(const char* format, double v, int width, bool fortran)
{
    std::string s = formatC(format, v);
    // The classic build leaves out the zero before the decimal point.
    if (fortran && s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (fortran && s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    return std::string(std::max(0, width - int(s.size())), ' ') + s;
}
} // namespace

TEST(ReadNECTable, SmallGridEveryLineByItsCoordinates)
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
    EXPECT_FLOAT_EQ(ReadNECInternals::value(r, 1, 0, 0), 1.0f);         // circular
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

// Over lossy ground NEC notes the points whose integration it had to cut short, between
// the records of the table. The notes are skipped wherever they stand; the values are
// those of the same table without them.
TEST(ReadNECTable, NotesOfNecBetweenTheRecordsAreSkipped)
{
    InTempDir cwd;
    const std::string e = fixture();
    ReadNEC plain;
    ASSERT_TRUE(loadText(plain, cwd.dir(), e));
    const std::string first =
        "       1.0000     1.0000     2.0000     0.0000E+00      .00    0.0000E+00      .00";
    const std::string last = "        .0000     1.0000     2.0000     1.3436E+03";
    const std::string rom2 = " ROM2 -- STEP SIZE LIMITED AT Z = -1.25083E-04\n";
    const std::string nec2c = "  STEP SIZE LIMITED AT Z=   -0.01334\n";
    // A note of the records' length keeps the table's length a multiple of one line.
    const std::size_t record = e.find('\n', e.find(first)) - e.find(first);
    const std::string wide =
        rom2.substr(0, rom2.size() - 1) + std::string(record - (rom2.size() - 1), ' ') + "\n";
    struct Case
    {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"before the first record", replaced(e, first, rom2 + rom2 + first)},
        {"between records, as nec2c writes them",
         replaced(e, "        .5000     1.0000", nec2c + nec2c + "        .5000     1.0000")},
        {"before the last record", replaced(e, last, rom2 + last)},
        {"after the last record", replaced(e, "      .00    0.0000E+00      .00\n\n\n",
                                           "      .00    0.0000E+00      .00\n" + rom2 + "\n\n")},
        {"as long as a record", replaced(e, last, wide + last)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ReadNEC r;
        ASSERT_TRUE(loadText(r, cwd.dir(), c.text)) << r.getProblem();
        EXPECT_EQ(ReadNECInternals::values(r), ReadNECInternals::values(plain));
    }
}

// A grid point's value is the RMS value of the whole field vector, √(½ Σ A²), whatever
// the phases. Expected values worked out by hand; the ellipse's major axis, the value
// before, is noted for each case.
TEST(ReadNECTable, ValueIsTheRmsOfTheWholeFieldVector)
{
    struct Case
    {
        const char* what;
        double a[3], phase[3];
        float expected;
    };
    const Case cases[] = {
        // Linear: both rules agree.
        {"linear along x", {2, 0, 0}, {0, 0, 0}, 1.41421356f},
        {"linear, components in and against phase", {1, 2, 2}, {30, 30, -150}, 2.12132034f},
        // Circular: √2 more than the major axis (0.70710678).
        {"circular in the xy plane", {1, 1, 0}, {0, 90, 0}, 1.0f},
        {"circular in the yz plane", {0, 3, 3}, {0, -45, 45}, 3.0f},
        // Ellipses: 2:1 axes (major axis 1.41421356) and a general one (major axis
        // 1.58113883).
        {"ellipse 2:1", {2, 1, 0}, {0, 90, 0}, 1.58113883f},
        {"general ellipse", {1, 2, 2}, {0, 60, -30}, 2.12132034f},
    };
    // One line per case on a 3 x 2 x 1 grid, in the classic layout.
    std::string table;
    const double xs[3] = {0.0, 0.5, 1.0}, ys[2] = {-1.0, 1.0};
    for (int k = 0; k < 6; ++k)
    {
        const Case& c = cases[k];
        table +=
            formatC("%13.4f%11.4f%11.4f%15.4E%9.2f%14.4E%9.2f%14.4E%9.2f\n", xs[k % 3], ys[k / 3],
                    2.0, c.a[0], c.phase[0], c.a[1], c.phase[1], c.a[2], c.phase[2]);
    }
    std::string text = fixture();
    const std::string units = "VOLTS/M   DEGREES\n";
    const std::size_t begin = text.find(units) + units.size();
    const std::size_t end = text.find("\n\n", begin) + 1;
    text.replace(begin, end - begin, table);

    InTempDir cwd;
    ReadNEC r;
    ASSERT_TRUE(loadText(r, cwd.dir(), text));
    for (int k = 0; k < 6; ++k)
    {
        SCOPED_TRACE(cases[k].what);
        EXPECT_NEAR(ReadNECInternals::value(r, k % 3, k / 3, 0), cases[k].expected,
                    cases[k].expected * 1e-6f);
    }
}

TEST(ReadNECTable, FixedLayoutLinesReadExactlyAsTheGeneralWay)
{
    // Tables in both engines' layouts, most lines regular, some in every shape that the
    // reading by fixed positions must either convert exactly or leave to the general way.
    InTempDir cwd;
    std::mt19937 rng(1512);
    const unsigned NX = 7, NY = 5, NZ = 4;
    // Numbers of unusual shape first; the texts after them are no numbers, or more than
    // one, and only damaged tables have them.
    const char* odd[] = {"1.2345E-25", "0.0000E-30",  "-0.0000E+00", "9.9999E+20",
                         "3.1415e+01", "2.5000E+1",   "1.5000E-18",  "7.0000E+26",
                         "1.0000E+27", "+2.0000E+00", "12.345E+00",  "-1.0000E+00",
                         "-.5000E+00", "1.0000E+39",  "1.0000+100",  "5.0000Ex00"};
    const int oddNumbers = 11;
    const char* oddPhases[] = {"-0.00",   ".00",    "-.00",       "359.99",     "-200.00",
                               "1234.56", "+45.00", "180.00",     "-180.00",    "180.01",
                               "4500",    "-.5",    "0000001.00", "1234567.89", "45.0x",
                               "-",       "1.5.00"};
    const int oddPhaseNumbers = 14;
    int usable = 0, refused = 0;
    for (int round = 0; round < 40; ++round)
    {
        // Every fourth table is damaged: lines that are no full records, points outside.
        const bool damaged = round % 4 == 3;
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
                            x += (rng() % 2 || !damaged ? 0.00004 : 40.0);
                        // Halfway between two grid points (an exact half goes down); then
                        // the same text with the next field glued to it, which makes a
                        // longer number.
                        if ((k == 5 || k == 11) && a == 0)
                            x += 0.5;
                        if (damaged && k == 11 && a == 1)
                            line += std::string("1.") + std::string(wc[1] - 2, '0');
                        else
                            line += printed("%.4f", x, wc[a], fortran);
                    }
                    for (int m = 0; m < 3; ++m)
                    {
                        const double a = std::pow(10.0, exponent(rng));
                        std::string mag = formatC("%.4E", a);
                        if (!regular && rng() % 4 == 0)
                            mag = odd[rng() % (damaged ? sizeof odd / sizeof *odd : oddNumbers)];
                        line += std::string(std::max(1, wm[m] - int(mag.size())), ' ') + mag;
                        std::string ph = printed("%.2f", phase(rng), 0, fortran);
                        if (!regular && rng() % 4 == 0)
                            ph = oddPhases[rng() % (damaged ? sizeof oddPhases / sizeof *oddPhases
                                                            : oddPhaseNumbers)];
                        // A phase filling its field leaves no blank after the magnitude.
                        if (damaged && k == 17 && m == 1)
                            ph = fortran ? "123456.78" : "12345.67";
                        line +=
                            std::string(std::max(k == 17 ? 0 : 1, wp - int(ph.size())), ' ') + ph;
                    }
                    if (damaged && !regular && rng() % 6 == 0)
                        line[rng() % line.size()] = "\t-+.E0 x"[rng() % 8];
                    // A line whose line break became a digit: the last phase goes on.
                    table += line + (damaged && k == 23 ? "7" : "\n");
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
                                 "       INPUT POWER   = 1.0000E+00 WATTS\n" + card +
                                 "   - - - NEAR ELECTRIC FIELDS - - -\n\n" + kUnitsE + table +
                                 "\n\n\n RUN TIME =      .017\n";
        SCOPED_TRACE(round);
        ReadNEC r;
        // The grid of the card above.
        ReadNEC shape;
        shape.setNumX(NX);
        shape.setNumY(NY);
        shape.setNumZ(NZ);
        shape.m_MinX = -3.0f;
        shape.m_MaxX = (float(NX) - 1.0f) * 1.0f - 3.0f;
        shape.m_MinY = -2.0f;
        shape.m_MaxY = (float(NY) - 1.0f) * 1.0f - 2.0f;
        shape.m_MinZ = 0.0f;
        shape.m_MaxZ = (float(NZ) - 1.0f) * 0.5f;
        const std::vector<float> expected = straightforwardValues(shape, table);
        // Usable exactly when the plain reading finds it usable.
        EXPECT_EQ(loadText(r, cwd.dir(), text), !expected.empty()) << table;
        ++(expected.empty() ? refused : usable);
        const std::vector<float>& got = ReadNECInternals::values(r);
        ASSERT_EQ(got.size(), expected.size());
        int mismatches = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            if (std::memcmp(&got[i], &expected[i], sizeof(float)) != 0 && ++mismatches < 4)
                ADD_FAILURE() << "value " << i << ": " << got[i] << " instead of " << expected[i];
        EXPECT_EQ(mismatches, 0) << table;
    }
    // Both outcomes were seen often enough to mean something.
    EXPECT_GE(usable, 20);
    EXPECT_GE(refused, 5);
}

TEST(ReadNECTable, LongTablesEndAtTheirFirstEmptyLine)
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
                table += formatC("%10.4f%10.4f%10.4f%13.4E%8.2f%13.4E%8.2f%13.4E%8.2f\n", -3.0 + ix,
                                 -2.0 + iy, 0.5 * iz, double(rng() % 9000) / 7.0, -45.5,
                                 double(rng() % 100), 90.25, 1.5, double(rng() % 36000) / 100.0);
            }
    char card[160];
    std::snprintf(card, sizeof card,
                  " ***** DATA CARD NO.  4   NE   0 %5u %5u %5u -3.00000E+00 -2.00000E+00  "
                  "0.00000E+00  1.00000E+00  1.00000E+00  5.00000E-01\n\n",
                  NX, NY, NZ);
    const std::string head = std::string(card) +
                             "INPUT POWER   = 1.0 WATTS\n   - - - NEAR ELECTRIC FIELDS - - -\n\n" +
                             kUnitsE;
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
