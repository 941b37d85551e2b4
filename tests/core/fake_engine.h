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
