#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

// What the program was asked to do on its command line.
struct CommandLine
{
    enum MODE
    {
        START,   // open the windows, with `m_Project` if one was given
        PDF,     // write the printout of `m_Project` to `m_Output` and end
        HELP,    // print the usage and end
        VERSION, // print the version and end
        INVALID  // `m_Error` says what is wrong
    };
    MODE m_Mode = START;
    wxString m_Project;
    wxString m_Output;
    wxString m_Error;
    // --verbose: the program's trace lines go to standard error.
    bool m_Verbose = false;
};

// Reads the arguments after the program's name.
CommandLine parseCommandLine(const wxArrayString& args);

// The text of --help, ending with a line break.
wxString commandLineHelp();
