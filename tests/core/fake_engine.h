#pragma once
// The stand-in engine built with the tests (fake_nec2c.cpp) and what tests of misbehaving
// engines need around it, on every system the tests run on.
#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "testutil.h"

// The stand-in engine, doing what `behaviour` says (see fake_nec2c.cpp) for as long as the
// object lives; its engines inherit the behaviour through the environment.
class FakeEngine
{
public:
    explicit FakeEngine(const std::string& behaviour) : m_Behaviour("QV_FAKE_NEC2C", behaviour) {}
    static std::string path() { return QV_FAKE_NEC2C; }

private:
    EnvVar m_Behaviour;
};

// A copy of the stand-in engine that sleeps for as long as the object lives.
class SleepingProcess
{
public:
    SleepingProcess()
    {
#ifdef _WIN32
        const std::string fake = QV_FAKE_NEC2C;
        const std::wstring path(fake.begin(), fake.end()); // a path of the build, in ASCII
        std::wstring line = L"\"" + path + L"\" --sleep";
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        if (CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                           nullptr, nullptr, &si, &m_Process))
            CloseHandle(m_Process.hThread);
#else
        m_Pid = fork();
        if (m_Pid == 0)
        {
            execl(QV_FAKE_NEC2C, QV_FAKE_NEC2C, "--sleep", static_cast<char*>(nullptr));
            _exit(127);
        }
#endif
    }
    ~SleepingProcess()
    {
        end();
    }
    SleepingProcess(const SleepingProcess&) = delete;
    SleepingProcess& operator=(const SleepingProcess&) = delete;

    pid_t id() const
    {
#ifdef _WIN32
        return pid_t(m_Process.dwProcessId);
#else
        return m_Pid;
#endif
    }
    // Ends it and collects it: its id is then one of no running process.
    void end()
    {
#ifdef _WIN32
        if (m_Process.hProcess)
        {
            TerminateProcess(m_Process.hProcess, 1);
            WaitForSingleObject(m_Process.hProcess, INFINITE);
            CloseHandle(m_Process.hProcess);
            m_Process.hProcess = nullptr;
        }
#else
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
            m_Pid = -1;
        }
#endif
    }

private:
#ifdef _WIN32
    PROCESS_INFORMATION m_Process = {};
#else
    pid_t m_Pid = -1;
#endif
};

// An id of a process that has ended and been collected.
inline pid_t endedProcessId()
{
    SleepingProcess p;
    const pid_t id = p.id();
    p.end();
    return id;
}

// Gone, or a zombie waiting for whoever adopted it: no longer running either way. Waits up
// to five seconds for it.
inline bool stoppedRunning(pid_t pid)
{
    for (int i = 0; i < 250; ++i)
    {
#ifdef _WIN32
        HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
        if (!h)
            return true;
        DWORD code = 0;
        const bool ended = GetExitCodeProcess(h, &code) && code != STILL_ACTIVE;
        CloseHandle(h);
        if (ended)
            return true;
#else
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            return true;
        const std::size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z')
            return true;
#endif
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The process ids written into a file, one a line.
inline std::vector<pid_t> pidsIn(const std::string& file)
{
    std::vector<pid_t> pids;
    std::ifstream in(file);
    for (long p; in >> p;)
        pids.push_back(pid_t(p));
    return pids;
}
