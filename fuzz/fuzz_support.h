#pragma once
// What the fuzz targets share: stopping at a broken promise, and a work folder of their own.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// Stops the run at the first broken promise, so that libFuzzer keeps the input.
inline void require(bool ok, const char* what)
{
    if (!ok)
    {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// Makes a fresh folder named after the target, current and removed at exit; returns it.
inline std::string makeWorkDir(const char* target)
{
    static std::string s_WorkDir;
    // In memory where the machine has it: rewriting a file on a disk file system may
    // wait for the disk on every run.
    std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    dir += std::string("/qvfuzz-") + target + "-XXXXXX";
    if (!mkdtemp(&dir[0]) || chdir(dir.c_str()) != 0)
        std::abort();
    s_WorkDir = dir;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(s_WorkDir, ignored);
    });
    return dir;
}
