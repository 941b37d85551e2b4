// The data set without a file: storage, planes, look-ups, limit tests, wire distances, copies.
#include <gtest/gtest.h>

#include <random>

#include <cmath>
#include <new>

#include "hflimits.h"
#include "readnec.h"
#include "readnec_access.h"

namespace
{
// A data set with an allocated grid of nx × ny × nz points spanning the given extents.
ReadNEC makeGrid(unsigned nx, unsigned ny, unsigned nz, float x0 = 0, float x1 = 0, float y0 = 0,
                 float y1 = 0, float z0 = 0, float z1 = 0)
{
    ReadNEC r;
    r.setNumX(nx);
    r.setNumY(ny);
    r.setNumZ(nz);
    r.m_MinX = x0;
    r.m_MaxX = x1;
    r.m_MinY = y0;
    r.m_MaxY = y1;
    r.m_MinZ = z0;
    r.m_MaxZ = z1;
    r.newNearField();
    r.setReferencePower(1.0f);
    r.setPower(1.0f);
    return r;
}
} // namespace

TEST(ReadNEC, FreshDataSetIsEmpty)
{
    ReadNEC r;
    EXPECT_TRUE(r.isEField());
    EXPECT_EQ(r.getPower(), 1.0f);
    EXPECT_EQ(r.getReferencePower(), 0.0f);
    EXPECT_EQ(r.getFrequency(), 0.0f);
    EXPECT_EQ(r.getNumX(), 0u);
    EXPECT_EQ(r.getNumY(), 0u);
    EXPECT_EQ(r.getNumZ(), 0u);
    EXPECT_EQ(r.getGeometrySize(), 0u);
    EXPECT_TRUE(r.m_Plot);
    EXPECT_EQ(r.getFileName(), "");
    EXPECT_EQ(r.getSafetydB(), 0.0f);
    EXPECT_EQ(r.getRawValueXY(0, 0), -1.0f);
    // Asking an empty data set must not crash and answers nothing.
    EXPECT_EQ(r.getValueInterpolatedXY(1.0f, 2.0f), 0.0f);
    EXPECT_EQ(r.getDistanceXZ(0.0f, 0.0f), 1e10f);
}

TEST(ReadNEC, RawPlaneAccessInsideAndOutside)
{
    ReadNEC r = makeGrid(3, 2, 4);
    r.setRawValueXY(2, 1, 7.0f);
    r.setRawValueXZ(1, 3, 8.0f);
    r.setRawValueYZ(1, 2, 9.0f);
    EXPECT_EQ(r.getRawValueXY(2, 1), 7.0f);
    EXPECT_EQ(r.getRawValueXZ(1, 3), 8.0f);
    EXPECT_EQ(r.getRawValueYZ(1, 2), 9.0f);
    EXPECT_EQ(r.getRawValueXY(0, 0), 0.0f);

    EXPECT_EQ(r.getRawValueXY(3, 0), -1.0f);
    EXPECT_EQ(r.getRawValueXY(0, 2), -1.0f);
    EXPECT_EQ(r.getRawValueXZ(3, 0), -1.0f);
    EXPECT_EQ(r.getRawValueXZ(0, 4), -1.0f);
    EXPECT_EQ(r.getRawValueYZ(2, 0), -1.0f);
    EXPECT_EQ(r.getRawValueYZ(0, 4), -1.0f);

    // Writes outside change nothing, not even a neighbouring row.
    r.setRawValueXY(0, 2, 5.0f);
    r.setRawValueXY(3, 0, 5.0f);
    for (unsigned ix = 0; ix < 3; ++ix)
        for (unsigned iy = 0; iy < 2; ++iy)
            EXPECT_EQ(r.getRawValueXY(ix, iy), (ix == 2 && iy == 1) ? 7.0f : 0.0f);

    // A count set without allocating gives no access past the arrays.
    ReadNEC bare;
    bare.setNumX(5);
    bare.setNumY(5);
    EXPECT_EQ(bare.getRawValueXY(1, 1), -1.0f);
    bare.setRawValueXY(1, 1, 3.0f);
    EXPECT_EQ(bare.getRawValueXY(1, 1), -1.0f);
}

