// Drawing the field view: the picture, colour key, grid, ticks, captions, wires and envelopes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>

#include "fieldview/plot.h"
#include "helpers.h"
#include "readnec.h"
#include "siteplan/planview.h"

namespace
{
// Draws the field view into a window, a document picture or an SVG file. drawPicture clears the
// background, hands over to the site plan where that is shown, and otherwise works out the
// extents, margins, scale and target once; the layer functions then read this shared frame, so
// none of them may run before it is set. Layers go from the colour map up to measurements,
// captions and key, later ones covering earlier ones. drawTicks has to precede drawCaptions,
// because it leaves the offsets at which the axis captions are placed.
const char* const s_NoData = "Keine Daten zur Darstellung vorhanden. Bitte laden Sie ein Nahfeld …";

float clampUnit(float x)
{
    return std::min(std::max(x, 0.0f), 1.0f);
}

float clampChannel(float x)
{
    return std::min(std::max(x, 0.0f), 255.0f);
}

// Three multiplications give the eighth power, which lets colours fade quickly below the limit:
// 1.0 stays 1.0, 0.9 becomes about 0.43 and 0.75 about 0.10.
float pow8(float x)
{
    const float x2 = x * x;
    const float x4 = x2 * x2;
    return x4 * x4;
}

// Repeated addition that gives up where the coordinates are too large for the step to
// change them.
bool advance(float& x, float step)
{
    // A float near 16777216 has no room for a step of 0.5, so the sum equals x. Returning false
    // lets the caller leave its loop, which would otherwise not end.
    const float next = x + step;
    if (next == x)
        return false;
    x = next;
    return true;
}

// The cast works on the address, so another kind of context yields a null pointer instead of an
// exception.
bool isSVG(wxDC& dc)
{
    return dynamic_cast<wxSVGFileDC*>(&dc) != nullptr;
}

wxString viewCaption(VIEWS view, bool horizontal)
{
    switch (view)
    {
    case VIEW_YZ:
        return horizontal ? _("[Y]") : _("[Z]");
    case VIEW_XY:
        return horizontal ? _("[X]") : _("[Y]");
    case VIEW_XZ:
    default:
        return horizontal ? _("[X]") : _("[Z]");
    }
}

// h and v are the horizontal and vertical coordinates of the plane in view, in the order in which
// drawPicture assigns the extents: Y and Z for YZ, X and Y for XY, X and Z otherwise.
float planeValue(const ReadNEC* d, VIEWS view, float h, float v)
{
    switch (view)
    {
    case VIEW_YZ:
        return d->getValueInterpolatedYZ(h, v);
    case VIEW_XY:
        return d->getValueInterpolatedXY(h, v);
    case VIEW_XZ:
    default:
        return d->getValueInterpolatedXZ(h, v);
    }
}

} // namespace

// A measurement still in progress needs the frame set by drawPicture. It is therefore skipped when
// that returns false, as it does for the plan, for missing data and for an unusable frame.
void FieldDisplay::drawContent(wxDC& dc, bool useDcSize, bool printColours)
{
    if (drawPicture(dc, useDcSize, printColours) && (m_MeasureState == 1 || m_MeasureState == 2))
        drawPendingMeasure(dc);
}

