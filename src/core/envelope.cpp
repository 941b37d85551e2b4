// Safety envelopes over the near-field data sets given, on a fixed 1/16 m lattice in each
// view, and the lattice the radius and the simplified envelope walk too.
#include "envelope.h"
#include "envelope_lattice.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

#include "readnec.h"
#include "vector3.h"

// clang-format off
const float kContourTable[16][4] = {
    {0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.5f, 0.5f, 0.0f},
    {0.5f, 0.0f, 1.0f, 0.5f},
    {0.0f, 0.5f, 1.0f, 0.5f},
    {0.5f, 1.0f, 1.0f, 0.5f},
    {0.0f, 0.5f, 0.5f, 1.0f},
    {0.5f, 0.0f, 0.5f, 1.0f},
    {0.0f, 0.5f, 0.5f, 1.0f},
    {0.0f, 0.5f, 0.5f, 1.0f},
    {0.5f, 0.0f, 0.5f, 1.0f},
    {0.0f, 0.5f, 0.5f, 0.0f},
    {0.5f, 1.0f, 1.0f, 0.5f},
    {0.0f, 0.5f, 1.0f, 0.5f},
    {0.5f, 0.0f, 1.0f, 0.5f},
    {0.0f, 0.5f, 0.5f, 0.0f},
    {0.0f, 0.0f, 0.0f, 0.0f},
};
// clang-format on

