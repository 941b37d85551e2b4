// The near-field data set: planes of maxima, wires, look-ups in metres and the limit tests.
#include "readnec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "hflimits.h"
#include "vector3.h"

namespace
{
// Index range and weight of one axis for a bilinear look-up. A one-point axis (minimum
// equals maximum) gives its single row full weight; positions beyond the grid get the
// edge row.
struct AxisWeight
{
    unsigned i0 = 0;
    unsigned i1 = 0;
    float f = 0.0f;
};

// Five points from 0 to 2 and c = 0.75 give t = 1.5: rows 1 and 2, half weight each. At c = 3, t
// is 6 and both indices clamp to row 4, so the weight no longer matters. The caller must rule out
// n = 0, for which n - 1 would wrap.
AxisWeight axisWeight(float c, unsigned n, float lo, float hi)
{
    AxisWeight w;
    float first = 0.0f;
    if (lo != hi)
    {
        const float t = (c - lo) / (hi - lo) * static_cast<float>(n - 1);
        first = std::floor(t);
        w.f = t - first;
        // An infinite position lands here too, because infinity minus its own floor is NaN.
        if (!std::isfinite(w.f))
        {
            // A position that is not a number has no weight; stay on the first row.
            first = 0.0f;
            w.f = 0.0f;
        }
    }
    // Clamp in floating point so that far-away positions cannot overflow an integer.
    auto clampIndex = [n](float v) -> unsigned {
        if (!(v >= 0.0f))
            return 0;
        if (v >= static_cast<float>(n - 1))
            return n - 1;
        return static_cast<unsigned>(v);
    };
    w.i0 = clampIndex(first);
    w.i1 = clampIndex(first + 1.0f);
    return w;
}

float bilinear(const std::vector<float>& plane, unsigned n1, float lo1, float hi1, float c1,
               unsigned n2, float lo2, float hi2, float c2)
{
    // An empty data set has no plane to look at.
    if (n1 == 0 || n2 == 0 || plane.size() != static_cast<std::size_t>(n1) * n2)
        return 0.0f;
    const AxisWeight a = axisWeight(c1, n1, lo1, hi1);
    const AxisWeight b = axisWeight(c2, n2, lo2, hi2);
    // The second axis runs fastest: cell (i, j) of a plane stands at i * n2 + j. The planes are
    // filled in the same order.
    auto P = [&](unsigned i, unsigned j) { return plane[static_cast<std::size_t>(i) * n2 + j]; };
    const float f = a.f;
    const float g = b.f;
    return g * (f * P(a.i1, b.i1) + (1.0f - f) * P(a.i0, b.i1)) +
           (1.0f - g) * (f * P(a.i1, b.i0) + (1.0f - f) * P(a.i0, b.i0));
}

// Nearest grid index of one coordinate; false when it lies outside the grid.
bool nearestIndex(float c, unsigned n, float lo, float hi, unsigned& index)
{
    // A one-point axis accepts every coordinate, as its zero width would otherwise be a divisor.
    if (lo == hi)
    {
        index = 0;
        return n > 0;
    }
    const float t = (c - lo) / (hi - lo) * static_cast<float>(n - 1);
    const float first = std::floor(t);
    // An exact half goes down.
    const float nearest = (t - first > 0.5f) ? first + 1.0f : first;
    // Positions up to half a step outside still count as the edge point: t = -0.4 rounds to 0,
    // while t = -0.5 goes down to -1 and is refused. Written as negated comparisons so that NaN is
    // refused as well, before the cast.
    if (!(nearest >= 0.0f) || !(nearest < static_cast<float>(n)))
        return false;
    index = static_cast<unsigned>(nearest);
    return index < n;
}

// A grid too large to count is reported like one too large to allocate. Without the check the
// product would wrap and yield an array smaller than the indices computed for it.
std::size_t checkedProduct(std::size_t a, std::size_t b)
{
    std::size_t r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        throw std::bad_alloc();
    return r;
}
} // namespace

ReadNEC::ReadNEC() = default;

ReadNEC::ReadNEC(const ReadNEC& other)
{
    *this = other;
}

