// The orientation tag of camera photos: found in either byte order and behind other
// segments, and 1 for everything damaged, missing or out of range.
#include "exiforientation.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "siteplan.h"

namespace
{
using Bytes = std::vector<unsigned char>;

// Little order puts the low byte first, so 0x0112 becomes 12 01, and big order gives 01 12. Bits
// above the lowest 16 are dropped by the casts.
void append16(Bytes& b, unsigned v, bool little)
{
    const unsigned char lo = static_cast<unsigned char>(v & 0xFF),
                        hi = static_cast<unsigned char>(v >> 8);
    b.push_back(little ? lo : hi);
    b.push_back(little ? hi : lo);
}

// Orders the two halves here and leaves the bytes within each half to append16: 8 becomes 08 00 00
// 00 in little order and 00 00 00 08 in big.
void append32(Bytes& b, std::uint32_t v, bool little)
{
    append16(b, little ? v & 0xFFFF : v >> 16, little);
    append16(b, little ? v >> 16 : v & 0xFFFF, little);
}

// TIFF data whose first directory holds `entries` (tag, type, count, value).
Bytes tiff(bool little, const std::vector<std::vector<std::uint32_t>>& entries)
{
    Bytes b = {static_cast<unsigned char>(little ? 'I' : 'M'),
               static_cast<unsigned char>(little ? 'I' : 'M')};
    append16(b, 42, little);
    // The directory's offset counts from the first byte of the TIFF data: 2 bytes of order mark, 2
    // of the number 42 and these 4 make 8, so the directory follows at once.
    append32(b, 8, little);
    append16(b, unsigned(entries.size()), little);
    // An entry takes 12 bytes (2 + 2 + 4 + 4). Each inner vector must hold four numbers, as the
    // indexes are not checked.
    for (const auto& e : entries)
    {
        append16(b, e[0], little);
        append16(b, e[1], little);
        append32(b, e[2], little);
        append16(b, e[3], little); // a short sits in the value's first two bytes
        // Fills up the four-byte value field. In little order the field then also reads as the
        // same number when taken as a 32-bit value.
        append16(b, 0, little);
    }
    // An offset of 0 means that no further directory follows.
    append32(b, 0, little);
    return b;
}

// The length is big-endian whatever the order of the TIFF data inside, and counts its own two
// bytes but not the marker's. It has 16 bits, so a payload may have at most 65533 bytes.
void segment(Bytes& jpeg, unsigned marker, const Bytes& payload)
{
    jpeg.push_back(0xFF);
    jpeg.push_back(static_cast<unsigned char>(marker));
    append16(jpeg, unsigned(payload.size() + 2), false);
    jpeg.insert(jpeg.end(), payload.begin(), payload.end());
}

// Offsets in the TIFF data count from behind this six-byte identifier, not from the start of the
// segment.
Bytes exif(const Bytes& tiffData)
{
    Bytes b = {'E', 'x', 'i', 'f', 0, 0};
    b.insert(b.end(), tiffData.begin(), tiffData.end());
    return b;
}

// SOI, the segments given, a frame header of 40 x 30 pixels and the end.
Bytes jpeg(const std::vector<std::pair<unsigned, Bytes>>& segments)
{
    Bytes b = {0xFF, 0xD8};
    for (const auto& s : segments)
        segment(b, s.first, s.second);
    // Sample precision 8, then height 30 before width 40, then one component with its id, sampling
    // and table.
    segment(b, 0xC0, {8, 0, 30, 0, 40, 1, 1, 0x11, 0});
    b.push_back(0xFF);
    b.push_back(0xD9);
    return b;
}
} // namespace