namespace lattice
{
// The order XZ, YZ, XY is also the order of the `borders` arrays in computeBordersLiteral. Without
// usable data, envelopeBBox leaves each minimum above its maximum; latticeTooLarge then counts no
// cells and positions() returns nothing.
void viewRanges(const std::vector<EnvelopeSource>& sources, ViewRange (&ranges)[3])
{
    float xmin, xmax, ymin, ymax, zmin, zmax;
    envelopeBBox(sources, xmin, xmax, ymin, ymax, zmin, zmax);
    ranges[0] = {VIEW_XZ, xmin, xmax, zmin, zmax};
    ranges[1] = {VIEW_YZ, ymin, ymax, zmin, zmax};
    ranges[2] = {VIEW_XY, xmin, xmax, ymin, ymax};
}

// Cells one view may have. A station's near field spans some tens of metres (the largest
// HF antennas with room around them stay near 150 m x 50 m, about 2 M cells); 16 M cells
// is a plane of 250 m x 250 m, which still ends in seconds (the simplified envelope around
// 20 wires in about half a minute, unoptimised). Beyond that the extents come from a damaged
// or absurd file, whose lattice would keep the program busy for hours and fill the memory.
const double kMaxCells = 4000.0 * 4000.0;

// Counts lattice positions per axis in double, so that huge extents cannot overflow an integer.
// With the 1/16 m step, 150 m by 50 m gives 2401 * 801 = 1,923,201 cells, which is accepted. One
// view over the limit is enough to refuse the whole set.
bool latticeTooLarge(const ViewRange (&ranges)[3])
{
    auto count = [](float min, float max) {
        return max >= min ? std::floor((double(max) - min) / kDelta) + 1 : 0.0;
    };
    for (const ViewRange& r : ranges)
        if (count(r.hMin, r.hMax) * count(r.vMin, r.vMax) > kMaxCells)
            return true;
    return false;
}

// Lattice coordinates from min up to and including max; empty when min is above max. The step is
// added repeatedly instead of computing min + i * step, so the rounded values equal those
// computeBordersLiteral walks through. From 0 to 0.2 this gives 0, 0.0625, 0.125 and 0.1875.
std::vector<float> positions(float min, float max)
{
    std::vector<float> p;
    for (float x = min; x <= max;)
    {
        p.push_back(x);
        const float next = x + kDelta;
        if (next == x) // coordinates too large for the step: no further position
            break;
        x = next;
    }
    return p;
}

// Adds the border line of the cell whose lower left corner is (h, v). The index has one bit per
// corner inside the envelope; 0 and 15 mean that all corners agree, so no border crosses the cell.
// A table row holds both line ends as fractions of the cell: index 1 at (0, 0) runs from (0,
// 0.03125) on the left side to (0.03125, 0) on the bottom.
void appendSegment(std::vector<Line2D>& out, int index, float h, float v)
{
    if (index < 1 || index > 14)
        return;
    const float* s = kContourTable[index];
    out.push_back({h + s[0] * kDelta, v + s[1] * kDelta, h + s[2] * kDelta, v + s[3] * kDelta});
}

// Cell k lies between corners k and k + 1, so there is one corner more than there are positions,
// and the last one may lie beyond max. From 0 to 0.2 the extra corner is 0.25.
std::vector<float> corners(float min, float max)
{
    std::vector<float> p = positions(min, max);
    if (!p.empty())
        p.push_back(p.back() + kDelta);
    return p;
}

// Prepares a cheap bound that lets computeBorders skip the full look-up at most points it can rule
// out. It copies the raw values of the view's plane, derives the raw value below which the limit
// cannot be reached, and notes for every lattice coordinate which grid points may influence it. If
// the bound cannot be trusted, m_Bounded stays false and the rest is left unset.
LimitProbe::LimitProbe(const ReadNEC* data, VIEWS view, const std::vector<float>& hs,
                       const std::vector<float>& vs)
    : m_Data(data), m_View(view)
{
    unsigned n1, n2;
    float min1, max1, min2, max2;
    // Axis 1 is the view's horizontal and axis 2 its vertical; raw() must take its indices in the
    // same order.
    switch (view)
    {
    case VIEW_YZ:
        n1 = data->getNumY(), min1 = data->m_MinY, max1 = data->m_MaxY;
        n2 = data->getNumZ(), min2 = data->m_MinZ, max2 = data->m_MaxZ;
        break;
    case VIEW_XY:
        n1 = data->getNumX(), min1 = data->m_MinX, max1 = data->m_MaxX;
        n2 = data->getNumY(), min2 = data->m_MinY, max2 = data->m_MaxY;
        break;
    case VIEW_XZ:
    default:
        n1 = data->getNumX(), min1 = data->m_MinX, max1 = data->m_MaxX;
        n2 = data->getNumZ(), min2 = data->m_MinZ, max2 = data->m_MaxZ;
        break;
    }

    // Field values grow with the square root of power, and the safety margin lowers the limit by
    // 10^(-dB/20). Four times the reference power gives scale 2, and 6 dB multiplies the limit by
    // about 0.501. For a limit of 28 without margin, the cut at scale 2 is then just under 14.
    const double scale = std::sqrt(double(data->getPower()) / data->getReferencePower());
    const double threshold = double(data->getLimit()) * std::pow(10.0, -0.05 * data->getSafetydB());
    // A reference power of 0 or a negative power ratio makes the scale infinite or NaN, and a
    // threshold of 0 or less would be reached everywhere; none of these permits a cut.
    m_Bounded = std::isfinite(scale) && scale >= 0 && std::isfinite(threshold) && threshold > 0;
    if (!m_Bounded)
        return;

    m_N2 = n2;
    // The plane is stored with n2 values per horizontal index. The product is formed in size_t so
    // that it does not wrap in unsigned arithmetic.
    m_Plane.resize(size_t(n1) * n2);
    for (unsigned i = 0; i < n1; ++i)
        for (unsigned j = 0; j < n2; ++j)
        {
            const float x = raw(i, j);
            // The bound holds for non-negative values only.
            if (!(x >= 0.0f && x < FLT_MAX))
            {
                m_Bounded = false;
                return;
            }
            m_Plane[size_t(i) * n2 + j] = x;
        }
    // Well clear of the float rounding of the look-up and of its threshold.
    m_Cut = scale > 0 ? threshold * (1 - 1e-4) / (scale * (1 + 1e-4)) : HUGE_VAL;
    m_RangeH = ranges(hs, n1, min1, max1);
    m_RangeV = ranges(vs, n2, min2, max2);
    m_ColumnMax.resize(n2);
}

float LimitProbe::raw(unsigned i, unsigned j) const
{
    switch (m_View)
    {
    case VIEW_YZ:
        return m_Data->getRawValueYZ(i, j);
    case VIEW_XY:
        return m_Data->getRawValueXY(i, j);
    case VIEW_XZ:
    default:
        return m_Data->getRawValueXZ(i, j);
    }
}

// For each lattice coordinate, gives the first and last grid index whose values may enter the
// look-up there, both inclusive. The cell around the coordinate is widened by one point on either
// side to absorb rounding: on 11 points from 0 to 10, coordinate 3.4 gives 2 to 5. n must be at
// least 1.
std::vector<std::pair<unsigned, unsigned>> LimitProbe::ranges(const std::vector<float>& cs,
                                                              unsigned n, float min, float max)
{
    std::vector<std::pair<unsigned, unsigned>> r;
    r.reserve(cs.size());
    const double last = n - 1.0;
    // Clamps while still in double, because converting a negative double to unsigned is undefined.
    auto clampIndex = [last](double i) {
        return static_cast<unsigned>(std::min(std::max(i, 0.0), last));
    };
    for (float c : cs)
    {
        // An axis without extent would divide by zero below. The range is 0 to 1, or 0 to 0 when
        // there is a single point.
        if (min == max)
        {
            r.emplace_back(0u, clampIndex(1));
            continue;
        }
        const double t = (double(c) - min) / (double(max) - min) * last;
        // With no usable position, the whole axis is taken, which keeps the bound valid.
        if (!std::isfinite(t))
        {
            r.emplace_back(0u, n - 1);
            continue;
        }
        const double f = std::floor(t);
        r.emplace_back(clampIndex(f - 1), clampIndex(f + 2));
    }
    return r;
}
} // namespace lattice

