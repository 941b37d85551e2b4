// The field view as a window: the measuring line, the buffered paint, the key of what the
// picture shows, and saving the picture as SVG or PNG.
#include <cstring>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>

#include "helpers.h"
#include "fieldview/plot.h"
#include "readnec.h"

namespace
{
void appendFloat(std::vector<std::uint32_t>& key, float x)
{
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    key.push_back(bits);
}

void appendLines(std::vector<std::uint32_t>& key, const std::vector<Line2D>& lines)
{
    key.push_back(static_cast<std::uint32_t>(lines.size()));
    for (const Line2D& l : lines)
    {
        appendFloat(key, l.x1);
        appendFloat(key, l.y1);
        appendFloat(key, l.x2);
        appendFloat(key, l.y2);
    }
}
} // namespace

FieldDisplay::PendingLine FieldDisplay::pendingLine() const
{
    float h1, v1, h2, v2;
    fromScreen(m_Target, m_MeasureStart, h1, v1);
    fromScreen(m_Target, m_MeasureEnd, h2, v2);
    const wxPoint a = toScreen(m_Target, h1, v1);
    const wxPoint b = toScreen(m_Target, h2, v2);
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = std::sqrt(dx * dx + dy * dy) / m_Scale;
    const wxSize shift(static_cast<int>(m_CellWidth / 2), static_cast<int>(m_CellHeight / 2));
    return PendingLine{a + shift, b + shift,
                       wxString::Format(_("%s m"), germanNumber(length, 1, 3))};
}

wxRect FieldDisplay::pendingArea(const PendingLine& line, wxSize text)
{
    // The line with its end bars and pens, and the label turned any way around its origin.
    wxRect area(line.a, line.b);
    area.Inflate(12);
    const int r = static_cast<int>(std::ceil(std::hypot(text.x, text.y))) + 4;
    const int mx = (line.a.x + line.b.x) / 2;
    const int my = (line.a.y + line.b.y) / 2;
    return area.Union(wxRect(mx - r, my - r, 2 * r + 1, 2 * r + 1));
}

wxRect FieldDisplay::drawPendingMeasure(wxDC& dc)
{
    const PendingLine line = pendingLine();
    plotMeasure(dc, line.a.x, line.a.y, line.b.x, line.b.y, line.label);
    // plotMeasure leaves the label font selected.
    return pendingArea(line, dc.GetTextExtent(line.label));
}

wxRect FieldDisplay::movedArea()
{
    // The window's picture is unchanged and shows the previous line in m_PendingArea.
    if (!m_BufferHoldsPicture || !m_PictureFramed)
        return wxRect(GetClientSize());
    restoreFrame(m_PictureFrame);
    const PendingLine line = pendingLine();
    int w = 0, h = 0;
    const wxFont font(wxFontInfo(8).Bold());
    GetTextExtent(line.label, &w, &h, nullptr, nullptr, &font);
    // A little more than the label needs, in case the window measures it smaller than a DC.
    wxRect area = pendingArea(line, wxSize(w + 8, h + 4));
    area.Union(m_PendingArea);
    return area.Intersect(wxRect(GetClientSize()));
}

void FieldDisplay::plotMeasure(wxDC& dc, int x1, int y1, int x2, int y2, wxString text)
{
    const int mx = (x1 + x2) / 2;
    const int my = (y1 + y2) / 2;
    const double a = std::atan2(double(x2 - x1), double(y2 - y1));
    double angle = a * 57.29578 - 90.0;
    if (angle <= -90.0 || angle >= 90.0)
        angle -= 180.0;

    dc.SetTextForeground(wxColour(128, 128, 255));
    dc.SetFont(wxFont(wxFontInfo(8).Bold()));

    // End bars 16 pixels long, across the line.
    const double c = 8 * std::cos(a);
    const double s = 8 * std::sin(a);
    auto strokes = [&]() {
        dc.DrawLine(x1, y1, x2, y2);
        dc.DrawLine(static_cast<int>(x1 + c), static_cast<int>(y1 - s), static_cast<int>(x1 - c),
                    static_cast<int>(y1 + s));
        dc.DrawLine(static_cast<int>(x2 + c), static_cast<int>(y2 - s), static_cast<int>(x2 - c),
                    static_cast<int>(y2 + s));
    };

    dc.SetPen(wxPen(*wxBLACK, 3));
    strokes();
    dc.SetTextBackground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.DrawRotatedText(text, mx, my, angle);
    dc.SetPen(wxPen(wxColour(128, 128, 255), 1));
    strokes();
}

void FieldDisplay::onPaint(wxPaintEvent&)
{
    if (!preparePaintBuffer())
    {
        wxPaintDC dc(this); // a paint event must always be answered with a paint DC
        return;
    }
    const bool whole = GetUpdateRegion().Contains(wxRect(GetClientSize())) == wxInRegion;
    bool redrawn;
    {
        wxBufferedPaintDC dc(this, m_PaintBuffer);
        redrawn = paintWindow(dc);
    }
    // A move asks to repaint only the area of the measuring line; if the picture under it
    // changed meanwhile, the rest of the window needs it as well.
    if (redrawn && !whole)
        Refresh(true, nullptr);
}

bool FieldDisplay::preparePaintBuffer()
{
    // Our own buffer of exactly the client size, so that the DC measures like the window.
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return false;
    if (!m_PaintBuffer.IsOk() || m_PaintBuffer.GetSize() != size)
    {
        m_PaintBuffer.Create(size);
        m_BufferHoldsPicture = false;
    }
    return true;
}

