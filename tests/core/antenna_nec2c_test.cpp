// Antenna templates through the engine: every deck runs, keeps the rules as the engine cut
// it, has the dimensions entered and a plausible impedance; gains against textbook figures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "antenna.h"
#include "fake_engine.h"
#include "necdeck.h"
#include "necrun.h"
#include "testutil.h"

namespace
{
std::string engine()
{
    const char* path = std::getenv("PATH");
    return findNecEngine(path ? path : "");
}

// What nec2c printed for a model's deck with its pattern.
struct EngineRun
{
    std::string text;
    std::vector<NecSegment> segments;
    NecFeedPoint feed;
    NecPatternMaximum maximum;
};

bool runModel(const AntennaModel& m, EngineRun& r)
{
    TempDir dir;
    const std::string deck = writeAntennaDeck(m, AntennaDeckKind::Pattern);
    if (!writeFileBytes(dir.file("a.nec"), deck) ||
        !runNec2cOn(dir.file("a.nec"), dir.file("a.out")))
        return false;
    r.text = readFileBytes(dir.file("a.out"));
    std::vector<NecFeedPoint> feeds;
    std::vector<NecPatternPoint> pattern;
    if (!readNecSegments(r.text, r.segments) || !readNecFeedPoints(r.text, feeds) ||
        !readNecPattern(r.text, pattern) || !necPatternMaximum(pattern, r.maximum))
        return false;
    r.feed = feeds.front();
    return true;
}

double totalLength(const std::vector<NecSegment>& s, int tag = 0)
{
    double sum = 0;
    for (const NecSegment& g : s)
        if (tag == 0 || g.tag == tag)
            sum += std::sqrt((g.x2 - g.x1) * (g.x2 - g.x1) + (g.y2 - g.y1) * (g.y2 - g.y1) +
                             (g.z2 - g.z1) * (g.z2 - g.z1));
    return sum;
}

double lowestZ(const std::vector<NecSegment>& s)
{
    double z = 1e30;
    for (const NecSegment& g : s)
        z = std::min({z, g.z1, g.z2});
    return z;
}

AntennaAnalysis analyse(const std::string& key, const AntennaValues& values, double fineness = 1)
{
    AntennaModel m;
    AntennaError e;
    AntennaAnalysis a;
    EXPECT_TRUE(buildAntenna(key, values, m, e, fineness)) << key << " " << int(e.problem);
    NecRunError error;
    EXPECT_EQ(analyseAntenna(engine(), m, a, error), AntennaRunProblem::None) << error.engineText;
    return a;
}
} // namespace

