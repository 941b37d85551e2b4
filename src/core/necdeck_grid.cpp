// The near-field grids suggested for an antenna's deck: spacing, box and enlargement.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "necdeck.h"

double suggestNecSpacing(double mhz)
{
    static const double kSpacings[] = {0.5, 0.25, 0.2, 0.1, 0.05, 0.025, 0.02, 0.01, 0.005};
    const double want = mhz > 0 ? 299.792458 / mhz / 20.0 : 0.5;
    for (double s : kSpacings)
        if (s <= want)
            return s;
    return kSpacings[std::size(kSpacings) - 1];
}

NecGrid suggestNecGrid(const double min[3], const double max[3], double margin, double spacing,
                       bool ground)
{
    NecGrid g;
    double* first[3] = {&g.x0, &g.y0, &g.z0};
    double* step[3] = {&g.dx, &g.dy, &g.dz};
    unsigned* count[3] = {&g.nx, &g.ny, &g.nz};
    for (int k = 0; k < 3; ++k)
    {
        double lo = min[k] - margin, hi = max[k] + margin;
        // Over ground people stand on it: the box reaches down to it, never below.
        if (k == 2 && ground)
            lo = 0;
        // Round outwards to whole steps, with a little slack against 0.1 + 0.2 style rounding.
        const double a = std::floor(lo / spacing + 1e-9), b = std::ceil(hi / spacing - 1e-9);
        *first[k] = a * spacing;
        *step[k] = spacing;
        *count[k] = unsigned(std::max(1.0, b - a + 1));
    }
    return g;
}

NecGrid enlargeNecGrid(const NecGrid& grid, bool ground)
{
    NecGrid g = grid;
    double* first[3] = {&g.x0, &g.y0, &g.z0};
    const double step[3] = {g.dx, g.dy, g.dz};
    unsigned* count[3] = {&g.nx, &g.ny, &g.nz};
    for (int k = 0; k < 3; ++k)
    {
        const unsigned more = std::max(1u, (*count[k] - 1) / 4);
        if (k == 2 && ground && *first[k] > 0)
        {
            // Over ground the floor goes down to the ground at most; the top rises as far
            // as whole steps from the new floor reach.
            const double top = *first[k] + (*count[k] - 1 + more) * step[k];
            *first[k] = std::max(0.0, *first[k] - more * step[k]);
            *count[k] = unsigned(std::ceil((top - *first[k]) / step[k] - 1e-9)) + 1;
            continue;
        }
        const bool floorStays = k == 2 && ground;
        if (!floorStays)
            *first[k] -= more * step[k];
        *count[k] += floorStays ? more : 2 * more;
    }
    return g;
}
