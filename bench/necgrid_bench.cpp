// How often the suggested first grid holds the whole envelope, on a folder of real decks
// (Debian's xnec2c examples by default), at 100 W and at 750 W at the feed point: the grid
// sized from a coarse computation at the power against the grid with λ/2π around the
// structure, measured in the same run. For each the count of decks that need no second
// computation, and the points of the grid against the tightest box that holds the envelope
// on the same spacing (its floor on the ground over ground, as every suggestion has it).
//
//     bench_necgrid [FOLDER] [--baseline]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_engine.h"
#include "envelope.h"
#include "necjob.h"
#include "readnec.h"

namespace
{
struct Outcome
{
    bool ran = false;
    bool holds = false;
    double points = 0, tightPoints = 0;
    double seconds = 0;
};

// Computes both fields on the plan's grid at `power` and judges the grid.
Outcome judge(const NecDeck& deck, const NecJob& job, const NecPlan& plan, double power)
{
    Outcome o;
    const auto t0 = std::chrono::steady_clock::now();
    std::filesystem::remove_all(job.folder);
    const NecJobResult r = runNecJob(deck, job, plan.request, nullptr);
    if (r.error.status != NecJobStatus::Done)
    {
        std::fprintf(stderr, "failed: status %d, run problem %d: %s\n", int(r.error.status),
                     int(r.error.run.problem), r.error.run.engineText.c_str());
        return o;
    }
    ReadNEC data[2];
    std::vector<EnvelopeSource> sources;
    for (int k = 0; k < 2; ++k)
    {
        if (!data[k].load(r.outputs[k], nullptr))
        {
            std::fprintf(stderr, "unreadable (%d): %s\n", int(data[k].getProblem()),
                         r.outputs[k].c_str());
            return o;
        }
        sources.push_back({&data[k], float(power), 0.0f});
    }
    o.ran = true;
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const bool ground = deck.hasGround();
    o.holds = !necGridTooSmall(sources, ground);
    const NecGrid& g = plan.request.grid;
    o.points = double(g.points());
    float lo[3], hi[3];
    const double step = g.dx;
    if (!envelopeExtent(sources, float(step), lo, hi))
    {
        o.tightPoints = 0; // nothing over the limit: any grid holds it
        return o;
    }
    if (!o.holds) // where it reached out, for looking into the deck
        std::fprintf(stderr,
                     "edge: grid x %.2f..%.2f y %.2f..%.2f z %.2f..%.2f, envelope x "
                     "%.2f..%.2f y %.2f..%.2f z %.2f..%.2f\n",
                     g.x0, g.x0 + (g.nx - 1) * g.dx, g.y0, g.y0 + (g.ny - 1) * g.dy, g.z0,
                     g.z0 + (g.nz - 1) * g.dz, lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
    // The lattice points over the limit and one step beyond them on every side.
    const double min[3] = {lo[0] - step, lo[1] - step, lo[2] - step};
    const double max[3] = {hi[0] + step, hi[1] + step, hi[2] + step};
    o.tightPoints = double(suggestNecGrid(min, max, 0, step, ground).points());
    return o;
}

struct Tally
{
    int decks = 0, holding = 0, empty = 0, withinTwice = 0;
    double worstRatio = 0, sumRatio = 0, points = 0, tightPoints = 0, seconds = 0;
    void add(const Outcome& o)
    {
        if (!o.ran)
            return;
        ++decks;
        seconds += o.seconds;
        if (!o.holds)
            return;
        ++holding;
        if (o.tightPoints <= 0)
        {
            ++empty;
            return;
        }
        const double ratio = o.points / o.tightPoints;
        points += o.points;
        tightPoints += o.tightPoints;
        sumRatio += ratio;
        worstRatio = std::max(worstRatio, ratio);
        if (ratio <= 2.0)
            ++withinTwice;
    }
    void print(const char* what) const
    {
        const int judged = holding - empty;
        std::printf("%-26s %3d of %3d (%5.1f %%) hold the envelope; of %d with an envelope, %d "
                    "within twice the tightest points (mean ratio %.2f, worst %.2f, all points "
                    "%.0f against %.0f); %.0f s of fine runs\n",
                    what, holding, decks, decks ? 100.0 * holding / decks : 0.0, judged,
                    withinTwice, judged ? sumRatio / judged : 0.0, worstRatio, points, tightPoints,
                    seconds);
    }
};
} // namespace

int main(int argc, char** argv)
{
    std::string folder = "/usr/share/doc/xnec2c/examples";
    bool baseline = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--baseline") == 0)
            baseline = true;
        else
            folder = argv[i];
    const std::string engine = benchEngine();
    if (engine.empty())
        return 1;
    std::vector<std::string> decks;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".nec")
            decks.push_back(e.path().string());
    std::sort(decks.begin(), decks.end());
    if (decks.empty())
    {
        std::fprintf(stderr, "no decks in %s\n", folder.c_str());
        return 1;
    }
    const std::string out =
        (std::filesystem::temp_directory_path() / ("qv-bench-grid-" + std::to_string(getpid())))
            .string();
    const double powers[] = {100, 750};
    Tally fitted[2], plain[2];
    int refused = 0;
    for (const std::string& path : decks)
    {
        NecDeck deck;
        if (readNecDeckFile(path, deck).status != NecJobStatus::Done)
        {
            ++refused;
            std::printf("%-44s refused\n", std::filesystem::path(path).filename().c_str());
            continue;
        }
        for (int p = 0; p < 2; ++p)
        {
            NecJob job;
            job.engine = engine;
            job.folder = out;
            job.power = powers[p];
            const auto t0 = std::chrono::steady_clock::now();
            const NecPlan plan = planNecJob(deck, job);
            const double planSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (plan.error.status != NecJobStatus::Done || plan.request.mhz <= 0)
            {
                std::printf("%-44s %4.0f W: no plan\n",
                            std::filesystem::path(path).filename().c_str(), powers[p]);
                continue;
            }
            const Outcome o = judge(deck, job, plan, powers[p]);
            fitted[p].add(o);
            std::printf("%-44s %4.0f W: %s points %8.0f tightest %8.0f ratio %5.2f plan %5.1f s "
                        "run %6.1f s",
                        std::filesystem::path(path).filename().c_str(), powers[p],
                        !o.ran    ? "failed"
                        : o.holds ? "holds "
                                  : "EDGE  ",
                        o.points, o.tightPoints, o.tightPoints > 0 ? o.points / o.tightPoints : 0.0,
                        planSeconds, o.seconds);
            if (baseline)
            {
                job.power = 0;
                const NecPlan old = planNecJob(deck, job);
                const Outcome b = judge(deck, job, old, powers[p]);
                plain[p].add(b);
                std::printf("  | lambda/2pi: %s points %8.0f", b.holds ? "holds" : "EDGE ",
                            b.points);
            }
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    std::filesystem::remove_all(out, ec);
    std::printf("\n%zu decks, %d refused by the reader\n", decks.size(), refused);
    for (int p = 0; p < 2; ++p)
    {
        const std::string w = std::to_string(int(powers[p])) + " W, ";
        fitted[p].print((w + "coarse run first:").c_str());
        if (baseline)
            plain[p].print((w + "lambda/2pi around:").c_str());
    }
    return 0;
}
