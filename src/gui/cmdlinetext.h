#pragma once
#include <wx/string.h>

#include "cmdline.h"

// The text of --help, ending with a line break.
wxString commandLineHelp();
// Why the command line was refused, in one phrase; empty when it was not.
wxString commandLineProblem(const CommandLine& line);
