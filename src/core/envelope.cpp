// Safety envelopes, the safety radius and the simplified envelope over the near-field
// data sets given, on a fixed 1/16 m lattice in each view.
#include "envelope.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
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

namespace
{
const float kDelta = kContourCell;

// Horizontal and vertical range of a view within the bounding box.
struct ViewRange
{
    VIEWS view;
    float hMin, hMax, vMin, vMax;
};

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

// Whether any view's lattice is larger than is sensible to walk.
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

// Positions min, min + δ, … up to max by repeated addition, as the lattice loops run them.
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

// Progress of one computation over the three views: 0 to 100, reported at most once per
// column and only on multiples of 5. Once cancelled it stays cancelled.
class Progress
{
public:
    Progress(const EnvelopeProgress& report, float k) : m_Report(report), m_K(k) {}

    void view(int index, float hMin, float hMax)
    {
        m_Index = index;
        m_HMin = hMin;
        m_HMax = hMax;
    }

    // False once the computation is to stop.
    bool column(float h)
    {
        if (m_Cancelled)
            return false;
        // A view one column wide has no defined fraction.
        if (!m_Report || !(m_HMax > m_HMin))
            return true;
        const float fraction = (h - m_HMin) * (1.0f / (m_HMax - m_HMin));
        const float value = (fraction + m_Index) * m_K;
        if (!(value >= 0.0f && value <= 100.0f))
            return true;
        const int p = static_cast<int>(value);
        // Repeating the value shown would only cost a redraw of a dialog.
        if (p % 5 == 0 && p != m_Shown)
        {
            m_Shown = p;
            m_Cancelled = !m_Report(p);
        }
        return !m_Cancelled;
    }

    bool cancelled() const { return m_Cancelled; }

private:
    const EnvelopeProgress& m_Report;
    float m_K;
    int m_Index = 0;
    float m_HMin = 0.0f;
    float m_HMax = 0.0f;
    int m_Shown = -1;
    bool m_Cancelled = false;
};

bool limitReached(const ReadNEC* d, VIEWS view, float h, float v)
{
    switch (view)
    {
    case VIEW_YZ:
        return d->getValueLimitedYZ(h, v, d->getSafetydB());
    case VIEW_XY:
        return d->getValueLimitedXY(h, v, d->getSafetydB());
    case VIEW_XZ:
    default:
        return d->getValueLimitedXZ(h, v, d->getSafetydB());
    }
}

float wireDistance(const ReadNEC* d, VIEWS view, float h, float v)
{
    switch (view)
    {
    case VIEW_YZ:
        return d->getDistanceYZ(h, v);
    case VIEW_XY:
        return d->getDistanceXY(h, v, 0.0f);
    case VIEW_XZ:
    default:
        return d->getDistanceXZ(h, v);
    }
}

bool closeToWires(const ReadNEC* d, VIEWS view, float h, float v, float r)
{
    switch (view)
    {
    case VIEW_YZ:
        return d->getDistanceLimitedYZ(h, v, r);
    case VIEW_XY:
        return d->getDistanceLimitedXY(h, v, r);
    case VIEW_XZ:
    default:
        return d->getDistanceLimitedXZ(h, v, r);
    }
}

// The wires of one data set in the projection of one view, for searches that ask about
// many positions. A distance here is the data set's own distance to that wire, to the
// last bit, so that a search that skips wires it can rule out answers exactly as one that
// asks every wire.
class ProjectedWires
{
public:
    ProjectedWires(const ReadNEC* d, VIEWS view) : m_View(view)
    {
        m_Ends.resize(size_t(d->getGeometrySize()) * 6);
        for (unsigned i = 0; i < d->getGeometrySize(); ++i)
        {
            float* e = &m_Ends[size_t(i) * 6];
            d->getGeometry(int(i), e[0], e[1], e[2], e[3], e[4], e[5]);
        }
    }

    size_t size() const { return m_Ends.size() / 6; }

