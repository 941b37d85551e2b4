// The far-field arithmetic of one configuration.
#include "farfield.h"

#include <algorithm>
#include <cmath>

#include "hflimits.h"

namespace
{
// The speed of light in m/µs, written exactly but kept in single precision: the table's
// distances have always been computed from this value, and the shown hundredths must not move.
constexpr float kSpeedOfLight = 299.792458f;

// A result as the configuration holds it; not valid when single precision cannot hold it.
FarFieldValue result(long double x)
{
    const float f = static_cast<float>(x);
    // NaN fails both comparisons.
    return {f, f >= -kLargestResult && f <= kLargestResult};
}

// A result of the chain that keeps its last value while it cannot be computed.
FarFieldValue resultOr(long double x, const FarFieldValue& last)
{
    const FarFieldValue r = result(x);
    return r.valid ? r : last;
}

long double ld(const FarFieldValue& v)
{
    return v.value;
}
} // namespace

float modulationFactor(const std::string& designation)
{
    if (designation == "A3E" || designation == "A3F")
        return 0.38f;
    if (designation == "C3F")
        return 0.54f;
    return 1.0f;
}

long double reactiveNearFieldDistance(long double mhz)
{
    return (kSpeedOfLight / mhz) * 0.15915494309189535; // 1 / (2 pi)
}

FarFieldResult computeFarField(const FarFieldInput& in)
{
    FarFieldResult r;
    r.cableLoss = in.cableLoss;
    if (in.cableLoss100m.valid && in.cableLength.valid)
        r.cableLoss = resultOr(ld(in.cableLoss100m) * ld(in.cableLength) * 0.01f, in.cableLoss);

    r.modulationFactor = result(modulationFactor(in.modulation));

    r.totalLoss = in.totalLoss;
    if (r.cableLoss.valid && in.extraLoss.valid)
        r.totalLoss = resultOr(ld(r.cableLoss) + ld(in.extraLoss), in.totalLoss);

    r.feedPower = in.feedPower;
    if (r.totalLoss.valid && in.powerPep.valid && in.txRxRatio.valid)
    {
        const double attenuation = std::pow(10.0, static_cast<double>(-0.1f * ld(r.totalLoss)));
        r.feedPower =
            resultOr(attenuation * ld(r.modulationFactor) * ld(in.txRxRatio) * ld(in.powerPep),
                     in.feedPower);
    }

    if (r.feedPower.valid && in.gain.valid)
    {
        // ERP is referred to the half-wave dipole, 2.15 dB below the isotropic radiator.
        r.erp = result(ld(r.feedPower) *
                       std::pow(10.0, static_cast<double>((ld(in.gain) - 2.15f) * 0.1f)));
        r.eirp = result(ld(r.feedPower) * std::pow(10.0, static_cast<double>(ld(in.gain) * 0.1f)));
    }

    const float f = in.frequency.value;
    if (in.frequency.valid && f <= kHighestFrequency && f >= kLowestFrequency)
    {
        r.limit = result(ICNIRPLimits::getLimitE(f));
        r.distanceReactive = result(reactiveNearFieldDistance(f));
    }

    if (r.eirp.valid && r.limit.valid)
        r.distanceFar = result(std::sqrt(30.0f * ld(r.eirp)) / ld(r.limit));

    if (r.distanceFar.valid && r.distanceReactive.valid)
        r.nearField = ld(r.distanceReactive) > ld(r.distanceFar) ? NearFieldVerdict::Required
                                                                 : NearFieldVerdict::NotRequired;
    return r;
}

float highestEirpBelowDeclaration(const std::vector<FarFieldValue>& eirps)
{
    float highest = -1.0f;
    for (const FarFieldValue& e : eirps)
    {
        // Written so that NaN fails the test too.
        if (!e.valid || !(e.value < kDeclarationEirp))
            return -1.0f;
        highest = std::max(highest, e.value);
    }
    return highest;
}
