// One running process per user on Linux: the lock, and the socket a later start talks to.
#include "instance.h"

#include <cstring>
#include <string>

#include <cerrno>
#include <cstdio>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <wx/event.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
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
enum class FolderCheck
{
    Ok,
    NotMade, // missing, and it cannot be made
    NotOwn   // a link, no folder, or another user's
};

// Whoever can write in the folder of the lock and the socket can take the running program's
// place and hear the paths later starts pass on: it must be the user's own real folder,
// open to the user alone. Access for others is taken away.
FolderCheck makePrivateFolder(const wxString& dir)
{
    const wxCharBuffer name = dir.fn_str();
    struct stat st;
    if (::lstat(name, &st) != 0)
    {
        if (errno != ENOENT || !wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL) ||
            ::lstat(name, &st) != 0)
            return FolderCheck::NotMade;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return FolderCheck::NotOwn;
    if ((st.st_mode & 077) != 0)
    {
        if (::chmod(name, 0700) != 0)
            return FolderCheck::NotOwn;
        std::fprintf(stderr, "Zugriff anderer auf %s entfernt\n",
                     static_cast<const char*>(dir.utf8_str()));
    }
    return FolderCheck::Ok;
}
} // namespace

// The socket of the running process and what reads it.
struct SingleInstance::Listener : wxEvtHandler
{
    explicit Listener(const wxString& path, std::function<void(const wxString&)>& open)
        : m_Path(path), m_Open(open)
    {
    }
    ~Listener() override
    {
        if (!m_Server)
            return;
        m_Server->Notify(false);
        m_Server->Destroy();
        wxRemoveFile(m_Path);
    }
    bool start();
    void onSocket(wxSocketEvent& event);

    const wxString m_Path;
    std::function<void(const wxString&)>& m_Open;
    wxSocketServer* m_Server = nullptr;
};

SingleInstance::SingleInstance(const wxString& dir)
{
    wxLogNull quiet; // problems are worded below, once
    const wxString user = wxGetUserId();
    m_SocketPath = wxFileName(dir, "quorvelantis-" + user + ".socket").GetFullPath();
    const FolderCheck folder = makePrivateFolder(dir);
    if (folder != FolderCheck::Ok)
    {
        // Without lock and socket the program runs as it would alone.
        m_Problem = wxString::Format(
            folder == FolderCheck::NotMade
                ? _(L"Der Ordner\n%s\nkann nicht angelegt werden.")
                : _(L"Der Ordner\n%s\ngehört nicht Ihnen, ist ein Verweis oder kein Ordner und "
                    L"wird deshalb nicht benutzt."),
            dir);
        m_Problem += _(L"\n\nQuorvelantis kann so einen zweiten gleichzeitigen Start nicht "
                       L"erkennen: Bitte starten Sie es nur einmal.");
        m_Refused = true;
        return;
    }
    m_Checker = std::make_unique<wxSingleInstanceChecker>();
    if (!m_Checker->Create("quorvelantis-" + user + ".lock", dir))
        m_Checker.reset();
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::passToFirst(const wxString& project)
{
    const int fd = connectTo(m_SocketPath);
    if (fd < 0)
        return false;
    const wxString path = absolute(project);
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
    if (m_Refused)
        return false;
    m_Listener = std::make_unique<Listener>(m_SocketPath, m_Open);
    if (m_Listener->start())
        return true;
    m_Listener.reset();
    m_Problem = wxString::Format(
        _(L"Unter\n%s\nkann Quorvelantis nicht auf weitere Starts warten.\n\nEin zweiter "
          L"Start wird melden, dass das Programm nicht antwortet: Bitte starten Sie es nur "
          L"einmal."),
        m_SocketPath);
    return false;
}

bool SingleInstance::Listener::start()
{
    // A socket left by a process that was killed: holding the lock, this process is the only
    // one. Anything else under that name stays, and then nobody can listen.
    struct stat st;
    if (::lstat(m_Path.fn_str(), &st) == 0 && S_ISSOCK(st.st_mode))
        ::unlink(m_Path.fn_str());
    wxUNIXaddress address;
    address.Filename(m_Path);
    m_Server = new wxSocketServer(address, wxSOCKET_NOWAIT);
    if (!m_Server->IsOk())
    {
        m_Server->Notify(false);
        m_Server->Destroy();
        m_Server = nullptr;
        return false;
    }
    Bind(wxEVT_SOCKET, &Listener::onSocket, this);
    m_Server->SetEventHandler(*this);
    m_Server->SetNotify(wxSOCKET_CONNECTION_FLAG);
    m_Server->Notify(true);
    return true;
}

void SingleInstance::Listener::onSocket(wxSocketEvent& event)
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
