// The site plan in project files: an exact round trip, projects without a plan, and damaged
// parts of the plan element.
#include <cstring>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "guitest.h"
#include "list.h"
#include "project/io.h"
#include "siteplan.h"
#include "table/griddata.h"
#include "testutil.h"

namespace
{
// Puts a site plan with awkward numbers and texts into FileIO, saves and reloads the project, and
// compares the plan bit by bit. The fixture registers a table with two antennas and a list, and
// clears the shared plan before and after each test. fillPlan() supplies the full plan on which
// both the round trip and the damage tests build. The damage tests alter one spot of a good file
// by regular expression, load it, and check what is left of the plan and what the load reports. A
// large image and a project without a plan are covered separately.
FileIO* io()
{
    return FileIO::getInstance();
}

// A real PNG file of a few pixels, every pixel different.
std::vector<unsigned char> smallPng()
{
    // The program registers the image handlers at start.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image(7, 5);
    // Red depends only on x and green only on y, so no two pixels are alike. The largest products,
    // 222, 204 and 168, still fit into a byte.
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 5; ++y)
            image.SetRGB(x, y, static_cast<unsigned char>(x * 37),
                         static_cast<unsigned char>(y * 51), static_cast<unsigned char>(x * y * 7));
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
    std::vector<unsigned char> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// Stricter than ==, which takes 0.0 and -0.0 for equal.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The table and the list belong to the fixture, while the plan lives in the FileIO singleton and
// outlasts a test. That is why it is cleared in SetUp() as well as in TearDown().
class PlanProject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Table = new GridTable();
        while (m_Table->GetNumberCols() < 2)
            m_Table->AddGridColumn();
        // The angle brackets, the ampersand and the blank at the end must come through the XML
        // unchanged. fillPlan() uses the same two names as keys, so keep both places alike.
        m_Table->SetValue(0, GridTable::ANTENNA, L"Inverted V <40 m> & Dach ");
        m_Table->SetValue(1, GridTable::ANTENNA, L"Yagi Ü");
        io()->registerGridTable(m_Table);
        m_List = new NearFieldList(testFrame(), wxID_ANY, m_NearFields);
        io()->registerList(m_List);
        io()->getSitePlan().clear();
    }
    void TearDown() override
    {
        io()->getSitePlan().clear();
        // FileIO lets go of the table and the list before they are destroyed, so it never points
        // to a dead object. processEvents() deals with what Destroy() left pending, and the table
        // is deleted last.
        io()->unregisterGridTable();
        io()->unregisterList();
        m_List->Destroy();
        processEvents();
        delete m_Table;
    }

    // A plan with numbers that six or even fifteen digits would not give back.
    static void fillPlan(SitePlan& plan)
    {
        // An ASSERT that fails here leaves only fillPlan(); the calling test carries on with a
        // partly filled plan. The image is 7 by 5 pixels, and the positions below are given in its
        // pixels.
        ASSERT_EQ(plan.setImage(smallPng()), PlanImageCheck::Ok);
        ASSERT_TRUE(plan.setScale({0.1, 1.0 / 3.0}, {6.9, 4.7}, 100.0 / 3.0));
        plan.setNorth(17.3);
        plan.setAntenna(std::string(wxString(L"Inverted V <40 m> & Dach ").utf8_str()),
                        {{2.0 / 7.0, 3.3}, 123.456789012345678});
        plan.setAntenna(std::string(wxString(L"Yagi Ü").utf8_str()), {{1e-300, 4.999}, 359.9});
        // Five corners: the damage tests count on this number to show that the area was not
        // touched.
        plan.setArea({{0.5, 0.5}, {6.5, 0.25}, {6.75, 4.5}, {3.1415926535897931, 2.0}, {0.5, 4.5}});
        ASSERT_TRUE(plan.addLabel({{1.0 / 3.0, 0.1},
                                   std::string(wxString(L"Nachbargrundstück, Wohnbebauung <Süd> & "
                                                        L"\"Ost\"  ")
                                                   .utf8_str())}));
        ASSERT_TRUE(plan.addLabel({{6.5, 4.9}, std::string(wxString(L"Straße").utf8_str())}));
        // The corners are given with the larger one first, and the frame reaches beyond the left
        // edge of the image.
        ASSERT_TRUE(plan.setPrintFrame({6.1, 4.0 / 3.0}, {-0.7, 1e-9}));

        // The first building has four corners and a name full of XML special characters. The
        // second has no name, no height and just three corners, so that losing one corner makes it
        // invalid. Patterns in the damage test rely on this order and on the corner (0.2, 1.3).
        ASSERT_TRUE(
            plan.addBuilding({std::string(wxString(L"Nachbarhaus <Süd> & \"Ost\"").utf8_str()),
                              {{4.0, 3.0}, {6.9, 3.0}, {6.9, 4.9}, {1.0 / 7.0, 4.9}},
                              7.0 / 3.0}));
        ASSERT_TRUE(plan.addBuilding({"", {{0.2, 0.2}, {1.1, 0.2}, {0.2, 1.3}}, 0.0}));
        ASSERT_TRUE(plan.setAccessHeight(2.0 / 3.0));
        plan.setDeclareSpace(true);
        plan.setSideAlongAntenna(true);
    }

    std::string path(const char* name) { return m_Dir.file(name); }

    TempDir m_Dir;
    GridTable* m_Table = nullptr;
    NearFieldList* m_List = nullptr;
    std::vector<ReadNEC*> m_NearFields;
};
} // namespace