ReadNEC& ReadNEC::operator=(const ReadNEC& other)
{
    if (this == &other)
        return *this;
    // The text buffer and the safety margin stay with the target.
    m_FieldType = other.m_FieldType;
    m_Frequency = other.m_Frequency;
    m_ReferencePower = other.m_ReferencePower;
    m_Power = other.m_Power;
    m_NumX = other.m_NumX;
    m_StepX = other.m_StepX;
    m_MinX = other.m_MinX;
    m_MaxX = other.m_MaxX;
    m_NumY = other.m_NumY;
    m_StepY = other.m_StepY;
    m_MinY = other.m_MinY;
    m_MaxY = other.m_MaxY;
    m_NumZ = other.m_NumZ;
    m_StepZ = other.m_StepZ;
    m_MinZ = other.m_MinZ;
    m_MaxZ = other.m_MaxZ;
    m_NearField = other.m_NearField;
    m_Volume = other.m_Volume;
    m_MaxPlaneXY = other.m_MaxPlaneXY;
    m_MaxPlaneXZ = other.m_MaxPlaneXZ;
    m_MaxPlaneYZ = other.m_MaxPlaneYZ;
    m_GeometryCount = other.m_GeometryCount;
    m_Geometry = other.m_Geometry;
    // The source may have a count set without its points allocated; padding with zeros makes the
    // copy's array fit its count.
    m_Geometry.resize(static_cast<std::size_t>(m_GeometryCount) * 3, 0.0f);
    m_Plot = other.m_Plot;
    m_FileName = other.m_FileName;
    m_Nec2c = other.m_Nec2c;
    m_ValueRule = other.m_ValueRule;
    m_StructureRule = other.m_StructureRule;
    m_SurfacePatches = other.m_SurfacePatches;
    m_SegmentTableUnread = other.m_SegmentTableUnread;
    m_OverGround = other.m_OverGround;
    return *this;
}

ReadNEC::~ReadNEC() = default;

namespace
{
// FNV-1a over 32-bit words: one changed word always changes the result.
struct Fingerprint
{
    std::uint64_t h = 1469598103934665603ull;

    void add(std::uint64_t v) { h = (h ^ v) * 1099511628211ull; }
    void add(float f)
    {
        // The bit pattern is hashed, not the value, so 0.0 and -0.0 give different results
        // although they compare equal.
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        add(std::uint64_t(bits));
    }
    void add(const std::vector<float>& values)
    {
        // The length goes in first, so that values moving from the end of one list to the start of
        // the next change the result: {1, 2}, {3} differs from {1}, {2, 3}.
        add(std::uint64_t(values.size()));
        for (float f : values)
            add(f);
    }
};
} // namespace

// Covers the grid, the planes and the wires, but neither m_Power nor the volume itself: changing
// the power, or a volume value that is no maximum, leaves the result as it was. The order of the
// additions is part of the result.
std::uint64_t ReadNEC::fingerprint() const
{
    Fingerprint f;
    f.add(std::uint64_t(m_FieldType));
    // The casts are needed: a plain unsigned converts equally well to the 64-bit and the float
    // overload, and the call would be ambiguous.
    for (unsigned n : {m_NumX, m_NumY, m_NumZ})
        f.add(std::uint64_t(n));
    for (float x : {m_MinX, m_MaxX, m_StepX, m_MinY, m_MaxY, m_StepY, m_MinZ, m_MaxZ, m_StepZ,
                    m_Frequency, m_ReferencePower})
        f.add(x);
    f.add(m_MaxPlaneXY);
    f.add(m_MaxPlaneXZ);
    f.add(m_MaxPlaneYZ);
    f.add(std::uint64_t(m_GeometryCount));
    f.add(m_Geometry);
    return f.h;
}

// The three counts must be set beforehand, since all sizes come from them. The zeros do not count
// as a volume: m_Volume stays false until setVolume() delivers one, and the three-index
// getRawValue() answers -1 until then.
void ReadNEC::newNearField()
{
    const std::size_t nx = m_NumX, ny = m_NumY, nz = m_NumZ;
    const std::size_t values = checkedProduct(checkedProduct(nx, ny), nz);
    m_NearField.assign(values, 0.0f);
    m_Volume = false;
    m_MaxPlaneXY.assign(checkedProduct(nx, ny), 0.0f);
    m_MaxPlaneXZ.assign(checkedProduct(nx, nz), 0.0f);
    m_MaxPlaneYZ.assign(checkedProduct(ny, nz), 0.0f);
}

