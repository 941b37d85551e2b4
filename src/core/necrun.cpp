// Running the NEC2 engine as child processes: start, watch, cancel, collect.
#include "necrun.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
const char* const kEngineName = "nec2c";
// Of a failing engine's files only the end is read, and only this much of a line is shown.
const std::streamoff kTailBytes = 16 * 1024;
const std::size_t kLineBytes = 160;

// The last bytes of a file, from the first line that starts within them; a file of one
// endless line gives its end.
std::string readTail(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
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
    const std::filesystem::path p = std::filesystem::temp_directory_path(ec);
    return ec ? std::string("/tmp") : p.string();
}

// Six letters or digits, for names no other run picks.
std::string randomTag()
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, int(sizeof kChars) - 2);
    std::string tag;
    for (int i = 0; i < 6; ++i)
        tag += kChars[pick(random)];
    return tag;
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

bool deadProcess(pid_t pid)
{
    return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

// Whether an entry of a folder is the user's own and its maker no longer lives.
bool leftByDeadRun(const std::filesystem::path& path, pid_t owner, bool folder)
{
    struct stat st;
    if (owner <= 0 || lstat(path.c_str(), &st) != 0 || st.st_uid != getuid())
        return false;
    return (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) && deadProcess(owner);
}

// Writes a whole file of our own; 0, or the system's error number.
int writeNewFile(const std::string& path, const std::string& text)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    std::size_t done = 0;
    int error = 0;
    while (done < text.size() && error == 0)
    {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n > 0)
            done += std::size_t(n);
        else if (errno != EINTR)
            error = errno;
    }
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// Starts a program with its standard output and error going to a file, in a process group of
// its own and, where `dir` is given, in that folder; no shell, so no file name is ever
// interpreted. The child dies with us. -1 with errno set when it cannot be started, also when
// the program itself cannot be run.
pid_t spawn(const std::string& program, const std::vector<std::string>& args, int outFd,
            const std::string& dir = std::string())
{
    std::error_code ec;
    const std::string path = std::filesystem::absolute(program, ec).string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The child reports a failed exec through a pipe that a successful one closes.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return -1;
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
    {
        // Only async-signal-safe calls from here on: the parent may have other threads.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(126);
        if (!dir.empty() && chdir(dir.c_str()) != 0)
        {
            const int error = errno;
            ssize_t ignored = write(report[1], &error, sizeof error);
            (void)ignored;
            _exit(127);
        }
        if (devNull >= 0)
            dup2(devNull, 0);
        dup2(outFd, 1);
        dup2(outFd, 2);
        execv(path.c_str(), argv.data());
        const int error = errno;
        ssize_t ignored = write(report[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }
    const int forkError = errno;
    close(report[1]);
    if (devNull >= 0)
        close(devNull);
    if (pid < 0)
    {
        close(report[0]);
        errno = forkError;
        return -1;
    }
    // Both sides set the group, so that it exists whichever runs first.
    setpgid(pid, pid);
    int execError = 0;
    ssize_t n;
    while ((n = read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR)
    {
    }
    close(report[0]);
    if (n == ssize_t(sizeof execError))
    {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR)
        {
        }
        errno = execError;
        return -1;
    }
    return pid;
}

// Ends a started program and everything in its process group, and reaps it.
void endGroup(pid_t pid)
{
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR)
    {
    }
}

// Whether a started program has ended, without reaping it: its process group can still be
// ended then, with no chance of its id going to another process.
bool hasEnded(pid_t pid)
{
    siginfo_t info;
    info.si_pid = 0;
    if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno == ECHILD;
    return info.si_pid == pid;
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

namespace
{
std::string makeWorkFolder(const std::string& what)
{
    std::string tmpl = systemTempDir() + "/qv-" + what + "-" + std::to_string(getpid()) + "-XXXXXX";
    return mkdtemp(tmpl.data()) ? tmpl : std::string();
}
} // namespace

NecFileReason necFileReason(int systemError)
{
    switch (systemError)
    {
    case EEXIST:
    case ENOTEMPTY:
        return NecFileReason::Exists;
    case EACCES:
    case EPERM:
        return NecFileReason::NoPermission;
    case ENOSPC:
    case EDQUOT:
        return NecFileReason::NoSpace;
    case ENAMETOOLONG:
        return NecFileReason::NameTooLong;
    case EROFS:
        return NecFileReason::ReadOnly;
    case ENOENT:
    case ENOTDIR:
        return NecFileReason::NoFolder;
    default:
        return NecFileReason::Other;
    }
}

NecWorkFolder::NecWorkFolder(const std::string& what) : m_Path(makeWorkFolder(what)) {}

NecWorkFolder::~NecWorkFolder()
{
    std::error_code ec;
    if (!m_Path.empty())
        std::filesystem::remove_all(m_Path, ec);
}

void removeStaleNecFiles(const std::string& outputFolder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(systemTempDir(), ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        if (name.compare(0, 3, "qv-") == 0 && leftByDeadRun(it->path(), ownerOf(name, '-'), true))
        {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
    }
    if (outputFolder.empty())
        return;
    ec.clear();
    for (fs::directory_iterator it(outputFolder, ec), end; !ec && it != end; it.increment(ec))
    {
        // ".NAME.out.<pid>-XXXXXX", an output that was being written.
        const std::string name = it->path().filename().string();
        const std::size_t tail = name.rfind('.');
        if (name.size() > 1 && name[0] == '.' && tail != std::string::npos && tail >= 5 &&
            name.compare(tail - 4, 4, ".out") == 0 &&
            leftByDeadRun(it->path(), ownerOf(name, '.'), false))
            unlink(it->path().c_str());
    }
}

std::string necPartialFile(const std::string& output)
{
    // Named after this process, so that a later run can remove it if we are killed; made with
    // the permissions the umask allows, as the output will have them.
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::absolute(output, ec);
    const std::string stem = (target.parent_path() / ("." + target.filename().string() + "." +
                                                      std::to_string(getpid()) + "-"))
                                 .string();
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const std::string path = stem + randomTag();
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            close(fd);
            return path;
        }
        if (errno != EEXIST)
            break;
    }
    return std::string();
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

std::string necEngineVersion(const std::string& engine, double seconds)
{
    const NecWorkFolder work("necv");
    if (work.path().empty())
        return std::string();
    const std::string file = work.path() + "/version.txt";
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::string();
    const pid_t pid = spawn(engine, {"-v"}, fd);
    close(fd);
    if (pid <= 0)
        return std::string();
    // An engine that hangs gets no longer than this.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    pid_t r;
    while ((r = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        usleep(5000);
    if (r != pid)
    {
        if (r == 0)
            endGroup(pid);
        return std::string();
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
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
    if (const int error = writeNewFile(m_WorkDir + "/" + deckName, job.deck))
        return fail(NecRunProblem::FileNotWritten, m_WorkDir + "/" + deckName, error);
    // Written next to its final name, so that the last step is a rename on one file system;
    // named after this process, so that a later run can remove it if we are killed. Made
    // with the permissions the umask allows, as the output will have them.
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::absolute(job.output, ec);
    const std::string stem = (target.parent_path() / ("." + target.filename().string() + "." +
                                                      std::to_string(getpid()) + "-"))
                                 .string();
    int partFd = -1;
    for (int attempt = 0; partFd < 0 && attempt < 100; ++attempt)
    {
        job.partial = stem + randomTag();
        partFd = open(job.partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (partFd < 0 && errno != EEXIST)
            break;
    }
    if (partFd < 0)
    {
        const int error = errno;
        job.partial.clear();
        return fail(NecRunProblem::FileNotWritten, job.output, error);
    }
    close(partFd);
    // The engine's short name leads to it.
    if (symlink(job.partial.c_str(), (m_WorkDir + "/" + outName).c_str()) != 0)
        return fail(NecRunProblem::FileNotWritten, m_WorkDir + "/" + outName, errno);
    const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (errFd < 0)
        return fail(NecRunProblem::FileNotWritten, errPath, errno);
    job.pid = spawn(m_Engine, {"-i", deckName, "-o", outName}, errFd, m_WorkDir);
    close(errFd);
    if (job.pid <= 0)
    {
        job.pid = -1;
        return fail(NecRunProblem::NotStarted, m_Engine, errno);
    }
    return true;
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
            lastLines(readTail(m_WorkDir + "/err" + std::to_string(index) + ".txt"), 5);
        // The engine writes most of its complaints into the output itself.
        text += lastLines(readTail(job.partial), 3);
        job.errorText = text;
    }
}

void NecRunner::killAll()
{
    for (Job& j : m_Jobs)
        if (j.pid > 0)
        {
            endGroup(j.pid);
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
    // What killed runs left behind goes before this one adds its own.
    std::set<std::string> folders;
    for (const Job& j : m_Jobs)
        folders.insert(std::filesystem::path(j.output).parent_path().string());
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
                if (!hasEnded(j.pid))
                {
                    ++running;
                    continue;
                }
                // Whatever the engine left running in its group goes with it.
                kill(-j.pid, SIGKILL);
                int status = 0;
                pid_t r;
                while ((r = waitpid(j.pid, &status, 0)) < 0 && errno == EINTR)
                {
                }
                // Reaped elsewhere (a handler that waits for every child): its end is known,
                // its result is not, so it counts as failed.
                finish(j, r == j.pid ? status : SIGKILL); // a status as if killed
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
            const int error = errno;
            for (const std::string& m : moved)
                unlink(m.c_str());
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