TEST_F(PlanProject, SavedPlanLoadsBitForBit)
{
    SitePlan& plan = io()->getSitePlan();
    fillPlan(plan);
    // A copy is needed, since plan refers to FileIO's own object, which clear() and loadXML()
    // change.
    const SitePlan saved = plan;
    ASSERT_TRUE(io()->saveXML(wxString::FromUTF8(path("a.xml").c_str())));
    plan.clear();
    // Taken after clear(), so the check below sees only the change made by loading.
    const std::uint64_t before = plan.generation();

    ASSERT_TRUE(io()->loadXML(wxString::FromUTF8(path("a.xml").c_str())));
    EXPECT_TRUE(io()->getLoadProblems().empty());
    EXPECT_GT(plan.generation(), before); // views see that the plan changed
    EXPECT_EQ(plan.imageBytes(), saved.imageBytes());
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(sameBits(plan.scalePoint(i).x, saved.scalePoint(i).x));
        EXPECT_TRUE(sameBits(plan.scalePoint(i).y, saved.scalePoint(i).y));
    }
    EXPECT_TRUE(sameBits(plan.scaleDistance(), saved.scaleDistance()));
    EXPECT_TRUE(sameBits(plan.metresPerPixel(), saved.metresPerPixel()));
    EXPECT_TRUE(sameBits(plan.north(), saved.north()));
    // The sizes are checked with ASSERT ahead of the loops, so that a lost entry ends the test
    // before anything is read past the end.
    ASSERT_EQ(plan.antennas().size(), 2u);
    for (const auto& a : saved.antennas())
    {
        SCOPED_TRACE(a.first);
        // Looked up by name, so a name altered on the way through the file shows up as a missing
        // antenna.
        const AntennaPlace* p = plan.antenna(a.first);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(sameBits(p->origin.x, a.second.origin.x));
        EXPECT_TRUE(sameBits(p->origin.y, a.second.origin.y));
        EXPECT_TRUE(sameBits(p->bearing, a.second.bearing));
    }
    ASSERT_EQ(plan.area().size(), saved.area().size());
    for (size_t i = 0; i < plan.area().size(); ++i)
    {
        EXPECT_TRUE(sameBits(plan.area()[i].x, saved.area()[i].x));
        EXPECT_TRUE(sameBits(plan.area()[i].y, saved.area()[i].y));
    }
    ASSERT_EQ(plan.labels().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(plan.labels()[i].text, saved.labels()[i].text);
        EXPECT_TRUE(sameBits(plan.labels()[i].at.x, saved.labels()[i].at.x));
        EXPECT_TRUE(sameBits(plan.labels()[i].at.y, saved.labels()[i].at.y));
    }
    ASSERT_TRUE(plan.hasPrintFrame());
    EXPECT_TRUE(sameBits(plan.printFrameMin().x, saved.printFrameMin().x));
    EXPECT_TRUE(sameBits(plan.printFrameMin().y, saved.printFrameMin().y));
    EXPECT_TRUE(sameBits(plan.printFrameMax().x, saved.printFrameMax().x));
    EXPECT_TRUE(sameBits(plan.printFrameMax().y, saved.printFrameMax().y));

    ASSERT_EQ(plan.buildings().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        const PlanBuilding &b = plan.buildings()[i], &s = saved.buildings()[i];
        EXPECT_EQ(b.name, s.name);
        EXPECT_TRUE(sameBits(b.height, s.height));
        ASSERT_EQ(b.corners.size(), s.corners.size());
        for (size_t k = 0; k < b.corners.size(); ++k)
        {
            EXPECT_TRUE(sameBits(b.corners[k].x, s.corners[k].x));
            EXPECT_TRUE(sameBits(b.corners[k].y, s.corners[k].y));
        }
    }
    EXPECT_TRUE(sameBits(plan.accessHeight(), saved.accessHeight()));
    EXPECT_TRUE(plan.declareSpace());
    EXPECT_TRUE(plan.sideAlongAntenna());
    // Saving what was loaded writes the same file again.
    ASSERT_TRUE(io()->saveXML(wxString::FromUTF8(path("b.xml").c_str())));
    // Comparing the bytes also covers order and formatting, which the checks of single values
    // cannot see.
    EXPECT_EQ(readFileBytes(path("a.xml")), readFileBytes(path("b.xml")));
}

