// --templates and --template on the command line: no window, no display needed.
#include "antennacommand.h"

#include <cstdio>

#include <wx/intl.h>

#include "antenna.h"
#include "antennatexts.h"
#include "atomicfile.h"
#include "cmdline.h"

namespace
{
// These values leave the program as its exit status, so renumbering them changes what calling
// scripts see.
enum
{
    DONE = 0,
    NOT_WRITTEN = 1,
    WRONG_ARGUMENTS = 2
};

// Writes UTF-8 whatever the locale is. fputs adds no line end, so callers append their own.
void print(FILE* stream, const wxString& text)
{
    std::fputs(text.utf8_str(), stream);
}

// Returns the status as well as printing, so that a caller can report and leave in one statement.
int wrong(const wxString& what)
{
    print(stderr, "quorvelantis: " + what + "\n" +
                      _(L"Aufruf: quorvelantis --help zeigt, wie es geht.") + "\n");
    return WRONG_ARGUMENTS;
}

int listTemplates(const CommandLine& line)
{
    if (!line.m_Arguments.empty())
        return wrong(wxString::Format(_(L"--templates erwartet keine weiteren Angaben, nicht "
                                        L"„%s“"),
                                      line.m_Arguments[0]));
    for (const AntennaTemplate& t : antennaTemplates())
        print(stdout, wxString::FromUTF8(antennaTemplateLine(t)) + "\n");
    return DONE;
}

// Reads every argument, then builds the model, then writes, so a mistake in the arguments or
// values leaves no file behind. The first argument is the template's name; the rest are name=value
// pairs and one -o with its file, in any order.
int writeTemplate(const CommandLine& line)
{
    const wxArrayString& args = line.m_Arguments;
    if (args.empty() || args[0].StartsWith("-"))
        return wrong(_(L"--template braucht den Namen einer Vorlage, etwa: quorvelantis "
                       L"--template dipol mhz=14.2 -o dipol.nec"));
    AntennaValues values;
    wxString output;
    bool haveOutput = false;
    for (std::size_t i = 1; i < args.size(); ++i)
    {
        const wxString& a = args[i];
        if (a == "-o")
        {
            // Refuses a second -o, an -o at the end and an empty name. The increment below then
            // steps over the file name, so that the loop does not read it as a value.
            if (haveOutput || i + 1 >= args.size() || args[i + 1].empty())
                return wrong(_(L"-o braucht genau einen Dateinamen für das NEC-Modell"));
            output = args[++i];
            haveOutput = true;
            continue;
        }
        // Splits at the first equals sign: "mhz=14.2" has it at 3, which gives the key "mhz" and
        // the value "14.2". "=5" has an empty key and is refused, while "mhz=" passes on an empty
        // value for buildAntenna to judge.
        const int eq = a.Find('=');
        const std::string key(a.Left(eq == wxNOT_FOUND ? 0 : eq).utf8_str());
        if (eq == wxNOT_FOUND || key.empty() || a.StartsWith("-"))
            return wrong(wxString::Format(_(L"„%s“ ist keine Angabe der Form name=wert"), a));
        // Tested before storing, since the assignment below would silently replace the first
        // value.
        if (values.count(key))
            return wrong(
                wxString::Format(_(L"„%s“ ist zweimal angegeben"), wxString::FromUTF8(key)));
        values[key] = std::string(a.Mid(eq + 1).utf8_str());
    }
    if (!haveOutput)
        return wrong(_(L"--template braucht -o DATEI.nec: wohin das NEC-Modell geschrieben wird"));

    AntennaModel model;
    AntennaError error;
    // The name and the values are passed on as typed; what buildAntenna rejects comes back in
    // error and counts as a wrong argument.
    if (!buildAntenna(std::string(args[0].utf8_str()), values, model, error))
        return wrong(antennaProblemText(error));
    const std::string deck = writeAntennaDeck(model);
    if (!writeFileAtomically(output, deck.data(), deck.size()))
    {
        print(stderr,
              "quorvelantis: " +
                  wxString::Format(_(L"Die Datei „%s“ konnte nicht geschrieben werden."), output) +
                  "\n");
        return NOT_WRITTEN;
    }
    // Notes do not change the status: the deck is already written when they are printed.
    for (AntennaNote note : model.notes)
        print(stdout, antennaNoteText(note, model) + "\n");
    return DONE;
}
} // namespace

int runAntennaTemplateCommand(const CommandLine& line)
{
    // Each mode other than TEMPLATES is treated as --template, so the caller must send only these
    // two here.
    return line.m_Mode == CommandLine::TEMPLATES ? listTemplates(line) : writeTemplate(line);
}
