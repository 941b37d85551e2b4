// Atomic saves: what processes killed during a save left beside the file goes with the next
// save of that file, and nothing else does.
#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/utils.h>

#include "atomicfile.h"
#include "fake_engine.h"
#include "testutil.h"

TEST(AtomicFile, NextSaveRemovesTemporaryFilesOfEndedProcesses)
{
    TempDir dir;
    const std::string dead = std::to_string(endedProcessId());
    const SleepingProcess alive;
    const std::string living = std::to_string(alive.id());
    ASSERT_TRUE(writeFileBytes(dir.file("p.xml"), "alt"));
    struct Case
    {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {"p.xml." + dead + "-0.tmp", true},
        {"p.xml." + dead + "-17.tmp", true},
        // A previous process that had this one's number: nothing of this one is in the making.
        {"p.xml." + std::to_string(wxGetProcessId()) + "-0.tmp", true},
        {"p.xml." + living + "-0.tmp", false}, // maybe saving right now
        {"q.xml." + dead + "-0.tmp", false},   // another file's, gone with that file's save
        {"p.xml.x" + dead + "-0.tmp", false},
        {"p.xml." + dead + "-0.tmp.bak", false},
        {"p.xml." + dead + ".tmp", false},
        {"p.xml.0" + dead + "-0.tmp", false},
        {"p.xml.-" + dead + "-0.tmp", false},
        {"notiz.txt", false},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(writeFileBytes(dir.file(c.name), "halb"));

    ASSERT_TRUE(writeFileAtomically(wxString::FromUTF8(dir.file("p.xml").c_str()), "neu", 3));
    EXPECT_EQ(readFileBytes(dir.file("p.xml")), "neu");
    const std::vector<std::string> left = filesIn(dir.path());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bool there = std::find(left.begin(), left.end(), c.name) != left.end();
        EXPECT_EQ(there, !c.removed);
    }
    EXPECT_EQ(left.size(), 1 + sizeof cases / sizeof cases[0] - 3);
}

// A failed save says why, in the system's terms, and leaves nothing behind.
TEST(AtomicFile, AFailedSaveGivesTheSystemsReason)
{
    TempDir dir;
    ASSERT_TRUE(writeFileBytes(dir.file("datei"), "kein Ordner"));
    ASSERT_TRUE(writeFileBytes(dir.file("p.xml"), "alt"));
    struct Case
    {
        std::string path;
        bool ok;
        int error;
    };
    const Case cases[] = {
        {dir.file("p.xml"), true, 0},
        {dir.file("neu.xml"), true, 0}, // a new file takes its name in one step as well
#ifdef _WIN32
        {dir.file("datei/p.xml"), false, ENOENT}, // Windows does not tell a file on the way
#else
        {dir.file("datei/p.xml"), false, ENOTDIR},
#endif
        {dir.file("fehlt/p.xml"), false, ENOENT},
        {dir.path(), false, 0}, // a folder is never replaced, and the system was not asked
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        int error = -1;
        EXPECT_EQ(writeFileAtomically(wxString::FromUTF8(c.path.c_str()), "neu", 3, &error), c.ok);
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(readFileBytes(dir.file("p.xml")), "neu");
    EXPECT_EQ(readFileBytes(dir.file("neu.xml")), "neu");
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"datei", "neu.xml", "p.xml"}));
}
