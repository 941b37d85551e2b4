// Fuzzing the plan image's header reader with any bytes as an image file, and the area
// geometry with the same bytes taken as corner coordinates.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "siteplan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PlanImageHeader header;
    const PlanImageCheck check = readPlanImageHeader(data, size, header);
    if (check == PlanImageCheck::Ok)
        require(header.width > 0 && header.height > 0 && header.width <= kMaxPlanSide &&
                    header.height <= kMaxPlanSide &&
                    std::uint64_t(header.width) * header.height <= kMaxPlanPixels,
                "an image beyond the limits was taken");
    SitePlan plan;
    require(plan.setImage(std::vector<unsigned char>(data, data + size)) == check,
            "the plan judges the image unlike the header reader");
    require(plan.hasImage() == (check == PlanImageCheck::Ok), "a refused image was kept");

    // The bytes as corners, then a point and a segment; nothing may crash or hang, and a
    // valid area must say the same of a point as its boundary distance does.
    std::vector<SitePoint> corners;
    for (std::size_t i = 0; i + 16 <= size && corners.size() < 64; i += 16)
    {
        SitePoint p;
        std::memcpy(&p.x, data + i, 8);
        std::memcpy(&p.y, data + i + 8, 8);
        corners.push_back(p);
    }
    if (corners.size() < 2)
        return 0;
    const SitePoint p = corners.back();
    corners.pop_back();
    const SitePoint q = corners.back();
    const PolygonPlace place = pointInPolygon(corners, p);
    if (polygonProblem(corners) == AreaProblem::None && std::isfinite(p.x) && std::isfinite(p.y))
    {
        // Distances are rounded where the exact tests are not: allow for the size of the numbers.
        double magnitude = std::fabs(p.x) + std::fabs(p.y);
        for (const SitePoint& c : corners)
            magnitude = std::max(magnitude, std::fabs(c.x) + std::fabs(c.y));
        const double d = boundaryDistance(corners, p);
        // Below about 1e-100 the products of the exact tests underflow to zero: no plan's
        // pixels are that small, and there the two answers need not agree.
        require(magnitude < 1e-100 || place != PolygonPlace::OnBoundary || !(d > 1e-9 * magnitude),
                "a point on the boundary is away");
        if (segmentInsidePolygon(corners, q, p, 0.0))
            require(place == PolygonPlace::Inside, "a segment inside ends outside");
    }
    return 0;
}
