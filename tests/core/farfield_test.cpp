// The far-field arithmetic of one configuration, from the typed quantities to the verdict.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "farfield.h"

namespace
{
FarFieldValue v(float x)
{
    return {x, true};
}

const FarFieldValue kNone;
const float kInvalid = std::numeric_limits<float>::quiet_NaN();

// Lossless, full duty, full power: the feed point gets the PEP.
FarFieldInput lossless(float mhz, float pep, float gainDBi)
{
    return {v(mhz), v(pep), v(1), "J3E", v(gainDBi), v(0), v(0), v(0), kNone, kNone, kNone};
}

// kInvalid: the result must not be valid; otherwise within 0.05 % of the value.
void expectValue(const char* what, const FarFieldValue& got, float want)
{
    SCOPED_TRACE(what);
    if (std::isnan(want))
    {
        EXPECT_FALSE(got.valid) << got.value;
        return;
    }
    EXPECT_TRUE(got.valid);
    EXPECT_NEAR(got.value, want, std::fabs(want) * 5e-4f + 1e-6f);
}

struct Case
{
    const char* name;
    FarFieldInput in;
    float cableLoss, totalLoss, feedPower, erp, eirp, limit, distanceFar, distanceReactive;
    NearFieldVerdict verdict;
};

const Case kCases[] = {
    {"14 MHz, 100 W SSB at half duty through 20 m of RG 58 (5.55 dB per 100 m) and a plug",
     {v(14), v(100), v(0.5f), "J3E", v(2.15f), v(5.55f), v(20), v(0.5f), kNone, kNone, kNone},
     1.11f,
     1.61f,
     34.512f,
     34.512f,
     56.620f,
     28,
     1.4719f,
     3.4081f,
     NearFieldVerdict::Required},
    {"the published 100 W case: 1.5 dB loss into 9.65 dBi gives 5.00 m",
     {v(14), v(100), v(1), "J3E", v(9.65f), v(0), v(0), v(1.5f), kNone, kNone, kNone},
     0,
     1.5f,
     70.795f,
     398.11f,
     653.13f,
     28,
     4.9992f,
     3.4081f,
     NearFieldVerdict::NotRequired},
    {"1500 W into 10 dBi: the safety distance lies far beyond the reactive near field",
     lossless(14, 1500, 10), 0, 0, 1500, 15000 / 1.6406f, 15000, 28, 23.958f, 3.4081f,
     NearFieldVerdict::NotRequired},
    {"1 W on 160 m: inside the reactive near field; the level of the band's upper edge",
     lossless(1.81f, 1, 10), 0, 0, 1, 10 / 1.6406f, 10, 61.518f, 0.28155f, 26.361f,
     NearFieldVerdict::Required},
    {"AM puts out 38 % of the PEP, vestigial sideband 54 %",
     {v(144), v(100), v(1), "A3E", v(0), v(0), v(0), v(0), kNone, kNone, kNone},
     0,
     0,
     38,
     38 / 1.6406f,
     38,
     28,
     1.2059f,
     0.33134f,
     NearFieldVerdict::NotRequired},
    {"nothing entered but the default ratio: no loss, no power, nothing after them",
     {kNone, kNone, v(0.5f), "ALLE", kNone, kNone, kNone, kNone, kNone, kNone, kNone},
     kInvalid,
     kInvalid,
     kInvalid,
     kInvalid,
     kInvalid,
     kInvalid,
     kInvalid,
     kInvalid,
     NearFieldVerdict::Unknown},
    {"without a gain the feed point is known and nothing radiated",
     {v(14), v(100), v(1), "", kNone, v(0), v(0), v(0), kNone, kNone, kNone},
     0,
     0,
     100,
     kInvalid,
     kInvalid,
     28,
     kInvalid,
     3.4081f,
     NearFieldVerdict::Unknown},
    {"frequency 0: no reference level and no wavelength", lossless(0, 1500, 10), 0, 0, 1500,
     15000 / 1.6406f, 15000, kInvalid, kInvalid, kInvalid, NearFieldVerdict::Unknown},
    {"below 100 kHz the level is 0: an infinite distance is no distance", lossless(0.05f, 1500, 10),
     0, 0, 1500, 15000 / 1.6406f, 15000, 0, kInvalid, 954.27f, NearFieldVerdict::Unknown},
    {"below 1 kHz and above 3 THz there is neither level nor reactive distance",
     lossless(0.0009f, 1500, 10), 0, 0, 1500, 15000 / 1.6406f, 15000, kInvalid, kInvalid, kInvalid,
     NearFieldVerdict::Unknown},
    {"the lowest frequency with a reactive distance", lossless(0.001f, 1500, 10), 0, 0, 1500,
     15000 / 1.6406f, 15000, 0, kInvalid, 47713, NearFieldVerdict::Unknown},
    {"above 3 THz", lossless(3000001, 1500, 10), 0, 0, 1500, 15000 / 1.6406f, 15000, kInvalid,
     kInvalid, kInvalid, NearFieldVerdict::Unknown},
    {"an EIRP beyond what a result can hold is no EIRP", lossless(14, 1500, 200), 0, 0, 1500,
     kInvalid, kInvalid, 28, kInvalid, 3.4081f, NearFieldVerdict::Unknown},
};
} // namespace

