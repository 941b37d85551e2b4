// The site plan without a display: scale and transforms, polygons, the image header, and
// the verdict for envelopes and circles, including the real inverted V.
#include "siteplan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "readnec.h"
#include "testutil.h"

namespace
{
// The corners go around once and the first is not repeated at the end, so the closing edge is
// implied. Repeating it would turn the square into the "last corner on the first" case of
// ValidAreas, which is refused as RepeatedPoint.
std::vector<SitePoint> square(double x0, double y0, double side)
{
    return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

// A U open to the top: 0..30 wide, 0..20 high, the notch 10..20 wide down to y = 10.
const std::vector<SitePoint> kU = {{0, 0},   {30, 0},  {30, 20}, {20, 20},
                                   {20, 10}, {10, 10}, {10, 20}, {0, 20}};

// The numbers are copied as they are, with no scale or north applied, so that square() can also
// describe areas in pixels. In the circle test square(100, 100, 600) becomes the pixels 100..700,
// and it is the plan's own scale that makes 60 m of them.
std::vector<PlanPoint> pixels(const std::vector<SitePoint>& points)
{
    std::vector<PlanPoint> p;
    for (const SitePoint& s : points)
        p.push_back({s.x, s.y});
    return p;
}

// A plan of 1000 x 1000 pixels at 0.1 m a pixel, north up.
SitePlan calibrated()
{
    SitePlan plan;
    // 300 pixels across and 400 down make a distance of 500, and 50 m over 500 pixels is 0.1 m a
    // pixel. EXPECT is used because ASSERT returns without a value, which does not compile in a
    // function that returns a plan.
    EXPECT_TRUE(plan.setScale({100, 500}, {400, 900}, 50.0)); // 500 pixels apart
    return plan;
}

std::vector<unsigned char> pngHeader(std::uint32_t w, std::uint32_t h)
{
    // These 16 bytes come before the width, so the width lies at offsets 16 to 19 and the height
    // at 20 to 23. The "PNG cut off" case relies on this: its 20 bytes end right after the width.
    std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // PNG stores numbers with the most significant byte first, whatever the byte order of the
    // machine. Shifting by 24, 16, 8 and 0 writes 640, which is 0x280, as 0, 0, 2, 0x80.
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<unsigned char>(v >> shift));
    // Five bytes complete the 13 of the header chunk and four stand where its checksum belongs.
    // They are zero, so a reader that insisted on a correct checksum would refuse the images
    // expected to be Ok below. No pixel data follows.
    for (int i = 0; i < 9; ++i)
        b.push_back(0);
    return b;
}

// Start of image, an APP0 segment, then a frame header of the given kind.
std::vector<unsigned char> jpegHeader(unsigned frame, unsigned w, unsigned h)
{
    // The APP0 length of 16 counts its own two bytes, so the segment covers offsets 4 to 19. The
    // 0xFF at offset 20 already begins the next marker, whose second byte is the first one of f.
    std::vector<unsigned char> b = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0,
                                    1,    1,    0,    0,    1, 0,  1,   0,   0,   0xFF};
    // JPEG puts the height before the width, both with the high byte first: 1200 x 900 is written
    // as 3, 0x84, 4, 0xB0. The length of 11 counts everything here except the marker byte. The
    // tests below patch and cut at fixed places, so a change in the size of either array shifts
    // those places.
    const unsigned char f[] = {static_cast<unsigned char>(frame),
                               0,
                               11,
                               8,
                               static_cast<unsigned char>(h >> 8),
                               static_cast<unsigned char>(h),
                               static_cast<unsigned char>(w >> 8),
                               static_cast<unsigned char>(w),
                               1,
                               1,
                               0x11,
                               0};
    for (unsigned char c : f)
        b.push_back(c);
    return b;
}
} // namespace

