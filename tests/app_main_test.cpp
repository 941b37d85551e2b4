// The installed program's command line, run as a user runs it: a process of its own with
// HOME and the XDG folders in a temporary directory, which is also its working folder.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <csignal>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testutil.h"

namespace
{
struct Result
{
    int status = -1;
    std::string out;
    std::string err;
};

std::string quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class Program : public ::testing::Test
{
protected:
    // The command line that runs the program with `args` in the sandbox; `env` is put
    // before it (e.g. "-u DISPLAY").
    std::string commandLine(const std::vector<std::string>& args, const std::string& env = "")
    {
        std::string command =
            "cd " + quote(m_Dir.path()) + " && exec env " + env +
            " HOME=" + quote(m_Dir.file("home")) +
            " XDG_DATA_HOME= XDG_CONFIG_HOME= XDG_CACHE_HOME= XDG_RUNTIME_DIR= " + QV_PROGRAM;
        for (const std::string& a : args)
            command += " " + quote(a);
        return command + " >" + quote(m_Dir.file("out.txt")) + " 2>" + quote(m_Dir.file("err.txt"));
    }
    // Runs the program with `args` to its end.
    Result run(const std::vector<std::string>& args, const std::string& env = "")
    {
        const std::string command = commandLine(args, env);
        Result r;
        const int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = readFileBytes(m_Dir.file("out.txt"));
        r.err = readFileBytes(m_Dir.file("err.txt"));
        std::remove(m_Dir.file("out.txt").c_str());
        std::remove(m_Dir.file("err.txt").c_str());
        return r;
    }
    // Every file below the sandbox, relative to it.
    std::string files()
    {
        return runCommand("cd " + quote(m_Dir.path()) + " && find . -type f | sort");
    }

    TempDir m_Dir;
};

const std::string kDemo = testDataPath("../../resources/demoProject.xml");
} // namespace

TEST_F(Program, HelpAndVersionNeedNoDisplay)
{
    Result help = run({"--help"}, "-u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("quorvelantis --pdf PROJEKT.xml AUSGABE.pdf"), std::string::npos);
    EXPECT_EQ(help.err, "");

    Result version = run({"-V"}, "-u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("quorvelantis ") + QV_VERSION + "\n");
}

TEST_F(Program, BadArgumentsAreExplainedOnStandardError)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* said;
    };
    const Case cases[] = {
        {{"--pdf"}, "genau zwei Dateien"},
        {{"--pdf", "a.xml"}, "genau zwei Dateien"},
        {{"--drucken"}, "unbekannte Option „--drucken“"},
        {{"a.xml", "b.xml"}, "nur eine Projektdatei"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.said);
        Result r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
    }
    EXPECT_EQ(files(), "");
}

TEST_F(Program, WithoutADisplayItSaysHowToRunItInstead)
{
    for (const char* env : {"-u DISPLAY -u WAYLAND_DISPLAY", "-u WAYLAND_DISPLAY DISPLAY=:4711"})
    {
        SCOPED_TRACE(env);
        Result r = run({"--pdf", kDemo, "out.pdf"}, env);
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find("keine grafische Anzeige"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("xvfb-run -a quorvelantis --pdf"), std::string::npos) << r.err;
    }
    EXPECT_EQ(files(), "");
}