using namespace lattice;

// Builds a key of two words per source, in list order, so reordering the sources changes the key.
// `data` must not be null here.
std::vector<std::uint64_t> sourcesFingerprint(const std::vector<EnvelopeSource>& sources)
{
    std::vector<std::uint64_t> key;
    // Takes the bit pattern instead of the value, so even a NaN equals itself in a comparison of
    // keys. Power 1 with safety 0 gives 0x3F80000000000000.
    auto bits = [](float f) {
        std::uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return std::uint64_t(b);
    };
    for (const EnvelopeSource& s : sources)
    {
        key.push_back(s.data->fingerprint());
        key.push_back(bits(s.power) << 32 | bits(s.safetydB));
    }
    return key;
}

// Accepts null. Finite bounds matter because the lattice loops run from minimum to maximum.
bool hasNearFieldData(const ReadNEC* data)
{
    return data && data->getNumX() > 0 && data->getNumY() > 0 && data->getNumZ() > 0 &&
           std::isfinite(data->m_MinX) && std::isfinite(data->m_MaxX) &&
           std::isfinite(data->m_MinY) && std::isfinite(data->m_MaxY) &&
           std::isfinite(data->m_MinZ) && std::isfinite(data->m_MaxZ);
}

// The union of the grids of all sources with usable data; the others are skipped. If none has any,
// each minimum stays FLT_MAX and each maximum -FLT_MAX.
void envelopeBBox(const std::vector<EnvelopeSource>& sources, float& xmin, float& xmax, float& ymin,
                  float& ymax, float& zmin, float& zmax)
{
    xmin = ymin = zmin = FLT_MAX;
    xmax = ymax = zmax = -FLT_MAX;
    for (const EnvelopeSource& s : sources)
    {
        const ReadNEC* d = s.data;
        if (!hasNearFieldData(d))
            continue;
        xmin = std::min(xmin, d->m_MinX);
        xmax = std::max(xmax, d->m_MaxX);
        ymin = std::min(ymin, d->m_MinY);
        ymax = std::max(ymax, d->m_MaxY);
        zmin = std::min(zmin, d->m_MinZ);
        zmax = std::max(zmax, d->m_MaxZ);
    }
}

bool envelopeLatticeTooLarge(const std::vector<EnvelopeSource>& sources)
{
    ViewRange ranges[3];
    viewRanges(sources, ranges);
    return latticeTooLarge(ranges);
}

