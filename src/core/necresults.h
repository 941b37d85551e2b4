#pragma once
// What an antenna does at its feed point and in its far field, read from a NEC2 output
// (nec2c's layout and the classic one): the input parameters and the radiation pattern.
#include <string_view>
#include <vector>

// One source of the "ANTENNA INPUT PARAMETERS" table.
struct NecFeedPoint
{
    int tag = 0;
    int segment = 0;
    double resistance = 0; // Ω
    double reactance = 0;  // Ω
    double power = 0;      // W
};

// One direction of a radiation pattern: angles in degrees, total power gain in dBi.
struct NecPatternPoint
{
    double theta = 0;
    double phi = 0;
    double gain = 0;
};

// The sources of the output's first input-parameter table. False, with none, when it has
// no such table or a row of it is not a full record of finite numbers.
bool readNecFeedPoints(std::string_view text, std::vector<NecFeedPoint>& feeds);

// The directions of the output's first radiation pattern. False, with none, when it has no
// pattern or a row is not readable. Gains NEC prints as -999.99 (no radiation) are kept.
bool readNecPattern(std::string_view text, std::vector<NecPatternPoint>& points);

// The strongest direction of a pattern and the gain opposite it (same elevation, azimuth
// turned by 180°; `hasBack` false when the pattern has no such point).
struct NecPatternMaximum
{
    double gain = 0;
    double theta = 0;
    double phi = 0;
    double backGain = 0;
    bool hasBack = false;
};
// False for an empty pattern.
bool necPatternMaximum(const std::vector<NecPatternPoint>& points, NecPatternMaximum& maximum);

// Standing-wave ratio on a line of `reference` ohms feeding the impedance r + jx through a
// transformer of `ratio`:1 (the antenna side `ratio` times the line side). Infinite for a
// resistance of zero or less.
double necSwr(double r, double x, double ratio, double reference = 50.0);