TEST(ReadNEC, BilinearLookUp)
{
    // x: 0, 1, 2 m; y: 10, 12 m.
    ReadNEC r = makeGrid(3, 2, 1, 0.0f, 2.0f, 10.0f, 12.0f, 5.0f, 5.0f);
    const float v[3][2] = {{1, 2}, {3, 5}, {8, 13}};
    for (unsigned ix = 0; ix < 3; ++ix)
        for (unsigned iy = 0; iy < 2; ++iy)
            r.setRawValueXY(ix, iy, v[ix][iy]);

    struct Case
    {
        float x, y, expected;
    };
    const Case cases[] = {
        {0.0f, 10.0f, 1.0f},   {1.0f, 12.0f, 5.0f},  {2.0f, 12.0f, 13.0f}, // grid points
        {0.5f, 10.0f, 2.0f},                                               // halfway in x
        {1.0f, 11.0f, 4.0f},                                               // halfway in y
        {1.5f, 11.0f, 7.25f},                                              // mean of 3, 5, 8, 13
        {5.0f, 12.0f, 13.0f},  {-3.0f, 10.0f, 1.0f}, {2.0f, 40.0f, 13.0f}, // beyond: edge
        {-1e30f, 1e30f, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_FLOAT_EQ(r.getValueInterpolatedXY(c.x, c.y), c.expected);
    }

    // The single Z row is used whatever the position along Z.
    r.setRawValueXZ(1, 0, 6.0f);
    r.setRawValueXZ(2, 0, 10.0f);
    EXPECT_FLOAT_EQ(r.getValueInterpolatedXZ(1.0f, 5.0f), 6.0f);
    EXPECT_FLOAT_EQ(r.getValueInterpolatedXZ(1.5f, -100.0f), 8.0f);
    r.setRawValueYZ(1, 0, 4.0f);
    EXPECT_FLOAT_EQ(r.getValueInterpolatedYZ(11.5f, 123.0f), 3.0f);
}

TEST(ReadNEC, LookUpsScaleWithPower)
{
    ReadNEC r = makeGrid(2, 2, 2, 0, 1, 0, 1, 0, 1);
    r.setRawValueXY(1, 1, 3.0f);
    r.setRawValueXZ(1, 1, 3.0f);
    r.setRawValueYZ(1, 1, 3.0f);
    r.setReferencePower(2.5f);
    r.setPower(2.5f);
    EXPECT_FLOAT_EQ(r.getValueInterpolatedXY(1, 1), 3.0f);
    r.setPower(10.0f);
    EXPECT_FLOAT_EQ(r.getValueInterpolatedXY(1, 1), 6.0f);
    EXPECT_FLOAT_EQ(r.getValueInterpolatedXZ(1, 1), 6.0f);
    EXPECT_FLOAT_EQ(r.getValueInterpolatedYZ(1, 1), 6.0f);
    EXPECT_EQ(r.getRawValueXY(1, 1), 3.0f);

    // Without a reference power (no power line in the file) look-ups give 0, never
    // infinity or NaN, so nothing is drawn and no limit is reached.
    r.m_Frequency = 14.2f;
    for (float ref : {0.0f, -1.0f})
    {
        r.setReferencePower(ref);
        EXPECT_EQ(r.getValueInterpolatedXY(1, 1), 0.0f);
        EXPECT_FALSE(r.getValueLimitedXY(1, 1, 0.0f));
    }
    r.setReferencePower(1.0f);
    r.setPower(-4.0f);
    EXPECT_EQ(r.getValueInterpolatedXY(1, 1), 0.0f);
}

TEST(ReadNEC, LimitFollowsFieldKindAndFrequency)
{
    ReadNEC r;
    r.m_Frequency = 7.1f;
    EXPECT_EQ(r.getLimit(), ICNIRPLimits::getLimitE(7.1f));
    r.isEField(false);
    EXPECT_FALSE(r.isEField());
    EXPECT_EQ(r.getLimit(), ICNIRPLimits::getLimitH(7.1f));
    r.setPower(1000.0f);
    EXPECT_EQ(r.getLimit(), ICNIRPLimits::getLimitH(7.1f));
}

TEST(ReadNEC, LimitTestWithMargin)
{
    ReadNEC r = makeGrid(1, 1, 1);
    r.m_Frequency = 14.2f; // 28 V/m
    const float limit = r.getLimit();
    ASSERT_EQ(limit, 28.0f);

    struct Case
    {
        float value, dB;
        bool limited;
    };
    const Case cases[] = {
        {28.0f, 0.0f, true},   {27.999f, 0.0f, false}, {2.81f, 20.0f, true},
        {2.79f, 20.0f, false}, {28.5f, -0.1f, true},   {28.0f, -0.1f, false},
        {14.1f, 6.0f, true},   {14.0f, 6.0f, false}, // 6 dB is about half
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.dB << " dB");
        r.setRawValueXY(0, 0, c.value);
        r.setRawValueXZ(0, 0, c.value);
        r.setRawValueYZ(0, 0, c.value);
        EXPECT_EQ(r.getValueLimitedXY(0, 0, c.dB), c.limited);
        EXPECT_EQ(r.getValueLimitedXZ(0, 0, c.dB), c.limited);
        EXPECT_EQ(r.getValueLimitedYZ(0, 0, c.dB), c.limited);
    }

    // The lowered limit is not rounded to single precision: a value equal to the
    // threshold rounded down to a float is still below it.
    int roundedDown = 0;
    for (float dB = 0.5f; dB < 12.0f; dB += 0.25f)
    {
        const double threshold = 28.0 * std::pow(10.0, -0.05 * dB);
        const float v = static_cast<float>(threshold);
        if (static_cast<double>(v) >= threshold)
            continue;
        ++roundedDown;
        r.setRawValueXY(0, 0, v);
        EXPECT_FALSE(r.getValueLimitedXY(0, 0, dB)) << dB;
        r.setRawValueXY(0, 0, std::nextafter(v, 100.0f));
        EXPECT_TRUE(r.getValueLimitedXY(0, 0, dB)) << dB;
    }
    EXPECT_GT(roundedDown, 0);
}

