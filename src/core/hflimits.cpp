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

float ICNIRPLimits::getLimitE(float f)
{
    const float a = substituteBand(f);
    if (a >= 0.1f && a <= 1.0f)
        return 87.0f;
    if (a > 1.0f && a <= 10.0f)
        return 87.0f / std::sqrt(a);
    if (a > 10.0f && a <= 400.0f)
        return 28.0f;
    if (a > 400.0f && a <= 2000.0f)
        return 1.375f * std::sqrt(a);
    if (a > 2000.0f && a <= 3000000.0f)
        return 61.0f;
    return 0.0f;
}

float ICNIRPLimits::getLimitH(float f)
{
    const float a = substituteBand(f);
    if (a >= 0.1f && a <= 10.0f)
        return 0.73f / a;
    if (a > 10.0f && a <= 400.0f)
        return 0.073f;
    if (a > 400.0f && a <= 2000.0f)
        return 0.0037f * std::sqrt(a);
    if (a > 2000.0f && a <= 3000000.0f)
        return 0.16f;
    return 0.0f;
}
