// The near-field zone as columns of grid cells, and the verdict of a zone or a sphere against
// the lot, the buildings and the access height.
#include "sitespace.h"

#include <algorithm>
#include <cmath>

#include "readnec.h"

namespace
{
const double kPi = 3.14159265358979323846;

double twiceArea(const std::vector<SitePoint>& p)
{
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i)
    {
        const SitePoint u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a;
}

// The part of `subject` inside the convex polygon `clip` (anticlockwise), its boundary
// included; empty when they do not meet.
std::vector<SitePoint> clipConvex(std::vector<SitePoint> subject,
                                  const std::vector<SitePoint>& clip)
{
    for (std::size_t i = 0; i < clip.size() && !subject.empty(); ++i)
    {
        const SitePoint a = clip[i], b = clip[(i + 1) % clip.size()];
        auto side = [&](SitePoint p) {
            return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        };
        std::vector<SitePoint> out;
        for (std::size_t j = 0; j < subject.size(); ++j)
        {
            const SitePoint p = subject[j], q = subject[(j + 1) % subject.size()];
            const double sp = side(p), sq = side(q);
            if (sp >= 0)
                out.push_back(p);
            if ((sp > 0 && sq < 0) || (sp < 0 && sq > 0))
            {
                const double t = sp / (sp - sq);
                out.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
            }
        }
        subject.swap(out);
    }
    return subject;
}

// Whether every point of a polygon (or of a single point or segment) lies strictly inside
// the area.
bool insideArea(const std::vector<SitePoint>& area, const std::vector<SitePoint>& p)
{
    if (p.size() == 1)
        return pointInPolygon(area, p[0]) == PolygonPlace::Inside;
    for (std::size_t i = 0; i < p.size(); ++i)
        if (!segmentInsidePolygon(area, p[i], p[(i + 1) % p.size()]))
            return false;
    return !p.empty();
}

// Ground outside the area, or a building: the zone must stay above `needed` over it.
struct Obstacle
{
    int building = -1; // -1: the ground outside the area
    std::vector<SitePoint> outline;
    double needed = 0.0;
};

std::vector<Obstacle> obstacles(const SitePlan& plan, const std::vector<SitePoint>& area)
{
    const double free = plan.accessHeight();
    std::vector<Obstacle> list{{-1, {}, free}};
    for (std::size_t i = 0; i < plan.buildings().size(); ++i)
    {
        Obstacle o{int(i), plan.siteBuilding(i), plan.buildings()[i].height + free};
        // A building wholly inside the area is the operator's own: no limit there.
        if (!insideArea(area, o.outline))
            list.push_back(std::move(o));
    }
    return list;
}

// The part of a footprint over an obstacle and outside the area; empty when there is none.
std::vector<SitePoint> exposedPart(const Obstacle& o, const std::vector<SitePoint>& footprint,
                                   const std::vector<SitePoint>& area)
{
    std::vector<SitePoint> part = footprint;
    if (o.building >= 0)
    {
        if (std::fabs(twiceArea(footprint)) > 0)
            part = clipConvex(o.outline, footprint);
        else
        {
            // A footprint without area (a grid one point wide): all of it, if it meets.
            bool meets = false;
            for (std::size_t i = 0; i < footprint.size() && !meets; ++i)
                meets = pointInPolygon(o.outline, footprint[i]) != PolygonPlace::Outside ||
                        boundaryDistance(o.outline, footprint[i]) == 0;
            if (!meets)
                part.clear();
        }
    }
    if (!part.empty() && insideArea(area, part))
        part.clear();
    return part;
}

// The verdict so far, kept at the failure reaching farthest beyond the boundary.
struct Judge
{
    const std::vector<SitePoint>& area;
    SpaceVerdict verdict;
    bool failed = false;

