// A stand-in for the NEC2 engine that misbehaves on request, on every system the tests run
// on. Called as the engine is, "-i DECK -o OUTPUT"; what it does comes from the environment
// variable QV_FAKE_NEC2C, which the runner's engines inherit:
//   (unset)        ends with 1 and writes nothing, as /bin/false does
//   ok             writes "fertig" into the output
//   silent         ends with 0 and writes nothing
//   nothing        writes "nothing" into the output
//   endless N      writes 30 MB of one line into the output and ends with N
//   lines N        writes 300000 numbered lines and a last one into the output, ends with N
//   stderr N       writes 300000 numbers to its error output and ends with N
//   broken N       writes "broken" to its error output and ends with N
//   hang FILE      writes its id into FILE, starts a child that sleeps, adds the child's
//                  id, and waits for it
//   first DIR|PROG runs PROG in its place the first time (when it can make the folder DIR),
//                  then writes "slab kaputt" to its error output and ends with 3
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <filesystem>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace
{
long ownId()
{
#ifdef _WIN32
    return long(GetCurrentProcessId());
#else
    return long(getpid());
#endif
}

void sleepLong()
{
    std::this_thread::sleep_for(std::chrono::seconds(1000));
}

// Starts a copy of this program that sleeps, in the same group of processes; its id.
long startSleepingChild()
{
#ifdef _WIN32
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(path) + L"\" --sleep";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(path, &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &si, &pi))
        return -1;
    CloseHandle(pi.hThread);
    // Kept open: the child is waited for below, as the shell's "wait" does.
    static HANDLE child = pi.hProcess;
    (void)child;
    return long(pi.dwProcessId);
#else
    const pid_t pid = fork();
    if (pid == 0)
    {
        sleepLong();
        _exit(0);
    }
    return long(pid);
#endif
}

// Runs a program with our arguments and ends as it does.
int runInstead(const std::string& program, int argc, char** argv)
{
#ifdef _WIN32
    std::wstring line = L"\"" + std::filesystem::u8path(program).wstring() + L"\"";
    for (int i = 1; i < argc; ++i)
        line += L" " + std::filesystem::u8path(argv[i]).wstring(); // no spaces in them
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(std::filesystem::u8path(program).wstring().c_str(), &line[0], nullptr,
                        nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        return 126;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return int(code);
#else
    std::vector<char*> args(argv, argv + argc);
    args.push_back(nullptr);
    execv(program.c_str(), args.data());
    return 126;
#endif
}

int hang(const std::string& pidsFile)
{
    {
        std::ofstream out(pidsFile, std::ios::app);
        out << ownId() << "\n";
    }
    const long child = startSleepingChild();
    {
        std::ofstream out(pidsFile, std::ios::app);
        out << child << "\n";
    }
    sleepLong();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--sleep") == 0)
    {
        sleepLong();
        return 0;
    }
    const char* how = std::getenv("QV_FAKE_NEC2C");
    const std::string behaviour = how ? how : "";
    const std::size_t space = behaviour.find(' ');
    const std::string word = behaviour.substr(0, space);
    const std::string arg =
        space == std::string::npos ? std::string() : behaviour.substr(space + 1);
    if (word == "hang")
        return hang(arg); // whatever it is asked
    if (argc == 2 && std::strcmp(argv[1], "-v") == 0)
    {
        std::puts("fake_nec2c 1.0");
        return 0;
    }
    const int status = std::atoi(arg.c_str());
    const char* output = argc == 5 ? argv[4] : "fake.out";
    if (word == "ok" || word == "nothing")
    {
        std::ofstream(output, std::ios::binary) << (word == "ok" ? "fertig\n" : "nothing\n");
        return 0;
    }
    if (word == "silent")
        return 0;
    if (word == "endless")
    {
        std::ofstream out(output, std::ios::binary);
        const std::string block(1000000, 'x');
        for (int i = 0; i < 30 && out; ++i)
            out.write(block.data(), std::streamsize(block.size()));
        return status;
    }
    if (word == "lines")
    {
        std::ofstream out(output, std::ios::binary);
        for (int i = 1; i <= 300000; ++i)
            out << "ZEILE " << i << "\n";
        out << "SEGMENT DATA ERROR\n";
        return status;
    }
    if (word == "stderr" || word == "broken")
    {
        if (word == "broken")
            std::fputs("broken\n", stderr);
        else
            for (int i = 1; i <= 300000; ++i)
                std::fprintf(stderr, "%d\n", i);
        return status;
    }
    if (word == "first")
    {
        const std::size_t bar = arg.find('|');
        std::error_code ec;
        if (std::filesystem::create_directory(std::filesystem::u8path(arg.substr(0, bar)), ec))
            return runInstead(arg.substr(bar + 1), argc, argv);
        std::fputs("slab kaputt\n", stderr);
        return 3;
    }
    return 1;
}
