#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "envelope.h"

// A point on the plan image in pixels: x to the right, y downward, (0, 0) the top-left
// corner of the first pixel.
struct PlanPoint
{
    double x = 0.0;
    double y = 0.0;
};

// A point on the site in metres: x to the right of the image, y toward its top edge.
struct SitePoint
{
    double x = 0.0;
    double y = 0.0;
};

enum class PolygonPlace
{
    Inside,
    Outside,
    OnBoundary
};

// Why a polygon is no area.
enum class AreaProblem
{
    None,
    TooFewPoints,  // fewer than three corners
    RepeatedPoint, // two neighbouring corners on the same spot
    SelfCrossing,  // two edges meet elsewhere than at their shared corner
    NoArea,        // all corners on one line
    NotFinite      // a coordinate that is no number
};

// Where a point lies against a closed polygon (the last corner joins the first).
PolygonPlace pointInPolygon(const std::vector<SitePoint>& polygon, SitePoint p);
// Whether a closed polygon with these corners encloses an area without crossing itself.
AreaProblem polygonProblem(const std::vector<SitePoint>& polygon);
// Shortest distance between the segments a-b and c-d; 0 when they meet.
double segmentDistance(SitePoint a, SitePoint b, SitePoint c, SitePoint d);
// Shortest distance from p to the boundary of a closed polygon.
double boundaryDistance(const std::vector<SitePoint>& polygon, SitePoint p);
// Whether the segment a-b lies inside a valid polygon, farther than `clearance` from its
// boundary everywhere (a clearance of 0: not even touching it).
bool segmentInsidePolygon(const std::vector<SitePoint>& polygon, SitePoint a, SitePoint b,
                          double clearance = 0.0);

// A straight line on the site, in metres.
struct SiteLine
{
    SitePoint a;
    SitePoint b;
};

// The closest points p on a-b and q on c-d; their distance, 0 where the segments meet.
double closestPoints(SitePoint a, SitePoint b, SitePoint c, SitePoint d, SitePoint& p,
                     SitePoint& q);
// The outline of the union of regions, each bounded by closed lines in any order: the parts
// of each region's lines that lie inside none of the other regions.
std::vector<SiteLine> unionOutline(const std::vector<std::vector<SiteLine>>& regions);

enum class PlanImageFormat
{
    Unknown,
    Png,
    Jpeg
};

