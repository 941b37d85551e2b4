// The fonts shipped beside the program, registered for this process only.
#include "platform_fonts.h"

#include <wx/arrstr.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

int registerBundledFonts(const wxString& executable)
{
    wxFileName folder = wxFileName::DirName(wxFileName(executable).GetPath());
    folder.AppendDir("fonts");
    if (!folder.DirExists())
        return 0;
    wxArrayString files;
    wxDir::GetAllFiles(folder.GetPath(), &files, "*.ttf", wxDIR_FILES);
    files.Sort();    // the same order on every start
    wxLogNull quiet; // a broken file leaves its face to the system's fallback
    int registered = 0;
    for (const wxString& file : files)
        if (wxFont::AddPrivateFont(file))
            ++registered;
    return registered;
}
