#pragma once
#include <string>
#include <vector>

// One segment of the structure as the NEC2 engine built it (metres).
struct NecSegment
{
    double x1 = 0, y1 = 0, z1 = 0;
    double x2 = 0, y2 = 0, z2 = 0;
    double radius = 0;
    int tag = 0;
};

// Reads the segmentation table of a NEC2 output (nec2c's and the classic layout): every
// segment's ends from its centre, length and orientation. False when the text has no
// such table or it lists no segment.
bool readNecSegments(const std::string& text, std::vector<NecSegment>& segments);

// The box around all segment ends; false for no segments.
bool necSegmentExtent(const std::vector<NecSegment>& segments, double min[3], double max[3]);