// What a plan image file says about itself before anything is decoded; a photo's sides as
// stored, before any turn.
struct PlanImageHeader
{
    PlanImageFormat format = PlanImageFormat::Unknown;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

enum class PlanImageCheck
{
    Ok,
    NotAnImage, // neither PNG nor JPEG, or the header is cut off or damaged
    TooLarge    // more pixels, a longer side or more bytes than a plan may have
};

// Decoding a plan keeps all its pixels in memory at once (4 bytes each with the faded copy
// and the alpha channel): 40 million pixels, about 160 MB, are far beyond a screen and still
// hold a scan of an A3 sheet at 400 dpi (6614 x 4677).
constexpr std::uint64_t kMaxPlanPixels = 40000000;
// No side longer than this, whatever the pixel count (drawing back-ends take 32767 at most).
constexpr std::uint32_t kMaxPlanSide = 30000;
// The file is kept in the project as well; 64 MiB hold any sensible scan or photo.
constexpr std::size_t kMaxPlanFileBytes = std::size_t(64) << 20;

// Reads format, width and height from the header of a PNG or JPEG file.
PlanImageCheck readPlanImageHeader(const unsigned char* bytes, std::size_t size,
                                   PlanImageHeader& header);

// Where one antenna's model stands on the plan: the pixel of its origin (the mast foot)
// and the compass bearing of its +X axis, in degrees clockwise from north.
struct AntennaPlace
{
    PlanPoint origin;
    double bearing = 0.0;
};

// Free text on the plan, such as the use of a neighbouring lot, its first line's top-left
// corner at a plan pixel.
struct PlanLabel
{
    PlanPoint at;
    std::string text; // UTF-8
};

// A building or other accessible structure on the plan: its outline's corners in plan pixels
// and the height of its accessible top (roof, balcony, terrace) above the ground, in metres.
struct PlanBuilding
{
    std::string name; // UTF-8
    std::vector<PlanPoint> corners;
    double height = 0.0;
};

// Heights a building may have, in metres.
constexpr double kMaxBuildingHeight = 1000.0;
// Outside the controllable area, space this high above the accessible ground or a building
// counts as not accessible unless the operator sets another height: the figure amateur radio
// guidance uses.
constexpr double kDefaultAccessHeight = 3.0;

// A label's text is kept to this many bytes.
constexpr std::size_t kMaxLabelBytes = 400;

// The answer to whether a configuration's safety distance lies in the controllable area.
struct SiteVerdict
{
    enum Reason
    {
        Inside,       // yes
        NoScale,      // no: the plan is not calibrated
        NoArea,       // no: no valid controllable area
        NoPlace,      // no: the configuration's antenna is not placed on the plan
        NoDistance,   // no: no safety distance known for the configuration
        PlaceOutside, // no: the antenna stands outside (or on the edge of) the area
        Crosses,      // no: the distance touches or crosses the area's boundary
        GridEdge      // no: the envelope reaches the edge of its computed grid
    };
    bool inside = false;
    Reason reason = NoScale;
};

// The nearest approach of an antenna's safety distances to the boundary of the area.
struct BoundaryGap
{
    bool known = false;  // an area, the antenna's place and a distance to measure
    double metres = 0.0; // 0 where a distance touches or crosses the boundary
    SitePoint from;      // on the safety distance (envelope or circle)
    SitePoint to;        // on the boundary
};

// One configuration's safety distance at its antenna: the envelope's segments in model
// metres of the XY plane, or without them a circle of `radius` metres (negative: none).
struct SafetyDistance
{
    std::vector<Line2D> envelope;
    double radius = -1.0;
};

// One verdict for several configurations together: inside only when all are; otherwise the
// first one's reason that is not. No configurations at all: no distance.
SiteVerdict combinedVerdict(const std::vector<SiteVerdict>& verdicts);

// The operator's site plan: an image with its scale and north direction, the places of the
// antennas on it and the controllable area, and the geometry that judges safety distances
// against that area.
class SitePlan
{
public:
    // The image file's bytes; refused (and nothing changed) unless its header is a PNG or
    // JPEG within the limits above. A photo is shown upright as its EXIF orientation says,
    // and its plan pixels are those of the upright photo; `upright` false keeps the stored
    // pixels as they are (for plans drawn on before the orientation was heeded).
    PlanImageCheck setImage(std::vector<unsigned char> bytes, bool upright = true);
    // The orientation the image is turned with, 1 to 8 (1: as stored).
    int imageOrientation() const { return m_Orientation; }
    bool imageUpright() const { return m_Upright; }
    bool hasImage() const { return !m_Image.empty(); }
    const std::vector<unsigned char>& imageBytes() const { return m_Image; }
    const PlanImageHeader& imageHeader() const { return m_Header; }
    // Forgets everything: image, scale, north, places and area.
    void clear();
    // Takes everything from another plan; the change counter goes on from this one's.
    void assign(const SitePlan& other);
    // Counts every change, so that views can tell when to draw again.
    std::uint64_t generation() const { return m_Generation; }
    // The same number for the same image bytes (copies included), another for another
    // image; 0 without one. Views keep the decoded image by it.
    std::uint64_t imageId() const { return m_ImageId; }

    // The scale from two pixels and the distance between them in metres; refused when the
    // pixels coincide, the distance is not positive or anything is not a number.
    bool setScale(PlanPoint a, PlanPoint b, double metres);
    bool hasScale() const { return m_MetresPerPixel > 0.0; }
    double metresPerPixel() const { return m_MetresPerPixel; }
    PlanPoint scalePoint(int i) const { return m_ScalePoints[i == 0 ? 0 : 1]; }
    double scaleDistance() const { return m_ScaleDistance; }

    // Bearing of north on the image, in degrees clockwise from the image's top edge.
    void setNorth(double degrees);
    double north() const { return m_North; }

    void setAntenna(const std::string& name, const AntennaPlace& place);
    void removeAntenna(const std::string& name);
    // The place of an antenna, or null when it has none.
    const AntennaPlace* antenna(const std::string& name) const;
    const std::map<std::string, AntennaPlace>& antennas() const { return m_Antennas; }

    // The controllable area's corners in pixels, as drawn so far; an area only when they
    // form a valid polygon.
    void setArea(const std::vector<PlanPoint>& corners);
    const std::vector<PlanPoint>& area() const { return m_Area; }
    AreaProblem areaProblem() const;
    bool hasArea() const { return hasScale() && areaProblem() == AreaProblem::None; }

    // Labels: added unless the text is empty (a text too long is cut off) or the place is
    // no number; removed by their place in the list.
    bool addLabel(const PlanLabel& label);
    void removeLabel(std::size_t index);
    // Puts a label at another place; false when there is no such label or the place is no
    // number.
    bool moveLabel(std::size_t index, PlanPoint at);
    const std::vector<PlanLabel>& labels() const { return m_Labels; }

