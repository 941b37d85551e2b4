#pragma once
#include <string>
#include <vector>

// Absolute path of a file in tests/data.
std::string testDataPath(const std::string& name);

// Absolute path of a file in the shared real NEC2 outputs kept as test data.
std::string necSamplePath(const std::string& name);

// Reads a whole file as bytes; empty when it cannot be read.
std::string readFileBytes(const std::string& path);

// Writes bytes to a file; false on failure.
bool writeFileBytes(const std::string& path, const std::string& bytes);

// The names of the files in a folder, sorted.
std::vector<std::string> filesIn(const std::string& dir);

// Runs the NEC2 engine nec2c on a deck and writes its output to out; false when it fails.
bool runNec2cOn(const std::string& deck, const std::string& out);

// Runs a shell command and returns what it wrote to standard output.
std::string runCommand(const std::string& command);

// A fresh directory below the system's temporary folder, removed with everything in it
// when the object goes.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_Path; }
    std::string file(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};
