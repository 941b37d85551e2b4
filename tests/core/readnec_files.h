#pragma once
// Small NEC2 files for the reader's tests: the fixture, edits of it, loading text from a
// temporary file, and the wires a loaded file gave.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "readnec.h"
#include "testutil.h"

inline std::string fixture()
{
    return readFileBytes(testDataPath("readnec/grid_3x2x1_E.out"));
}

inline std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t pos = text.find(from);
    EXPECT_NE(pos, std::string::npos) << from;
    if (pos != std::string::npos)
        text.replace(pos, from.size(), to);
    return text;
}

inline std::string withCRLF(const std::string& text)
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
inline bool loadText(ReadNEC& r, const TempDir& dir, const std::string& text,
                     ReadNEC::ProgressCallback progress = nullptr)
{
    const std::string path = dir.file("in.out");
    EXPECT_TRUE(writeFileBytes(path, text));
    return r.load(path, progress);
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

inline const char* const kUnitsE =
    "VOLTS/M   DEGREES      VOLTS/M   DEGREES      VOLTS/M   DEGREES\n";
inline const char* const kUnitsH =
    "AMPS/M   DEGREES       AMPS/M   DEGREES       AMPS/M   DEGREES\n";

// A wire's ends as the data set holds them: x1, y1, z1, x2, y2, z2.
struct Wire
{
    float e[6];
};

inline std::vector<Wire> wires(const ReadNEC& r)
{
    std::vector<Wire> w(r.getGeometrySize());
    for (unsigned i = 0; i < w.size(); ++i)
        r.getGeometry(int(i), w[i].e[0], w[i].e[1], w[i].e[2], w[i].e[3], w[i].e[4], w[i].e[5]);
    return w;
}
