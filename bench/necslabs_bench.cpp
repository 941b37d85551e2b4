// Times one near field of 500,000 points cut into slabs for two engines against the same
// field in one run, and both fields with slabs against both fields at once, measured in the
// same run on the inverted-V example deck.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "bench_engine.h"
#include "necjob.h"
#include "necslabs.h"
#include "table/necmessages.h"

namespace
{
// One computation; -1 when the engine failed.
double timeJob(const NecDeck& deck, NecJob job, const NecRequest& request, unsigned slabs)
{
    std::error_code ec;
    // The last computation's folder is emptied before the clock starts, so neither old outputs nor
    // their removal enter the time.
    std::filesystem::remove_all(job.folder, ec);
    // `job` is a copy, so the slab count set here does not reach the caller's job or the next
    // measurement.
    job.slabs = slabs;
    const auto t0 = std::chrono::steady_clock::now();
    const NecJobResult r = runNecJob(deck, job, request, [](double) { return true; });
    if (r.error.status != NecJobStatus::Done)
    {
        std::fprintf(stderr, "engine failed: %s\n", necRunMessage(r.error.run).utf8_str().data());
        return -1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
} // namespace

int main()
{
    NecJob job;
    job.engine = benchEngine();
    if (job.engine.empty())
        return 1;
    NecDeck deck;
    if (!benchDeck("inv_v_40m_E.nec", deck))
        return 1;
    char tmpl[] = "/tmp/qv-slabbench-XXXXXX";
    if (!mkdtemp(tmpl))
        return 1;
    // A subfolder, because `timeJob` deletes the job's folder before each run; the temporary
    // directory around it stays until the end of `main`.
    job.folder = std::string(tmpl) + "/out";
    job.antenna = "bench";
    job.parallel = 2;

    NecRequest request;
    request.mhz = 7.1;
    // 50 * 100 * 100 = 500,000 points.
    request.grid = NecGrid{-6, -12.25, 0, 0.25, 0.25, 0.3, 50, 100, 100};
    // Kept now because the loop over smaller grids overwrites `nz`; the closing report and
    // `necSlabCount` need the full grid's count.
    const unsigned long long points = request.grid.points();

    request.h = false;
    double whole = 1e30, split = 1e30;
    for (int round = 0; round < 2; ++round)
    {
        // The two variants alternate within a round, so a slow spell of the machine tends to touch
        // both. A failure returns -1, which then remains the minimum.
        whole = std::min(whole, timeJob(deck, job, request, 1));
        split = std::min(split, timeJob(deck, job, request, 2));
    }
    // The same grid with H as well: one run per field against two slabs per field, still with at
    // most two engines at a time.
    request.h = true;
    double atOnce = 1e30, bothSplit = 1e30;
    for (int round = 0; round < 2; ++round)
    {
        atOnce = std::min(atOnce, timeJob(deck, job, request, 1));
        bothSplit = std::min(bothSplit, timeJob(deck, job, request, 2));
    }
    // Where two slabs start to pay: the structure is solved once more per slab.
    request.h = false;
    std::printf("E field, smaller grids: two slabs / one run (below 1 pays)\n");
    for (unsigned nz : {2u, 4u, 8u, 16u})
    {
        // Only the number of z layers changes, at 5,000 points each: 10,000, 20,000, 40,000 and
        // 80,000 points.
        request.grid.nz = nz;
        // Reset for each grid size; otherwise the smallest grid's times would remain the minimum
        // for the larger ones.
        double one = 1e30, two = 1e30;
        for (int round = 0; round < 3; ++round)
        {
            one = std::min(one, timeJob(deck, job, request, 1));
            two = std::min(two, timeJob(deck, job, request, 2));
        }
        // Two slabs come first, so 0.8 s / 1.0 s = 0.80 means that splitting pays.
        std::printf("  %7llu points: %6.3f s / %6.3f s = %5.2f\n", request.grid.points(), two, one,
                    two / one);
    }
    std::error_code ec;
    // Removed before the failure check, so a failed measurement leaves no files behind either.
    std::filesystem::remove_all(tmpl, ec);
    if (whole < 0 || split < 0 || atOnce < 0 || bothSplit < 0)
        return 1;

    std::printf("E field of %llu points, inverted V, 2 engines at a time (best of 2)\n", points);
    std::printf("  one run:                         %7.2f s\n", whole);
    std::printf("  two slabs at once:               %7.2f s\n", split);
    std::printf("  P6 = slabs / one run:            %7.2f   (goal <= 0.6)\n", split / whole);
    std::printf("E and H, 2 engines at a time\n");
    std::printf("  E and H at once:                 %7.2f s\n", atOnce);
    std::printf("  E and H, two slabs each:         %7.2f s\n", bothSplit);
    std::printf("  ratio slabs / at once:           %7.2f   (the program keeps one run per field "
                "here: %u slab(s) on 2 cores)\n",
                bothSplit / atOnce, necSlabCount(points, 2, 2));
    return 0;
}
