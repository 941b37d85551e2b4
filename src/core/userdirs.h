#pragma once
#include <wx/string.h>

// The per-user folders of the program named `appName`, without a trailing separator.
// On Linux they follow the XDG layout (wxWidgets 3.2 still puts data straight into the
// home folder); elsewhere they are where the platform keeps them.

// Data that must survive: the state file "userdata.xml".
wxString userDataDir(const wxString& appName);

// Data that may be lost: logs.
wxString userCacheDir(const wxString& appName);

// Lock and socket of the running process; the cache folder where the session has no
// runtime folder.
wxString userRuntimeDir(const wxString& appName);

// The example NEC decks installed with the program `executable`: <prefix>/share/<appName>/
// examples beside <prefix>/bin, or an "examples" folder beside the program, as on Windows.
// Empty when neither exists (a program run from its build folder).
wxString installedExamplesDir(const wxString& appName, const wxString& executable);