TEST(ExifOrientation, ReadsTheTag)
{
    // XMP shares the marker 0xE1 with EXIF, so only the start of the payload tells them apart.
    const Bytes xmp = {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', '.', 'a', 'd', 'o', 'b', 'e'};
    const Bytes jfif = {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    const std::vector<std::uint32_t> other = {0x010F, 2, 4, 0x4142};
    Bytes cut = jpeg({{0xE1, exif(tiff(true, {{0x0112, 3, 1, 6}}))}});
    // SOI (2), marker and length (4), identifier (6) and TIFF header (8) make 20, so the data ends
    // just before the directory while the segment's length still promises it.
    cut.resize(20);
    struct Case
    {
        const char* name;
        Bytes bytes;
        int orientation;
    } cases[] = {
        {"Intel order, turned clockwise", jpeg({{0xE1, exif(tiff(true, {{0x0112, 3, 1, 6}}))}}), 6},
        {"Motorola order, behind another tag",
         jpeg({{0xE1, exif(tiff(false, {other, {0x0112, 3, 1, 8}}))}}), 8},
        {"behind JFIF and XMP segments",
         jpeg({{0xE0, jfif}, {0xE1, xmp}, {0xE1, exif(tiff(false, {{0x0112, 3, 1, 3}}))}}), 3},
        {"mirrored", jpeg({{0xE1, exif(tiff(true, {{0x0112, 3, 1, 5}}))}}), 5},
        {"no EXIF", jpeg({{0xE0, jfif}}), 1},
        {"no orientation tag", jpeg({{0xE1, exif(tiff(true, {other}))}}), 1},
        {"a value out of range", jpeg({{0xE1, exif(tiff(true, {{0x0112, 3, 1, 9}}))}}), 1},
        {"a value of 0", jpeg({{0xE1, exif(tiff(true, {{0x0112, 3, 1, 0}}))}}), 1},
        {"the tag of another type", jpeg({{0xE1, exif(tiff(true, {{0x0112, 4, 1, 6}}))}}), 1},
        {"the tag with two values", jpeg({{0xE1, exif(tiff(true, {{0x0112, 3, 2, 6}}))}}), 1},
        {"a directory past the end", jpeg({{0xE1, exif({'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0})}}), 1},
        {"a TIFF header of another kind", jpeg({{0xE1, exif({'I', 'M', 42, 0, 8, 0, 0, 0})}}), 1},
        {"cut off in the segment", cut, 1},
        {"a PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, 1},
        {"nothing", {}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(jpegOrientation(c.bytes.data(), c.bytes.size()), c.orientation);
    }
    // A directory that claims more entries than the segment holds.
    Bytes many = tiff(true, {other});
    // Index 8 is the low byte of the entry count in little order: 1 becomes 255, which would need
    // 3060 bytes of entries where 12 are present. Changed before wrapping, so the segment's own
    // length stays right.
    many[8] = 0xFF;
    const Bytes claimed = jpeg({{0xE1, exif(many)}});
    EXPECT_EQ(jpegOrientation(claimed.data(), claimed.size()), 1);
    EXPECT_EQ(jpegOrientation(nullptr, 10), 1);
}

// A plan from a photo turned a quarter takes the upright sides; kept as stored when asked.
TEST(ExifOrientation, PlanTakesTheUprightSides)
{
    const Bytes turned = jpeg({{0xE1, exif(tiff(true, {{0x0112, 3, 1, 6}}))}});
    const Bytes half = jpeg({{0xE1, exif(tiff(true, {{0x0112, 3, 1, 3}}))}});
    struct Case
    {
        const char* name;
        const Bytes& bytes;
        bool upright;
        // What the plan should report, not what the tag holds: the photo kept as stored has 6 in
        // its tag and 1 here.
        int orientation;
        unsigned width, height;
    } cases[] = {
        {"a quarter turn", turned, true, 6, 30, 40},
        {"kept as stored", turned, false, 1, 40, 30},
        {"half a turn", half, true, 3, 40, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SitePlan plan;
        // An assertion, as the checks below need an image that was taken; a failure ends the whole
        // test, including the cases still to come.
        ASSERT_EQ(plan.setImage(c.bytes, c.upright), PlanImageCheck::Ok);
        EXPECT_EQ(plan.imageOrientation(), c.orientation);
        EXPECT_EQ(plan.imageUpright(), c.upright);
        EXPECT_EQ(plan.imageHeader().width, c.width);
        EXPECT_EQ(plan.imageHeader().height, c.height);
    }
}
