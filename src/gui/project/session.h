#pragma once
// The project the windows work on, its file and its changes, and the working state kept
// between runs with its recovery copy: Session.
#include <cstdint>

#include <wx/string.h>

// Why a project file could not be written.
enum class SaveProblem
{
    NONE,         // written
    NO_FOLDER,    // the folder it belongs in does not exist
    NOT_WRITABLE, // the file or its folder is write-protected
    DISK_FULL,    // the disk has too little room left
    NO_DOCUMENT,  // the project could not be put into a document
    UNKNOWN       // the system refused for another reason
};

struct SaveResult
{
    SaveProblem problem = SaveProblem::NONE;
    wxString path;
    // The system's reason (an errno value) where it gave one.
    int systemError = 0;
    bool ok() const { return problem == SaveProblem::NONE; }
};

// The sentence that tells the user why `result` failed, naming its file.
wxString saveProblemText(const SaveResult& result);

// One per process, reached through get(). The project itself lives in FileIO and the table;
// this keeps what belongs to it as a document.
class Session
{
public:
    static Session& get();

    // The project's file; empty while it has none (a new project, the built-in demo).
    const wxString& path() const { return m_Path; }
    // What the window titles call the project: its file's name without ".xml", or the
    // name a project without a file was given.
    wxString name() const;
    // True when the project differs from its file, or from how it began without one.
    bool hasChanges();
    // The project as it stands is what `path` holds, just loaded or saved; a project
    // without a file (empty path) goes by `name`.
    void setUnchanged(const wxString& path, const wxString& name = wxString());
    // Writes the project to `path`, which then is its file.
    SaveResult saveProjectAs(const wxString& path);

    // The working state in the configuration folder: the state file is written at every
    // end, the recovery file every few minutes while there are changes.
    wxString stateFile() const;
    wxString recoveryFile() const;
    // Writes the state file and which project file it belongs to. Once it is written, the
    // recovery file is no longer needed and goes.
    SaveResult saveState();
    // True while the project holds what the state file lacks.
    bool stateOutdated();
    // Writes the recovery file when the project changed since the state or the last
    // recovery copy was written; true when it wrote one.
    bool writeRecoveryIfChanged();
    // After the state file was loaded at start (`loaded`: it was there and read): takes
    // over which project file it belongs to and whether it had changes.
    void resumeFromState(bool loaded);
    // After the recovery file was loaded: the project has changes, and the recovery file
    // holds it until the state is written.
    void resumeFromRecovery();
    // Moves a recovery copy the user did not want out of the way, keeping the last one.
    void setRecoveryAside();
    // At the end, after the state file could not be written: the user saved the project
    // elsewhere or dropped it. The state file stays as it was, nothing writes it again, and
    // the recovery copy is set aside so that the next start does not offer it.
    void keepStateAsItIs();

private:
    Session() = default;
    uint64_t digest();
    SaveResult write(const wxString& path, uint64_t& written);
    // The note beside a working copy: the project's file, its name, whether it had changes.
    void writeInfo(const wxString& copy, bool changed);
    bool readInfo(const wxString& copy, bool& changed);

    wxString m_Path;
    wxString m_Name;
    // Of the project as last loaded or saved as its file; kChanged when that is unknown.
    uint64_t m_SavedDigest = 0;
    // Of the project as the state file holds it; kChanged when not written this run.
    uint64_t m_StateDigest = 0;
    // Of what the state or the recovery file last received.
    uint64_t m_KeptDigest = 0;
    bool m_StateKeptAsItIs = false;
};
