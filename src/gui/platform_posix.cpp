// The program's start on Linux.
#include "platform.h"

#include <cstdlib>
#include <string>

// Gathers the program's start-up facts straight from argv and the environment; the console needs
// no work here.
wxArrayString programArguments(int argc, char** argv)
{
    wxArrayString args;
    for (int i = 1; i < argc; ++i)
        args.push_back(wxString(argv[i], *wxConvFileName));
    return args;
}

void useStartingConsole() {}

bool displayAvailable()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // One display variable that is set and not empty is enough.
    return (x11 && *x11) || (wayland && *wayland);
}

std::string necEngineSearchPath()
{
    const char* path = std::getenv("PATH");
    // getenv gives null for an unset PATH, and a std::string must not be built from null.
    return path ? path : "";
}