// Two pixels and their distance give the scale; nonsense is refused and changes nothing.
TEST(SitePlanGeometry, ScaleFromTwoPoints)
{
    // In the first row the pixels are 30 and 40 apart, a distance of 50, and 10 m over 50 pixels
    // gives 0.2. The order of the points must not matter. The perPixel of a refused row is not
    // used.
    struct Case
    {
        const char* name;
        PlanPoint a, b;
        double metres;
        bool taken;
        double perPixel;
    } cases[] = {
        {"3-4-5 triangle", {10, 20}, {40, 60}, 10.0, true, 0.2},
        {"reversed order", {40, 60}, {10, 20}, 10.0, true, 0.2},
        {"same pixel", {10, 20}, {10, 20}, 10.0, false, 0},
        {"zero distance", {10, 20}, {40, 60}, 0.0, false, 0},
        {"negative distance", {10, 20}, {40, 60}, -5.0, false, 0},
        {"not a number", {10, 20}, {40, 60}, std::nan(""), false, 0},
        {"infinite pixel", {10, 20}, {INFINITY, 60}, 5.0, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SitePlan plan;
        // A known scale is set first, so that a refused call can be told from one that resets or
        // spoils the scale: afterwards it must still be 0.01.
        ASSERT_TRUE(plan.setScale({0, 0}, {100, 0}, 1.0)); // 0.01 m a pixel before
        EXPECT_EQ(plan.setScale(c.a, c.b, c.metres), c.taken);
        EXPECT_DOUBLE_EQ(plan.metresPerPixel(), c.taken ? c.perPixel : 0.01);
    }
}

// A model point goes to the pixel where it stands on the plan, whatever the north arrow
// and the antenna's bearing, and comes back.
TEST(SitePlanGeometry, ModelPointsOnRotatedPlans)
{
    // On the plan +X points to north plus bearing, clockwise from up, and +Y lies a quarter turn
    // to the left of it. In the last row 180 + 225 is 45 degrees after a full turn, so 5 m or 50
    // pixels go 35.36 to the right and 35.36 up. Up means a smaller pixel y, hence 464.64.
    struct Case
    {
        const char* name;
        double north, bearing;
        double x, y;    // model metres
        double px, py;  // expected pixel; the antenna stands at (500, 500), 0.1 m a pixel
        double compass; // bearing of the pixel seen from the antenna
    } cases[] = {
        {"north up, +X east: X to the right", 0, 90, 3, 0, 530, 500, 90},
        {"north up, +X east: Y upward", 0, 90, 0, 2, 500, 480, 0},
        {"north up, +X north", 0, 0, 3, 0, 500, 470, 0},
        {"north up, +X north: Y to the west", 0, 0, 0, 2, 480, 500, 270},
        {"north to the right, +X north", 90, 0, 3, 0, 530, 500, 0},
        {"north to the right, +X east", 90, 90, 3, 0, 500, 530, 90},
        {"north up, +X north-east", 0, 45, std::sqrt(2.0), 0, 510, 490, 45},
        {"north down, +X south-west: up and right", 180, 225, 5, 0, 535.35533905932738,
         464.64466094067262, 225},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SitePlan plan;
        // The two points lie above each other here, and 10 m over 100 pixels again gives 0.1 m a
        // pixel.
        ASSERT_TRUE(plan.setScale({0, 0}, {0, 100}, 10.0));
        plan.setNorth(c.north);
        AntennaPlace place{{500, 500}, c.bearing};
        // The way out runs from the model to the site and on to the pixel, the way back through
        // the inverse of both steps. Checking the pixel as well as the returned point matters,
        // because two errors that cancel out would survive the round trip alone.
        const PlanPoint p = plan.toPixel(plan.modelToSite(place, c.x, c.y));
        EXPECT_NEAR(p.x, c.px, 1e-9);
        EXPECT_NEAR(p.y, c.py, 1e-9);
        double x = 0, y = 0;
        plan.siteToModel(place, plan.toSite(p), x, y);
        EXPECT_NEAR(x, c.x, 1e-9);
        EXPECT_NEAR(y, c.y, 1e-9);
        // bearingBetween takes pixels but answers as a compass does, so it has to take the plan's
        // north out again. With north to the right, a pixel straight to the right has the bearing
        // 0, not 90.
        EXPECT_NEAR(plan.bearingBetween(place.origin, p), c.compass, 1e-9);
    }
}

// Boundary points form an answer of their own, because the verdicts treat an antenna standing on
// the edge as not inside.
TEST(SitePlanGeometry, PointInPolygon)
{
    // A diamond: the square 0..10 turned by 45 degrees about (5, 5).
    const std::vector<SitePoint> diamond = {{5, 5 - std::sqrt(50.0)},
                                            {5 + std::sqrt(50.0), 5},
                                            {5, 5 + std::sqrt(50.0)},
                                            {5 - std::sqrt(50.0), 5}};
    // The rows level with a corner or an edge are the hard ones for a method that counts crossings
    // along a ray: a corner belongs to two edges and may be counted twice or not at all. From (-5,
    // 10) a ray to the right runs along the notch's floor and through both its corners, yet the
    // point is outside. A coordinate that is not a number must give Outside rather than pass as
    // inside.
    struct Case
    {
        const char* name;
        std::vector<SitePoint> polygon;
        SitePoint p;
        PolygonPlace place;
    } cases[] = {
        {"square, centre", square(0, 0, 10), {5, 5}, PolygonPlace::Inside},
        {"square, outside right", square(0, 0, 10), {11, 5}, PolygonPlace::Outside},
        {"square, on an edge", square(0, 0, 10), {10, 5}, PolygonPlace::OnBoundary},
        {"square, on a corner", square(0, 0, 10), {0, 10}, PolygonPlace::OnBoundary},
        {"square, level with the bottom edge", square(0, 0, 10), {-3, 0}, PolygonPlace::Outside},
        {"square, level with a corner", square(0, 0, 10), {-1, 10}, PolygonPlace::Outside},
        {"U, in the left arm", kU, {5, 15}, PolygonPlace::Inside},
        {"U, in the notch", kU, {15, 15}, PolygonPlace::Outside},
        {"U, below the notch", kU, {15, 5}, PolygonPlace::Inside},
        {"U, on the notch's floor", kU, {15, 10}, PolygonPlace::OnBoundary},
        {"U, ray through two corners", kU, {-5, 10}, PolygonPlace::Outside},
        {"U, right of the notch level with its floor", kU, {25, 10}, PolygonPlace::Inside},
        {"diamond, centre", diamond, {5, 5}, PolygonPlace::Inside},
        {"diamond, corner of the unturned square", diamond, {0.5, 0.5}, PolygonPlace::Outside},
        {"diamond, just inside an edge",
         diamond,
         {5, 5 - std::sqrt(50.0) + 0.01},
         PolygonPlace::Inside},
        {"no polygon", {}, {0, 0}, PolygonPlace::Outside},
        {"not a number", square(0, 0, 10), {std::nan(""), 5}, PolygonPlace::Outside},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointInPolygon(c.polygon, c.p), c.place);
    }
}

