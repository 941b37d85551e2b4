#pragma once
#include <cstdint>
#include <vector>

#include <wx/bitmap.h>
#include <wx/panel.h>

#include "envelope.h"

class PlanView;
class ReadNEC;
class wxDC;

// A picture of chosen data sets with envelopes computed for them, drawn in place of the
// window's own state: a printed field page shows exactly its configuration.
struct FieldPicture
{
    std::vector<EnvelopeSource> sources;
    const std::vector<Line2D>* borders = nullptr;       // three lists, one per view, or none
    const std::vector<Line2D>* simpleBorders = nullptr; // likewise
    float radius = -1.0f;
    bool gridEdge[3] = {};
    VIEWS view = VIEW_XY;
};

// The field view: one plane of all shown near-field data sets as a colour map with
// grid, wires, envelopes and measuring lines.
class FieldDisplay : public wxPanel
{
public:
    FieldDisplay(wxWindow* parent, std::vector<ReadNEC*>& nearFields);
    ~FieldDisplay() override;

    void setViewMode(VIEWS v);
    void getBBox(float& xmin, float& xmax, float& ymin, float& ymax, float& zmin, float& zmax);
    void setScale(wxDC& dc, bool useDcSize);
    wxPoint transformToScreen(wxDC& dc, float h, float v, bool useDcSize);
    void transformFromScreen(wxDC& dc, wxPoint p, float& h, float& v);

    void drawContent(wxDC& dc, bool useDcSize, bool printColours);
    void plotMeasure(wxDC& dc, int x1, int y1, int x2, int y2, wxString text);
    void saveSVG(wxString path);
    void savePNG(wxString path);

    void calculateBorder();
    void estimateSaveDistance();
    void estimateBorderSimple();
    // Empties the envelopes, the radius and what is known about them, and repaints.
    void clearEnvelopes();
    // To be called whenever the data sets, their power, margin or draw flags may have
    // changed: envelopes computed for other data are cleared.
    void dataChanged();
    // Draws a picture of the given data sets; the window's state is left as it was.
    void drawFieldPicture(wxDC& dc, const FieldPicture& picture, bool printColours);

    // Shows the plan in the XY view, drawn and worked on through `plan`; none with null.
    void hostPlan(PlanView* plan);
    // The site plan under the XY view: whether it is drawn there.
    bool planShown() const;

    // A data set that is drawn and evaluated: switched on and with points on every axis.
    static bool isShown(const ReadNEC* data);
    // The colour of a cell from the largest E and H ratios to the limit; false where the
    // cell is left undrawn.
    static bool cellColour(float e, float h, bool printColours, wxColour& colour);

