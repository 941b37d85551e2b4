// Where the program keeps its per-user files.
#include "userdirs.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

namespace
{
#if defined(__UNIX__) && !defined(__WXOSX__)
// $variable/appName when the variable holds an absolute path, else ~/fallback/appName.
wxString xdgDir(const char* variable, const wxString& fallback, const wxString& appName)
{
    wxString base;
    // An empty or relative value counts as unset; a relative one would make the folder depend on
    // the working directory.
    if (!wxGetEnv(variable, &base) || !wxIsAbsolutePath(base))
        base = wxFileName::GetHomeDir() + "/" + fallback;
    // DirName takes the whole path as folders, so its last part is not mistaken for a file name.
    wxFileName dir = wxFileName::DirName(base);
    dir.AppendDir(appName);
    return dir.GetPath();
}
#endif
} // namespace

wxString userDataDir(const wxString& appName)
{
#if defined(__UNIX__) && !defined(__WXOSX__)
    return xdgDir("XDG_DATA_HOME", ".local/share", appName);
#else
    // Windows: %APPDATA%\appName, whatever the program file is called.
    wxFileName dir = wxFileName::DirName(wxStandardPaths::Get().GetUserConfigDir());
    dir.AppendDir(appName);
    return dir.GetPath();
#endif
}

wxString userCacheDir(const wxString& appName)
{
#if defined(__UNIX__) && !defined(__WXOSX__)
    return xdgDir("XDG_CACHE_HOME", ".cache", appName);
#else
    wxFileName dir =
        wxFileName::DirName(wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Cache));
    dir.AppendDir(appName);
    return dir.GetPath();
#endif
}

wxString userRuntimeDir(const wxString& appName)
{
#if defined(__UNIX__) && !defined(__WXOSX__)
    wxString runtime;
    // Checked here although xdgDir checks again: its empty fallback would otherwise put the folder
    // straight into the home folder.
    if (wxGetEnv("XDG_RUNTIME_DIR", &runtime) && wxIsAbsolutePath(runtime))
        return xdgDir("XDG_RUNTIME_DIR", wxString(), appName);
#endif
    return userCacheDir(appName);
}

wxString installedExamplesDir(const wxString& appName, const wxString& executable)
{
    const wxFileName program(executable);
    // A bare program name without a folder gives no place to search from, and RemoveLastDir below
    // needs a folder to remove.
    if (program.GetDirCount() == 0)
        return wxString();
    wxFileName shared = wxFileName::DirName(program.GetPath());
    // From /usr/bin/prog this leaves /usr, and the next steps make /usr/share/<appName>/examples.
    shared.RemoveLastDir();
    shared.AppendDir("share");
    shared.AppendDir(appName);
    shared.AppendDir("examples");
    wxFileName beside = wxFileName::DirName(program.GetPath());
    beside.AppendDir("examples");
    // The order decides: the shared folder wins when both exist.
    for (const wxFileName& dir : {shared, beside})
        if (dir.DirExists())
            return dir.GetPath();
    return wxString();
}
