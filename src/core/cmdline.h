#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

// What the program was asked to do on its command line.
struct CommandLine
{
    enum MODE
    {
        START,     // open the windows, with `m_Project` if one was given
        PDF,       // write the printout of `m_Project` to `m_Output` and end
        HELP,      // print the usage and end
        VERSION,   // print the version and end
        TEMPLATES, // list the antenna templates and end
        TEMPLATE,  // write the deck of an antenna template; `m_Arguments` says which
        INVALID    // `m_Problem` says what is wrong
    };
    // Why the arguments are refused.
    enum PROBLEM
    {
        PROBLEM_NONE,
        PROBLEM_UNKNOWN_OPTION, // `m_Option` is none of ours
        PROBLEM_PDF_FILES,      // --pdf without exactly two files
        PROBLEM_EMPTY_NAME,     // an empty file name
        PROBLEM_PROJECTS        // more than one project to open
    };
    MODE m_Mode = START;
    wxString m_Project;
    wxString m_Output;
    PROBLEM m_Problem = PROBLEM_NONE;
    wxString m_Option;
    // Everything after --templates or --template, for the template command to read.
    wxArrayString m_Arguments;
    // --verbose: the program's trace lines go to standard error.
    bool m_Verbose = false;
};

// Reads the arguments after the program's name.
CommandLine parseCommandLine(const wxArrayString& args);
