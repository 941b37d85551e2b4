#pragma once
// The orientation a camera stores in a JPEG's EXIF data: how the stored pixels are to be
// turned or mirrored to show the photo upright.
#include <cstddef>

// The EXIF orientation tag of a JPEG file, 1 to 8: 1 upright, 3 turned half round, 6 to be
// turned a quarter clockwise, 8 a quarter anticlockwise, 2, 4, 5 and 7 mirrored as well.
// 1 for every file without a readable tag, whatever its bytes.
int jpegOrientation(const unsigned char* bytes, std::size_t size);
// Whether an orientation swaps the image's width and height.
inline bool orientationSwapsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}