void ReadNEC::deleteNearField()
{
    // Swapping with an empty temporary gives the memory back, whereas clear() would keep the
    // capacity.
    std::vector<float>().swap(m_NearField);
    m_Volume = false;
    std::vector<float>().swap(m_MaxPlaneXY);
    std::vector<float>().swap(m_MaxPlaneXZ);
    std::vector<float>().swap(m_MaxPlaneYZ);
    m_NumX = m_NumY = m_NumZ = 0;
    m_MinX = m_MinY = m_MinZ = 0.0f;
    m_MaxX = m_MaxY = m_MaxZ = 0.0f;
}

void ReadNEC::newGeometry()
{
    // Sized from m_GeometryCount, so setGeometrySize() has to come first. Wires stored earlier are
    // lost.
    m_Geometry.assign(static_cast<std::size_t>(m_GeometryCount) * 3, 0.0f);
}

void ReadNEC::deleteGeometry()
{
    std::vector<float>().swap(m_Geometry);
    m_GeometryCount = 0;
}

unsigned ReadNEC::getGeometrySize() const
{
    // m_GeometryCount counts end points, two per wire with three floats each; wire i therefore
    // starts at float 6 * i.
    return m_GeometryCount / 2;
}

void ReadNEC::setGeometrySize(unsigned n)
{
    m_GeometryCount = 2 * n;
}

void ReadNEC::getGeometry(int i, float& x1, float& y1, float& z1, float& x2, float& y2,
                          float& z2) const
{
    // The separate test for a negative i matters: -1 makes k wrap to six below zero, k + 6 is then
    // 0, and the size test alone would let it pass.
    const std::size_t k = static_cast<std::size_t>(i) * 6;
    // A count set without allocating the points must not read past the array.
    if (i < 0 || k + 6 > m_Geometry.size())
    {
        x1 = y1 = z1 = x2 = y2 = z2 = 0.0f;
        return;
    }
    x1 = m_Geometry[k];
    y1 = m_Geometry[k + 1];
    z1 = m_Geometry[k + 2];
    x2 = m_Geometry[k + 3];
    y2 = m_Geometry[k + 4];
    z2 = m_Geometry[k + 5];
}

void ReadNEC::setGeometry(int i, float x1, float y1, float z1, float x2, float y2, float z2)
{
    const std::size_t k = static_cast<std::size_t>(i) * 6;
    if (i < 0 || k + 6 > m_Geometry.size())
        return;
    m_Geometry[k] = x1;
    m_Geometry[k + 1] = y1;
    m_Geometry[k + 2] = z1;
    m_Geometry[k + 3] = x2;
    m_Geometry[k + 4] = y2;
    m_Geometry[k + 5] = z2;
}

const std::vector<float>& ReadNEC::plane(PLANE p, unsigned& na, unsigned& nb) const
{
    // The first letter of the plane's name is the slow axis (na), the second the fast one (nb).
    // Callers compute a * nb + b and rely on this order.
    na = p == PLANE_YZ ? m_NumY : m_NumX;
    nb = p == PLANE_XY ? m_NumY : m_NumZ;
    return p == PLANE_XY ? m_MaxPlaneXY : p == PLANE_XZ ? m_MaxPlaneXZ : m_MaxPlaneYZ;
}

float ReadNEC::getRawValue(PLANE p, unsigned a, unsigned b) const
{
    unsigned na = 0, nb = 0;
    const std::vector<float>& values = plane(p, na, nb);
    const std::size_t k = static_cast<std::size_t>(a) * nb + b;
    // Both indices are tested, not just k: with nb = 10, a = 0 and b = 12 would quietly name cell
    // (1, 2). The answer -1 marks a cell that does not exist; values are as stored, without
    // scale().
    return a < na && b < nb && k < values.size() ? values[k] : -1.0f;
}

void ReadNEC::setRawValue(PLANE p, unsigned a, unsigned b, float v)
{
    unsigned na = 0, nb = 0;
    // The planes are this object's own; plane() only chooses one.
    auto& values = const_cast<std::vector<float>&>(plane(p, na, nb));
    const std::size_t k = static_cast<std::size_t>(a) * nb + b;
    if (a < na && b < nb && k < values.size())
        values[k] = v;
}

float ReadNEC::scale() const
{
    // Without a usable reference power (no input-power line, a fresh data set) every
    // look-up answers 0 rather than infinity or NaN.
    if (!(m_ReferencePower > 0.0f) || !(m_Power >= 0.0f))
        return 0.0f;
    // Field strength goes with the square root of power: four times the reference power doubles
    // every value.
    const float s = std::sqrt(m_Power / m_ReferencePower);
    return std::isfinite(s) ? s : 0.0f;
}

