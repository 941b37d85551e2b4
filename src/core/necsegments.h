#pragma once
#include <string_view>
#include <vector>

// One segment of the structure as the NEC2 engine built it (metres).
struct NecSegment
{
    double x1 = 0, y1 = 0, z1 = 0;
    double x2 = 0, y2 = 0, z2 = 0;
    double radius = 0;
    int tag = 0;
    // The segment's number and NEC's connection data: the segments before (I-) and
    // after (I+) it, 0 at a free end.
    int number = 0, previous = 0, next = 0;
    // Ends that NEC put on the ground plane (connection data naming the segment itself).
    bool ground1 = false, ground2 = false;
};

// No antenna and no near-field grid is thousands of kilometres large (metres); larger
// numbers in an output are damage, and would not even fit single-precision wires.
const double kNecLargestCoordinate = 1e7;

// Reads the segmentation table of a NEC2 output (nec2c's and the classic layout): every
// segment's ends from its centre, length and orientation. False, with no segments, when
// the text has no such table, it lists no segment, or it lists fewer or more segments
// than the output says the structure has.
bool readNecSegments(std::string_view text, std::vector<NecSegment>& segments);

// How many surface patches the output's structure has (0 for none).
long necPatchCount(std::string_view text);

// The box around all segment ends; false for no segments.
bool necSegmentExtent(const std::vector<NecSegment>& segments, double min[3], double max[3]);

// Connected segments whose directions differ by less than this many degrees are one
// straight wire.
const double kNecStraightDegrees = 0.01;

// The segments with their ends where NEC put them: the ends NEC connects, which the
// table's rounding leaves a little apart, meet again in one point, and ends NEC put on
// the ground plane lie on it.
std::vector<NecSegment> necJoinedSegments(const std::vector<NecSegment>& segments);

// The joined segments as straight wires: each run of consecutive segments that NEC
// connects end to start, of one tag and one direction, becomes one wire.
std::vector<NecSegment> necStraightWires(const std::vector<NecSegment>& segments);
