#pragma once
// The engine the timing programs run, or a note on standard error when it is missing.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "necrun.h"

inline std::string benchEngine()
{
    const char* path = std::getenv("PATH");
    const std::string engine = findNecEngine(path ? path : "");
    if (engine.empty())
        std::fprintf(stderr, "nec2c is not on the PATH\n");
    return engine;
}
