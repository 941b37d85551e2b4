// Test data paths, whole-file reading and writing, and temporary folders.
#include "testutil.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

std::string testDataPath(const std::string& name)
{
    return std::string(QV_TEST_DATA) + "/" + name;
}

std::string necSamplePath(const std::string& name)
{
    return std::string(QV_TEST_DATA) + "/nec2/" + name;
}

std::string readFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::string();
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool writeFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

TempDir::TempDir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    m_Path = made ? std::string(made) : std::string();
}

TempDir::~TempDir()
{
    if (!m_Path.empty())
    {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
}

std::vector<std::string> filesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool runNec2cOn(const std::string& deck, const std::string& out)
{
    const std::string cmd = "nec2c -i'" + deck + "' -o'" + out + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

std::string runCommand(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}
