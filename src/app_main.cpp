// The program's entry: the command-line forms that need no window, then the application.
#include <cstdio>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include "app.h"
#include "cmdline.h"
#include "cmdlinetext.h"
#include "language.h"
#include "platform.h"
#include "platform_fonts.h"
#include "printing/printproject.h"
#include "readnec.h"
#include "table/antennacommand.h"
#include "userdirs.h"

wxIMPLEMENT_APP_NO_MAIN(MyApp);

namespace
{
enum
{
    EXIT_OK = 0,
    EXIT_FAILED = 1,
    EXIT_USAGE = 2,
    EXIT_NO_DISPLAY = 3
};

void printUtf8(FILE* stream, const wxString& text)
{
    std::fputs(text.utf8_str(), stream);
}

// With --verbose in the windows: the trace lines go to standard error, every other
// message to the windows as without it.
class TraceToStderr : public wxLog
{
protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override
    {
        if (level == wxLOG_Info)
            printUtf8(stderr, msg + "\n");
        else
            m_Windows.LogRecord(level, msg, info);
    }
    void Flush() override { m_Windows.Flush(); }

private:
    wxLogGui m_Windows;
};

void reportNoDisplay()
{
    printUtf8(stderr, _(L"quorvelantis: keine grafische Anzeige erreichbar. Das Programm braucht "
                        L"eine, auch um nur ein PDF\nzu schreiben. Ohne Bildschirm geht es mit "
                        L"einer virtuellen Anzeige (Paket xvfb):\n"
                        L"  xvfb-run -a quorvelantis --pdf PROJEKT.xml AUSGABE.pdf\n"));
}
} // namespace

int main(int argc, char** argv)
{
    useUserLocale();
    const CommandLine line = parseCommandLine(programArguments(argc, argv));
    if (line.m_Mode != CommandLine::START || line.m_Verbose)
        useStartingConsole();
    switch (line.m_Mode)
    {
    case CommandLine::HELP:
        printUtf8(stdout, commandLineHelp());
        return EXIT_OK;
    case CommandLine::VERSION:
        std::printf("quorvelantis %s\n", QV_VERSION);
        return EXIT_OK;
    case CommandLine::TEMPLATES:
    case CommandLine::TEMPLATE:
        return runAntennaTemplateCommand(line);
    case CommandLine::INVALID:
        printUtf8(stderr, "quorvelantis: " + commandLineProblem(line) + "\n" +
                              _(L"Aufruf: quorvelantis --help zeigt, wie es geht.") + "\n");
        return EXIT_USAGE;
    default:
        break;
    }
    // The trace lines of loading, drawing and printing, off unless asked for.
    wxLog::SetVerbose(line.m_Verbose);
    if (!displayAvailable())
    {
        reportNoDisplay();
        return EXIT_NO_DISPLAY;
    }

    // Until the toolkit is up, messages can only go to the terminal.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    if (!wxEntryStart(argc, argv))
    {
        delete wxLog::SetActiveTarget(nullptr);
        reportNoDisplay();
        return EXIT_NO_DISPLAY;
    }

    // The printout's fonts, where they come with the program rather than with the system.
    registerBundledFonts(wxStandardPaths::Get().GetExecutablePath());
    useGermanToolkitTexts();

    int status = EXIT_OK;
    if (line.m_Mode == CommandLine::PDF)
    {
        // Without windows every message, the trace lines too, goes to the terminal: the
        // toolkit's start dropped the target set above.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxInitAllImageHandlers();
        const wxString error = printProjectToPdf(line.m_Project, line.m_Output);
        if (!error.empty())
        {
            printUtf8(stderr, "quorvelantis: " + error + "\n");
            status = EXIT_FAILED;
        }
    }
    else
    {
        // The reader's timing note belongs to the user's cache, never to the folder the
        // program was started from.
        const wxString cache = userCacheDir("quorvelantis");
        {
            wxLogNull quiet;
            wxFileName::Mkdir(cache, 0700, wxPATH_MKDIR_FULL);
        }
        ReadNEC::setTimingLogPath(std::string((cache + "/timing.txt").utf8_str()));
        // Messages of the running program are shown in its windows.
        delete wxLog::SetActiveTarget(line.m_Verbose ? new TraceToStderr : nullptr);
        if (wxTheApp->CallOnInit())
        {
            status = wxTheApp->OnRun();
            wxTheApp->OnExit();
        }
        else
            status = wxGetApp().m_ExitCode;
    }
    wxEntryCleanup();
    return status;
}