TEST(AntennaNec2c, EveryTemplateRunsWithinTheRulesAsEntered)
{
    ASSERT_FALSE(engine().empty()) << "nec2c is missing; scripts/setup.sh installs it";
    struct Case
    {
        const char* key;
        AntennaValues values;
        double length;           // of all wires (m), from the values entered
        double lowest;           // lowest point (m)
        double rMin, rMax, xMax; // plausible impedance (Ω)
    };
    const Case cases[] = {
        {"dipol", {{"laenge", "10.2"}, {"hoehe", "10"}}, 10.2, 10, 45, 100, 35},
        {"invertedv", {{"laenge", "20.4"}, {"hoehe", "10"}, {"ende", "4"}}, 20.4, 4, 30, 90, 60},
        {"ocf", {{"laenge", "41"}, {"speisepunkt", "33"}}, 41, 10, 60, 400, 200},
        {"efhw",
         {{"laenge", "20.3"}, {"hoehe", "8"}, {"ende", "12"}, {"gegengewicht", "2"}},
         22.3,
         8,
         1000,
         8000,
         4000},
        {"endfed", {{"laenge", "17.7"}, {"gegengewicht", "2"}}, 19.7, 8, 100, 1000, 600},
        {"vertikal",
         {{"laenge", "0.5"}, {"radiallaenge", "0.5"}, {"hoehe", "10"}},
         0.5 * 5,
         10 - 0.5 * std::sin(M_PI / 4),
         15,
         65,
         40},
        {"vertikal", {{"mhz", "7.1"}, {"laenge", "10"}, {"hoehe", "0"}}, 10, 0, 40, 60, 40},
        {"delta", {{"umfang", "22.4"}, {"hoehe", "8"}}, 22.4, 8, 70, 200, 80},
        {"delta", {{"umfang", "22.4"}, {"spitze", "unten"}}, 22.4, 8, 70, 200, 80},
        {"delta",
         {{"umfang", "22.4"}, {"spitze", "unten"}, {"speisung", "seite"}},
         22.4,
         8,
         70,
         250,
         100},
        {"quad", {{"umfang", "22.2"}, {"speisung", "seite"}}, 22.2, 8, 80, 250, 80},
        {"yagi",
         {{"elemente", "2"}, {"l1", "10.5"}, {"l2", "9.8"}, {"a2", "4.2"}},
         20.3,
         12,
         20,
         80,
         60},
        {"yagi",
         {{"mhz", "144.3"}, {"elemente", "6"}, {"polarisation", "vertikal"}, {"hoehe", "10"}},
         -1,
         -1,
         10,
         80,
         40},
        // The loop is a polygon of 24 sides on the circle of its diameter.
        {"magloop",
         {{"durchmesser", "1"}, {"hoehe", "3"}},
         24 * std::sin(M_PI / 24),
         3,
         0.005,
         1,
         1000},
        {"frei",
         {{"punkte", "0 0 6; 0 0 12; 12 0 9; 16 5 7"},
          {"linien", "1-2-3-4"},
          {"speisung", "0 0 9"}},
         6 + std::hypot(12, 3) + std::sqrt(16 + 25 + 4),
         6,
         10,
         5000,
         5000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key + std::string(" ") + testing::PrintToString(c.values));
        AntennaModel m;
        AntennaError e;
        ASSERT_TRUE(buildAntenna(c.key, c.values, m, e)) << int(e.problem);
        EngineRun r;
        ASSERT_TRUE(runModel(m, r));
        ASSERT_EQ(int(r.segments.size()), m.segmentCount());

        // The rules hold on the segments the engine built, read from the deck as any deck.
        NecDeck deck;
        ASSERT_TRUE(deck.read(writeAntennaDeck(m)));
        const std::vector<ModelFinding> f =
            checkNecModel(r.segments, necDeckContext(deck, r.segments, m.mhz));
        EXPECT_TRUE(f.empty()) << "rule " << int(f.front().hint) << " segment "
                               << f.front().segment;

        // Dimensions as entered; the segment table prints to a tenth of a millimetre.
        const double tolerance = 2e-4 * double(r.segments.size()) + 1e-3;
        if (c.length > 0)
        {
            EXPECT_NEAR(totalLength(r.segments), c.length, tolerance);
        }
        if (c.lowest >= 0)
        {
            EXPECT_NEAR(lowestZ(r.segments), c.lowest, 2e-4);
        }

        // The source where the model put it, with an impedance such an antenna has.
        const std::vector<int> feeds = necDeckContext(deck, r.segments, m.mhz).feeds;
        ASSERT_EQ(feeds.size(), 1u);
        EXPECT_EQ(r.segments[feeds[0] - 1].tag, r.feed.tag);
        EXPECT_GE(r.feed.resistance, c.rMin);
        EXPECT_LE(r.feed.resistance, c.rMax);
        EXPECT_LE(std::fabs(r.feed.reactance), c.xMax);
        EXPECT_GT(r.maximum.gain, -15);
        EXPECT_LT(r.maximum.gain, 20);
    }
}

TEST(AntennaNec2c, TextbookFigures)
{
    ASSERT_FALSE(engine().empty());
    // A 20 m dipole cut for the band at 10 m over average ground.
    const AntennaAnalysis dipole = analyse("dipol", {{"mhz", "14.2"}, {"hoehe", "10"}});
    EXPECT_GE(dipole.resistance, 45);
    EXPECT_LE(dipole.resistance, 100);
    EXPECT_LT(std::fabs(dipole.reactance), 35);
    // Over ground a dipole gains several dB over its 2.15 dBi in free space.
    ASSERT_TRUE(dipole.hasFreeSpace);
    EXPECT_NEAR(dipole.freeSpace.gain, 2.1, 0.15);
    EXPECT_GT(dipole.ground.gain, dipole.freeSpace.gain + 3);
    EXPECT_NEAR(dipole.swr, 1.0 + std::fabs(dipole.resistance - 50) / 50, 0.6);

    // A 2 m quarter-wave ground plane with four radials sloping 45°, 10 m up.
    const AntennaAnalysis gp = analyse("vertikal", {{"mhz", "145"}, {"neigung", "45"}});
    EXPECT_GE(gp.resistance, 15);
    EXPECT_LE(gp.resistance, 65);

    // The 3-element Yagi of NBS Technical Note 688 (P. P. Viezbicke, "Yagi Antenna Design",
    // National Bureau of Standards, 1976), boom 0.4 wavelengths, elements 0.0085 wavelengths
    // thick: reflector 0.482, director 0.424, spacings 0.2 and 0.2 wavelengths; the note
    // leaves the driven element to the builder, here 0.448 for resonance. At 144.3 MHz.
    const double lambda = 299.792458 / 144.3;
    auto metres = [&](double w) { return std::to_string(w * lambda); };
    const AntennaValues nbs{
        {"mhz", "144.3"},      {"elemente", "3"},
        {"l1", metres(0.482)}, {"l2", metres(0.448)},
        {"l3", metres(0.424)}, {"a2", metres(0.2)},
        {"a3", metres(0.2)},   {"draht", std::to_string(0.0085 * lambda * 1000)},
        {"hoehe", "10"}};
    const AntennaAnalysis yagi = analyse("yagi", nbs);
    const AntennaAnalysis reference =
        analyse("dipol", {{"mhz", "144.3"}, {"hoehe", "10"}, {"richtung", "90"}});
    EXPECT_GE(yagi.ground.gain - reference.ground.gain, 4.0);
    ASSERT_TRUE(yagi.ground.hasBack);
    EXPECT_GE(yagi.ground.gain - yagi.ground.backGain, 10.0);
    EXPECT_NEAR(std::remainder(yagi.ground.phi, 360.0), 0.0, 1e-9) << "beam along richtung";
    // The note gives 7.1 dBd (9.25 dBi) for this design.
    ASSERT_TRUE(yagi.hasFreeSpace);
    EXPECT_NEAR(yagi.freeSpace.gain, 9.25, 0.5);
    EXPECT_LT(yagi.swr, 1.5);
}

