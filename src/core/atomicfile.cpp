// Replacing a file without ever leaving a half-written one under its name.
#include "atomicfile.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/utils.h>

#ifdef __UNIX__
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __WINDOWS__
#include <windows.h>

#include "syserror.h"
#endif

namespace
{
// The temporary file of one attempt: the target's name, the writing process and the attempt.
wxString temporaryName(const wxString& full, unsigned long pid, int attempt)
{
    return wxString::Format("%s.%lu-%d.tmp", full, pid, attempt);
}

// Removes the temporary files that processes which ended before they could rename them left
// beside `full` (the program killed during a save). Saves run one at a time, so none of
// this process's is in the making.
void removeLeftovers(const wxString& full)
{
    const wxFileName target(full);
    wxDir dir(target.GetPath());
    if (!dir.IsOpened())
        return;
    const wxString prefix = target.GetFullName() + ".";
    wxString name;
    std::vector<wxString> dead;
    for (bool more = dir.GetFirst(&name, prefix + "*.tmp", wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
    {
        // <name>.<pid>-<attempt>.tmp, nothing else.
        const wxString middle = name.Mid(prefix.length(), name.length() - prefix.length() - 4);
        const size_t dash = middle.find('-');
        unsigned long pid = 0, attempt = 0;
        if (dash == wxString::npos || !middle.Left(dash).ToULong(&pid) ||
            !middle.Mid(dash + 1).ToULong(&attempt) || pid == 0 || pid > 0x7fffffffUL ||
            temporaryName(full, pid, int(attempt)) !=
                wxFileName(target.GetPath(), name).GetFullPath())
            continue;
        if (pid == wxGetProcessId() || !wxProcess::Exists(int(pid)))
            dead.push_back(wxFileName(target.GetPath(), name).GetFullPath());
    }
    for (const wxString& file : dead)
        wxRemoveFile(file);
}

// Puts the written temporary file in the target's place in one step; errno tells why not.
bool replaceWith(const wxString& temp, const wxString& full)
{
#ifdef __WINDOWS__
    // ReplaceFileW keeps what the target had (its rights, attributes, creation time), as the
    // permissions are copied on POSIX; a new target is a plain move.
    const bool existed = wxFileExists(full);
    if (existed && ReplaceFileW(full.wc_str(), temp.wc_str(), nullptr,
                                REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return true;
    DWORD error = GetLastError();
    // A file system without ReplaceFileW, or a target that went meanwhile: a move replaces
    // just as atomically there.
    if ((!existed || wxFileExists(temp)) &&
        MoveFileExW(temp.wc_str(), full.wc_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (!existed)
        error = GetLastError();
    errno = errnoFromWindows(error);
    return false;
#else
    return ::rename(temp.fn_str(), full.fn_str()) == 0;
#endif
}

// Makes the rename itself survive a power cut: it lives in the folder's entries.
void syncFolderOf(const wxString& full)
{
#ifdef __UNIX__
    const int fd = ::open(wxFileName(full).GetPath().fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // some file systems cannot sync a folder; the file itself is on disk
    ::close(fd);
#else
    (void)full;
#endif
}
} // namespace

bool writeFileAtomically(const wxString& path, const void* bytes, size_t size, int* systemError)
{
    int ignored = 0;
    int& error = systemError ? *systemError : ignored;
    error = 0;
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

    removeLeftovers(full);
    wxFile file;
    wxString temp;
    for (int attempt = 0; attempt < 100 && !file.IsOpened(); ++attempt)
    {
        temp = temporaryName(full, wxGetProcessId(), attempt);
        if (wxFileExists(temp))
            continue;
        errno = 0;
        if (!file.Create(temp, false, wxS_DEFAULT))
        {
            error = errno;
            if (!wxFileExists(temp))
                return false; // the folder does not exist or cannot be written
        }
    }
    if (!file.IsOpened())
        return false;

    // The first failure is the reason: what follows it fails only because of it.
    error = 0;
    auto step = [&error](auto&& call) {
        errno = 0;
        const bool done = call();
        if (!done && error == 0)
            error = errno != 0 ? errno : EIO;
        return done;
    };
    bool ok = step([&] { return file.Write(bytes, size) == size; });
    ok = step([&] { return file.Flush(); }) && ok;
    ok = step([&] { return file.Close(); }) && ok;
#ifdef __UNIX__
    // Keep the permissions of the file being replaced.
    struct stat st;
    if (ok && ::stat(full.fn_str(), &st) == 0)
        ::chmod(temp.fn_str(), st.st_mode & 07777);
#endif
    // A rename only: falling back to copying would not be atomic.
    if (ok)
        ok = step([&] { return replaceWith(temp, full); });
    if (!ok)
        wxRemoveFile(temp);
    else
        syncFolderOf(full);
    return ok;
}
