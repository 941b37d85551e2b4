// One near field computed as slabs by parallel engine runs: the joined output must be the
// single run's table to the last digit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include "fake_engine.h"
#include "necjob.h"
#include "necslabs.h"
#include "readnec.h"
#include "testutil.h"

namespace
{
std::string engine()
{
    const char* path = std::getenv("PATH");
    return findNecEngine(path ? path : "");
}

NecDeck dipole()
{
    NecDeck deck;
    EXPECT_TRUE(deck.read(readFileBytes(testDataPath("nec2c/dipole_E.nec"))));
    return deck;
}

// The near-field table's rows of an output, as the engine printed them.
std::vector<std::string> tableRows(const std::string& text)
{
    std::vector<std::string> rows;
    std::size_t at = text.find("METERS    METERS    METERS");
    if (at == std::string::npos)
        return rows;
    at = text.find('\n', at);
    while (at != std::string::npos && at + 1 < text.size())
    {
        const std::size_t e = text.find('\n', at + 1);
        const std::string line = text.substr(at + 1, e == std::string::npos ? e : e - at - 1);
        if (line.find_first_not_of(" \r") == std::string::npos)
            break;
        rows.push_back(line);
        at = e;
    }
    return rows;
}

// The output without the engine's timing lines, which differ from run to run (in steps of
// 10 ms, so mostly on a loaded machine).
std::string withoutTimes(const std::string& text)
{
    std::string out;
    std::size_t b = 0;
    while (b < text.size())
    {
        std::size_t e = text.find('\n', b);
        e = e == std::string::npos ? text.size() : e + 1;
        const std::string line = text.substr(b, e - b);
        // "TOTAL RUN TIME: … msec", "FILL: … msec  FACTOR: … msec"
        if (line.find("TIME") == std::string::npos && line.find("msec") == std::string::npos)
            out += line;
        b = e;
    }
    return out;
}
} // namespace

