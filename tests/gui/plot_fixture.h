#pragma once
// Data sets and panels for the field view's tests.
#include <functional>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "guitest.h"
#include "plot.h"
#include "readnec.h"

// Reaches the field view's internals that have no public face: the reference contour and
// the window's repaint.
struct FieldDisplayTestAccess
{
    static void literalBorders(FieldDisplay& d, std::vector<Line2D> (&out)[3])
    {
        d.computeBorders(out, nullptr, true);
    }
    static void fastBorders(FieldDisplay& d, std::vector<Line2D> (&out)[3])
    {
        d.computeBorders(out, nullptr, false);
    }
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

// A data set on a regular grid with every plane filled from functions of plane metres.
struct FieldBuilder
{
    bool electric = true;
    float frequency = 14.2f; // limits 28 V/m and 0.073 A/m
    unsigned n[3] = {9, 9, 9};
    float min[3] = {-2, -2, -2};
    float max[3] = {2, 2, 2};
    std::function<float(float, float)> xy = [](float, float) { return 0.0f; };
    std::function<float(float, float)> xz = [](float, float) { return 0.0f; };
    std::function<float(float, float)> yz = [](float, float) { return 0.0f; };

    float coord(int axis, unsigned i) const
    {
        return n[axis] > 1 ? min[axis] + i * (max[axis] - min[axis]) / (n[axis] - 1) : min[axis];
    }

    std::unique_ptr<ReadNEC> build() const
    {
        auto d = std::make_unique<ReadNEC>();
        d->isEField(electric);
        d->m_Frequency = frequency;
        d->setReferencePower(1.0f);
        d->setPower(1.0f);
        d->setSafetydB(0.0f);
        d->setNumX(n[0]);
        d->setNumY(n[1]);
        d->setNumZ(n[2]);
        d->m_MinX = min[0], d->m_MaxX = max[0];
        d->m_MinY = min[1], d->m_MaxY = max[1];
        d->m_MinZ = min[2], d->m_MaxZ = max[2];
        d->newNearField();
        for (unsigned i = 0; i < n[0]; ++i)
            for (unsigned j = 0; j < n[1]; ++j)
                d->setRawValueXY(i, j, xy(coord(0, i), coord(1, j)));
        for (unsigned i = 0; i < n[0]; ++i)
            for (unsigned k = 0; k < n[2]; ++k)
                d->setRawValueXZ(i, k, xz(coord(0, i), coord(2, k)));
        for (unsigned j = 0; j < n[1]; ++j)
            for (unsigned k = 0; k < n[2]; ++k)
                d->setRawValueYZ(j, k, yz(coord(1, j), coord(2, k)));
        return d;
    }
};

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

    // The picture as the window would show it, drawn into a bitmap of the client size.
    wxImage render(bool printColours = false)
    {
        wxBitmap bitmap(m_Panel->GetClientSize());
        wxMemoryDC dc(bitmap);
        dc.SetFont(m_Panel->GetFont());
        m_Panel->drawContent(dc, false, printColours);
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }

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