TEST(ReadNEC, DistancesToWires)
{
    ReadNEC r;
    EXPECT_EQ(r.getDistanceXY(0, 0, 5.0f), 1e10f);
    EXPECT_EQ(r.getDistanceYZ(0, 0), 1e10f);
    EXPECT_FALSE(r.getDistanceLimitedXY(0, 0, 1e10f));
    EXPECT_FALSE(r.getDistanceLimitedXZ(0, 0, 1e10f));
    EXPECT_FALSE(r.getDistanceLimitedYZ(0, 0, 1e10f));

    r.setGeometrySize(2);
    r.newGeometry();
    // A vertical wire at x = 3, y = 4 from z = 0 to 10, and a zero-length one at (0, 0, 20).
    r.setGeometry(0, 3, 4, 0, 3, 4, 10);
    r.setGeometry(1, 0, 0, 20, 0, 0, 20);
    float x1, y1, z1, x2, y2, z2;
    r.getGeometry(1, x1, y1, z1, x2, y2, z2);
    EXPECT_EQ(z1, 20.0f);
    EXPECT_EQ(z2, 20.0f);

    // XY: the vertical wire projects to the point (3, 4); the second wire to the origin.
    EXPECT_FLOAT_EQ(r.getDistanceXY(3, 0, 0.0f), 3.0f);
    // XZ: (3, 0..10) and (0, 20).
    EXPECT_FLOAT_EQ(r.getDistanceXZ(3, 5), 0.0f);
    EXPECT_FLOAT_EQ(r.getDistanceXZ(6, 14), 5.0f); // beyond the wire's end (3, 10)
    EXPECT_FLOAT_EQ(r.getDistanceXZ(4, 20), 4.0f); // the zero-length wire is a point
    EXPECT_FLOAT_EQ(r.getDistanceYZ(0, -3), 5.0f); // before the start (4, 0)
    EXPECT_TRUE(r.getDistanceLimitedXZ(4, 20, 4.5f));
    EXPECT_FALSE(r.getDistanceLimitedXZ(4, 20, 4.0f));
    EXPECT_TRUE(r.getDistanceLimitedYZ(0, -3, 5.1f));
    EXPECT_FALSE(r.getDistanceLimitedYZ(0, -3, 5.0f));
}

