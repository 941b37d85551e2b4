// Computing an antenna's near fields with the NEC2 engine: plan, names, runs, edge check.
#include "necjob.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <thread>

#include "farfield.h"
#include "necsegments.h"
#include "necslabs.h"
#include "readnec.h"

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

// Whether anything has the name, a link to nothing as well.
bool taken(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::symlink_status(std::filesystem::u8path(path), ec).type() !=
           std::filesystem::file_type::not_found;
}

// Names of outputs stay well within what file systems take (255 bytes) with the frequency,
// the field kind and a number added; the project keeps the antenna's full name.
const std::size_t kNameBytes = 100;

// The structure as the engine builds it, after the deck's own moves and copies: a run of
// the geometry alone in a temporary folder of its own.
NecJobError structureExtent(const NecDeck& deck, const NecJob& job,
                            const NecRunner::Progress& progress, double (&min)[3], double (&max)[3],
                            std::vector<NecSegment>& segments)
{
    const NecWorkFolder dir("geometry");
    if (dir.path().empty())
        return jobError(NecJobStatus::NoTempFile);
    std::string text;
    {
        NecRunner geometry(job.engine);
        geometry.setTimeout(job.geometrySeconds);
        geometry.add(deck.writeGeometry(), dir.path() + "/geometry.out", necOutputEstimate(0, 0));
        if (!geometry.run(progress, 1))
        {
            NecJobError error = jobError(geometry.wasCancelled() ? NecJobStatus::Cancelled
                                                                 : NecJobStatus::EngineFailed);
            error.run = geometry.getError();
            return error;
        }
        std::ifstream out(std::filesystem::u8path(dir.path() + "/geometry.out"), std::ios::binary);
        text = readWhole(out);
    }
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
    const unsigned cores = std::thread::hardware_concurrency(); // 0 when unknown
    return std::clamp(cores, 1u, 256u);
}

// A spacing of 1, 2 or 5 times a power of ten, not below `least`.
double roundSpacingUp(double least)
{
    const double decade = std::pow(10.0, std::floor(std::log10(least)));
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (f * decade >= least * (1 - 1e-9))
            return f * decade;
    return 10 * decade;
}

// Computes both fields on a coarse grid in `folder` and loads them; false with the error when
// the engine fails or is cancelled, false without one when the data cannot be read.
bool runCoarse(const NecDeck& deck, const NecJob& job, const NecGrid& grid, double mhz,
               const std::string& folder, const NecRunner::Progress& progress, ReadNEC (&data)[2],
               NecJobError& error)
{
    NecRunner runner(job.engine);
    for (int k = 0; k < 2; ++k)
        runner.add(deck.write(mhz, k == 0, grid), folder + (k == 0 ? "/e.out" : "/h.out"),
                   necOutputEstimate(grid.points(), 0));
    if (!runner.run(progress, enginesAtOnce(job)))
    {
        error =
            jobError(runner.wasCancelled() ? NecJobStatus::Cancelled : NecJobStatus::EngineFailed);
        error.run = runner.getError();
        return false;
    }
    for (int k = 0; k < 2; ++k)
        if (!data[k].load(folder + (k == 0 ? "/e.out" : "/h.out"), nullptr))
        {
            error = NecJobError(); // the grid as suggested, then
            return false;
        }
    return true;
}

// What a coarse look at a box found.
enum class CoarseLook
{
    Inside,  // the limit, and where it lies
    AtEdge,  // the limit reaches the coarse grid's edge: the box is too small
    Nothing, // no point over the limit, or data that cannot be read
    Failed   // the engine failed or was cancelled
};

// Computes both fields on a grid of about `points` points over the box [lo, hi] widened by
// `margin` and finds the box the fine grid needs: where the coarse data reach the limit,
// padded. The look-up between coarse points is linear: the limit lies within a fine step of
// what it finds where the field falls off smoothly. A lobe may peak between two coarse planes
// and reach a little further: a coarse step more holds it.
CoarseLook lookCoarsely(const NecDeck& deck, const NecJob& job, double mhz, const double lo[3],
                        const double hi[3], double margin, double fine, double points,
                        const std::string& folder, const NecRunner::Progress& progress,
                        double min[3], double max[3], double& coarse, NecJobError& error)
{
    const bool ground = deck.hasGround();
    const NecGrid box = suggestNecGrid(lo, hi, margin, fine, ground);
    const double volume =
        (box.nx - 1.0) * (box.ny - 1.0) * std::max(1.0, box.nz - 1.0) * fine * fine * fine;
    coarse = std::max(fine, roundSpacingUp(std::cbrt(volume / points)));
    const NecGrid grid = suggestNecGrid(lo, hi, margin, coarse, ground);
    ReadNEC data[2];
    if (!runCoarse(deck, job, grid, mhz, folder, progress, data, error))
        return error.status == NecJobStatus::Done ? CoarseLook::Nothing : CoarseLook::Failed;
    std::filesystem::remove(std::filesystem::u8path(folder + "/e.out"));
    std::filesystem::remove(std::filesystem::u8path(folder + "/h.out"));
    const float power = float(job.power), margindB = float(job.safetydB);
    const std::vector<EnvelopeSource> sources = {{&data[0], power, margindB},
                                                 {&data[1], power, margindB}};
    float l[3], h[3];
    if (!envelopeExtent(sources, float(fine), l, h))
        return CoarseLook::Nothing;
    const double pad = fine + coarse;
    for (int k = 0; k < 3; ++k)
    {
        min[k] = l[k] - pad;
        max[k] = h[k] + pad;
    }
    return necGridTooSmall(sources, ground) ? CoarseLook::AtEdge : CoarseLook::Inside;
}

