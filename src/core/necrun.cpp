// Running the NEC2 engine as child processes: start, watch, cancel, collect.
#include "necrun.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
const char* const kEngineName = "nec2c";

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string systemTempDir()
{
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::temp_directory_path(ec);
    return ec ? std::string("/tmp") : p.string();
}

// Starts a program with its standard output and error going to files; no shell, so no
// file name is ever interpreted. The child dies with us.
pid_t spawn(const std::string& program, const std::vector<std::string>& args, int outFd, int errFd)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
    {
        // Only async-signal-safe calls from here on: the parent may have other threads.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(126);
        if (devNull >= 0)
            dup2(devNull, 0);
        dup2(outFd, 1);
        dup2(errFd, 2);
        execv(program.c_str(), argv.data());
        static const char kCannotStart[] = "cannot start the engine\n";
        ssize_t ignored = write(2, kCannotStart, sizeof kCannotStart - 1);
        (void)ignored;
        _exit(127);
    }
    if (devNull >= 0)
        close(devNull);
    return pid;
}

// The last non-empty lines of a text, where the engine writes what stopped it.
std::string lastLines(const std::string& text, int count)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l))
    {
        const std::size_t b = l.find_first_not_of(" \t\r");
        if (b != std::string::npos)
            lines.push_back(l.substr(b));
    }
    std::string out;
    for (std::size_t i = lines.size() > std::size_t(count) ? lines.size() - count : 0;
         i < lines.size(); ++i)
        out += lines[i] + "\n";
    return out;
}

} // namespace

// Moves a finished file to its name unless something is there already.
bool necMoveNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: the check and the move are not one step there.
    struct stat st;
    if (lstat(to.c_str(), &st) == 0)
    {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

std::string necPartialFile(const std::string& output)
{
    const std::filesystem::path target(output);
    std::string tmpl =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0)
        return std::string();
    close(fd);
    return tmpl;
}

std::string findNecEngine(const std::string& path)
{
    std::size_t b = 0;
    while (b <= path.size())
    {
        std::size_t e = path.find(':', b);
        if (e == std::string::npos)
            e = path.size();
        // An empty entry would mean the working directory: never run a program from there.
        if (e > b && path[b] == '/')
        {
            const std::string candidate = path.substr(b, e - b) + "/" + kEngineName;
            struct stat st;
            if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        b = e + 1;
    }
    return std::string();
}

std::string necEngineVersion(const std::string& engine)
{
    std::string name = systemTempDir() + "/qv-necv-XXXXXX";
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back('\0');
    const int fd = mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0)
        return std::string();
    const pid_t pid = spawn(engine, {"-v"}, fd, fd);
    close(fd);
    std::string text;
    if (pid > 0)
    {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            text = readFile(buf.data());
    }
    unlink(buf.data());
    const std::size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    const std::size_t e = text.find_first_of("\r\n", b);
    return text.substr(b, e == std::string::npos ? std::string::npos : e - b);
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

bool NecRunner::start(Job& job)
{
    const std::size_t index = std::size_t(&job - m_Jobs.data());
    const std::string deckPath = m_WorkDir + "/deck" + std::to_string(index) + ".nec";
    const std::string errPath = m_WorkDir + "/err" + std::to_string(index) + ".txt";
    {
        std::ofstream out(deckPath, std::ios::binary | std::ios::trunc);
        out << job.deck;
        if (!out.flush())
            return false;
    }
    job.partial = necPartialFile(job.output);
    if (job.partial.empty())
        return false;
    const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (errFd < 0)
        return false;
    job.pid = spawn(m_Engine, {"-i", deckPath, "-o", job.partial}, errFd, errFd);
    close(errFd);
    return job.pid > 0;
}

void NecRunner::finish(Job& job, int status)
{
    job.pid = -1;
    job.done = true;
    job.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (job.exitStatus != 0)
    {
        const std::size_t index = std::size_t(&job - m_Jobs.data());
        std::string text =
            lastLines(readFile(m_WorkDir + "/err" + std::to_string(index) + ".txt"), 5);
        // The engine writes most of its complaints into the output itself.
        text += lastLines(readFile(job.partial), 3);
        job.errorText = text;
    }
}

void NecRunner::killAll()
{
    for (Job& j : m_Jobs)
        if (j.pid > 0)
        {
            kill(j.pid, SIGKILL);
            int status = 0;
            while (waitpid(j.pid, &status, 0) < 0 && errno == EINTR)
            {
            }
            j.pid = -1;
        }
}

void NecRunner::removeFiles()
{
    for (Job& j : m_Jobs)
        if (!j.partial.empty())
        {
            unlink(j.partial.c_str());
            j.partial.clear();
        }
    if (!m_WorkDir.empty())
    {
        std::error_code ec;
        std::filesystem::remove_all(m_WorkDir, ec);
        m_WorkDir.clear();
    }
}

bool NecRunner::run(const Progress& progress, unsigned parallel)
{
    m_Cancelled = false;
    m_Error = NecRunError();
    if (parallel == 0)
        parallel = 1;
    std::string tmpl = systemTempDir() + "/qv-nec-XXXXXX";
    if (!mkdtemp(tmpl.data()))
    {
        m_Error.problem = NecRunProblem::NoWorkFolder;
        return false;
    }
    m_WorkDir = tmpl;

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
                int status = 0;
                const pid_t r = waitpid(j.pid, &status, WNOHANG);
                // Reaped elsewhere (a handler that waits for every child): its end is known,
                // its result is not, so it counts as failed rather than being waited for forever.
                const bool lost = r < 0 && errno == ECHILD;
                if (r == j.pid || lost)
                {
                    finish(j, lost ? SIGKILL : status); // a status as if killed
                    if (j.exitStatus != 0 && !failed)
                        failed = &j;
                }
                else
                    ++running;
            }
        if (failed)
            break;
        while (running < parallel && next < m_Jobs.size())
        {
            Job& j = m_Jobs[next++];
            if (!start(j))
            {
                j.done = true;
                j.errorText = std::strerror(errno);
                failed = &j;
                break;
            }
            ++running;
        }
        if (failed || running == 0)
            break;

        unsigned long long written = 0;
        for (const Job& j : m_Jobs)
        {
            struct stat st;
            if (j.done)
                written += std::max(1ULL, j.expectedBytes);
            else if (!j.partial.empty() && stat(j.partial.c_str(), &st) == 0)
                written += std::min<unsigned long long>(st.st_size, j.expectedBytes);
        }
        const double fraction = std::min(0.99, double(written) / double(expected));
        if (progress && !progress(fraction))
        {
            m_Cancelled = true;
            killAll();
            removeFiles();
            return false;
        }
        usleep(20000);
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
        if (!necMoveNoReplace(j.partial, j.output))
        {
            m_Error.problem = NecRunProblem::OutputNotCreated;
            m_Error.file = j.output;
            m_Error.systemError = errno;
            for (const std::string& m : moved)
                unlink(m.c_str());
            removeFiles();
            return false;
        }
        moved.push_back(j.output);
        j.partial.clear();
    }
    removeFiles();
    if (progress)
        progress(1.0);
    return true;
}
