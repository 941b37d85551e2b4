// Safety distances as lines on the site: one antenna's outline over all its configurations
// and how near its distances come to the boundary of the controllable area.
#include <algorithm>
#include <cmath>
#include <limits>

#include "siteplan.h"

namespace
{
const double kPi = 3.14159265358979323846;
// Sides of the polygon a circle is drawn and joined with; it encloses the circle, so that
// an outline made of it never shows less than the circle.
const int kCircleSides = 96;

SitePoint closestOnSegment(SitePoint p, SitePoint a, SitePoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::max(0.0, std::min(1.0, t));
    return {a.x + t * dx, a.y + t * dy};
}

double distance(SitePoint p, SitePoint q)
{
    return std::hypot(p.x - q.x, p.y - q.y);
}

// Whether p lies inside the region the lines enclose, by the lines a ray to the right crosses.
bool insideRegion(const std::vector<SiteLine>& lines, SitePoint p)
{
    bool inside = false;
    for (const SiteLine& l : lines)
        if ((l.a.y > p.y) != (l.b.y > p.y))
        {
            const double x = l.a.x + (p.y - l.a.y) / (l.b.y - l.a.y) * (l.b.x - l.a.x);
            if (x > p.x)
                inside = !inside;
        }
    return inside;
}
} // namespace

double closestPoints(SitePoint a, SitePoint b, SitePoint c, SitePoint d, SitePoint& p, SitePoint& q)
{
    // Where the segments cross, they meet at the crossing.
    const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
    const double denominator = rx * sy - ry * sx;
    if (denominator != 0)
    {
        const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / denominator;
        const double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / denominator;
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1)
        {
            p = q = {a.x + t * rx, a.y + t * ry};
            return 0.0;
        }
    }
    // Otherwise one of the four ends is nearest to the other segment.
    const SitePoint candidates[4][2] = {{a, closestOnSegment(a, c, d)},
                                        {b, closestOnSegment(b, c, d)},
                                        {closestOnSegment(c, a, b), c},
                                        {closestOnSegment(d, a, b), d}};
    double best = std::numeric_limits<double>::infinity();
    for (const auto& pair : candidates)
    {
        const double dist = distance(pair[0], pair[1]);
        if (dist < best)
            best = dist, p = pair[0], q = pair[1];
    }
    return best;
}

std::vector<SiteLine> unionOutline(const std::vector<std::vector<SiteLine>>& regions)
{
    std::vector<SiteLine> outline;
    for (size_t i = 0; i < regions.size(); ++i)
        for (const SiteLine& l : regions[i])
        {
            // Envelope segments are a lattice cell long: each lies inside another region or
            // outside all of them as a whole, but for the cells where two outlines cross.
            const SitePoint mid{(l.a.x + l.b.x) / 2, (l.a.y + l.b.y) / 2};
            bool covered = false;
            for (size_t j = 0; j < regions.size() && !covered; ++j)
                covered = j != i && insideRegion(regions[j], mid);
            if (!covered)
                outline.push_back(l);
        }
    return outline;
}

SiteVerdict combinedVerdict(const std::vector<SiteVerdict>& verdicts)
{
    SiteVerdict combined;
    combined.reason = SiteVerdict::NoDistance;
    for (const SiteVerdict& v : verdicts)
    {
        if (!v.inside)
            return v;
        combined = v;
    }
    return combined;
}

std::vector<SiteLine> SitePlan::distanceOnSite(const std::string& name,
                                               const SafetyDistance& d) const
{
    std::vector<SiteLine> lines;
    const AntennaPlace* place = antenna(name);
    if (!place || !hasScale())
        return lines;
    if (!d.envelope.empty())
    {
        for (const Line2D& l : d.envelope)
            lines.push_back({modelToSite(*place, l.x1, l.y1), modelToSite(*place, l.x2, l.y2)});
        return lines;
    }
    if (!(d.radius > 0) || !std::isfinite(d.radius))
        return lines;
    const SitePoint c = toSite(place->origin);
    const double r = d.radius / std::cos(kPi / kCircleSides);
    SitePoint last{c.x + r, c.y};
    for (int k = 1; k <= kCircleSides; ++k)
    {
        const double a = 2 * kPi * k / kCircleSides;
        const SitePoint p{c.x + r * std::cos(a), c.y + r * std::sin(a)};
        lines.push_back({last, p});
        last = p;
    }
    return lines;
}

BoundaryGap SitePlan::boundaryGap(const std::string& name,
                                  const std::vector<SafetyDistance>& distances) const
{
    BoundaryGap gap;
    const AntennaPlace* place = antenna(name);
    if (!place || !hasArea())
        return gap;
    const std::vector<SitePoint> polygon = siteArea();
    const size_t n = polygon.size();
    const SitePoint origin = toSite(place->origin);
    double best = std::numeric_limits<double>::infinity();
    auto take = [&](double d, SitePoint from, SitePoint to) {
        if (d < best)
            best = d, gap.from = from, gap.to = to;
    };
    for (const SafetyDistance& d : distances)
    {
        if (!d.envelope.empty())
        {
            for (const SiteLine& l : distanceOnSite(name, d))
                for (size_t i = 0; i < n; ++i)
                {
                    SitePoint p, q;
                    const double dist =
                        closestPoints(l.a, l.b, polygon[i], polygon[(i + 1) % n], p, q);
                    take(dist, p, q);
                }
        }
        else if (d.radius >= 0 && std::isfinite(d.radius))
            for (size_t i = 0; i < n; ++i)
            {
                // From the circle's point toward the boundary's nearest point.
                const SitePoint q = closestOnSegment(origin, polygon[i], polygon[(i + 1) % n]);
                const double toCentre = distance(origin, q);
                const double f = toCentre > 0 ? std::min(1.0, d.radius / toCentre) : 0.0;
                take(std::max(0.0, toCentre - d.radius),
                     {origin.x + (q.x - origin.x) * f, origin.y + (q.y - origin.y) * f}, q);
            }
    }
    if (std::isfinite(best))
    {
        gap.known = true;
        gap.metres = best;
    }
    return gap;
}
