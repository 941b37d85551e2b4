// Replacing a file without ever leaving a half-written one under its name.
#include "atomicfile.h"

#include <cstdlib>

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#ifdef __UNIX__
#include <sys/stat.h>
#endif

bool writeFileAtomically(const wxString& path, const void* bytes, size_t size)
{
    if (path.empty())
        return false;
    wxLogNull quiet; // failures are reported through the result, never by a log window
    wxFileName target(path);
    target.MakeAbsolute();
    wxString full = target.GetFullPath();
#ifdef __UNIX__
    // Replace the file a link points to, not the link.
    if (char* real = ::realpath(full.fn_str(), nullptr))
    {
        full = wxString(real, *wxConvFileName);
        std::free(real);
    }
#endif
    if (wxDirExists(full))
        return false;
    if (wxFileExists(full) && !wxIsWritable(full))
        return false; // a write-protected file stays as it is

    wxFile file;
    wxString temp;
    for (int attempt = 0; attempt < 100 && !file.IsOpened(); ++attempt)
    {
        temp = wxString::Format("%s.%lu-%d.tmp", full, wxGetProcessId(), attempt);
        if (wxFileExists(temp))
            continue;
        if (!file.Create(temp, false, wxS_DEFAULT))
        {
            if (!wxFileExists(temp))
                return false; // the folder does not exist or cannot be written
        }
    }
    if (!file.IsOpened())
        return false;

    bool ok = file.Write(bytes, size) == size;
    ok = file.Flush() && ok;
    ok = file.Close() && ok;
#ifdef __UNIX__
    // Keep the permissions of the file being replaced.
    struct stat st;
    if (ok && ::stat(full.fn_str(), &st) == 0)
        ::chmod(temp.fn_str(), st.st_mode & 07777);
#endif
        // A plain rename only: falling back to copying would not be atomic.
#ifdef __UNIX__
    if (ok)
        ok = ::rename(temp.fn_str(), full.fn_str()) == 0;
#else
    if (ok)
        ok = wxRenameFile(temp, full, true);
#endif
    if (!ok)
        wxRemoveFile(temp);
    return ok;
}
