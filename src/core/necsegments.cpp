// The segmentation table of a NEC2 output: the structure after the deck's own moves and copies.
#include "necsegments.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace
{
const double kDegree = 3.14159265358979323846 / 180.0;

// Reads the number that fills text[begin, end) apart from blanks around it.
bool number(std::string_view text, std::size_t begin, std::size_t end, double& v)
{
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    if (begin == end)
        return false;
    const char* b = text.data() + begin;
    if (*b == '+')
        ++b;
    const auto r = std::from_chars(b, text.data() + end, v);
    return r.ec == std::errc() && r.ptr == text.data() + end && std::isfinite(v);
}

// Splits a line into numbers; false when a token is not one.
bool numbers(std::string_view line, std::vector<double>& out)
{
    out.clear();
    std::size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i >= line.size())
            break;
        std::size_t e = i;
        while (e < line.size() && !std::isspace(static_cast<unsigned char>(line[e])))
            ++e;
        double v = 0;
        if (!number(line, i, e, v))
            return false;
        out.push_back(v);
        i = e;
    }
    return true;
}

// The classic FORTRAN layout writes fixed-width fields with no blank between some of
// them, so a coordinate of -100 m or less runs into the field before it.
bool classicColumns(std::string_view line, std::vector<double>& out)
{
    static const int kWidths[12] = {6, 10, 10, 10, 10, 11, 10, 10, 6, 5, 5, 7};
    out.clear();
    std::size_t begin = 0;
    for (int w : kWidths)
    {
        double v = 0;
        if (begin + w > line.size() || !number(line, begin, begin + w, v))
            return false;
        out.push_back(v);
        begin += w;
    }
    return begin == line.size();
}

// The count after a label such as "TOTAL SEGMENTS USED" ("=" in the classic layout,
// ":" in nec2c's); false when the text has no such label.
bool countAfter(std::string_view text, std::string_view label, long& count)
{
    const std::size_t pos = text.find(label);
    if (pos == std::string_view::npos)
        return false;
    std::size_t i = pos + label.size();
    while (i < text.size() && (text[i] == ' ' || text[i] == '=' || text[i] == ':'))
        ++i;
    const char* b = text.data() + i;
    const auto r = std::from_chars(b, text.data() + std::min(text.size(), i + 12), count);
    return r.ec == std::errc() && r.ptr != b;
}

// A segment's ends from its centre, length and the two orientation angles (degrees).
NecSegment segmentFrom(const std::vector<double>& v)
{
    const double half = v[4] / 2, a = v[5] * kDegree, b = v[6] * kDegree;
    const double ux = std::cos(a) * std::cos(b), uy = std::cos(a) * std::sin(b), uz = std::sin(a);
    NecSegment s;
    s.x1 = v[1] - half * ux;
    s.y1 = v[2] - half * uy;
    s.z1 = v[3] - half * uz;
    s.x2 = v[1] + half * ux;
    s.y2 = v[2] + half * uy;
    s.z2 = v[3] + half * uz;
    s.radius = v[7];
    s.number = int(v[0]);
    s.previous = int(v[8]);
    s.next = int(v[10]);
    s.tag = int(v[11]);
    return s;
}

// Whether a table row's numbers are usable: numbers in range, whole where they count,
// and a segment number that follows the one before.
bool plausibleRow(const std::vector<double>& v, std::size_t index)
{
    for (int k : {0, 8, 9, 10, 11})
        if (std::fabs(v[k]) > 1e9 || v[k] != std::floor(v[k]))
            return false;
    for (int k = 1; k <= 7; ++k)
        if (std::fabs(v[k]) > kNecLargestCoordinate)
            return false;
    return v[0] == double(index + 1) && v[9] == v[0] && v[4] >= 0;
}
} // namespace

bool readNecSegments(std::string_view text, std::vector<NecSegment>& segments)
{
    segments.clear();
    std::size_t pos = text.find("SEGMENTATION DATA");
    if (pos == std::string_view::npos)
        return false;
    const std::size_t heading = pos;
    long total = -1;
    if (!countAfter(text.substr(0, heading), "TOTAL SEGMENTS USED", total))
        total = -1;
    bool classic = false;
    std::vector<double> v;
    // Past the heading lines, the table is the run of lines of twelve numbers.
    for (int headingLines = 0, gap = 0; pos < text.size();)
    {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos)
            eol = text.size();
        const std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        if (segments.empty() && line.find("COORDINATES OF SEG. CENTER") != std::string_view::npos)
            classic = true;
        const bool row =
            (numbers(line, v) && v.size() == 12) || (classic && classicColumns(line, v));
        if (row && plausibleRow(v, segments.size()))
        {
            segments.push_back(segmentFrom(v));
            gap = 0;
            if (total >= 0 && static_cast<long>(segments.size()) == total)
                break;
            continue;
        }
        if (segments.empty())
        {
            if (++headingLines > 20)
                break;
            continue;
        }
        // A long table may be broken by a page heading; a row out of order ends it.
        if (row || ++gap > 8)
            break;
    }
    // A table that stops short (a number too wide for its field, a cut-off file) would
    // leave part of the antenna out.
    if (total >= 0 && total != static_cast<long>(segments.size()))
        segments.clear();
    return !segments.empty();
}

long necPatchCount(std::string_view text)
{
    long count = 0;
    if (countAfter(text, "TOTAL PATCHES USED", count) && count > 0)
        return count;
    return text.find("SURFACE PATCH DATA") != std::string_view::npos ? 1 : 0;
}

