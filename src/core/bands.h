#pragma once
#include <cstddef>

// An amateur band of the table's band menu, with its edges in MHz.
struct AmateurBand
{
    const char* name;
    double low;
    double high;
};

// The bands of the band menu, from 630 m to 9 cm.
const AmateurBand* amateurBands(size_t& count);

// The band that holds the frequency f (MHz), or null when no band does.
const AmateurBand* bandOf(double f);

// Whether near-field data computed at nearField MHz belong to a configuration at column
// MHz: in the column's band, within 1 % of it when it lies in no band, and always while
// the column has no frequency (below 1 kHz).
bool nearFieldFitsFrequency(double column, double nearField);

// Whether two frequencies lie in the same band (or, outside the bands, agree within 1 %).
bool sameBand(double a, double b);
