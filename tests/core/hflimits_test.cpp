// The ICNIRP reference levels at and between the band edges.
#include <cmath>

#include <gtest/gtest.h>

#include "hflimits.h"

// Pins both limits across the range; outside it, and for NaN, the expected limit is 0, so a caller
// must not read 0 as a strict level.
TEST(ICNIRPLimits, ReferenceLevelsAndBandEdges)
{
    struct Case
    {
        // Frequency in MHz, then the electric limit in V/m and the magnetic one in A/m.
        float f, e, h;
    };
    // Inside a band the root is taken of an edge, not of f: 3.5 expects 87 / sqrt(3.8), about
    // 44.6, while 3.81 lies just outside and uses itself.
    const Case cases[] = {
        {0.05f, 0.0f, 0.0f},
        {0.1f, 87.0f, 0.73f / 0.1f},
        {0.136f, 87.0f, 0.73f / 0.1378f},
        {1.0f, 87.0f, 0.73f},
        {1.9f, 87.0f / std::sqrt(2.0f), 0.73f / 2.0f},
        {3.5f, 87.0f / std::sqrt(3.8f), 0.73f / 3.8f},
        {3.6f, 87.0f / std::sqrt(3.8f), 0.73f / 3.8f},
        {3.8f, 87.0f / std::sqrt(3.8f), 0.73f / 3.8f},
        {3.81f, 87.0f / std::sqrt(3.81f), 0.73f / 3.81f},
        {7.1f, 87.0f / std::sqrt(7.2f), 0.73f / 7.2f},
        {10.0f, 87.0f / std::sqrt(10.0f), 0.073f},
        {14.2f, 28.0f, 0.073f},
        {400.0f, 28.0f, 0.073f},
        {435.0f, 1.375f * std::sqrt(430.0f), 0.0037f * std::sqrt(430.0f)},
        {440.0f, 1.375f * std::sqrt(430.0f), 0.0037f * std::sqrt(430.0f)},
        {441.0f, 1.375f * std::sqrt(441.0f), 0.0037f * std::sqrt(441.0f)},
        {1270.0f, 1.375f * std::sqrt(1240.0f), 0.0037f * std::sqrt(1240.0f)},
        {2000.0f, 1.375f * std::sqrt(2000.0f), 0.0037f * std::sqrt(2000.0f)},
        {2400.0f, 61.0f, 0.16f},
        {3000000.0f, 61.0f, 0.16f},
        {4000000.0f, 0.0f, 0.0f},
        {std::nanf(""), 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.f);
        // Compared within a few float steps, since the expected formulas round on their own.
        EXPECT_FLOAT_EQ(ICNIRPLimits::getLimitE(c.f), c.e);
        EXPECT_FLOAT_EQ(ICNIRPLimits::getLimitH(c.f), c.h);
    }
}

// Inside a band one limit holds: that of the edge where it is lowest.
TEST(ICNIRPLimits, ReferenceFrequencyIsTheBandsStrictestEdge)
{
    // Falling limits pick the upper edge (7.0 gives 7.2), rising ones the lower (435 gives 430);
    // 50 comes back unchanged.
    const float cases[][2] = {{7.0f, 7.2f},     {7.1f, 7.2f},       {7.2f, 7.2f},
                              {3.5f, 3.8f},     {14.2f, 14.2f},     {435.0f, 430.0f},
                              {430.0f, 430.0f}, {1300.0f, 1240.0f}, {50.0f, 50.0f}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(ICNIRPLimits::referenceFrequency(c[0]), c[1]) << c[0];
        // Exact equality: both frequencies must lead to the very same limit.
        EXPECT_EQ(ICNIRPLimits::getLimitE(c[0]), ICNIRPLimits::getLimitE(c[1])) << c[0];
    }
}