bool FieldDisplay::drawPicture(wxDC& dc, bool useDcSize, bool printColours)
{
    const wxSize dcSize = dc.GetSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(printColours ? *wxWHITE_BRUSH : *wxBLACK_BRUSH);
    dc.DrawRectangle(0, 0, dcSize.x, dcSize.y);

    // The XY view with a site plan is drawn on the plan, in its scale.
    if (drawPlanInstead(dc, useDcSize, printColours))
        return false;
    if (m_NearFields.empty())
    {
        const wxString text(s_NoData);
        dc.SetTextForeground(wxColour(128, 0, 0));
        const wxSize window = GetSize();
        const wxSize extent = dc.GetTextExtent(text);
        dc.DrawText(text, window.x / 2 - extent.x / 2, window.y / 2 - extent.y / 2);
        return false;
    }

    // Earlier drawing may have left a clipping region or another raster operation on the context;
    // both are reset here, except for SVG output.
    if (!isSVG(dc))
    {
        dc.DestroyClippingRegion();
        dc.SetLogicalFunction(wxCOPY);
    }

    // Data sets that are all switched off (or empty) leave no frame: background only.
    if (!hasShownData())
        return false;

    float xmin, xmax, ymin, ymax, zmin, zmax;
    getBBox(xmin, xmax, ymin, ymax, zmin, zmax);
    // From here on the layers know just a horizontal and a vertical range; which axes these stand
    // for is decided here and in the other switches on the view, which must agree.
    switch (m_ViewMode)
    {
    case VIEW_YZ:
        m_HMin = ymin, m_HMax = ymax, m_VMin = zmin, m_VMax = zmax;
        break;
    case VIEW_XY:
        m_HMin = xmin, m_HMax = xmax, m_VMin = ymin, m_VMax = ymax;
        break;
    case VIEW_XZ:
    default:
        m_HMin = xmin, m_HMax = xmax, m_VMin = zmin, m_VMax = zmax;
        break;
    }
    m_HRes = m_VRes = 0.5f;

    // A sample label, measured in the font the context has now. drawTicks derives the smallest
    // tick spacing from its size.
    const wxSize label = dc.GetTextExtent(_(" +100.0 m "));
    // Besides returning the room to keep free, this sets m_KeyColumn, which places the key and
    // captions of a document picture further down.
    m_KeyRoom = pictureMargins(dc, useDcSize, printColours);
    setScale(dc, useDcSize);
    // Rounded up so that neighbouring cells touch or overlap rather than leave gaps: 12.3 pixels
    // per metre and a step of 0.5 m give 6.15, hence 7 pixels.
    m_CellWidth = m_CellHeight = std::ceil(m_Scale * m_Step);
    if (!frameUsable())
        return false;
    // Measured once with the tick font, so that every position of this drawing uses the
    // same frame whatever font a measuring label leaves selected.
    m_Target = measureTarget(dc, useDcSize);

    // The filled cells come first, as they would hide grid lines, wires and envelopes drawn before
    // them.
    if (m_ShowField)
        drawColourMap(dc, printColours);
    if (m_ShowGrid)
        drawGrid(dc, printColours);
    drawTicks(dc, printColours, label);
    drawCaptions(dc);
    if (m_ShowStructure)
        drawWires(dc);
    if (m_ShowBorder)
    {
        dc.SetPen(wxPen(wxColour(255, 0, 0), 3));
        drawSegments(dc, m_Borders[m_ViewMode]);
    }
    if (m_ShowSimpleBorder)
    {
        dc.SetPen(wxPen(wxColour(255, 128, 0), 3));
        drawSegments(dc, m_SimpleBorders[m_ViewMode]);
    }

    // toScreen gives the corner from which a cell is drawn; half a cell moves lines to the cell's
    // centre. Fractions are dropped, so a cell of 7 pixels shifts by 3.
    const int sx = static_cast<int>(m_CellWidth / 2);
    const int sy = static_cast<int>(m_CellHeight / 2);
    for (const Line2D& m : m_Measures[m_ViewMode])
    {
        // Taken from the data coordinates, not from pixels, so the label does not depend on the
        // scale or on rounding. Offsets of 3 and 4 give 5.
        const double length =
            std::sqrt(double(m.x1 - m.x2) * (m.x1 - m.x2) + double(m.y1 - m.y2) * (m.y1 - m.y2));
        const wxPoint a = toScreen(m_Target, m.x1, m.y1);
        const wxPoint b = toScreen(m_Target, m.x2, m.y2);
        plotMeasure(dc, a.x + sx, a.y + sy, b.x + sx, b.y + sy,
                    wxString::Format(_("%s m"), germanNumber(length, 2, 3)));
    }

    if (useDcSize)
    {
        // A picture for documents: key and captions one below the other in the column kept
        // for them at the right, so that none covers the map.
        const wxPoint at(dcSize.x - m_KeyColumn - 8, 8);
        wxSize key;
        if (m_ShowField)
            key = drawFieldLegend(dc, m_NearFields, printColours, &at);
        // Without a key the captions move up to the top of the column.
        const int gap = key.y > 0 ? key.y + 12 : 0;
        drawCaptionsTopLeft(dc, printColours, at + wxSize(0, gap), m_KeyColumn, true);
    }
    else
    {
        // Over the window's picture, as ever; the key in the band kept at the bottom.
        drawCaptionsTopLeft(dc, printColours, wxPoint(16, 16), 0, true);
        if (m_ShowField)
        {
            // The first call has no position and just measures; the height it returns places the
            // strip at the bottom edge for the second call.
            const wxSize key = drawFieldKeyStrip(dc, m_NearFields, printColours, nullptr);
            const wxPoint at(8, dcSize.y - key.y - 4);
            drawFieldKeyStrip(dc, m_NearFields, printColours, &at);
        }
    }
    drawPictureTitle(dc, m_PictureTitle, printColours);
    return true;
}

