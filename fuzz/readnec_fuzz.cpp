// Fuzzing the NEC2 reader: any bytes as an output file, loaded, looked up and copied; the
// same bytes through the segmentation-table reader and the joining of its segments.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz_support.h"
#include "necsegments.h"
#include "readnec.h"

namespace
{
std::string g_Path;

int g_LastProgress = 0;

bool progress(int percent)
{
    // Multiples of 5, rising, never above 100 (a new load starts again low).
    require(percent % 5 == 0 && percent >= 5 && percent <= 100, "progress value");
    g_LastProgress = percent;
    return true;
}

bool same(const ReadNEC& a, const ReadNEC& b)
{
    if (a.getNumX() != b.getNumX() || a.getNumY() != b.getNumY() || a.getNumZ() != b.getNumZ() ||
        a.getGeometrySize() != b.getGeometrySize())
        return false;
    for (unsigned ix = 0; ix < a.getNumX(); ++ix)
        for (unsigned iy = 0; iy < a.getNumY(); ++iy)
            if (a.getRawValueXY(ix, iy) != b.getRawValueXY(ix, iy))
                return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The input file lives in a folder of our own.
    g_Path = makeWorkDir("readnec") + "/in.out";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The reader drops carriage returns before it looks for the table.
    std::string text(reinterpret_cast<const char*>(data), size);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    std::vector<NecSegment> segments;
    if (readNecSegments(text, segments))
    {
        require(!segments.empty(), "segment table read without segments");
        double lo[3], hi[3];
        require(necSegmentExtent(segments, lo, hi), "no extent");
        for (int k = 0; k < 3; ++k)
            require(std::isfinite(lo[k]) && std::isfinite(hi[k]) && lo[k] <= hi[k], "extent");
        const std::vector<NecSegment> wires = necStraightWires(segments);
        require(!wires.empty() && wires.size() <= segments.size(), "joined wire count");
        for (const NecSegment& w : wires)
            require(std::isfinite(w.x1) && std::isfinite(w.y1) && std::isfinite(w.z1) &&
                        std::isfinite(w.x2) && std::isfinite(w.y2) && std::isfinite(w.z2),
                    "joined wire end");
    }
    require(necPatchCount(text) >= 0, "patch count");

    std::FILE* f = std::fopen(g_Path.c_str(), "wb");
    if (!f)
        std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    ReadNEC r;
    r.setPower(100.0f);
    const bool ok = r.load(g_Path, progress);
    const std::size_t points = std::size_t(r.getNumX()) * r.getNumY() * r.getNumZ();
    if (!ok)
    {
        require(r.getProblem() != ReadNEC::PROBLEM_NONE, "refusal without a reason");
        require(points == 0 && r.getGeometrySize() == 0, "refused file left points");
        return 0;
    }
    require(r.getProblem() == ReadNEC::PROBLEM_NONE, "reason on success");
    // Only a file that cannot be opened loads without points.
    require(points > 0, "loaded without points");
    require(r.getFrequency() > 0.0f && r.getReferencePower() > 0.0f && r.getLimit() > 0.0f,
            "loaded without frequency, power or limit");
    require(r.m_MinX <= r.m_MaxX && r.m_MinY <= r.m_MaxY && r.m_MinZ <= r.m_MaxZ,
            "axis running downwards");
    require(r.getGeometrySize() > 0, "no wire");
    // A fresh load is never marked as older, and wires from the table are finite.
    require(!r.isOutdated() && r.getStructureRule() != ReadNEC::STRUCTURE_DECK_WIRES, "rule");
    require(r.getSurfacePatches() >= 0, "patches");
    // Wires and grid within any antenna's size, whichever way the wires were read.
    for (unsigned i = 0; i < r.getGeometrySize(); ++i)
    {
        float e[6];
        r.getGeometry(int(i), e[0], e[1], e[2], e[3], e[4], e[5]);
        for (float v : e)
            require(std::fabs(v) <= kNecLargestCoordinate, "wire end out of range");
    }
    for (float v : {r.m_MinX, r.m_MaxX, r.m_MinY, r.m_MaxY, r.m_MinZ, r.m_MaxZ})
        require(std::fabs(v) <= kNecLargestCoordinate, "grid out of range");

    for (unsigned ix = 0; ix < r.getNumX(); ++ix)
        for (unsigned iy = 0; iy < r.getNumY(); ++iy)
        {
            const float v = r.getRawValueXY(ix, iy);
            require(v >= 0.0f && v < 950.0f, "plane value out of range");
        }
    // Look-ups at the corners, the middle and beyond.
    const float xs[] = {r.m_MinX, r.m_MaxX, 0.5f * (r.m_MinX + r.m_MaxX), r.m_MaxX + 1.0f};
    const float ys[] = {r.m_MinY, r.m_MaxY, 0.5f * (r.m_MinY + r.m_MaxY), r.m_MinY - 1.0f};
    const float zs[] = {r.m_MinZ, r.m_MaxZ, 0.5f * (r.m_MinZ + r.m_MaxZ)};
    for (float x : xs)
        for (float y : ys)
        {
            const float v = r.getValueInterpolatedXY(x, y);
            require(std::isfinite(v) && v >= 0.0f, "look-up XY");
            r.getValueLimitedXY(x, y, 6.0f);
            r.getDistanceLimitedXY(x, y, 1.0f);
            for (float z : zs)
            {
                require(std::isfinite(r.getValueInterpolatedXZ(x, z)), "look-up XZ");
                require(std::isfinite(r.getValueInterpolatedYZ(y, z)), "look-up YZ");
                r.getDistanceXZ(x, z);
                r.getDistanceYZ(y, z);
            }
        }

    // Copies hold the same.
    ReadNEC copy(r);
    require(same(copy, r), "copy differs");
    ReadNEC assigned;
    assigned = r;
    require(same(assigned, r), "assignment differs");
    return 0;
}
