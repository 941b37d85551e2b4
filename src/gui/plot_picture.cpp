// Pictures of chosen data sets with their own envelopes, drawn without the window's state.
#include <algorithm>

#include "plot.h"
#include "readnec.h"

namespace
{
// A data set's own settings, put back after a picture.
struct DataState
{
    ReadNEC* data;
    bool plot;
    float power;
    float safetydB;
};
} // namespace

void FieldDisplay::drawFieldPicture(wxDC& dc, const FieldPicture& picture, bool printColours)
{
    // Everything the window shows of its own is set aside, and put back before anything
    // else can draw the window.
    const bool flags[5] = {m_ShowGrid, m_ShowSimpleBorder, m_ShowBorder, m_ShowField,
                           m_ShowStructure};
    const float saveDistance = m_SaveDistance;
    const int measureState = m_MeasureState;
    const VIEWS view = m_ViewMode;
    bool gridEdge[3];
    std::copy(m_GridEdge, m_GridEdge + 3, gridEdge);
    const Frame frame = saveFrame();
    std::vector<Line2D> borders[3], simpleBorders[3], measures[3];
    for (int v = 0; v < 3; ++v)
    {
        borders[v].swap(m_Borders[v]);
        simpleBorders[v].swap(m_SimpleBorders[v]);
        measures[v].swap(m_Measures[v]);
        if (picture.borders)
            m_Borders[v] = picture.borders[v];
        if (picture.simpleBorders)
            m_SimpleBorders[v] = picture.simpleBorders[v];
        m_GridEdge[v] = picture.gridEdge[v];
    }
    std::vector<ReadNEC*> listed;
    listed.swap(m_NearFields);
    std::vector<DataState> states;
    for (ReadNEC* d : listed)
        if (d)
            states.push_back({d, d->m_Plot, d->getPower(), d->getSafetydB()});
    for (const EnvelopeSource& s : picture.sources)
    {
        if (!s.data)
            continue;
        states.push_back({s.data, s.data->m_Plot, s.data->getPower(), s.data->getSafetydB()});
        s.data->m_Plot = true;
        s.data->setPower(s.power);
        s.data->setSafetydB(s.safetydB);
        m_NearFields.push_back(s.data);
    }

    m_ShowGrid = m_ShowSimpleBorder = m_ShowBorder = m_ShowField = m_ShowStructure = true;
    m_SaveDistance = picture.radius;
    m_MeasureState = 0;
    m_ViewMode = picture.view;
    drawContent(dc, true, printColours);

    // Backwards, so that a data set met twice ends with its own settings.
    for (auto s = states.rbegin(); s != states.rend(); ++s)
    {
        s->data->m_Plot = s->plot;
        s->data->setPower(s->power);
        s->data->setSafetydB(s->safetydB);
    }
    m_NearFields.swap(listed);
    for (int v = 0; v < 3; ++v)
    {
        m_Borders[v].swap(borders[v]);
        m_SimpleBorders[v].swap(simpleBorders[v]);
        m_Measures[v].swap(measures[v]);
    }
    std::copy(gridEdge, gridEdge + 3, m_GridEdge);
    m_ShowGrid = flags[0], m_ShowSimpleBorder = flags[1], m_ShowBorder = flags[2];
    m_ShowField = flags[3], m_ShowStructure = flags[4];
    m_SaveDistance = saveDistance;
    m_MeasureState = measureState;
    m_ViewMode = view;
    restoreFrame(frame);
}
