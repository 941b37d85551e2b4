// Plan pixels to target pixels and back, and fitting a set of plan points into a target.
#include "planframe.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A half goes towards plus infinity, so 2.5 gives 3 and -2.5 gives -2, and pixels stay evenly
// spaced across zero. The clamp comes before the cast because a double outside int's range has no
// defined conversion; NaN ends up at the upper bound.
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

PlanFrame PlanFrame::zoomedAt(double factor, double x, double y, double minZoom,
                              double maxZoom) const
{
    if (!(factor > 0) || !std::isfinite(factor) || !std::isfinite(x) || !std::isfinite(y))
        return *this;
    const double z = std::max(minZoom, std::min(maxZoom, zoom * factor));
    // Also catches bounds that leave no usable zoom, since the lines below divide by z.
    if (!(z > 0) || !std::isfinite(z))
        return *this;
    // Taken with the old zoom, before f gets the new one. From zoom 1 and origin 0, doubling at x
    // = 100 gives fixed.x = 100 and an origin of 100 - 100 / 2 = 50, and (100 - 50) * 2 is 100
    // again.
    const PlanPoint fixed = toPlan(x, y);
    PlanFrame f;
    f.zoom = z;
    f.origin = {fixed.x - x / z, fixed.y - y / z};
    return f;
}

PlanFrame PlanFrame::panned(double dx, double dy) const
{
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return *this;
    PlanFrame f = *this;
    f.origin = {origin.x - dx / zoom, origin.y - dy / zoom};
    return f;
}

PlanFrame PlanFrame::resized(int fromWidth, int fromHeight, int width, int height) const
{
    // Growing from 800 to 1000 pixels pans by 100, so the plan point at 400 moves to the new
    // centre, 500.
    return panned((width - fromWidth) / 2.0, (height - fromHeight) / 2.0);
}

PlanFrame fitPlanFrame(const std::vector<PlanPoint>& points, double imageWidth, double imageHeight,
                       int width, int height, double room)
{
    // Inverted infinite bounds let the first finite point set both ends, and fail the area test
    // below when there is none.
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
        const double r = std::max(0.0, room) * std::max(x1 - x0, y1 - y0);
        x0 -= r, x1 += r, y0 -= r, y1 += r;
    }
    PlanFrame f;
    const double w = std::max(1, width), h = std::max(1, height);
    f.zoom = std::min(w / (x1 - x0), h / (y1 - y0));
    // An image size of zero gives an infinite quotient here; zoom 1 keeps the divisions below
    // finite.
    if (!(f.zoom > 0) || !std::isfinite(f.zoom))
        f.zoom = 1.0;
    f.origin.x = (x0 + x1) / 2 - w / (2 * f.zoom);
    f.origin.y = (y0 + y1) / 2 - h / (2 * f.zoom);
    return f;
}