TEST(AntennaNec2c, HalvedSegmentsGiveTheSameAntenna)
{
    ASSERT_FALSE(engine().empty());
    for (const AntennaTemplate& t : antennaTemplates())
    {
        SCOPED_TRACE(t.key);
        const AntennaAnalysis coarse = analyse(t.key, {}), fine = analyse(t.key, {}, 2.0);
        // The magnetic loop's reactance is the small rest of two large ones that cancel: its
        // resistance and gain are what converges.
        const double z = std::hypot(coarse.resistance, coarse.reactance);
        const double dz = std::hypot(fine.resistance - coarse.resistance,
                                     t.key == "magloop" ? 0 : fine.reactance - coarse.reactance);
        EXPECT_LT(dz / z, 0.05) << coarse.resistance << " " << coarse.reactance << " / "
                                << fine.resistance << " " << fine.reactance;
        EXPECT_NEAR(fine.ground.gain, coarse.ground.gain, 0.3);
    }
}

TEST(AntennaNec2c, AFailingEngineAndACancelAreReported)
{
    AntennaModel m;
    AntennaError e;
    ASSERT_TRUE(buildAntenna("dipol", {}, m, e));
    AntennaAnalysis a;
    NecRunError error;
    EXPECT_EQ(analyseAntenna(engine(), m, a, error, [](double) { return false; }),
              AntennaRunProblem::Cancelled);
    {
        const FakeEngine broken("broken 3");
        EXPECT_EQ(analyseAntenna(broken.path(), m, a, error), AntennaRunProblem::EngineFailed);
        EXPECT_EQ(error.problem, NecRunProblem::EngineFailed);
        EXPECT_EQ(error.exitStatus, 3);
        EXPECT_NE(error.engineText.find("broken"), std::string::npos) << error.engineText;
    }
    // An engine that writes no input parameters.
    const FakeEngine nothing("nothing");
    EXPECT_EQ(analyseAntenna(nothing.path(), m, a, error), AntennaRunProblem::NoFeedPoint);
}

TEST(AntennaNec2c, RulesOverUserDecksAsTheEngineBuiltThem)
{
    ASSERT_FALSE(engine().empty());
    struct Case
    {
        const char* name;
        std::string deck;
        double mhz;
        std::vector<ModelHint> hints;
    };
    auto file = [](const char* name) {
        return readFileBytes(testDataPath("../../examples/") + name);
    };
    const Case cases[] = {
        {"example dipole", file("dipole_20m_E.nec"), 14.2, {}},
        {"example ground plane", file("groundplane_10m_E.nec"), 28.5, {}},
        {"example inverted V", file("inv_v_40m_E.nec"), 7.1, {}},
        // Moved copies (GM) of a wire 20 segments long fed beside its middle, one copy crossing
        // the first, another's end 1 cm off the first's, over real ground by reflection.
        {"broken deck",
         "CE\nGW 1 20 0 -5 1.5 0 5 1.5 0.001\nGM 1 1 0 0 90 0.25 0.1 0 1\n"
         "GW 3 5 0 5.01 1.5 0 8 1.5 0.001\n"
         "GE 1\nGN 0 0 0 0 13 0.005\nEX 0 1 10 0 1 0\nEN\n",
         14.2,
         {ModelHint::FeedBesideCentre, ModelHint::WiresNotJoined, ModelHint::WiresCross,
          ModelHint::CoarseGround}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NecDeck deck;
        ASSERT_TRUE(deck.read(c.deck))
            << int(deck.getError().problem) << " line " << deck.getError().line;
        TempDir dir;
        ASSERT_TRUE(writeFileBytes(dir.file("g.nec"), deck.writeGeometry()));
        ASSERT_TRUE(runNec2cOn(dir.file("g.nec"), dir.file("g.out")));
        std::vector<NecSegment> segments;
        ASSERT_TRUE(readNecSegments(readFileBytes(dir.file("g.out")), segments));
        std::vector<ModelHint> found;
        for (const ModelFinding& f : checkNecModel(segments, necDeckContext(deck, segments, c.mhz)))
            found.push_back(f.hint);
        EXPECT_EQ(found, c.hints);
    }
}