// Leaves the walk over the views to traceViews and supplies only the inside test. For each view
// the outer function builds one probe per data set and returns a function that fills column k with
// a flag for every vertical position.
EnvelopeStatus computeBorders(const std::vector<EnvelopeSource>& sources,
                              std::vector<Line2D> (&borders)[3], const EnvelopeProgress& report)
{
    return traceViews(sources, 33.3333f, borders, report,
                      [](VIEWS view, const std::vector<float>& hs, const std::vector<float>& vs,
                         const std::vector<const ReadNEC*>& data) {
                          std::vector<LimitProbe> probes;
                          for (const ReadNEC* d : data)
                              probes.emplace_back(d, view, hs, vs);
                          // The probes move into the returned function, which is mutable because
                          // selecting a column changes them. hs and vs are held by reference and
                          // must outlive it.
                          return [probes = std::move(probes), &hs,
                                  &vs](size_t k, std::vector<char>& column) mutable {
                              // Selecting the column comes before any mayReach(j), which is asked
                              // by vertical index alone.
                              for (LimitProbe& p : probes)
                                  p.selectColumn(k);
                              for (size_t j = 0; j < vs.size(); ++j)
                              {
                                  char in = 0;
                                  // The envelope is the union of the data sets, so the first one
                                  // reaching the limit settles the point. The cheap bound is asked
                                  // first to spare the full look-up.
                                  for (const LimitProbe& p : probes)
                                      if (p.mayReach(j) && p.reaches(hs[k], vs[j]))
                                      {
                                          in = 1;
                                          break;
                                      }
                                  column[j] = in;
                              }
                          };
                      });
}

// The same borders by the direct route: every cell tests its own four corners with the full
// look-up, so neighbouring cells repeat each other's tests. It has no size check and reports no
// progress.
void computeBordersLiteral(const std::vector<EnvelopeSource>& sources,
                           std::vector<Line2D> (&borders)[3])
{
    ViewRange ranges[3];
    viewRanges(sources, ranges);
    const AppliedSources applied(sources);
    for (int i = 0; i < 3; ++i)
    {
        const ViewRange& r = ranges[i];
        std::vector<Line2D> lines;
        auto inside = [&](float h, float v) {
            for (const ReadNEC* d : applied.data())
                if (limitReached(d, r.view, h, v))
                    return true;
            return false;
        };
        for (float h = r.hMin; h <= r.hMax;)
        {
            for (float v = r.vMin; v <= r.vMax;)
            {
                // Corners count 1, 2, 4 and 8 anticlockwise from the lower left. With only the two
                // lower corners inside the index is 3, a level line through the middle of the
                // cell.
                int index = 0;
                if (inside(h, v))
                    index += 1;
                if (inside(h + kDelta, v))
                    index += 2;
                if (inside(h + kDelta, v + kDelta))
                    index += 4;
                if (inside(h, v + kDelta))
                    index += 8;
                appendSegment(lines, index, h, v);
                // Stops as positions() does. Near 10,000,000 neighbouring floats are 1 apart, so
                // adding 1/16 changes nothing and the loop would never end.
                const float next = v + kDelta;
                if (next == v)
                    break;
                v = next;
            }
            const float next = h + kDelta;
            if (next == h)
                break;
            h = next;
        }
        borders[i].swap(lines);
    }
}

namespace
{
// The sides of its own grid where a data set reaches its lowered limit in the plane of a view.
unsigned sidesInView(const ReadNEC* d, VIEWS view)
{
    // The view's horizontal and vertical axes (0 = X, 1 = Y, 2 = Z).
    const int h = view == VIEW_YZ ? 1 : 0;
    const int v = view == VIEW_XY ? 1 : 2;
    const float mins[3] = {d->m_MinX, d->m_MinY, d->m_MinZ};
    const float maxs[3] = {d->m_MaxX, d->m_MaxY, d->m_MaxZ};
    const unsigned counts[3] = {d->getNumX(), d->getNumY(), d->getNumZ()};
    const unsigned n1 = counts[h], n2 = counts[v];
    // A single grid point lies at the minimum; the general formula would divide by zero.
    auto at = [](float min, float max, unsigned n, unsigned i) {
        return n > 1 ? min + (max - min) * float(i) / float(n - 1) : min;
    };
    auto reached = [&](unsigned i, unsigned j) {
        return limitReached(d, view, at(mins[h], maxs[h], n1, i), at(mins[v], maxs[v], n2, j));
    };
    // Along an edge the look-up is linear between grid points: testing the grid points
    // finds every place the edge reaches the limit.
    unsigned sides = 0;
    // Over a ground, a floor on it cannot go lower: the envelope spreading along it is whole.
    const bool floorOnGround = v == 2 && d->isOverGround() && d->m_MinZ <= kFloorOnTheGround;
    // Walks the lowest and highest rows of the grid. The ground exception concerns only the lowest
    // Z, and never the XY view, whose vertical axis is Y.
    for (unsigned i = 0; i < n1; ++i)
    {
        if (reached(i, 0) && !floorOnGround)
            sides |= gridSideMin(v);
        if (reached(i, n2 - 1))
            sides |= gridSideMax(v);
    }
    // The same for the first and last columns, which mark sides of the horizontal axis.
    for (unsigned j = 0; j < n2; ++j)
    {
        if (reached(0, j))
            sides |= gridSideMin(h);
        if (reached(n1 - 1, j))
            sides |= gridSideMax(h);
    }
    return sides;
}
} // namespace

