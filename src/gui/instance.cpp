// One running process per user: the lock, and the socket a later start talks to.
#include "instance.h"

#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <wx/event.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/snglinst.h>
#include <wx/socket.h>
#include <wx/utils.h>

namespace
{
// What one later start sends at most: a path, and a little room.
constexpr size_t kMaxMessage = 64 * 1024;

// Opens a connection to the socket at `path`; -1 when nobody listens there.
int connectTo(const wxString& path)
{
    const wxCharBuffer name = path.fn_str();
    sockaddr_un address{};
    if (std::strlen(name) >= sizeof(address.sun_path))
        return -1;
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, name);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

SingleInstance::SingleInstance(const wxString& dir)
{
    wxLogNull quiet; // a folder that cannot be made shows up as no lock below
    if (!wxDirExists(dir))
        wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
    const wxString user = wxGetUserId();
    m_SocketPath = wxFileName(dir, "quorvelantis-" + user + ".socket").GetFullPath();
    m_Checker = std::make_unique<wxSingleInstanceChecker>();
    if (!m_Checker->Create("quorvelantis-" + user + ".lock", dir))
        m_Checker.reset();
}

SingleInstance::~SingleInstance()
{
    if (m_Server)
    {
        m_Server->Notify(false);
        m_Server->Destroy();
        wxRemoveFile(m_SocketPath);
    }
}

bool SingleInstance::isFirst() const
{
    // Without a lock there is no telling; the program then runs as it did before.
    return !m_Checker || !m_Checker->IsAnotherRunning();
}

bool SingleInstance::passToFirst(const wxString& project)
{
    const int fd = connectTo(m_SocketPath);
    if (fd < 0)
        return false;
    wxString path = project;
    if (!path.empty())
    {
        wxFileName name(path);
        name.MakeAbsolute();
        path = name.GetFullPath();
    }
    // One line: the path, or nothing at all for "show yourself".
    const std::string message = std::string(path.utf8_str()) + "\n";
    size_t sent = 0;
    while (sent < message.size())
    {
        const ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    ::close(fd);
    return sent == message.size();
}

bool SingleInstance::listen(std::function<void(const wxString&)> open)
{
    m_Open = std::move(open);
    // A socket left by a process that ended without cleaning up; the lock says it is gone.
    if (wxFileExists(m_SocketPath))
        wxRemoveFile(m_SocketPath);
    wxUNIXaddress address;
    address.Filename(m_SocketPath);
    m_Server = new wxSocketServer(address, wxSOCKET_NOWAIT);
    if (!m_Server->IsOk())
    {
        m_Server->Notify(false);
        m_Server->Destroy();
        m_Server = nullptr;
        return false;
    }
    m_Handler = std::make_unique<wxEvtHandler>();
    m_Handler->Bind(wxEVT_SOCKET, &SingleInstance::onSocket, this);
    m_Server->SetEventHandler(*m_Handler);
    m_Server->SetNotify(wxSOCKET_CONNECTION_FLAG);
    m_Server->Notify(true);
    return true;
}

void SingleInstance::onSocket(wxSocketEvent& event)
{
    if (event.GetSocketEvent() != wxSOCKET_CONNECTION || !m_Server)
        return;
    wxSocketBase* client = m_Server->Accept(false);
    if (!client)
        return;
    // The sender writes its line and closes at once; a sender that hangs is dropped
    // after a second rather than freezing the windows.
    client->SetFlags(wxSOCKET_BLOCK);
    client->SetTimeout(1);
    std::string message;
    char buffer[4096];
    while (message.size() < kMaxMessage && message.find('\n') == std::string::npos)
    {
        client->Read(buffer, sizeof buffer);
        if (client->Error() || client->LastCount() == 0)
            break;
        message.append(buffer, client->LastCount());
    }
    client->Destroy();
    const size_t end = message.find('\n');
    if (end == std::string::npos || !m_Open)
        return;
    m_Open(wxString::FromUTF8(message.substr(0, end)));
}
