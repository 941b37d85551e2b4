// Computing an antenna's near fields with the NEC2 engine: plan, names, runs, edge check.
#include "necjob.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <sstream>
#include <unistd.h>

#include "farfield.h"
#include "necsegments.h"
#include "necslabs.h"

namespace
{
// Decks are text of a few kilobytes; anything far larger is not one.
const std::streamoff kMaxDeckBytes = 4 * 1024 * 1024;

NecJobError jobError(NecJobStatus status, const std::string& path = std::string())
{
    NecJobError e;
    e.status = status;
    e.path = path;
    return e;
}

std::string readWhole(std::ifstream& in)
{
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A number as the C library writes it with "%g", whatever the user's locale.
std::string plainNumber(double v)
{
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << v;
    return s.str();
}

std::string inFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

bool exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// The structure as the engine builds it, after the deck's own moves and copies: a run of
// the geometry alone in a temporary folder of its own.
NecJobError structureExtent(const NecDeck& deck, const std::string& engine,
                            const NecRunner::Progress& progress, double (&min)[3], double (&max)[3],
                            std::vector<NecSegment>& segments)
{
    std::error_code ec;
    const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    std::string dir = (ec ? std::string("/tmp") : tmp.string()) + "/qv-geometry-XXXXXX";
    if (!mkdtemp(dir.data()))
        return jobError(NecJobStatus::NoTempFile);
    std::string text;
    NecJobError error;
    {
        NecRunner geometry(engine);
        geometry.add(deck.writeGeometry(), dir + "/geometry.out", necOutputEstimate(0, 0));
        if (geometry.run(progress, 1))
        {
            std::ifstream out(dir + "/geometry.out", std::ios::binary);
            text = readWhole(out);
        }
        else if (geometry.wasCancelled())
            error.status = NecJobStatus::Cancelled;
        else
        {
            error.status = NecJobStatus::EngineFailed;
            error.run = geometry.getError();
        }
    }
    std::filesystem::remove_all(dir, ec);
    if (error.status != NecJobStatus::Done)
        return error;
    readNecSegments(text, segments);
    if (!necSegmentExtent(segments, min, max))
        return jobError(NecJobStatus::NoStructure);
    return NecJobError();
}

unsigned enginesAtOnce(const NecJob& job)
{
    if (job.parallel > 0)
        return job.parallel;
    // One engine per core: the field kinds first, slabs of a field where cores are left.
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    return unsigned(std::clamp(cores, 1L, 256L));
}

// A folder of its own for the outputs of slab runs, gone with the job; named like the
// runner's work folders, so that what a killed program leaves is cleared the same way.
struct SlabFolder
{
    std::string path;
    bool make()
    {
        if (!path.empty())
            return true;
        std::error_code ec;
        std::string tmpl = (std::filesystem::temp_directory_path(ec) / "qv-nec-XXXXXX").string();
        if (ec || !mkdtemp(tmpl.data()))
            return false;
        path = tmpl;
        return true;
    }
    ~SlabFolder()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
};
} // namespace

NecJobError readNecDeckFile(const std::string& path, NecDeck& deck)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() > kMaxDeckBytes)
        return jobError(NecJobStatus::DeckUnreadable, path);
    in.seekg(0);
    if (!deck.read(readWhole(in)))
    {
        NecJobError e = jobError(NecJobStatus::DeckRefused, path);
        e.deck = deck.getError();
        return e;
    }
    return NecJobError();
}

NecPlan planNecJob(const NecDeck& deck, const NecJob& job, const NecRunner::Progress& progress)
{
    NecPlan plan;
    if (job.engine.empty())
    {
        plan.error = jobError(NecJobStatus::NoEngine);
        return plan;
    }
    plan.error = structureExtent(deck, job.engine, progress, plan.min, plan.max, plan.segments);
    if (plan.error.status != NecJobStatus::Done)
        return plan;

    NecRequest& request = plan.request;
    double deckMHz = 0;
    if (job.bandMHz > 0)
    {
        request.mhz = job.bandMHz;
        plan.source = NecFrequencySource::Band;
    }
    else if (deck.getFrequency(deckMHz))
    {
        request.mhz = deckMHz;
        plan.source = NecFrequencySource::Deck;
    }
    // Far enough out for the far-field safety distance and at least the reactive near field.
    double margin = request.mhz > 0 ? double(reactiveNearFieldDistance(request.mhz)) : 5.0;
    if (std::isfinite(job.farDistance))
        margin = std::max(margin, job.farDistance);
    request.grid = suggestNecGrid(plan.min, plan.max, margin, suggestNecSpacing(request.mhz),
                                  deck.hasGround());
    return plan;
}

