#pragma once
// Near-field data sets built from functions of plane metres, for tests with and without a
// display.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "readnec.h"

// A data set on a regular grid with every plane filled from functions of plane metres.
struct FieldBuilder
{
    bool electric = true;
    float frequency = 14.2f; // limits 28 V/m and 0.073 A/m
    unsigned n[3] = {9, 9, 9};
    float min[3] = {-2, -2, -2};
    float max[3] = {2, 2, 2};
    std::function<float(float, float)> xy = [](float, float) { return 0.0f; };
    std::function<float(float, float)> xz = [](float, float) { return 0.0f; };
    std::function<float(float, float)> yz = [](float, float) { return 0.0f; };

    float coord(int axis, unsigned i) const
    {
        return n[axis] > 1 ? min[axis] + i * (max[axis] - min[axis]) / (n[axis] - 1) : min[axis];
    }

    std::unique_ptr<ReadNEC> build() const
    {
        auto d = std::make_unique<ReadNEC>();
        d->isEField(electric);
        d->m_Frequency = frequency;
        d->setReferencePower(1.0f);
        d->setPower(1.0f);
        d->setSafetydB(0.0f);
        d->setNumX(n[0]);
        d->setNumY(n[1]);
        d->setNumZ(n[2]);
        d->m_MinX = min[0], d->m_MaxX = max[0];
        d->m_MinY = min[1], d->m_MaxY = max[1];
        d->m_MinZ = min[2], d->m_MaxZ = max[2];
        d->newNearField();
        for (unsigned i = 0; i < n[0]; ++i)
            for (unsigned j = 0; j < n[1]; ++j)
                d->setRawValueXY(i, j, xy(coord(0, i), coord(1, j)));
        for (unsigned i = 0; i < n[0]; ++i)
            for (unsigned k = 0; k < n[2]; ++k)
                d->setRawValueXZ(i, k, xz(coord(0, i), coord(2, k)));
        for (unsigned j = 0; j < n[1]; ++j)
            for (unsigned k = 0; k < n[2]; ++k)
                d->setRawValueYZ(j, k, yz(coord(1, j), coord(2, k)));
        return d;
    }
};

// A field falling linearly from twice the limit at its centre: it reaches the limit on a
// circle of 1 m around (cx, cy) in the XY view and nowhere in the other views.
inline FieldBuilder disc(bool electric, float cx, float cy)
{
    const float limit = electric ? 28.0f : 0.073f; // at the builder's frequency
    FieldBuilder b;
    b.electric = electric;
    b.n[0] = b.n[1] = 33;
    b.n[2] = 1;
    b.min[2] = b.max[2] = 0;
    b.xy = [=](float x, float y) {
        return limit * std::max(0.0f, 2.0f - std::hypot(x - cx, y - cy));
    };
    return b;
}
