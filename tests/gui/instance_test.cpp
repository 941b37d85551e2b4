// One running process per user: a start after a killed one takes over what it left, and
// the folder of lock and socket is the user's alone.
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "guitest.h"
#include "instance.h"
#include "testutil.h"

namespace
{
wxString fromUtf8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

mode_t modeOf(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// What a process killed with SIGKILL while it ran the windows leaves in `folder`: the lock
// naming it and the socket it listened on, with nobody behind either.
void leaveAsKilled(const std::string& folder)
{
    const std::string user = wxGetUserId().ToStdString();
    const std::string lock = folder + "/quorvelantis-" + user + ".lock";
    const std::string socket = folder + "/quorvelantis-" + user + ".socket";
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        const std::string text = std::to_string(getpid()) + "\n";
        if (fd < 0 || ::write(fd, text.data(), text.size()) != ssize_t(text.size()))
            _exit(1);
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, socket.c_str());
        if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(s, 4) != 0)
            _exit(1);
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    struct stat st;
    ASSERT_EQ(::lstat(socket.c_str(), &st), 0);
    ASSERT_TRUE(S_ISSOCK(st.st_mode));
}
} // namespace

TEST(SingleInstance, StartAfterAKilledProcessTakesOverAndIsReached)
{
    TempDir dir;
    const std::string folder = dir.file("run");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    leaveAsKilled(folder);

    for (int start = 0; start < 2; ++start)
    {
        SCOPED_TRACE(start == 0 ? "after the kill" : "after a normal end");
        SingleInstance instance(fromUtf8(folder));
        EXPECT_TRUE(instance.isFirst());
        std::vector<wxString> received;
        ASSERT_TRUE(instance.listen([&](const wxString& path) { received.push_back(path); }));
        EXPECT_TRUE(instance.problem().empty());

        // A later start reaches it.
        ASSERT_TRUE(instance.passToFirst("/daten/projekt.xml"));
        wxStopWatch sw;
        while (received.empty() && sw.Time() < 3000)
            processEvents();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0], "/daten/projekt.xml");
    }
}

// Only a socket is taken away: a file of another kind under its name stays, and the
// program says that later starts cannot reach it.
TEST(SingleInstance, OtherFileInThePlaceOfTheSocketStays)
{
    TempDir dir;
    const std::string folder = dir.file("run");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string socket = folder + "/quorvelantis-" + wxGetUserId().ToStdString() + ".socket";
    ASSERT_TRUE(writeFileBytes(socket, "Notizen"));

    SingleInstance instance(fromUtf8(folder));
    EXPECT_TRUE(instance.isFirst());
    EXPECT_FALSE(instance.listen([](const wxString&) {}));
    EXPECT_TRUE(instance.problem().Contains(fromUtf8(socket))) << instance.problem();
    EXPECT_EQ(readFileBytes(socket), "Notizen");
}

TEST(SingleInstance, FolderOfLockAndSocketIsTheUsersAlone)
{
    TempDir dir;
    const std::string own = dir.file("eigen");
    ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
    struct Case
    {
        const char* what;
        std::function<bool(const std::string&)> make; // false: the case cannot be made here
        bool used;
    };
    const Case cases[] = {
        {"missing", [](const std::string&) { return true; }, true},
        {"open to others",
         [](const std::string& p) {
             return ::mkdir(p.c_str(), 0777) == 0 && ::chmod(p.c_str(), 0777) == 0;
         },
         true},
        {"a link to the user's own folder",
         [&own](const std::string& p) { return ::symlink(own.c_str(), p.c_str()) == 0; }, false},
        {"a file", [](const std::string& p) { return writeFileBytes(p, ""); }, false},
        {"another user's",
         [](const std::string& p) {
             // Only the administrator can give a folder away.
             return geteuid() == 0 && ::mkdir(p.c_str(), 0700) == 0 &&
                    ::chown(p.c_str(), 65534, 65534) == 0;
         },
         false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string folder = dir.file("run" + std::to_string(n++));
        if (!c.make(folder))
            continue;
        SingleInstance instance(fromUtf8(folder));
        EXPECT_TRUE(instance.isFirst()); // the program runs either way
        EXPECT_EQ(instance.listen([](const wxString&) {}), c.used);
        EXPECT_EQ(instance.problem().empty(), c.used) << instance.problem();
        if (c.used)
        {
            EXPECT_EQ(modeOf(folder), mode_t(0700));
            EXPECT_TRUE(instance.passToFirst(wxString()));
        }
        else
        {
            EXPECT_TRUE(instance.problem().Contains(fromUtf8(folder))) << instance.problem();
            EXPECT_TRUE(filesIn(own).empty()); // nothing was put behind the link
        }
    }
}
