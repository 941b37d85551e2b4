#pragma once
#include <wx/string.h>

// Loads a project into hidden windows, as the program's two windows would hold it, and
// writes its whole printout as a PDF. Empty on success, otherwise what went wrong in
// plain words. Nothing else is read or written: not the per-user state file either.
wxString printProjectToPdf(const wxString& project, const wxString& pdf);
