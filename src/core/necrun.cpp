// Running the NEC2 engine as child processes: start, watch, cancel, collect.
#include "necrun.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "necrun_process.h"

namespace
{
namespace fs = std::filesystem;

// Of a failing engine's files only the end is read, and only this much of a line is shown.
const std::streamoff kTailBytes = 16 * 1024;
const std::size_t kLineBytes = 160;

// The last bytes of a file, from the first line that starts within them; a file of one
// endless line gives its end.
std::string readTail(const std::string& path)
{
    std::ifstream in(fs::u8path(path), std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? std::streamoff(in.tellg()) : 0;
    if (size <= 0)
        return std::string();
    const std::streamoff from = std::max<std::streamoff>(0, size - kTailBytes);
    in.seekg(from);
    std::string text(std::size_t(size - from), '\0');
    in.read(&text[0], std::streamsize(text.size()));
    text.resize(std::size_t(std::max<std::streamsize>(0, in.gcount())));
    const std::size_t cut = from > 0 ? text.find('\n') : std::string::npos;
    if (cut != std::string::npos && cut + 1 < text.size())
        text.erase(0, cut + 1);
    return text;
}

std::string systemTempDir()
{
    std::error_code ec;
    const fs::path p = fs::temp_directory_path(ec);
    return ec ? std::string("/tmp") : p.u8string();
}

// The process that made a name ending in "<pid>-XXXXXX" after `separator`; 0 for any other.
pid_t ownerOf(const std::string& name, char separator)
{
    if (name.size() < 9 || name[name.size() - 7] != '-')
        return 0;
    const std::size_t dash = name.size() - 7;
    for (std::size_t i = dash + 1; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return 0;
    std::size_t b = dash;
    while (b > 0 && std::isdigit(static_cast<unsigned char>(name[b - 1])))
        --b;
    if (b == dash || dash - b > 9 || b == 0 || name[b - 1] != separator)
        return 0;
    return pid_t(std::stol(name.substr(b, dash - b)));
}

// Whether an entry of a folder is the user's own and its maker no longer lives.
bool leftByDeadRun(const fs::path& path, pid_t owner, bool folder)
{
    return owner > 0 && necOwnEntry(path.u8string(), folder) && necProcessEnded(owner);
}

// A new file named `stem` and six random characters, with the permissions new files get;
// its path, or empty with errno set.
std::string makeNewFile(const std::string& stem)
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const std::string path = stem + necRandomTag();
        const int error = necCreateFile(path, std::string(), false);
        if (error == 0)
            return path;
        errno = error;
        if (error != EEXIST)
            break;
    }
    return std::string();
}

// Beside an output, a name for writing it before it takes its own: named after this process,
// so that a later run can remove it if we are killed.
std::string partialStem(const std::string& output)
{
    std::error_code ec;
    const fs::path target = fs::absolute(fs::u8path(output), ec);
    return (target.parent_path() / fs::u8path("." + target.filename().u8string() + "." +
                                              std::to_string(necOwnProcessId()) + "-"))
        .u8string();
}

// The last non-empty lines of a text, where the engine writes what stopped it, each cut to
// a length a message can show.
std::string lastLines(const std::string& text, int count)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l))
    {
        const std::size_t b = l.find_first_not_of(" \t\r");
        if (b == std::string::npos)
            continue;
        // Windows programs end their lines with a carriage return as well.
        l.erase(l.find_last_not_of(" \t\r") + 1);
        l.erase(0, b);
        if (l.size() > kLineBytes)
        {
            std::size_t cut = kLineBytes;
            while (cut > 0 && (static_cast<unsigned char>(l[cut]) & 0xC0) == 0x80)
                --cut; // not inside a UTF-8 character
            l = l.substr(0, cut) + "\xE2\x80\xA6";
        }
        lines.push_back(l);
        if (lines.size() > std::size_t(count))
            lines.erase(lines.begin());
    }
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

} // namespace

// Six letters or digits, for names no other run picks.
std::string necRandomTag()
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, int(sizeof kChars) - 2);
    std::string tag;
    for (int i = 0; i < 6; ++i)
        tag += kChars[pick(random)];
    return tag;
}

namespace
{
std::string makeWorkFolder(const std::string& what)
{
    return necMakeFolder(systemTempDir() + "/qv-" + what + "-" + std::to_string(necOwnProcessId()) +
                         "-");
}
} // namespace

NecWorkFolder::NecWorkFolder(const std::string& what) : m_Path(makeWorkFolder(what)) {}

NecWorkFolder::~NecWorkFolder()
{
    std::error_code ec;
    if (!m_Path.empty())
        fs::remove_all(fs::u8path(m_Path), ec);
}

