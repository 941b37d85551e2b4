// The printout of a project file as a PDF, without showing a window.
#include "printing/printproject.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/intl.h>

#include "table/griddata.h"
#include "project/io.h"
#include "main.h"
#include "printing/printing.h"

wxString printProjectToPdf(const wxString& project, const wxString& pdf)
{
    if (!wxFileName::FileExists(project))
        return wxString::Format(_(L"Die Projektdatei „%s“ gibt es nicht."), project);

    // The print job reaches the table, the near-field list and the field view through
    // the registrations their windows make; the windows are never shown.
    auto* main = new MainFrame();
    auto* tableFrame = new wxFrame(nullptr, wxID_ANY, wxEmptyString);
    new Grid(tableFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");

    wxString error;
    if (!FileIO::getInstance()->loadXML(project))
        error = wxString::Format(_(L"„%s“ ist keine lesbare Projektdatei."), project);
    else if (!FileIO::getInstance()->getLoadProblems().empty())
    {
        // A declaration without what the file could not give would look complete.
        error = wxString::Format(_(L"„%s“ ließ sich nicht vollständig laden:"), project);
        for (const wxString& line : FileIO::getInstance()->getLoadProblems())
            error += "\n" + line;
    }
    else
    {
        QuickPrint job(_(L"Drucken"));
        if (!savePdf(job, pdf))
            error = wxString::Format(_(L"Das PDF „%s“ konnte nicht geschrieben werden."), pdf);
        // The pages say so in red; a script must hear it as well.
        for (const PrintPage& page : job.m_Pages)
            if (error.empty() && page.computed && !page.sources.empty() && !(page.radius >= 0))
                error = wxString::Format(
                    _(L"Das PDF „%s“ wurde geschrieben, aber nicht für jede Seite konnte ein "
                      L"Sicherheitsabstand berechnet werden."),
                    pdf);
    }
    // The table goes first: the list drops its pointers into the table's cells then.
    delete tableFrame;
    delete main;
    return error;
}
