// The program's command line: open a project, write a project's printout as PDF, help.
#include "cmdline.h"

#include <wx/intl.h>

namespace
{
CommandLine invalid(const wxString& error)
{
    CommandLine c;
    c.m_Mode = CommandLine::INVALID;
    c.m_Error = error;
    return c;
}
} // namespace

CommandLine parseCommandLine(const wxArrayString& args)
{
    CommandLine c;
    wxArrayString files;
    bool pdf = false;
    bool optionsEnded = false;
    for (const wxString& a : args)
    {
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
        else
            return invalid(wxString::Format(_(L"unbekannte Option „%s“"), a));
    }
    // Asking for help or the version is answered whatever else is on the line.
    if (c.m_Mode == CommandLine::HELP || c.m_Mode == CommandLine::VERSION)
        return c;

    if (pdf)
    {
        if (files.size() != 2)
            return invalid(_(L"--pdf braucht genau zwei Dateien: die Projektdatei und die "
                             L"PDF-Datei, die geschrieben werden soll"));
        if (files[0].empty() || files[1].empty())
            return invalid(_(L"ein leerer Dateiname"));
        c.m_Mode = CommandLine::PDF;
        c.m_Project = files[0];
        c.m_Output = files[1];
        return c;
    }
    if (files.size() > 1)
        return invalid(_(L"es kann nur eine Projektdatei auf einmal geöffnet werden"));
    if (files.size() == 1)
    {
        if (files[0].empty())
            return invalid(_(L"ein leerer Dateiname"));
        c.m_Project = files[0];
    }
    return c;
}

wxString commandLineHelp()
{
    return _(L"Aufruf:\n"
             L"  quorvelantis [PROJEKT.xml]\n"
             L"      startet das Programm, auf Wunsch mit dieser Projektdatei; läuft es schon,\n"
             L"      öffnet das laufende Programm die Datei.\n"
             L"  quorvelantis --pdf PROJEKT.xml AUSGABE.pdf\n"
             L"      schreibt den ganzen Ausdruck des Projekts (dieselben Seiten wie "
             L"„Drucken“)\n"
             L"      als PDF und endet, ohne ein Fenster zu zeigen. Auch das braucht eine\n"
             L"      grafische Anzeige; ohne Bildschirm geht es mit\n"
             L"      xvfb-run -a quorvelantis --pdf PROJEKT.xml AUSGABE.pdf\n"
             L"  quorvelantis --verbose …      schreibt dazu Ablaufmeldungen auf die\n"
             L"      Standardfehlerausgabe\n"
             L"  quorvelantis --help | -h      zeigt diese Hilfe\n"
             L"  quorvelantis --version | -V   zeigt die Version\n"
             L"\n"
             L"Rückgabewert: 0 bei Erfolg, 1 wenn das PDF nicht geschrieben wurde,\n"
             L"2 bei falschen Argumenten, 3 ohne grafische Anzeige.\n");
}
