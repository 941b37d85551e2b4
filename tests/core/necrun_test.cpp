// Running the NEC2 engine on written decks: results, failures, cancel, missing engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "fake_engine.h"
#include "necdeck.h"
#include "necrun.h"
#include "necsegments.h"
#include "readnec.h"
#include "testutil.h"

namespace
{
// The real nec2c, found on the PATH, runs decks through NecRunner, and its files are read back and
// compared. A deck is read, written out for one frequency, field and grid, and added to a runner
// with its output path; run() then blocks, reports progress to a callback and returns true only if
// the outputs are there. Tests that start the engine first assert that engine() found one.
// Temporary folders hold the outputs, and several tests end by listing them, so a stray work file
// counts as a failure just as a wrong number does.
std::string engine()
{
    const char* path = std::getenv("PATH");
    return findNecEngine(path ? path : "");
}

// Start, step and number of points for each axis: -4, step 2 and 5 points cover -4 to 4 in X.
NecGrid grid(double x0, double y0, double z0, double dx, double dy, double dz, unsigned nx,
             unsigned ny, unsigned nz)
{
    return NecGrid{x0, y0, z0, dx, dy, dz, nx, ny, nz};
}

// A working directory of the test's own, so that anything left in it shows.
struct InDir
{
    // Initialised before the constructor's body runs, so it holds the directory from before the
    // change.
    std::filesystem::path old = std::filesystem::current_path();
    explicit InDir(const std::string& d) { std::filesystem::current_path(d); }
    // Runs on a failed ASSERT too, which returns from the test early; later tests then still start
    // in the old directory.
    ~InDir() { std::filesystem::current_path(old); }
};
} // namespace

TEST(NecRun, EngineOnThePath)
{
#ifdef _WIN32
    const std::string name = "nec2c.exe", sep = ";", nowhere = "C:\\nonexistent";
#else
    const std::string name = "nec2c", sep = ":", nowhere = "/nonexistent";
#endif
    ASSERT_FALSE(engine().empty()) << "nec2c is missing; scripts/setup.sh installs it";
    EXPECT_EQ(std::filesystem::path(engine()).filename(), name);
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(necEngineVersion(engine()).rfind("nec2c ", 0), 0u) << necEngineVersion(engine());

    TempDir empty;
    EXPECT_EQ(findNecEngine(empty.path()), "");
    EXPECT_EQ(findNecEngine(""), "");
    // A relative entry would run whatever lies in the working directory: never taken.
    ASSERT_TRUE(writeFileBytes(empty.file(name), "#!/bin/sh\n"));
    ::chmod(empty.file(name).c_str(), 0755);
    {
        InDir in(empty.path());
        // Three relative entries: an empty one, which traditionally means the working directory, a
        // dot, and a bare folder name. The first two would find the file just written.
        EXPECT_EQ(findNecEngine(sep + "." + sep + "nec2c-dir"), "");
    }
    // The same file is found through its absolute path, so it was the relative entries that were
    // refused above. A folder that does not exist is passed over and the search goes on.
    EXPECT_EQ(findNecEngine(nowhere + sep + empty.path()), empty.file(name));
#ifdef _WIN32
    // Windows lets an entry stand in quotes.
    EXPECT_EQ(findNecEngine(nowhere + sep + "\"" + empty.path() + "\""), empty.file(name));
#endif
}