bool FieldDisplay::paintWindow(wxDC& dc)
{
    dc.SetFont(GetFont());
    if (m_MeasureState != 1 && m_MeasureState != 2)
    {
        m_Picture = wxBitmap();
        m_PictureKey.clear();
        m_BufferHoldsPicture = false;
        drawContent(dc, false, false);
        return true;
    }

    std::vector<std::uint32_t> key = pictureKey();
    if (!m_Picture.IsOk() || key != m_PictureKey)
    {
        m_Picture = wxBitmap();
        m_PictureKey.clear();
        m_BufferHoldsPicture = false;
        wxBitmap picture(dc.GetSize());
        wxMemoryDC mdc(picture);
        mdc.SetFont(dc.GetFont());
        m_PictureFramed = drawPicture(mdc, false, false);
        mdc.SelectObject(wxNullBitmap);
        m_Picture = picture;
        m_PictureKey.swap(key);
        m_PictureFrame = saveFrame();
    }
    else
    {
        restoreFrame(m_PictureFrame);
    }

    const bool redrawn = !m_BufferHoldsPicture;
    {
        wxMemoryDC picture(m_Picture);
        const wxRect area = m_BufferHoldsPicture ? m_PendingArea : wxRect(m_Picture.GetSize());
        if (!area.IsEmpty())
            dc.Blit(area.GetPosition(), area.GetSize(), &picture, area.GetPosition());
    }
    m_PendingArea = m_PictureFramed ? drawPendingMeasure(dc) : wxRect();
    m_PendingArea.Intersect(wxRect(m_Picture.GetSize()));
    m_BufferHoldsPicture = true;
    return redrawn;
}

std::vector<std::uint32_t> FieldDisplay::pictureKey() const
{
    // Everything the picture below the measuring line is drawn from.
    std::vector<std::uint32_t> key;
    const wxSize size = GetClientSize();
    key.push_back(static_cast<std::uint32_t>(size.x));
    key.push_back(static_cast<std::uint32_t>(size.y));
    key.push_back(static_cast<std::uint32_t>(m_ViewMode));
    key.push_back((m_ShowGrid ? 1u : 0u) | (m_ShowSimpleBorder ? 2u : 0u) |
                  (m_ShowBorder ? 4u : 0u) | (m_ShowField ? 8u : 0u) |
                  (m_ShowStructure ? 16u : 0u));
    key.push_back(m_GridEdge[m_ViewMode] ? 1u : 0u);
    appendFloat(key, m_SaveDistance);
    appendLines(key, m_Borders[m_ViewMode]);
    appendLines(key, m_SimpleBorders[m_ViewMode]);
    appendLines(key, m_Measures[m_ViewMode]);
    const wxFont font = GetFont();
    const wxString fontDesc = font.IsOk() ? font.GetNativeFontInfoDesc() : wxString();
    for (wxUniChar c : fontDesc)
        key.push_back(static_cast<std::uint32_t>(c.GetValue()));

    key.push_back(static_cast<std::uint32_t>(m_NearFields.size()));
    for (const ReadNEC* d : m_NearFields)
    {
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(d);
        key.push_back(static_cast<std::uint32_t>(address));
        key.push_back(static_cast<std::uint32_t>(static_cast<std::uint64_t>(address) >> 32));
        if (!isShown(d))
        {
            key.push_back(0);
            continue;
        }
        // The data with the power they are shown at.
        key.push_back(1);
        const std::uint64_t data = d->fingerprint();
        key.push_back(static_cast<std::uint32_t>(data));
        key.push_back(static_cast<std::uint32_t>(data >> 32));
        appendFloat(key, d->getPower());
    }
    return key;
}

FieldDisplay::Frame FieldDisplay::saveFrame() const
{
    return Frame{m_HMin,      m_HMax,        m_HRes,   m_VMin,      m_VMax,
                 m_VRes,      m_Scale,       m_Step,   m_CellWidth, m_CellHeight,
                 m_LabelBand, m_LabelIndent, m_Target, m_KeyRoom};
}

void FieldDisplay::restoreFrame(const Frame& f)
{
    m_HMin = f.hMin, m_HMax = f.hMax, m_HRes = f.hRes;
    m_VMin = f.vMin, m_VMax = f.vMax, m_VRes = f.vRes;
    m_Scale = f.scale, m_Step = f.step;
    m_CellWidth = f.cellWidth, m_CellHeight = f.cellHeight;
    m_LabelBand = f.labelBand, m_LabelIndent = f.labelIndent;
    m_Target = f.target;
    m_KeyRoom = f.keyRoom;
}

void FieldDisplay::saveSVG(wxString path)
{
    wxSVGFileDC dc(path, 1500, 1000, 150);
    // A picture for documents: on white, with its key and what it shows.
    m_PictureTitle = fieldIdentification(shownSources(), m_ViewMode);
    drawContent(dc, true, true);
    m_PictureTitle.clear();
}

void FieldDisplay::savePNG(wxString path)
{
    wxBitmap bitmap(1500, 1000, wxBITMAP_SCREEN_DEPTH);
    wxMemoryDC dc(bitmap);
    m_PictureTitle = fieldIdentification(shownSources(), m_ViewMode);
    drawContent(dc, true, true);
    m_PictureTitle.clear();
    dc.SelectObject(wxNullBitmap);
    bitmap.SaveFile(path, wxBITMAP_TYPE_PNG);
}