bool necSegmentExtent(const std::vector<NecSegment>& segments, double min[3], double max[3])
{
    if (segments.empty())
        return false;
    for (int k = 0; k < 3; ++k)
    {
        min[k] = HUGE_VAL;
        max[k] = -HUGE_VAL;
    }
    for (const NecSegment& s : segments)
    {
        const double p[2][3] = {{s.x1, s.y1, s.z1}, {s.x2, s.y2, s.z2}};
        for (const auto& q : p)
            for (int k = 0; k < 3; ++k)
            {
                min[k] = std::min(min[k], q[k]);
                max[k] = std::max(max[k], q[k]);
            }
    }
    return true;
}

namespace
{
// Sets of segment ends (2i the first end of segment i, 2i + 1 its second) that are one point.
class Junctions
{
public:
    explicit Junctions(std::size_t ends) : m_Parent(ends)
    {
        for (std::size_t i = 0; i < ends; ++i)
            m_Parent[i] = i;
    }

    std::size_t root(std::size_t i)
    {
        while (m_Parent[i] != i)
            i = m_Parent[i] = m_Parent[m_Parent[i]];
        return i;
    }

    void join(std::size_t a, std::size_t b) { m_Parent[root(a)] = root(b); }

private:
    std::vector<std::size_t> m_Parent;
};

double* endOf(NecSegment& s, int end)
{
    return end == 0 ? &s.x1 : &s.x2;
}
} // namespace

std::vector<NecSegment> necJoinedSegments(const std::vector<NecSegment>& segments)
{
    // NEC moves the ends it connects to their mean, so that they coincide exactly, and an
    // end on the ground plane down to it; its connection data tells which: a segment
    // before (I-) or after (I+), negative where the two meet with like ends, a segment's
    // own number for the ground. Ends of three or more segments are chained from one to
    // the next. Numbers beyond the segments are connections to surface patches.
    const std::size_t n = segments.size();
    std::vector<NecSegment> s = segments;
    Junctions junctions(2 * n);
    std::vector<char> ground(2 * n, 0);
    auto other = [n](int link, bool before, std::size_t& end) {
        const long j = std::labs(long(link));
        if (link == 0 || j > long(n))
            return false;
        // Before a segment: the other's second end, unless the link is negative.
        end = 2 * std::size_t(j - 1) + ((link > 0) == before ? 1 : 0);
        return true;
    };
    for (std::size_t i = 0; i < n; ++i)
    {
        const int own = s[i].number;
        for (int e = 0; e < 2; ++e)
        {
            const int link = e == 0 ? s[i].previous : s[i].next;
            std::size_t end = 0;
            if (link == own)
                ground[2 * i + e] = 1;
            else if (other(link, e == 0, end))
                junctions.join(2 * i + e, end);
        }
    }
    // Every junction takes the mean of its printed ends.
    std::vector<double> sum(2 * n * 3, 0.0);
    std::vector<int> count(2 * n, 0);
    for (std::size_t k = 0; k < 2 * n; ++k)
    {
        const std::size_t r = junctions.root(k);
        const double* p = endOf(s[k / 2], int(k % 2));
        for (int c = 0; c < 3; ++c)
            sum[3 * r + c] += p[c];
        ++count[r];
    }
    for (std::size_t k = 0; k < 2 * n; ++k)
    {
        const std::size_t r = junctions.root(k);
        double* p = endOf(s[k / 2], int(k % 2));
        for (int c = 0; c < 3; ++c)
            p[c] = sum[3 * r + c] / count[r];
        if (ground[k])
        {
            p[2] = 0.0;
            (k % 2 ? s[k / 2].ground2 : s[k / 2].ground1) = true;
        }
    }
    return s;
}

std::vector<NecSegment> necStraightWires(const std::vector<NecSegment>& segments)
{
    // Two segments are one straight wire when the second follows the first in the table,
    // NEC connects them end to start, they carry one tag, and their directions differ by
    // less than the tolerance; the printed angles (four or five decimals) are far finer.
    const double sinTolerance = std::sin(kNecStraightDegrees * kDegree);
    auto connected = [&](std::size_t k) {
        const NecSegment& a = segments[k];
        const NecSegment& b = segments[k + 1];
        return b.number == a.number + 1 && a.next == b.number && b.previous == a.number &&
               a.tag == b.tag;
    };
    auto direction = [](const NecSegment& s, double u[3]) {
        const double d[3] = {s.x2 - s.x1, s.y2 - s.y1, s.z2 - s.z1};
        const double n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (int i = 0; i < 3; ++i)
            u[i] = n > 0 ? d[i] / n : 0.0;
    };
    std::vector<NecSegment> s = necJoinedSegments(segments);
    std::vector<NecSegment> wires;
    for (std::size_t k = 0; k < s.size();)
    {
        // Every segment of a run is compared with the run's first one, so that small
        // bends cannot add up along a curve.
        double first[3];
        direction(segments[k], first);
        std::size_t last = k;
        while (last + 1 < s.size() && connected(last))
        {
            double u[3];
            direction(segments[last + 1], u);
            const double cross[3] = {first[1] * u[2] - first[2] * u[1],
                                     first[2] * u[0] - first[0] * u[2],
                                     first[0] * u[1] - first[1] * u[0]};
            const double dot = first[0] * u[0] + first[1] * u[1] + first[2] * u[2];
            if (dot <= 0 || std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] +
                                      cross[2] * cross[2]) > sinTolerance)
                break;
            ++last;
        }
        NecSegment w = s[k];
        w.x2 = s[last].x2;
        w.y2 = s[last].y2;
        w.z2 = s[last].z2;
        w.next = s[last].next;
        w.ground2 = s[last].ground2;
        wires.push_back(w);
        k = last + 1;
    }
    return wires;
}