float ReadNEC::getValueInterpolatedXY(float x, float y) const
{
    // The stored values belong to the reference power and the factor is the same for all points,
    // so it is applied after the interpolation. A change of m_Power needs no new planes.
    return bilinear(m_MaxPlaneXY, m_NumX, m_MinX, m_MaxX, x, m_NumY, m_MinY, m_MaxY, y) * scale();
}

float ReadNEC::getValueInterpolatedXZ(float x, float z) const
{
    return bilinear(m_MaxPlaneXZ, m_NumX, m_MinX, m_MaxX, x, m_NumZ, m_MinZ, m_MaxZ, z) * scale();
}

float ReadNEC::getValueInterpolatedYZ(float y, float z) const
{
    return bilinear(m_MaxPlaneYZ, m_NumY, m_MinY, m_MaxY, y, m_NumZ, m_MinZ, m_MaxZ, z) * scale();
}

float ReadNEC::getLimit() const
{
    // Every field type other than 1 is judged by the E limit.
    return m_FieldType == 1 ? ICNIRPLimits::getLimitH(m_Frequency)
                            : ICNIRPLimits::getLimitE(m_Frequency);
}

namespace
{
// A margin of 20 dB lowers the threshold to a tenth of the limit, 6 dB to about half. A value
// exactly on the threshold counts as reaching it.
bool reachesLimit(float value, float limit, float dB)
{
    // The margin factor and its product with the limit stay in double precision.
    const double threshold = static_cast<double>(limit) * std::pow(10.0, -0.05 * dB);
    return static_cast<double>(value) >= threshold;
}
} // namespace

float ReadNEC::getRawValue(unsigned ix, unsigned iy, unsigned iz) const
{
    if (!m_Volume || ix >= m_NumX || iy >= m_NumY || iz >= m_NumZ)
        return -1.0f;
    // Volume order is z fastest, then y, then x: with m_NumY = 3 and m_NumZ = 4, point (1, 2, 3)
    // is (1 * 3 + 2) * 4 + 3 = 23. The other methods that walk m_NearField depend on the same
    // order.
    const std::size_t k = (static_cast<std::size_t>(ix) * m_NumY + iy) * m_NumZ + iz;
    return k < m_NearField.size() ? m_NearField[k] : -1.0f;
}

// Refuses values that do not match the counts already set, leaving the old data in place. The
// planes of maxima are not touched; updateMaxPlanes() derives them from the new volume.
bool ReadNEC::setVolume(std::vector<float> values)
{
    const std::size_t n = static_cast<std::size_t>(m_NumX) * m_NumY * m_NumZ;
    if (n == 0 || values.size() != n)
        return false;
    m_NearField = std::move(values);
    m_Volume = true;
    return true;
}

// One flag per grid point, in volume order. With a volume each point is tested by its own value;
// otherwise the flags are inferred from the planes. If the planes do not fit the counts, no point
// is flagged.
std::vector<char> ReadNEC::limitedGridPoints(float dB) const
{
    const std::size_t nx = m_NumX, ny = m_NumY, nz = m_NumZ;
    std::vector<char> at(nx * ny * nz, 0);
    const float s = scale();
    const float limit = getLimit();
    auto reaches = [&](float raw) { return reachesLimit(raw * s, limit, dB); };
    if (m_Volume && m_NearField.size() == at.size())
    {
        for (std::size_t k = 0; k < at.size(); ++k)
            at[k] = reaches(m_NearField[k]);
        return at;
    }
    if (m_MaxPlaneXY.size() != nx * ny || m_MaxPlaneXZ.size() != nx * nz ||
        m_MaxPlaneYZ.size() != ny * nz)
        return at;
    // Planes of one volume agree: each slab's largest value is the same seen from either
    // plane that holds it. Planes that do not (filled by other means) are trusted only as far
    // as any one of them reaches.
    const bool agree = planesAgree();
    for (std::size_t ix = 0; ix < nx; ++ix)
        for (std::size_t iy = 0; iy < ny; ++iy)
        {
            const bool xy = reaches(m_MaxPlaneXY[ix * ny + iy]);
            // A point's value is at most the maximum in each plane that it projects onto, so one
            // plane below the threshold clears it, here the whole column. Points flagged by all
            // three planes may still lie below the threshold themselves.
            if (agree && !xy)
                continue;
            for (std::size_t iz = 0; iz < nz; ++iz)
            {
                const bool xz = reaches(m_MaxPlaneXZ[ix * nz + iz]);
                const bool yz = reaches(m_MaxPlaneYZ[iy * nz + iz]);
                at[(ix * ny + iy) * nz + iz] = agree ? xz && yz : xy || xz || yz;
            }
        }
    return at;
}

