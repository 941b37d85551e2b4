#pragma once
#include <cstdint>
#include <functional>
#include <vector>

class ReadNEC;

// The plane a field view shows.
enum VIEWS
{
    VIEW_XZ = 0,
    VIEW_YZ = 1,
    VIEW_XY = 2
};

// A segment in plane metres (horizontal, vertical).
struct Line2D
{
    float x1;
    float y1;
    float x2;
    float y2;

    // Exact: the fast envelope must give the very segments of the plain one.
    bool operator==(const Line2D& o) const
    {
        return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2;
    }
};

// One data set to evaluate, at the power (W) and with the safety margin (dB) it is to be
// judged with. The data set is left as it was after each computation.
struct EnvelopeSource
{
    ReadNEC* data;
    float power;
    float safetydB;
};

// A fingerprint of what an evaluation of the sources starts from: each data set's own
// (ReadNEC::fingerprint) with the power and margin it is judged at, in order. Keys of computed
// envelopes and radii: equal inputs give equal keys wherever the data sets are kept.
std::vector<std::uint64_t> sourcesFingerprint(const std::vector<EnvelopeSource>& sources);

// Progress in percent, 0 to 100 over the three views; returning false cancels.
typedef std::function<bool(int percent)> EnvelopeProgress;

enum class EnvelopeStatus
{
    Done,
    Cancelled,
    TooLarge // a view's lattice is far larger than a station's near field can be
};

// Segment of each of the 16 corner patterns of a contour cell, in cell units
// (x1, y1, x2, y2); patterns 0 and 15 have none.
extern const float kContourTable[16][4];

// Side of a contour cell: 1/16 m, whatever a drawing's grid step.
constexpr float kContourCell = 0.0625f;

// A data set that can be evaluated: points on every axis and finite extents.
bool hasNearFieldData(const ReadNEC* data);

// Bounding box of the sources that hold data; the largest float and its negative when
// none does.
void envelopeBBox(const std::vector<EnvelopeSource>& sources, float& xmin, float& xmax, float& ymin,
                  float& ymax, float& zmin, float& zmax);

// Whether a view's lattice over the sources is too large to walk (extents from a damaged
// or absurd file).
bool envelopeLatticeTooLarge(const std::vector<EnvelopeSource>& sources);

// The envelope of each view: the contour of where at least one source reaches its limit
// lowered by its margin. The lists are replaced unless the result is TooLarge or Cancelled.
EnvelopeStatus computeBorders(const std::vector<EnvelopeSource>& sources,
                              std::vector<Line2D> (&borders)[3],
                              const EnvelopeProgress& progress = EnvelopeProgress());

// The same contour deciding every corner anew for each cell that shares it: the
// straightforward algorithm computeBorders must equal.
void computeBordersLiteral(const std::vector<EnvelopeSource>& sources,
                           std::vector<Line2D> (&borders)[3]);

// The safety radius: the largest distance, in the projection of each view, between the
// wires of a source and a position where it reaches its lowered limit; 0 when none does.
EnvelopeStatus computeSaveDistance(const std::vector<EnvelopeSource>& sources, float& distance,
                                   const EnvelopeProgress& progress = EnvelopeProgress());

// The simplified envelope of each view: the contour of where a source's wires are closer
// than radius.
EnvelopeStatus computeSimpleBorders(const std::vector<EnvelopeSource>& sources, float radius,
                                    std::vector<Line2D> (&borders)[3],
                                    const EnvelopeProgress& progress = EnvelopeProgress());

// The same two results asking every wire about every position: the straightforward
// searches the two above must equal.
void computeSaveDistanceLiteral(const std::vector<EnvelopeSource>& sources, float& distance);
void computeSimpleBordersLiteral(const std::vector<EnvelopeSource>& sources, float radius,
                                 std::vector<Line2D> (&borders)[3]);

// A grid's floor this close to z = 0 stands on the ground (the data keep coordinates as floats).
const float kFloorOnTheGround = 0.0005f;

// Whether a source reaches its lowered limit on the outer boundary of its own grid in the
// plane of a view: its envelope runs off the computed grid there, and any distance taken
// from it is only a lower bound. The floor of a field computed over a ground, standing on
// the ground, is no such boundary.
bool limitAtGridEdge(const std::vector<EnvelopeSource>& sources, VIEWS view);

// The sides of a grid as bits: the low and the high end of an axis (0 = X, 1 = Y, 2 = Z).
constexpr unsigned gridSideMin(int axis)
{
    return 1u << (2 * axis);
}
constexpr unsigned gridSideMax(int axis)
{
    return 2u << (2 * axis);
}

// The sides of their own grids where the sources reach their lowered limits, in any view.
unsigned limitAtGridSides(const std::vector<EnvelopeSource>& sources);

// The box of the positions, on a lattice of `step` metres over each source's grid, where a
// source reaches its lowered limit in some view; false when it does nowhere. Between data
// points the look-up is linear, so coarse data give a box on the safe side of a field that
// falls off with distance.
bool envelopeExtent(const std::vector<EnvelopeSource>& sources, float step, float (&min)[3],
                    float (&max)[3]);