// Fits the plan's grid to the envelope at the job's power: a coarse computation of about
// kCoarsePoints points on a box grown until the limit stays inside it, then a second coarse
// look at just the box that holds the limit, on its own finer spacing, and the fine grid
// around where that reaches the limit. Without any point over the limit the grid stays as
// suggested.
NecJobError fitGridToEnvelope(const NecDeck& deck, const NecJob& job, double margin,
                              const NecRunner::Progress& progress, NecPlan& plan)
{
    const double kCoarsePoints = 12000;
    // Each round doubles the margin: from the reactive near field (λ/2π) eight rounds reach
    // 128 times as far, which holds a VHF or UHF beam at 750 W; a round costs one coarse run.
    const int kRounds = 8;
    const double fine = plan.request.grid.dx;
    const double mhz = plan.request.mhz;
    const NecWorkFolder folder("coarse");
    if (folder.path().empty())
        return jobError(NecJobStatus::NoTempFile);
    double min[3], max[3], coarse = 0;
    NecJobError error;
    CoarseLook look = CoarseLook::AtEdge;
    for (int round = 0; round < kRounds && look == CoarseLook::AtEdge; ++round, margin *= 2)
    {
        look = lookCoarsely(deck, job, mhz, plan.min, plan.max, margin, fine, kCoarsePoints,
                            folder.path(), progress, min, max, coarse, error);
        if (look == CoarseLook::Failed)
            return error;
        if (look == CoarseLook::Nothing)
            return NecJobError();
    }
    // The first look's box was sized for the structure's surroundings, often far larger than
    // the envelope at a low power; its coarse step then pads the grid by much more than needed.
    // The second look keeps its box only when it finds the limit well inside.
    if (look == CoarseLook::Inside)
    {
        const double lo[3] = {min[0], min[1], min[2]}, hi[3] = {max[0], max[1], max[2]};
        double closeMin[3], closeMax[3], closeCoarse = 0;
        const CoarseLook close =
            lookCoarsely(deck, job, mhz, lo, hi, 0, fine, kCoarsePoints, folder.path(), progress,
                         closeMin, closeMax, closeCoarse, error);
        if (close == CoarseLook::Failed)
            return error;
        if (close == CoarseLook::Inside && closeCoarse < coarse)
            for (int k = 0; k < 3; ++k)
            {
                min[k] = std::max(min[k], closeMin[k]);
                max[k] = std::min(max[k], closeMax[k]);
            }
    }
    plan.request.grid = suggestNecGrid(min, max, 0, fine, deck.hasGround());
    return NecJobError();
}
} // namespace

NecJobError readNecDeckFile(const std::string& path, NecDeck& deck)
{
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary | std::ios::ate);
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
    plan.error = structureExtent(deck, job, progress, plan.min, plan.max, plan.segments);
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
    // At a known power a coarse look first finds where the limit lies.
    if (job.power > 0 && request.mhz > 0)
        plan.error = fitGridToEnvelope(deck, job, margin, progress, plan);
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
        base = necNamePart(std::filesystem::u8path(job.deckName).stem().u8string());
    if (base.empty())
        base = necNamePart(job.unnamed);
    if (base.empty())
        base = "NEC";
    // The name part is ASCII: cut anywhere, then no underscore at its end.
    if (base.size() > kNameBytes)
        base.erase(base.find_last_not_of('_', kNameBytes - 1) + 1);
    base = inFolder(job.folder, base + "_" + necNamePart(plainNumber(mhz)) + "MHz_");
    for (int n = 1;; ++n)
    {
        const std::string suffix = n == 1 ? std::string() : "_" + std::to_string(n);
        paths[0] = base + "E" + suffix + ".out";
        paths[1] = base + "H" + suffix + ".out";
        if (!taken(paths[0]) && !taken(paths[1]))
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
    const std::filesystem::path folder = std::filesystem::u8path(job.folder);
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec))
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
    // The slab outputs' folder, made when a field is cut into slabs.
    std::unique_ptr<NecWorkFolder> slabFolder;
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
            if (!slabFolder)
                slabFolder = std::make_unique<NecWorkFolder>("slabs");
            if (slabFolder->path().empty())
            {
                result.error = jobError(NecJobStatus::EngineFailed);
                result.error.run.problem = NecRunProblem::NoWorkFolder;
                return result;
            }
            for (std::size_t i = 0; i < decks.size(); ++i)
            {
                parts[k].push_back(slabFolder->path() + "/" + std::to_string(k) + "-" +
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
            result.error.run.fileReason = necFileReason(errno);
            for (int j = 0; j < k; ++j)
                if (kinds[j])
                {
                    std::error_code ignored;
                    std::filesystem::remove(std::filesystem::u8path(paths[j]), ignored);
                }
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

bool necGridTooSmall(const std::vector<EnvelopeSource>& sources, bool ground)
{
    unsigned sides = limitAtGridSides(sources);
    // A floor on the ground cannot go lower: the envelope spreading along it is whole.
    if (ground)
    {
        float floor = std::numeric_limits<float>::max();
        for (const EnvelopeSource& s : sources)
            if (s.data)
                floor = std::min(floor, s.data->m_MinZ);
        if (floor <= kFloorOnTheGround)
            sides &= ~gridSideMin(2);
    }
    return sides != 0;
}