// Computes the largest value at every grid index of each axis twice, once from each plane
// containing that axis. For x = ix these are the maxima of row ix in the XY and in the XZ plane.
bool ReadNEC::planesAgree() const
{
    const std::size_t nx = m_NumX, ny = m_NumY, nz = m_NumZ;
    std::vector<float> x1(nx, 0), x2(nx, 0), y1(ny, 0), y2(ny, 0), z1(nz, 0), z2(nz, 0);
    for (std::size_t ix = 0; ix < nx; ++ix)
        for (std::size_t iy = 0; iy < ny; ++iy)
        {
            x1[ix] = std::max(x1[ix], m_MaxPlaneXY[ix * ny + iy]);
            y1[iy] = std::max(y1[iy], m_MaxPlaneXY[ix * ny + iy]);
        }
    for (std::size_t ix = 0; ix < nx; ++ix)
        for (std::size_t iz = 0; iz < nz; ++iz)
        {
            x2[ix] = std::max(x2[ix], m_MaxPlaneXZ[ix * nz + iz]);
            z1[iz] = std::max(z1[iz], m_MaxPlaneXZ[ix * nz + iz]);
        }
    for (std::size_t iy = 0; iy < ny; ++iy)
        for (std::size_t iz = 0; iz < nz; ++iz)
        {
            y2[iy] = std::max(y2[iy], m_MaxPlaneYZ[iy * nz + iz]);
            z2[iz] = std::max(z2[iz], m_MaxPlaneYZ[iy * nz + iz]);
        }
    // Exact comparison is right here: maxima of one volume are copies of the same stored floats,
    // with no arithmetic in between. Equality is necessary for planes of one volume, but does not
    // prove it.
    return x1 == x2 && y1 == y2 && z1 == z2;
}

bool ReadNEC::getValueLimitedXY(float x, float y, float dB) const
{
    return reachesLimit(getValueInterpolatedXY(x, y), getLimit(), dB);
}

bool ReadNEC::getValueLimitedXZ(float x, float z, float dB) const
{
    return reachesLimit(getValueInterpolatedXZ(x, z), getLimit(), dB);
}

bool ReadNEC::getValueLimitedYZ(float y, float z, float dB) const
{
    return reachesLimit(getValueInterpolatedYZ(y, z), getLimit(), dB);
}

// Both the point and the wires are projected onto z = 0, so the distance is the one seen from
// above and height plays no part.
float ReadNEC::getDistanceXY(const float& x, const float& y, float limit) const
{
    // Also the answer when there are no wires, large enough that ordinary distance limits are not
    // met.
    float best = 1e10f;
    const Vec3 p(x, y, 0.0f);
    // The smaller of the declared count and the wires actually stored, so a count set without
    // allocation cannot lead past the array.
    const std::size_t wires = std::min<std::size_t>(m_GeometryCount / 2, m_Geometry.size() / 6);
    for (std::size_t i = 0; i < wires; ++i)
    {
        const float* w = &m_Geometry[i * 6];
        const float d = Line3(Vec3(w[0], w[1], 0.0f), Vec3(w[3], w[4], 0.0f)).distance(p);
        if (d < best)
            best = d;
        // Once a wire is nearer than the limit the search stops, so the result is then below the
        // limit but not necessarily the smallest distance. That suffices for
        // getDistanceLimitedXY(); a limit of 0 makes the search go through all wires.
        if (best < limit)
            break;
    }
    return best;
}

float ReadNEC::getDistanceXZ(const float& x, const float& z) const
{
    float best = 1e10f;
    const Vec3 p(x, 0.0f, z);
    const std::size_t wires = std::min<std::size_t>(m_GeometryCount / 2, m_Geometry.size() / 6);
    for (std::size_t i = 0; i < wires; ++i)
    {
        const float* w = &m_Geometry[i * 6];
        const float d = Line3(Vec3(w[0], 0.0f, w[2]), Vec3(w[3], 0.0f, w[5])).distance(p);
        if (d < best)
            best = d;
    }
    return best;
}