bool FieldDisplay::drawPlanInstead(wxDC& dc, bool useDcSize, bool printColours)
{
    // Cleared ahead of the test below, so it is also reset when the plan is not shown. Drawing a
    // document picture leaves the window's flag alone.
    if (m_Plan && !useDcSize)
        m_Plan->m_OnWindow = false;
    if (!planShown())
        return false;
    PlanLook look;
    look.printColours = printColours;
    look.field = m_ShowField;
    look.envelopes = m_ShowBorder;
    look.wires = m_ShowStructure;
    m_Plan->draw(dc, useDcSize ? dc.GetSize() : GetClientSize(), !useDcSize, look, m_PictureTitle);
    return true;
}

// Measures and draws with the same code, so that both agree on line breaks. The result is the y
// below the last caption: pictureMargins passes a zero origin and draw as false, and so reads it
// as a height, zero meaning no caption. A wrapWidth of zero keeps each caption on one line, and
// widest receives the longest line's width.
int FieldDisplay::drawCaptionsTopLeft(wxDC& dc, bool printColours, wxPoint at, int wrapWidth,
                                      bool draw, int* widest)
{
    if (widest)
        *widest = 0;
    const wxColour foreground = dc.GetTextForeground();
    const wxFont font = dc.GetFont();
    dc.SetFont(wxFont(wxFontInfo(10).Bold()));
    // Within a column a caption is broken between words, without its leading blank.
    int y = at.y;
    auto put = [&](const wxString& text) {
        const std::vector<wxString> lines =
            wrapWidth <= 0 ? std::vector<wxString>{text}
                           : wrapParts(dc, text.Strip(wxString::both), " ", wrapWidth);
        for (const wxString& line : lines)
        {
            if (draw)
                dc.DrawText(line, at.x, y);
            const wxSize extent = dc.GetTextExtent(line);
            if (widest)
                *widest = std::max(*widest, extent.x);
            y += extent.y;
        }
    };
    // The distance is -1 while unknown, which suppresses the caption.
    if (m_ShowSimpleBorder && m_SaveDistance > 0)
    {
        const wxString text = wxString::Format(_(L" Radius vereinfachte Einhüllende: %s Meter"),
                                               safetyDistanceText(m_SaveDistance));
        dc.SetTextForeground(wxColour(255, 128, 0));
        put(text);
        y += 4;
    }
    // An envelope that runs off the computed grid is no complete answer: say so.
    const bool envelopeShown = (m_ShowBorder && !m_Borders[m_ViewMode].empty()) ||
                               (m_ShowSimpleBorder && m_SaveDistance > 0);
    // The flag belongs to the plane in view, so the warning can come and go as the view changes.
    // The simplified envelope counts as shown by its distance, not by its lines.
    if (envelopeShown && m_GridEdge[m_ViewMode])
    {
        // A solid background keeps the red warning legible where it lies over the colour map.
        if (draw)
        {
            dc.SetTextForeground(wxColour(255, 0, 0));
            dc.SetTextBackground(printColours ? *wxWHITE : *wxBLACK);
            dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        }
        for (const wxString& caption :
             {wxString(_(L" Achtung: Der Grenzwert wird am Rand des Rechengitters erreicht.")),
              wxString(_(L" Das Gitter ist zu klein, der Abstand ist nur eine Untergrenze."))})
            put(caption);
    }
    dc.SetTextForeground(foreground);
    dc.SetFont(font);
    return y;
}