// A photo of several megabytes as the plan: it loads whole, and saving what was loaded
// writes the same file again.
TEST_F(PlanProject, LargePlanLoadsWholeAndSavesTheSameFile)
{
    // Noise does not compress: a real PNG file of more than three megabytes.
    const int width = 1100, height = 1000;
    wxImage image(width, height);
    // The fixed seed gives the same image in every run.
    std::mt19937 rng(5);
    unsigned char* pixels = image.GetData();
    // Three bytes per pixel: 1100 * 1000 * 3 = 3300000. The cast keeps the lowest 8 bits of each
    // random number.
    for (size_t i = 0; i < size_t(width) * height * 3; ++i)
        pixels[i] = static_cast<unsigned char>(rng());
    smallPng(); // registers the handler
    wxMemoryOutputStream out;
    ASSERT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
    std::vector<unsigned char> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    // Makes sure the noise really stayed large: 3 << 20 is 3145728 bytes, a little less than the
    // raw pixels.
    ASSERT_GT(bytes.size(), size_t(3) << 20);

    SitePlan& plan = io()->getSitePlan();
    ASSERT_EQ(plan.setImage(bytes), PlanImageCheck::Ok);
    plan.setNorth(30.0);
    ASSERT_TRUE(io()->saveXML(wxString::FromUTF8(path("gross.xml").c_str())));
    plan.clear();

    ASSERT_TRUE(io()->loadXML(wxString::FromUTF8(path("gross.xml").c_str())));
    EXPECT_TRUE(io()->getLoadProblems().empty());
    // Compared inside EXPECT_TRUE, as EXPECT_EQ would print from both large buffers on a mismatch.
    // The same goes for the two files at the end.
    EXPECT_TRUE(plan.imageBytes() == bytes);
    EXPECT_EQ(plan.imageHeader().width, std::uint32_t(width));
    EXPECT_EQ(plan.north(), 30.0);
    // The rest of the project must load along with the large image. GetValue() takes the row
    // first, found with getIndex(), and then the column, the other way round from SetValue().
    EXPECT_EQ(m_Table->GetValue(m_Table->getIndex(1, GridTable::ANTENNA), 1), L"Yagi Ü");
    ASSERT_TRUE(io()->saveXML(wxString::FromUTF8(path("wieder.xml").c_str())));
    EXPECT_TRUE(readFileBytes(path("gross.xml")) == readFileBytes(path("wieder.xml")));
}

// A project without a plan is written exactly as before, and loading one removes the plan
// that was shown.
TEST_F(PlanProject, ProjectsWithoutPlan)
{
    // The fixture has just cleared the plan, so this file holds none. Not even an empty element
    // for it may be written.
    ASSERT_TRUE(io()->saveXML(wxString::FromUTF8(path("old.xml").c_str())));
    const std::string old = readFileBytes(path("old.xml"));
    EXPECT_EQ(old.find("Lageplan"), std::string::npos);

    // The plan is filled first, so the checks below can tell removal by loading from a plan that
    // was never there.
    fillPlan(io()->getSitePlan());
    ASSERT_TRUE(io()->loadXML(wxString::FromUTF8(path("old.xml").c_str())));
    EXPECT_FALSE(io()->getSitePlan().hasImage());
    EXPECT_TRUE(io()->getSitePlan().antennas().empty());
    EXPECT_TRUE(io()->getLoadProblems().empty());
    EXPECT_EQ(m_Table->GetNumberCols(), 2);
}