// True when the envelope may continue beyond the computed grid of at least one data set in this
// view.
bool limitAtGridEdge(const std::vector<EnvelopeSource>& sources, VIEWS view)
{
    const AppliedSources applied(sources);
    for (const ReadNEC* d : applied.data())
        if (sidesInView(d, view) != 0)
            return true;
    return false;
}

// Merges the side bits of all data sets and views. A side such as the lowest X shows up in both XZ
// and XY, and the OR keeps it once.
unsigned limitAtGridSides(const std::vector<EnvelopeSource>& sources)
{
    const AppliedSources applied(sources);
    unsigned sides = 0;
    for (const ReadNEC* d : applied.data())
        for (VIEWS view : {VIEW_XZ, VIEW_YZ, VIEW_XY})
            sides |= sidesInView(d, view);
    return sides;
}

// Finds the box around all sampled points that reach the limit, so a boundary between samples can
// be missed by up to a step. Returns false with each minimum above its maximum when nothing is
// found.
bool envelopeExtent(const std::vector<EnvelopeSource>& sources, float step, float (&min)[3],
                    float (&max)[3])
{
    for (int k = 0; k < 3; ++k)
        min[k] = FLT_MAX, max[k] = -FLT_MAX;
    // Negated so that a NaN step is refused along with 0 and negative ones.
    if (!(step > 0))
        return false;
    const AppliedSources applied(sources);
    bool found = false;
    for (const ReadNEC* d : applied.data())
    {
        const float lo[3] = {d->m_MinX, d->m_MinY, d->m_MinZ};
        const float hi[3] = {d->m_MaxX, d->m_MaxY, d->m_MaxZ};
        for (VIEWS view : {VIEW_XZ, VIEW_YZ, VIEW_XY})
        {
            const int h = view == VIEW_YZ ? 1 : 0;
            const int v = view == VIEW_XY ? 1 : 2;
            // A lattice of whole steps from the grid's corner, and the far edges themselves.
            const unsigned nh = unsigned(std::ceil((hi[h] - lo[h]) / step)) + 1;
            // The extra point reaches the far edge: 10 m in steps of 3 m gives 5 points, 0, 3, 6,
            // 9 and 12, the last pulled back to 10.
            const unsigned nv = unsigned(std::ceil((hi[v] - lo[v]) / step)) + 1;
            for (unsigned i = 0; i < nh; ++i)
            {
                const float a = std::min(hi[h], lo[h] + float(i) * step);
                for (unsigned j = 0; j < nv; ++j)
                {
                    const float b = std::min(hi[v], lo[v] + float(j) * step);
                    if (!limitReached(d, view, a, b))
                        continue;
                    found = true;
                    // A view fixes only its own two axes; the third gets its extent from the other
                    // views.
                    min[h] = std::min(min[h], a), max[h] = std::max(max[h], a);
                    min[v] = std::min(min[v], b), max[v] = std::max(max[v], b);
                }
            }
        }
    }
    // The views see one region; should sampling find it in one view only, the axis it does
    // not fix spans the grids.
    for (int k = 0; found && k < 3; ++k)
        if (min[k] > max[k])
            for (const ReadNEC* d : applied.data())
            {
                // Every data set widens the axis here, whether or not it reached the limit, so the
                // box errs on the large side.
                const float lo[3] = {d->m_MinX, d->m_MinY, d->m_MinZ};
                const float hi[3] = {d->m_MaxX, d->m_MaxY, d->m_MaxZ};
                min[k] = std::min(min[k], lo[k]), max[k] = std::max(max[k], hi[k]);
            }
    return found;
}