    // The part of the plan a printed page shows, from two opposite corners in pixels; refused
    // (and nothing changed) when a corner is no number or the two span no area. Without one
    // the page shows the whole plan.
    bool setPrintFrame(PlanPoint a, PlanPoint b);
    void clearPrintFrame();
    bool hasPrintFrame() const { return m_HasPrintFrame; }
    // The frame's top-left and bottom-right corners.
    PlanPoint printFrameMin() const { return m_PrintFrame[0]; }
    PlanPoint printFrameMax() const { return m_PrintFrame[1]; }

    // Buildings: added or changed when the outline is a valid polygon, the height lies from 0
    // to kMaxBuildingHeight and the name is not cut (as a label's); removed by their place.
    bool addBuilding(const PlanBuilding& building);
    bool setBuilding(std::size_t index, const PlanBuilding& building);
    void removeBuilding(std::size_t index);
    const std::vector<PlanBuilding>& buildings() const { return m_Buildings; }
    // A building's outline in site metres.
    std::vector<SitePoint> siteBuilding(std::size_t index) const;

    // The height above the accessible ground (or a building's top) from which space outside
    // the controllable area counts as not accessible; refused unless 0 to kMaxBuildingHeight.
    bool setAccessHeight(double metres);
    double accessHeight() const { return m_AccessHeight; }
    // Whether the operator declares the verdict in three dimensions rather than the one seen
    // from above (which stays the default, as in plans made before there was a choice).
    void setDeclareSpace(bool space);
    bool declareSpace() const { return m_DeclareSpace; }
    // Whether side views look along and across the antenna rather than along the plan's axes.
    void setSideAlongAntenna(bool along);
    bool sideAlongAntenna() const { return m_SideAlongAntenna; }

    // Pixels and site metres (only meaningful with a scale).
    SitePoint toSite(PlanPoint p) const;
    PlanPoint toPixel(SitePoint s) const;
    // A point of an antenna's model (metres in its XY plane) on the site, and back.
    SitePoint modelToSite(const AntennaPlace& place, double x, double y) const;
    void siteToModel(const AntennaPlace& place, SitePoint s, double& x, double& y) const;
    // The compass bearing of the direction from one pixel toward another.
    double bearingBetween(PlanPoint from, PlanPoint to) const;
    // The area in site metres.
    std::vector<SitePoint> siteArea() const;

    // Whether the envelope of a configuration whose antenna is `name` (segments in model
    // metres of the XY plane) lies wholly inside the area. The contour is only known to
    // one lattice cell, so a segment nearer than that to the boundary counts as touching.
    // `gridEdge`: the limit is reached at the edge of the computed grid.
    SiteVerdict verdictForEnvelope(const std::string& name, const std::vector<Line2D>& segments,
                                   bool gridEdge) const;
    // Whether a circle of `radius` metres around the antenna's place lies wholly inside.
    SiteVerdict verdictForCircle(const std::string& name, double radius) const;

    // The safety distance on the site, at the antenna's place: the envelope's segments, or a
    // circle as a polygon that encloses it. Empty without scale, place or distance.
    std::vector<SiteLine> distanceOnSite(const std::string& name, const SafetyDistance& d) const;
    // The nearest approach of the antenna's distances to the area's boundary; circles are
    // measured exactly.
    BoundaryGap boundaryGap(const std::string& name,
                            const std::vector<SafetyDistance>& distances) const;

private:
    // The checks every verdict starts with; true when they leave it open.
    bool placeVerdict(const std::string& name, SiteVerdict& verdict,
                      std::vector<SitePoint>& polygon, SitePoint& origin) const;

    std::vector<unsigned char> m_Image;
    PlanImageHeader m_Header;
    int m_Orientation = 1;
    bool m_Upright = true;
    PlanPoint m_ScalePoints[2];
    double m_ScaleDistance = 0.0;
    double m_MetresPerPixel = 0.0;
    double m_North = 0.0;
    std::map<std::string, AntennaPlace> m_Antennas;
    std::vector<PlanPoint> m_Area;
    std::vector<PlanLabel> m_Labels;
    bool m_HasPrintFrame = false;
    PlanPoint m_PrintFrame[2];

    std::vector<PlanBuilding> m_Buildings;
    double m_AccessHeight = kDefaultAccessHeight;
    bool m_DeclareSpace = false;
    bool m_SideAlongAntenna = false;
    std::uint64_t m_Generation = 0;
    std::uint64_t m_ImageId = 0;
};
