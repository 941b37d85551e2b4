#pragma once
// The site plan on the window and on paper: the configurations judged on the plan, its frame
// and image in planview.cpp; drawing it in planview_draw.cpp; PlanView, the plan's tools on a
// window, in planview_edit.cpp, and its view (zoom, pan, keys) in planview_nav.cpp.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/pen.h>
#include <wx/string.h>

#include "envelope.h"
#include "planframe.h"
#include "siteplan.h"
#include "sitespace.h"

class GridTable;
class wxDC;
class wxMenu;
class wxWindow;

// One configuration as the site plan shows and judges it.
struct PlanConfig
{
    int col = -1;
    wxString name;                       // the configuration's column label
    std::string antenna;                 // its antenna's name, UTF-8
    std::vector<EnvelopeSource> sources; // its near-field data sets, when it has any
    float farDistance = -1.0f;           // its far-field safety distance in metres
    bool computed = false;               // the envelope below belongs to the sources
    std::vector<Line2D> envelope;        // XY envelope in model metres
    bool gridEdge = false;
    SiteVerdict verdict;
    float height = 0.0f; // its antenna's lowest point above ground, for a far-field sphere
    SpaceVerdict space;  // its verdict in three dimensions
};

// One placed antenna over all its configurations: the outline of their safety distances
// together, its verdict and its nearest approach to the area's boundary, measured only when
// every configuration's distance is known.
struct PlanAntenna
{
    std::string name;
    std::vector<size_t> configs; // its configurations' places in the list
    std::vector<SiteLine> outline;
    SiteVerdict verdict;
    BoundaryGap gap;
    SpaceVerdict space;
};

// XY envelopes of configurations computed for the plan, by the key of their data.
class PlanEnvelopes
{
public:
    // Computes the envelope of every configuration with near fields in place of those known
    // before; stops where the progress callback cancels.
    void compute(const std::vector<PlanConfig>& configs, const EnvelopeProgress& progress);
    void clear() { m_Known.clear(); }
    // Gives the configuration the envelope computed for its data as they are now, if any.
    void fill(PlanConfig& config) const;

private:
    struct Known
    {
        std::vector<std::uint64_t> key;
        std::vector<Line2D> lines;
        bool gridEdge = false;
    };
    std::vector<Known> m_Known;
};

// The configurations of the table with the envelopes known for them, and their verdicts
// against the plan's area; none without a table.
std::vector<PlanConfig> planConfigs(const SitePlan& plan, GridTable* table,
                                    const PlanEnvelopes& envelopes);
// Every placed antenna with configurations, over all of them.
std::vector<PlanAntenna> planAntennas(const SitePlan& plan, const std::vector<PlanConfig>& configs);
// "Abstand zur Grenze 1,85 m": the gap cut to whole centimetres, never more than it is.
wxString planGapText(const BoundaryGap& gap);

// What a drawing of the plan on a target of the given size covers: the whole image, every
// placed antenna's grid and distances and the area, with a little room.
PlanFrame fitPlan(const SitePlan& plan, const std::vector<PlanConfig>& configs, wxSize target);
// What a printed plan covers: the print frame the user set, filling the target as far as
// its aspect allows, else the whole plan as fitPlan has it.
PlanFrame fitPrintedPlan(const SitePlan& plan, const std::vector<PlanConfig>& configs,
                         wxSize target);
// An image as stored turned upright as an EXIF orientation (1 to 8) says.
wxImage uprightImage(const wxImage& image, int orientation);
// The plan's image decoded for drawing, at most 4096 pixels a side; an empty image when
// there is none or it cannot be decoded.
wxImage decodePlanImage(const SitePlan& plan);

// Colour and line style of a configuration's distance on the plan, by its place.
wxPen planPen(int index, int width);
// The German text of a verdict.
wxString planVerdictText(const PlanConfig& config);
wxString planVerdictText(const SiteVerdict& verdict);
// The German text of a verdict in three dimensions, naming the building from the plan; with
// `details`, the grid spacing and whether only the three planes were known.
wxString planSpaceText(const SpaceVerdict& verdict, const SitePlan& plan, bool details = true);
// The rule the verdicts in three dimensions apply, and which verdict the operator declares.
wxString planSpaceRule(const SitePlan& plan);
wxString planDeclaredText(const SitePlan& plan);
// Side views: the horizontal axis on the site (unit metres) of elevation `which` (0 or 1) of
// an antenna, its heading, and the metres it spans across and up; false without a scale or
// without the antenna's place.
SitePoint sideAxis(const SitePlan& plan, const AntennaPlace& place, int which);
wxString sideTitle(const SitePlan& plan, int which);
bool sideExtent(const SitePlan& plan, const std::vector<PlanConfig>& configs,
                const std::string& antenna, int which, double& width, double& height);