// Colours each step of the plane by the highest share of the limit among the shown data sets,
// separately for electric and magnetic fields. Shares of one kind are not added: electric shares
// of 0.6 and 0.9 give 0.9. cellColour then mixes the two kinds.
void FieldDisplay::drawColourMap(wxDC& dc, bool printColours)
{
    struct Shown
    {
        const ReadNEC* data;
        float limit;
        bool electric;
    };
    // Selection, limit and kind are read once here instead of again for every cell.
    std::vector<Shown> shown;
    for (const ReadNEC* d : m_NearFields)
        if (isShown(d))
            shown.push_back({d, d->getLimit(), d->isEField()});

    dc.SetPen(*wxTRANSPARENT_PEN);
    const int width = static_cast<int>(m_CellWidth);
    const int height = static_cast<int>(m_CellHeight);
    wxColour current;
    for (float h = m_HMin; h <= m_HMax;)
    {
        for (float v = m_VMin; v <= m_VMax;)
        {
            float e = 0.0f;
            float hf = 0.0f;
            for (const Shown& s : shown)
            {
                const float ratio = planeValue(s.data, m_ViewMode, h, v) / s.limit;
                float& target = s.electric ? e : hf;
                target = std::max(target, ratio);
            }
            wxColour colour;
            if (cellColour(e, hf, printColours, colour))
            {
                // Neighbouring cells often share a colour, so the brush is replaced just when it
                // changes. The invalid initial colour forces the first brush.
                if (!current.IsOk() || colour != current)
                {
                    dc.SetBrush(wxBrush(colour));
                    current = colour;
                }
                const wxPoint p = toScreen(m_Target, h, v);
                dc.DrawRectangle(p.x, p.y, width, height);
            }
            if (!advance(v, m_Step))
                break;
        }
        if (!advance(h, m_Step))
            break;
    }
}

// Turns two shares of the limit into a colour, and is used by the keys as well, so that they match
// the map. At the electric limit alone it gives (255, 128, 85) in print colours and (200, 100, 0)
// on black; a share of 0.75 on black gives a faint (20, 10, 0). False means that the cell is left
// as background.
bool FieldDisplay::cellColour(float e, float hf, bool printColours, wxColour& colour)
{
    e = clampUnit(pow8(e));
    hf = clampUnit(pow8(hf));
    float red, green, blue;
    if (printColours)
    {
        // Each kind takes away the other's end of the spectrum, and the sum lowers green. With
        // both at the limit the result is (170, 1, 170).
        const float sum = e + hf;
        const float t = sum * 127.0f * 0.6666667f;
        red = 255.0f + t - 254.0f * hf;
        green = 255.0f - 127.0f * sum;
        blue = 255.0f + t - 254.0f * e;
    }
    else
    {
        red = 200.0f * e;
        green = 100.0f * (e + hf);
        blue = 200.0f * hf;
    }
    // Needed before the conversion to bytes: red reaches about 339 at the electric limit in print
    // colours.
    red = clampChannel(red);
    green = clampChannel(green);
    blue = clampChannel(blue);
    // On black, two zero shares end here. In print colours a zero field passes and is drawn white.
    if (!(red > 0 || blue > 0))
        return false;
    colour = wxColour(static_cast<unsigned char>(red), static_cast<unsigned char>(green),
                      static_cast<unsigned char>(blue));
    return true;
}

