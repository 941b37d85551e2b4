#pragma once
// The lattice the envelope computations walk, shared by the contour in envelope.cpp and
// the safety radius and simplified envelope in envelope_radius.cpp.
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "envelope.h"
#include "readnec.h"

namespace lattice
{
const float kDelta = kContourCell;

// Horizontal and vertical range of a view within the bounding box.
struct ViewRange
{
    VIEWS view;
    float hMin, hMax, vMin, vMax;
};

void viewRanges(const std::vector<EnvelopeSource>& sources, ViewRange (&ranges)[3]);

// Whether any view's lattice is larger than is sensible to walk.
bool latticeTooLarge(const ViewRange (&ranges)[3]);

// Positions min, min + δ, … up to max by repeated addition, as the lattice loops run them.
std::vector<float> positions(float min, float max);

// Cell origins of a range plus the corner beyond the last one; empty for an empty range.
std::vector<float> corners(float min, float max);

void appendSegment(std::vector<Line2D>& out, int index, float h, float v);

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

inline bool limitReached(const ReadNEC* d, VIEWS view, float h, float v)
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

// The limit test of one data set in one view over a lattice of positions. Most positions
// lie far below the limit: an upper bound of the field around each position (the largest
// plane value the interpolation can touch there) rules those out without a look-up. Every
// position the bound cannot rule out gets the data set's own test, so the answers are the
// same as testing every position.
class LimitProbe
{
public:
    LimitProbe(const ReadNEC* data, VIEWS view, const std::vector<float>& hs,
               const std::vector<float>& vs);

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
    float raw(unsigned i, unsigned j) const;
    // Plane indices the interpolation may use at each position: the two around it, with one
    // more on each side for a look-up that rounds its grid coordinate differently.
    static std::vector<std::pair<unsigned, unsigned>> ranges(const std::vector<float>& cs,
                                                             unsigned n, float min, float max);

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

// Walks the three views of the sources with their power and margin applied; perView(index,
// range, data, progress) does one view and returns false once cancelled. Refuses a lattice
// too large to walk.
template <class PerView>
EnvelopeStatus forEachView(const std::vector<EnvelopeSource>& sources, float percentPerView,
                           const EnvelopeProgress& report, PerView perView)
{
    ViewRange ranges[3];
    viewRanges(sources, ranges);
    if (latticeTooLarge(ranges))
        return EnvelopeStatus::TooLarge;
    const AppliedSources applied(sources);
    Progress progress(report, percentPerView);
    for (int i = 0; i < 3; ++i)
    {
        progress.view(i, ranges[i].hMin, ranges[i].hMax);
        if (!perView(i, ranges[i], applied.data(), progress))
            return EnvelopeStatus::Cancelled;
    }
    return EnvelopeStatus::Done;
}

// A contour over the three views of the sources; columnFiller(view, hs, vs, data) gives the
// function that decides one column of a view's lattice corners.
template <class ColumnFiller>
EnvelopeStatus traceViews(const std::vector<EnvelopeSource>& sources, float percentPerView,
                          std::vector<Line2D> (&borders)[3], const EnvelopeProgress& report,
                          ColumnFiller columnFiller)
{
    std::vector<Line2D> result[3];
    const EnvelopeStatus status = forEachView(
        sources, percentPerView, report,
        [&](int i, const ViewRange& r, const std::vector<const ReadNEC*>& data,
            Progress& progress) {
            const std::vector<float> hs = corners(r.hMin, r.hMax);
            const std::vector<float> vs = corners(r.vMin, r.vMax);
            if (hs.empty() || vs.empty())
                return true;
            traceContour(hs, vs, columnFiller(r.view, hs, vs, data), progress, result[i]);
            return !progress.cancelled();
        });
    if (status == EnvelopeStatus::Done)
        for (int i = 0; i < 3; ++i)
            borders[i].swap(result[i]);
    return status;
}
} // namespace lattice
