// Times computing E and H near fields of an example deck with both engines at once against
// running the engine for E and then for H, measured in the same run (about 50,000 points).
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
#include "necdeck.h"
#include "necrun.h"
#include "readnec.h"
#include "table/necmessages.h"

namespace
{
// Seconds passed since `t0` on the steady clock, so a change of the system time during a run
// cannot distort the figure.
double seconds(const std::chrono::steady_clock::time_point& t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One computation of both fields; -1 when the engine failed.
double timeRun(const std::string& engine, const NecDeck& deck, const NecGrid& grid,
               const std::string& dir, unsigned parallel)
{
    // Both outputs go before the clock starts, so whatever `main` loads later was written by the
    // latest call, not left over from an earlier round.
    std::filesystem::remove(dir + "/e.out");
    std::filesystem::remove(dir + "/h.out");
    NecRunner runner(engine);
    runner.add(deck.write(7.1, true, grid), dir + "/e.out", necOutputEstimate(grid.points(), 19));
    runner.add(deck.write(7.1, false, grid), dir + "/h.out", necOutputEstimate(grid.points(), 19));
    // The decks are already written and queued here; only the run itself is timed. `parallel` is
    // the one thing that differs between the two measurements: 1 for E then H, 2 for both at once.
    const auto t0 = std::chrono::steady_clock::now();
    if (!runner.run([](double) { return true; }, parallel))
    {
        std::fprintf(stderr, "engine failed: %s\n",
                     necRunMessage(runner.getError()).utf8_str().data());
        return -1;
    }
    return seconds(t0);
}
} // namespace

int main()
{
    const std::string engine = benchEngine();
    if (engine.empty())
        return 1;
    NecDeck deck;
    if (!benchDeck("inv_v_40m_E.nec", deck))
        return 1;
    // 25 * 50 * 40 = 50,000 points; x runs from -6 to -6 + 24 * 0.5 = 6 m and y from -12.25 to
    // 12.25 m.
    NecGrid grid;
    grid.x0 = -6;
    grid.y0 = -12.25;
    grid.z0 = 0;
    grid.dx = grid.dy = 0.5;
    grid.dz = 0.3;
    grid.nx = 25;
    grid.ny = 50;
    grid.nz = 40;

    // `mkdtemp` replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/qv-necbench-XXXXXX";
    if (!mkdtemp(tmpl))
        return 1;
    const std::string dir = tmpl;
    double together = 1e30, oneAfterOther = 1e30;
    for (int round = 0; round < 3; ++round)
    {
        // A failed run yields -1, which is below every real time and therefore stays the minimum
        // through the later rounds; the exit status relies on that.
        oneAfterOther = std::min(oneAfterOther, timeRun(engine, deck, grid, dir, 1));
        together = std::min(together, timeRun(engine, deck, grid, dir, 2));
    }
    double load = 1e30;
    for (int round = 0; round < 3; ++round)
    {
        const auto t0 = std::chrono::steady_clock::now();
        ReadNEC e, h;
        if (!e.load(dir + "/e.out", nullptr) || !h.load(dir + "/h.out", nullptr))
            return 1;
        // Taken while both data sets are still alive, so freeing them is not counted.
        load = std::min(load, seconds(t0));
    }
    std::filesystem::remove_all(dir);
    std::printf("grid points per field:            %llu\n", grid.points());
    std::printf("cores:                            %ld\n", sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("E then H, one after the other:    %.3f s\n", oneAfterOther);
    std::printf("E and H at once:                  %.3f s\n", together);
    // For example, 3 s together against 5 s one after the other gives 0.60.
    std::printf("ratio (goal <= 0.6 on two cores): %.2f\n", together / oneAfterOther);
    std::printf("loading both outputs:             %.3f s (%.2f of the computation)\n", load,
                load / together);
    // A minimum of -1 from any failed round makes the program exit with 1.
    return together > 0 && oneAfterOther > 0 ? 0 : 1;
}
