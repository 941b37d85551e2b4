// Running the engine on Windows: CreateProcessW, no shell, each engine in a job object that
// ends it with everything it started when it is closed, and so when this program dies.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "necrun.h"
#include "necrun_process.h"
#include "syserror.h"

const char* const kNecEngineFile = "nec2c.exe";
const char kNecPathSeparator = ';';

namespace
{
std::wstring wide(const std::string& utf8)
{
    if (utf8.empty())
        return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &out[0], n);
    return out;
}

// The errno value of the last failed Windows call, set as errno too.
int lastError()
{
    errno = errnoFromWindows(GetLastError());
    return errno;
}

// One argument as the C runtime's command-line parser gives it back.
void appendArgument(std::wstring& line, const std::wstring& arg)
{
    if (!line.empty())
        line += L' ';
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
    {
        line += arg;
        return;
    }
    line += L'"';
    for (auto it = arg.begin();; ++it)
    {
        std::size_t backslashes = 0;
        while (it != arg.end() && *it == L'\\')
        {
            ++it;
            ++backslashes;
        }
        if (it == arg.end())
        {
            line.append(backslashes * 2, L'\\'); // before the closing quote
            break;
        }
        if (*it == L'"')
            line.append(backslashes * 2 + 1, L'\\');
        else
            line.append(backslashes, L'\\');
        line += *it;
    }
    line += L'"';
}

// A started engine: its process, kept open so that its id stays its own until it is
// collected, and the job object that holds it with whatever it starts.
struct Started
{
    HANDLE process;
    HANDLE job;
};
std::mutex g_Lock;
std::map<pid_t, Started> g_Started;

bool startedAs(pid_t pid, Started& s)
{
    const std::lock_guard<std::mutex> lock(g_Lock);
    const auto it = g_Started.find(pid);
    if (it == g_Started.end())
        return false;
    s = it->second;
    return true;
}

// Ends everything in the job, waits until none of it runs (so that no file of the run is
// still open when it is removed), and lets go of the process.
void release(pid_t pid, UINT exitCode)
{
    Started s;
    if (!startedAs(pid, s))
        return;
    TerminateJobObject(s.job, exitCode);
    WaitForSingleObject(s.process, 10000);
    for (int i = 0; i < 500; ++i)
    {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info = {};
        if (!QueryInformationJobObject(s.job, JobObjectBasicAccountingInformation, &info,
                                       sizeof info, nullptr) ||
            info.ActiveProcesses == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    CloseHandle(s.job);
    CloseHandle(s.process);
    const std::lock_guard<std::mutex> lock(g_Lock);
    g_Started.erase(pid);
}

HANDLE inheritableFile(const std::wstring& path, DWORD access, DWORD disposition)
{
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       &sa, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A job object that ends all its processes when its last handle closes, and lets none of
// them wait for a crash dialog.
HANDLE killingJob()
{
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits))
    {
        const DWORD error = GetLastError();
        CloseHandle(job);
        SetLastError(error);
        return nullptr;
    }
    return job;
}

// Creates the process suspended, with only `handles` inherited; its primary thread in `pi`.
bool createSuspended(const std::wstring& program, std::wstring& line, const std::wstring& dir,
                     HANDLE in, HANDLE out, PROCESS_INFORMATION& pi)
{
    HANDLE handles[2] = {in, out};
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> buffer(size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer.data());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size))
        return false;
    // Only these two go to the engine, not what other threads make inheritable meanwhile.
    bool ok = UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                        sizeof handles, nullptr, nullptr);
    if (ok)
    {
        STARTUPINFOEXW si = {};
        si.StartupInfo.cb = sizeof si;
        si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        si.StartupInfo.hStdInput = in;
        si.StartupInfo.hStdOutput = out;
        si.StartupInfo.hStdError = out;
        si.lpAttributeList = attributes;
        ok = CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, TRUE,
                            CREATE_SUSPENDED | CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT,
                            nullptr, dir.empty() ? nullptr : dir.c_str(), &si.StartupInfo, &pi);
    }
    const DWORD error = GetLastError();
    DeleteProcThreadAttributeList(attributes);
    SetLastError(error);
    return ok;
}
} // namespace

pid_t necOwnProcessId()
{
    return pid_t(GetCurrentProcessId());
}

bool necProcessEnded(pid_t pid)
{
    if (pid <= 0)
        return false;
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!h)
        return GetLastError() == ERROR_INVALID_PARAMETER; // no such process
    DWORD code = 0;
    // One that ended and is still held open by someone counts as ended.
    const bool ended = GetExitCodeProcess(h, &code) && code != STILL_ACTIVE;
    CloseHandle(h);
    return ended;
}

