#pragma once
// The controllable area in three dimensions: the ground is level, the lot is a prism without
// top, buildings are prisms up to their accessible top, and outside the lot the space higher
// than the plan's access height above the ground or a building counts as not accessible.
#include <cstddef>
#include <string>
#include <vector>

#include "envelope.h"
#include "siteplan.h"

// One column of grid cells where a near field reaches its lowered limit: its footprint in
// model metres and the lowest and highest height of its cells that do. A cell counts when
// any of its eight corners reaches the limit.
struct ZoneColumn
{
    float x0, x1, y0, y1;
    float zLow, zHigh;
};

// Where a configuration's near fields reach their lowered limits, as columns of grid cells.
struct NearZone
{
    std::vector<ZoneColumn> columns;
    bool judged = false;     // some data set held a grid to judge
    bool gridEdge = false;   // the zone reaches a side of a grid, a floor on the ground aside
    float gridStep = 0.0f;   // the coarsest spacing of the grids, in metres
    bool fromPlanes = false; // a data set without its volume: judged by its three planes
};

// The zone of the sources, each at its power and margin. Over a ground, cells wholly below it
// (height 0) are left out; every column's lowest point is at least 0.
NearZone nearZone(const std::vector<EnvelopeSource>& sources);

// The answer to whether a configuration's zone lies in the controllable space.
struct SpaceVerdict
{
    enum Reason
    {
        Inside,       // yes
        NoScale,      // no: the plan is not calibrated
        NoArea,       // no: no valid controllable area
        NoPlace,      // no: the antenna is not placed
        NoDistance,   // no: no near field with data nor safety distance known
        PlaceOutside, // no: the antenna stands outside (or on the edge of) the area
        Boundary,     // no: the zone is over ground outside the area, lower than allowed
        Building,     // no: the zone is over a building outside the area, lower than allowed
        GridEdge      // no: the zone reaches the edge of its grid
    };
    bool inside = false;
    Reason reason = NoScale;
    int building = -1;       // with Building: its place in the plan's list
    double height = 0.0;     // the lowest height of the zone where it fails, metres above ground
    double needed = 0.0;     // the height it must stay above there
    double reach = 0.0;      // how far that part reaches beyond the area's boundary
    double gridStep = 0.0;   // the coarsest grid spacing judged, 0 for a sphere
    bool fromPlanes = false; // judged from the three maximum planes of a data set
};

// The zone of a configuration whose antenna is `name` against the plan's space.
SpaceVerdict spaceVerdictForZone(const SitePlan& plan, const std::string& name,
                                 const NearZone& zone);
// A sphere of `radius` metres around every point of the antenna's vertical line from
// `zLow` to `zHigh` metres above ground at its place, against the plan's space.
SpaceVerdict spaceVerdictForSphere(const SitePlan& plan, const std::string& name, double radius,
                                   double zLow, double zHigh);
// One verdict for several configurations: inside only when all are; otherwise the first
// one's that is not. The coarsest grid spacing of all; from planes when any was.
SpaceVerdict combinedSpaceVerdict(const std::vector<SpaceVerdict>& verdicts);

// Whether a point of the site at `height` metres above ground lies in the controllable
// space: inside the area at any height, or outside it higher than the access height above
// the ground and above every building there.
bool pointInSpace(const SitePlan& plan, SitePoint p, double height);
