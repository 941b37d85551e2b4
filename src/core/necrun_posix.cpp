// Running the engine on POSIX systems: fork and exec into a process group of its own.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "necrun.h"
#include "necrun_process.h"

const char* const kNecEngineFile = "nec2c";
const char kNecPathSeparator = ':';

pid_t necOwnProcessId()
{
    return getpid();
}

bool necProcessEnded(pid_t pid)
{
    return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

bool necOwnEntry(const std::string& path, bool folder)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || st.st_uid != getuid())
        return false;
    return folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

bool necIsProgram(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

int necCreateFile(const std::string& path, const std::string& text, bool onlyUser)
{
    const int fd =
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, onlyUser ? 0600 : 0666);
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

std::string necMakeFolder(const std::string& stem)
{
    std::string tmpl = stem + "XXXXXX";
    return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

int necLinkOutput(const std::string& partial, const std::string& shortName)
{
    return symlink(partial.c_str(), shortName.c_str()) == 0 ? 0 : errno;
}

int necTakeOutput(const std::string&, const std::string&)
{
    return 0; // the engine wrote through the link
}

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

pid_t necStartProcess(const std::string& program, const std::vector<std::string>& args,
                      const std::string& outFile, const std::string& dir)
{
    std::error_code ec;
    const std::string path = std::filesystem::absolute(program, ec).string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int outFd = open(outFile.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (outFd < 0)
        return -1;
    // The child reports a failed exec through a pipe that a successful one closes.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
    {
        const int error = errno;
        close(outFd);
        errno = error;
        return -1;
    }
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
    close(outFd);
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

bool necProcessHasEnded(pid_t pid)
{
    // Without reaping it: its process group can still be ended then, with no chance of its id
    // going to another process.
    siginfo_t info;
    info.si_pid = 0;
    if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno == ECHILD;
    return info.si_pid == pid;
}

int necCollectProcess(pid_t pid)
{
    // Whatever the engine left running in its group goes with it.
    kill(-pid, SIGKILL);
    int status = 0;
    pid_t r;
    while ((r = waitpid(pid, &status, 0)) < 0 && errno == EINTR)
    {
    }
    // Reaped elsewhere (a handler that waits for every child): its end is known, its result
    // is not, so it counts as failed.
    if (r != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void necEndProcess(pid_t pid)
{
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR)
    {
    }
}
