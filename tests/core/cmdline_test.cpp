// The program's command line.
#include <vector>

#include <gtest/gtest.h>

#include "cmdline.h"

TEST(CommandLine, ReadsEveryFormAndRejectsTheRest)
{
    struct Case
    {
        std::vector<const char*> args;
        CommandLine::MODE mode;
        const char* project;
        const char* output;
        const char* error; // part of the message, for INVALID
    };
    const Case cases[] = {
        {{}, CommandLine::START, "", "", ""},
        {{"projekt.xml"}, CommandLine::START, "projekt.xml", "", ""},
        {{"--", "-seltsam.xml"}, CommandLine::START, "-seltsam.xml", "", ""},
        {{"--pdf", "p.xml", "out.pdf"}, CommandLine::PDF, "p.xml", "out.pdf", ""},
        {{"p.xml", "--pdf", "out.pdf"}, CommandLine::PDF, "p.xml", "out.pdf", ""},
        {{"--help"}, CommandLine::HELP, "", "", ""},
        {{"-h", "--pdf"}, CommandLine::HELP, "", "", ""},
        {{"--version", "--help"}, CommandLine::HELP, "", "", ""},
        {{"-V"}, CommandLine::VERSION, "", "", ""},
        {{"--version", "a.xml"}, CommandLine::VERSION, "", "", ""},
        {{"--pdf"}, CommandLine::INVALID, "", "", "genau zwei Dateien"},
        {{"--pdf", "p.xml"}, CommandLine::INVALID, "", "", "genau zwei Dateien"},
        {{"--pdf", "p.xml", "a.pdf", "b.pdf"}, CommandLine::INVALID, "", "", "genau zwei"},
        {{"--pdf", "p.xml", ""}, CommandLine::INVALID, "", "", "leerer Dateiname"},
        {{""}, CommandLine::INVALID, "", "", "leerer Dateiname"},
        {{"a.xml", "b.xml"}, CommandLine::INVALID, "", "", "nur eine Projektdatei"},
        {{"--druck"}, CommandLine::INVALID, "", "", "--druck"},
        {{"-x", "--help"}, CommandLine::INVALID, "", "", "-x"},
    };
    for (const Case& c : cases)
    {
        wxArrayString args;
        wxString shown;
        for (const char* a : c.args)
        {
            args.push_back(wxString::FromUTF8(a));
            shown += wxString("[") + a + "] ";
        }
        SCOPED_TRACE(shown.ToStdString());
        const CommandLine line = parseCommandLine(args);
        EXPECT_EQ(line.m_Mode, c.mode);
        EXPECT_EQ(line.m_Project, wxString::FromUTF8(c.project));
        EXPECT_EQ(line.m_Output, wxString::FromUTF8(c.output));
        if (c.mode == CommandLine::INVALID)
            EXPECT_TRUE(line.m_Error.Contains(wxString::FromUTF8(c.error))) << line.m_Error;
        else
            EXPECT_TRUE(line.m_Error.empty()) << line.m_Error;
    }
}

TEST(CommandLine, VerboseGoesWithEveryForm)
{
    const std::vector<std::vector<const char*>> lines = {
        {"--verbose"}, {"--verbose", "p.xml"}, {"--pdf", "p.xml", "--verbose", "a.pdf"}};
    for (const auto& l : lines)
    {
        wxArrayString args;
        for (const char* a : l)
            args.push_back(a);
        const CommandLine line = parseCommandLine(args);
        EXPECT_TRUE(line.m_Verbose);
        EXPECT_NE(line.m_Mode, CommandLine::INVALID) << line.m_Error;
    }
    EXPECT_FALSE(parseCommandLine(wxArrayString()).m_Verbose);
    wxArrayString pdf;
    for (const char* a : {"--pdf", "p.xml", "a.pdf"})
        pdf.push_back(a);
    EXPECT_FALSE(parseCommandLine(pdf).m_Verbose);
}
