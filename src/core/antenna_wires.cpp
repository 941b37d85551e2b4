// Wire antennas: dipoles straight and bent, end-fed wires and the quarter-wave vertical.
#include "antenna_internal.h"

using namespace antenna;

namespace
{
// A straight horizontal wire of length `length` at `height`, centred on the mast, fed at
// `feed` (fraction of its length from its first end).
bool straightWire(const AntennaInput& in, AntennaModel& m, double feed)
{
    const Frame f(in.number("richtung"));
    const double half = in.number("laenge") / 2, h = in.number("hoehe");
    double p[3], q[3];
    f.point(-half, 0, h, p);
    f.point(half, 0, h, q);
    m.source.wire = addWire(m, p, q, wireRadius(in));
    m.source.at = feed;
    return true;
}
} // namespace

bool antenna::buildDipole(const AntennaInput& in, AntennaModel& m, AntennaError&)
{
    return straightWire(in, m, 0.5);
}

bool antenna::buildOffCentre(const AntennaInput& in, AntennaModel& m, AntennaError&)
{
    return straightWire(in, m, in.number("speisepunkt") / 100);
}

bool antenna::buildInvertedV(const AntennaInput& in, AntennaModel& m, AntennaError& e)
{
    const double length = in.number("laenge"), apex = in.number("hoehe");
    const double end = in.number("ende");
    // The feed sits on a short level wire of one segment at the apex, so that the source is
    // centred between the legs; the legs take the rest of the length.
    const double feed = std::min(feedPieceLength(in), length / 3);
    const double leg = (length - feed) / 2, drop = apex - end;
    if (in.isGiven("ende") && in.isGiven("winkel"))
    {
        const double angle = std::asin(std::clamp(drop / (length / 2), -1.0, 1.0)) * 180 / kPi;
        if (std::fabs(angle - in.number("winkel")) > 0.5)
            return impossible(e, "winkel", in.number("winkel"));
    }
    if (std::fabs(drop) >= leg)
        return impossible(e, "ende", end);
    const double run = std::sqrt(leg * leg - drop * drop);
    const Frame f(in.number("richtung"));
    double a[3], b[3], c[3], d[3];
    f.point(-feed / 2 - run, 0, end, a);
    f.point(-feed / 2, 0, apex, b);
    f.point(feed / 2, 0, apex, c);
    f.point(feed / 2 + run, 0, end, d);
    addFedChain(m, a, b, c, d, wireRadius(in));
    return true;
}

bool antenna::buildEndFed(const AntennaInput& in, AntennaModel& m, AntennaError& e)
{
    const double length = in.number("laenge"), feedHeight = in.number("hoehe");
    const double end = in.number("ende"), counterpoise = in.number("gegengewicht");
    const double rise = end - feedHeight;
    if (std::fabs(rise) >= length)
        return impossible(e, "ende", end);
    const Frame f(in.number("richtung"));
    // The counterpoise runs level from the transformer away from the wire, as it hangs from
    // a short piece of coax or lies along the fence. The source sits on a first piece of the
    // wire of one segment, right at the transformer.
    const double piece = std::min(feedPieceLength(in), length / 3);
    const double run = std::sqrt(length * length - rise * rise);
    double c[3], feed[3], next[3], far[3];
    f.point(-counterpoise, 0, feedHeight, c);
    f.point(0, 0, feedHeight, feed);
    f.point(run * piece / length, 0, feedHeight + rise * piece / length, next);
    f.point(run, 0, end, far);
    addFedChain(m, c, feed, next, far, wireRadius(in));
    return true;
}

bool antenna::buildVertical(const AntennaInput& in, AntennaModel& m, AntennaError&)
{
    const double base = in.number("hoehe"), length = in.number("laenge");
    const double r = wireRadius(in);
    double b[3] = {0, 0, base}, top[3] = {0, 0, base + length};
    m.source.wire = addWire(m, b, top, r);
    m.source.at = 0;
    if (base == 0)
    {
        // NEC-2 cannot put radials on or in lossy soil: the vertical stands on ideal ground,
        // and the losses of its radials and the soil are a resistance in series with the feed.
        m.ground = NecGroundKind::Perfect;
        m.loss = in.number("verlust");
        m.notes.push_back(AntennaNote::IdealGroundWithLoss);
        if (m.loss > 0)
        {
            AntennaLoad load;
            load.place = m.source;
            load.resistance = m.loss;
            m.loads.push_back(load);
        }
        return true;
    }
    const Frame f(in.number("richtung"));
    const int radials = int(in.number("radiale"));
    const double radial = in.number("radiallaenge"), slope = in.number("neigung") * kPi / 180;
    for (int i = 0; i < radials; ++i)
    {
        const double a = 2 * kPi * i / radials;
        const double out = radial * std::cos(slope);
        double tip[3];
        f.point(out * std::cos(a), out * std::sin(a), base - radial * std::sin(slope), tip);
        addWire(m, b, tip, r);
    }
    m.notes.push_back(AntennaNote::ElevatedRadials);
    return true;
}