// A damaged part of the plan is left out and named; the rest of the project loads.
TEST_F(PlanProject, DamagedPlanPartsAreLeftOutAndReported)
{
    fillPlan(io()->getSitePlan());
    ASSERT_TRUE(io()->saveXML(wxString::FromUTF8(path("good.xml").c_str())));
    const std::string good = readFileBytes(path("good.xml"));
    struct Case
    {
        const char* name;
        const char* pattern; // replaced once in the saved file
        // In the replacement, $01 and $02 are the captured groups. The two digits matter: "$016.9"
        // is group 1 followed by 6.9, while "$16.9" would ask for group 16. That case moves the
        // first scale point to (6.9, 4.7), where the second already lies, so the distance in
        // pixels is 0.
        const char* replacement;
        // What must be left after loading. Without a usable image the scale, the antennas and the
        // area go too, and still only one problem is reported.
        bool image, scale;
        // One bad antenna costs just that antenna, leaving 1 of 2. One bad corner costs the whole
        // area, so 0 corners are left and not 4.
        size_t antennas, corners;
        const wchar_t* problem;
    } cases[] = {
        {"image not base64", "<Bild>iVBO", "<Bild>!VBO", false, false, 0, 0, L"Bild"},
        {"image no PNG", "<Bild>iVBO", "<Bild>AAAA", false, false, 0, 0, L"Bild"},
        {"image missing", "<Bild>[^<]*</Bild>", "", false, false, 0, 0, L"Bild"},
        {"scale distance 0", "<Meter>[^<]*</Meter>", "<Meter>0</Meter>", true, false, 2, 5,
         L"Maßstab"},
        {"scale points on one pixel", "(<Punkt>\\s*<X>)[^<]*(</X>\\s*<Y>)[^<]*", "$016.9$024.7",
         true, false, 2, 5, L"Maßstab"},
        {"antenna place no number", "<Richtung>[^<]*</Richtung>", "<Richtung>Nord</Richtung>", true,
         true, 1, 5, L"Antenne"},
        {"area corner no number", "(<Bereich>\\s*<Punkt>\\s*<X>)[^<]*", "$01x", true, true, 2, 0,
         L"Bereich"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Changes the first match only and starts from the good file each time, so every case has
        // a single damage.
        const std::string damaged = std::regex_replace(good, std::regex(c.pattern), c.replacement,
                                                       std::regex_constants::format_first_only);
        // A pattern that no longer fits the file format would leave the text as it was and test
        // nothing; this stops the case there.
        ASSERT_NE(damaged, good);
        ASSERT_TRUE(writeFileBytes(path("damaged.xml"), damaged));
        ASSERT_TRUE(io()->loadXML(wxString::FromUTF8(path("damaged.xml").c_str())));
        const SitePlan& plan = io()->getSitePlan();
        EXPECT_EQ(plan.hasImage(), c.image);
        EXPECT_EQ(plan.hasScale(), c.scale);
        EXPECT_EQ(plan.antennas().size(), c.antennas);
        EXPECT_EQ(plan.area().size(), c.corners);
        // Damage to the plan must not reach the configuration table.
        EXPECT_EQ(m_Table->GetValue(m_Table->getIndex(1, GridTable::ANTENNA), 1), L"Yagi Ü");
        if (c.problem)
        {
            ASSERT_EQ(io()->getLoadProblems().size(), 1u);
            EXPECT_NE(io()->getLoadProblems()[0].Find(c.problem), wxNOT_FOUND)
                << io()->getLoadProblems()[0];
        }
        else
            EXPECT_TRUE(io()->getLoadProblems().empty());
    }

    // Labels and the print frame are optional, as in projects saved before there were any; a
    // damaged one is left out and named.
    struct Label
    {
        const char* name;
        // [\s\S] stands for any character including line breaks, which "." does not match. The
        // greedy form runs to the last end tag and so removes both labels, while the lazy *? in
        // the one-corner case stops after the first point.
        const char* pattern;
        const char* replacement;
        // Labels are dropped one at a time: a damaged one leaves 1 of 2. Damage to the print frame
        // leaves both.
        size_t labels;
        // The frame is kept or dropped as a whole. In the case without area the first corner gets
        // y = 4/3, which is the y of the opposite corner in fillPlan(), so the height is 0.
        bool printFrame;
        // Null means that the part is simply absent, which is allowed and must not be reported.
        const wchar_t* problem;
    } labels[] = {
        {"no labels", "<Beschriftung>[\\s\\S]*</Beschriftung>", "", 0, true, nullptr},
        {"a place no number", "(<Beschriftung>\\s*<X>)[^<]*", "$01-", 1, true, L"Beschriftung"},
        {"an empty text", "<Text>Stra[^<]*</Text>", "<Text/>", 1, true, L"Beschriftung"},
        {"no print frame", "<Druckbereich>[\\s\\S]*</Druckbereich>", "", 2, false, nullptr},
        {"print frame corner no number", "(<Druckbereich>\\s*<Punkt>\\s*<X>)[^<]*", "$01inf", 2,
         false, L"Druckbereich"},
        {"print frame one corner", "(<Druckbereich>\\s*)<Punkt>[\\s\\S]*?</Punkt>", "$01", 2, false,
         L"Druckbereich"},
        {"print frame spans no area", "(<Druckbereich>\\s*<Punkt>\\s*<X>[^<]*</X>\\s*<Y>)[^<]*",
         "$011.3333333333333333", 2, false, L"Druckbereich"},
    };
    for (const Label& c : labels)
    {
        SCOPED_TRACE(c.name);
        const std::string changed = std::regex_replace(good, std::regex(c.pattern), c.replacement,
                                                       std::regex_constants::format_first_only);
        ASSERT_NE(changed, good);
        ASSERT_TRUE(writeFileBytes(path("labels.xml"), changed));
        ASSERT_TRUE(io()->loadXML(wxString::FromUTF8(path("labels.xml").c_str())));
        EXPECT_EQ(io()->getSitePlan().labels().size(), c.labels);
        EXPECT_EQ(io()->getSitePlan().hasPrintFrame(), c.printFrame);
        // The neighbouring parts of the plan stay whole whichever label or frame is damaged.
        EXPECT_EQ(io()->getSitePlan().area().size(), 5u);
        ASSERT_EQ(io()->getLoadProblems().size(), c.problem ? 1u : 0u);
        if (c.problem)
        {
            EXPECT_NE(io()->getLoadProblems()[0].Find(c.problem), wxNOT_FOUND)
                << io()->getLoadProblems()[0];
        }
    }

    // Buildings and the access height are optional, as in projects saved before there were
    // any; a damaged one is left out and named, a damaged height falls back to 3 m.
    struct Space
    {
        const char* name;
        // "<Höhe>" with its bracket cannot match inside "<Zugangshöhe>", so the first hit is the
        // height of the first building. The case with two corners removes the point (0.2, 1.3)
        // from the triangle and leaves too few for an area.
        const char* pattern;
        const char* replacement;
        size_t buildings;
        // 2/3 is the height from fillPlan() and must survive damage elsewhere; 3.0 is expected
        // when the entry is absent, no number or negative.
        double access;
        // A damaged building is reported by its name, which is empty for the second one. For the
        // access height and the verdict the message says which value applies instead.
        const wchar_t* problem;
    } spaces[] = {
        {"none of them", "<Gebäude>[\\s\\S]*</Zugangshöhe>", "", 0, 3.0, nullptr},
        {"a height no number", "<Höhe>[^<]*</Höhe>", "<Höhe>hoch</Höhe>", 1, 2.0 / 3.0,
         L"Gebäude \"Nachbarhaus"},
        {"a negative height", "<Höhe>[^<]*</Höhe>", "<Höhe>-2</Höhe>", 1, 2.0 / 3.0,
         L"Gebäude \"Nachbarhaus"},
        {"two corners only", "<Punkt>\\s*<X>0\\.2[0-9]*</X>\\s*<Y>1\\.3[0-9]*</Y>\\s*</Punkt>", "",
         1, 2.0 / 3.0, L"Gebäude \"\""},
        {"access height no number", "<Zugangshöhe>[^<]*", "<Zugangshöhe>drei", 2, 3.0,
         L"nicht zugänglich"},
        {"access height negative", "<Zugangshöhe>[^<]*", "<Zugangshöhe>-1", 2, 3.0,
         L"es gilt 3,0 m"},
        {"declared verdict unknown", "<Urteil>[^<]*", "<Urteil>beides", 2, 2.0 / 3.0,
         L"es gilt die Draufsicht"},
    };
    for (const Space& c : spaces)
    {
        SCOPED_TRACE(c.name);
        const std::string changed = std::regex_replace(good, std::regex(c.pattern), c.replacement,
                                                       std::regex_constants::format_first_only);
        ASSERT_NE(changed, good);
        ASSERT_TRUE(writeFileBytes(path("space.xml"), changed));
        ASSERT_TRUE(io()->loadXML(wxString::FromUTF8(path("space.xml").c_str())));
        EXPECT_EQ(io()->getSitePlan().buildings().size(), c.buildings);
        // Allows a few units in the last place; exactness is the matter of the round-trip test.
        EXPECT_DOUBLE_EQ(io()->getSitePlan().accessHeight(), c.access);
        EXPECT_EQ(io()->getSitePlan().area().size(), 5u);
        // An absent part gives no message and a damaged one exactly one, so one damage is not
        // reported twice.
        ASSERT_EQ(io()->getLoadProblems().size(), c.problem ? 1u : 0u);
        if (c.problem)
        {
            EXPECT_NE(io()->getLoadProblems()[0].Find(c.problem), wxNOT_FOUND)
                << io()->getLoadProblems()[0];
        }
    }
}
