// Feed-point impedance, SWR and gain of an antenna model, from the engine.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "antenna_internal.h"

namespace
{
std::string readWhole(const std::string& path)
{
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

AntennaRunProblem readPattern(const std::string& text, NecPatternMaximum& maximum)
{
    std::vector<NecPatternPoint> points;
    if (!readNecPattern(text, points) || !necPatternMaximum(points, maximum))
        return AntennaRunProblem::NoPattern;
    return AntennaRunProblem::None;
}
} // namespace

AntennaRunProblem analyseAntenna(const std::string& engine, const AntennaModel& model,
                                 AntennaAnalysis& analysis, NecRunError& engineError,
                                 const std::function<bool(double)>& progress)
{
    analysis = AntennaAnalysis();
    engineError = NecRunError();
    const NecWorkFolder dir("antenna");
    if (dir.path().empty())
    {
        engineError.problem = NecRunProblem::NoWorkFolder;
        return AntennaRunProblem::EngineFailed;
    }
    // A model standing on the ground has no free-space twin: without its image it would be
    // another antenna.
    const bool freeSpace = model.lowest() > 0;
    NecRunner runner(engine);
    const std::string overGround = dir.path() + "/ground.out", free = dir.path() + "/free.out";
    const unsigned segments = unsigned(model.segmentCount());
    runner.add(writeAntennaDeck(model, AntennaDeckKind::Pattern), overGround,
               necOutputEstimate(46 * 72, segments));
    if (freeSpace)
        runner.add(writeAntennaDeck(model, AntennaDeckKind::FreeSpace), free,
                   necOutputEstimate(91 * 72, segments));
    if (!runner.run([&](double f) { return !progress || progress(f); }, 2))
    {
        if (runner.wasCancelled())
            return AntennaRunProblem::Cancelled;
        engineError = runner.getError();
        return AntennaRunProblem::EngineFailed;
    }
    const std::string text = readWhole(overGround);
    std::vector<NecFeedPoint> feeds;
    if (!readNecFeedPoints(text, feeds))
        return AntennaRunProblem::NoFeedPoint;
    analysis.resistance = feeds.front().resistance;
    analysis.reactance = feeds.front().reactance;
    // A match adjusted to the antenna takes its resistance to 50 Ω; one that also tunes (the
    // magnetic loop's capacitor) takes its reactance away as well.
    analysis.matchRatio = model.matchRatio > 0 ? model.matchRatio : analysis.resistance / 50.0;
    analysis.swr = necSwr(analysis.resistance, model.matchTunesReactance ? 0 : analysis.reactance,
                          analysis.matchRatio);
    AntennaRunProblem p = readPattern(text, analysis.ground);
    if (p != AntennaRunProblem::None || !freeSpace)
        return p;
    p = readPattern(readWhole(free), analysis.freeSpace);
    analysis.hasFreeSpace = p == AntennaRunProblem::None;
    return p;
}