std::string necNamePart(const std::string& text)
{
    static const std::pair<unsigned char, const char*> spelled[] = {
        {0xA4, "ae"}, {0xB6, "oe"}, {0xBC, "ue"}, {0x84, "Ae"},
        {0x96, "Oe"}, {0x9C, "Ue"}, {0x9F, "ss"}};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The umlauts and sharp s are two bytes in UTF-8, the first 0xC3.
        if (c == 0xC3 && i + 1 < text.size())
        {
            const unsigned char next = static_cast<unsigned char>(text[i + 1]);
            const auto it = std::find_if(std::begin(spelled), std::end(spelled),
                                         [next](const auto& p) { return p.first == next; });
            if (it != std::end(spelled))
            {
                out += it->second;
                ++i;
                continue;
            }
        }
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        // Every other character, of whatever length, and every run of them and of
        // underscores becomes one underscore.
        const char put = plain ? char(c) : '_';
        if (put != '_' || out.empty() || out.back() != '_')
            out += put;
    }
    const std::size_t b = out.find_first_not_of('_');
    if (b == std::string::npos)
        return std::string();
    return out.substr(b, out.find_last_not_of('_') - b + 1);
}

void necOutputNames(const NecJob& job, double mhz, std::string (&paths)[2])
{
    std::string base = necNamePart(job.antenna);
    if (base.empty())
        base = necNamePart(std::filesystem::path(job.deckName).stem().string());
    if (base.empty())
        base = necNamePart(job.unnamed);
    if (base.empty())
        base = "NEC";
    base = inFolder(job.folder, base + "_" + necNamePart(plainNumber(mhz)) + "MHz_");
    for (int n = 1;; ++n)
    {
        const std::string suffix = n == 1 ? std::string() : "_" + std::to_string(n);
        paths[0] = base + "E" + suffix + ".out";
        paths[1] = base + "H" + suffix + ".out";
        if (!exists(paths[0]) && !exists(paths[1]))
            return;
    }
}

NecJobResult runNecJob(const NecDeck& deck, const NecJob& job, const NecRequest& request,
                       const NecRunner::Progress& progress)
{
    NecJobResult result;
    if (job.engine.empty())
    {
        result.error = jobError(NecJobStatus::NoEngine);
        return result;
    }
    std::error_code ec;
    std::filesystem::create_directories(job.folder, ec);
    if (!std::filesystem::is_directory(job.folder, ec))
    {
        result.error = jobError(NecJobStatus::NoFolder, job.folder);
        return result;
    }

    std::string paths[2];
    necOutputNames(job, request.mhz, paths);
    const bool kinds[2] = {request.e, request.h};
    const unsigned cores = enginesAtOnce(job);
    const unsigned slabs =
        job.slabs > 0
            ? job.slabs
            : necSlabCount(request.grid.points(), unsigned(kinds[0]) + unsigned(kinds[1]), cores);
    SlabFolder slabFolder;
    std::vector<std::string> parts[2];
    NecRunner runner(job.engine);
    for (int k = 0; k < 2; ++k)
        if (kinds[k])
        {
            result.decks[k] = deck.write(request.mhz, k == 0, request.grid);
            const std::vector<std::string> decks = necSlabDecks(result.decks[k], slabs);
            const unsigned long long bytes =
                necOutputEstimate(request.grid.points() / decks.size(), 0);
            if (decks.size() == 1)
            {
                runner.add(result.decks[k], paths[k], bytes);
                continue;
            }
            if (!slabFolder.make())
            {
                result.error = jobError(NecJobStatus::EngineFailed);
                result.error.run.problem = NecRunProblem::NoWorkFolder;
                return result;
            }
            for (std::size_t i = 0; i < decks.size(); ++i)
            {
                parts[k].push_back(slabFolder.path + "/" + std::to_string(k) + "-" +
                                   std::to_string(i) + ".out");
                runner.add(decks[i], parts[k].back(), bytes);
            }
        }
    if (!runner.run(progress, cores))
    {
        if (runner.wasCancelled())
            result.error = jobError(NecJobStatus::Cancelled);
        else
        {
            result.error = jobError(NecJobStatus::EngineFailed);
            result.error.run = runner.getError();
        }
        return result;
    }
    for (int k = 0; k < 2; ++k)
        if (kinds[k] && !parts[k].empty() && !joinNecSlabs(result.decks[k], parts[k], paths[k]))
        {
            result.error = jobError(NecJobStatus::EngineFailed);
            result.error.run.problem = NecRunProblem::OutputNotCreated;
            result.error.run.file = paths[k];
            result.error.run.systemError = errno;
            for (int j = 0; j < k; ++j)
                if (kinds[j])
                    unlink(paths[j].c_str());
            return result;
        }
    for (int k = 0; k < 2; ++k)
        if (kinds[k])
            result.outputs[k] = paths[k];
    result.engineVersion = necEngineVersion(job.engine);
    if (result.engineVersion.empty())
        result.engineVersion = "nec2c";
    return result;
}

bool necGridTooSmall(const std::vector<EnvelopeSource>& sources)
{
    if (sources.empty())
        return false;
    for (VIEWS v : {VIEW_XZ, VIEW_YZ, VIEW_XY})
        if (limitAtGridEdge(sources, v))
            return true;
    return false;
}
