// Feed points and radiation patterns read from NEC2 output text; SWR through a transformer.
#include <gtest/gtest.h>

#include <cmath>

#include "necresults.h"
#include "testutil.h"

namespace
{
// Printed NEC2 tables go through the readers, and the numbers that come out are compared with the
// printed ones. The feed table is used whole in one test and cut or overwritten in the next, where
// exact substrings mark the spot, so its spacing must stay as it is. Pattern points pass from
// readNecPattern to necPatternMaximum, which picks the strongest direction and the one behind it.
// The SWR check needs no text, only impedances and a transformer ratio.
const char* kNec2cFeed =
    "                        --------- ANTENNA INPUT PARAMETERS ---------\n"
    "  TAG   SEG       VOLTAGE (VOLTS)         CURRENT (AMPS)         IMPEDANCE (OHMS)        "
    "ADMITTANCE (MHOS)     POWER\n"
    "  No:   No:     REAL      IMAGINARY     REAL      IMAGINARY     REAL      IMAGINARY    "
    "REAL       IMAGINARY   (WATTS)\n"
    "    1    11  1.0000E+00  0.0000E+00  1.3867E-02  6.1596E-04  7.1970E+01 -3.1968E+00  "
    "1.3867E-02  6.1596E-04  6.9336E-03\n"
    "    3     2  1.0000E+00  0.0000E+00  1.3867E-02  6.1596E-04  2.5000E+01  4.0000E+00  "
    "1.3867E-02  6.1596E-04  6.9336E-03\n"
    "\n\n"
    "                           -------- CURRENTS AND LOCATION --------\n";

// The rows are chosen to catch a wrong pick. TOTAL differs from HORIZ in the first (6.13 against
// 6.12), the second has no SENSE word and so one field fewer, and behind the maximum stand two
// gains, -4.00 at theta 80 and 1.00 at theta 90.
const char* kPattern =
    "                             ---------- RADIATION PATTERNS -----------\n"
    "\n"
    " ---- ANGLES -----     ----- POWER GAINS -----       ---- POLARIZATION ----   ---- "
    "E(THETA) ----    ----- E(PHI) ------\n"
    "  THETA      PHI       VERTC    HORIZ    TOTAL       AXIAL      TILT  SENSE   MAGNITUDE    "
    "PHASE    MAGNITUDE     PHASE\n"
    " DEGREES   DEGREES        DB       DB       DB       RATIO   DEGREES            VOLTS/M   "
    "DEGREES     VOLTS/M   DEGREES\n"
    "   80.00      0.00   -999.99     6.12     6.13      0.0087    -88.85 RIGHT   2.8624E-02    "
    "153.11  1.3051E+00     -3.63\n"
    "   90.00      0.00   -999.99  -999.99  -999.99      0.0000      0.00         7.3514E-13    "
    "-89.34  2.5651E-11    175.70\n"
    "   80.00    180.00   -999.99    -4.00    -4.00      0.0000     90.00 LINEAR  0.0000E+00      "
    "0.00  3.6111E-01     65.11\n"
    "   90.00    180.00   -999.99     1.00     1.00      0.0000     90.00 LINEAR  0.0000E+00      "
    "0.00  3.6111E-01     65.11\n"
    "\n\n  DATA CARD No:   5 EN   0\n";
} // namespace

TEST(NecResults, FeedPointsOfBothLayouts)
{
    std::vector<NecFeedPoint> f;
    ASSERT_TRUE(readNecFeedPoints(kNec2cFeed, f));
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].tag, 1);
    EXPECT_EQ(f[0].segment, 11);
    EXPECT_DOUBLE_EQ(f[0].resistance, 71.970);
    EXPECT_DOUBLE_EQ(f[0].reactance, -3.1968);
    EXPECT_DOUBLE_EQ(f[0].power, 6.9336e-3);
    EXPECT_EQ(f[1].tag, 3);
    EXPECT_DOUBLE_EQ(f[1].resistance, 25.0);

    // The classic layout runs fields together where a sign takes the blank.
    ASSERT_TRUE(readNecFeedPoints(readFileBytes(necSamplePath("inv_v_E.out")), f));
    // f still held two points from the call before, so a size of 1 also shows that a read replaces
    // the old contents.
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].tag, 2);
    EXPECT_EQ(f[0].segment, 10);
    EXPECT_DOUBLE_EQ(f[0].resistance, 71.6426);
    EXPECT_DOUBLE_EQ(f[0].reactance, 191.817);
    ASSERT_TRUE(readNecFeedPoints(readFileBytes(necSamplePath("inv_v_E_nec2c.out")), f));
    EXPECT_DOUBLE_EQ(f[0].resistance, 71.643);
}

