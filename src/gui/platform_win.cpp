// The program's start on Windows.
#include "platform.h"

#include <cstdio>
#include <cstdlib>

#include <windows.h>

#include <shellapi.h>

#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace
{
// Whether the starting process handed over a handle for this stream (a pipe or a file).
bool handedOver(DWORD which)
{
    const HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}
} // namespace

wxArrayString programArguments(int, char**)
{
    // The narrow arguments are in the ANSI code page, which cannot name every file.
    wxArrayString args;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return args;
    for (int i = 1; i < count; ++i)
        args.push_back(wxString(wide[i]));
    LocalFree(wide);
    return args;
}

void useStartingConsole()
{
    // A program built for windows starts without a console. Streams the caller redirected
    // (a script writing to a file or a pipe) are there already; the others go to the
    // console of the shell that started the program, if there is one.
    const bool out = handedOver(STD_OUTPUT_HANDLE);
    const bool err = handedOver(STD_ERROR_HANDLE);
    if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    // The texts are written as UTF-8.
    SetConsoleOutputCP(CP_UTF8);
    if (!out && std::freopen("CONOUT$", "w", stdout))
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!err && std::freopen("CONOUT$", "w", stderr))
        std::setvbuf(stderr, nullptr, _IONBF, 0);
}

bool displayAvailable()
{
    return true;
}

std::string necEngineSearchPath()
{
    const wxString beside = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    wxString path = beside;
    wxString system;
    if (wxGetEnv("PATH", &system) && !system.empty())
        path += ";" + system;
    const wxScopedCharBuffer utf8 = path.utf8_str();
    return std::string(utf8.data(), utf8.length());
}
