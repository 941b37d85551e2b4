// The safety radius and the simplified envelope around the wires, on the envelope's
// lattice.
#include "envelope.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "envelope_lattice.h"
#include "readnec.h"
#include "vector3.h"

using namespace lattice;

namespace
{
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
} // namespace

EnvelopeStatus computeSaveDistance(const std::vector<EnvelopeSource>& sources, float& result,
                                   const EnvelopeProgress& report)
{
    float distance = 0.0f;
    const EnvelopeStatus status = forEachView(
        sources, 33.3333f, report,
        [&distance](int, const ViewRange& r, const std::vector<const ReadNEC*>& shown,
                    Progress& progress) {
            const std::vector<float> hs = positions(r.hMin, r.hMax);
            const std::vector<float> vs = positions(r.vMin, r.vMax);
            if (hs.empty() || vs.empty())
                return true;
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

            // A local while the view is searched, so that the hot loop keeps it in a register.
            float best = distance;
            for (size_t k = 0; k < hs.size(); ++k)
            {
                for (LimitProbe& p : probes)
                    p.selectColumn(k);
                for (size_t j = 0; j < vs.size(); ++j)
                    for (size_t n = 0; n < shown.size(); ++n)
                        if (probes[n].mayReach(j) && probes[n].reaches(hTest[k], vTest[j]))
                            // A position with a wire no farther than the largest distance so
                            // far cannot raise it: its search may stop at that wire.
                            best = std::max(best, wires[n].nearest(hs[k], vs[j], best));
                if (!progress.column(hs[k]))
                    return false;
            }
            distance = best;
            return true;
        });
    if (status == EnvelopeStatus::Done)
        result = distance;
    return status;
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
