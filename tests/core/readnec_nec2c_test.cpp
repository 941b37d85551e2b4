// The reader on real engine outputs: decks through both engines, nec2c runs of our own decks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <locale>
#include <sstream>

#include "necrun.h"
#include "readnec.h"
#include "readnec_access.h"
#include "readnec_files.h"
#include "readnec_reference.h"
#include "testutil.h"

namespace
{
// Loads NEC2 near-field outputs through ReadNEC and holds the grid, wires, power and field values
// against a second source: the other engine's output, the numbers in the deck, or the printed rows
// read by referenceTable. Outputs are stored samples or come from runNec2c, which writes them into
// the test's TempDir. The tests switch the process-wide working directory to that directory and
// put the old one back when done. The unit lines below mark where a table starts; they are
// searched byte for byte, newline included, because the rows are read from right behind them.
const char* kNec2cUnitsE = "VOLTS/M  DEGREES    VOLTS/M   DEGREES     VOLTS/M  DEGREES\n";
// The spacing differs from the electric unit line, so neither string can be derived from the other
// by swapping the unit names.
const char* kNec2cUnitsH = "AMPS/M  DEGREES      AMPS/M  DEGREES      AMPS/M  DEGREES\n";

// Largest relative difference of two value sets, counting differences below the
// printed resolution of the smaller values as none.
double maxRelativeDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    double worst = 0;
    // Stops at the end of the shorter set, so a difference in length does not show in the result;
    // callers compare the point counts separately.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        // Dividing by the larger magnitude makes the result the same whichever set comes first: 2
        // against 1 gives 0.5 both ways, and a value against zero gives 1. Two zeros are skipped,
        // which avoids 0/0.
        const double scale = std::max(std::fabs(a[i]), std::fabs(b[i]));
        if (scale > 0)
            worst = std::max(worst, std::fabs(double(a[i]) - double(b[i])) / scale);
    }
    return worst;
}

// Flattens one plane of the data set, with which 0 for XY, 1 for XZ and 2 for YZ; the plane's
// second axis runs fastest. A grid of 5 x 4 x 3 points gives 20, 15 and 12 values. Two results can
// be compared index by index only if their grids are equal.
std::vector<float> plane(const ReadNEC& r, int which)
{
    std::vector<float> v;
    const unsigned n1 = which == 2 ? r.getNumY() : r.getNumX();
    const unsigned n2 = which == 0 ? r.getNumY() : r.getNumZ();
    for (unsigned i = 0; i < n1; ++i)
        for (unsigned j = 0; j < n2; ++j)
            v.push_back(which == 0   ? r.getRawValueXY(i, j)
                        : which == 1 ? r.getRawValueXZ(i, j)
                                     : r.getRawValueYZ(i, j));
    return v;
}

// Runs the NEC2 engine on a deck; the output's path, or empty when it failed.
std::string runNec2c(const TempDir& dir, const std::string& deck)
{
    // The output takes the deck's stem, so nec2c/dipole_E.nec becomes dipole_E.out in the
    // temporary directory and decks with different stems can share one directory.
    const std::string out = dir.file(std::filesystem::path(deck).stem().string() + ".out");
    if (!runNec2cOn(deck, out) || !std::filesystem::exists(out))
        return std::string();
    return out;
}
} // namespace