// polygonProblem names one problem even where several apply. A repeated corner also makes edges
// touch, but it is reported as RepeatedPoint, so that check has to win over SelfCrossing.
TEST(SitePlanGeometry, ValidAreas)
{
    // Neighbouring edges share a corner by nature, which must not count as a crossing, while
    // neighbours that run back over each other must. In "closing edge running back" the last edge
    // goes from (0, 20) to (0, 0) and covers the edge from (0, 10) to (0, 20) again, although no
    // two corners coincide.
    struct Case
    {
        const char* name;
        std::vector<SitePoint> polygon;
        AreaProblem problem;
    } cases[] = {
        {"square", square(0, 0, 10), AreaProblem::None},
        {"concave U", kU, AreaProblem::None},
        {"triangle", {{0, 0}, {4, 0}, {0, 3}}, AreaProblem::None},
        {"two points", {{0, 0}, {4, 0}}, AreaProblem::TooFewPoints},
        {"bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, AreaProblem::SelfCrossing},
        {"a corner on another edge",
         {{0, 0}, {10, 0}, {10, 10}, {5, 0}},
         AreaProblem::SelfCrossing},
        {"running back along the last edge", {{0, 0}, {10, 0}, {5, 0}}, AreaProblem::SelfCrossing},
        {"closing edge running back",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 20}},
         AreaProblem::SelfCrossing},
        {"two corners on one spot",
         {{0, 0}, {10, 0}, {10, 0}, {0, 10}},
         AreaProblem::RepeatedPoint},
        {"last corner on the first",
         {{0, 0}, {10, 0}, {0, 10}, {0, 0}},
         AreaProblem::RepeatedPoint},
        {"a corner touching a far edge",
         {{0, 0}, {10, 0}, {10, 10}, {5, 0.0}, {0, 10}},
         AreaProblem::SelfCrossing},
        {"not a number", {{0, 0}, {10, 0}, {std::nan(""), 10}}, AreaProblem::NotFinite},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(polygonProblem(c.polygon), c.problem);
    }
}

