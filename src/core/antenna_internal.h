#pragma once
// What the antenna templates share: the frame a template draws in, wire helpers, the
// lengths a band's antenna is cut to and the parameters every template has.
#include <cmath>
#include <limits>
#include <string>

#include "antenna.h"

namespace antenna
{
const double kPi = 3.14159265358979323846;
const double kSpeedOfLight = 299.792458; // m·MHz
const double kNoDefault = std::numeric_limits<double>::quiet_NaN();

// Segments per wavelength the models are cut into: half the longest NEC allows, so that
// the feed's segment stays short, and a halved model still keeps to the lower limit.
const double kSegmentsPerWavelength = 40.0;

// Horizontal directions of an antenna turned by `richtung` degrees clockwise from +X (as a
// compass bearing turns): `along` its axis, `across` it to the left.
struct Frame
{
    double along[2];
    double across[2];

    explicit Frame(double degrees)
    {
        const double r = degrees * kPi / 180.0;
        along[0] = std::cos(r);
        along[1] = -std::sin(r);
        across[0] = std::sin(r);
        across[1] = std::cos(r);
    }

    // The point `u` metres along, `v` across and `z` high.
    void point(double u, double v, double z, double out[3]) const
    {
        out[0] = clean(u * along[0] + v * across[0]);
        out[1] = clean(u * along[1] + v * across[1]);
        out[2] = clean(z);
    }

    // Rounding noise of the rotation (6e-17 for a zero) is written as zero.
    static double clean(double v) { return std::fabs(v) < 1e-12 ? 0.0 : v; }
};

// A number with at most `digits` significant digits, a decimal point whatever the locale and
// no trailing zeros ("10.25", "5.8e+07").
std::string formatNumber(double v, int digits);

// Appends a wire from p to q; returns its index.
int addWire(AntennaModel& model, const double p[3], const double q[3], double radius,
            int segments = 0);

// Fraction of half a wavelength at which a straight wire of diameter d resonates in free
// space (the "cut for the band" length of a dipole).
double resonantFactor(double lambda, double diameter);

// The length of the segments the model is cut into.
inline double segmentLength(const AntennaInput& in)
{
    return in.lambda / (kSegmentsPerWavelength * in.fineness);
}

// The length of a short wire of one segment that carries a source: the same at any
// fineness, so that a convergence check refines the antenna and not the feed's gap.
inline double feedPieceLength(const AntennaInput& in)
{
    return in.lambda / kSegmentsPerWavelength;
}

// Radius in metres of the wire diameter `draht` in millimetres.
inline double wireRadius(const AntennaInput& in)
{
    return in.number("draht") / 2000.0;
}

// Three wires a-b, b-c, c-d in a row; the middle one of a single segment carries the source.
void addFedChain(AntennaModel& model, const double a[3], const double b[3], const double c[3],
                 const double d[3], double radius);

// Sets the error for a value that the other values make impossible.
bool impossible(AntennaError& error, const std::string& key, double value);

// The templates, one builder each.
bool buildDipole(const AntennaInput& in, AntennaModel& m, AntennaError& e);
bool buildInvertedV(const AntennaInput& in, AntennaModel& m, AntennaError& e);
bool buildOffCentre(const AntennaInput& in, AntennaModel& m, AntennaError& e);
bool buildEndFed(const AntennaInput& in, AntennaModel& m, AntennaError& e);
bool buildVertical(const AntennaInput& in, AntennaModel& m, AntennaError& e);
bool buildDelta(const AntennaInput& in, AntennaModel& m, AntennaError& e);
bool buildQuad(const AntennaInput& in, AntennaModel& m, AntennaError& e);
bool buildMagneticLoop(const AntennaInput& in, AntennaModel& m, AntennaError& e);
bool buildYagi(const AntennaInput& in, AntennaModel& m, AntennaError& e);
bool buildFreeWires(const AntennaInput& in, AntennaModel& m, AntennaError& e);

// Defaults of the templates that depend on the frequency or other values.
double yagiDefault(const std::string& key, const AntennaInput& in);
// Tuning capacitance in farads of a circular loop of this diameter and conductor diameter
// (metres) at this frequency.
double magneticLoopCapacitance(double mhz, double loopDiameter, double conductorDiameter);
} // namespace antenna
