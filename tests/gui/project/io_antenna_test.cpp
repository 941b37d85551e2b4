// The described antenna of a computed near field in a project file: kept exactly, and a
// damaged description costs the description, never the near field or the project.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "griddata_access.h"
#include "guitest.h"
#include "project/io.h"
#include "table_fixture.h"
#include "testutil.h"

namespace
{
// Saves a project whose E and H near fields each carry an antenna description, loads it again and
// compares. AntennaProject fills the two cells and passes the project text in and out through
// files, so the tests can edit the XML between saving and loading. One test expects an exact round
// trip, also for a project without descriptions; the other damages one spot at a time and checks
// what is dropped and how it is reported. All of it goes through the single FileIO instance, whose
// list of load problems is read right after each load.
FileIO* io()
{
    return FileIO::getInstance();
}

// Every value of an inverted V as the dialog keeps them, two typed with a comma.
AntennaDescription invertedV()
{
    AntennaDescription d;
    d.key = "invertedv";
    AntennaInput input;
    AntennaError error;
    // EXPECT is used because ASSERT cannot leave a function that returns a value. The template
    // must exist, as the result of the lookup is dereferenced directly.
    EXPECT_TRUE(readAntennaValues(*findAntennaTemplate(d.key),
                                  {{"mhz", "7,1"}, {"hoehe", "10,5"}, {"boden", "gut"}}, input,
                                  d.values, error));
    // Puts the typed form with the comma into the values, whatever the reader stored for them. The
    // tests search the saved file for ">7,1<" and ">10,5<" and depend on this.
    d.values["mhz"] = "7,1";
    d.values["hoehe"] = "10,5";
    return d;
}

// One column with both near fields. The E description has free-space figures and a backward gain;
// the H description has neither but an infinite SWR, so the two cover different branches of saving
// and loading.
struct AntennaProject : TableWithList
{
    AntennaProject() : TableWithList(1)
    {
        fillCell(table, kRowE, 0, true, 7.1f);
        fillCell(table, kRowH, 0, false, 7.1f);
        // Numbers whose shortest decimal form is long, and an SWR no match can bring down.
        AntennaDescription e = invertedV();
        e.analysed = true;
        e.analysis.resistance = 1.0 / 3.0;
        e.analysis.reactance = -12.345678901234567;
        e.analysis.swr = 0.1 + 0.2 + 1;
        e.analysis.matchRatio = 49;
        e.analysis.ground = {6.9000000000000004, 37.5, -90, -20.25, true};
        e.analysis.hasFreeSpace = true;
        e.analysis.freeSpace = {2.1499999999999999, 90, 0, 0, false};
        AntennaDescription h = invertedV();
        h.analysed = true;
        h.analysis.swr = std::numeric_limits<double>::infinity();
        h.analysis.ground = {-3.5, 0, 45, 0, false};
        cell(kRowE)->setNecRun("CM E\nEN\n", "nec2c");
        cell(kRowE)->setAntenna(e);
        cell(kRowH)->setNecRun("CM H\nEN\n", "nec2c");
        cell(kRowH)->setAntenna(h);
    }
    GridData* cell(int row) { return GridTableCells::at(table, row, 0); }
    // Saves the project and gives back its text.
    std::string saved()
    {
        EXPECT_TRUE(io()->saveXML(wxString::FromUTF8(dir.file("p.xml"))));
        return readFileBytes(dir.file("p.xml"));
    }
    // Writes to another file than saved(), so the text under test never overwrites the saved
    // project. The result tells only whether the project loaded; damaged parts show up in
    // getLoadProblems().
    bool load(const std::string& xml)
    {
        EXPECT_TRUE(writeFileBytes(dir.file("l.xml"), xml));
        return io()->loadXML(wxString::FromUTF8(dir.file("l.xml")));
    }

    TempDir dir;
};

// Compares doubles with plain equality, without tolerance, because the file has to give back the
// same number. A failing ASSERT leaves only this helper, and the calling test goes on.
void expectSame(const AntennaDescription& a, const AntennaDescription& b)
{
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.values, b.values);
    ASSERT_EQ(a.analysed, b.analysed);
    const AntennaAnalysis &x = a.analysis, &y = b.analysis;
    EXPECT_EQ(x.resistance, y.resistance);
    EXPECT_EQ(x.reactance, y.reactance);
    EXPECT_EQ(x.swr, y.swr);
    EXPECT_EQ(x.matchRatio, y.matchRatio);
    ASSERT_EQ(x.hasFreeSpace, y.hasFreeSpace);
    // Runs the same checks over both gain records. The pairs hold copies, which is enough for
    // comparing.
    for (auto [m, n] : {std::pair{x.ground, y.ground}, std::pair{x.freeSpace, y.freeSpace}})
    {
        EXPECT_EQ(m.gain, n.gain);
        EXPECT_EQ(m.theta, n.theta);
        EXPECT_EQ(m.phi, n.phi);
        EXPECT_EQ(m.hasBack, n.hasBack);
        EXPECT_EQ(m.backGain, n.backGain);
    }
}

// Replaces the first `from` in text; fails the test when it is not there.
std::string edited(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // Without this check, replace() would throw when the text is not found.
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}
} // namespace