TEST(NecRun, SameDataAsTheEngineRunByHand)
{
    const std::string nec2c = engine();
    ASSERT_FALSE(nec2c.empty());
    TempDir dir;
    // Declared after dir and so destroyed before it: the process leaves the folder before the
    // folder's own cleanup.
    InDir in(dir.path());
    struct Case
    {
        const char* deck;
        double mhz;
        bool e;
        NecGrid grid; // as in the deck's own request
    };
    // Each grid has to repeat the request in its deck file, because the run by hand uses that file
    // unchanged. Both come to 60 points.
    const Case cases[] = {
        {"dipole_E.nec", 14.2, true, grid(-4, -3, 1, 2, 2, 3, 5, 4, 3)},
        {"loop_H.nec", 28.5, false, grid(-1, -2, 7, 1, 1, 1.5, 3, 5, 4)},
    };
    // Both at once, as the program runs E and H.
    NecRunner runner(nec2c);
    for (const Case& c : cases)
    {
        NecDeck deck;
        ASSERT_TRUE(deck.read(readFileBytes(testDataPath(std::string("nec2c/") + c.deck))));
        runner.add(deck.write(c.mhz, c.e, c.grid), dir.file(std::string(c.deck) + ".out"),
                   necOutputEstimate(c.grid.points(), 21));
    }
    int calls = 0;
    // Below any fraction, so that a first report of 0 counts as rising.
    double last = -1;
    bool rising = true;
    ASSERT_TRUE(runner.run(
        [&](double f) {
            ++calls;
            rising = rising && f >= last && f <= 1.0;
            last = f;
            return true;
        },
        2))
        << runner.getError().engineText;
    EXPECT_GE(calls, 2);
    EXPECT_TRUE(rising);
    EXPECT_EQ(last, 1.0);
    EXPECT_FALSE(runner.wasCancelled());

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.deck);
        const std::string byHand = dir.file(std::string(c.deck) + ".hand");
        ASSERT_TRUE(runNec2cOn(testDataPath(std::string("nec2c/") + c.deck), byHand));
        ReadNEC ours, theirs;
        ASSERT_TRUE(ours.load(dir.file(std::string(c.deck) + ".out"), nullptr));
        ASSERT_TRUE(theirs.load(byHand, nullptr));
        EXPECT_EQ(ours.isEField(), c.e);
        EXPECT_FLOAT_EQ(ours.getFrequency(), float(c.mhz));
        // Compared exactly, without a tolerance: the same engine wrote both files, so a difference
        // would come from the deck we wrote.
        EXPECT_EQ(ours.getReferencePower(), theirs.getReferencePower());
        // The counts are asserted before the loops, which use the bounds of ours to index theirs
        // as well.
        ASSERT_EQ(ours.getNumX(), c.grid.nx);
        ASSERT_EQ(ours.getNumY(), c.grid.ny);
        ASSERT_EQ(ours.getNumZ(), c.grid.nz);
        ASSERT_EQ(ours.getNumX(), theirs.getNumX());
        ASSERT_EQ(ours.getNumY(), theirs.getNumY());
        ASSERT_EQ(ours.getNumZ(), theirs.getNumZ());
        float peak = 0;
        for (unsigned i = 0; i < ours.getNumX(); ++i)
            for (unsigned j = 0; j < ours.getNumY(); ++j)
            {
                EXPECT_EQ(ours.getRawValueXY(i, j), theirs.getRawValueXY(i, j));
                peak = std::max(peak, ours.getRawValueXY(i, j));
            }
        for (unsigned i = 0; i < ours.getNumX(); ++i)
            for (unsigned k = 0; k < ours.getNumZ(); ++k)
                EXPECT_EQ(ours.getRawValueXZ(i, k), theirs.getRawValueXZ(i, k));
        // Two files read as nothing but zeros would agree too; a peak above zero rules that out.
        EXPECT_GT(peak, 0.0f);
        EXPECT_EQ(ours.getGeometrySize(), theirs.getGeometrySize());
    }
    // Nothing but the outputs and the hand-made ones is left: no note of the reader either,
    // as none was asked for.
    EXPECT_EQ(filesIn(dir.path()),
              (std::vector<std::string>{"dipole_E.nec.hand", "dipole_E.nec.out", "loop_H.nec.hand",
                                        "loop_H.nec.out"}));
}