float ReadNEC::getDistanceYZ(const float& y, const float& z) const
{
    float best = 1e10f;
    const Vec3 p(0.0f, y, z);
    const std::size_t wires = std::min<std::size_t>(m_GeometryCount / 2, m_Geometry.size() / 6);
    for (std::size_t i = 0; i < wires; ++i)
    {
        const float* w = &m_Geometry[i * 6];
        const float d = Line3(Vec3(0.0f, w[1], w[2]), Vec3(0.0f, w[4], w[5])).distance(p);
        if (d < best)
            best = d;
    }
    return best;
}

bool ReadNEC::getDistanceLimitedXY(const float& x, const float& y, const float& limit) const
{
    return getDistanceXY(x, y, limit) < limit;
}

bool ReadNEC::getDistanceLimitedXZ(const float& x, const float& z, const float& limit) const
{
    return getDistanceXZ(x, z) < limit;
}

bool ReadNEC::getDistanceLimitedYZ(const float& y, const float& z, const float& limit) const
{
    return getDistanceYZ(y, z) < limit;
}

// Changes only the volume. Planes built earlier keep the removed peaks until updateMaxPlanes()
// runs, so this belongs before it.
void ReadNEC::removeOutliers()
{
    // Grid points on the wires give singular values.
    for (float& v : m_NearField)
        if (v >= 950.0f)
            v = 0.0f;
}

void ReadNEC::updateMaxPlanes()
{
    const std::size_t nx = m_NumX, ny = m_NumY, nz = m_NumZ;
    // Cleared before the size test, so a volume that does not fit the counts leaves planes of
    // zeros rather than outdated maxima.
    m_MaxPlaneXY.assign(nx * ny, 0.0f);
    m_MaxPlaneXZ.assign(nx * nz, 0.0f);
    m_MaxPlaneYZ.assign(ny * nz, 0.0f);
    if (m_NearField.size() != nx * ny * nz)
        return;
    // Written without branches over whole rows, so that the compiler can work on several
    // values at once; a value is taken only when it is larger, as before.
    for (std::size_t ix = 0; ix < nx; ++ix)
        for (std::size_t iy = 0; iy < ny; ++iy)
        {
            // One pass over the volume serves all three planes: each z column yields a single XY
            // cell and updates a whole row of XZ and of YZ. __restrict promises that the three
            // rows do not overlap, which holds because they lie in separate vectors.
            const float* __restrict column = &m_NearField[(ix * ny + iy) * nz];
            float* __restrict xz = &m_MaxPlaneXZ[ix * nz];
            float* __restrict yz = &m_MaxPlaneYZ[iy * nz];
            float xy = m_MaxPlaneXY[ix * ny + iy];
            for (std::size_t iz = 0; iz < nz; ++iz)
            {
                const float v = column[iz];
                // A NaN compares false and is passed over, here and in the two lines below.
                // Starting from 0 means a plane never holds a negative value.
                xy = v > xy ? v : xy;
                xz[iz] = v > xz[iz] ? v : xz[iz];
                yz[iz] = v > yz[iz] ? v : yz[iz];
            }
            m_MaxPlaneXY[ix * ny + iy] = xy;
        }
}

bool ReadNEC::nearestGridIndex(int axis, float c, unsigned& index) const
{
    switch (axis)
    {
    case 0:
        return nearestIndex(c, m_NumX, m_MinX, m_MaxX, index);
    case 1:
        return nearestIndex(c, m_NumY, m_MinY, m_MaxY, index);
    default:
        return nearestIndex(c, m_NumZ, m_MinZ, m_MaxZ, index);
    }
}

// Needs the counts, the ranges and newNearField() first. Points off the grid are dropped without
// notice, and when two positions round to the same grid point the later value wins. The planes do
// not follow until updateMaxPlanes() is called.
void ReadNEC::storeValue(float x, float y, float z, float v)
{
    unsigned ix = 0, iy = 0, iz = 0;
    if (!nearestGridIndex(0, x, ix) || !nearestGridIndex(1, y, iy) || !nearestGridIndex(2, z, iz))
        return;
    const std::size_t k = (static_cast<std::size_t>(ix) * m_NumY + iy) * m_NumZ + iz;
    if (k < m_NearField.size())
        m_NearField[k] = v;
}
