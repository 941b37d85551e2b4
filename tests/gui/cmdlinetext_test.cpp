// The command line's words for arguments it refuses.
#include <gtest/gtest.h>

#include "cmdlinetext.h"

// Feeds argument lists through parseCommandLine and compares commandLineProblem's sentence word
// for word, then asks for a sentence for each problem code directly, without the parser.
TEST(CommandLineText, RefusalsInGerman)
{
    struct Case
    {
        std::vector<const char*> args;
        const wchar_t* said;
    };
    // An empty text means the arguments are accepted. With "-x" before "--help" the refusal still
    // names "-x", so asking for help doesn't hide an unknown option.
    const Case cases[] = {
        {{"--pdf"},
         L"--pdf braucht genau zwei Dateien: die Projektdatei und die PDF-Datei, die geschrieben "
         L"werden soll"},
        {{"--pdf", "p.xml", "a.pdf", "b.pdf"},
         L"--pdf braucht genau zwei Dateien: die Projektdatei und die PDF-Datei, die geschrieben "
         L"werden soll"},
        {{"--pdf", "p.xml", ""}, L"ein leerer Dateiname"},
        {{""}, L"ein leerer Dateiname"},
        {{"a.xml", "b.xml"}, L"es kann nur eine Projektdatei auf einmal geöffnet werden"},
        {{"--druck"}, L"unbekannte Option „--druck“"},
        {{"-x", "--help"}, L"unbekannte Option „-x“"},
        {{"p.xml"}, L""},
    };
    for (const Case& c : cases)
    {
        wxArrayString args;
        for (const char* a : c.args)
            args.push_back(wxString::FromUTF8(a));
        SCOPED_TRACE(wxString(c.said).utf8_str().data());
        EXPECT_EQ(commandLineProblem(parseCommandLine(args)), wxString(c.said));
    }
    // Relies on consecutive enumerators with PROBLEM_PROJECTS as the last; a code added after it
    // is only covered once this bound moves.
    for (int p = CommandLine::PROBLEM_NONE + 1; p <= CommandLine::PROBLEM_PROJECTS; ++p)
    {
        CommandLine line;
        line.m_Mode = CommandLine::INVALID;
        line.m_Problem = CommandLine::PROBLEM(p);
        EXPECT_FALSE(commandLineProblem(line).empty()) << p;
    }
}
