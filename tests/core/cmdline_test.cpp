// The program's command line.
#include <vector>

#include <gtest/gtest.h>

#include "cmdline.h"

// All five results are compared in each row, including those that must stay empty: a refused line,
// or one asking for help or the version, gives no file names even if some were typed.
TEST(CommandLine, ReadsEveryFormAndRejectsTheRest)
{
    struct Case
    {
        std::vector<const char*> args;
        CommandLine::MODE mode;
        const char* project;
        const char* output;
        CommandLine::PROBLEM problem;
        const char* option; // the option refused
    };
    const CommandLine::PROBLEM none = CommandLine::PROBLEM_NONE;
    // Order and precedence matter here. Help wins over the version and over a --pdf without its
    // files, but an unknown option before it is refused first. After "--" a name may begin with a
    // dash. --pdf needs exactly two names, which may stand on either side of it, while without it
    // one project at most is taken.
    const Case cases[] = {
        {{}, CommandLine::START, "", "", none, ""},
        {{"projekt.xml"}, CommandLine::START, "projekt.xml", "", none, ""},
        {{"--", "-seltsam.xml"}, CommandLine::START, "-seltsam.xml", "", none, ""},
        {{"--pdf", "p.xml", "out.pdf"}, CommandLine::PDF, "p.xml", "out.pdf", none, ""},
        {{"p.xml", "--pdf", "out.pdf"}, CommandLine::PDF, "p.xml", "out.pdf", none, ""},
        {{"--help"}, CommandLine::HELP, "", "", none, ""},
        {{"-h", "--pdf"}, CommandLine::HELP, "", "", none, ""},
        {{"--version", "--help"}, CommandLine::HELP, "", "", none, ""},
        {{"-V"}, CommandLine::VERSION, "", "", none, ""},
        {{"--version", "a.xml"}, CommandLine::VERSION, "", "", none, ""},
        {{"--pdf"}, CommandLine::INVALID, "", "", CommandLine::PROBLEM_PDF_FILES, ""},
        {{"--pdf", "p.xml"}, CommandLine::INVALID, "", "", CommandLine::PROBLEM_PDF_FILES, ""},
        {{"--pdf", "p.xml", "a.pdf", "b.pdf"},
         CommandLine::INVALID,
         "",
         "",
         CommandLine::PROBLEM_PDF_FILES,
         ""},
        {{"--pdf", "p.xml", ""}, CommandLine::INVALID, "", "", CommandLine::PROBLEM_EMPTY_NAME, ""},
        {{""}, CommandLine::INVALID, "", "", CommandLine::PROBLEM_EMPTY_NAME, ""},
        {{"a.xml", "b.xml"}, CommandLine::INVALID, "", "", CommandLine::PROBLEM_PROJECTS, ""},
        {{"--druck"}, CommandLine::INVALID, "", "", CommandLine::PROBLEM_UNKNOWN_OPTION, "--druck"},
        {{"-x", "--help"}, CommandLine::INVALID, "", "", CommandLine::PROBLEM_UNKNOWN_OPTION, "-x"},
    };
    for (const Case& c : cases)
    {
        wxArrayString args;
        wxString shown;
        for (const char* a : c.args)
        {
            args.push_back(wxString::FromUTF8(a));
            // The brackets make an empty argument visible in a failure message, as [].
            shown += wxString("[") + a + "] ";
        }
        SCOPED_TRACE(shown.ToStdString());
        const CommandLine line = parseCommandLine(args);
        EXPECT_EQ(line.m_Mode, c.mode);
        EXPECT_EQ(line.m_Project, wxString::FromUTF8(c.project));
        EXPECT_EQ(line.m_Output, wxString::FromUTF8(c.output));
        EXPECT_EQ(line.m_Problem, c.problem);
        EXPECT_EQ(line.m_Option, wxString::FromUTF8(c.option));
    }
}

// Whatever follows --template is handed on unread, in its order, so -o is no unknown option there
// and a --help belongs to that command. A --help in front still wins, and then nothing is handed
// on.
TEST(CommandLine, TheTemplateCommandsTakeTheRestAsTheirs)
{
    struct Case
    {
        std::vector<const char*> args;
        CommandLine::MODE mode;
        std::vector<const char*> rest;
    };
    const Case cases[] = {
        {{"--templates"}, CommandLine::TEMPLATES, {}},
        {{"--template", "dipol", "mhz=7", "-o", "a.nec"},
         CommandLine::TEMPLATE,
         {"dipol", "mhz=7", "-o", "a.nec"}},
        {{"--template", "--help"}, CommandLine::TEMPLATE, {"--help"}},
        {{"--help", "--template", "dipol"}, CommandLine::HELP, {}},
    };
    for (const Case& c : cases)
    {
        wxArrayString args, rest;
        // Converted by the current locale, unlike in the test above. That is enough for plain
        // ASCII; other characters would need FromUTF8.
        for (const char* a : c.args)
            args.push_back(a);
        for (const char* a : c.rest)
            rest.push_back(a);
        const CommandLine line = parseCommandLine(args);
        EXPECT_EQ(line.m_Mode, c.mode);
        EXPECT_EQ(line.m_Arguments, rest);
    }
}

TEST(CommandLine, VerboseGoesWithEveryForm)
{
    // The last line puts the switch between the two file names: it must not count as a name
    // itself, or --pdf would see three and refuse them.
    const std::vector<std::vector<const char*>> lines = {
        {"--verbose"}, {"--verbose", "p.xml"}, {"--pdf", "p.xml", "--verbose", "a.pdf"}};
    for (const auto& l : lines)
    {
        wxArrayString args;
        for (const char* a : l)
            args.push_back(a);
        const CommandLine line = parseCommandLine(args);
        EXPECT_TRUE(line.m_Verbose);
        // The message names the option refused, if that was the reason.
        EXPECT_NE(line.m_Mode, CommandLine::INVALID) << line.m_Option;
    }
    // The counterpart: without the switch the flag stays off, for an empty line as well as for a
    // complete --pdf one.
    EXPECT_FALSE(parseCommandLine(wxArrayString()).m_Verbose);
    wxArrayString pdf;
    for (const char* a : {"--pdf", "p.xml", "a.pdf"})
        pdf.push_back(a);
    EXPECT_FALSE(parseCommandLine(pdf).m_Verbose);
}
