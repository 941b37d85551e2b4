// The amateur bands of the band menu and whether near-field data belong to a frequency.
#include "bands.h"

#include <cmath>
#include <iterator>

namespace
{
// The German allocations (Amateurfunkverordnung) of the bands the menu offers.
const AmateurBand kBands[] = {
    {"630m", 0.472, 0.479},  {"160m", 1.81, 2.0},      {"80m", 3.5, 3.8},
    {"40m", 7.0, 7.2},       {"30m", 10.1, 10.15},     {"20m", 14.0, 14.35},
    {"17m", 18.068, 18.168}, {"15m", 21.0, 21.45},     {"12m", 24.89, 24.99},
    {"10m", 28.0, 29.7},     {"6m", 50.0, 52.0},       {"2m", 144.0, 146.0},
    {"70cm", 430.0, 440.0},  {"23cm", 1240.0, 1300.0}, {"13cm", 2320.0, 2450.0},
    {"9cm", 3400.0, 3475.0},
};

// Frequencies reach us as single-precision floats: 1.81 is stored as 1.80999994.
const double kEdgeTolerance = 1e-6;

// Below this a configuration has no frequency that anything could be checked against.
const double kNoFrequency = 0.001;

bool agree(double a, double b)
{
    return std::fabs(a - b) <= 0.01 * std::fabs(a);
}
} // namespace

const AmateurBand* amateurBands(size_t& count)
{
    count = std::size(kBands);
    return kBands;
}

const AmateurBand* bandOf(double f)
{
    for (const AmateurBand& b : kBands)
        if (f >= b.low * (1.0 - kEdgeTolerance) && f <= b.high * (1.0 + kEdgeTolerance))
            return &b;
    return nullptr;
}

bool nearFieldFitsFrequency(double column, double nearField)
{
    if (!(column >= kNoFrequency))
        return true;
    if (const AmateurBand* band = bandOf(column))
        return bandOf(nearField) == band;
    return agree(column, nearField);
}

bool sameBand(double a, double b)
{
    const AmateurBand* band = bandOf(a);
    return band ? bandOf(b) == band : bandOf(b) == nullptr && agree(a, b);
}