bool necOwnEntry(const std::string& path, bool folder)
{
    // The temporary folder and the outputs' folders lie in the user's profile; what counts
    // is that it is a plain folder or file and no link or junction.
    const DWORD a = GetFileAttributesW(wide(path).c_str());
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    return ((a & FILE_ATTRIBUTE_DIRECTORY) != 0) == folder;
}

bool necIsProgram(const std::string& path)
{
    const DWORD a = GetFileAttributesW(wide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

int necCreateFile(const std::string& path, const std::string& text, bool)
{
    // Files made in the user's folders are the user's by the folders' inherited rights.
    HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return lastError();
    int error = 0;
    std::size_t done = 0;
    while (done < text.size() && error == 0)
    {
        DWORD n = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(text.size() - done, 1u << 20));
        if (WriteFile(h, text.data() + done, chunk, &n, nullptr) && n > 0)
            done += n;
        else
            error = lastError();
    }
    if (!CloseHandle(h) && error == 0)
        error = lastError();
    return error;
}

std::string necMakeFolder(const std::string& stem)
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const std::string path = stem + necRandomTag();
        if (CreateDirectoryW(wide(path).c_str(), nullptr))
            return path;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    return std::string();
}

int necLinkOutput(const std::string&, const std::string&)
{
    return 0; // links need rights a user may lack: the engine writes in the work folder
}

int necTakeOutput(const std::string& shortName, const std::string& partial)
{
    // The work folder may lie on another drive than the output: then this copies.
    if (MoveFileExW(wide(shortName).c_str(), wide(partial).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
        return 0;
    // An engine that wrote nothing leaves the output empty, as it is where it writes
    // through a link.
    if (GetLastError() == ERROR_FILE_NOT_FOUND &&
        GetFileAttributesW(wide(partial).c_str()) != INVALID_FILE_ATTRIBUTES)
        return 0;
    return lastError();
}

bool necMoveNoReplace(const std::string& from, const std::string& to)
{
    // Without MOVEFILE_REPLACE_EXISTING the move fails where anything has the name.
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    lastError();
    return false;
}

pid_t necStartProcess(const std::string& program, const std::vector<std::string>& args,
                      const std::string& outFile, const std::string& dir)
{
    std::error_code ec;
    const std::wstring path =
        std::filesystem::absolute(std::filesystem::u8path(program), ec).wstring();
    std::wstring line;
    appendArgument(line, path);
    for (const std::string& a : args)
        appendArgument(line, wide(a));
    HANDLE out = inheritableFile(wide(outFile), GENERIC_WRITE, OPEN_EXISTING);
    if (out == INVALID_HANDLE_VALUE)
    {
        lastError();
        return -1;
    }
    HANDLE in = inheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE job = killingJob();
    PROCESS_INFORMATION pi = {};
    bool ok =
        job && in != INVALID_HANDLE_VALUE && createSuspended(path, line, wide(dir), in, out, pi);
    // Started suspended, so that it is in the job before it can start anything itself.
    if (ok && !AssignProcessToJobObject(job, pi.hProcess))
    {
        const DWORD error = GetLastError();
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, INFINITE);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        SetLastError(error);
        ok = false;
    }
    const DWORD error = GetLastError();
    CloseHandle(out);
    if (in != INVALID_HANDLE_VALUE)
        CloseHandle(in);
    if (!ok)
    {
        if (job)
            CloseHandle(job);
        errno = errnoFromWindows(error);
        return -1;
    }
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);
    const pid_t pid = pid_t(pi.dwProcessId);
    const std::lock_guard<std::mutex> lock(g_Lock);
    g_Started[pid] = Started{pi.hProcess, job};
    return pid;
}

bool necProcessHasEnded(pid_t pid)
{
    Started s;
    return !startedAs(pid, s) || WaitForSingleObject(s.process, 0) == WAIT_OBJECT_0;
}

int necCollectProcess(pid_t pid)
{
    Started s;
    if (!startedAs(pid, s))
        return -1;
    DWORD code = 0;
    const bool known = GetExitCodeProcess(s.process, &code) && code != STILL_ACTIVE;
    release(pid, 1);
    if (!known)
        return -1;
    // exit(-1) gives 0xFFFFFFFF where POSIX keeps 255; a crash gives an NTSTATUS code, which
    // counts as a signal does.
    if (code <= 0xFF)
        return int(code);
    if (code >= 0xFFFFFF00u)
        return int(code & 0xFF);
    return -1;
}

void necEndProcess(pid_t pid)
{
    release(pid, 1);
}
