/*
 * Stateless static forwarders into a ReadNEC passed by the caller, which has to befriend this
 * struct for its private members to be reachable.
 */
#pragma once
#include <string>
#include <vector>

#include "readnec.h"

// Reaches the data set's private storage so that tests can fill and inspect it without
// going through a file.
struct ReadNECInternals
{
    static void storeValue(ReadNEC& r, float x, float y, float z, float v)
    {
        r.storeValue(x, y, z, v);
    }
    // Hands out the vector itself, so writing or resizing it changes the data set while the point
    // counts stay as they were.
    static std::vector<float>& values(ReadNEC& r) { return r.m_NearField; }
    static float value(const ReadNEC& r, unsigned ix, unsigned iy, unsigned iz)
    {
        // Z runs fastest and x slowest: with 3 y and 4 z points, (1, 2, 3) is at (1 * 3 + 2) * 4 +
        // 3 = 23. Indices must lie within the grid, as nothing checks them.
        return r.m_NearField[(static_cast<std::size_t>(ix) * r.m_NumY + iy) * r.m_NumZ + iz];
    }
    static std::string& buffer(ReadNEC& r) { return r.m_Buffer; }
    static float stepX(const ReadNEC& r) { return r.m_StepX; }
    static float stepY(const ReadNEC& r) { return r.m_StepY; }
    static float stepZ(const ReadNEC& r) { return r.m_StepZ; }
    static void setSteps(ReadNEC& r, float dx, float dy, float dz)
    {
        r.m_StepX = dx;
        r.m_StepY = dy;
        r.m_StepZ = dz;
    }
    static bool findBlankLine(const std::string& text, std::size_t from, std::size_t& pos)
    {
        return ReadNEC::findBlankLine(text, from, pos);
    }
    static double toDouble(const char* p, const char* end, const char** next)
    {
        return ReadNEC::toDouble(p, end, next);
    }
};