    void check(const Obstacle& o, const std::vector<SitePoint>& footprint, double zLow)
    {
        if (zLow > o.needed)
            return;
        const std::vector<SitePoint> part = exposedPart(o, footprint, area);
        if (part.empty())
            return;
        double reach = 0;
        for (const SitePoint& p : part)
            if (pointInPolygon(area, p) != PolygonPlace::Inside)
                reach = std::max(reach, boundaryDistance(area, p));
        const bool worse =
            !failed || reach > verdict.reach || (reach == verdict.reach && zLow < verdict.height);
        if (!worse)
            return;
        failed = true;
        verdict.reason = o.building < 0 ? SpaceVerdict::Boundary : SpaceVerdict::Building;
        verdict.building = o.building;
        verdict.height = std::max(0.0, zLow);
        verdict.needed = o.needed;
        verdict.reach = reach;
    }
};

// The checks every verdict starts with; true when they leave it open.
bool placeChecks(const SitePlan& plan, const std::string& name, SpaceVerdict& verdict,
                 std::vector<SitePoint>& area)
{
    const AntennaPlace* place = plan.antenna(name);
    if (!plan.hasScale())
        verdict.reason = SpaceVerdict::NoScale;
    else if (!plan.hasArea())
        verdict.reason = SpaceVerdict::NoArea;
    else if (!place)
        verdict.reason = SpaceVerdict::NoPlace;
    else
    {
        area = plan.siteArea();
        if (pointInPolygon(area, plan.toSite(place->origin)) != PolygonPlace::Inside)
            verdict.reason = SpaceVerdict::PlaceOutside;
        else
            return true;
    }
    return false;
}

// The grid coordinate of point i on an axis of n points from lo to hi.
float gridCoord(float lo, float hi, unsigned n, unsigned i)
{
    return n > 1 ? lo + float(i) * (hi - lo) / float(n - 1) : lo;
}

void addZone(const ReadNEC& d, float dB, NearZone& zone)
{
    const unsigned n[3] = {d.getNumX(), d.getNumY(), d.getNumZ()};
    const float lo[3] = {d.m_MinX, d.m_MinY, d.m_MinZ}, hi[3] = {d.m_MaxX, d.m_MaxY, d.m_MaxZ};
    if (n[0] == 0 || n[1] == 0 || n[2] == 0)
        return;
    zone.judged = true;
    for (int a = 0; a < 3; ++a)
        if (n[a] > 1)
            zone.gridStep = std::max(zone.gridStep, (hi[a] - lo[a]) / float(n[a] - 1));
    zone.fromPlanes = zone.fromPlanes || !d.hasVolume();
    const std::vector<char> at = d.limitedGridPoints(dB);
    // Over a ground, heights are above it: a floor on it is no edge, and the field below it
    // is nobody's. A field in free space has no ground: all of it counts from height 0 up.
    const bool ground = d.isOverGround();
    const bool floorOnGround = ground && lo[2] <= kFloorOnTheGround;
    for (unsigned i = 0; i < n[0]; ++i)
        for (unsigned j = 0; j < n[1]; ++j)
            for (unsigned k = 0; k < n[2]; ++k)
            {
                const bool edge = i == 0 || i + 1 == n[0] || j == 0 || j + 1 == n[1] ||
                                  k + 1 == n[2] || (k == 0 && !floorOnGround);
                if (edge && at[(std::size_t(i) * n[1] + j) * n[2] + k])
                    zone.gridEdge = true;
            }
    // Cells by their lower corner; a grid one point wide on an axis has cells of no width.
    const unsigned cells[3] = {std::max(1u, n[0] - 1), std::max(1u, n[1] - 1),
                               std::max(1u, n[2] - 1)};
    auto cellReaches = [&](unsigned i, unsigned j, unsigned k) {
        for (unsigned di = 0; di < 2; ++di)
            for (unsigned dj = 0; dj < 2; ++dj)
                for (unsigned dk = 0; dk < 2; ++dk)
                {
                    const unsigned a = std::min(i + di, n[0] - 1), b = std::min(j + dj, n[1] - 1),
                                   c = std::min(k + dk, n[2] - 1);
                    if (at[(std::size_t(a) * n[1] + b) * n[2] + c])
                        return true;
                }
        return false;
    };
    for (unsigned i = 0; i < cells[0]; ++i)
        for (unsigned j = 0; j < cells[1]; ++j)
        {
            ZoneColumn c{gridCoord(lo[0], hi[0], n[0], i),
                         gridCoord(lo[0], hi[0], n[0], std::min(i + 1, n[0] - 1)),
                         gridCoord(lo[1], hi[1], n[1], j),
                         gridCoord(lo[1], hi[1], n[1], std::min(j + 1, n[1] - 1)),
                         0.0f,
                         0.0f};
            bool any = false;
            for (unsigned k = 0; k < cells[2]; ++k)
            {
                const float z0 = gridCoord(lo[2], hi[2], n[2], k);
                const float z1 = gridCoord(lo[2], hi[2], n[2], std::min(k + 1, n[2] - 1));
                if ((ground && (z1 < 0 || (z1 == 0 && n[2] > 1))) || !cellReaches(i, j, k))
                    continue;
                c.zLow = any ? c.zLow : std::max(0.0f, z0);
                c.zHigh = z1;
                any = true;
            }
            if (any)
                zone.columns.push_back(c);
        }
}
} // namespace