void FieldDisplay::drawGrid(wxDC& dc, bool printColours)
{
    dc.SetPen(wxPen(printColours ? wxColour(192, 192, 192) : wxColour(56, 56, 56), 1));
    // Cells extend right and down from their corner, so the lines run one step past the right end
    // and start one step below the lower end. A range of 0 to 10 with a step of 0.5 gets upright
    // lines from 0 to 10.5.
    for (float h = m_HMin; h <= m_HMax + m_Step;)
    {
        dc.DrawLine(toScreen(m_Target, h, m_VMin - m_Step), toScreen(m_Target, h, m_VMax));
        if (!advance(h, m_Step))
            break;
    }
    for (float v = m_VMin - m_Step; v <= m_VMax;)
    {
        dc.DrawLine(toScreen(m_Target, m_HMin, v), toScreen(m_Target, m_HMax + m_Step, v));
        if (!advance(v, m_Step))
            break;
    }
}

void FieldDisplay::drawTicks(wxDC& dc, bool printColours, wxSize label)
{
    const wxColour colour = printColours ? *wxBLACK : wxColour(128, 128, 128);
    dc.SetPen(wxPen(colour, 1));
    dc.SetTextForeground(colour);
    const int cellW = static_cast<int>(m_CellWidth);
    const int cellH = static_cast<int>(m_CellHeight);
    // drawCaptions uses this as the distance from the lower edge to the horizontal caption, which
    // clears the tick and its label.
    m_LabelBand = label.y + 20;

    // Round values through 0, no closer than a label's width (height, upright): labels never
    // overlap. A label that would reach past the picture's edge is left out, its tick kept.
    const AxisTicks across = roundTicks(m_HMin, m_HMax, label.x / m_Scale);
    // The spacing passed to roundTicks is in data units: a label 60 pixels wide at 20 pixels per
    // metre asks for at least 3 m between ticks.
    for (double h : across.values)
    {
        const wxPoint p = toScreen(m_Target, float(h), m_VMin);
        const int x = p.x + cellW / 2;
        const int y = p.y + cellH;
        dc.DrawLine(x, y, x, y + 6);
        const wxString text = germanNumber(h, across.decimals) + " m";
        const wxSize size = dc.GetTextExtent(text);
        if (x - size.x / 2 >= 0 && x - size.x / 2 + size.x <= m_Target.width)
            dc.DrawText(text, x - size.x / 2, y + 10);
    }

    // SVG text gets a different vertical offset below: a label 20 pixels high starts 16 pixels
    // above its tick instead of 10.
    const bool svg = isSVG(dc);
    // The vertical caption stands left of the widest label.
    int widest = dc.GetTextExtent("0,0 m").x;
    // Twice the label height, which leaves about a line of space between labels.
    const AxisTicks up = roundTicks(m_VMin, m_VMax, 2 * label.y / m_Scale);
    for (double v : up.values)
    {
        const wxPoint p = toScreen(m_Target, m_HMin, float(v));
        const int y = p.y + cellH / 2;
        dc.DrawLine(p.x, y, p.x - 6, y);
        const wxString text = germanNumber(v, up.decimals) + " m";
        const wxSize size = dc.GetTextExtent(text);
        const int top = static_cast<int>(y - size.y * (svg ? 0.8 : 0.5));
        if (p.x - 16 - size.x >= 0 && top >= 0 && top + size.y <= m_Target.height)
        {
            dc.DrawText(text, p.x - 16 - size.x, top);
            // Labels left out for lack of room do not push the caption outwards.
            widest = std::max(widest, size.x);
        }
    }
    // Negative, as it points left from the axis: a widest label of 40 pixels gives -76. Labels end
    // 16 pixels from the axis, so 20 pixels remain between the widest one and this position.
    m_LabelIndent = -36 - widest;
}

