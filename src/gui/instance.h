#pragma once
#include <functional>
#include <memory>

#include <wx/string.h>

class wxSingleInstanceChecker;

// Keeps the program to one running process per user, so that two never write the same
// per-user state file: a later start hands its project file to the running one.
class SingleInstance
{
public:
    // `dir` holds the lock and the socket of the running process (on Linux; Windows keeps
    // both in the user's session by name).
    explicit SingleInstance(const wxString& dir);
    ~SingleInstance();

    // True in the one process that runs the windows.
    bool isFirst() const;

    // In a later process: sends the project's absolute path (empty: only show the windows)
    // to the running process; false when it could not be reached.
    bool passToFirst(const wxString& project);

    // In the running process: calls `open` with every path another process sends.
    bool listen(std::function<void(const wxString&)> open);

    wxString socketPath() const { return m_SocketPath; }
    // Why a later start could not find this one (the folder refused, the socket not made);
    // empty when it can.
    wxString problem() const { return m_Problem; }

private:
    // The project's absolute path, for a process started elsewhere; empty stays empty.
    static wxString absolute(const wxString& project);

    // What receives the paths of later starts; each platform has its own.
    struct Listener;

    std::unique_ptr<wxSingleInstanceChecker> m_Checker;
    std::unique_ptr<Listener> m_Listener;
    wxString m_SocketPath;
    wxString m_Problem;
    bool m_Refused = false;
    std::function<void(const wxString&)> m_Open;
};