// Both outputs are stored samples, so no engine runs here. Grid and wires must agree exactly,
// while the field values get a tolerance because the two engines compute and print them
// separately.
TEST(ReadNECNec2c, SameDeckThroughBothEnginesGivesTheSameDataSet)
{
    TempDir dir;
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    for (const char* kind : {"E", "H"})
    {
        SCOPED_TRACE(kind);
        ReadNEC fortran, nec2c;
        ASSERT_TRUE(fortran.load(necSamplePath(std::string("inv_v_") + kind + ".out"), nullptr));
        ASSERT_TRUE(
            nec2c.load(necSamplePath(std::string("inv_v_") + kind + "_nec2c.out"), nullptr));
        EXPECT_EQ(nec2c.isEField(), fortran.isEField());
        // Comparing the two readers alone would pass if both were wrong in the same way, so the
        // field kind, the power and the number of points are also held against fixed values.
        EXPECT_EQ(nec2c.isEField(), *kind == 'E');
        EXPECT_EQ(nec2c.getFrequency(), fortran.getFrequency());
        EXPECT_EQ(nec2c.getReferencePower(), fortran.getReferencePower());
        EXPECT_FLOAT_EQ(nec2c.getReferencePower(), 8.5439E-04f);
        EXPECT_EQ(nec2c.getNumX(), fortran.getNumX());
        EXPECT_EQ(nec2c.getNumY(), fortran.getNumY());
        EXPECT_EQ(nec2c.getNumZ(), fortran.getNumZ());
        EXPECT_EQ(nec2c.getNumX() * nec2c.getNumY() * nec2c.getNumZ(), 1377u);
        EXPECT_EQ(nec2c.m_MinX, fortran.m_MinX);
        EXPECT_EQ(nec2c.m_MaxX, fortran.m_MaxX);
        EXPECT_EQ(nec2c.m_MinY, fortran.m_MinY);
        EXPECT_EQ(nec2c.m_MaxY, fortran.m_MaxY);
        EXPECT_EQ(nec2c.m_MinZ, fortran.m_MinZ);
        EXPECT_EQ(nec2c.m_MaxZ, fortran.m_MaxZ);
        const std::vector<Wire> a = wires(fortran), b = wires(nec2c);
        // Stops the test on a wrong count, because the loop below indexes both lists by the size
        // of the first.
        ASSERT_EQ(a.size(), 3u);
        ASSERT_EQ(b.size(), a.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(b[i].e[k], a[i].e[k]) << "wire " << i << " value " << k;

        // Compares the stored values directly; the planes below go through the public raw value
        // getters, so an indexing error there shows up separately.
        const double values = maxRelativeDifference(ReadNECInternals::values(nec2c),
                                                    ReadNECInternals::values(fortran));
        double planes = 0;
        for (int p = 0; p < 3; ++p)
            planes = std::max(planes, maxRelativeDifference(plane(nec2c, p), plane(fortran, p)));
        std::printf(
            "[ agreement ] inv_v_%s: largest relative difference %.3g (values), %.3g (planes)\n",
            kind, values, planes);
        // Leaves room for the last printed digit: one step in a number such as 2.8891E-02 is
        // 1E-06, a relative change of about 3.5e-5.
        EXPECT_LE(values, 1e-4);
        EXPECT_LE(planes, 1e-4);
        // Not vacuous: the field is there in both.
        const std::vector<float> xy = plane(nec2c, 0);
        EXPECT_GT(*std::max_element(xy.begin(), xy.end()), 0.0f);
    }
    std::filesystem::current_path(old);
}

TEST(ReadNECNec2c, TableAtTheVeryEndOfTheFile)
{
    TempDir dir;
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    // nec2c need not end its last line; a table that runs to the end still counts.
    const std::string full = readFileBytes(necSamplePath("inv_v_E_nec2c.out"));
    // Finds the newline that ends the last row, with the blank line's newline right after it. If
    // the unit line is missing, the inner search gives npos, the outer one starts there and gives
    // npos too, so the one check below covers both.
    const std::size_t tableEnd = full.find("\n\n", full.find(kNec2cUnitsE));
    ASSERT_NE(tableEnd, std::string::npos);
    // The first text ends on the last digit of the last row, the second also keeps that row's
    // newline.
    for (const std::string& text : {full.substr(0, tableEnd), full.substr(0, tableEnd + 1)})
    {
        ASSERT_TRUE(writeFileBytes(dir.file("cut.out"), text));
        ReadNEC r;
        ASSERT_TRUE(r.load(dir.file("cut.out"), nullptr));
        // The reference comes from the uncut text, so a last row lost by the reader shows as a
        // wrong number of points.
        expectSameAsReference(r, referenceTable(full, kNec2cUnitsE));
    }
    std::filesystem::current_path(old);
}

TEST(ReadNECNec2c, EngineOutputsOfOurOwnDecks)
{
    TempDir dir;
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const char* path = std::getenv("PATH");
    // Looks for the engine first, so a missing nec2c is reported as such and not as a failed deck.
    // An unset PATH counts as empty, since a null pointer must not reach the string parameter.
    ASSERT_FALSE(findNecEngine(path ? path : "").empty())
        << "nec2c is missing; scripts/test installs it";

    // What each deck asks for, written out by hand: field kind, frequency, the number of points
    // per axis, the first point, the steps between points, and the wires as two end points each. A
    // change to a deck must be repeated here.
    struct Case
    {
        const char* deck;
        bool e;
        float frequency;
        unsigned nx, ny, nz;
        float x0, y0, z0, dx, dy, dz;
        std::vector<Wire> wires;
    };
    const Case cases[] = {
        {"dipole_E.nec", true, 14.2f, 5, 4, 3, -4, -3, 1, 2, 2, 3, {{{-5, 0, 10, 5, 0, 10}}}},
        {"loop_H.nec",
         false,
         28.5f,
         3,
         5,
         4,
         -1,
         -2,
         7,
         1,
         1,
         1.5f,
         {{{0, -1.3f, 8, 0, 1.3f, 8}},
          {{0, 1.3f, 8, 0, 1.3f, 10.6f}},
          {{0, 1.3f, 10.6f, 0, -1.3f, 10.6f}},
          {{0, -1.3f, 10.6f, 0, -1.3f, 8}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.deck);
        const std::string out = runNec2c(dir, testDataPath(std::string("nec2c/") + c.deck));
        ASSERT_FALSE(out.empty());
        ReadNEC r;
        ASSERT_TRUE(r.load(out, nullptr));
        EXPECT_EQ(r.isEField(), c.e);
        EXPECT_FLOAT_EQ(r.getFrequency(), c.frequency);
        EXPECT_GT(r.getReferencePower(), 0.0f);
        EXPECT_EQ(r.getNumX(), c.nx);
        EXPECT_EQ(r.getNumY(), c.ny);
        EXPECT_EQ(r.getNumZ(), c.nz);
        EXPECT_FLOAT_EQ(r.m_MinX, c.x0);
        EXPECT_FLOAT_EQ(r.m_MinY, c.y0);
        EXPECT_FLOAT_EQ(r.m_MinZ, c.z0);
        // The last point lies one step fewer than the count from the first: for dipole_E.nec, -4 +
        // (5 - 1) * 2 = 4. The counts are unsigned, so a case needs at least one point per axis.
        EXPECT_FLOAT_EQ(r.m_MaxX, c.x0 + (c.nx - 1) * c.dx);
        EXPECT_FLOAT_EQ(r.m_MaxY, c.y0 + (c.ny - 1) * c.dy);
        EXPECT_FLOAT_EQ(r.m_MaxZ, c.z0 + (c.nz - 1) * c.dz);
        const std::vector<Wire> got = wires(r);
        ASSERT_EQ(got.size(), c.wires.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            for (int k = 0; k < 6; ++k)
                EXPECT_FLOAT_EQ(got[i].e[k], c.wires[i].e[k]) << "wire " << i << " value " << k;

        // Every value as the plain computation of its printed line gives it.
        const std::vector<RefPoint> ref =
            referenceTable(readFileBytes(out), c.e ? kNec2cUnitsE : kNec2cUnitsH);
        expectSameAsReference(r, ref);
        // A table of zeros would match its own reference, so at least one printed value must be
        // above zero.
        float largest = 0;
        for (const RefPoint& p : ref)
            largest = std::max(largest, p.value);
        EXPECT_GT(largest, 0.0f);
    }
    std::filesystem::current_path(old);
}

// Over Sommerfeld ground nec2c notes the points whose integration it cut short in the
// middle of the table, and prints NaN for a point right below the antenna. The notes are
// skipped, the NaN is refused with its own reason.
TEST(ReadNECNec2c, OutputsOverLossyGround)
{
    TempDir dir;
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    struct Case
    {
        const char* deck;
        const char* printed; // what the output shows
        ReadNEC::PROBLEM problem;
    };
    const Case cases[] = {
        {"sommerfeld_notes_E.nec", "ROM2 -- STEP SIZE LIMITED", ReadNEC::PROBLEM_NONE},
        // "-NAN" from glibc's printf, "NAN" from Windows'.
        {"below_ground_E.nec", "NAN", ReadNEC::PROBLEM_NOT_COMPUTED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.deck);
        const std::string out = runNec2c(dir, testDataPath(std::string("nec2c/") + c.deck));
        ASSERT_FALSE(out.empty());
        const std::string text = readFileBytes(out);
        // Makes sure the engine really printed the note or the NaN; without it the case would not
        // exercise what it is here for.
        ASSERT_NE(text.find(c.printed), std::string::npos);
        ReadNEC r;
        EXPECT_EQ(r.load(out, nullptr), c.problem == ReadNEC::PROBLEM_NONE);
        EXPECT_EQ(r.getProblem(), c.problem);
        // A refused output has no values to compare, so only its problem code is checked.
        if (c.problem != ReadNEC::PROBLEM_NONE)
            continue;
        // The same values as the output without its notes.
        std::string plain;
        std::istringstream lines(text);
        // Drops each line that holds a note and gives the others back the newline that getline
        // took off.
        for (std::string line; std::getline(lines, line);)
            if (line.find("STEP SIZE LIMITED") == std::string::npos)
                plain += line + "\n";
        ASSERT_TRUE(writeFileBytes(dir.file("plain.out"), plain));
        ReadNEC without;
        ASSERT_TRUE(without.load(dir.file("plain.out"), nullptr));
        EXPECT_EQ(r.getNumX() * r.getNumY() * r.getNumZ(), 6u);
        // The reference has to come from the filtered text: forEachPlainLine takes each non-empty
        // line as a row, so a note would count as a point.
        expectSameAsReference(r, referenceTable(plain, kNec2cUnitsE));
        for (int which = 0; which < 3; ++which)
            EXPECT_EQ(plane(r, which), plane(without, which));
    }
    std::filesystem::current_path(old);
}

TEST(ReadNECNec2c, ExampleDecksGiveLoadableOutputs)
{
    TempDir dir;
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::filesystem::path examples =
        std::filesystem::path(QV_TEST_DATA) / ".." / ".." / "examples";
    // Counted so that a directory without decks cannot pass the test by skipping the loop body.
    int decks = 0;
    for (const auto& entry : std::filesystem::directory_iterator(examples))
    {
        if (entry.path().extension() != ".nec")
            continue;
        ++decks;
        SCOPED_TRACE(entry.path().filename().string());
        // What the deck asks for: its wires and its near-field card.
        std::istringstream deck(readFileBytes(entry.path().string()));
        std::string line, card;
        unsigned wireCount = 0, n[3] = {0, 0, 0};
        int flag = 0;
        while (std::getline(deck, line))
        {
            // rfind with position 0 matches only at the start of the line, so the letters further
            // along in a comment card do not count.
            if (line.rfind("GW", 0) == 0)
                ++wireCount;
            if (line.rfind("NE", 0) == 0 || line.rfind("NH", 0) == 0)
            {
                card = line.substr(0, 2);
                // The first integer behind the card name is read into flag only to get past it;
                // the next three are the point counts. "NE 0 21 1 21" gives n = 21, 1, 21. A later
                // near-field card overwrites an earlier one.
                std::istringstream(line.substr(2)) >> flag >> n[0] >> n[1] >> n[2];
            }
        }
        const std::string out = runNec2c(dir, entry.path().string());
        ASSERT_FALSE(out.empty());
        ReadNEC r;
        ASSERT_TRUE(r.load(out, nullptr));
        EXPECT_EQ(r.isEField(), card == "NE");
        EXPECT_EQ(r.getNumX(), n[0]);
        EXPECT_EQ(r.getNumY(), n[1]);
        EXPECT_EQ(r.getNumZ(), n[2]);
        // Holds for decks that write out each wire. A deck that copies wires by rotation has more
        // wires than GW cards.
        EXPECT_EQ(r.getGeometrySize(), wireCount);
        EXPECT_GT(r.getReferencePower(), 0.0f);
        const std::vector<float> xz = plane(r, 1);
        EXPECT_GT(*std::max_element(xz.begin(), xz.end()), 0.0f);
    }
    EXPECT_GE(decks, 2);
    std::filesystem::current_path(old);
}

// The whole-vector value is larger than the ellipse's major axis where the field is
// elliptically polarised, so a few more points reach the cut-off for singular values.
// Those lie right at the wire; away from it nothing is removed.
TEST(ReadNECNec2c, CutOffTakesMorePointsOnlyRightAtTheWire)
{
    TempDir dir;
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::string out = runNec2c(dir, testDataPath("nec2c/dipole_feed_E.nec"));
    ASSERT_FALSE(out.empty());
    ReadNEC r;
    ASSERT_TRUE(r.load(out, nullptr));
    std::filesystem::current_path(old);

    const double wireRange = 0.25; // the dipole is the wire y = 0, z = 10, |x| <= 5
    int newlyRemoved = 0, points = 0;
    // Each row holds the point in v[0] to v[2], then magnitude and phase in degrees for the three
    // components: magnitudes in v[3], v[5], v[7], phases in v[4], v[6], v[8].
    const bool found = forEachPlainLine(
        readFileBytes(out), kNec2cUnitsE, [&](const std::string& line, const double(&v)[9]) {
            ++points;
            // Both rules worked out here, the old one from the polarisation ellipse.
            double S = 0, C = 0, D = 0;
            for (int c = 0; c < 3; ++c)
            {
                const double a2 = v[3 + 2 * c] * v[3 + 2 * c];
                const double twoPhi = 2 * v[4 + 2 * c] * M_PI / 180;
                S += a2;
                C += a2 * std::cos(twoPhi);
                D += a2 * std::sin(twoPhi);
            }
            // With all components in phase, hypot(C, D) equals S and both rules give the same
            // value. Two components of 1000 that are 90 degrees apart give S = 2e6 and C = D = 0,
            // so the major axis is 707 but the whole vector 1000: only the second reaches 950.
            const double majorAxis = std::sqrt(0.5 * (S + std::hypot(C, D))) / std::sqrt(2.0);
            const double whole = std::sqrt(S / 2);
            // Between the wire's ends only the distance across it counts; past an end the
            // overshoot is added, so x = 5.3 gives dx = 0.3.
            const double dx = std::max(0.0, std::fabs(v[0]) - 5.0);
            const double distance = std::sqrt(dx * dx + v[1] * v[1] + (v[2] - 10) * (v[2] - 10));
            SCOPED_TRACE(line);
            // Turns the printed point back into grid indices from the deck's first point and
            // steps; y = 0 gives 0.5 / 0.025 = 20. Rounding is needed because the quotient may
            // fall just below the whole number. These constants must follow the deck.
            const unsigned ix = unsigned(std::lround((v[0] - 0.2) / 0.2));
            const unsigned iy = unsigned(std::lround((v[1] + 0.5) / 0.025));
            const unsigned iz = unsigned(std::lround((v[2] - 9.5) / 0.025));
            const float stored = ReadNECInternals::value(r, ix, iy, iz);
            // A point at or above the cut-off is stored as exactly zero. The others are stored as
            // float, hence the small relative tolerance against the double worked out here.
            if (whole >= 950)
            {
                EXPECT_LT(distance, wireRange);
                EXPECT_EQ(stored, 0.0f);
            }
            else
                EXPECT_NEAR(stored, whole, whole * 1e-6);
            if (majorAxis < 950 && whole >= 950)
                ++newlyRemoved;
        });
    ASSERT_TRUE(found);
    // Two points along x and 41 each along y and z, 3362 rows in all; a table cut short would
    // otherwise pass with the rows it has.
    EXPECT_EQ(points, 2 * 41 * 41);
    // The case must show the effect at all.
    EXPECT_GT(newlyRemoved, 0);
}
