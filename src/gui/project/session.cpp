// The project as a document: its file, its changes, the state kept between runs and the
// recovery copy written while the program runs.
#include "project/session.h"

#include <vector>

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include "atomicfile.h"
#include "project/io.h"
#include "syserror.h"

namespace
{
// Stands for "not the same as any project": a digest is never 0.
const uint64_t kUnknown = 0;

const char* const kChanged = "geändert";
const char* const kUnchanged = "unverändert";

// The room a save needs beyond the document, for the file system's own bookkeeping.
const wxLongLong kSpareBytes = 64 * 1024;

uint64_t fnv1a(const std::vector<char>& bytes)
{
    uint64_t h = 14695981039346656037ull;
    for (char c : bytes)
    {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h == kUnknown ? 1 : h;
}

// Which project file a working copy belongs to, kept beside it.
wxString infoFile(const wxString& copy)
{
    wxFileName name(copy);
    name.SetName(name.GetName() + "-projekt");
    name.SetExt("txt");
    return name.GetFullPath();
}

// Why writing `size` bytes to `path` failed: the system's reason where it is one of ours,
// else worked out afterwards from what the file system says now.
SaveProblem diagnose(const wxString& path, size_t size, int systemError)
{
    switch (fileReason(systemError))
    {
    case FileReason::NoSpace:
        return SaveProblem::DISK_FULL;
    case FileReason::NoPermission:
    case FileReason::ReadOnly:
        return SaveProblem::NOT_WRITABLE;
    case FileReason::NoFolder:
        return SaveProblem::NO_FOLDER;
    default:
        break;
    }
    wxLogNull quiet;
    wxFileName name(path);
    name.MakeAbsolute();
    const wxString folder = name.GetPath();
    if (!wxDirExists(folder))
        return SaveProblem::NO_FOLDER;
    if ((wxFileExists(name.GetFullPath()) && !wxIsWritable(name.GetFullPath())) ||
        !wxIsWritable(folder))
        return SaveProblem::NOT_WRITABLE;
    wxLongLong free;
    if (wxGetDiskSpace(folder, nullptr, &free) && free < wxLongLong(size) + kSpareBytes)
        return SaveProblem::DISK_FULL;
    return SaveProblem::UNKNOWN;
}
} // namespace

wxString saveProblemText(const SaveResult& result)
{
    switch (result.problem)
    {
    case SaveProblem::NONE:
        return wxString();
    case SaveProblem::NO_FOLDER:
        return wxString::Format(
            _(L"%s\nkonnte nicht gespeichert werden: Den Ordner gibt es nicht."), result.path);
    case SaveProblem::NOT_WRITABLE:
        return wxString::Format(_(L"%s\nkonnte nicht gespeichert werden: Die Datei oder ihr Ordner "
                                  L"ist schreibgeschützt."),
                                result.path);
    case SaveProblem::DISK_FULL:
        return wxString::Format(_(L"%s\nkonnte nicht gespeichert werden: Auf dem Datenträger ist "
                                  L"nicht mehr genug Platz."),
                                result.path);
    case SaveProblem::NO_DOCUMENT:
        break;
    case SaveProblem::UNKNOWN:
#ifdef __UNIX__ // elsewhere the message of an errno value is not the system's wording
        if (result.systemError != 0)
            return wxString::Format(_(L"%s\nkonnte nicht gespeichert werden: %s"), result.path,
                                    wxSysErrorMsgStr(result.systemError));
#endif
        break;
    }
    return wxString::Format(_(L"%s\nkonnte nicht gespeichert werden."), result.path);
}

Session& Session::get()
{
    static Session session;
    return session;
}

wxString Session::name() const
{
    if (!m_Path.empty())
        return wxFileName(m_Path).GetName();
    return m_Name.empty() ? wxString(_(L"Unbenannt")) : m_Name;
}

uint64_t Session::digest()
{
    std::vector<char> bytes;
    if (!FileIO::getInstance()->writeXML(bytes))
        return kUnknown;
    return fnv1a(bytes);
}

bool Session::hasChanges()
{
    return m_SavedDigest == kUnknown || digest() != m_SavedDigest;
}

void Session::setUnchanged(const wxString& path, const wxString& name)
{
    m_Path = path;
    m_Name = path.empty() ? name : wxString();
    // Nothing to recover either: the file, or the way it began, holds it.
    m_SavedDigest = m_KeptDigest = digest();
}

SaveResult Session::write(const wxString& path, uint64_t& written)
{
    SaveResult result;
    result.path = path;
    std::vector<char> bytes;
    if (!FileIO::getInstance()->writeXML(bytes))
    {
        result.problem = SaveProblem::NO_DOCUMENT;
        return result;
    }
    if (!writeFileAtomically(path, bytes.data(), bytes.size(), &result.systemError))
    {
        result.problem = diagnose(path, bytes.size(), result.systemError);
        return result;
    }
    written = fnv1a(bytes);
    return result;
}

SaveResult Session::saveProjectAs(const wxString& path)
{
    uint64_t written = kUnknown;
    SaveResult result = write(path, written);
    if (result.ok())
    {
        m_Path = path;
        m_Name.clear();
        m_SavedDigest = written;
    }
    return result;
}

wxString Session::stateFile() const
{
    return FileIO::getInstance()->getConfigPath() + _(L"userdata.xml");
}

wxString Session::recoveryFile() const
{
    return FileIO::getInstance()->getConfigPath() + "wiederherstellung.xml";
}

SaveResult Session::saveState()
{
    uint64_t written = kUnknown;
    SaveResult result = write(stateFile(), written);
    if (!result.ok())
        return result;
    m_StateDigest = m_KeptDigest = written;
    writeInfo(stateFile(), m_SavedDigest != written);
    wxLogNull quiet; // what cannot be removed is offered once more at the next start
    if (wxFileExists(recoveryFile()))
        wxRemoveFile(recoveryFile());
    if (wxFileExists(infoFile(recoveryFile())))
        wxRemoveFile(infoFile(recoveryFile()));
    return result;
}

bool Session::stateOutdated()
{
    if (m_StateKeptAsItIs)
        return false;
    return m_StateDigest == kUnknown || digest() != m_StateDigest;
}

bool Session::writeRecoveryIfChanged()
{
    const uint64_t now = digest();
    if (now == m_KeptDigest)
        return false;
    uint64_t written = kUnknown;
    if (!write(recoveryFile(), written).ok())
        return false;
    m_KeptDigest = written;
    writeInfo(recoveryFile(), m_SavedDigest != written);
    return true;
}

void Session::writeInfo(const wxString& copy, bool changed)
{
    const wxString text =
        m_Path + "\n" + m_Name + "\n" + wxString::FromUTF8(changed ? kChanged : kUnchanged) + "\n";
    const wxScopedCharBuffer utf8 = text.utf8_str();
    writeFileAtomically(infoFile(copy), utf8.data(), utf8.length());
}

bool Session::readInfo(const wxString& copy, bool& changed)
{
    wxLogNull quiet; // a working copy without this note belongs to no file
    wxFile file;
    if (!wxFileExists(infoFile(copy)) || !file.Open(infoFile(copy)))
        return false;
    wxString text;
    file.ReadAll(&text, wxConvUTF8);
    const wxArrayString lines = wxStringTokenize(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    if (lines.size() < 3)
        return false;
    m_Path = lines[0];
    m_Name = lines[1];
    changed = lines[2] == wxString::FromUTF8(kChanged);
    return true;
}

void Session::resumeFromState(bool loaded)
{
    m_StateKeptAsItIs = false;
    m_Path.clear();
    m_Name.clear();
    bool changed = false;
    readInfo(stateFile(), changed);
    m_SavedDigest = changed ? kUnknown : digest();
    m_KeptDigest = digest();
    m_StateDigest = loaded ? m_KeptDigest : kUnknown;
}

void Session::resumeFromRecovery()
{
    // Without its note the copy belongs to the file the state belongs to.
    bool changed = true;
    readInfo(recoveryFile(), changed);
    m_SavedDigest = changed ? kUnknown : digest();
    m_KeptDigest = digest();
    m_StateDigest = kUnknown;
}

void Session::setRecoveryAside()
{
    wxLogNull quiet;
    const wxString aside =
        FileIO::getInstance()->getConfigPath() + "wiederherstellung-verworfen.xml";
    wxRenameFile(recoveryFile(), aside, true);
    wxRemoveFile(infoFile(recoveryFile()));
}

void Session::keepStateAsItIs()
{
    m_StateKeptAsItIs = true;
    setRecoveryAside();
}
