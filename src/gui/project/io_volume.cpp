// A near field's value at every grid point, kept in the project next to its three maximum
// planes so that the three-dimensional verdict needs no NEC run after loading: the floats in
// little-endian order as in the planes, zlib-compressed and in base64. NEC2 prints five
// digits, so zlib finds repeats in the values themselves.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <wx/base64.h>
#include <wx/mstream.h>
#include <wx/zstream.h>

#include "project/io.h"
#include "readnec.h"
#include "xmlread.h"

namespace
{
std::size_t gridPoints(const ReadNEC& data)
{
    return std::size_t(data.getNumX()) * data.getNumY() * data.getNumZ();
}
} // namespace

wxString FileIO::encodeVolume(const ReadNEC& data)
{
    const std::size_t n = gridPoints(data);
    if (!data.hasVolume() || n == 0)
        return wxString();
    std::vector<unsigned char> raw(n * 4);
    std::size_t i = 0;
    for (unsigned ix = 0; ix < data.getNumX(); ++ix)
        for (unsigned iy = 0; iy < data.getNumY(); ++iy)
            for (unsigned iz = 0; iz < data.getNumZ(); ++iz, ++i)
            {
                const float v = data.getRawValue(ix, iy, iz);
                std::uint32_t bits = 0;
                std::memcpy(&bits, &v, 4);
                for (int b = 0; b < 4; ++b)
                    raw[i * 4 + b] = static_cast<unsigned char>(bits >> (8 * b));
            }
    wxMemoryOutputStream packed;
    {
        wxZlibOutputStream z(packed, 9, wxZLIB_ZLIB);
        z.Write(raw.data(), raw.size());
        if (!z.Close())
            return wxString();
    }
    const std::size_t size = packed.GetSize();
    std::vector<unsigned char> bytes(size);
    packed.CopyTo(bytes.data(), size);
    return wxBase64Encode(bytes.data(), bytes.size());
}

bool FileIO::decodeVolume(const wxString& text, ReadNEC& data)
{
    const std::size_t n = gridPoints(data);
    std::vector<unsigned char> packed;
    if (n == 0 || text.empty() || !decodeBase64(text, packed))
        return false;
    // Exactly the grid's bytes and then the end: a stream that unpacks to more is refused
    // after one byte too many, however much it would give.
    wxMemoryInputStream in(packed.data(), packed.size());
    wxZlibInputStream z(in, wxZLIB_ZLIB);
    std::vector<unsigned char> raw(n * 4);
    z.Read(raw.data(), raw.size());
    if (z.LastRead() != raw.size())
        return false;
    unsigned char extra = 0;
    z.Read(&extra, 1);
    if (z.LastRead() != 0)
        return false;
    std::vector<float> values(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        std::uint32_t bits = 0;
        for (int b = 0; b < 4; ++b)
            bits |= std::uint32_t(raw[i * 4 + b]) << (8 * b);
        std::memcpy(&values[i], &bits, 4);
        if (!std::isfinite(values[i]) || values[i] < 0)
            return false;
    }
    // The volume must give the very planes saved with it: values lower than the planes show
    // would make the station look safer in three dimensions than seen from above.
    ReadNEC check(data);
    if (!check.setVolume(values))
        return false;
    check.updateMaxPlanes();
    for (unsigned i = 0; i < data.getNumX(); ++i)
        for (unsigned j = 0; j < data.getNumY(); ++j)
            if (check.getRawValueXY(i, j) != data.getRawValueXY(i, j))
                return false;
    for (unsigned i = 0; i < data.getNumX(); ++i)
        for (unsigned k = 0; k < data.getNumZ(); ++k)
            if (check.getRawValueXZ(i, k) != data.getRawValueXZ(i, k))
                return false;
    for (unsigned j = 0; j < data.getNumY(); ++j)
        for (unsigned k = 0; k < data.getNumZ(); ++k)
            if (check.getRawValueYZ(j, k) != data.getRawValueYZ(j, k))
                return false;
    return data.setVolume(std::move(values));
}