TEST(NecRun, GeometryRunGivesTheStructureAsBuilt)
{
    const std::string nec2c = engine();
    ASSERT_FALSE(nec2c.empty());
    TempDir dir;
    // A 10 m wire along X, turned onto Y and lifted by 5 m by the deck itself.
    NecDeck deck;
    // SY makes L a symbol, so the wire runs from x = -5 to 5 at a height of 8. GM then turns it by
    // 90° about Z and adds 5 to the height.
    ASSERT_TRUE(deck.read("CE\nSY L=10\nGW 1 10 -L/2 0 8 L/2 0 8 0.001\nGM 0 0 0 0 90 0 0 5 0\n"
                          "GE 1\nGN 1\nFR 0 1 0 0 14.2 0\nEX 0 1 5 0 1 0\nEN\n"));
    NecRunner runner(nec2c);
    runner.add(deck.writeGeometry(), dir.file("geo.out"), necOutputEstimate(0, 10));
    ASSERT_TRUE(runner.run(nullptr, 1)) << runner.getError().engineText;
    std::vector<NecSegment> s;
    ASSERT_TRUE(readNecSegments(readFileBytes(dir.file("geo.out")), s));
    EXPECT_EQ(s.size(), 10u);
    double lo[3], hi[3];
    ASSERT_TRUE(necSegmentExtent(s, lo, hi));
    // The ends at x = ±5 land on y = ±5, and 8 + 5 gives 13. The extent must reach the wire's
    // ends: the centres of the outermost 1 m segments lie only at ±4.5.
    const double wantLo[3] = {0, -5, 13}, wantHi[3] = {0, 5, 13};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(lo[k], wantLo[k], 1e-3) << k;
        EXPECT_NEAR(hi[k], wantHi[k], 1e-3) << k;
    }
}

TEST(NecRun, CancelEndsTheEnginesAndLeavesNothing)
{
    const std::string nec2c = engine();
    ASSERT_FALSE(nec2c.empty());
    TempDir dir;
    NecDeck deck;
    ASSERT_TRUE(deck.read(readFileBytes(testDataPath("nec2c/dipole_E.nec"))));
    // Far more points than can be done before the first output appears.
    const NecGrid big = grid(-20, -20, 0, 0.1, 0.1, 0.1, 401, 401, 201);
    NecRunner runner(nec2c);
    runner.add(deck.write(14.2, true, big), dir.file("e.out"), necOutputEstimate(big.points(), 21));
    runner.add(deck.write(14.2, false, big), dir.file("h.out"),
               necOutputEstimate(big.points(), 21));
    // Filled inside the callback, while both engines are alive, and checked after run() has
    // returned.
    std::vector<pid_t> pids;
    std::vector<std::string> partials;
    // Cancel once both engines run and one has written output, whenever that is.
    EXPECT_FALSE(runner.run(
        [&](double) {
            // Returning true lets the run go on. Until both engines have a process and neither is
            // done, there is nothing to cancel yet.
            for (const NecRunner::Job& j : runner.getJobs())
                if (j.pid <= 0 || j.done)
                    return true;
            for (const NecRunner::Job& j : runner.getJobs())
            {
                std::error_code ec;
                // For a file not there yet file_size returns the largest value, which is above 0
                // as well; only ec tells the two apart.
                if (std::filesystem::file_size(j.writing, ec) > 0 && !ec)
                {
                    for (const NecRunner::Job& k : runner.getJobs())
                    {
                        pids.push_back(k.pid);
                        partials.push_back(k.partial);
                    }
                    return false;
                }
            }
            return true;
        },
        2));
    EXPECT_TRUE(runner.wasCancelled());
    // A cancelled run returns false like a failed one, but carries no problem; wasCancelled() is
    // what tells them apart.
    EXPECT_EQ(runner.getError().problem, NecRunProblem::None);
    // Each cancelling call adds two entries, so exactly two also shows that the callback was not
    // asked again after it returned false.
    ASSERT_EQ(pids.size(), 2u);
    for (pid_t p : pids)
        EXPECT_TRUE(stoppedRunning(p)) << p;
    for (const std::string& p : partials)
        EXPECT_FALSE(std::filesystem::exists(p)) << p;
    EXPECT_TRUE(filesIn(dir.path()).empty());
}