NearZone nearZone(const std::vector<EnvelopeSource>& sources)
{
    NearZone zone;
    for (const EnvelopeSource& s : sources)
    {
        if (!s.data || !hasNearFieldData(s.data))
            continue;
        // Judged at the source's power, as the envelopes are; the data set is left as it was.
        const float power = s.data->getPower();
        s.data->setPower(s.power);
        addZone(*s.data, s.safetydB, zone);
        s.data->setPower(power);
    }
    return zone;
}

SpaceVerdict spaceVerdictForZone(const SitePlan& plan, const std::string& name,
                                 const NearZone& zone)
{
    SpaceVerdict verdict;
    std::vector<SitePoint> area;
    if (!placeChecks(plan, name, verdict, area))
        return verdict;
    if (!zone.judged)
    {
        verdict.reason = SpaceVerdict::NoDistance;
        return verdict;
    }
    const AntennaPlace& place = *plan.antenna(name);
    const std::vector<Obstacle> list = obstacles(plan, area);
    Judge judge{area, verdict};
    for (const ZoneColumn& c : zone.columns)
    {
        const std::vector<SitePoint> footprint = {
            plan.modelToSite(place, c.x0, c.y0), plan.modelToSite(place, c.x1, c.y0),
            plan.modelToSite(place, c.x1, c.y1), plan.modelToSite(place, c.x0, c.y1)};
        for (const Obstacle& o : list)
            judge.check(o, footprint, c.zLow);
    }
    verdict = judge.verdict;
    verdict.gridStep = zone.gridStep;
    verdict.fromPlanes = zone.fromPlanes;
    if (judge.failed)
        return verdict;
    if (zone.gridEdge)
        verdict.reason = SpaceVerdict::GridEdge;
    else
    {
        verdict.inside = true;
        verdict.reason = SpaceVerdict::Inside;
    }
    return verdict;
}

SpaceVerdict spaceVerdictForSphere(const SitePlan& plan, const std::string& name, double radius,
                                   double zLow, double zHigh)
{
    SpaceVerdict verdict;
    std::vector<SitePoint> area;
    if (!placeChecks(plan, name, verdict, area))
        return verdict;
    if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(zLow) || !std::isfinite(zHigh))
    {
        verdict.reason = SpaceVerdict::NoDistance;
        return verdict;
    }
    zHigh = std::max(zLow, zHigh);
    const SitePoint o = plan.toSite(plan.antenna(name)->origin);
    const double lowest = std::max(0.0, zLow - radius);
    Judge judge{area, verdict};
    for (const Obstacle& ob : obstacles(plan, area))
    {
        if (lowest > ob.needed)
            continue;
        // The widest the sphere is at or below the obstacle's height, as a polygon around it.
        const double below = std::max(0.0, zLow - ob.needed);
        const double r = below >= radius ? 0.0 : std::sqrt(radius * radius - below * below);
        const int sides = 64;
        const double outer = r / std::cos(kPi / sides);
        std::vector<SitePoint> footprint;
        for (int i = 0; i < sides; ++i)
            footprint.push_back({o.x + outer * std::cos(2 * kPi * i / sides),
                                 o.y + outer * std::sin(2 * kPi * i / sides)});
        judge.check(ob, footprint, lowest);
    }
    verdict = judge.verdict;
    if (!judge.failed)
    {
        verdict.inside = true;
        verdict.reason = SpaceVerdict::Inside;
    }
    return verdict;
}

SpaceVerdict combinedSpaceVerdict(const std::vector<SpaceVerdict>& verdicts)
{
    SpaceVerdict all;
    all.reason = SpaceVerdict::NoDistance;
    if (verdicts.empty())
        return all;
    all = verdicts.front();
    bool found = all.inside;
    double step = 0;
    bool planes = false;
    for (const SpaceVerdict& v : verdicts)
    {
        step = std::max(step, v.gridStep);
        planes = planes || v.fromPlanes;
        if (found && !v.inside)
        {
            all = v;
            found = false;
        }
    }
    all.gridStep = step;
    all.fromPlanes = planes;
    return all;
}

bool pointInSpace(const SitePlan& plan, SitePoint p, double height)
{
    const std::vector<SitePoint> area = plan.siteArea();
    if (pointInPolygon(area, p) == PolygonPlace::Inside)
        return true;
    double needed = plan.accessHeight();
    for (std::size_t i = 0; i < plan.buildings().size(); ++i)
        if (pointInPolygon(plan.siteBuilding(i), p) != PolygonPlace::Outside)
            needed = std::max(needed, plan.buildings()[i].height + plan.accessHeight());
    return height > needed;
}