TEST(FarField, ColumnsFromInputToVerdict)
{
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const FarFieldResult r = computeFarField(c.in);
        expectValue("cable loss", r.cableLoss, c.cableLoss);
        expectValue("total loss", r.totalLoss, c.totalLoss);
        expectValue("feed power", r.feedPower, c.feedPower);
        expectValue("ERP", r.erp, c.erp);
        expectValue("EIRP", r.eirp, c.eirp);
        expectValue("limit", r.limit, c.limit);
        expectValue("far-field distance", r.distanceFar, c.distanceFar);
        expectValue("reactive near field", r.distanceReactive, c.distanceReactive);
        EXPECT_EQ(r.nearField, c.verdict);
        // Every designation has a factor; the chain above shows where it goes.
        EXPECT_TRUE(r.modulationFactor.valid);
    }
}

TEST(FarField, ModulationFactors)
{
    const struct
    {
        const char* designation;
        float factor;
    } cases[] =
        {
            {"A3E", 0.38f}, {"A3F", 0.38f}, {"C3F", 0.54f}, {"A1A", 1.0f},
            {"J3E", 1.0f},  {"F3E", 1.0f},  {"W9W", 1.0f},  {"ALLE", 1.0f},
            {"", 1.0f},     {"a3e", 1.0f}, // the table upper-cases before it asks
        };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.designation);
        EXPECT_EQ(modulationFactor(c.designation), c.factor);
        FarFieldInput in = lossless(14, 100, 0);
        in.modulation = c.designation;
        const FarFieldResult r = computeFarField(in);
        EXPECT_EQ(r.modulationFactor.value, c.factor);
        EXPECT_FLOAT_EQ(r.feedPower.value, 100 * c.factor);
    }
}

// The chain from the cable to the feed point keeps its last results while an input is missing;
// what follows is computed from them. Everything after the feed point is recomputed or invalid.
TEST(FarField, IncompleteChainKeepsItsLastResults)
{
    FarFieldInput in = lossless(14, 100, 0);
    in.cableLoss = v(2);
    in.totalLoss = v(3);
    in.feedPower = v(50);

    in.cableLength = kNone;
    in.powerPep = kNone;
    FarFieldResult r = computeFarField(in);
    expectValue("cable loss", r.cableLoss, 2);
    expectValue("total loss", r.totalLoss, 2); // cable 2 dB + extra 0 dB
    expectValue("feed power", r.feedPower, 50);
    expectValue("EIRP", r.eirp, 50);

    // Last results that were never valid stay so.
    in.cableLoss = in.totalLoss = in.feedPower = kNone;
    r = computeFarField(in);
    expectValue("cable loss", r.cableLoss, kInvalid);
    expectValue("total loss", r.totalLoss, kInvalid);
    expectValue("feed power", r.feedPower, kInvalid);
    expectValue("EIRP", r.eirp, kInvalid);
    EXPECT_EQ(r.nearField, NearFieldVerdict::Unknown);

    // A feed power beyond any result keeps the last one.
    in = lossless(14, 1e30f, 0);
    in.feedPower = v(7);
    expectValue("feed power", computeFarField(in).feedPower, 7);
}

