// Finding the orientation tag: the JPEG's segments up to the image data, the APP1 segment
// with the EXIF header, the TIFF header's byte order and the first directory's entries.
#include "exiforientation.h"

#include <cstdint>
#include <cstring>

namespace
{
const unsigned kOrientationTag = 0x0112;
const unsigned kShort = 3;

struct Tiff
{
    const unsigned char* b;
    std::size_t size;
    bool little;

    bool has(std::size_t pos, std::size_t n) const { return pos <= size && n <= size - pos; }
    unsigned u16(std::size_t pos) const
    {
        return little ? unsigned(b[pos]) | unsigned(b[pos + 1]) << 8
                      : unsigned(b[pos]) << 8 | unsigned(b[pos + 1]);
    }
    std::uint32_t u32(std::size_t pos) const
    {
        return little ? std::uint32_t(u16(pos)) | std::uint32_t(u16(pos + 2)) << 16
                      : std::uint32_t(u16(pos)) << 16 | std::uint32_t(u16(pos + 2));
    }
};

// The tag from the TIFF data of an EXIF segment, or 1.
int tiffOrientation(const unsigned char* b, std::size_t size)
{
    if (size < 8)
        return 1;
    Tiff t{b, size, b[0] == 'I'};
    if (!((b[0] == 'I' && b[1] == 'I') || (b[0] == 'M' && b[1] == 'M')) || t.u16(2) != 42)
        return 1;
    const std::uint32_t ifd = t.u32(4);
    if (!t.has(ifd, 2))
        return 1;
    const unsigned count = t.u16(ifd);
    for (unsigned i = 0; i < count; ++i)
    {
        const std::size_t entry = ifd + 2 + std::size_t(i) * 12;
        if (!t.has(entry, 12))
            return 1;
        if (t.u16(entry) != kOrientationTag)
            continue;
        if (t.u16(entry + 2) != kShort || t.u32(entry + 4) != 1)
            return 1;
        const unsigned value = t.u16(entry + 8);
        return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}
} // namespace

int jpegOrientation(const unsigned char* b, std::size_t size)
{
    if (!b || size < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return 1;
    std::size_t pos = 2;
    while (pos + 4 <= size)
    {
        if (b[pos] != 0xFF)
            return 1;
        while (pos < size && b[pos] == 0xFF) // fill bytes
            ++pos;
        if (pos + 3 > size)
            return 1;
        const unsigned marker = b[pos++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // markers without a segment
        if (marker == 0xD9 || marker == 0xDA)
            return 1; // the end or the image data: the tag comes before them
        const std::size_t length = std::size_t(b[pos]) << 8 | b[pos + 1];
        if (length < 2 || length > size - pos)
            return 1;
        static const unsigned char kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
        if (marker == 0xE1 && length >= 2 + 6 && std::memcmp(b + pos + 2, kExif, 6) == 0)
            return tiffOrientation(b + pos + 8, length - 8);
        pos += length;
    }
    return 1;
}
