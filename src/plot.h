#pragma once
#include <vector>

#include <wx/panel.h>

class ReadNEC;
class wxDC;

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

    void onPaint(wxPaintEvent& event);
    void onMouseRight(wxMouseEvent& event);
    void onMouseLeft(wxMouseEvent& event);
    void onMouseMove(wxMouseEvent& event);
    void onToggleGrid(wxCommandEvent& event);
    void onToggleField(wxCommandEvent& event);
    void onToggleBorder(wxCommandEvent& event);
    void onToggleSBorder(wxCommandEvent& event);
    void onToggleStructure(wxCommandEvent& event);
    void onSize(wxSizeEvent& event);
    void onErase(wxEraseEvent& event);

    // Segment of each of the 16 corner patterns of a contour cell, in cell units
    // (x1, y1, x2, y2); patterns 0 and 15 have none.
    static const float m_Table[16][4];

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
    VIEWS m_ViewMode = VIEW_XZ;
    float m_HMin = 0.0f;
    float m_HMax = 0.0f;
    float m_HRes = 0.5f;
    float m_VMin = 0.0f;
    float m_VMax = 0.0f;
    float m_VRes = 0.5f;
    float m_Scale = 1.0f;
    float m_Step = 1.0f;
    float m_CellWidth = 1.0f;
    float m_CellHeight = 1.0f;
    float m_LabelBand = 0.0f;
    float m_LabelIndent = 0.0f;

private:
    wxDECLARE_EVENT_TABLE();
};