    void onPaint(wxPaintEvent& event);
    void onMouseRight(wxMouseEvent& event);
    void onMouseLeft(wxMouseEvent& event);
    void onMouseMove(wxMouseEvent& event);
    void onMouseUp(wxMouseEvent& event);
    // Another window took the mouse during a drag (a dialog, a window switch): the drag ends
    // there, as with the button released.
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    // On the plan: the wheel zooms, the middle button pans, and the keys + − Esc and space.
    void onWheel(wxMouseEvent& event);
    void onMiddleDown(wxMouseEvent& event);
    void onMiddleUp(wxMouseEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onKeyUp(wxKeyEvent& event);
    void onDeleteCorner(wxCommandEvent& event);
    void onDeleteLabel(wxCommandEvent& event);
    void onToggleGrid(wxCommandEvent& event);
    void onToggleField(wxCommandEvent& event);
    void onToggleBorder(wxCommandEvent& event);
    void onToggleSBorder(wxCommandEvent& event);
    void onToggleStructure(wxCommandEvent& event);
    void onSize(wxSizeEvent& event);
    void onErase(wxEraseEvent& event);

    // Segment of each of the 16 corner patterns of a contour cell, in cell units
    // (x1, y1, x2, y2); patterns 0 and 15 have none.
    static const float (&m_Table)[16][4];

    bool m_ShowGrid = true;
    bool m_ShowSimpleBorder = true;
    bool m_ShowBorder = true;
    bool m_ShowField = true;
    bool m_ShowStructure = true;
    float m_SaveDistance = -1.0f;
    int m_MeasureState = 0;
    wxPoint m_MeasureStart{0, 0};
    wxPoint m_MeasureEnd{0, 0};
    std::vector<ReadNEC*>& m_NearFields;
    std::vector<Line2D> m_Borders[3];
    std::vector<Line2D> m_SimpleBorders[3];
    std::vector<Line2D> m_Measures[3];
    // Per view: whether the last envelope or radius found the limit reached on the outer
    // boundary of the computed grid, so that the grid is too small for it.
    bool m_GridEdge[3] = {false, false, false};
    VIEWS m_ViewMode = VIEW_XZ;
    float m_HMin = 0.0f, m_HMax = 0.0f, m_HRes = 0.5f;
    float m_VMin = 0.0f, m_VMax = 0.0f, m_VRes = 0.5f;
    float m_Scale = 1.0f;
    float m_Step = 1.0f;
    float m_CellWidth = 1.0f;
    float m_CellHeight = 1.0f;
    float m_LabelBand = 0.0f;
    float m_LabelIndent = 0.0f;

private:
    friend struct FieldDisplayTestAccess;

    // Pixel frame of one drawing target: the size the picture is centred in, the size
    // clicks are converted against, and half the room kept for the vertical labels.
    struct Target
    {
        int width = 0;
        int height = 0;
        int dcWidth = 0;
        int dcHeight = 0;
        int labelHalf = 0;
    };

    // Everything a drawing leaves behind that the pending measurement needs.
    struct Frame
    {
        float hMin, hMax, hRes, vMin, vMax, vRes;
        float scale, step, cellWidth, cellHeight, labelBand, labelIndent;
        Target target;
        wxSize keyRoom;
    };

    bool hasShownData() const;

    Target measureTarget(wxDC& dc, bool useDcSize);
    wxPoint toScreen(const Target& target, float h, float v) const;
    void fromScreen(const Target& target, wxPoint p, float& h, float& v) const;
    bool frameUsable() const;

    // The picture without the measurement being made; false when no frame could be set.
    bool drawPicture(wxDC& dc, bool useDcSize, bool printColours);
    void drawColourMap(wxDC& dc, bool printColours);
    void drawGrid(wxDC& dc, bool printColours);
    void drawTicks(wxDC& dc, bool printColours, wxSize label);
    void drawCaptions(wxDC& dc);
    void drawWires(wxDC& dc);
    void drawSegments(wxDC& dc, const std::vector<Line2D>& lines);
    // The radius and the grid-edge warning from `at` down, broken into lines of wrapWidth
    // when it is positive; drawn or only measured. Returns the y below them and, in widest,
    // the width of the longest line.
    int drawCaptionsTopLeft(wxDC& dc, bool printColours, wxPoint at, int wrapWidth, bool draw,
                            int* widest = nullptr);
    // Room kept free at the right and bottom of the target for key and identification.
    wxSize pictureMargins(wxDC& dc, bool useDcSize, bool printColours);
    // The measurement being made, in pixels of the current frame.
    struct PendingLine
    {
        wxPoint a;
        wxPoint b;
        wxString label;
    };
    PendingLine pendingLine() const;
    static wxRect pendingArea(const PendingLine& line, wxSize labelSize);
    // Draws the measurement being made; returns the area it may have touched.
    wxRect drawPendingMeasure(wxDC& dc);
    // What a move of the measuring line changes on the window.
    wxRect movedArea();

    // The window's repaint into m_PaintBuffer, which keeps its pixels between repaints.
    // While a measurement is being made the picture under it is kept in m_Picture: a move
    // only restores the area of the previous measuring line and draws the new one.
    // paintWindow tells whether it drew more than the measuring line.
    bool preparePaintBuffer();
    bool paintWindow(wxDC& dc);
    std::vector<std::uint32_t> pictureKey() const;
    Frame saveFrame() const;
    void restoreFrame(const Frame& frame);

    // The shown data sets with the power and margin they are shown at.
    std::vector<EnvelopeSource> shownSources() const;

    // The plan drawn instead of the XY plane; false when it is not shown.
    bool drawPlanInstead(wxDC& dc, bool useDcSize, bool printColours);
    // The window's last drawing showed the plan, and it is still shown: clicks go to it.
    bool planOnWindow() const;
    PlanView* m_Plan = nullptr;
    bool m_PlanSuppressed = false; // a field picture is drawn: the XY plane without the plan

    // True, after telling the user, when a view is too large for the envelope lattice.
    bool refuseHugeLattice(const std::vector<EnvelopeSource>& sources);
    void markGridEdges(const std::vector<EnvelopeSource>& sources);
    // What the envelopes depend on: the shown data sets, their contents, power and margin.
    std::vector<std::uint64_t> envelopeKey() const;

    // The key of the data the shown envelopes and radius were computed for.
    std::vector<std::uint64_t> m_EnvelopeKey;
    // The identification an exported or printed picture carries; empty on the window.
    wxString m_PictureTitle;
    // What the last drawing kept free of the map at the right and bottom of its target.
    wxSize m_KeyRoom;
    int m_KeyColumn = 0; // width of the column for key and captions in a picture for documents
    Target m_Target;
    wxBitmap m_PaintBuffer;
    wxBitmap m_Picture;
    std::vector<std::uint32_t> m_PictureKey;
    Frame m_PictureFrame{};
    bool m_PictureFramed = false;
    bool m_BufferHoldsPicture = false; // m_Picture plus a measuring line within m_PendingArea
    wxRect m_PendingArea;

    wxDECLARE_EVENT_TABLE();
};

// What a picture of near fields says about itself, whoever draws it (the field view, the
// site plan): the colour key of the data sets shown among `data`, drawn with its top left
// corner at `at` or only measured without it (the size it takes, empty when none is shown).
wxSize drawFieldLegend(wxDC& dc, const std::vector<ReadNEC*>& data, bool printColours,
                       const wxPoint* at);
// The window's narrower key, in a band along its bottom edge; likewise.
wxSize drawFieldKeyStrip(wxDC& dc, const std::vector<ReadNEC*>& data, bool printColours,
                         const wxPoint* at);
// Call sign, configuration, frequency, field kind, power and margin, and plane.
wxString fieldIdentification(const std::vector<EnvelopeSource>& sources, VIEWS view);
// A picture's title broken into lines no wider than `width`, between its parts.
std::vector<wxString> titleLines(wxDC& dc, const wxString& title, int width);
// The title along the picture's bottom edge, when there is one.
void drawPictureTitle(wxDC& dc, const wxString& title, bool printColours);
// `text` broken into lines no wider than `width` in the DC's font, between its parts
// (the pieces between separators); a part wider on its own keeps a line of its own.
std::vector<wxString> wrapParts(wxDC& dc, const wxString& text, const wxString& separator,
                                int width);
