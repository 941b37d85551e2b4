#pragma once

// A point or direction in space, metres.
struct Vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vec3() = default;
    Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
};

// A straight segment between two points.
class Line3
{
public:
    Line3(Vec3 start, Vec3 end) : m_Start(start), m_End(end) {}

    // Shortest distance from p to the segment, the ends included.
    float distance(Vec3 p) const;

    Vec3 m_Start;
    Vec3 m_End;
};