TEST(NecRun, FailuresAreReportedAndLeaveNothing)
{
    const std::string nec2c = engine();
    ASSERT_FALSE(nec2c.empty());
    TempDir dir;
    NecDeck deck;
    ASSERT_TRUE(deck.read(readFileBytes(testDataPath("nec2c/dipole_E.nec"))));
    const NecGrid g = grid(-4, -3, 1, 2, 2, 3, 5, 4, 3);
    struct Case
    {
        const char* name;
        std::string program;
        std::string deck;
        const char* existing; // an output already there, or null
        NecRunProblem problem;
        int exitStatus;         // the status expected; -2: any that fails
        const char* engineSaid; // part of the engine's last lines
    };
    // The first deck has no GE card to close its geometry, so the engine itself refuses it. In the
    // last case the engine and deck are good, and only the file in the way stops the run.
    const Case cases[] = {
        {"the engine rejects the deck", nec2c, "CE\nGW 1 3 0 0 0 0 0 1 0.001\nEN\n", nullptr,
         NecRunProblem::EngineFailed, -2, "GEOMETRY DATA CARD ERROR"},
        // The stand-in without a behaviour fails as /bin/false does.
        {"the program fails", FakeEngine::path(), deck.write(14.2, true, g), nullptr,
         NecRunProblem::EngineFailed, 1, ""},
        {"the output is there already", nec2c, deck.write(14.2, true, g), "keep me",
         NecRunProblem::OutputNotCreated, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.existing)
        {
            ASSERT_TRUE(writeFileBytes(dir.file("out.out"), c.existing));
        }
        // A runner for each case, so that no error or job is carried over from the one before.
        NecRunner runner(c.program);
        runner.add(c.deck, dir.file("out.out"), 1000);
        EXPECT_FALSE(runner.run(nullptr, 2));
        EXPECT_FALSE(runner.wasCancelled());
        const NecRunError& e = runner.getError();
        EXPECT_EQ(e.problem, c.problem);
        if (c.exitStatus == -2)
            EXPECT_NE(e.exitStatus, 0);
        else
            EXPECT_EQ(e.exitStatus, c.exitStatus);
        EXPECT_NE(e.engineText.find(c.engineSaid), std::string::npos) << e.engineText;
        if (c.existing)
        {
            EXPECT_EQ(e.file, dir.file("out.out"));
            EXPECT_EQ(e.fileReason, NecFileReason::Exists);
        }
        if (c.existing)
        {
            // The refused run must leave the older file's contents as they were and put nothing
            // beside it.
            EXPECT_EQ(readFileBytes(dir.file("out.out")), c.existing);
            EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"out.out"});
            // Every case writes to the same name and expects to start from an empty folder.
            std::filesystem::remove(dir.file("out.out"));
        }
        else
            EXPECT_TRUE(filesIn(dir.path()).empty());
    }
}

// Paths are UTF-8 on every system: a folder with umlauts, as a German user's documents have.
TEST(NecRun, OutputsInAFolderWithUmlauts)
{
    const std::string nec2c = engine();
    ASSERT_FALSE(nec2c.empty());
    TempDir dir;
    // The literal is split because a hex escape takes in every hex digit that follows, and the b
    // of "bungen" is one.
    const std::string folder = dir.file("\xC3\x9C"
                                        "bungen");
    // u8path reads the bytes as UTF-8; a path made straight from the string would use the system's
    // code page on Windows.
    ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::u8path(folder)));
    NecDeck deck;
    ASSERT_TRUE(deck.read(readFileBytes(testDataPath("nec2c/dipole_E.nec"))));
    const NecGrid g = grid(-4, -3, 1, 2, 2, 3, 5, 4, 3);
    const std::string out = folder + "/Dipol_M\xC3\xA4rz.out";
    NecRunner runner(nec2c);
    runner.add(deck.write(14.2, true, g), out, necOutputEstimate(g.points(), 21));
    ASSERT_TRUE(runner.run(nullptr, 1)) << runner.getError().engineText;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::u8path(folder)))
        names.push_back(e.path().filename().u8string());
    // Exactly one name, and byte for byte the one asked for: neither a garbled copy nor a partial
    // file lies next to it.
    EXPECT_EQ(names, std::vector<std::string>{"Dipol_M\xC3\xA4rz.out"});
    std::ifstream in(std::filesystem::u8path(out), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("NEAR ELECTRIC FIELDS"), std::string::npos);
}
