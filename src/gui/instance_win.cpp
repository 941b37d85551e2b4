// One running process per user on Windows: a named mutex of the user's session, and a DDE
// service under the user's name that a later start hands its project file to.
#include "instance.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/ipc.h>
#include <wx/log.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

namespace
{
const wxString kTopic = "open";

// The service's name: DDE reaches every program of the session, so the user's name is in it.
wxString serviceName()
{
    return "quorvelantis-" + wxGetUserId();
}

class OpenConnection : public wxConnection
{
public:
    explicit OpenConnection(std::function<void(const wxString&)>& open) : m_Open(open) {}
    bool OnExec(const wxString&, const wxString& path) override
    {
        // A path, or nothing for "show yourself"; anything longer is no path.
        if (path.length() > 32 * 1024 || !m_Open)
            return false;
        m_Open(path);
        return true;
    }

private:
    std::function<void(const wxString&)>& m_Open;
};
} // namespace

struct SingleInstance::Listener : wxServer
{
    explicit Listener(std::function<void(const wxString&)>& open) : m_Open(open) {}
    wxConnectionBase* OnAcceptConnection(const wxString& topic) override
    {
        return topic == kTopic ? new OpenConnection(m_Open) : nullptr;
    }
    std::function<void(const wxString&)>& m_Open;
};

SingleInstance::SingleInstance(const wxString&)
{
    wxLogNull quiet; // problems are worded below, once
    m_SocketPath = serviceName();
    m_Checker = std::make_unique<wxSingleInstanceChecker>();
    if (!m_Checker->Create(serviceName()))
        m_Checker.reset();
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::passToFirst(const wxString& project)
{
    wxLogNull quiet;
    const wxString path = absolute(project);
    wxClient client;
    std::unique_ptr<wxConnectionBase> connection(
        client.MakeConnection(wxString(), serviceName(), kTopic));
    if (!connection)
        return false;
    // An empty path still arrives (as the text's end): it asks the running program to show
    // itself.
    const bool sent = connection->Execute(path);
    connection->Disconnect();
    return sent;
}

bool SingleInstance::listen(std::function<void(const wxString&)> open)
{
    m_Open = std::move(open);
    m_Listener = std::make_unique<Listener>(m_Open);
    {
        wxLogNull quiet;
        if (m_Listener->Create(serviceName()))
            return true;
    }
    m_Listener.reset();
    m_Problem = wxString::Format(
        _(L"Unter dem Namen\n%s\nkann Quorvelantis nicht auf weitere Starts warten.\n\nEin "
          L"zweiter Start wird melden, dass das Programm nicht antwortet: Bitte starten Sie es "
          L"nur einmal."),
        serviceName());
    return false;
}
