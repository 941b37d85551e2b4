// The site plan: pixels and site metres, antenna places, the controllable area as a
// polygon, the plan image's header, and whether a safety distance lies inside the area.
#include "siteplan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "exiforientation.h"

namespace
{
// Multiplying by it turns degrees into radians, dividing turns them back.
const double kDegree = 3.14159265358979323846 / 180.0;

// Twice the signed area of the triangle o, a, b. With y upward it is positive when b lies
// anticlockwise from a: (0,0), (1,0), (0,1) gives 1. In pixels, where y runs down, the sense is
// mirrored.
double cross(SitePoint o, SitePoint a, SitePoint b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Gives 0 for NaN too. The int results can be multiplied without the overflow or underflow that
// products of the cross values could bring.
int sign(double x)
{
    return (x > 0) - (x < 0);
}

bool same(SitePoint a, SitePoint b)
{
    return a.x == b.x && a.y == b.y;
}

// Whether p, known to lie on the line through a and b, lies on the segment between them.
bool withinBox(SitePoint a, SitePoint b, SitePoint p)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// The test is exact, without a tolerance. If a equals b the cross product is 0 for every finite p,
// and the box then admits only that one point.
bool onSegment(SitePoint a, SitePoint b, SitePoint p)
{
    return cross(a, b, p) == 0 && withinBox(a, b, p);
}

// Whether the closed segments a-b and c-d have any point in common.
bool segmentsMeet(SitePoint a, SitePoint b, SitePoint c, SitePoint d)
{
    const int d1 = sign(cross(c, d, a));
    const int d2 = sign(cross(c, d, b));
    const int d3 = sign(cross(a, b, c));
    const int d4 = sign(cross(a, b, d));
    // Opposite signs on both sides mean a true crossing: each segment has its ends on different
    // sides of the other's line.
    if (d1 * d2 < 0 && d3 * d4 < 0)
        return true;
    // A zero sign puts an end on the other segment's line, and the box decides whether it touches.
    // For (0,0)-(2,0) and (1,0)-(3,0) all four signs are 0, and the end (2,0) within 1 to 3
    // settles it.
    return (d1 == 0 && withinBox(c, d, a)) || (d2 == 0 && withinBox(c, d, b)) ||
           (d3 == 0 && withinBox(a, b, c)) || (d4 == 0 && withinBox(a, b, d));
}

double pointSegmentDistance(SitePoint p, SitePoint a, SitePoint b)
{
    // Along the unit direction, so that no square of a coordinate can overflow.
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    // Without a usable direction, for a segment of no length or one whose length is not finite,
    // the nearer end decides. The negated test also catches NaN.
    if (!(length > 0) || !std::isfinite(length))
        return std::min(std::hypot(p.x - a.x, p.y - a.y), std::hypot(p.x - b.x, p.y - b.y));
    const double ux = dx / length, uy = dy / length;
    // t is the way along the segment to the foot of the perpendicular, held to 0..length so that
    // points beyond an end are measured to that end. For p (6,4) and (0,0)-(3,0), t is cut from 6
    // to 3 and the distance is 5.
    const double t = std::min(length, std::max(0.0, (p.x - a.x) * ux + (p.y - a.y) * uy));
    return std::hypot(p.x - (a.x + t * ux), p.y - (a.y + t * uy));
}

bool finitePoint(SitePoint p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

std::uint32_t bigEndian32(const unsigned char* p)
{
    // Each byte is widened before its shift: as a plain int, a first byte of 0x80 or more would be
    // shifted into the sign bit.
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

unsigned bigEndian16(const unsigned char* p)
{
    return unsigned(p[0]) << 8 | unsigned(p[1]);
}

bool readPng(const unsigned char* b, std::size_t size, PlanImageHeader& h)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The 24 bytes reach just to the end of the height: 8 of signature, 4 of chunk length, 4 of
    // chunk type, then 4 each of width and height. On failure h is left as it was.
    if (size < 24 || !std::equal(kSignature, kSignature + 8, b))
        return false;
    if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R')
        return false;
    h.format = PlanImageFormat::Png;
    h.width = bigEndian32(b + 16);
    h.height = bigEndian32(b + 20);
    return true;
}

// Walks from marker to marker, stepping over whole segments, until a frame header gives the size.
// Each step checks the bounds first, so a file cut short ends in false, with h unchanged.
bool readJpeg(const unsigned char* b, std::size_t size, PlanImageHeader& h)
{
    if (size < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return false;
    std::size_t pos = 2;
    while (pos < size)
    {
        if (b[pos] != 0xFF)
            return false;
        while (pos < size && b[pos] == 0xFF) // fill bytes
            ++pos;
        if (pos >= size)
            return false;
        const unsigned marker = b[pos++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // markers without a segment
        if (marker == 0xD9 || marker == 0xDA)
            return false; // image data or the end before any frame header
        if (pos + 2 > size)
            return false;
        const unsigned length = bigEndian16(b + pos);
        // The length counts its own two bytes, so less than 2 is malformed, and pos would not get
        // past the length field.
        if (length < 2 || pos + length > size)
            return false;
        // 0xC0 to 0xCF are frame headers apart from three: 0xC4 brings Huffman tables, 0xC8 is
        // reserved and 0xCC sets arithmetic coding conditions.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
        {
            // Eight bytes take in the length, sample precision, height, width and component count.
            // The height comes before the width, the reverse of PNG.
            if (length < 8)
                return false;
            h.format = PlanImageFormat::Jpeg;
            h.height = bigEndian16(b + pos + 3);
            h.width = bigEndian16(b + pos + 5);
            return true;
        }
        pos += length;
    }
    return false;
}
} // namespace

PolygonPlace pointInPolygon(const std::vector<SitePoint>& polygon, SitePoint p)
{
    const std::size_t n = polygon.size();
    // The empty case must leave here, since n - 1 below would wrap around.
    if (n == 0 || !finitePoint(p))
        return PolygonPlace::Outside;
    // The boundary is settled first, so the ray count that follows never has to decide for a point
    // on an edge or corner.
    for (std::size_t i = 0; i < n; ++i)
        if (onSegment(polygon[i], polygon[(i + 1) % n], p))
            return PolygonPlace::OnBoundary;
    // Crossings of the ray to +x, each edge counted with its lower end in and upper out.
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
    {
        const SitePoint a = polygon[i], b = polygon[j];
        // The half-open rule counts a corner at the ray's height once where the outline passes
        // through it. For p.y = 1 and corners at heights 0, 1 and 2, the edge 0-1 is not counted
        // and the edge 1-2 is. Level edges drop out.
        if ((a.y > p.y) != (b.y > p.y))
        {
            const double t = cross(a, b, p);
            // p is left of the upward edge (or right of the downward one): the ray crosses it.
            if ((b.y > a.y) == (t > 0))
                inside = !inside;
        }
    }
    return inside ? PolygonPlace::Inside : PolygonPlace::Outside;
}

// The checks build on one another: the edge tests need finite corners and edges with a length. The
// first problem found is the one reported.
AreaProblem polygonProblem(const std::vector<SitePoint>& polygon)
{
    const std::size_t n = polygon.size();
    if (n < 3)
        return AreaProblem::TooFewPoints;
    if (!std::all_of(polygon.begin(), polygon.end(), finitePoint))
        return AreaProblem::NotFinite;
    // The polygon closes itself, so the list must not end with its first corner again: (0,0),
    // (4,0), (4,4), (0,0) is a RepeatedPoint.
    for (std::size_t i = 0; i < n; ++i)
        if (same(polygon[i], polygon[(i + 1) % n]))
            return AreaProblem::RepeatedPoint;
    for (std::size_t i = 0; i < n; ++i)
    {
        const SitePoint a = polygon[i], b = polygon[(i + 1) % n];
        // Each pair of edges is looked at once. Edges that share a corner always meet there, so
        // segmentsMeet would refuse every polygon; they get tests of their own for folding back.
        for (std::size_t j = i + 1; j < n; ++j)
        {
            const SitePoint c = polygon[j], d = polygon[(j + 1) % n];
            if (j == i + 1)
            {
                // Neighbours share b: the next edge must not run back along this one.
                if (onSegment(a, b, d) || onSegment(c, d, a))
                    return AreaProblem::SelfCrossing;
            }
            else if (i == 0 && j == n - 1)
            {
                // The closing edge shares a with the first one.
                if (onSegment(a, b, c) || onSegment(c, d, b))
                    return AreaProblem::SelfCrossing;
            }
            else if (segmentsMeet(a, b, c, d))
                return AreaProblem::SelfCrossing;
        }
    }
    // Sums a fan of triangles from corner 0. The sign follows the direction of the corners and
    // both directions pass: the square (0,0), (2,0), (2,2), (0,2) gives 4 + 4 = 8, reversed -8.
    double twiceArea = 0;
    for (std::size_t i = 0; i < n; ++i)
        twiceArea += cross(polygon[0], polygon[i], polygon[(i + 1) % n]);
    return twiceArea != 0 ? AreaProblem::None : AreaProblem::NoArea;
}

double segmentDistance(SitePoint a, SitePoint b, SitePoint c, SitePoint d)
{
    if (segmentsMeet(a, b, c, d))
        return 0.0;
    // When two segments do not meet, their shortest link starts at an end of one of them, so the
    // four end distances are enough.
    return std::min(std::min(pointSegmentDistance(a, c, d), pointSegmentDistance(b, c, d)),
                    std::min(pointSegmentDistance(c, a, b), pointSegmentDistance(d, a, b)));
}

// The distance has no sign, so it is the same kind of value inside and outside; whether p is
// inside must be asked separately. An empty polygon gives infinity.
double boundaryDistance(const std::vector<SitePoint>& polygon, SitePoint p)
{
    double best = std::numeric_limits<double>::infinity();
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i)
        best = std::min(best, pointSegmentDistance(p, polygon[i], polygon[(i + 1) % n]));
    return best;
}

bool segmentInsidePolygon(const std::vector<SitePoint>& polygon, SitePoint a, SitePoint b,
                          double clearance)
{
    if (pointInPolygon(polygon, a) != PolygonPlace::Inside ||
        pointInPolygon(polygon, b) != PolygonPlace::Inside)
        return false;
    // Both ends inside a simple polygon: the segment leaves it only by meeting an edge.
    const std::size_t n = polygon.size();
    // The distance must be greater than the clearance: one equal to it fails, and so does a NaN
    // clearance, because the comparison is negated.
    for (std::size_t i = 0; i < n; ++i)
        if (!(segmentDistance(a, b, polygon[i], polygon[(i + 1) % n]) > clearance))
            return false;
    return true;
}

PlanImageCheck readPlanImageHeader(const unsigned char* bytes, std::size_t size,
                                   PlanImageHeader& header)
{
    // The caller's header is cleared first and stays so for NotAnImage. For TooLarge it is filled
    // in, so the size found can still be read.
    header = PlanImageHeader();
    PlanImageHeader h;
    if (!bytes || !(readPng(bytes, size, h) || readJpeg(bytes, size, h)))
        return PlanImageCheck::NotAnImage;
    if (h.width == 0 || h.height == 0)
        return PlanImageCheck::NotAnImage;
    header = h;
    // The product is formed in 64 bits: 65536 by 65536 would come out as 0 in 32.
    if (h.width > kMaxPlanSide || h.height > kMaxPlanSide ||
        std::uint64_t(h.width) * h.height > kMaxPlanPixels || size > kMaxPlanFileBytes)
        return PlanImageCheck::TooLarge;
    return PlanImageCheck::Ok;
}

// A refused image leaves the plan as it was. An accepted one replaces only the image and what
// belongs to it; scale, area, labels and antenna places stay.
PlanImageCheck SitePlan::setImage(std::vector<unsigned char> bytes, bool upright)
{
    PlanImageHeader header;
    const PlanImageCheck check = readPlanImageHeader(bytes.data(), bytes.size(), header);
    if (check != PlanImageCheck::Ok)
        return check;
    // 1 is the EXIF value for an image shown as stored. The orientation has to be read here,
    // before the bytes are moved into m_Image.
    m_Orientation = upright && header.format == PlanImageFormat::Jpeg
                        ? jpegOrientation(bytes.data(), bytes.size())
                        : 1;
    m_Upright = upright;
    // The header keeps the sides as seen after turning, so a 4000 by 3000 image on its side
    // becomes 3000 by 4000. The stored bytes are not turned.
    if (orientationSwapsSides(m_Orientation))
        std::swap(header.width, header.height);
    // One counter serves all plans, so two plans given images separately get different ids, while
    // a copied plan keeps the id along with the image.
    static std::uint64_t s_LastImageId = 0;
    m_Image = std::move(bytes);
    m_Header = header;
    m_ImageId = ++s_LastImageId;
    ++m_Generation;
    return check;
}

void SitePlan::clear()
{
    // The assignment below would reset the counter too. It is saved and raised, so that a
    // generation noted earlier does not match the cleared plan.
    const std::uint64_t generation = m_Generation;
    *this = SitePlan();
    m_Generation = generation + 1;
}

void SitePlan::assign(const SitePlan& other)
{
    // Taken before the copy overwrites it. The result lies above both plans: own 5 and other 9
    // give 10, so the change shows against either of them.
    const std::uint64_t generation = std::max(m_Generation, other.m_Generation);
    *this = other;
    m_Generation = generation + 1;
}

namespace
{
// Cuts a text to kMaxLabelBytes before a UTF-8 continuation byte, never inside a character.
void cutText(std::string& text)
{
    if (text.size() <= kMaxLabelBytes)
        return;
    std::size_t n = kMaxLabelBytes;
    // text[n] is the first byte to go. If it is a continuation byte the cut would split a
    // character, so n steps back to the lead byte and the whole character is dropped.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    text.resize(n);
}

// Corners are judged in pixels, like the area. A NaN height fails the comparisons, and an overlong
// name is refused here, not cut as a label's text is.
bool validBuilding(const PlanBuilding& b)
{
    std::vector<SitePoint> corners;
    for (const PlanPoint& p : b.corners)
        corners.push_back({p.x, p.y});
    return polygonProblem(corners) == AreaProblem::None && b.height >= 0 &&
           b.height <= kMaxBuildingHeight && b.name.size() <= kMaxLabelBytes;
}
} // namespace

bool SitePlan::addLabel(const PlanLabel& label)
{
    if (label.text.empty() || !std::isfinite(label.at.x) || !std::isfinite(label.at.y))
        return false;
    PlanLabel l = label;
    cutText(l.text);
    m_Labels.push_back(std::move(l));
    ++m_Generation;
    return true;
}

// Labels after the removed one move down by one, so indexes held elsewhere must be taken anew. An
// index out of range changes nothing, the generation included.
void SitePlan::removeLabel(std::size_t index)
{
    if (index >= m_Labels.size())
        return;
    m_Labels.erase(m_Labels.begin() + std::ptrdiff_t(index));
    ++m_Generation;
}

bool SitePlan::moveLabel(std::size_t index, PlanPoint at)
{
    if (index >= m_Labels.size() || !std::isfinite(at.x) || !std::isfinite(at.y))
        return false;
    m_Labels[index].at = at;
    ++m_Generation;
    return true;
}

bool SitePlan::setPrintFrame(PlanPoint a, PlanPoint b)
{
    for (double v : {a.x, a.y, b.x, b.y})
        if (!std::isfinite(v))
            return false;
    // Any two opposite corners will do: (10,2) and (4,8) are stored as low (4,2) and high (10,8).
    const PlanPoint low{std::min(a.x, b.x), std::min(a.y, b.y)};
    const PlanPoint high{std::max(a.x, b.x), std::max(a.y, b.y)};
    // The span itself must be a number too: corners a whole double range apart are not.
    if (!(high.x - low.x > 0) || !(high.y - low.y > 0) || !std::isfinite(high.x - low.x) ||
        !std::isfinite(high.y - low.y))
        return false;
    m_PrintFrame[0] = low;
    m_PrintFrame[1] = high;
    m_HasPrintFrame = true;
    ++m_Generation;
    return true;
}

void SitePlan::clearPrintFrame()
{
    if (!m_HasPrintFrame)
        return;
    m_HasPrintFrame = false;
    m_PrintFrame[0] = m_PrintFrame[1] = PlanPoint();
    ++m_Generation;
}

bool SitePlan::addBuilding(const PlanBuilding& building)
{
    if (!validBuilding(building))
        return false;
    m_Buildings.push_back(building);
    ++m_Generation;
    return true;
}

bool SitePlan::setBuilding(std::size_t index, const PlanBuilding& building)
{
    if (index >= m_Buildings.size() || !validBuilding(building))
        return false;
    m_Buildings[index] = building;
    ++m_Generation;
    return true;
}

void SitePlan::removeBuilding(std::size_t index)
{
    if (index >= m_Buildings.size())
        return;
    m_Buildings.erase(m_Buildings.begin() + std::ptrdiff_t(index));
    ++m_Generation;
}

// Gives the corners in site metres; an index out of range gives an empty polygon.
std::vector<SitePoint> SitePlan::siteBuilding(std::size_t index) const
{
    std::vector<SitePoint> polygon;
    if (index < m_Buildings.size())
        for (const PlanPoint& p : m_Buildings[index].corners)
            polygon.push_back(toSite(p));
    return polygon;
}

bool SitePlan::setAccessHeight(double metres)
{
    // Written as negated comparisons so that NaN is refused as well.
    if (!(metres >= 0) || !(metres <= kMaxBuildingHeight))
        return false;
    m_AccessHeight = metres;
    ++m_Generation;
    return true;
}

void SitePlan::setDeclareSpace(bool space)
{
    m_DeclareSpace = space;
    ++m_Generation;
}

void SitePlan::setSideAlongAntenna(bool along)
{
    m_SideAlongAntenna = along;
    ++m_Generation;
}

bool SitePlan::setScale(PlanPoint a, PlanPoint b, double metres)
{
    const double pixels = std::hypot(b.x - a.x, b.y - a.y);
    if (!(metres > 0) || !std::isfinite(metres) || !(pixels > 0) || !std::isfinite(pixels))
        return false;
    const double perPixel = metres / pixels;
    // Both inputs can be fine and the quotient still round to 0 or overflow, which would spoil
    // toSite and toPixel.
    if (!(perPixel > 0) || !std::isfinite(perPixel))
        return false;
    // Points, distance and ratio are set together so that they agree: 50 m over 200 pixels gives
    // 0.25 metres per pixel.
    m_ScalePoints[0] = a;
    m_ScalePoints[1] = b;
    m_ScaleDistance = metres;
    m_MetresPerPixel = perPixel;
    ++m_Generation;
    return true;
}

void SitePlan::setNorth(double degrees)
{
    if (!std::isfinite(degrees))
        return;
    // fmod keeps the sign of its input, hence the step below: -90 becomes 270, while 725 gives 5.
    m_North = std::fmod(degrees, 360.0);
    if (m_North < 0)
        m_North += 360.0;
    ++m_Generation;
}

// Adds the antenna or replaces the place held under that name. Values that are not finite are
// ignored without notice to the caller.
void SitePlan::setAntenna(const std::string& name, const AntennaPlace& place)
{
    if (!std::isfinite(place.origin.x) || !std::isfinite(place.origin.y) ||
        !std::isfinite(place.bearing))
        return;
    AntennaPlace p = place;
    p.bearing = std::fmod(p.bearing, 360.0);
    if (p.bearing < 0)
        p.bearing += 360.0;
    m_Antennas[name] = p;
    ++m_Generation;
}

void SitePlan::removeAntenna(const std::string& name)
{
    if (m_Antennas.erase(name))
        ++m_Generation;
}

// The pointer leads into m_Antennas, so it must not be used after the antenna is removed or the
// plan is cleared or assigned.
const AntennaPlace* SitePlan::antenna(const std::string& name) const
{
    const auto it = m_Antennas.find(name);
    return it == m_Antennas.end() ? nullptr : &it->second;
}

// Stores the corners unjudged, so an unfinished or crossing outline is kept too; areaProblem tells
// whether it will do.
void SitePlan::setArea(const std::vector<PlanPoint>& corners)
{
    m_Area = corners;
    ++m_Generation;
}

AreaProblem SitePlan::areaProblem() const
{
    // Judged in pixels: the shape does not depend on the scale.
    std::vector<SitePoint> corners;
    for (const PlanPoint& p : m_Area)
        corners.push_back({p.x, p.y});
    return polygonProblem(corners);
}

// Pixel y runs down and site y up, with both origins at the same point. At 0.25 metres per pixel,
// pixel (100,40) becomes (25,-10).
SitePoint SitePlan::toSite(PlanPoint p) const
{
    return {p.x * m_MetresPerPixel, -p.y * m_MetresPerPixel};
}

// The inverse of toSite. It divides by the scale, so one has to be set.
PlanPoint SitePlan::toPixel(SitePoint s) const
{
    return {s.x / m_MetresPerPixel, -s.y / m_MetresPerPixel};
}

SitePoint SitePlan::modelToSite(const AntennaPlace& place, double x, double y) const
{
    // +X points along the bearing, +Y a quarter turn anticlockwise from it (seen from above).
    const double a = (m_North + place.bearing) * kDegree;
    // Sine goes with x and cosine with y because bearings run clockwise from the upward axis. With
    // both angles 0, +X points up the image and +Y to the left; with a bearing of 90, +X points
    // right and +Y up.
    const double ux = std::sin(a), uy = std::cos(a);
    const SitePoint o = toSite(place.origin);
    return {o.x + x * ux - y * uy, o.y + x * uy + y * ux};
}

void SitePlan::siteToModel(const AntennaPlace& place, SitePoint s, double& x, double& y) const
{
    const double a = (m_North + place.bearing) * kDegree;
    const double ux = std::sin(a), uy = std::cos(a);
    const SitePoint o = toSite(place.origin);
    const double dx = s.x - o.x, dy = s.y - o.y;
    // Undoes modelToSite by projecting onto the same two axes, so a change to the turn in one must
    // be made in the other.
    x = dx * ux + dy * uy;
    y = -dx * uy + dy * ux;
}

double SitePlan::bearingBetween(PlanPoint from, PlanPoint to) const
{
    // Clockwise from the image's top edge, then from north.
    double b = std::atan2(to.x - from.x, from.y - to.y) / kDegree - m_North;
    // North is subtracted here and added in modelToSite, so a bearing taken from the image points
    // the same way when used for a place. With north at 30, straight up the image gives -30,
    // turned into 330.
    b = std::fmod(b, 360.0);
    if (b < 0)
        b += 360.0;
    return b;
}

std::vector<SitePoint> SitePlan::siteArea() const
{
    std::vector<SitePoint> polygon;
    for (const PlanPoint& p : m_Area)
        polygon.push_back(toSite(p));
    return polygon;
}

// The checks shared by both verdicts. The first one that fails sets the reason. polygon and origin
// are filled only once scale, area and place are there, and on true the caller still has to set
// the verdict.
bool SitePlan::placeVerdict(const std::string& name, SiteVerdict& verdict,
                            std::vector<SitePoint>& polygon, SitePoint& origin) const
{
    verdict = SiteVerdict();
    const AntennaPlace* place = antenna(name);
    if (!hasScale())
        verdict.reason = SiteVerdict::NoScale;
    else if (!hasArea())
        verdict.reason = SiteVerdict::NoArea;
    else if (!place)
        verdict.reason = SiteVerdict::NoPlace;
    else
    {
        polygon = siteArea();
        origin = toSite(place->origin);
        // A place exactly on the boundary counts as outside.
        if (pointInPolygon(polygon, origin) != PolygonPlace::Inside)
            verdict.reason = SiteVerdict::PlaceOutside;
        else
            return true;
    }
    return false;
}

SiteVerdict SitePlan::verdictForEnvelope(const std::string& name,
                                         const std::vector<Line2D>& segments, bool gridEdge) const
{
    SiteVerdict verdict;
    std::vector<SitePoint> polygon;
    SitePoint origin;
    if (!placeVerdict(name, verdict, polygon, origin))
        return verdict;
    // The pointer is not null here, as placeVerdict returns true only for an antenna it has found.
    const AntennaPlace& place = *antenna(name);
    for (const Line2D& l : segments)
    {
        const SitePoint a = modelToSite(place, l.x1, l.y1);
        const SitePoint b = modelToSite(place, l.x2, l.y2);
        // Each line must stay more than kContourCell away from every edge, so one that fits more
        // tightly is reported as Crosses too. With no segments the loop finds nothing to object
        // to.
        if (!segmentInsidePolygon(polygon, a, b, kContourCell))
        {
            verdict.reason = SiteVerdict::Crosses;
            return verdict;
        }
    }
    // Asked after the lines, so a crossing already found takes precedence. With gridEdge set the
    // verdict is never inside, even if all the lines fit.
    if (gridEdge)
    {
        verdict.reason = SiteVerdict::GridEdge;
        return verdict;
    }
    verdict.inside = true;
    verdict.reason = SiteVerdict::Inside;
    return verdict;
}

// The origin is known to lie inside, so the circle fits when the nearest edge is farther away than
// the radius. An edge at 12 m with a radius of 12 counts as Crosses; a negative or non-finite
// radius gives NoDistance.
SiteVerdict SitePlan::verdictForCircle(const std::string& name, double radius) const
{
    SiteVerdict verdict;
    std::vector<SitePoint> polygon;
    SitePoint origin;
    if (!placeVerdict(name, verdict, polygon, origin))
        return verdict;
    if (!(radius >= 0) || !std::isfinite(radius))
        verdict.reason = SiteVerdict::NoDistance;
    else if (!(boundaryDistance(polygon, origin) > radius))
        verdict.reason = SiteVerdict::Crosses;
    else
    {
        verdict.inside = true;
        verdict.reason = SiteVerdict::Inside;
    }
    return verdict;
}
