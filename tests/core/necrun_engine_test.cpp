// The runner against engines that misbehave: a stand-in for the engine that fails loudly,
// hangs, leaves children, or finds what killed runs left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "fake_engine.h"
#include "necjob.h"
#include "necrun.h"
#include "testutil.h"

namespace
{
#ifndef _WIN32
mode_t modeOf(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

#endif

double secondsSince(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}
} // namespace

// Of a failing engine's files only the end is read, and the message gets a few short lines.
TEST(NecRunEngine, FailingEngineReportsTheEndOfWhatItWrote)
{
    TempDir out;
    struct Case
    {
        const char* name;
        const char* behaviour;
        int status;
        const char* shown;    // in the message
        const char* notShown; // of the file's beginning
    } cases[] = {
        {"an output of one endless line", "endless 3", 3, "xxxx\xE2\x80\xA6\n", nullptr},
        {"an output of many lines", "lines 4", 4, "ZEILE 300000\nSEGMENT DATA ERROR\n",
         "ZEILE 1\n"},
        {"an error output of many lines", "stderr 5", 5, "299999\n300000\n", "\n1\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FakeEngine fake(c.behaviour);
        NecRunner runner(fake.path());
        runner.add("CE\nEN\n", out.file("x.out"), 1000);
        EXPECT_FALSE(runner.run(nullptr, 1));
        const NecRunError& e = runner.getError();
        EXPECT_EQ(e.problem, NecRunProblem::EngineFailed);
        EXPECT_EQ(e.exitStatus, c.status);
        EXPECT_LT(e.engineText.size(), 1500u);
        EXPECT_NE(e.engineText.find(c.shown), std::string::npos) << e.engineText;
        if (c.notShown)
        {
            EXPECT_EQ(("\n" + e.engineText).find(c.notShown), std::string::npos) << e.engineText;
        }
        EXPECT_TRUE(filesIn(out.path()).empty());
    }
}

// An engine that hangs, and leaves a child behind as a wrapper script does, is ended with
// everything it started: on cancel, and on a timeout where nobody can cancel.
TEST(NecRunEngine, HangingEngineEndsWithItsChildren)
{
    TempDir dir, out;
    const std::string pids = dir.file("pids");
    const FakeEngine fake("hang " + pids);
    const std::string hang = fake.path();
    NecDeck deck;
    ASSERT_TRUE(deck.read(readFileBytes(testDataPath("nec2c/dipole_E.nec"))));
    enum How
    {
        Cancel,
        Timeout,
        PlanCancel,
        PlanTimeout,
        Version
    };
    const std::pair<How, const char*> cases[] = {{Cancel, "cancelled"},
                                                 {Timeout, "timed out"},
                                                 {PlanCancel, "the structure run cancelled"},
                                                 {PlanTimeout, "the structure run timed out"},
                                                 {Version, "the version query"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.second);
        std::remove(pids.c_str());
        // Cancelled once the script has started its child.
        auto cancelOnceStarted = [&](double) { return pidsIn(pids).size() < 2; };
        const auto started = std::chrono::steady_clock::now();
        // Long enough for the script to start its child on a loaded machine, where a
        // sanitizer build runs beside other work.
        const double limit = 3.0;
        NecJob job;
        job.engine = hang;
        job.geometrySeconds = limit;
        if (c.first == Cancel || c.first == Timeout)
        {
            NecRunner runner(hang);
            runner.add("CE\nEN\n", out.file("x.out"), 1000);
            if (c.first == Timeout)
                runner.setTimeout(limit);
            EXPECT_FALSE(runner.run(c.first == Cancel ? NecRunner::Progress(cancelOnceStarted)
                                                      : NecRunner::Progress(),
                                    1));
            EXPECT_EQ(runner.wasCancelled(), c.first == Cancel);
            EXPECT_EQ(runner.getError().problem,
                      c.first == Cancel ? NecRunProblem::None : NecRunProblem::TimedOut);
        }
        else if (c.first == Version)
        {
            EXPECT_EQ(necEngineVersion(hang, limit), "");
        }
        else
        {
            const NecPlan plan =
                planNecJob(deck, job,
                           c.first == PlanCancel ? NecRunner::Progress(cancelOnceStarted)
                                                 : NecRunner::Progress());
            if (c.first == PlanCancel)
            {
                EXPECT_EQ(plan.error.status, NecJobStatus::Cancelled);
            }
            else
            {
                EXPECT_EQ(plan.error.status, NecJobStatus::EngineFailed);
                EXPECT_EQ(plan.error.run.problem, NecRunProblem::TimedOut);
            }
        }
        EXPECT_LT(secondsSince(started), 20.0);
        const std::vector<pid_t> started2 = pidsIn(pids);
        ASSERT_EQ(started2.size(), 2u) << "the script and its child";
        for (pid_t p : started2)
            EXPECT_TRUE(stoppedRunning(p)) << p;
        EXPECT_TRUE(filesIn(out.path()).empty());
    }
}

// What killed runs left (their work folders, their outputs being written) goes at the next
// run; what live processes have, and anything not of this form, stays.
TEST(NecRunEngine, LeftoversOfDeadRunsAreRemoved)
{
    TempDir tmp, out;
    const FakeEngine fake("ok");
    const std::string ok = fake.path();
#ifdef _WIN32
    const std::string alive = std::to_string(GetCurrentProcessId());
#else
    const std::string alive = std::to_string(getpid());
#endif
    const std::string dead = std::to_string(endedProcessId());
    const std::string folders[] = {"qv-nec-" + dead + "-Ab12Cd", "qv-geometry-" + dead + "-xY34zZ",
                                   "qv-nec-" + alive + "-Ab12Cd", "qv-nec-Ab12Cd",
                                   "qv-nec-" + dead + "-Ab12"};
    for (const std::string& f : folders)
    {
        std::filesystem::create_directory(tmp.file(f));
        ASSERT_TRUE(writeFileBytes(tmp.file(f) + "/deck0.nec", "CE\n"));
    }
    const std::string files[] = {".Dipol_14MHz_E.out." + dead + "-Ab12Cd",
                                 ".Dipol_14MHz_E.out." + alive + "-Ab12Cd",
                                 ".notizen." + dead + "-Ab12Cd", "Dipol_14MHz_E.out"};
    for (const std::string& f : files)
        ASSERT_TRUE(writeFileBytes(out.file(f), "Teil"));
    {
        TempFolderAs t(tmp.path());
        NecRunner runner(ok);
        runner.add("CE\nEN\n", out.file("neu.out"), 10);
        ASSERT_TRUE(runner.run(nullptr, 1)) << int(runner.getError().problem);
    }
    std::vector<std::string> kept = {folders[2], folders[3], folders[4]};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(filesIn(tmp.path()), kept);
    EXPECT_EQ(filesIn(out.path()),
              (std::vector<std::string>{files[1], files[2], "Dipol_14MHz_E.out", "neu.out"}));
}

// Outputs get the permissions the user's umask gives new files; a link at an output's name,
// even to nothing, is never replaced, and the reason is a code the program words itself.
TEST(NecRunEngine, OutputsHonourTheUmaskAndNoLink)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no umask, and links need rights a user may lack";
#else
    TempDir out;
    const FakeEngine fake("ok");
    const std::string ok = fake.path();
    for (mode_t mask : {mode_t(022), mode_t(027), mode_t(077)})
    {
        SCOPED_TRACE(mask);
        const mode_t old = umask(mask);
        const std::string name = out.file("m" + std::to_string(mask) + ".out");
        NecRunner runner(ok);
        runner.add("CE\nEN\n", name, 10);
        const bool done = runner.run(nullptr, 1);
        umask(old);
        ASSERT_TRUE(done);
        EXPECT_EQ(modeOf(name), 0666 & ~mask);
    }
    ASSERT_EQ(symlink(out.file("nirgends").c_str(), out.file("link.out").c_str()), 0);
    NecRunner runner(ok);
    runner.add("CE\nEN\n", out.file("link.out"), 10);
    EXPECT_FALSE(runner.run(nullptr, 1));
    EXPECT_EQ(runner.getError().problem, NecRunProblem::OutputNotCreated);
    EXPECT_EQ(runner.getError().fileReason, NecFileReason::Exists);
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::is_symlink(out.file("link.out"), ec));
    EXPECT_FALSE(std::filesystem::exists(out.file("nirgends"), ec));
#endif
}

