// Plan pixels to target pixels and back, and fitting a set of plan points into a target.
#include "planframe.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
int roundClamped(double v)
{
    return int(std::floor(std::max(-1e6, std::min(1e6, v)) + 0.5));
}
} // namespace

TargetPoint PlanFrame::toTarget(PlanPoint p) const
{
    return {roundClamped((p.x - origin.x) * zoom), roundClamped((p.y - origin.y) * zoom)};
}

PlanPoint PlanFrame::toPlan(double x, double y) const
{
    return {origin.x + x / zoom, origin.y + y / zoom};
}

PlanFrame fitPlanFrame(const std::vector<PlanPoint>& points, double imageWidth, double imageHeight,
                       int width, int height)
{
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const PlanPoint& p : points)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    if (!(x1 > x0) || !(y1 > y0))
    {
        x0 = 0, y0 = 0;
        x1 = imageWidth, y1 = imageHeight;
    }
    else
    {
        const double room = 0.1 * std::max(x1 - x0, y1 - y0);
        x0 -= room, x1 += room, y0 -= room, y1 += room;
    }
    PlanFrame f;
    const double w = std::max(1, width), h = std::max(1, height);
    f.zoom = std::min(w / (x1 - x0), h / (y1 - y0));
    if (!(f.zoom > 0) || !std::isfinite(f.zoom))
        f.zoom = 1.0;
    f.origin.x = (x0 + x1) / 2 - w / (2 * f.zoom);
    f.origin.y = (y0 + y1) / 2 - h / (2 * f.zoom);
    return f;
}
