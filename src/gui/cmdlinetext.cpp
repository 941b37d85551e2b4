// The command line's words: its help and why arguments are refused.
#include "cmdlinetext.h"

#include <wx/intl.h>

// Supplies the command line's user-facing text: one function returns the fixed usage text, the
// other turns the problem recorded in a CommandLine into a phrase. Both only build and return
// strings, so showing them and choosing the exit code is left to the caller. Texts are looked up
// at each call, so a translation must be loaded beforehand, or the German wording comes back.
wxString commandLineHelp()
{
    // The adjacent pieces join into one lookup key, so changing any character here detaches
    // existing translations.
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
             L"  quorvelantis --templates\n"
             L"      listet die Antennenvorlagen, je Zeile eine: ihr Name, dann jeder Wert als\n"
             L"      name=Vorgabe und Einheit.\n"
             L"  quorvelantis --template NAME [name=wert …] -o ANTENNE.nec\n"
             L"      schreibt das NEC-Modell einer Antennenvorlage; nicht angegebene Werte\n"
             L"      nehmen die Vorgabe, Längen zugeschnitten auf die Frequenz (mhz=…).\n"
             L"  quorvelantis --verbose …      schreibt dazu Ablaufmeldungen auf die\n"
             L"      Standardfehlerausgabe\n"
             L"  quorvelantis --help | -h      zeigt diese Hilfe\n"
             L"  quorvelantis --version | -V   zeigt die Version\n"
             L"\n"
             L"Rückgabewert: 0 bei Erfolg, 1 wenn das PDF oder Modell nicht geschrieben wurde,\n"
             L"2 bei falschen Argumenten, 3 ohne grafische Anzeige.\n");
}

wxString commandLineProblem(const CommandLine& line)
{
    // Without a default branch, compilers can warn about an enumerator that has no case.
    switch (line.m_Problem)
    {
    // The option is inserted after the lookup, so translations must keep the %s: --foo gives
    // "unbekannte Option „--foo“".
    case CommandLine::PROBLEM_UNKNOWN_OPTION:
        return wxString::Format(_(L"unbekannte Option „%s“"), line.m_Option);
    case CommandLine::PROBLEM_PDF_FILES:
        return _(L"--pdf braucht genau zwei Dateien: die Projektdatei und die PDF-Datei, die "
                 L"geschrieben werden soll");
    case CommandLine::PROBLEM_EMPTY_NAME:
        return _(L"ein leerer Dateiname");
    case CommandLine::PROBLEM_PROJECTS:
        return _(L"es kann nur eine Projektdatei auf einmal geöffnet werden");
    case CommandLine::PROBLEM_NONE:
        break;
    }
    // A problem value without its own case would also end here and read as no refusal.
    return wxString();
}