TEST(ProjectAntenna, DescriptionComesBackExactly)
{
    AntennaProject p;
    // Copies, taken before the cells change. References would end up comparing the loaded project
    // with itself.
    const AntennaDescription e = p.cell(kRowE)->getAntenna();
    const AntennaDescription h = p.cell(kRowH)->getAntenna();
    const std::string xml = p.saved();
    EXPECT_NE(xml.find("<Antennenbeschreibung Vorlage=\"invertedv\">"), std::string::npos);
    EXPECT_NE(xml.find("<Wert Name=\"mhz\">7,1</Wert>"), std::string::npos) << xml;

    p.cell(kRowE)->setFileName("");
    p.cell(kRowH)->setFileName("");
    ASSERT_TRUE(p.load(xml));
    EXPECT_TRUE(io()->getLoadProblems().empty());
    expectSame(p.cell(kRowE)->getAntenna(), e);
    expectSame(p.cell(kRowH)->getAntenna(), h);
    EXPECT_EQ(p.cell(kRowE)->getNecDeck(), "CM E\nEN\n");
    // Saved again, nothing moves.
    EXPECT_EQ(p.saved(), xml);

    // A project of a version before descriptions loads as it did.
    std::string old = xml;
    // Removes each description together with its end tag, which is 23 characters long. The search
    // starts afresh each time and ends when no start tag is left, so both cells lose theirs.
    for (std::size_t at; (at = old.find("<Antennenbeschreibung")) != std::string::npos;)
        old.erase(at, old.find("</Antennenbeschreibung>", at) + 23 - at);
    ASSERT_TRUE(p.load(old));
    EXPECT_TRUE(io()->getLoadProblems().empty());
    EXPECT_TRUE(p.cell(kRowE)->getAntenna().empty());
    // The near field itself must survive the missing description.
    EXPECT_EQ(p.cell(kRowE)->getNecData()->getNumX(), 2u);
}

// What a broken or hostile description costs: all of it, or only the engine's numbers
// where template and values are sound. The near fields always load.
TEST(ProjectAntenna, DamagedDescriptionIsReportedAndLeftOut)
{
    AntennaProject p;
    const std::string xml = p.saved();
    // 70000 digits: well-formed XML, but too long for a value.
    const std::string huge(70000, '1');
    struct Case
    {
        std::string from, to;
        // True where only the analysis is damaged: key and values stay then, and the analysis
        // goes.
        bool keepsTemplate;
        const wchar_t* problem;
    } cases[] = {
        {"Vorlage=\"invertedv\"", "Vorlage=\"rakete\"", false,
         L"„rakete“ ist keine Antennenvorlage"},
        {"Vorlage=\"invertedv\"", "", false, L"„“ ist keine Antennenvorlage"},
        {">7,1<", ">inf<", false, L"Für „mhz“ ist „inf“ keine gültige Zahl"},
        {">7,1<", ">nan<", false, L"keine gültige Zahl"},
        {">7,1<", ">9e999<", false, L"keine gültige Zahl"},
        {">7,1<", ">" + huge + "<", false, L"ihre Werte sind beschädigt oder zu groß"},
        {"Name=\"hoehe\"", "Name=\"kuchen\"", false, L"kennt keinen Wert „kuchen“"},
        {"Name=\"hoehe\"", "Name=\"mhz\"", false, L"ihre Werte sind beschädigt"},
        {"Name=\"hoehe\"", "", false, L"ihre Werte sind beschädigt"},
        {">10,5<", ">-3<", false, L"„hoehe“ muss zwischen 0 und 1000 liegen"},
        {"Widerstand=\"", "Widerstand=\"nan\" X=\"", true, L"Impedanz, SWR und Gewinn"},
        {"Blindwiderstand=\"", "Blindwiderstand=\"1e300\" X=\"", true, L"Impedanz, SWR"},
        {"SWR=\"", "SWR=\"0.5\" X=\"", true, L"Impedanz, SWR und Gewinn"},
        {"SWR=\"", "SWR=\"-inf\" X=\"", true, L"Impedanz, SWR und Gewinn"},
        {"Anpassung=\"", "Anpassung=\"-1\" X=\"", true, L"Impedanz, SWR und Gewinn"},
        {"dBi=\"", "dBi=\"1e9\" X=\"", true, L"Impedanz, SWR und Gewinn"},
        {"Theta=\"", "Theta=\"\" X=\"", true, L"Impedanz, SWR und Gewinn"},
        {"<GewinnUeberGrund", "<Anders", true, L"Impedanz, SWR und Gewinn"},
        {"Rueckwaerts=\"", "Rueckwaerts=\"inf\" X=\"", true, L"Impedanz, SWR und Gewinn"},
    };
    // Each round edits the same sound text, so damage does not add up. Cases such as SWR="0.5" X="
    // push the old value into an attribute X: SWR="2" would become SWR="0.5" X="2", which is still
    // well-formed.
    for (const Case& c : cases)
    {
        // Cut to 30 characters, or the case with 70000 digits would flood the message.
        SCOPED_TRACE(c.to.substr(0, 30));
        // edited() changes the first match only, and that lies in the E field's description. This
        // is why the H field can serve as the untouched counterpart below.
        ASSERT_TRUE(p.load(edited(xml, c.from, c.to)));
        const AntennaDescription& e = p.cell(kRowE)->getAntenna();
        EXPECT_EQ(e.key, c.keepsTemplate ? "invertedv" : "");
        // False in every case: a broken template or value takes the analysis with it.
        EXPECT_FALSE(e.analysed);
        EXPECT_EQ(p.cell(kRowE)->getNecData()->getNumX(), 2u);
        EXPECT_EQ(p.cell(kRowE)->getNecDeck(), "CM E\nEN\n");
        // The other near field's description is sound and stays.
        EXPECT_TRUE(p.cell(kRowH)->getAntenna().analysed);
        // Exactly one message, even where the whole description is lost. As an ASSERT it also
        // protects the access to element 0.
        ASSERT_EQ(io()->getLoadProblems().size(), 1u);
        const wxString problem = io()->getLoadProblems()[0];
        EXPECT_TRUE(problem.StartsWith(L"Konfiguration A, E-Nahfelddatei: ")) << problem;
        EXPECT_TRUE(problem.Contains(c.problem)) << problem;
    }
}
