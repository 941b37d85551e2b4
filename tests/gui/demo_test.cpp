// The demo a new user starts with, built the way a user would build it: the inverted V
// described from its template, its near fields computed with nec2c, the computed safety
// distances entered, and a drawn site plan with scale, antenna places, controllable area and
// labels. Run with QV_WRITE_DEMO=<path> (scripts/make-demo) to write it anew.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "antenna.h"
#include "griddata_access.h"
#include "guitest.h"
#include "helpers.h"
#include "necjob.h"
#include "necrun.h"
#include "project/io.h"
#include "readnec.h"
#include "siteplan/planview.h"
#include "table/griddata.h"
#include "table_fixture.h"
#include "testutil.h"

namespace
{
// The plan is drawn at 10 pixels a metre; places below are in metres from its top-left corner.
constexpr int kPixelsPerMetre = 10;

PlanPoint at(double x, double y)
{
    return PlanPoint{x * kPixelsPerMetre, y * kPixelsPerMetre};
}

wxRect metres(double x, double y, double w, double h)
{
    return wxRect(int(x * kPixelsPerMetre), int(y * kPixelsPerMetre), int(w * kPixelsPerMetre),
                  int(h * kPixelsPerMetre));
}

// A lot of 28 m by 34 m with the house at the street, the neighbour's lot and house to the
// east, the street to the south: flat colours, so that the PNG stays small.
std::vector<unsigned char> drawPlanImage()
{
    wxBitmap bitmap(56 * kPixelsPerMetre, 44 * kPixelsPerMetre, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(236, 236, 224)));
        dc.Clear();
        dc.SetPen(wxPen(wxColour(90, 90, 90), 2));
        dc.SetBrush(wxBrush(wxColour(206, 230, 190)));
        dc.DrawRectangle(metres(2, 2, 28, 34));  // own lot
        dc.DrawRectangle(metres(31, 2, 23, 34)); // neighbour's lot
        dc.SetBrush(wxBrush(wxColour(196, 150, 130)));
        dc.DrawRectangle(metres(4, 24, 9, 10));   // own house
        dc.DrawRectangle(metres(37, 10, 12, 11)); // neighbour's house
        dc.SetBrush(wxBrush(wxColour(200, 200, 200)));
        dc.SetPen(wxPen(wxColour(150, 150, 150), 1));
        dc.DrawRectangle(metres(17, 34, 4, 2)); // drive
        dc.DrawRectangle(metres(0, 37, 56, 7)); // street
        dc.SetPen(wxPen(*wxWHITE, 2, wxPENSTYLE_LONG_DASH));
        dc.DrawLine(0, int(40.5 * kPixelsPerMetre), 56 * kPixelsPerMetre,
                    int(40.5 * kPixelsPerMetre));
    }
    wxMemoryOutputStream out;
    EXPECT_TRUE(bitmap.ConvertToImage().SaveFile(out, wxBITMAP_TYPE_PNG));
    std::vector<unsigned char> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

void buildSitePlan(SitePlan& plan)
{
    plan.clear();
    ASSERT_EQ(plan.setImage(drawPlanImage()), PlanImageCheck::Ok);
    // The scale from the lot's northern boundary, 28 m long.
    ASSERT_TRUE(plan.setScale(at(2, 2), at(30, 2), 28));
    plan.setNorth(0);
    // The inverted V's mast in the garden, its wires north to south; the 2 m vertical on the
    // house.
    plan.setAntenna("Inverted V 40m", AntennaPlace{at(20, 17), 0});
    plan.setAntenna("Vertikal X-50", AntennaPlace{at(8.5, 29), 0});
    plan.setArea({at(2, 2), at(30, 2), at(30, 36), at(2, 36)});
    ASSERT_TRUE(plan.addLabel(PlanLabel{at(33, 26), "Nachbargrundstück, Wohnbebauung"}));
    ASSERT_TRUE(plan.addLabel(PlanLabel{at(24, 38), "Straße"}));
    // Both houses with their heights, so that the side views show them.
    ASSERT_TRUE(plan.addBuilding(
        PlanBuilding{"Wohnhaus", {at(4, 24), at(13, 24), at(13, 34), at(4, 34)}, 7.5}));
    ASSERT_TRUE(plan.addBuilding(
        PlanBuilding{"Nachbarhaus", {at(37, 10), at(49, 10), at(49, 21), at(37, 21)}, 8.5}));
}