// Having both ends inside is not enough in a concave area: from (5, 15) to (25, 15) the U's arms
// hold the ends, but the part from x = 10 to 20 lies in the notch.
TEST(SitePlanGeometry, SegmentInsidePolygon)
{
    // Touching the boundary counts as leaving even with a clearance of 0. With 0.0625 the segment
    // must also keep that distance: an end at x = 9.95 is 0.05 from the edge at 10 and fails, one
    // at 9.9 is 0.1 away and passes.
    struct Case
    {
        const char* name;
        std::vector<SitePoint> polygon;
        SitePoint a, b;
        double clearance;
        bool inside;
    } cases[] = {
        {"well inside", square(0, 0, 10), {2, 2}, {8, 7}, 0, true},
        {"one end outside", square(0, 0, 10), {2, 2}, {12, 7}, 0, false},
        {"ending on the boundary", square(0, 0, 10), {2, 2}, {10, 7}, 0, false},
        {"along the boundary", square(0, 0, 10), {0, 2}, {0, 7}, 0, false},
        {"closer than the clearance", square(0, 0, 10), {2, 2}, {9.95, 7}, 0.0625, false},
        {"farther than the clearance", square(0, 0, 10), {2, 2}, {9.9, 7}, 0.0625, true},
        {"U, across the notch", kU, {5, 15}, {25, 15}, 0, false},
        {"U, below the notch", kU, {5, 5}, {25, 5}, 0, true},
        {"U, touching the notch's corner", kU, {5, 5}, {15, 15}, 0, false},
        {"U, grazing the notch's floor", kU, {5, 10}, {25, 10}, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(segmentInsidePolygon(c.polygon, c.a, c.b, c.clearance), c.inside);
        // The same segment with its ends swapped must give the same answer, which catches a check
        // that looks at one end only.
        EXPECT_EQ(segmentInsidePolygon(c.polygon, c.b, c.a, c.clearance), c.inside);
    }
}

// The header alone tells the size; images beyond the limits are refused before decoding.
TEST(SitePlanImage, HeaderGivesFormatAndSize)
{
    // The vector is taken by value, so the helper shortens its own copy and returns it. Here n is
    // below the full size; a larger one would append zeros instead.
    auto cut = [](std::vector<unsigned char> b, size_t n) {
        b.resize(n);
        return b;
    };
    std::vector<unsigned char> sosFirst = jpegHeader(0xC0, 10, 10);
    // The frame header is the last 12 bytes of the 33, so this overwrites its kind at offset 21,
    // right after the 0xFF. The size that follows is still there, but it must not be read as one.
    sosFirst[sosFirst.size() - 12] = 0xDA; // image data before any frame header
    std::vector<unsigned char> badLength = jpegHeader(0xC0, 10, 10);
    // Offset 5 is the low byte of the APP0 length. Skipping 200 bytes from offset 4 leads to 204,
    // far past the 33 bytes present, so the reader has to compare the length with what is left
    // before it jumps.
    badLength[5] = 200; // the APP0 segment claims more bytes than the file has
    // The limits apply to the pixel count and to a side separately: 8000 x 5000 is 40 million and
    // passes, one more row fails, and 30001 x 10 fails although it has few pixels. The huge PNG
    // guards the multiplication, as its product would wrap around to 1 in 32 bits. TooLarge still
    // reports format and size, while NotAnImage leaves them Unknown and 0.
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
        PlanImageCheck check;
        PlanImageFormat format;
        unsigned width, height;
    } cases[] = {
        {"PNG", pngHeader(640, 480), PlanImageCheck::Ok, PlanImageFormat::Png, 640, 480},
        {"baseline JPEG", jpegHeader(0xC0, 1200, 900), PlanImageCheck::Ok, PlanImageFormat::Jpeg,
         1200, 900},
        {"progressive JPEG", jpegHeader(0xC2, 4000, 3000), PlanImageCheck::Ok,
         PlanImageFormat::Jpeg, 4000, 3000},
        {"at the pixel limit", pngHeader(8000, 5000), PlanImageCheck::Ok, PlanImageFormat::Png,
         8000, 5000},
        {"one row beyond the pixel limit", pngHeader(8000, 5001), PlanImageCheck::TooLarge,
         PlanImageFormat::Png, 8000, 5001},
        {"side too long", pngHeader(30001, 10), PlanImageCheck::TooLarge, PlanImageFormat::Png,
         30001, 10},
        {"huge PNG", pngHeader(0xFFFFFFFFu, 0xFFFFFFFFu), PlanImageCheck::TooLarge,
         PlanImageFormat::Png, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"PNG of width 0", pngHeader(0, 10), PlanImageCheck::NotAnImage, PlanImageFormat::Unknown,
         0, 0},
        {"PNG cut off", cut(pngHeader(640, 480), 20), PlanImageCheck::NotAnImage,
         PlanImageFormat::Unknown, 0, 0},
        {"JPEG cut off in the frame header", cut(jpegHeader(0xC0, 10, 10), 25),
         PlanImageCheck::NotAnImage, PlanImageFormat::Unknown, 0, 0},
        {"JPEG with image data first", sosFirst, PlanImageCheck::NotAnImage,
         PlanImageFormat::Unknown, 0, 0},
        {"JPEG segment longer than the file", badLength, PlanImageCheck::NotAnImage,
         PlanImageFormat::Unknown, 0, 0},
        {"text",
         {'h', 'e', 'l', 'l', 'o'},
         PlanImageCheck::NotAnImage,
         PlanImageFormat::Unknown,
         0,
         0},
        {"nothing", {}, PlanImageCheck::NotAnImage, PlanImageFormat::Unknown, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlanImageHeader h;
        EXPECT_EQ(readPlanImageHeader(c.bytes.data(), c.bytes.size(), h), c.check);
        EXPECT_EQ(h.format, c.format);
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(h.height, c.height);

        SitePlan plan;
        // A small valid image goes in first, so that the plan has something to lose when the next
        // one is refused. TooLarge counts as a refusal too, even though its header could be read.
        ASSERT_EQ(plan.setImage(pngHeader(2, 2)), PlanImageCheck::Ok);
        EXPECT_EQ(plan.setImage(c.bytes), c.check);
        // A refused image leaves the plan as it was.
        EXPECT_EQ(plan.imageBytes(), c.check == PlanImageCheck::Ok ? c.bytes : pngHeader(2, 2));
    }
}

// A far-field distance is a circle around the antenna's place.
TEST(SitePlanVerdict, Circle)
{
    // The scale is 0.1 m a pixel, so the centre (400, 400) is 30 m from all four edges: 29.9 m
    // fits, and 30 m touches and counts as crossing. At x = 200 the left edge is 10 m away and
    // 10.5 m is too much. A radius of 0 is a valid distance, a negative one means unknown. The
    // circle of "antenna outside" does not reach the boundary, so the place itself must be tested.
    struct Case
    {
        const char* name;
        bool scale, area, place;
        PlanPoint origin; // the area is the square 100..700 pixels, 60 m a side
        double radius;
        bool inside;
        SiteVerdict::Reason reason;
    } cases[] = {
        {"fits", true, true, true, {400, 400}, 29.9, true, SiteVerdict::Inside},
        {"reaches the edge", true, true, true, {400, 400}, 30.0, false, SiteVerdict::Crosses},
        {"off centre", true, true, true, {200, 400}, 10.5, false, SiteVerdict::Crosses},
        {"no distance at all fits", true, true, true, {400, 400}, 0, true, SiteVerdict::Inside},
        {"unknown distance", true, true, true, {400, 400}, -1, false, SiteVerdict::NoDistance},
        {"antenna outside", true, true, true, {800, 400}, 1, false, SiteVerdict::PlaceOutside},
        {"antenna on the edge", true, true, true, {100, 400}, 0, false, SiteVerdict::PlaceOutside},
        {"antenna not placed", true, true, false, {400, 400}, 1, false, SiteVerdict::NoPlace},
        {"no area", true, false, true, {400, 400}, 1, false, SiteVerdict::NoArea},
        {"no scale", false, true, true, {400, 400}, 1, false, SiteVerdict::NoScale},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SitePlan plan;
        // The last three rows each leave out one setup step, and the verdict has to name that
        // step. The area and the place are given in pixels, so they can be set without a scale.
        if (c.scale)
        {
            ASSERT_TRUE(plan.setScale({0, 0}, {10, 0}, 1.0));
        }
        if (c.area)
            plan.setArea(pixels(square(100, 100, 600)));
        if (c.place)
            plan.setAntenna("Dipol", {c.origin, 0});
        const SiteVerdict v = plan.verdictForCircle("Dipol", c.radius);
        EXPECT_EQ(v.inside, c.inside);
        EXPECT_EQ(v.reason, c.reason);
    }
}

// The envelope of the real inverted V, at a power where it stays inside its grid, against an
// area that holds it and one that cuts it, with the antenna turned on the plan.
TEST(SitePlanVerdict, InvertedVEnvelope)
{
    // The sources hold plain pointers to the data sets, so this vector must outlive their use.
    // Owning through unique_ptr also keeps the addresses fixed when the vector grows; data sets
    // stored directly in it would move and leave the first pointer dangling.
    std::vector<std::unique_ptr<ReadNEC>> owned;
    std::vector<EnvelopeSource> sources;
    for (const char* name : {"inv_v_E.out", "inv_v_H.out"})
    {
        owned.push_back(std::make_unique<ReadNEC>());
        ASSERT_TRUE(owned.back()->load(necSamplePath(name), nullptr)) << name;
        sources.push_back({owned.back().get(), 10.0f, 0.0f});
    }
    // computeBorders fills one list of lines per view, and the array is indexed by the view
    // constants. The plan is seen from above, so the XY view is the one used.
    std::vector<Line2D> borders[3];
    ASSERT_EQ(computeBorders(sources, borders), EnvelopeStatus::Done);
    const std::vector<Line2D>& xy = borders[VIEW_XY];
    ASSERT_FALSE(xy.empty());
    // The rows below pass false for the grid edge flag, and this makes sure that it is true to the
    // data. If the envelope ran into the grid's edge, its real reach would be unknown and "holds
    // it" would prove nothing.
    ASSERT_FALSE(limitAtGridEdge(sources, VIEW_XY));
    // How far the envelope reaches along and across the wires.
    float reachX = 0, reachY = 0;
    for (const Line2D& l : xy)
    {
        // Absolute values give the larger reach of the two directions on each axis, so a rectangle
        // centred on the antenna holds the envelope even if it is lopsided.
        reachX = std::max({reachX, std::fabs(l.x1), std::fabs(l.x2)});
        reachY = std::max({reachY, std::fabs(l.y1), std::fabs(l.y2)});
    }
    // The wires run along Y: the envelope is long and narrow.
    ASSERT_GT(reachY, reachX + 2.0f);

    // The sizes follow from the measured reach, so the rows stay valid if the sample's envelope
    // changes a little. With reachY + 0.03 the lines do not meet, yet the verdict is Crosses,
    // because the envelope must keep a clearance from the boundary and 3 cm is less than that.
    struct Case
    {
        const char* name;
        double bearing;
        double halfX, halfY; // the area: a rectangle this far from the antenna, in model axes
        bool inside;
        SiteVerdict::Reason reason;
    } cases[] = {
        {"holds it", 0, reachX + 1.0, reachY + 1.0, true, SiteVerdict::Inside},
        {"holds it, antenna turned by 30 degrees", 30, reachX + 1.0, reachY + 1.0, true,
         SiteVerdict::Inside},
        {"cuts it across the wires", 0, reachX + 1.0, reachY - 0.5, false, SiteVerdict::Crosses},
        {"a cell away from the envelope is too close", 0, reachX + 1.0, reachY + 0.03, false,
         SiteVerdict::Crosses},
        {"turned by 90 degrees it no longer fits", 90, reachX + 1.0, reachY + 1.0, false,
         SiteVerdict::Crosses},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SitePlan plan;
        ASSERT_TRUE(plan.setScale({0, 0}, {100, 0}, 10.0)); // 0.1 m a pixel
        // A plan with north off the vertical brings the north angle into every conversion. Area
        // and envelope both pass through it, so it must not change a verdict.
        plan.setNorth(20);
        const AntennaPlace place{{1000, 1000}, c.bearing};
        plan.setAntenna("Inverted V", place);
        // The rectangle is drawn in the model's axes when the antenna is not turned.
        const AntennaPlace unturned{{1000, 1000}, 0};
        std::vector<PlanPoint> area;
        // The corners go around the rectangle in order; a diagonal step would make a bow tie. In
        // the 30 degree row the area turns together with the antenna and the fit stays the same,
        // while in the 90 degree row the area stays unturned and only the envelope turns.
        for (auto corner : {std::make_pair(-1, -1), std::make_pair(1, -1), std::make_pair(1, 1),
                            std::make_pair(-1, 1)})
            area.push_back(plan.toPixel(
                plan.modelToSite(c.bearing == 30 ? AntennaPlace{{1000, 1000}, 30} : unturned,
                                 corner.first * c.halfX, corner.second * c.halfY)));
        plan.setArea(area);
        // The test does not get the problem of a refused area from setArea, so this check
        // separates a bad rectangle from a wrong verdict.
        ASSERT_TRUE(plan.hasArea());
        const SiteVerdict v = plan.verdictForEnvelope("Inverted V", xy, false);
        EXPECT_EQ(v.inside, c.inside);
        EXPECT_EQ(v.reason, c.reason);
        // An envelope that reaches its grid's edge is never an answer.
        const SiteVerdict edge = plan.verdictForEnvelope("Inverted V", xy, true);
        EXPECT_FALSE(edge.inside);
        // Crossing outranks the grid edge: an envelope that already leaves the area is a definite
        // no, however far it really goes. GridEdge is left for the case where the visible part
        // fits but may be incomplete.
        EXPECT_EQ(edge.reason, c.inside ? SiteVerdict::GridEdge : SiteVerdict::Crosses);
    }
}

// Everything that changes the plan counts as a change; clearing keeps the count going.
TEST(SitePlanState, GenerationAndClear)
{
    SitePlan plan = calibrated();
    ASSERT_EQ(plan.setImage(pngHeader(10, 10)), PlanImageCheck::Ok);
    plan.setArea(pixels(square(0, 0, 5)));
    // Angles are brought into the range of one turn when they are stored: a bearing of 400 becomes
    // 40, and the north of -90 below becomes 270.
    plan.setAntenna("A", {{1, 1}, 400});
    EXPECT_DOUBLE_EQ(plan.antenna("A")->bearing, 40.0);
    plan.setNorth(-90);
    EXPECT_DOUBLE_EQ(plan.north(), 270.0);
    const std::uint64_t before = plan.generation();
    plan.setNorth(0);
    EXPECT_GT(plan.generation(), before);
    plan.clear();
    // setNorth took at least one step past before, so clear has to add another. Starting again
    // from 0 would let a reader that remembers an old count take the emptied plan for the one it
    // knows.
    EXPECT_GT(plan.generation(), before + 1);
    EXPECT_FALSE(plan.hasImage());
    EXPECT_FALSE(plan.hasScale());
    EXPECT_TRUE(plan.area().empty());
    EXPECT_EQ(plan.antenna("A"), nullptr);
}

// The print frame keeps its corners ordered and refuses what spans no area or is no number;
// labels move only to a place that is a number. Every change counts.
TEST(SitePlanState, PrintFrameAndMovedLabels)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double huge = std::numeric_limits<double>::max();
    struct Case
    {
        PlanPoint a, b;
        bool taken;
    };
    // The first two rows mix the low and high values of both axes, so swapping whole corners is
    // not enough: the minimum and maximum must be found for x and y separately, giving 10..150 by
    // 20..80. In the last row both corners are finite, but the width is twice the largest double
    // and overflows to infinity, so the difference needs a check of its own.
    const Case cases[] = {
        {{10, 80}, {150, 20}, true},
        {{150, 20}, {10, 80}, true},
        {{10, 20}, {10, 80}, false}, // no width
        {{10, 20}, {150, 20}, false},
        {{nan, 20}, {150, 80}, false},
        {{10, 20}, {inf, 80}, false},
        {{-huge, 20}, {huge, 80}, false}, // a width beyond every number
    };
    for (const Case& c : cases)
    {
        SitePlan plan;
        // The starting frame differs from every row in all four numbers, so the checks below show
        // whether a refused call kept it whole or changed part of it.
        ASSERT_TRUE(plan.setPrintFrame({1, 2}, {3, 4}));
        const std::uint64_t before = plan.generation();
        EXPECT_EQ(plan.setPrintFrame(c.a, c.b), c.taken);
        EXPECT_TRUE(plan.hasPrintFrame());
        const PlanPoint low = plan.printFrameMin(), high = plan.printFrameMax();
        EXPECT_DOUBLE_EQ(low.x, c.taken ? 10 : 1);
        EXPECT_DOUBLE_EQ(low.y, c.taken ? 20 : 2);
        EXPECT_DOUBLE_EQ(high.x, c.taken ? 150 : 3);
        EXPECT_DOUBLE_EQ(high.y, c.taken ? 80 : 4);
        // This works both ways: a frame that is taken must raise the count, and a refused one must
        // leave it alone.
        EXPECT_EQ(plan.generation() > before, c.taken);
        plan.clearPrintFrame();
        EXPECT_FALSE(plan.hasPrintFrame());
    }

    SitePlan plan;
    ASSERT_TRUE(plan.addLabel({{5, 5}, "Straße"}));
    const std::uint64_t before = plan.generation();
    // A negative coordinate is accepted, so a label may stand off the image; being a finite number
    // is what counts here.
    EXPECT_TRUE(plan.moveLabel(0, {7.5, -2}));
    EXPECT_GT(plan.generation(), before);
    EXPECT_FALSE(plan.moveLabel(0, {nan, 1}));
    // There is one label, so index 1 is just past the end and must be refused without touching the
    // list. The position checked afterwards is still the one from the accepted move.
    EXPECT_FALSE(plan.moveLabel(1, {1, 1}));
    EXPECT_DOUBLE_EQ(plan.labels()[0].at.x, 7.5);
    EXPECT_DOUBLE_EQ(plan.labels()[0].at.y, -2);
}
