// The segmentation table of a NEC2 output: the structure after the deck's own moves and copies.
#include "necsegments.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace
{
// Splits a line into numbers; false when a token is not one.
bool numbers(const std::string& line, std::vector<double>& out)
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
        const char* b = line.data() + i;
        if (*b == '+')
            ++b;
        const auto r = std::from_chars(b, line.data() + e, v);
        if (r.ec != std::errc() || r.ptr != line.data() + e || !std::isfinite(v))
            return false;
        out.push_back(v);
        i = e;
    }
    return true;
}
} // namespace

bool readNecSegments(const std::string& text, std::vector<NecSegment>& segments)
{
    segments.clear();
    std::size_t pos = text.find("SEGMENTATION DATA");
    if (pos == std::string::npos)
        return false;
    const double deg = 3.14159265358979323846 / 180.0;
    bool inTable = false;
    std::vector<double> v;
    // Past the heading lines, the table is the run of lines of twelve numbers.
    for (int headingLines = 0; pos < text.size();)
    {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            eol = text.size();
        const std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        if (numbers(line, v) && v.size() == 12)
        {
            inTable = true;
            const double half = v[4] / 2, a = v[5] * deg, b = v[6] * deg;
            const double ux = std::cos(a) * std::cos(b), uy = std::cos(a) * std::sin(b),
                         uz = std::sin(a);
            NecSegment s;
            s.x1 = v[1] - half * ux;
            s.y1 = v[2] - half * uy;
            s.z1 = v[3] - half * uz;
            s.x2 = v[1] + half * ux;
            s.y2 = v[2] + half * uy;
            s.z2 = v[3] + half * uz;
            s.radius = v[7];
            s.tag = int(v[11]);
            segments.push_back(s);
        }
        else if (inTable || ++headingLines > 20)
            break;
    }
    return !segments.empty();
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