// A folder that does not exist, a program that cannot run: named reasons, no file left.
TEST(NecRunEngine, MissingFolderAndUnrunnableProgram)
{
    TempDir dir, out;
    const FakeEngine fake("ok");
    const std::string ok = fake.path();
    NecRunner nowhere(ok);
    nowhere.add("CE\nEN\n", out.file("fehlt/x.out"), 10);
    EXPECT_FALSE(nowhere.run(nullptr, 1));
    EXPECT_EQ(nowhere.getError().problem, NecRunProblem::FileNotWritten);
    EXPECT_EQ(nowhere.getError().fileReason, NecFileReason::NoFolder);
    EXPECT_EQ(nowhere.getError().file, out.file("fehlt/x.out"));
    ASSERT_TRUE(writeFileBytes(dir.file("kein-programm"), "nur Text"));
    NecRunner notRunnable(dir.file("kein-programm"));
    notRunnable.add("CE\nEN\n", out.file("y.out"), 10);
    EXPECT_FALSE(notRunnable.run(nullptr, 1));
    EXPECT_EQ(notRunnable.getError().problem, NecRunProblem::NotStarted);
    EXPECT_FALSE(std::filesystem::exists(out.file("y.out")));
    EXPECT_TRUE(filesIn(out.path()).empty());
}
