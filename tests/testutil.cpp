// Test data paths, whole-file reading and writing, and temporary folders.
#include "testutil.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <locale.h>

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
    // create_directory says whether it made the folder, so a name another process took
    // in the meantime is never shared (mkdtemp does not exist everywhere).
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device entropy;
    for (int attempt = 0; attempt < 100 && m_Path.empty(); ++attempt)
    {
        char name[32];
        std::snprintf(name, sizeof name, "qvtest-%08x", unsigned(entropy()));
        std::error_code ec;
        if (std::filesystem::create_directory(base / name, ec))
            m_Path = (base / name).string();
    }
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
#ifdef _WIN32
    const std::string cmd = "nec2c -i\"" + deck + "\" -o\"" + out + "\" >NUL 2>&1";
#else
    const std::string cmd = "nec2c -i'" + deck + "' -o'" + out + "' >/dev/null 2>&1";
#endif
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

namespace
{
// Sets or, for no value, removes a variable of this process's environment, which the
// programs it starts inherit.
void putEnvironment(const char* name, const std::optional<std::string>& value)
{
#ifdef _WIN32
    // An empty value removes the variable there.
    _putenv_s(name, value ? value->c_str() : "");
#else
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
#endif
}
} // namespace

EnvVar::EnvVar(const char* name, const std::optional<std::string>& value) : m_Name(name)
{
    if (const char* old = std::getenv(name))
        m_Old = old;
    putEnvironment(name, value);
}

EnvVar::~EnvVar()
{
    putEnvironment(m_Name, m_Old);
}

TempFolderAs::TempFolderAs(const std::string& dir)
#ifdef _WIN32
    : m_Var("TMP", dir)
#else
    : m_Var("TMPDIR", dir)
#endif
{
}

namespace
{
#ifdef _WIN32
_locale_t cNumbers()
{
    static const _locale_t c = _create_locale(LC_NUMERIC, "C");
    return c;
}

// The "C" numbers for this thread while the object lives (Windows has no uselocale).
class CNumbersHere
{
public:
    CNumbersHere() : m_Mode(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE))
    {
        if (const char* old = setlocale(LC_NUMERIC, nullptr))
            m_Old = old;
        setlocale(LC_NUMERIC, "C");
    }
    ~CNumbersHere()
    {
        setlocale(LC_NUMERIC, m_Old.c_str());
        _configthreadlocale(m_Mode);
    }

private:
    int m_Mode;
    std::string m_Old = "C";
};
#else
locale_t cNumbers()
{
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return c;
}

// The "C" numbers for this thread while the object lives.
class CNumbersHere
{
public:
    CNumbersHere() : m_Previous(uselocale(cNumbers())) {}
    ~CNumbersHere() { uselocale(m_Previous); }

private:
    locale_t m_Previous;
};
#endif
} // namespace

double strtodC(const char* text, char** end)
{
#ifdef _WIN32
    return _strtod_l(text, end, cNumbers());
#else
    return strtod_l(text, end, cNumbers());
#endif
}

std::string formatC(const char* format, ...)
{
    // Switched for this thread only, and back.
    int n;
    char buffer[512];
    {
        const CNumbersHere c;
        va_list args;
        va_start(args, format);
        n = std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
    }
    return n < 0 ? std::string()
                 : std::string(buffer, std::min<size_t>(size_t(n), sizeof buffer - 1));
}
