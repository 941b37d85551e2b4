#pragma once
// Data sets and panels for the field view's tests.
#include <functional>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "core/field_builder.h"
#include "guitest.h"
#include "fieldview/plot.h"
#include "readnec.h"

// Reaches the field view's internals that have no public face: the window's repaint.
struct FieldDisplayTestAccess
{
    // What the window's repaint leaves in its buffer.
    static wxImage paintWindow(FieldDisplay& d)
    {
        if (!d.preparePaintBuffer())
            return wxImage();
        {
            wxMemoryDC dc(d.m_PaintBuffer);
            d.paintWindow(dc);
        }
        return d.m_PaintBuffer.ConvertToImage();
    }
    // The area a move of the measuring line asks the window to repaint.
    static wxRect movedArea(FieldDisplay& d) { return d.movedArea(); }
};

// The picture as the window would show it, drawn into a bitmap of the client size.
inline wxImage renderField(FieldDisplay& panel, bool printColours = false)
{
    wxBitmap bitmap(panel.GetClientSize());
    wxMemoryDC dc(bitmap);
    dc.SetFont(panel.GetFont());
    panel.drawContent(dc, false, printColours);
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

// A panel on the hidden test frame, destroyed with the fixture.
class PanelFixture
{
public:
    explicit PanelFixture(wxSize size = wxSize(360, 360))
    {
        m_Panel = new FieldDisplay(testFrame(), m_Fields);
        m_Panel->SetSize(size);
    }
    ~PanelFixture() { m_Panel->Destroy(); }

    ReadNEC* add(std::unique_ptr<ReadNEC> d)
    {
        m_Owned.push_back(std::move(d));
        m_Fields.push_back(m_Owned.back().get());
        return m_Fields.back();
    }

    FieldDisplay& panel() { return *m_Panel; }
    std::vector<ReadNEC*>& fields() { return m_Fields; }

    wxImage render(bool printColours = false) { return renderField(*m_Panel, printColours); }

private:
    std::vector<std::unique_ptr<ReadNEC>> m_Owned;
    std::vector<ReadNEC*> m_Fields;
    FieldDisplay* m_Panel;
};

// The program registers the image handlers at start; the tests do it here.
inline void ensurePngHandler()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

inline wxColour pixel(const wxImage& image, wxPoint p)
{
    return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
}
