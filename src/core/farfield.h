#pragma once
// The far-field arithmetic of one antenna configuration: losses, the power at the feed point,
// ERP and EIRP, the reference level, the far-field safety distance, the extent of the reactive
// near field and whether the near field has to be simulated.
#include <string>
#include <vector>

// A quantity and whether it holds a value: an input never entered, or a result that cannot be
// computed, does not.
struct FarFieldValue
{
    float value = 0.0f;
    bool valid = false;
};

// Units: MHz, W, dB (gain in dBi), m, V/m.
struct FarFieldInput
{
    FarFieldValue frequency;
    FarFieldValue powerPep;
    FarFieldValue txRxRatio;
    std::string modulation; // ITU designation in upper case ("J3E"); anything else is full power
    FarFieldValue gain;
    FarFieldValue cableLoss100m; // loss per 100 m of cable
    FarFieldValue cableLength;
    FarFieldValue extraLoss;
    // The last results of the chain from the cable to the feed point: while their inputs are
    // incomplete they stay as they were.
    FarFieldValue cableLoss;
    FarFieldValue totalLoss;
    FarFieldValue feedPower;
};

enum class NearFieldVerdict
{
    Unknown,     // a distance is missing
    NotRequired, // the safety distance lies outside the reactive near field
    Required     // inside it the far-field formula does not hold
};

// Every result in single precision, as the configuration keeps it: each step computes in
// extended precision from the single-precision results of the steps before it. A result beyond
// kLargestResult (an infinite distance after a limit of 0) is not valid.
struct FarFieldResult
{
    FarFieldValue modulationFactor;
    FarFieldValue cableLoss;
    FarFieldValue totalLoss;
    FarFieldValue feedPower;
    FarFieldValue erp;
    FarFieldValue eirp;
    FarFieldValue limit;
    FarFieldValue distanceFar;
    FarFieldValue distanceReactive;
    NearFieldVerdict nearField = NearFieldVerdict::Unknown;
};

// The largest result a configuration holds.
constexpr float kLargestResult = 1e20f;

// The frequencies in MHz that have a reference level and a reactive distance at all (the level
// is 0 below 0.1 MHz).
constexpr float kLowestFrequency = 0.001f;
constexpr float kHighestFrequency = 3000000.0f;

// Share of the PEP a modulation radiates on average: 0.38 for A3E and A3F, 0.54 for C3F, 1 for
// every other designation (ALLE, A1A, J3E, ...).
float modulationFactor(const std::string& designation);

// The wavelength over 2 pi in metres at mhz: how far the reactive near field reaches.
long double reactiveNearFieldDistance(long double mhz);

FarFieldResult computeFarField(const FarFieldInput& in);

// The EIRP in watts from which a fixed amateur radio station has to be declared to the
// Federal Network Agency (§ 9 BEMFV).
constexpr float kDeclarationEirp = 10.0f;

// The highest of the configurations' EIRPs when every one is known and below
// kDeclarationEirp: then none needs a declaration. -1 when there are none, one is unknown
// or one reaches the limit.
float highestEirpBelowDeclaration(const std::vector<FarFieldValue>& eirps);
