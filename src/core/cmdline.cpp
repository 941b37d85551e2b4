// The program's command line: open a project, write a project's printout as PDF, help.
#include "cmdline.h"

namespace
{
CommandLine invalid(CommandLine::PROBLEM problem, const wxString& option = wxString())
{
    CommandLine c;
    c.m_Mode = CommandLine::INVALID;
    c.m_Problem = problem;
    c.m_Option = option;
    return c;
}
} // namespace

CommandLine parseCommandLine(const wxArrayString& args)
{
    CommandLine c;
    wxArrayString files;
    bool pdf = false;
    bool optionsEnded = false;
    std::size_t next = 0; // the argument after the one being read
    for (const wxString& a : args)
    {
        ++next;
        if (optionsEnded || !a.StartsWith("-") || a == "-")
            files.push_back(a);
        else if (a == "--")
            optionsEnded = true;
        else if (a == "-h" || a == "--help")
            c.m_Mode = CommandLine::HELP;
        else if (a == "-V" || a == "--version")
        {
            if (c.m_Mode != CommandLine::HELP)
                c.m_Mode = CommandLine::VERSION;
        }
        else if (a == "--pdf")
            pdf = true;
        else if (a == "--verbose")
            c.m_Verbose = true;
        else if (a == "--templates" || a == "--template")
        {
            // The antenna template command reads the rest itself; help still comes first.
            if (c.m_Mode != CommandLine::HELP && c.m_Mode != CommandLine::VERSION)
            {
                c.m_Mode = a == "--templates" ? CommandLine::TEMPLATES : CommandLine::TEMPLATE;
                for (std::size_t i = next; i < args.size(); ++i)
                    c.m_Arguments.push_back(args[i]);
            }
            return c;
        }
        else
            return invalid(CommandLine::PROBLEM_UNKNOWN_OPTION, a);
    }
    // Asking for help or the version is answered whatever else is on the line.
    if (c.m_Mode == CommandLine::HELP || c.m_Mode == CommandLine::VERSION)
        return c;

    if (pdf)
    {
        if (files.size() != 2)
            return invalid(CommandLine::PROBLEM_PDF_FILES);
        if (files[0].empty() || files[1].empty())
            return invalid(CommandLine::PROBLEM_EMPTY_NAME);
        c.m_Mode = CommandLine::PDF;
        c.m_Project = files[0];
        c.m_Output = files[1];
        return c;
    }
    if (files.size() > 1)
        return invalid(CommandLine::PROBLEM_PROJECTS);
    if (files.size() == 1)
    {
        if (files[0].empty())
            return invalid(CommandLine::PROBLEM_EMPTY_NAME);
        c.m_Project = files[0];
    }
    return c;
}