TEST_F(Program, PdfOfAProjectHasTheWholePrintoutAndWritesNothingElse)
{
    Result r = run({"--pdf", kDemo, "anzeige.pdf"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Scripts take the PDF's file, not a trace of how it was made.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    // Only the PDF: no state file, no window's leftovers in the working folder or HOME.
    EXPECT_EQ(files(), "./anzeige.pdf\n");

    const std::string pdf = m_Dir.file("anzeige.pdf");
    const std::string info = runCommand("pdfinfo " + quote(pdf));
    // Three form sheets, one table page, two near-field pairs, one antenna, the site plan,
    // the side views of both antennas and the computation data of both computed
    // configurations.
    EXPECT_NE(info.find("Pages:           12\n"), std::string::npos) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    const std::string text = std::regex_replace(
        runCommand("pdftotext -enc UTF-8 " + quote(pdf) + " -"), std::regex("\\s+"), " ");
    for (const char* t :
         {"Anlage 1, Blatt 1 von 3", "Musterfrau, Erika", "Musterstadt", "DL0DEMO",
          "Inverted V 40m", "Lageplan mit den standortbezogenen Sicherheitsabständen",
          "Antenne \"Inverted V 40m\" über alle Konfigurationen: Ja, innerhalb des "
          "kontrollierbaren",
          "Antenne \"Vertikal X-50\" über alle Konfigurationen: Ja, innerhalb des kontrollierbaren",
          "Seitenansicht der Antenne", "NEC-Berechnungsdaten der Konfiguration B", "Seite 12"})
        EXPECT_NE(text.find(t), std::string::npos) << t;
    // The demo shows the program at its best: grids that hold the envelopes, distances no
    // smaller than computed, and every verdict on the plan a yes.
    for (const char* t : {"Gitter ist zu klein", "Achtung", "kleiner als der berechnete", "Nein:"})
        EXPECT_EQ(text.find(t), std::string::npos) << t;
}

TEST_F(Program, PdfFailuresEndWithStatusOneAndNoFile)
{
    ASSERT_TRUE(writeFileBytes(m_Dir.file("kaputt.xml"), "<?xml version=\"1.0\"?><QUORVELANTIS-"));
    // A near field whose frequency is not a number: configuration A cannot be evaluated.
    const std::string nan =
        std::regex_replace(readFileBytes(kDemo), std::regex("<Frequency>[^<]*</Frequency>"),
                           "<Frequency>nan</Frequency>", std::regex_constants::format_first_only);
    ASSERT_TRUE(writeFileBytes(m_Dir.file("nan.xml"), nan));
    struct Case
    {
        std::string project;
        std::string output;
        const char* said;
    };
    const Case cases[] = {
        {"fehlt.xml", "a.pdf", "gibt es nicht"},
        {"kaputt.xml", "a.pdf", "keine lesbare Projektdatei"},
        {kDemo, "ordner/fehlt/a.pdf", "konnte nicht geschrieben werden"},
        {"nan.xml", "a.pdf", "Konfiguration A, E-Nahfelddatei: die Nahfelddaten sind besch"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.said);
        Result r = run({"--pdf", c.project, c.output});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
    EXPECT_EQ(files(), "./kaputt.xml\n./nan.xml\n");
}

// A configuration whose safety distance cannot be computed (a grid far too large for the
// envelope) is said in red on its page, and the command ends with status 1 all the same.
TEST_F(Program, PdfWithAPageWithoutItsDistanceEndsWithStatusOne)
{
    std::string wide = readFileBytes(kDemo);
    for (const char* bound : {"MinX", "MaxX"})
        wide = std::regex_replace(wide, std::regex(std::string("<") + bound + ">[^<]*<"),
                                  std::string("<") + bound + ">" +
                                      (bound[1] == 'i' ? "-4000000" : "4000000") + "<",
                                  std::regex_constants::format_first_only);
    ASSERT_TRUE(writeFileBytes(m_Dir.file("weit.xml"), wide));
    Result r = run({"--pdf", "weit.xml", "weit.pdf"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("nicht für jede Seite"), std::string::npos) << r.err;
    EXPECT_NE(runCommand("pdftotext " + quote(m_Dir.file("weit.pdf")) + " - | tr '\\n' ' '")
                  .find("kein Sicherheitsabstand berechnet"),
              std::string::npos);
}

TEST_F(Program, TemplatesAreListedAndWrittenWithoutADisplay)
{
    // Under a German locale the listing and the deck still carry decimal points.
    const std::string noDisplay =
        "-u DISPLAY -u WAYLAND_DISPLAY LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8";
    Result list = run({"--templates"}, noDisplay);
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.err, "");
    EXPECT_NE(list.out.find("dipol\tmhz=14.2 MHz\tlaenge="), std::string::npos) << list.out;
    int lines = 0;
    for (std::size_t at = 0; at < list.out.size(); at = list.out.find('\n', at) + 1, ++lines)
        EXPECT_NE(list.out.find("\tmhz=", at), std::string::npos);
    EXPECT_GE(lines, 11);
    for (const char* key : {"\ninvertedv\t", "\nocf\t", "\nefhw\t", "\nendfed\t", "\nvertikal\t",
                            "\ndelta\t", "\nquad\t", "\nyagi\t", "\nmagloop\t", "\nfrei\t"})
        EXPECT_NE(list.out.find(key), std::string::npos) << key;

    Result r = run({"--template", "dipol", "mhz=7,1", "hoehe=12", "-o", "dipol.nec"}, noDisplay);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files(), "./dipol.nec\n");
    const std::string deck = readFileBytes(m_Dir.file("dipol.nec"));
    EXPECT_NE(deck.find("\nFR 0 1 0 0 7.1 0\n"), std::string::npos) << deck;
    EXPECT_NE(deck.find(" 12 "), std::string::npos) << deck;
    // The deck runs as it is.
    EXPECT_TRUE(runNec2cOn(m_Dir.file("dipol.nec"), m_Dir.file("dipol.out")));
    EXPECT_NE(readFileBytes(m_Dir.file("dipol.out")).find("ANTENNA INPUT PARAMETERS"),
              std::string::npos);

    // A vertical on the ground says how it is modelled; an existing deck is replaced.
    r = run({"--template", "vertikal", "mhz=7.1", "hoehe=0", "-o", "dipol.nec"}, noDisplay);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("ideal leitendem Boden"), std::string::npos) << r.out;
    EXPECT_NE(readFileBytes(m_Dir.file("dipol.nec")).find("GN 1\n"), std::string::npos);
}

TEST_F(Program, TemplateMistakesWriteNothing)
{
    struct Case
    {
        std::vector<std::string> args;
        int status;
        const char* said;
    };
    const Case cases[] = {
        {{"--template"}, 2, "Namen einer Vorlage"},
        {{"--template", "-o", "a.nec"}, 2, "Namen einer Vorlage"},
        {{"--template", "dipol"}, 2, "-o DATEI.nec"},
        {{"--template", "dipol", "-o"}, 2, "genau einen Dateinamen"},
        {{"--template", "dipol", "-o", "a.nec", "-o", "b.nec"}, 2, "genau einen Dateinamen"},
        {{"--template", "dipol", "hoehe", "-o", "a.nec"}, 2, "name=wert"},
        {{"--template", "dipol", "hoehe=1", "hoehe=2", "-o", "a.nec"}, 2, "zweimal"},
        {{"--template", "rhombus", "-o", "a.nec"}, 2, "„rhombus“ ist keine Antennenvorlage"},
        {{"--template", "dipol", "laenge=0", "-o", "a.nec"}, 2, "„laenge“ muss zwischen"},
        {{"--template", "dipol", "hoehe=0", "-o", "a.nec"}, 2, "auf dem Boden"},
        {{"--templates", "dipol"}, 2, "keine weiteren Angaben"},
        {{"--template", "dipol", "-o", "ordner/fehlt/a.nec"}, 1, "nicht geschrieben werden"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.said);
        Result r = run(c.args, "-u DISPLAY -u WAYLAND_DISPLAY");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
    EXPECT_EQ(files(), "");
}

TEST_F(Program, VerboseTracesOnStandardErrorOnly)
{
    Result r = run({"--verbose", "--pdf", kDemo, "anzeige.pdf"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    for (const char* line : {"Stationsdaten gefunden", "Konfiguration gefunden",
                             "m_Step = ", "beginning to print document, from page 1 to 12"})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << " in\n" << r.err;
}

namespace
{
bool waitFor(const std::function<bool()>& condition, int seconds)
{
    for (int i = 0; i < seconds * 20; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}
} // namespace

// The desktop's logout ends the program with SIGTERM and waits a few seconds: what the
// user did is kept in the state for the next start.
TEST_F(Program, SigtermKeepsTheState)
{
    ASSERT_TRUE(writeFileBytes(m_Dir.file("projekt.xml"),
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QUORVELANTIS-DATA>"
                               "<Stationsdaten><Rufzeichen>DL2TRM</Rufzeichen></Stationsdaten>"
                               "<Konfiguration><Frequenzband>14</Frequenzband></Konfiguration>"
                               "</QUORVELANTIS-DATA>\n"));
    // The shell execs the program, so that the child is the program itself.
    const std::string command = commandLine({"--verbose", "projekt.xml"});
    const pid_t program = fork();
    if (program == 0)
    {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(program, 0);
    int status = -1;
    auto ended = [&] { return waitpid(program, &status, WNOHANG) == program; };
    // Up with the project: the built-in demo and the project were read.
    const bool up = waitFor(
        [&] { return count(readFileBytes(m_Dir.file("err.txt")), "Stationsdaten gefunden") >= 2; },
        30);
    if (!up)
    {
        kill(program, SIGKILL);
        waitpid(program, &status, 0);
    }
    ASSERT_TRUE(up) << readFileBytes(m_Dir.file("err.txt"));

    ASSERT_EQ(kill(program, SIGTERM), 0);
    if (!waitFor(ended, 10))
    {
        kill(program, SIGKILL);
        waitpid(program, &status, 0);
        FAIL() << "still running ten seconds after SIGTERM";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string state =
        readFileBytes(m_Dir.file("home/.local/share/quorvelantis/userdata.xml"));
    EXPECT_NE(state.find("<Rufzeichen>DL2TRM</Rufzeichen>"), std::string::npos) << state;
    EXPECT_EQ(readFileBytes(m_Dir.file("out.txt")), "");
}
