// The ICNIRP reference levels for E and H by frequency.
#include "hflimits.h"

#include <cmath>

namespace
{
// Inside an amateur band the level is taken at the band edge where it is lowest.
float substituteBand(float f)
{
    struct Band
    {
        float low, high, use;
    };
    static const Band kBands[] = {
        {0.1357f, 0.1378f, 0.1378f}, {0.472f, 0.479f, 0.479f}, {1.81f, 2.0f, 2.0f},
        {3.5f, 3.8f, 3.8f},          {7.0f, 7.2f, 7.2f},       {430.0f, 440.0f, 430.0f},
        {1240.0f, 1300.0f, 1240.0f},
    };
    for (const Band& b : kBands)
        if (f >= b.low && f <= b.high)
            return b.use;
    return f;
}
} // namespace

float ICNIRPLimits::referenceFrequency(float f)
{
    return substituteBand(f);
}

namespace
{
// One piece of a level: from the end of the piece before (exclusive) up to upTo MHz
// (inclusive), the level is k times the frequency to the power root / 2.
struct Piece
{
    float upTo, k;
    int root;
};

template <std::size_t N>
float level(const Piece (&pieces)[N], float f)
{
    const float a = substituteBand(f);
    if (!(a >= 0.1f))
        return 0.0f;
    for (const Piece& p : pieces)
        if (a <= p.upTo)
            switch (p.root)
            {
            case -2:
                return p.k / a;
            case -1:
                return p.k / std::sqrt(a);
            case 1:
                return p.k * std::sqrt(a);
            default:
                return p.k;
            }
    return 0.0f;
}
} // namespace

float ICNIRPLimits::getLimitE(float f)
{
    static const Piece kE[] = {{1.0f, 87.0f, 0},
                               {10.0f, 87.0f, -1},
                               {400.0f, 28.0f, 0},
                               {2000.0f, 1.375f, 1},
                               {3000000.0f, 61.0f, 0}};
    return level(kE, f);
}

float ICNIRPLimits::getLimitH(float f)
{
    static const Piece kH[] = {
        {10.0f, 0.73f, -2}, {400.0f, 0.073f, 0}, {2000.0f, 0.0037f, 1}, {3000000.0f, 0.16f, 0}};
    return level(kH, f);
}