// Relies on m_LabelBand and m_LabelIndent from the drawTicks call of the same drawing; older
// values would place the captions for another label width.
void FieldDisplay::drawCaptions(wxDC& dc)
{
    const wxFont saved = dc.GetFont();
    dc.SetFont(wxFont(wxFontInfo(10).Bold()));
    const int cellW = static_cast<int>(m_CellWidth);
    const int cellH = static_cast<int>(m_CellHeight);

    const wxString horizontal = viewCaption(m_ViewMode, true);
    wxPoint p = toScreen(m_Target, (m_HMin + m_HMax) * 0.5f, m_VMin);
    int cx = p.x + cellW / 2;
    int cy = p.y + cellH + static_cast<int>(m_LabelBand);
    wxSize size = dc.GetTextExtent(horizontal);
    dc.DrawText(horizontal, cx - size.x / 2, cy - size.y / 2);

    const wxString vertical = viewCaption(m_ViewMode, false);
    p = toScreen(m_Target, m_HMin, (m_VMin + m_VMax) * 0.5f);
    cx = p.x + cellW / 2 + static_cast<int>(m_LabelIndent);
    cy = p.y + cellH;
    size = dc.GetTextExtent(vertical);
    dc.DrawText(vertical, cx - size.x / 2, cy - size.y / 2);

    dc.SetFont(saved);
}

void FieldDisplay::drawWires(wxDC& dc)
{
    const int sx = static_cast<int>(m_CellWidth / 2);
    const int sy = static_cast<int>(m_CellHeight / 2);
    const wxPen pens[2] = {wxPen(*wxBLACK, 5), wxPen(*wxWHITE, 3)};
    // A wide black pass under a narrower white one outlines the wires. Running the pens in the
    // outer loop draws every outline before any white core, so that crossing wires do not cut each
    // other.
    for (const wxPen& pen : pens)
    {
        dc.SetPen(pen);
        for (const ReadNEC* d : m_NearFields)
        {
            if (!isShown(d))
                continue;
            for (unsigned i = 0; i < d->getGeometrySize(); ++i)
            {
                // The coordinate across the plane is dropped, so wires are projected whatever
                // their depth, and one at right angles to the plane shrinks to a point.
                float x1, y1, z1, x2, y2, z2;
                d->getGeometry(static_cast<int>(i), x1, y1, z1, x2, y2, z2);
                wxPoint a, b;
                switch (m_ViewMode)
                {
                case VIEW_YZ:
                    a = toScreen(m_Target, y1, z1), b = toScreen(m_Target, y2, z2);
                    break;
                case VIEW_XY:
                    a = toScreen(m_Target, x1, y1), b = toScreen(m_Target, x2, y2);
                    break;
                case VIEW_XZ:
                default:
                    a = toScreen(m_Target, x1, z1), b = toScreen(m_Target, x2, z2);
                    break;
                }
                dc.DrawLine(a.x + sx, a.y + sy, b.x + sx, b.y + sy);
            }
        }
    }
}

// Draws with the pen the caller has selected, which is how both kinds of envelope share it. The
// lines are in the plane's data coordinates and get the same half-cell shift as wires and
// measurements, so that they line up.
void FieldDisplay::drawSegments(wxDC& dc, const std::vector<Line2D>& lines)
{
    const int sx = static_cast<int>(m_CellWidth / 2);
    const int sy = static_cast<int>(m_CellHeight / 2);
    for (const Line2D& l : lines)
    {
        const wxPoint a = toScreen(m_Target, l.x1, l.y1);
        const wxPoint b = toScreen(m_Target, l.x2, l.y2);
        dc.DrawLine(a.x + sx, a.y + sy, b.x + sx, b.y + sy);
    }
}
