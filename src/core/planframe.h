#pragma once
// How a drawing of the site plan maps the plan's pixels to a target's pixels, and the frame
// that fits what is placed on the plan into a target.
#include <vector>

#include "siteplan.h"

// A whole pixel on a drawing target (a window, a picture for paper): x to the right,
// y downward, (0, 0) the target's top-left corner.
struct TargetPoint
{
    int x = 0;
    int y = 0;
};

// A frame over the plan: the plan pixel at the target's top-left corner and the target
// pixels per plan pixel.
struct PlanFrame
{
    double zoom = 1.0;
    PlanPoint origin;

    // The target pixel a plan point falls on; points far off the target are kept within a
    // million pixels, which every drawing back-end takes.
    TargetPoint toTarget(PlanPoint p) const;
    // The plan point under a target position, in target pixels.
    PlanPoint toPlan(double x, double y) const;

    // Zoomed by `factor` around the target position (x, y), whose plan point stays where it
    // is; the zoom is held within [minZoom, maxZoom].
    PlanFrame zoomedAt(double factor, double x, double y, double minZoom, double maxZoom) const;
    // Moved so that the plan follows the pointer by (dx, dy) target pixels.
    PlanFrame panned(double dx, double dy) const;
    // For a target resized from fromWidth x fromHeight to width x height pixels: the same
    // zoom with the same plan point at the centre.
    PlanFrame resized(int fromWidth, int fromHeight, int width, int height) const;
};

// The frame in which the points, with `room` times their larger extent as room on every side,
// fill a target of width x height pixels as far as the aspect allows, centred. Points that
// are no number are left out; when the rest spans no area, the frame shows the whole image
// of imageWidth x imageHeight plan pixels instead.
PlanFrame fitPlanFrame(const std::vector<PlanPoint>& points, double imageWidth, double imageHeight,
                       int width, int height, double room = 0.1);
