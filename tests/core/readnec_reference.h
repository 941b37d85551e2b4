#pragma once
// The plain computation of a field table, to hold the reader's results against.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "readnec.h"
#include "readnec_access.h"

// One field table line read the plain way: its point and the RMS value of the whole
// field vector.
struct RefPoint
{
    double x, y, z;
    float value;
};

// Calls f(line, v) with the nine numbers of every field table line after the unit line,
// read the plain way; false when the text has no such unit line.
template <class F>
bool forEachPlainLine(std::string text, const std::string& unitLine, F f)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    const std::size_t pos = text.find(unitLine);
    if (pos == std::string::npos)
        return false;
    std::istringstream lines(text.substr(pos + unitLine.size()));
    std::string line;
    while (std::getline(lines, line) && !line.empty())
    {
        std::istringstream in(line);
        in.imbue(std::locale::classic());
        double v[9];
        for (double& d : v)
            in >> d;
        f(line, v);
    }
    return true;
}

inline std::vector<RefPoint> referenceTable(const std::string& text, const std::string& unitLine)
{
    std::vector<RefPoint> points;
    forEachPlainLine(text, unitLine, [&](const std::string&, const double(&v)[9]) {
        // The RMS value of the whole field vector: the components' phases do not matter.
        const double S = v[3] * v[3] + v[5] * v[5] + v[7] * v[7];
        points.push_back({v[0], v[1], v[2], static_cast<float>(std::sqrt(S / 2))});
    });
    return points;
}

// Compares every value of a loaded data set with the plain computation, bit for bit.
inline void expectSameAsReference(const ReadNEC& r, const std::vector<RefPoint>& ref)
{
    ASSERT_EQ(ref.size(), std::size_t(r.getNumX()) * r.getNumY() * r.getNumZ());
    const float dx = ReadNECInternals::stepX(r), dy = ReadNECInternals::stepY(r),
                dz = ReadNECInternals::stepZ(r);
    int mismatches = 0;
    for (const RefPoint& p : ref)
    {
        const unsigned ix = dx > 0 ? unsigned(std::lround((p.x - r.m_MinX) / dx)) : 0;
        const unsigned iy = dy > 0 ? unsigned(std::lround((p.y - r.m_MinY) / dy)) : 0;
        const unsigned iz = dz > 0 ? unsigned(std::lround((p.z - r.m_MinZ) / dz)) : 0;
        const float expected = p.value >= 950.0f ? 0.0f : p.value;
        const float got = ReadNECInternals::value(r, ix, iy, iz);
        if (std::memcmp(&expected, &got, sizeof got) != 0 && ++mismatches < 5)
            ADD_FAILURE() << "at " << p.x << " " << p.y << " " << p.z << ": " << got
                          << " instead of " << expected;
    }
    EXPECT_EQ(mismatches, 0);
}
