// For every antenna template at its defaults: what the impedance-and-gain runs cost against the
// near field of the same model, and how impedance, gain and safety distance move when every
// segment is halved (the convergence check).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "antenna.h"
#include "bench_engine.h"
#include "envelope.h"
#include "necdeck.h"
#include "necrun.h"
#include "readnec.h"

namespace
{
double seconds(const std::chrono::steady_clock::time_point& t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The safety distance at 100 W and no margin from the E near field of a model on a grid 3 m
// around it in the program's own steps; -1 when anything failed. `time` is the run's.
double safetyDistance(const std::string& engine, const AntennaModel& m, const std::string& dir,
                      double& time)
{
    NecDeck deck;
    if (!deck.read(writeAntennaDeck(m)))
        return -1;
    double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
    for (const AntennaWire& w : m.wires)
        for (int k = 0; k < 3; ++k)
        {
            lo[k] = std::min({lo[k], w.a[k], w.b[k]});
            hi[k] = std::max({hi[k], w.a[k], w.b[k]});
        }
    const NecGrid grid = suggestNecGrid(lo, hi, 3.0, suggestNecSpacing(m.mhz), true);
    const std::string out = dir + "/e.out";
    std::filesystem::remove(out);
    NecRunner runner(engine);
    runner.add(deck.write(m.mhz, true, grid), out,
               necOutputEstimate(grid.points(), unsigned(m.segmentCount())));
    const auto t0 = std::chrono::steady_clock::now();
    if (!runner.run([](double) { return true; }, 1))
        return -1;
    time = seconds(t0);
    ReadNEC field;
    if (!field.load(out, nullptr))
        return -1;
    std::vector<EnvelopeSource> sources{{&field, 100.0f, 0.0f}};
    float distance = 0;
    if (computeSaveDistance(sources, distance) != EnvelopeStatus::Done)
        return -1;
    return distance;
}
} // namespace

int main()
{
    const std::string engine = benchEngine();
    if (engine.empty())
        return 1;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    char tmpl[] = "/tmp/qv-antenna-bench-XXXXXX";
    if (!mkdtemp(tmpl))
        return 1;
    const std::string dir = tmpl;
    std::printf("%-10s %5s %17s %17s %6s %13s %13s %7s %7s %6s\n", "template", "segs", "Z (ohm)",
                "Z halved", "dZ %", "gain dBi", "distance m", "dd %", "runs s", "nf s");
    for (const AntennaTemplate& t : antennaTemplates())
    {
        AntennaModel coarse, fine;
        AntennaError e;
        if (!buildAntenna(t.key, {}, coarse, e) || !buildAntenna(t.key, {}, fine, e, 2.0))
            return 1;
        AntennaAnalysis a1, a2;
        NecRunError message;
        const auto t0 = std::chrono::steady_clock::now();
        if (analyseAntenna(engine, coarse, a1, message) != AntennaRunProblem::None)
            return 1;
        const double runs = seconds(t0);
        if (analyseAntenna(engine, fine, a2, message) != AntennaRunProblem::None)
            return 1;
        double nf = 0, nf2 = 0;
        const double d1 = safetyDistance(engine, coarse, dir, nf);
        const double d2 = safetyDistance(engine, fine, dir, nf2);
        const double dz = std::hypot(a2.resistance - a1.resistance, a2.reactance - a1.reactance) /
                          std::hypot(a1.resistance, a1.reactance) * 100;
        std::printf("%-10s %5d %8.2f %+8.2f %8.2f %+8.2f %6.1f %6.2f %6.2f %6.2f %6.2f %7.1f %7.2f "
                    "%6.2f\n",
                    t.key.c_str(), coarse.segmentCount(), a1.resistance, a1.reactance,
                    a2.resistance, a2.reactance, dz, a1.ground.gain, a2.ground.gain, d1, d2,
                    d1 > 0 ? (d2 - d1) / d1 * 100 : 0.0, runs, nf);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