TEST(NecResults, DamagedTablesAreRefused)
{
    const std::string good = kNec2cFeed;
    const std::string row = "    1    11  1.0000E+00";
    struct Case
    {
        const char* name;
        std::string text;
    };
    // Each overwritten field keeps its width, so only the value is bad and not the layout. The
    // second row stays intact there: one bad row refuses the whole table.
    const Case cases[] = {
        {"no table", "nothing here\n"},
        {"heading only", "ANTENNA INPUT PARAMETERS\n"},
        {"row cut short", good.substr(0, good.find(row) + row.size()) + "\n\n"},
        {"letters in a row", std::string(good).replace(good.find("7.1970E+01"), 10, "7.1970E+0x")},
        {"tag not whole", std::string(good).replace(good.find("    1    11"), 11, "  1.5    11")},
        {"infinity", std::string(good).replace(good.find("7.1970E+01"), 10, "       inf")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One element to begin with, so that an empty vector afterwards proves the failed read
        // cleared it.
        std::vector<NecFeedPoint> f(1);
        EXPECT_FALSE(readNecFeedPoints(c.text, f));
        EXPECT_TRUE(f.empty());
    }
    std::vector<NecPatternPoint> p(1);
    EXPECT_FALSE(readNecPattern("RADIATION PATTERNS\n\n THETA\n 12.0 x\n", p));
    EXPECT_TRUE(p.empty());
    EXPECT_FALSE(readNecPattern(kNec2cFeed, p));
}

TEST(NecResults, PatternMaximumAndItsOpposite)
{
    std::vector<NecPatternPoint> p;
    ASSERT_TRUE(readNecPattern(kPattern, p));
    ASSERT_EQ(p.size(), 4u);
    EXPECT_DOUBLE_EQ(p[1].gain, -999.99);
    NecPatternMaximum m;
    ASSERT_TRUE(necPatternMaximum(p, m));
    EXPECT_DOUBLE_EQ(m.gain, 6.13);
    EXPECT_DOUBLE_EQ(m.theta, 80);
    EXPECT_DOUBLE_EQ(m.phi, 0);
    ASSERT_TRUE(m.hasBack);
    // Back means the same theta with phi turned by 180°: from 80/0 to 80/180, hence -4.0 and not
    // the stronger 1.0 at 90/180.
    EXPECT_DOUBLE_EQ(m.backGain, -4.0);

    // Opposite across 0°: the maximum at 350° looks back at 170°.
    p = {{90, 350, 5}, {90, 170, -20}, {90, 10, 1}};
    ASSERT_TRUE(necPatternMaximum(p, m));
    EXPECT_DOUBLE_EQ(m.backGain, -20);
    p = {{90, 0, 5}, {90, 90, 1}};
    ASSERT_TRUE(necPatternMaximum(p, m));
    // m still has hasBack set from the call before; a pattern without the opposite direction must
    // reset it.
    EXPECT_FALSE(m.hasBack);
    EXPECT_FALSE(necPatternMaximum({}, m));
}

TEST(NecResults, SwrThroughTheMatching)
{
    struct Case
    {
        double r, x, ratio, swr;
    };
    // The ratio divides the impedance, which is then compared with 50 ohms: 3600/49 = 73.47, and
    // 73.47/50 = 1.469. For 50+j50 the reflection is |j50/(100+j50)| = 0.4472, and 1.4472/0.5528 =
    // 2.618. A resistance of zero or below gives infinity.
    const Case cases[] = {
        {50, 0, 1, 1.0},
        {100, 0, 1, 2.0},
        {25, 0, 1, 2.0},
        {2450, 0, 49, 1.0},
        {200, 0, 4, 1.0},
        {50, 50, 1, 2.6180339887},
        {3600, 0, 49, 1.4693877551},
        {0, 10, 1, INFINITY},
        {-5, 0, 1, INFINITY},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.x << " " << c.ratio);
        const double swr = necSwr(c.r, c.x, c.ratio);
        // Infinity minus infinity is NaN, which fails every comparison, so infinite results need a
        // branch of their own.
        EXPECT_TRUE(std::isinf(c.swr) ? std::isinf(swr) : std::fabs(swr - c.swr) < 1e-9) << swr;
    }
}