TEST(NecSlabs, SlabsJoinToTheSingleRun)
{
    ASSERT_FALSE(engine().empty()) << "nec2c is not installed";
    struct Case
    {
        const char* name;
        NecGrid grid;
        unsigned slabs;
    };
    // Steps that are no binary fractions, starts off the step: the engine adds the step
    // point by point, and every slab must reach the same doubles.
    const Case cases[] = {
        {"z in three", NecGrid{-3.7, -2.3, 0.1, 0.1, 0.3, 0.7, 75, 17, 13}, 3},
        {"flat grid: y in two", NecGrid{-3.7, -2.3, 1.3, 0.1, 0.3, 1, 75, 17, 1}, 2},
        {"one row: x in four", NecGrid{-3.7, 0.2, 1.3, 0.1, 1, 1, 75, 1, 1}, 4},
        {"more slabs than layers", NecGrid{-1, -1, 0.5, 0.5, 0.5, 0.5, 5, 5, 2}, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir, tmp;
        TempFolderAs tmpEnv(tmp.path());
        NecRequest request;
        request.mhz = 14.2;
        request.grid = c.grid;
        NecJob job;
        job.engine = engine();
        job.folder = dir.path();
        job.antenna = "eins";
        job.slabs = 1;
        const NecJobResult one = runNecJob(dipole(), job, request, nullptr);
        ASSERT_EQ(one.error.status, NecJobStatus::Done) << one.error.run.engineText;
        job.antenna = "geteilt";
        job.slabs = c.slabs;
        const NecJobResult split = runNecJob(dipole(), job, request, nullptr);
        ASSERT_EQ(split.error.status, NecJobStatus::Done) << split.error.run.engineText;
        // The deck named as run is the single run's; the slabs are how it ran.
        EXPECT_EQ(split.decks[0], one.decks[0]);

        for (int k = 0; k < 2; ++k)
        {
            const std::vector<std::string> a = tableRows(readFileBytes(one.outputs[k]));
            const std::vector<std::string> b = tableRows(readFileBytes(split.outputs[k]));
            EXPECT_EQ(a.size(), c.grid.points());
            EXPECT_EQ(a, b);
            // Apart from the run times, the whole output is the single run's.
            EXPECT_EQ(withoutTimes(readFileBytes(split.outputs[k])),
                      withoutTimes(readFileBytes(one.outputs[k])));
            // The program reads the joined output as it reads the single one.
            ReadNEC single, joined;
            ASSERT_TRUE(single.load(one.outputs[k], nullptr)) << int(single.getProblem());
            ASSERT_TRUE(joined.load(split.outputs[k], nullptr)) << int(joined.getProblem());
            EXPECT_EQ(joined.getNumX(), single.getNumX());
            EXPECT_EQ(joined.getNumY(), single.getNumY());
            EXPECT_EQ(joined.getNumZ(), single.getNumZ());
            for (unsigned ix = 0; ix < single.getNumX(); ++ix)
                for (unsigned iy = 0; iy < single.getNumY(); ++iy)
                    ASSERT_EQ(joined.getRawValueXY(ix, iy), single.getRawValueXY(ix, iy));
        }
        EXPECT_EQ(filesIn(dir.path()).size(), 4u);
        EXPECT_TRUE(filesIn(tmp.path()).empty());
    }
}

TEST(NecSlabs, OneFailingSlabFailsTheFieldAndLeavesNothing)
{
    TempDir dir, tmp;
    TempFolderAs tmpEnv(tmp.path());
    // Runs the real engine once, then fails with a message of its own.
    const FakeEngine secondFails("first " + dir.file("ran") + "|" + engine());
    NecJob job;
    job.engine = secondFails.path();
    job.folder = dir.file("out");
    job.parallel = 1;
    job.slabs = 3;
    NecRequest request;
    request.mhz = 14.2;
    request.h = false;
    request.grid = NecGrid{-2, -2, 0.5, 0.5, 0.5, 0.5, 9, 9, 6};
    const NecJobResult r = runNecJob(dipole(), job, request, nullptr);
    EXPECT_EQ(r.error.status, NecJobStatus::EngineFailed);
    EXPECT_EQ(r.error.run.exitStatus, 3);
    EXPECT_NE(r.error.run.engineText.find("slab kaputt"), std::string::npos);
    EXPECT_TRUE(r.outputs[0].empty());
    EXPECT_TRUE(filesIn(dir.file("out")).empty());
    EXPECT_TRUE(filesIn(tmp.path()).empty());
}

TEST(NecSlabs, DecksAndCounts)
{
    // Cores left after one engine per field kind go to slabs, none smaller than pays.
    struct Count
    {
        unsigned long long points;
        unsigned fields, cores, slabs;
    };
    const Count counts[] = {
        {500000, 1, 2, 2}, {500000, 2, 2, 1},     {500000, 2, 8, 4},
        {500000, 1, 1, 1}, {30000, 1, 8, 1},      {45000, 1, 8, 2},
        {500000, 0, 8, 1}, {10000000, 1, 64, 64}, {1000, 2, 16, 1},
    };
    for (const Count& c : counts)
        EXPECT_EQ(necSlabCount(c.points, c.fields, c.cores), c.slabs)
            << c.points << " points, " << c.fields << " fields, " << c.cores << " cores";

    const std::string deck = "CE\nGW 1 5 0 0 9 0 0 11 0.001\nGE 0\nEX 0 1 3 0 1 0\n"
                             "FR 0 1 0 0 14 0\nNE 0 2 3 7 -1 -1.5 0.25 1 1 0.5\nEN\n";
    const std::vector<std::string> three = necSlabDecks(deck, 3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_NE(three[0].find("\nNE 0 2 3 3 -1 -1.5 0.25 1 1 0.5\nEN\n"), std::string::npos);
    EXPECT_NE(three[1].find("\nNE 0 2 3 2 -1 -1.5 1.75 1 1 0.5\nEN\n"), std::string::npos);
    EXPECT_NE(three[2].find("\nNE 0 2 3 2 -1 -1.5 2.75 1 1 0.5\nEN\n"), std::string::npos);
    EXPECT_EQ(three[1].substr(0, three[1].find("\nNE")), deck.substr(0, deck.find("\nNE")));

    // Left whole: no grid card, spherical coordinates, one slab asked, one point.
    for (const std::string& whole : {std::string("CE\nGW 1 5 0 0 9 0 0 11 0.001\nGE 0\nEN\n"),
                                     std::string("CE\nGE 0\nNE 1 2 3 7 -1 -1.5 0.25 1 1 0.5\nEN\n"),
                                     std::string("CE\nGE 0\nNH 0 1 1 1 0 0 1 1 1 1\nEN\n")})
        EXPECT_EQ(necSlabDecks(whole, 4), std::vector<std::string>{whole});
    EXPECT_EQ(necSlabDecks(deck, 1), std::vector<std::string>{deck});
}
