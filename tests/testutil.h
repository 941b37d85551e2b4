#pragma once
#include <optional>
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

// printf in the "C" conventions whatever the process's locale: numbers as NEC2 and the
// project files write them, with a decimal point.
std::string formatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// strtod in the "C" conventions whatever the process's locale.
double strtodC(const char* text, char** end);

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

// Sets an environment variable (or removes it, for no value) for the lifetime of the object.
class EnvVar
{
public:
    EnvVar(const char* name, const std::optional<std::string>& value);
    ~EnvVar();
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* m_Name;
    std::optional<std::string> m_Old;
};

// Points the temporary folder that programs and std::filesystem see (TMPDIR, on Windows TMP)
// at a folder for as long as the object lives.
class TempFolderAs
{
public:
    explicit TempFolderAs(const std::string& dir);

private:
    EnvVar m_Var;
};