void setStation()
{
    FileIO* io = FileIO::getInstance();
    io->setFirstName("Erika");
    io->setLastName("Musterfrau");
    io->setCall("DL0DEMO");
    io->setCallClass("A");
    io->setStreet("Musterweg");
    io->setStreetNumber("12");
    io->setPLZ("12345");
    io->setCity("Musterstadt");
    io->setPhoneNumber("0123 456789");
    io->setEmail("erika.musterfrau@example.org");
    io->setStationStreet("");
    io->setStationStreetNumber("");
    io->setStationPLZ("");
    io->setStationCity("");
    io->setCount("0");
    io->setLastDate("");
}

float cellValue(GridTable& t, int col, GridTable::ID id)
{
    return GridTableCells::at(t, t.getIndex(col, id), col)->getFloatValue();
}

// Describes the inverted V in column col as the antenna dialog does, fills gain and height
// from nec2c's analysis and computes the near fields, on a larger grid while the envelope
// reaches the grid's edge; then enters the computed safety distance.
void describeAndCompute(Grid& grid, int col, const std::string& engine, const std::string& folder)
{
    GridTable& t = *grid.getTable();
    AntennaModel model;
    AntennaError error;
    ASSERT_TRUE(buildAntenna("invertedv", {{"mhz", "7.1"}}, model, error));
    AntennaAnalysis analysis;
    NecRunError engineError;
    ASSERT_EQ(analyseAntenna(engine, model, analysis, engineError), AntennaRunProblem::None);
    t.SetValue(col, GridTable::ANTENNA_GAIN, germanNumber(analysis.ground.gain, 2));
    t.SetValue(col, GridTable::HEIGHT, germanNumber(model.lowest(), 2));

    NecDeck deck;
    ASSERT_TRUE(deck.read(writeAntennaDeck(model)));
    AntennaDescription description;
    description.key = model.key;
    description.values = model.values;
    description.analysed = true;
    description.analysis = analysis;

    NecJob job;
    job.engine = engine;
    job.folder = folder;
    job.antenna = std::string(t.antennaName(col).utf8_str());
    job.deckName = "invertedv.nec";
    job.bandMHz = t.columnFrequency(col);
    job.farDistance = cellValue(t, col, GridTable::DISTANCE_FAR);
    job.power = t.nearFieldPower(col);
    job.safetydB = cellValue(t, col, GridTable::SAFETY_MARGIN_NEAR);
    const NecPlan plan = planNecJob(deck, job);
    ASSERT_EQ(plan.error.status, NecJobStatus::Done);
    NecRequest request = plan.request;
    for (int tries = 0;; ++tries)
    {
        ASSERT_LT(tries, 4);
        ASSERT_TRUE(grid.runNearFields(
            col, deck, "invertedv.nec", request, [](double) { return true; }, description));
        if (!grid.envelopeAtGridEdge(col, deck.hasGround()))
            break;
        request.grid = enlargeNecGrid(request.grid, deck.hasGround());
    }
    ASSERT_TRUE(grid.enterComputedRadius(col));
}

// Three configurations: the inverted V on 40 m with SSB and with CW at full power, and a
// 2 m vertical whose far-field distance is all it needs.
void buildDemo(Grid& grid, const std::string& folder)
{
    setStation();
    const GridTable::ID ids[] = {
        GridTable::FREQUENCY,    GridTable::POWER_PEP,  GridTable::TXRX_RATIO,
        GridTable::MODULATION,   GridTable::ANTENNA,    GridTable::CABLE_TYPE,
        GridTable::CABLE_LENGTH, GridTable::EXTRA_LOSS, GridTable::SAFETY_MARGIN_NEAR};
    const char* columns[][9] = {
        {"7", "100", "0,5", "J3E", "Inverted V 40m", "Aircell 7", "25", "0,3", "3"},
        {"7", "750", "0,5", "A1A", "Inverted V 40m", "Aircell 7", "25", "0,3", "3"},
        {"144", "50", "0,5", "F3E", "Vertikal X-50", "EcoFlex 10", "18", "0,2", "3"},
    };
    GridTable& t = *grid.getTable();
    while (t.GetNumberCols() > 0)
        t.DeleteCols(0, 1);
    for (int c = 0; c < 3; ++c)
    {
        t.AppendCols(1);
        for (size_t i = 0; i < sizeof ids / sizeof ids[0]; ++i)
            t.SetValue(c, ids[i], wxString::FromUTF8(columns[c][i]));
    }
    t.SetValue(2, GridTable::ANTENNA_GAIN, "4,5");
    t.SetValue(2, GridTable::HEIGHT, "12");

    const char* path = std::getenv("PATH");
    const std::string engine = findNecEngine(path ? path : "");
    ASSERT_FALSE(engine.empty());
    for (int c : {0, 1})
        describeAndCompute(grid, c, engine, folder);
    buildSitePlan(FileIO::getInstance()->getSitePlan());
}