TEST(ReadNEC, DistanceXYStopsOnceBelowLimit)
{
    ReadNEC r;
    r.setGeometrySize(2);
    r.newGeometry();
    r.setGeometry(0, 2, 0, 0, 2, 0, 5);       // 2 m from the origin in XY
    r.setGeometry(1, 0.5f, 0, 0, 0.5f, 0, 5); // 0.5 m
    // Limit above the first wire's distance: the scan stops there.
    EXPECT_FLOAT_EQ(r.getDistanceXY(0, 0, 3.0f), 2.0f);
    // Otherwise the true minimum.
    EXPECT_FLOAT_EQ(r.getDistanceXY(0, 0, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(r.getDistanceXY(0, 0, 0.0f), 0.5f);
    EXPECT_TRUE(r.getDistanceLimitedXY(0, 0, 0.6f));
    EXPECT_TRUE(r.getDistanceLimitedXY(0, 0, 3.0f));
    EXPECT_FALSE(r.getDistanceLimitedXY(0, 0, 0.5f));
}

TEST(ReadNEC, PlacementOnNearestGridPoint)
{
    // X: 0..4 with five points, so t equals x; Y and Z have one point.
    struct Case
    {
        float x;
        int index; // -1: ignored
    };
    const Case cases[] = {
        {2.5f, 2},   {std::nextafter(2.5f, 3.0f), 3},
        {2.49f, 2},  {-0.2f, 0},
        {-1e-6f, 0}, {-0.7f, -1},
        {4.0f, 4},   {4.4f, 4},
        {4.6f, -1},  {NAN, -1},
        {1e30f, -1}, {-1e30f, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        ReadNEC r = makeGrid(5, 1, 1, 0.0f, 4.0f, 7.0f, 7.0f, -2.0f, -2.0f);
        ReadNECInternals::storeValue(r, c.x, 123.0f, 55.0f, 9.0f);
        for (unsigned ix = 0; ix < 5; ++ix)
            EXPECT_EQ(ReadNECInternals::value(r, ix, 0, 0),
                      static_cast<int>(ix) == c.index ? 9.0f : 0.0f);
    }
}

TEST(ReadNEC, OutliersAndMaximumPlanes)
{
    ReadNEC r = makeGrid(2, 2, 3, 0, 1, 0, 1, 0, 2);
    auto put = [&](unsigned ix, unsigned iy, unsigned iz, float v) {
        ReadNECInternals::storeValue(r, float(ix), float(iy), float(iz), v);
    };
    put(1, 0, 0, 1.0f);
    put(1, 0, 1, 5.0f);
    put(1, 0, 2, 2.0f);
    put(0, 1, 2, 950.0f);  // singular, removed
    put(0, 0, 2, 949.99f); // stays
    put(1, 1, 2, 3.0f);
    put(0, 1, 0, 1e20f); // removed
    r.removeOutliers();
    EXPECT_EQ(ReadNECInternals::value(r, 0, 1, 2), 0.0f);
    EXPECT_EQ(ReadNECInternals::value(r, 0, 1, 0), 0.0f);
    EXPECT_EQ(ReadNECInternals::value(r, 0, 0, 2), 949.99f);

    r.updateMaxPlanes();
    // XY the maximum over Z, XZ over Y, YZ over X.
    const struct
    {
        float (ReadNEC::*plane)(unsigned, unsigned) const;
        const char* name;
        unsigned i, j;
        float maximum;
    } maxima[] = {
        {&ReadNEC::getRawValueXY, "XY", 1, 0, 5.0f},    {&ReadNEC::getRawValueXY, "XY", 0, 1, 0.0f},
        {&ReadNEC::getRawValueXY, "XY", 0, 0, 949.99f}, {&ReadNEC::getRawValueXY, "XY", 1, 1, 3.0f},
        {&ReadNEC::getRawValueXZ, "XZ", 1, 2, 3.0f},    {&ReadNEC::getRawValueXZ, "XZ", 1, 1, 5.0f},
        {&ReadNEC::getRawValueXZ, "XZ", 0, 2, 949.99f}, {&ReadNEC::getRawValueXZ, "XZ", 0, 0, 0.0f},
        {&ReadNEC::getRawValueYZ, "YZ", 0, 2, 949.99f}, {&ReadNEC::getRawValueYZ, "YZ", 1, 2, 3.0f},
        {&ReadNEC::getRawValueYZ, "YZ", 0, 1, 5.0f},    {&ReadNEC::getRawValueYZ, "YZ", 1, 0, 0.0f},
    };
    for (const auto& m : maxima)
        EXPECT_EQ((r.*m.plane)(m.i, m.j), m.maximum) << m.name << " " << m.i << "," << m.j;

    // A larger grid of random values, with values that cannot be compared among them,
    // against the plain maxima.
    ReadNEC big = makeGrid(7, 5, 11, 0, 6, 0, 4, 0, 10);
    std::mt19937 rng(3);
    for (float& v : ReadNECInternals::values(big))
        v = rng() % 17 == 0 ? std::nanf("") : float(rng() % 1000) * 0.37f;
    big.updateMaxPlanes();
    auto value = [&](unsigned ix, unsigned iy, unsigned iz) {
        return ReadNECInternals::value(big, ix, iy, iz);
    };
    auto larger = [](float& m, float v) { m = v > m ? v : m; };
    // The plain maxima of each plane, every value taken once.
    std::vector<float> xy(7 * 5, 0.0f), xz(7 * 11, 0.0f), yz(5 * 11, 0.0f);
    for (unsigned ix = 0; ix < 7; ++ix)
        for (unsigned iy = 0; iy < 5; ++iy)
            for (unsigned iz = 0; iz < 11; ++iz)
            {
                larger(xy[ix * 5 + iy], value(ix, iy, iz));
                larger(xz[ix * 11 + iz], value(ix, iy, iz));
                larger(yz[iy * 11 + iz], value(ix, iy, iz));
            }
    for (unsigned ix = 0; ix < 7; ++ix)
        for (unsigned iy = 0; iy < 5; ++iy)
            EXPECT_EQ(big.getRawValueXY(ix, iy), xy[ix * 5 + iy]);
    for (unsigned ix = 0; ix < 7; ++ix)
        for (unsigned iz = 0; iz < 11; ++iz)
            EXPECT_EQ(big.getRawValueXZ(ix, iz), xz[ix * 11 + iz]);
    for (unsigned iy = 0; iy < 5; ++iy)
        for (unsigned iz = 0; iz < 11; ++iz)
            EXPECT_EQ(big.getRawValueYZ(iy, iz), yz[iy * 11 + iz]);
}

TEST(ReadNEC, CopyAndAssignmentAreDeep)
{
    ReadNEC a = makeGrid(2, 3, 2, -1, 1, 0, 4, 2, 3);
    a.m_Frequency = 3.6f;
    a.setReferencePower(0.5f);
    a.setPower(100.0f);
    a.isEField(false);
    a.setSafetydB(6.0f);
    a.m_Plot = false;
    a.setFileName("/data/dipole.out");
    ReadNECInternals::setSteps(a, 2.0f, 2.0f, 1.0f);
    ReadNECInternals::buffer(a) = "NEC text";
    ReadNECInternals::storeValue(a, 1, 4, 3, 2.5f);
    a.updateMaxPlanes();
    a.setGeometrySize(1);
    a.newGeometry();
    a.setGeometry(0, 1, 2, 3, 4, 5, 6);

    auto expectSameContent = [](ReadNEC& c, ReadNEC& src) {
        EXPECT_EQ(c.m_Frequency, 3.6f);
        EXPECT_EQ(c.getReferencePower(), 0.5f);
        EXPECT_EQ(c.getPower(), 100.0f);
        EXPECT_FALSE(c.isEField());
        EXPECT_FALSE(c.m_Plot);
        EXPECT_EQ(c.getFileName(), "/data/dipole.out");
        EXPECT_EQ(c.getNumX(), 2u);
        EXPECT_EQ(c.getNumY(), 3u);
        EXPECT_EQ(c.getNumZ(), 2u);
        EXPECT_EQ(c.m_MinX, -1.0f);
        EXPECT_EQ(c.m_MaxY, 4.0f);
        EXPECT_EQ(c.m_MinZ, 2.0f);
        EXPECT_EQ(ReadNECInternals::stepX(c), 2.0f);
        EXPECT_EQ(ReadNECInternals::stepZ(c), 1.0f);
        EXPECT_EQ(ReadNECInternals::values(c), ReadNECInternals::values(src));
        EXPECT_EQ(c.getRawValueXY(1, 2), 2.5f);
        EXPECT_EQ(c.getRawValueXZ(1, 1), 2.5f);
        EXPECT_EQ(c.getRawValueYZ(2, 1), 2.5f);
        ASSERT_EQ(c.getGeometrySize(), 1u);
        float x1, y1, z1, x2, y2, z2;
        c.getGeometry(0, x1, y1, z1, x2, y2, z2);
        EXPECT_EQ(x1, 1.0f);
        EXPECT_EQ(z2, 6.0f);
    };

    ReadNEC copy(a);
    expectSameContent(copy, a);
    EXPECT_TRUE(ReadNECInternals::buffer(copy).empty());
    EXPECT_EQ(copy.getSafetydB(), 0.0f);

    // The assigned-to data set loses its own grid and wires but keeps its text and margin.
    ReadNEC b = makeGrid(4, 4, 4, 0, 3, 0, 3, 0, 3);
    b.setGeometrySize(3);
    b.newGeometry();
    b.setSafetydB(3.0f);
    ReadNECInternals::buffer(b) = "own text";
    b = a;
    expectSameContent(b, a);
    EXPECT_EQ(ReadNECInternals::buffer(b), "own text");
    EXPECT_EQ(b.getSafetydB(), 3.0f);

    // Independent storage.
    copy.setRawValueXY(1, 2, 9.0f);
    copy.setGeometry(0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(a.getRawValueXY(1, 2), 2.5f);
    float x1, y1, z1, x2, y2, z2;
    a.getGeometry(0, x1, y1, z1, x2, y2, z2);
    EXPECT_EQ(x1, 1.0f);
}

TEST(ReadNEC, StorageManagement)
{
    ReadNEC r = makeGrid(3, 4, 5, 1, 2, 3, 4, 5, 6);
    ReadNECInternals::setSteps(r, 0.5f, 0.25f, 0.125f);
    EXPECT_EQ(ReadNECInternals::values(r).size(), 60u);
    r.deleteNearField();
    EXPECT_EQ(r.getNumX() + r.getNumY() + r.getNumZ(), 0u);
    EXPECT_EQ(r.m_MinX, 0.0f);
    EXPECT_EQ(r.m_MaxY, 0.0f);
    EXPECT_EQ(r.m_MaxZ, 0.0f);
    EXPECT_EQ(ReadNECInternals::stepY(r), 0.25f);
    EXPECT_TRUE(ReadNECInternals::values(r).empty());
    EXPECT_EQ(r.getRawValueXY(0, 0), -1.0f);

    r.setGeometrySize(4);
    EXPECT_EQ(r.getGeometrySize(), 4u);
    r.newGeometry();
    float x1 = 1, y1 = 1, z1 = 1, x2 = 1, y2 = 1, z2 = 1;
    r.getGeometry(3, x1, y1, z1, x2, y2, z2);
    EXPECT_EQ(x1 + y1 + z1 + x2 + y2 + z2, 0.0f);
    r.deleteGeometry();
    EXPECT_EQ(r.getGeometrySize(), 0u);

    // Counts whose product cannot be addressed fail like any allocation that cannot be
    // satisfied, instead of wrapping around to a small array.
    ReadNEC huge;
    huge.setNumX(0xFFFFFFFFu);
    huge.setNumY(0xFFFFFFFFu);
    huge.setNumZ(0xFFFFFFFFu);
    EXPECT_THROW(huge.newNearField(), std::bad_alloc);
}
