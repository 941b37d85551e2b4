// Times loading project files against baselines measured in the same run:
// - a project with a 20 MB site plan, against merely reading the file's bytes; and the
//   plain wxXmlDocument::Load on smaller plans, whose time grows with the square of the
//   plan's size;
// - projects of 50, 100 and 200 configurations, each with small E and H near fields, into
//   the table of a real configuration window, against the parse of the same file: the time
//   per configuration must stay flat as the table grows.
// Runs under a display (xvfb-run -a build/bench/bench_project_load_bench); with the argument
// --configurations N only a project of N configurations is loaded, e.g. for a profiler.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <time.h>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>

#include "../tests/gui/griddata_access.h"
#include "list.h"
#include "project/io.h"
#include "readnec.h"
#include "siteplan.h"
#include "table/griddata.h"
#include "xmlread.h"

namespace
{
class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

double cpuNow()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The best of several runs, as time passed and as this process's processor time: on a busy
// machine the first waits for the processor, the second does not.
struct Timing
{
    double wall = 1e30;
    double cpu = 1e30;
};

Timing measure(const std::function<void()>& f, int runs)
{
    Timing best;
    for (int i = 0; i < runs; ++i)
    {
        const double cpu = cpuNow();
        const auto start = std::chrono::steady_clock::now();
        f();
        const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
        best.wall = std::min(best.wall, d.count());
        best.cpu = std::min(best.cpu, cpuNow() - cpu);
    }
    return best;
}

// The least any loader must do: get the file's bytes into memory.
std::size_t readBytes(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    std::vector<char> buffer(std::filesystem::file_size(path));
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
    return got;
}

// A PNG file of `bytes` bytes: a real header of a large image, then noise, as a photo's
// compressed data would be. The project code reads only the header.
std::vector<unsigned char> planImage(std::size_t bytes)
{
    static const unsigned char header[] = {0x89, 'P',  'N',  'G',  0x0D, 0x0A, 0x1A, 0x0A, 0x00,
                                           0x00, 0x00, 0x0D, 'I',  'H',  'D',  'R',  0x00, 0x00,
                                           0x0F, 0xA0, 0x00, 0x00, 0x0B, 0xB8, 0x08, 0x02, 0x00,
                                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    std::vector<unsigned char> image(header, header + sizeof header);
    std::mt19937 rng(3);
    while (image.size() < bytes)
        image.push_back(static_cast<unsigned char>(rng()));
    return image;
}

// Writes a project with a plan image of `bytes` bytes and no configurations.
bool writePlanProject(const std::string& path, std::size_t bytes)
{
    FileIO* io = FileIO::getInstance();
    if (io->getSitePlan().setImage(planImage(bytes)) != PlanImageCheck::Ok)
        return false;
    io->getSitePlan().setNorth(12.5);
    const bool ok = io->saveXML(wxString::FromUTF8(path.c_str()));
    io->getSitePlan().clear();
    return ok;
}

bool parseOnly(const std::string& path)
{
    wxFileInputStream in(wxString::FromUTF8(path.c_str()));
    wxXmlDocument doc;
    XmlReadNotes notes;
    return in.IsOk() && readXmlDocument(in, doc, notes);
}

bool parseWithWxLoad(const std::string& path)
{
    wxFileInputStream in(wxString::FromUTF8(path.c_str()));
    wxXmlDocument doc;
    return in.IsOk() && doc.Load(in, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES);
}

void fillNearField(ReadNEC& d, bool eField, int col)
{
    d.isEField(eField);
    d.setNumX(21);
    d.setNumY(21);
    d.setNumZ(11);
    d.m_MinX = d.m_MinY = -10.0f;
    d.m_MaxX = d.m_MaxY = 10.0f;
    d.m_MaxZ = 10.0f;
    d.m_Frequency = 14.2f;
    d.setReferencePower(100.0f);
    d.setGeometrySize(2);
    d.newNearField();
    d.newGeometry();
    for (unsigned i = 0; i < 21; ++i)
        for (unsigned j = 0; j < 21; ++j)
            d.setRawValueXY(i, j, float(i + j + col));
    for (unsigned i = 0; i < 21; ++i)
        for (unsigned j = 0; j < 11; ++j)
        {
            d.setRawValueXZ(i, j, float(i * j));
            d.setRawValueYZ(i, j, float(i + 2 * j));
        }
    d.setGeometry(0, 0, -5, 10, 0, 5, 10);
    d.setGeometry(1, 0, 0, 0, 0, 0, 10);
    d.setFileName("/daten/dipol_" + std::to_string(col) + (eField ? "_E.out" : "_H.out"));
}

// Writes a project of `columns` configurations, each with its inputs and two near fields,
// through the table of the given window.
bool writeConfigurationProject(Grid* grid, const std::string& path, int columns)
{
    GridTable* table = grid->getTable();
    GridTable::LayoutHold hold(*table);
    table->Clear();
    table->AppendCols(size_t(columns));
    for (int col = 0; col < columns; ++col)
    {
        table->SetValue(col, GridTable::FREQUENCY, "14,2");
        table->SetValue(col, GridTable::POWER_PEP, std::to_string(50 + col));
        table->SetValue(col, GridTable::ANTENNA, "Dipol " + std::to_string(col % 7));
        table->SetValue(col, GridTable::CABLE_TYPE, "RG 58 CU");
        table->SetValue(col, GridTable::CABLE_LENGTH, "20");
        for (int row = 0; row < table->GetNumberRows(); ++row)
        {
            const wxString label = table->GetRowLabelValue(row);
            if (label == "E-Nahfelddatei" || label == "H-Nahfelddatei")
            {
                fillNearField(*GridTableCells::at(*table, row, col)->getNecData(), label[0] == 'E',
                              col);
            }
        }
    }
    return grid->save(wxString::FromUTF8(path.c_str()));
}
} // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    {
        std::fputs("no display: run under xvfb-run\n", stderr);
        return 1;
    }
    wxLog::EnableLogging(false);
    // The project reader's trace lines would swamp the figures.
    std::freopen("/dev/null", "w", stderr);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    std::string tmpl = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        return 1;
    const std::filesystem::path dir = tmpl;
    bool ok = true;

    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1200, 800));
    auto* grid = new Grid(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "grid");
    std::vector<ReadNEC*> nearFields;
    auto* list = new NearFieldList(frame, wxID_ANY, nearFields);
    frame->Show();
    FileIO* io = FileIO::getInstance();

    std::vector<int> sizes = {50, 100, 200};
    const bool configurationsOnly = argc == 3 && std::string(argv[1]) == "--configurations";
    if (configurationsOnly)
        sizes = {std::atoi(argv[2])};

    // A large site plan.
    const std::string plan = (dir / "plan.xml").string();
    if (!configurationsOnly)
    {
        ok = ok && writePlanProject(plan, std::size_t(20) << 20);
        const double fileMB = double(std::filesystem::file_size(plan)) / 1e6;
        readBytes(plan); // into the page cache
        std::size_t sink = 0;
        const Timing floor = measure([&] { sink += readBytes(plan); }, 5);
        const Timing parse = measure([&] { ok = parseOnly(plan) && ok; }, 3);
        const Timing load =
            measure([&] { ok = io->loadXML(wxString::FromUTF8(plan.c_str())) && ok; }, 3);
        ok = ok && sink > 0 && io->getSitePlan().hasImage() &&
             io->getSitePlan().imageBytes().size() == (std::size_t(20) << 20);
        const std::string again = (dir / "again.xml").string();
        const Timing save =
            measure([&] { ok = io->saveXML(wxString::FromUTF8(again.c_str())) && ok; }, 2);
        std::printf("\nproject with a 20 MiB site plan, %.1f MB (times: passed, processor)\n",
                    fileMB);
        std::printf("read bytes (floor):      %8.1f ms %8.1f ms\n", floor.wall * 1e3,
                    floor.cpu * 1e3);
        std::printf("parse (readXmlDocument): %8.1f ms %8.1f ms   parse / floor %6.1f\n",
                    parse.wall * 1e3, parse.cpu * 1e3, parse.wall / floor.wall);
        std::printf("FileIO::loadXML:         %8.1f ms %8.1f ms   load / floor  %6.1f "
                    "(goal: well under 1 s)\n",
                    load.wall * 1e3, load.cpu * 1e3, load.wall / floor.wall);
        std::printf("FileIO::saveXML:         %8.1f ms %8.1f ms   save / floor  %6.1f\n",
                    save.wall * 1e3, save.cpu * 1e3, save.wall / floor.wall);

        std::printf("\nthe plain wxXmlDocument::Load against the parse, by plan size\n");
        for (std::size_t kib : {256, 512, 1024})
        {
            const std::string small = (dir / "small.xml").string();
            ok = ok && writePlanProject(small, kib << 10);
            const Timing fast = measure([&] { ok = parseOnly(small) && ok; }, 3);
            const Timing plain = measure([&] { ok = parseWithWxLoad(small) && ok; }, 1);
            std::printf(
                "plan %5zu KiB: parse %7.2f ms, wxXmlDocument::Load %8.1f ms, ratio %6.1f\n", kib,
                fast.wall * 1e3, plain.wall * 1e3, plain.wall / fast.wall);
        }
        io->getSitePlan().clear();
    }

    // Many configurations into the window's table.
    std::printf("\nprojects of many configurations, each with E and H near fields, into the "
                "table of a configuration window\n");
    double firstPerColumn = 0;
    for (int columns : sizes)
    {
        const std::string path = (dir / ("configs" + std::to_string(columns) + ".xml")).string();
        ok = ok && writeConfigurationProject(grid, path, columns);
        const Timing parse = measure([&] { ok = parseOnly(path) && ok; }, 3);
        const Timing load =
            measure([&] { ok = grid->load(wxString::FromUTF8(path.c_str())) && ok; }, 2);
        ok = ok && grid->getTable()->GetNumberCols() == columns &&
             int(nearFields.size()) == 2 * columns;
        const double perColumn = load.wall / columns;
        if (firstPerColumn == 0)
            firstPerColumn = perColumn;
        std::printf("%3d configurations: load %7.1f ms (processor %6.1f ms), %.2f ms each (x%.2f "
                    "of the first), parse %5.1f ms, load / parse %5.1f\n",
                    columns, load.wall * 1e3, load.cpu * 1e3, perColumn * 1e3,
                    perColumn / firstPerColumn, parse.wall * 1e3, load.wall / parse.wall);
    }

    io->unregisterList();
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    (void)list;
    std::filesystem::remove_all(dir);
    wxEntryCleanup();
    std::printf("\n%s\n", ok ? "all loads complete" : "A LOAD FAILED");
    return ok ? 0 : 1;
}