    float distance(size_t i, float h, float v) const
    {
        const float* w = &m_Ends[i * 6];
        switch (m_View)
        {
        case VIEW_YZ:
            return Line3(Vec3(0.0f, w[1], w[2]), Vec3(0.0f, w[4], w[5])).distance(Vec3(0.0f, h, v));
        case VIEW_XY:
            return Line3(Vec3(w[0], w[1], 0.0f), Vec3(w[3], w[4], 0.0f)).distance(Vec3(h, v, 0.0f));
        case VIEW_XZ:
        default:
            return Line3(Vec3(w[0], 0.0f, w[2]), Vec3(w[3], 0.0f, w[5])).distance(Vec3(h, 0.0f, v));
        }
    }

    // The ends of wire i in plane coordinates (horizontal, vertical).
    void ends(size_t i, float& h1, float& v1, float& h2, float& v2) const
    {
        const float* w = &m_Ends[i * 6];
        const int a = m_View == VIEW_YZ ? 1 : 0;
        const int b = m_View == VIEW_XY ? 1 : 2;
        h1 = w[a], v1 = w[b], h2 = w[3 + a], v2 = w[3 + b];
    }

    // The shortest distance to the wires, as the data set gives it, or, as soon as one
    // wire is no farther than atMost, that wire's distance (the caller then knows the
    // shortest one is no larger). The search starts at the wire found last time, which
    // the lattice's next position usually has nearest too.
    float nearest(float h, float v, float atMost)
    {
        const size_t n = size();
        float best = 1e10f;
        for (size_t t = 0; t < n; ++t)
        {
            const size_t i = m_Hint + t < n ? m_Hint + t : m_Hint + t - n;
            const float d = distance(i, h, v);
            if (d < best)
            {
                best = d;
                m_Best = i;
            }
            if (d <= atMost)
                break;
        }
        m_Hint = m_Best;
        return best;
    }

private:
    VIEWS m_View;
    std::vector<float> m_Ends; // x, y, z of both ends per wire
    size_t m_Hint = 0;
    size_t m_Best = 0;
};

// Marks the corners of one lattice column closer than radius to the wires. A wire is asked
// only about the rows it can reach in that column: those beside the part of it within the
// radius of the column, widened by what the radius leaves at its horizontal distance. The
// rows are widened further by far more than the rounding of a distance computed in floats,
// so the answers are those of asking every wire everywhere.
class CloseColumn
{
public:
    CloseColumn(const ReadNEC* d, VIEWS view, float radius) : m_Wires(d, view), m_Radius(radius)
    {
        for (size_t i = 0; i < m_Wires.size(); ++i)
        {
            Wire w;
            m_Wires.ends(i, w.h1, w.v1, w.h2, w.v2);
            w.everywhere = !(std::isfinite(w.h1) && std::isfinite(w.v1) && std::isfinite(w.h2) &&
                             std::isfinite(w.v2) && std::isfinite(radius));
            w.margin = 1e-4 * std::max({std::fabs(double(w.h1)), std::fabs(double(w.v1)),
                                        std::fabs(double(w.h2)), std::fabs(double(w.v2)),
                                        std::fabs(double(radius)), 1.0});
            m_List.push_back(w);
        }
    }

