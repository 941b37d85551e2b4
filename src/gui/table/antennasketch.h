#pragma once
// A small drawing of an antenna model: the wires from above and from the side, with the
// ground and the feed point, so that a user sees what the numbers they typed describe.
#include <wx/colour.h>
#include <wx/window.h>

#include "antenna.h"

class wxDC;

namespace sketch
{
// The colours the drawing uses, so that a picture of it can be read back.
const wxColour kWire(20, 60, 160);
const wxColour kFeed(220, 0, 0);
const wxColour kGround(150, 110, 60);
const wxColour kBackground(255, 255, 255);
} // namespace sketch

// Draws the model into `area`: the view from above on the left half, the side view on the
// right, each scaled to fit. Without wires only the ground and the captions are drawn.
void drawAntennaSketch(wxDC& dc, const wxRect& area, const AntennaModel& model);

// The window showing the sketch of the model it was last given.
class AntennaSketch : public wxWindow
{
public:
    AntennaSketch(wxWindow* parent, const wxSize& size);

    // Shows this model; an empty one (no wires) where the values give none.
    void setModel(const AntennaModel& model);
    const AntennaModel& model() const { return m_Model; }

private:
    void onPaint(wxPaintEvent& event);

    AntennaModel m_Model;
};
