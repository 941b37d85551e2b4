#pragma once
// NEC's modelling rules, checked on the segments of a structure: the program's own antenna
// models must keep them, a user's deck is told where it does not.
#include <vector>

#include "necsegments.h"

class NecDeck;

// One rule a structure breaks.
enum class ModelHint
{
    SegmentTooShort,  // shorter than a thousandth of the wavelength: the kernel loses precision
    SegmentTooThick,  // shorter than 2 radii even for the extended kernel
    SegmentTooLong,   // longer than a tenth of the wavelength: the currents are not resolved
    SegmentLong,      // longer than a twentieth of the wavelength: coarse
    SegmentThick,     // shorter than 8 radii without the extended kernel (EK)
    FeedBesideCentre, // source on one of the two middle segments of a straight wire with an
                      // even count: an odd count puts it on the centre
    WiresNotJoined,   // two segment ends nearly meet, but not closely enough for NEC to join them
    WiresCross,       // two wires touch or cross elsewhere than at a shared end
    BelowGround,      // a segment reaches below the ground
    OnGround,         // a segment lies on the ground: NEC-2 cannot model wires on or in the soil
    NearGround,       // a segment over real ground lower than NEC-2's ground method supports
    CoarseGround      // real ground by the reflection coefficient method (GN 0) for wires closer
                      // to the ground than it is good for; the Sommerfeld-Norton method (GN 2) is
};

// How often a rule is broken, with the worst case: the segment (NEC's number, from 1) and
// for pairs the other one, the value found (metres) and the limit it was held against.
struct ModelFinding
{
    ModelHint hint = ModelHint::SegmentTooLong;
    int count = 0;
    int segment = 0;
    int other = 0;
    double value = 0.0;
    double limit = 0.0;
};

enum class NecGroundKind
{
    FreeSpace,
    Reflection, // GN 0: finite ground, reflection coefficient approximation
    Perfect,    // GN 1
    Sommerfeld  // GN 2
};

// What the rules need beyond the segments.
struct NecModelContext
{
    double mhz = 0.0;
    NecGroundKind ground = NecGroundKind::FreeSpace;
    bool extendedKernel = false;
    std::vector<int> feeds; // segment numbers of the voltage sources
};

// Wires over real ground must stay at least this many wavelengths and radii above it.
constexpr double kMinGroundHeightWavelengths = 0.001;
constexpr double kMinGroundHeightRadii = 3.0;
// The reflection coefficient method holds for wires at least this high.
constexpr double kReflectionGroundWavelengths = 0.1;

// The rules broken by a structure, one finding per rule in the order of ModelHint; empty when
// it keeps them all. Segments are taken as NEC numbered them (their `number`).
std::vector<ModelFinding> checkNecModel(const std::vector<NecSegment>& segments,
                                        const NecModelContext& context);

// The context of a deck run at `mhz`: its ground card, extended kernel and voltage sources
// (numbered on `segments`, the structure the engine built from it).
NecModelContext necDeckContext(const NecDeck& deck, const std::vector<NecSegment>& segments,
                               double mhz);
