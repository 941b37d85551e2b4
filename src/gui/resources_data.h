#pragma once
// The table of files built into the program, written by the build from resources/.
#include <cstddef>

struct QvResource
{
    const char* name; // base name, e.g. "envIcon"
    const char* ext;  // ".svg", ".png" or ".xml"
    const unsigned char* data;
    std::size_t size;
};

// Ends with an entry whose name is null.
extern const QvResource qvResources[];