// Elevation `which` of the antenna in `box`, `pixelsPerMetre` to scale, centred across with
// the ground near the bottom.
void drawSideView(wxDC& dc, const wxRect& box, double pixelsPerMetre, const SitePlan& plan,
                  const std::vector<PlanConfig>& configs, const std::string& antenna, int which,
                  const wxFont& font);
// A window with both elevations of a chosen antenna, along the plan's axes or the antenna's.
void showSideViews(wxWindow* parent);
// The plan's buildings: outline, hatching, name and height.
void drawPlanBuildings(wxDC& dc, const SitePlan& plan, const PlanFrame& frame, const wxColour& text,
                       const wxColour& background);

// How a drawing of the plan looks, besides the plan, the configurations and the frame.
struct PlanLook
{
    bool printColours = false;     // white background, black text: paper and documents
    bool field = true;             // the near fields over the plan, and their key
    bool envelopes = true;         // each configuration's envelope
    bool wires = true;             // the antennas' wires
    bool verdicts = false;         // the verdicts at the top and the tool's points below
    std::vector<PlanPoint> clicks; // points a plan tool has collected so far
    wxString hint;                 // what the tool waits for, along the bottom
    bool marks = true;             // the scale bar and north arrow on the drawing
    bool printFrame = false;       // the part of the plan the printed page shows, if set
};

// The plan faded in the frame given, with the fields at the antennas' places, the area, each
// configuration's distance, the places, scale bar and north arrow; `bottomRoom` pixels kept
// free at the bottom. `image` is the plan's image decoded.
void drawPlan(wxDC& dc, const SitePlan& plan, const wxImage& image, const PlanFrame& frame,
              const std::vector<PlanConfig>& configs, const PlanLook& look, int bottomRoom = 0);
// The plan with the field's key at the bottom right (a document's full key or the window's
// strip) and the title along the bottom edge, when there is one.
void drawPlanWithKey(wxDC& dc, const SitePlan& plan, const wxImage& image, const PlanFrame& frame,
                     const std::vector<PlanConfig>& configs, const PlanLook& look, bool document,
                     const wxString& title);
// The plan for a document, in paper colours, without the verdicts, the scale bar, the north
// arrow and the key: drawPlanKeyBand draws these beside it.
void drawPlanPicture(wxDC& dc, const SitePlan& plan, const wxImage& image, const PlanFrame& frame,
                     const std::vector<PlanConfig>& configs);
// The band that goes with a document's plan drawn in `frame`: north arrow, scale bar, the
// field's key and what the configurations are, across the DC's width. Returns its size;
// draws it only with `draw`.
wxSize drawPlanKeyBand(wxDC& dc, const SitePlan& plan, const PlanFrame& frame,
                       const std::vector<PlanConfig>& configs, bool draw);

// The project's plan on a window: the state of its tools, the corner being dragged, the frame
// of the window's last drawing of it and what is kept for drawing it. The window draws the
// plan through it and passes its mouse on while it shows the plan.
class PlanView
{
public:
    // The plan tool the next clicks go to.
    enum TOOL
    {
        TOOL_NONE,
        TOOL_SCALE,    // two points, then the distance is asked for
        TOOL_PLACE,    // the antenna's origin, then a point along its +X axis
        TOOL_AREA,     // corners until the first is clicked again
        TOOL_LABEL,    // the label's place, then its text is asked for
        TOOL_PRINT,    // two opposite corners of the part of the plan to print
        TOOL_BUILDING  // corners until the first is clicked again, then name and height
    };

    // `window` shows the plan: messages, the mouse capture and repaints go to it.
    explicit PlanView(wxWindow& window);

    // Loads a PNG or JPEG file as the project's site plan and shows it; false, after telling
    // the user, when it is not taken.
    bool load(const wxString& path);
    void startTool(TOOL tool, const std::string& antenna = std::string());
    // Leaves the tool, the corner or label drag (it goes back) and the pan under way.
    void cancelEdit();