    // column: the marks so far; next: for each row, a row at or below the next unmarked
    // one (with one more entry for the end), so that marked rows are passed over at once.
    void mark(float h, const std::vector<float>& vs, std::vector<char>& column,
              std::vector<size_t>& next) const
    {
        auto unmarked = [&next](size_t j) {
            while (next[j] != j)
            {
                next[j] = next[next[j]];
                j = next[j];
            }
            return j;
        };
        // No distance is below a radius that is not positive (or not a number).
        if (!(m_Radius > 0.0f) || vs.empty())
            return;
        const double columnMargin =
            1e-4 * std::max({std::fabs(double(h)), std::fabs(double(vs.front())),
                             std::fabs(double(vs.back()))});
        for (size_t i = 0; i < m_List.size(); ++i)
        {
            const Wire& w = m_List[i];
            size_t first = 0, last = vs.size();
            if (!w.everywhere)
            {
                const double m = std::max(w.margin, columnMargin);
                const double r = double(m_Radius) + m;
                const double hLo = std::min(w.h1, w.h2), hHi = std::max(w.h1, w.h2);
                if (!(h >= hLo - r && h <= hHi + r))
                    continue;
                // The part of the wire within r of the column, as a range of its parameter.
                double tA = 0, tB = 1;
                if (w.h2 != w.h1)
                {
                    const double dh = double(w.h2) - w.h1;
                    tA = (h - r - w.h1) / dh, tB = (h + r - w.h1) / dh;
                    if (tA > tB)
                        std::swap(tA, tB);
                    tA = std::max(tA, 0.0), tB = std::min(tB, 1.0);
                    if (!(tA <= tB))
                        tA = 0, tB = 1;
                }
                const double va = w.v1 + tA * (double(w.v2) - w.v1);
                const double vb = w.v1 + tB * (double(w.v2) - w.v1);
                // What the radius leaves beside the wire at the column's horizontal distance.
                const double away = std::max({hLo - h, h - hHi, 0.0});
                const double shortest = std::max(away - m, 0.0);
                const double beside = std::sqrt(std::max(r * r - shortest * shortest, 0.0)) + m;
                const float vLo = float(std::min(va, vb) - beside);
                const float vHi = float(std::max(va, vb) + beside);
                first = size_t(std::lower_bound(vs.begin(), vs.end(), vLo) - vs.begin());
                last = size_t(std::upper_bound(vs.begin(), vs.end(), vHi) - vs.begin());
            }
            for (size_t j = unmarked(first); j < last; j = unmarked(j + 1))
                if (m_Wires.distance(i, h, vs[j]) < m_Radius)
                {
                    column[j] = 1;
                    next[j] = j + 1;
                }
        }
    }

private:
    struct Wire
    {
        float h1, v1, h2, v2;
        double margin;
        bool everywhere;
    };
    ProjectedWires m_Wires;
    float m_Radius;
    std::vector<Wire> m_List;
};

// The limit test of one data set in one view over a lattice of positions. Most positions
// lie far below the limit: an upper bound of the field around each position (the largest
// plane value the interpolation can touch there) rules those out without a look-up. Every
// position the bound cannot rule out gets the data set's own test, so the answers are the
// same as testing every position.
class LimitProbe
{
public:
    LimitProbe(const ReadNEC* data, VIEWS view, const std::vector<float>& hs,
               const std::vector<float>& vs)
        : m_Data(data), m_View(view)
    {
        unsigned n1, n2;
        float min1, max1, min2, max2;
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

        const double scale = std::sqrt(double(data->getPower()) / data->getReferencePower());
        const double threshold =
            double(data->getLimit()) * std::pow(10.0, -0.05 * data->getSafetydB());
        m_Bounded = std::isfinite(scale) && scale >= 0 && std::isfinite(threshold) && threshold > 0;
        if (!m_Bounded)
            return;

        m_N2 = n2;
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

    void selectColumn(size_t k)
    {
        if (!m_Bounded)
            return;
        const auto [lo, hi] = m_RangeH[k];
        m_ColumnMay = false;
        for (unsigned j = 0; j < m_N2; ++j)
        {
            float m = m_Plane[size_t(lo) * m_N2 + j];
            for (unsigned i = lo + 1; i <= hi; ++i)
                m = std::max(m, m_Plane[size_t(i) * m_N2 + j]);
            m_ColumnMax[j] = m;
            if (m >= m_Cut)
                m_ColumnMay = true;
        }
    }

    // False only where no look-up in the selected column and row j can reach the limit.
    bool mayReach(size_t j) const
    {
        if (!m_Bounded)
            return true;
        if (!m_ColumnMay)
            return false;
        const auto [lo, hi] = m_RangeV[j];
        for (unsigned b = lo; b <= hi; ++b)
            if (m_ColumnMax[b] >= m_Cut)
                return true;
        return false;
    }

    bool reaches(float h, float v) const { return limitReached(m_Data, m_View, h, v); }

private:
    float raw(unsigned i, unsigned j) const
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

    // Plane indices the interpolation may use at each position: the two around it, with one
    // more on each side for a look-up that rounds its grid coordinate differently.
    static std::vector<std::pair<unsigned, unsigned>> ranges(const std::vector<float>& cs,
                                                             unsigned n, float min, float max)
    {
        std::vector<std::pair<unsigned, unsigned>> r;
        r.reserve(cs.size());
        const double last = n - 1.0;
        auto clampIndex = [last](double i) {
            return static_cast<unsigned>(std::min(std::max(i, 0.0), last));
        };
        for (float c : cs)
        {
            if (min == max)
            {
                r.emplace_back(0u, clampIndex(1));
                continue;
            }
            const double t = (double(c) - min) / (double(max) - min) * last;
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

    const ReadNEC* m_Data;
    VIEWS m_View;
    bool m_Bounded = false;
    unsigned m_N2 = 0;
    std::vector<float> m_Plane;
    double m_Cut = 0.0;
    std::vector<std::pair<unsigned, unsigned>> m_RangeH;
    std::vector<std::pair<unsigned, unsigned>> m_RangeV;
    std::vector<float> m_ColumnMax;
    bool m_ColumnMay = false;
};

void appendSegment(std::vector<Line2D>& out, int index, float h, float v)
{
    if (index < 1 || index > 14)
        return;
    const float* s = kContourTable[index];
    out.push_back({h + s[0] * kDelta, v + s[1] * kDelta, h + s[2] * kDelta, v + s[3] * kDelta});
}

// Marching squares over a lattice whose corner columns are filled one at a time, so that
// every corner is decided once and shared by the cells around it.
template <class FillColumn>
void traceContour(const std::vector<float>& hs, const std::vector<float>& vs, FillColumn fillColumn,
                  Progress& progress, std::vector<Line2D>& out)
{
    // hs and vs hold the cell origins plus the far corner row and column.
    const size_t rows = vs.size();
    std::vector<char> left(rows), right(rows);
    fillColumn(0, left);
    for (size_t k = 0; k + 1 < hs.size(); ++k)
    {
        fillColumn(k + 1, right);
        const float h = hs[k];
        for (size_t j = 0; j + 1 < rows; ++j)
        {
            const int index = (left[j] ? 1 : 0) | (right[j] ? 2 : 0) | (right[j + 1] ? 4 : 0) |
                              (left[j + 1] ? 8 : 0);
            appendSegment(out, index, h, vs[j]);
        }
        if (!progress.column(h))
            return;
        std::swap(left, right);
    }
}

// Cell origins of a range plus the corner beyond the last one; empty for an empty range.
std::vector<float> corners(float min, float max)
{
    std::vector<float> p = positions(min, max);
    if (!p.empty())
        p.push_back(p.back() + kDelta);
    return p;
}

// The sources that hold data, with their power and margin applied for the time of one
// computation; the data sets get their own values back afterwards.
class AppliedSources
{
public:
    explicit AppliedSources(const std::vector<EnvelopeSource>& sources)
    {
        for (const EnvelopeSource& s : sources)
        {
            if (!hasNearFieldData(s.data))
                continue;
            m_Saved.push_back({s.data, s.data->getPower(), s.data->getSafetydB()});
            s.data->setPower(s.power);
            s.data->setSafetydB(s.safetydB);
            if (std::find(m_Data.begin(), m_Data.end(), s.data) == m_Data.end())
                m_Data.push_back(s.data);
        }
    }
    ~AppliedSources()
    {
        // Backwards, so that a data set listed twice ends with its own values.
        for (auto s = m_Saved.rbegin(); s != m_Saved.rend(); ++s)
        {
            s->data->setPower(s->power);
            s->data->setSafetydB(s->safetydB);
        }
    }
    AppliedSources(const AppliedSources&) = delete;
    AppliedSources& operator=(const AppliedSources&) = delete;

    const std::vector<const ReadNEC*>& data() const { return m_Data; }

private:
    std::vector<EnvelopeSource> m_Saved;
    std::vector<const ReadNEC*> m_Data;
};

// A contour over the three views of the sources; columnFiller(view, hs, vs, data) gives the
// function that decides one column of a view's lattice corners.
template <class ColumnFiller>
EnvelopeStatus traceViews(const std::vector<EnvelopeSource>& sources, float percentPerView,
                          std::vector<Line2D> (&borders)[3], const EnvelopeProgress& report,
                          ColumnFiller columnFiller)
{
    ViewRange ranges[3];
    viewRanges(sources, ranges);
    if (latticeTooLarge(ranges))
        return EnvelopeStatus::TooLarge;
    const AppliedSources applied(sources);
    Progress progress(report, percentPerView);
    std::vector<Line2D> result[3];
    for (int i = 0; i < 3; ++i)
    {
        const ViewRange& r = ranges[i];
        progress.view(i, r.hMin, r.hMax);
        const std::vector<float> hs = corners(r.hMin, r.hMax);
        const std::vector<float> vs = corners(r.vMin, r.vMax);
        if (hs.empty() || vs.empty())
            continue;
        traceContour(hs, vs, columnFiller(r.view, hs, vs, applied.data()), progress, result[i]);
        if (progress.cancelled())
            return EnvelopeStatus::Cancelled;
    }
    for (int i = 0; i < 3; ++i)
        borders[i].swap(result[i]);
    return EnvelopeStatus::Done;
}
} // namespace

bool hasNearFieldData(const ReadNEC* data)
{
    return data && data->getNumX() > 0 && data->getNumY() > 0 && data->getNumZ() > 0 &&
           std::isfinite(data->m_MinX) && std::isfinite(data->m_MaxX) &&
           std::isfinite(data->m_MinY) && std::isfinite(data->m_MaxY) &&
           std::isfinite(data->m_MinZ) && std::isfinite(data->m_MaxZ);
}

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

EnvelopeStatus computeBorders(const std::vector<EnvelopeSource>& sources,
                              std::vector<Line2D> (&borders)[3], const EnvelopeProgress& report)
{
    return traceViews(sources, 33.3333f, borders, report,
                      [](VIEWS view, const std::vector<float>& hs, const std::vector<float>& vs,
                         const std::vector<const ReadNEC*>& data) {
                          std::vector<LimitProbe> probes;
                          for (const ReadNEC* d : data)
                              probes.emplace_back(d, view, hs, vs);
                          return [probes = std::move(probes), &hs,
                                  &vs](size_t k, std::vector<char>& column) mutable {
                              for (LimitProbe& p : probes)
                                  p.selectColumn(k);
                              for (size_t j = 0; j < vs.size(); ++j)
                              {
                                  char in = 0;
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

EnvelopeStatus computeSaveDistance(const std::vector<EnvelopeSource>& sources, float& result,
                                   const EnvelopeProgress& report)
{
    ViewRange ranges[3];
    viewRanges(sources, ranges);
    if (latticeTooLarge(ranges))
        return EnvelopeStatus::TooLarge;
    const AppliedSources applied(sources);
    const std::vector<const ReadNEC*>& shown = applied.data();
    Progress progress(report, 33.3333f);
    float distance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const ViewRange& r = ranges[i];
        progress.view(i, r.hMin, r.hMax);
        const std::vector<float> hs = positions(r.hMin, r.hMax);
        const std::vector<float> vs = positions(r.vMin, r.vMax);
        if (hs.empty() || vs.empty())
            continue;
        // The limit is tested half a cell below and left of each position.
        std::vector<float> hTest(hs.size()), vTest(vs.size());
        for (size_t k = 0; k < hs.size(); ++k)
            hTest[k] = hs[k] - kDelta / 2;
        for (size_t j = 0; j < vs.size(); ++j)
            vTest[j] = vs[j] - kDelta / 2;
        std::vector<LimitProbe> probes;
        std::vector<ProjectedWires> wires;
        for (const ReadNEC* d : shown)
        {
            probes.emplace_back(d, r.view, hTest, vTest);
            wires.emplace_back(d, r.view);
        }

        for (size_t k = 0; k < hs.size(); ++k)
        {
            for (LimitProbe& p : probes)
                p.selectColumn(k);
            for (size_t j = 0; j < vs.size(); ++j)
                for (size_t n = 0; n < shown.size(); ++n)
                    if (probes[n].mayReach(j) && probes[n].reaches(hTest[k], vTest[j]))
                        // A position with a wire no farther than the largest distance so
                        // far cannot raise it: its search may stop at that wire.
                        distance = std::max(distance, wires[n].nearest(hs[k], vs[j], distance));
            if (!progress.column(hs[k]))
                return EnvelopeStatus::Cancelled;
        }
    }
    result = distance;
    return EnvelopeStatus::Done;
}

EnvelopeStatus computeSimpleBorders(const std::vector<EnvelopeSource>& sources, float radius,
                                    std::vector<Line2D> (&borders)[3],
                                    const EnvelopeProgress& report)
{
    return traceViews(
        sources, 33.33f, borders, report,
        [radius](VIEWS view, const std::vector<float>& hs, const std::vector<float>& vs,
                 const std::vector<const ReadNEC*>& data) {
            std::vector<CloseColumn> close;
            for (const ReadNEC* d : data)
                close.emplace_back(d, view, radius);
            return [close = std::move(close), next = std::vector<size_t>(vs.size() + 1), &hs,
                    &vs](size_t k, std::vector<char>& column) mutable {
                std::fill(column.begin(), column.end(), 0);
                for (size_t j = 0; j < next.size(); ++j)
                    next[j] = j;
                for (const CloseColumn& c : close)
                    c.mark(hs[k], vs, column, next);
            };
        });
}

bool limitAtGridEdge(const std::vector<EnvelopeSource>& sources, VIEWS view)
{
    const AppliedSources applied(sources);
    for (const ReadNEC* d : applied.data())
    {
        float min1 = d->m_MinX, max1 = d->m_MaxX, min2 = d->m_MinZ, max2 = d->m_MaxZ;
        unsigned n1 = d->getNumX(), n2 = d->getNumZ();
        if (view == VIEW_YZ)
            min1 = d->m_MinY, max1 = d->m_MaxY, n1 = d->getNumY();
        else if (view == VIEW_XY)
            min2 = d->m_MinY, max2 = d->m_MaxY, n2 = d->getNumY();
        auto at = [](float min, float max, unsigned n, unsigned i) {
            return n > 1 ? min + (max - min) * float(i) / float(n - 1) : min;
        };
        // Along an edge the look-up is linear between grid points: testing the grid points
        // finds every place the edge reaches the limit.
        for (unsigned i = 0; i < n1; ++i)
            for (unsigned j : {0u, n2 - 1})
                if (limitReached(d, view, at(min1, max1, n1, i), at(min2, max2, n2, j)))
                    return true;
        for (unsigned j = 0; j < n2; ++j)
            for (unsigned i : {0u, n1 - 1})
                if (limitReached(d, view, at(min1, max1, n1, i), at(min2, max2, n2, j)))
                    return true;
    }
    return false;
}

void computeSaveDistanceLiteral(const std::vector<EnvelopeSource>& sources, float& result)
{
    ViewRange ranges[3];
    viewRanges(sources, ranges);
    if (latticeTooLarge(ranges))
        return;
    const AppliedSources applied(sources);
    float distance = 0.0f;
    for (const ViewRange& r : ranges)
        for (float h : positions(r.hMin, r.hMax))
            for (float v : positions(r.vMin, r.vMax))
                for (const ReadNEC* d : applied.data())
                    if (limitReached(d, r.view, h - kDelta / 2, v - kDelta / 2))
                        distance = std::max(distance, wireDistance(d, r.view, h, v));
    result = distance;
}

void computeSimpleBordersLiteral(const std::vector<EnvelopeSource>& sources, float radius,
                                 std::vector<Line2D> (&borders)[3])
{
    ViewRange ranges[3];
    viewRanges(sources, ranges);
    if (latticeTooLarge(ranges))
        return;
    const AppliedSources applied(sources);
    for (int i = 0; i < 3; ++i)
    {
        const ViewRange& r = ranges[i];
        const std::vector<float> hs = corners(r.hMin, r.hMax);
        const std::vector<float> vs = corners(r.vMin, r.vMax);
        std::vector<Line2D> lines;
        std::vector<char> inside(hs.size() * vs.size(), 0);
        for (size_t k = 0; k < hs.size(); ++k)
            for (size_t j = 0; j < vs.size(); ++j)
                for (const ReadNEC* d : applied.data())
                    if (closeToWires(d, r.view, hs[k], vs[j], radius))
                        inside[k * vs.size() + j] = 1;
        auto at = [&](size_t k, size_t j) { return inside[k * vs.size() + j] != 0; };
        for (size_t k = 0; k + 1 < hs.size(); ++k)
            for (size_t j = 0; j + 1 < vs.size(); ++j)
            {
                const int index = (at(k, j) ? 1 : 0) | (at(k + 1, j) ? 2 : 0) |
                                  (at(k + 1, j + 1) ? 4 : 0) | (at(k, j + 1) ? 8 : 0);
                appendSegment(lines, index, hs[k], vs[j]);
            }
        borders[i].swap(lines);
    }
}
