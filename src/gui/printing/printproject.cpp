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
    else
    {
        QuickPrint job(_(L"Drucken"));
        if (!savePdf(job, pdf))
            error = wxString::Format(_(L"Das PDF „%s“ konnte nicht geschrieben werden."), pdf);
    }
    // The table goes first: the list drops its pointers into the table's cells then.
    delete tableFrame;
    delete main;
    return error;
}