    // The table's configurations with the envelopes computed here.
    std::vector<PlanConfig> configs() const;
    // Computes the XY envelope of every configuration shown on the plan.
    void computeEnvelopes(const EnvelopeProgress& progress);
    void clearEnvelopes() { m_Envelopes.clear(); }
    // The window's view of the plan at the window's size: fitted to the whole plan when first
    // shown or when another image is loaded, then only moved by the user (zoom, pan, "Ganzen
    // Plan zeigen") and by resizing, never by an edit.
    PlanFrame frame(wxSize target);
    // Fits the view to the whole plan again.
    void showWholePlan();
    // Zooms the view by `factor` around a window position.
    void zoomAt(double factor, wxPoint p);
    // The mouse wheel turned by `rotation` (of `delta` a notch) at a window position.
    void wheel(wxPoint p, int rotation, int delta);
    // Panning: the plan follows the pointer from panStart until panEnd.
    void panStart(wxPoint p);
    bool panTo(wxPoint p);
    void panEnd();
    bool panning() const { return m_Panning; }
    // A key pressed on (or released from) the window; true when the plan used it.
    bool keyDown(int code);
    bool keyUp(int code);
    // Draws the plan with the verdicts on a target of the given size. The window's own drawing
    // (`window`) sets the frame its clicks go through and shows what a tool waits for.
    void draw(wxDC& dc, wxSize size, bool window, PlanLook look, const wxString& title);

    // The window's mouse while the plan is shown on it.
    void leftDown(wxPoint p);
    // Moves the corner or label being dragged; false when none is.
    bool dragTo(wxPoint p);
    void leftUp();
    // Another window took the mouse during a drag: it ends there, as with the button released.
    void captureLost();
    // Offers to delete the corner within reach of `p`, if any, as item `id` of the window's
    // context menu; deleteMenuCorner is that item's command.
    void addCornerItem(wxMenu& menu, wxPoint p, int id);
    void deleteMenuCorner();
    // Likewise for the label at `p`, as item `id`, and its command.
    void addLabelItem(wxMenu& menu, wxPoint p, int id);
    void deleteMenuLabel();
    // Likewise for the building under `p`: change its height (`heightId`) or delete it.
    void addBuildingItems(wxMenu& menu, wxPoint p, int heightId, int deleteId);
    void changeMenuBuilding();
    void deleteMenuBuilding();
    // The area corner being dragged, or -1.
    int draggedCorner() const { return m_DragCorner; }
    // The label being dragged, or -1.
    int draggedLabel() const { return m_DragLabel; }

    TOOL m_Tool = TOOL_NONE;
    std::string m_Antenna;           // the antenna being placed
    std::vector<PlanPoint> m_Clicks; // points of the tool so far, plan pixels
    bool m_OnWindow = false;         // the window's last drawing showed the plan
    // Set by the window: shows the plan there and, with `forTool`, leaves the window's clicks
    // to the plan's tool alone.
    std::function<void(bool forTool)> m_ShowPlan;

private:
    const wxImage& image();
    // What the current tool waits for, in a line; empty without a tool.
    wxString toolHint() const;
    // The zoom of the whole plan's fit, from which the view's zoom may go a set way.
    double fitZoom();
    // Plan pixels of a window position through the window's last drawing, and back.
    PlanPoint windowToPlan(wxPoint p) const;
    wxPoint planToWindow(PlanPoint p) const;
    // The area corner within reach of a window position, or -1.
    int cornerAt(wxPoint p) const;
    // The label whose text lies under a window position, or -1.
    int labelAt(wxPoint p) const;
    // A click of the current plan tool.
    void click(wxPoint p);
    // Ends a corner drag: the corner stays where it was dropped unless that spoils the area.
    void endCornerDrag();

    wxWindow& m_Window;
    PlanFrame m_WindowFrame;
    bool m_ViewSet = false;    // the frame holds a view of the plan shown
    bool m_ViewFitted = false; // ... fitted to it and not moved since
    std::uint64_t m_ViewImage = 0;
    wxSize m_ViewSize;
    bool m_Panning = false;
    bool m_SpaceHeld = false;
    wxPoint m_PanFrom;
    int m_DragCorner = -1;
    PlanPoint m_DragFrom;
    // A label follows the pointer at the offset where it was taken hold of.
    int m_DragLabel = -1;
    PlanPoint m_LabelFrom;
    PlanPoint m_LabelGrip;
    int m_MenuCorner = -1;
    int m_MenuLabel = -1;
    int m_MenuBuilding = -1;
    PlanEnvelopes m_Envelopes;
    wxImage m_Image;
    std::uint64_t m_ImageId = 0;
};
