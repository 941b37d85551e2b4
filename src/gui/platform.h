#pragma once
#include <string>
#include <wx/arrstr.h>

#include <wx/string.h>

// What differs between Linux and Windows at the program's start, in one place.

// The command line's arguments after the program's name, in the file system's encoding.
wxArrayString programArguments(int argc, char** argv);

// Makes standard output and error reach the terminal the program was started from, for the
// forms that print and end (--pdf, --version, --templates). A no-op where they always do.
void useStartingConsole();

// Whether windows can be shown at all (Linux: a display is named).
bool displayAvailable();

// The folders searched for the NEC2 engine, separated as the platform's PATH is: on
// Windows the engine installed beside the program comes first.
std::string necEngineSearchPath();
