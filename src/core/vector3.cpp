// Vector arithmetic and the distance from a point to a segment.
#include "vector3.h"

#include <cmath>

namespace
{
// Finds the point of a segment nearest to a given one by projecting onto its line and falling back
// to an end.
float dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 sub(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

float length(const Vec3& a)
{
    return std::sqrt(dot(a, a));
}
} // namespace

float Line3::distance(Vec3 p) const
{
    const Vec3 d = sub(m_End, m_Start);
    const float L = dot(d, d);
    // Both ends coincide, and dividing by L would fail.
    if (L == 0.0f)
        return length(sub(p, m_Start));
    // From (0,0,0) to (4,0,0), p = (1,3,0) gives t = 4/16 = 0.25, foot (1,0,0), distance 3.
    const float t = dot(d, sub(p, m_Start)) / L;
    if (t < 0.0f)
        return length(sub(p, m_Start));
    if (t > 1.0f)
        return length(sub(p, m_End));
    const Vec3 foot(m_Start.x + t * d.x, m_Start.y + t * d.y, m_Start.z + t * d.z);
    return length(sub(foot, p));
}
