// Loops: the full-wave delta and quad, and the small magnetic loop with its capacitor.
#include <array>
#include <vector>

#include "antenna_internal.h"

using namespace antenna;

namespace
{
// A loop standing upright, facing `richtung` (its plane across that direction): corners
// given as (across, height) joined in order and back to the first. The source sits in the
// middle of the side that starts at corner `fed`, or on its only segment when it has one.
void uprightLoop(const AntennaInput& in, AntennaModel& m,
                 const std::vector<std::pair<double, double>>& corners, std::size_t fed,
                 int fedSegments = 0)
{
    const Frame f(in.number("richtung") + 90);
    const double r = wireRadius(in);
    std::vector<std::array<double, 3>> p(corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i)
        f.point(corners[i].first, 0, corners[i].second, p[i].data());
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        const int w =
            addWire(m, p[i].data(), p[(i + 1) % p.size()].data(), r, i == fed ? fedSegments : 0);
        if (i == fed)
        {
            m.source.wire = w;
            m.source.at = 0.5;
        }
    }
}
} // namespace

bool antenna::buildQuad(const AntennaInput& in, AntennaModel& m, AntennaError&)
{
    const double s = in.number("umfang") / 4, h = in.number("hoehe");
    const bool side = in.text("speisung") == "seite";
    uprightLoop(in, m, {{-s / 2, h}, {s / 2, h}, {s / 2, h + s}, {-s / 2, h + s}}, side ? 1 : 0);
    return true;
}

bool antenna::buildDelta(const AntennaInput& in, AntennaModel& m, AntennaError&)
{
    const double perimeter = in.number("umfang"), h = in.number("hoehe");
    const bool side = in.text("speisung") == "seite";
    const double root3 = std::sqrt(3.0);
    if (in.text("spitze") == "oben")
    {
        const double s = perimeter / 3;
        uprightLoop(in, m, {{-s / 2, h}, {s / 2, h}, {0, h + s * root3 / 2}}, side ? 1 : 0);
        return true;
    }
    if (side)
    {
        const double s = perimeter / 3, top = h + s * root3 / 2;
        uprightLoop(in, m, {{-s / 2, top}, {s / 2, top}, {0, h}}, 1);
        return true;
    }
    // Fed at the lower corner: a level piece of one segment there carries the source, and
    // the three equal sides take the rest of the perimeter.
    const double piece = std::min(feedPieceLength(in), perimeter / 10);
    const double a = (perimeter - piece) / 3;
    const double top = h + std::sqrt(a * a - (a - piece) * (a - piece) / 4);
    uprightLoop(in, m, {{-a / 2, top}, {a / 2, top}, {piece / 2, h}, {-piece / 2, h}}, 2, 1);
    return true;
}

double antenna::magneticLoopCapacitance(double mhz, double loopDiameter, double conductorDiameter)
{
    // Inductance of a circular loop of thin conductor at high frequency, L = µ0 R (ln(8R/a) - 2),
    // and the capacitance that resonates with it.
    const double mu0 = 4e-7 * kPi, radius = loopDiameter / 2, a = conductorDiameter / 2;
    const double inductance = mu0 * radius * std::max(0.1, std::log(8 * radius / a) - 2);
    const double omega = 2 * kPi * mhz * 1e6;
    return 1 / (omega * omega * inductance);
}

bool antenna::buildMagneticLoop(const AntennaInput& in, AntennaModel& m, AntennaError&)
{
    const double d = in.number("durchmesser"), h = in.number("hoehe");
    const double r = wireRadius(in);
    // A polygon of one segment per side: at least 8 sides, as many as the segment rules allow
    // up to 24 (48 for a halved model); the source at the bottom, the capacitor at the top.
    int sides = int(24 * in.fineness);
    const double least = std::max(in.lambda / 1000, 2 * r);
    while (sides > 8 && kPi * d / sides < least)
        sides -= 2;
    const double half = kPi / sides;
    const double centre = h + d / 2 * std::cos(half);
    std::vector<std::pair<double, double>> corners;
    for (int i = 0; i < sides; ++i)
    {
        const double a = 2 * half * i - half;
        corners.emplace_back(d / 2 * std::sin(a), centre - d / 2 * std::cos(a));
    }
    uprightLoop(in, m, corners, 0, 1);
    for (AntennaWire& w : m.wires)
        w.segments = 1;
    AntennaLoad capacitor;
    capacitor.place.wire = sides / 2;
    capacitor.place.at = 0.5;
    capacitor.capacitance = in.number("kondensator") * 1e-12;
    m.loads.push_back(capacitor);
    m.matchTunesReactance = true;
    m.notes.push_back(AntennaNote::TunedMatch);
    return true;
}