TEST(FarField, EqualDistancesNeedNoNearField)
{
    // Lossless into 0 dBi, with the PEP chosen so that the safety distance at 14 MHz comes out
    // as the very float of the reactive distance.
    const float reactive = float(reactiveNearFieldDistance(14.0f));
    float pep = (28 * reactive) * (28 * reactive) / 30;
    FarFieldResult r;
    for (int i = 0; i < 64; ++i)
    {
        r = computeFarField(lossless(14, pep, 0));
        if (r.distanceFar.value == reactive)
            break;
        pep = std::nextafter(pep, r.distanceFar.value < reactive ? 1e9f : 0.0f);
    }
    ASSERT_TRUE(r.distanceFar.valid);
    ASSERT_EQ(r.distanceFar.value, r.distanceReactive.value);
    EXPECT_EQ(r.nearField, NearFieldVerdict::NotRequired);
    // A hair more power and the distance reaches past it; a hair less and it lies inside.
    r = computeFarField(lossless(14, pep * 1.0001f, 0));
    EXPECT_GT(r.distanceFar.value, r.distanceReactive.value);
    EXPECT_EQ(r.nearField, NearFieldVerdict::NotRequired);
    r = computeFarField(lossless(14, pep * 0.9999f, 0));
    EXPECT_EQ(r.nearField, NearFieldVerdict::Required);
}

TEST(FarField, ReactiveNearFieldIsTheWavelengthOverTwoPi)
{
    for (double mhz : {0.001, 1.81, 14.0, 144.0, 10368.0, 3e6})
    {
        SCOPED_TRACE(mhz);
        const double exact = 299.792458 / mhz / (2 * M_PI);
        EXPECT_NEAR(double(reactiveNearFieldDistance(mhz)), exact, exact * 1e-7);
    }
    EXPECT_NEAR(double(reactiveNearFieldDistance(14.0)), 3.4081, 1e-4);
}

// Below 10 W EIRP on every configuration no declaration is needed; at 10 W one is, and so
// when a configuration's EIRP is not known.
TEST(FarField, DeclarationFromTenWattsEirp)
{
    auto eirp = [](float feedPower, float gain) {
        FarFieldInput in;
        in.feedPower = {feedPower, true};
        in.totalLoss = {0.0f, true};
        in.gain = {gain, true};
        return computeFarField(in).eirp;
    };
    EXPECT_NEAR(eirp(9.99f, 0).value, 9.99f, 1e-5f);
    const FarFieldValue unknown;
    struct Case
    {
        std::vector<FarFieldValue> eirps;
        float highest;
    } cases[] = {
        {{eirp(9.99f, 0)}, 9.99f},
        {{eirp(10.0f, 0)}, -1},
        {{eirp(1.0f, 10.0f)}, -1}, // 10 dBi on 1 W are 10 W
        {{eirp(0.5f, 12.0f), eirp(2.0f, 3.0f)}, 7.9245f},
        {{eirp(2.0f, 3.0f), eirp(9.99f, 0), eirp(10.0f, 0)}, -1},
        {{eirp(2.0f, 3.0f), unknown}, -1},
        {{{0.0f, true}}, 0},
        {{{std::nanf(""), true}}, -1},
        {{}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.eirps.size());
        EXPECT_NEAR(highestEirpBelowDeclaration(c.eirps), c.highest, 1e-4f);
    }
}