void removeStaleNecFiles(const std::string& outputFolder)
{
    std::error_code ec;
    for (fs::directory_iterator it(fs::u8path(systemTempDir()), ec), end; !ec && it != end;
         it.increment(ec))
    {
        const std::string name = it->path().filename().u8string();
        if (name.compare(0, 3, "qv-") == 0 && leftByDeadRun(it->path(), ownerOf(name, '-'), true))
        {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
    }
    if (outputFolder.empty())
        return;
    ec.clear();
    for (fs::directory_iterator it(fs::u8path(outputFolder), ec), end; !ec && it != end;
         it.increment(ec))
    {
        // ".NAME.out.<pid>-XXXXXX", an output that was being written.
        const std::string name = it->path().filename().u8string();
        const std::size_t tail = name.rfind('.');
        if (name.size() > 1 && name[0] == '.' && tail != std::string::npos && tail >= 5 &&
            name.compare(tail - 4, 4, ".out") == 0 &&
            leftByDeadRun(it->path(), ownerOf(name, '.'), false))
        {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

std::string necPartialFile(const std::string& output)
{
    // Made with the permissions the umask allows, as the output will have them.
    return makeNewFile(partialStem(output));
}

std::string findNecEngine(const std::string& path)
{
    std::size_t b = 0;
    while (b <= path.size())
    {
        std::size_t e = path.find(kNecPathSeparator, b);
        if (e == std::string::npos)
            e = path.size();
        std::string entry = path.substr(b, e - b);
        // Windows lets an entry stand in quotes.
        if (kNecPathSeparator == ';' && entry.size() >= 2 && entry.front() == '"' &&
            entry.back() == '"')
            entry = entry.substr(1, entry.size() - 2);
        // An empty or relative entry would mean the working directory: never run a program
        // from there.
        if (!entry.empty() && fs::u8path(entry).is_absolute())
        {
            const std::string candidate =
                entry + (entry.back() == '/' || entry.back() == '\\' ? "" : "/") + kNecEngineFile;
            if (necIsProgram(candidate))
                return candidate;
        }
        b = e + 1;
    }
    return std::string();
}

std::string necEngineVersion(const std::string& engine, double seconds)
{
    const NecWorkFolder work("necv");
    if (work.path().empty())
        return std::string();
    const std::string file = work.path() + "/version.txt";
    if (necCreateFile(file, std::string(), true) != 0)
        return std::string();
    const pid_t pid = necStartProcess(engine, {"-v"}, file, std::string());
    if (pid <= 0)
        return std::string();
    // An engine that hangs gets no longer than this.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool ended;
    while (!(ended = necProcessHasEnded(pid)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!ended)
    {
        necEndProcess(pid);
        return std::string();
    }
    if (necCollectProcess(pid) != 0)
        return std::string();
    std::string text = readTail(file);
    const std::size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    const std::size_t e = text.find_first_of("\r\n", b);
    text = text.substr(b, e == std::string::npos ? std::string::npos : e - b);
    return text.substr(0, kLineBytes);
}

unsigned long long necOutputEstimate(unsigned long long points, unsigned segments)
{
    // Headings, segment and current tables, then one line of about 96 bytes per point.
    return 8000ULL + 250ULL * segments + 96ULL * points;
}

NecRunner::~NecRunner()
{
    killAll();
    removeFiles();
}

void NecRunner::add(const std::string& deck, const std::string& output,
                    unsigned long long expectedBytes)
{
    Job j;
    j.deck = deck;
    j.output = output;
    j.expectedBytes = expectedBytes;
    m_Jobs.push_back(j);
}

bool NecRunner::fail(NecRunProblem problem, const std::string& file, int error)
{
    m_Error.problem = problem;
    m_Error.file = file;
    m_Error.fileReason = necFileReason(error);
    return false;
}

bool NecRunner::start(Job& job)
{
    const std::string index = std::to_string(std::size_t(&job - m_Jobs.data()));
    // The engine runs in the work folder and gets short names there: it refuses longer ones
    // (nec2c takes about 75 characters).
    const std::string deckName = "deck" + index + ".nec", outName = "out" + index + ".out";
    const std::string errPath = m_WorkDir + "/err" + index + ".txt";
    if (const int error = necCreateFile(m_WorkDir + "/" + deckName, job.deck, true))
        return fail(NecRunProblem::FileNotWritten, m_WorkDir + "/" + deckName, error);
    // Written next to its final name, so that the last step is a rename on one file system;
    // made with the permissions the umask allows, as the output will have them.
    job.partial = makeNewFile(partialStem(job.output));
    if (job.partial.empty())
        return fail(NecRunProblem::FileNotWritten, job.output, errno);
    job.writing = m_WorkDir + "/" + outName;
    if (const int error = necLinkOutput(job.partial, job.writing))
        return fail(NecRunProblem::FileNotWritten, job.writing, error);
    if (const int error = necCreateFile(errPath, std::string(), true))
        return fail(NecRunProblem::FileNotWritten, errPath, error);
    job.pid = necStartProcess(m_Engine, {"-i", deckName, "-o", outName}, errPath, m_WorkDir);
    if (job.pid <= 0)
    {
        job.pid = -1;
        return fail(NecRunProblem::NotStarted, m_Engine, errno);
    }
    return true;
}

void NecRunner::finish(Job& job, int exitStatus)
{
    job.pid = -1;
    job.done = true;
    job.exitStatus = exitStatus;
    if (job.exitStatus != 0)
    {
        const std::size_t index = std::size_t(&job - m_Jobs.data());
        std::string text =
            lastLines(readTail(m_WorkDir + "/err" + std::to_string(index) + ".txt"), 5);
        // The engine writes most of its complaints into the output itself.
        text += lastLines(readTail(job.writing), 3);
        job.errorText = text;
    }
}

void NecRunner::killAll()
{
    for (Job& j : m_Jobs)
        if (j.pid > 0)
        {
            necEndProcess(j.pid);
            j.pid = -1;
        }
}

void NecRunner::removeFiles()
{
    for (Job& j : m_Jobs)
        if (!j.partial.empty())
        {
            std::error_code ec;
            fs::remove(fs::u8path(j.partial), ec);
            j.partial.clear();
        }
    if (!m_WorkDir.empty())
    {
        std::error_code ec;
        fs::remove_all(fs::u8path(m_WorkDir), ec);
        m_WorkDir.clear();
    }
}

bool NecRunner::run(const Progress& progress, unsigned parallel)
{
    m_Cancelled = false;
    m_Error = NecRunError();
    if (parallel == 0)
        parallel = 1;
    // What killed runs left behind goes before this one adds its own.
    std::set<std::string> folders;
    for (const Job& j : m_Jobs)
        folders.insert(fs::u8path(j.output).parent_path().u8string());
    for (const std::string& folder : folders)
        removeStaleNecFiles(folder);
    m_WorkDir = makeWorkFolder("nec");
    if (m_WorkDir.empty())
        return fail(NecRunProblem::NoWorkFolder);

    const auto started = std::chrono::steady_clock::now();
    std::size_t next = 0;
    unsigned long long expected = 0;
    for (const Job& j : m_Jobs)
        expected += std::max(1ULL, j.expectedBytes);
    Job* failed = nullptr;
    while (true)
    {
        unsigned running = 0;
        for (Job& j : m_Jobs)
            if (j.pid > 0)
            {
                if (!necProcessHasEnded(j.pid))
                {
                    ++running;
                    continue;
                }
                finish(j, necCollectProcess(j.pid));
                if (j.exitStatus != 0 && !failed)
                    failed = &j;
            }
        if (failed)
            break;
        while (running < parallel && next < m_Jobs.size())
        {
            Job& j = m_Jobs[next++];
            if (!start(j))
            {
                killAll();
                removeFiles();
                return false;
            }
            ++running;
        }
        if (running == 0)
            break;

        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (m_Timeout > 0 && seconds > m_Timeout)
        {
            killAll();
            removeFiles();
            return fail(NecRunProblem::TimedOut);
        }
        unsigned long long written = 0;
        for (const Job& j : m_Jobs)
        {
            std::error_code ec;
            if (j.done)
                written += std::max(1ULL, j.expectedBytes);
            else if (!j.writing.empty())
            {
                const std::uintmax_t size = fs::file_size(fs::u8path(j.writing), ec);
                if (!ec)
                    written += std::min<unsigned long long>(size, j.expectedBytes);
            }
        }
        const double fraction = std::min(0.99, double(written) / double(expected));
        if (progress && !progress(fraction))
        {
            m_Cancelled = true;
            killAll();
            removeFiles();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    if (failed)
    {
        killAll();
        m_Error.problem = NecRunProblem::EngineFailed;
        m_Error.exitStatus = failed->exitStatus;
        m_Error.engineText = failed->errorText;
        removeFiles();
        return false;
    }

    std::vector<std::string> moved;
    for (Job& j : m_Jobs)
    {
        int error = necTakeOutput(j.writing, j.partial);
        if (error == 0 && !necMoveNoReplace(j.partial, j.output))
            error = errno;
        if (error != 0)
        {
            for (const std::string& m : moved)
            {
                std::error_code ec;
                fs::remove(fs::u8path(m), ec);
            }
            removeFiles();
            return fail(NecRunProblem::OutputNotCreated, j.output, error);
        }
        moved.push_back(j.output);
        j.partial.clear();
    }
    removeFiles();
    if (progress)
        progress(1.0);
    return true;
}