std::vector<wxString> tableTexts(GridTable& t)
{
    std::vector<wxString> texts;
    for (int c = 0; c < t.GetNumberCols(); ++c)
    {
        for (int r = 0; r < t.GetNumberRows(); ++r)
            texts.push_back(t.GetValue(r, c));
    }
    return texts;
}

// The project as written, with the outputs named without the folder they were computed in.
void saveWithoutFolder(Grid& grid, const std::string& folder, const std::string& path)
{
    ASSERT_TRUE(grid.save(wxString::FromUTF8(path)));
    std::string xml = readFileBytes(path);
    const std::string prefix = folder + "/";
    for (size_t at = xml.find(prefix); at != std::string::npos; at = xml.find(prefix, at))
        xml.erase(at, prefix.size());
    ASSERT_TRUE(writeFileBytes(path, xml));
}
} // namespace

// The shipped demo is what the program builds from the demo's inputs, and shows what the
// program can do: near fields from a described antenna, safety distances no smaller than
// computed, every antenna on the plan inside the controllable area.
TEST(Demo, ShippedProjectMatchesWhatTheProgramBuilds)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    TempDir dir;
    const std::string folder = dir.file("Dokumente");
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(folder)));
    FileIO* io = FileIO::getInstance();
    const wxString oldDocuments = io->getDocumentsPath();
    io->setDocumentsPath(wxString::FromUTF8(folder));
    wxFrame* frame = new wxFrame(testFrame(), wxID_ANY, "Demo");
    Grid* grid = new Grid(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "grid");
    buildDemo(*grid, folder);
    io->setDocumentsPath(oldDocuments);
    GridTable& t = *grid->getTable();
    ASSERT_EQ(t.GetNumberCols(), 3);
    const std::vector<wxString> built = tableTexts(t);
    std::vector<ReadNEC> builtFields;
    for (int c : {0, 1})
        for (int row : {kRowE, kRowH})
            builtFields.push_back(*GridTableCells::at(t, row, c)->getNecData());

    if (const char* out = std::getenv("QV_WRITE_DEMO"))
        saveWithoutFolder(*grid, folder, out);

    const wxString shipped = wxString::FromUTF8(testDataPath("../../resources/demoProject.xml"));
    io->setCall("");
    io->getSitePlan().clear();
    ASSERT_TRUE(grid->load(shipped));
    EXPECT_EQ(io->getCall(), "DL0DEMO");
    EXPECT_EQ(tableTexts(t), built);
    size_t k = 0;
    for (int c : {0, 1})
        for (int row : {kRowE, kRowH})
        {
            SCOPED_TRACE(k);
            const ReadNEC& a = builtFields[k++];
            const ReadNEC* b = GridTableCells::at(t, row, c)->getNecData();
            EXPECT_FALSE(b->isOutdated());
            EXPECT_FALSE(GridTableCells::at(t, row, c)->getAntenna().empty());
            ASSERT_EQ(b->getNumX(), a.getNumX());
            ASSERT_EQ(b->getNumY(), a.getNumY());
            int differing = 0;
            for (unsigned i = 0; i < a.getNumX(); ++i)
                for (unsigned j = 0; j < a.getNumY(); ++j)
                    differing += std::fabs(b->getRawValueXY(i, j) - a.getRawValueXY(i, j)) >
                                 1e-5f * std::fabs(a.getRawValueXY(i, j));
            EXPECT_EQ(differing, 0);
        }

    // The demo's verdicts: distances entered as computed, and everything on the plan inside.
    for (int c : {0, 1})
    {
        EXPECT_GT(cellValue(t, c, GridTable::DISTANCE_NEAR), 0.0f);
        EXPECT_FALSE(t.nearDistanceTooSmall(c));
        EXPECT_FALSE(grid->envelopeAtGridEdge(c, true));
    }
    const SitePlan& plan = io->getSitePlan();
    ASSERT_TRUE(plan.hasImage());
    EXPECT_TRUE(plan.hasArea());
    EXPECT_EQ(plan.labels().size(), 2u);
    EXPECT_EQ(plan.buildings().size(), 2u);
    PlanView view(*frame);
    view.computeEnvelopes([](int) { return true; });
    const std::vector<PlanConfig> configs = view.configs();
    ASSERT_EQ(configs.size(), 3u);
    for (const PlanConfig& c : configs)
    {
        SCOPED_TRACE(c.antenna);
        EXPECT_TRUE(c.verdict.inside) << planVerdictText(c).ToStdString(wxConvUTF8);
    }
    frame->Destroy();
    processEvents();
    io->getSitePlan().clear();
}
