// The field view's envelope commands: the progress dialog around the computations of the
// envelope unit, for the data sets the view shows.
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

#include "plot.h"
#include "readnec.h"

// Runs the envelope commands of the field view. Each command leaves at once without near-field
// data, then collects the shown data sets with their power and margin and refuses a lattice that
// is too large. Otherwise it hands the sources to the computing function behind a progress dialog.
// The results stay in the view's members, and the grid edge flags are set from the same sources,
// so that they belong to the stored result.
const float (&FieldDisplay::m_Table)[16][4] = kContourTable;

namespace
{
const int s_ProgressStyle =
    wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME | wxPD_SMOOTH | wxPD_REMAINING_TIME;

// A progress dialog for one computation, with the rest of the program disabled meanwhile:
// the dialog lets events through while it updates, and the user must not change the data
// under the computation.
class ProgressWindow
{
public:
    explicit ProgressWindow(const wxString& text)
        : m_Dialog(text, text, 100, nullptr, s_ProgressStyle), m_Disabler(&m_Dialog)
    {
    }
    // Runs before the members go, so the dialog is hidden while the other windows are still
    // disabled.
    ~ProgressWindow() { m_Dialog.Hide(); }

    EnvelopeProgress callback()
    {
        // The function holds a bare pointer to this object, so it must not be called after the
        // ProgressWindow is gone.
        return [this](int percent) { return m_Dialog.Update(percent); };
    }

private:
    // Must stay declared before m_Disabler, which is given its address as the one window to leave
    // enabled. Destruction runs the other way round, so the windows are enabled again before the
    // dialog is destroyed.
    wxProgressDialog m_Dialog;
    wxWindowDisabler m_Disabler;
};
} // namespace

std::vector<EnvelopeSource> FieldDisplay::shownSources() const
{
    std::vector<EnvelopeSource> sources;
    // Keeps the order of m_NearFields. The result can be empty although data sets are loaded, when
    // none of them is shown.
    for (ReadNEC* d : m_NearFields)
        if (isShown(d))
            sources.push_back({d, d->getPower(), d->getSafetydB()});
    return sources;
}

bool FieldDisplay::refuseHugeLattice(const std::vector<EnvelopeSource>& sources)
{
    if (!envelopeLatticeTooLarge(sources))
        return false;
    wxMessageBox(_(L"Der Bereich der Nahfelddaten ist zu groß, um die Einhüllende zu berechnen."),
                 wxMessageBoxCaptionStr, wxOK | wxCENTRE, this);
    return true;
}

void FieldDisplay::calculateBorder()
{
    if (m_NearFields.empty())
        return;
    const std::vector<EnvelopeSource> sources = shownSources();
    if (refuseHugeLattice(sources))
    {
        // Old curves would otherwise stay on screen as if they belonged to the data now shown.
        for (std::vector<Line2D>& lines : m_Borders)
            lines.clear();
        Refresh(true, nullptr);
        return;
    }
    {
        // The inner block ends the dialog and enables the windows again before the view is marked
        // and redrawn.
        ProgressWindow progress(_(L"Bestimme Einhüllende..."));
        computeBorders(sources, m_Borders, progress.callback());
    }
    markGridEdges(sources);
    m_ShowBorder = true;
    Refresh(true, nullptr);
}

void FieldDisplay::estimateSaveDistance()
{
    if (m_NearFields.empty())
        return;
    const std::vector<EnvelopeSource> sources = shownSources();
    if (refuseHugeLattice(sources))
    {
        m_SaveDistance = -1.0f; // not known, as after clearing the envelopes
        return;
    }
    ProgressWindow progress(_("Bestimme Sicherheitsabstand..."));
    computeSaveDistance(sources, m_SaveDistance, progress.callback());
    markGridEdges(sources);
}

void FieldDisplay::markGridEdges(const std::vector<EnvelopeSource>& sources)
{
    // The view's enumerator is also the index into m_GridEdge.
    for (VIEWS v : {VIEW_XZ, VIEW_YZ, VIEW_XY})
        m_GridEdge[v] = limitAtGridEdge(sources, v);
}

void FieldDisplay::clearEnvelopes()
{
    for (std::vector<Line2D>& lines : m_Borders)
        lines.clear();
    for (std::vector<Line2D>& lines : m_SimpleBorders)
        lines.clear();
    m_SaveDistance = -1.0f;
    for (bool& edge : m_GridEdge)
        edge = false;
    Refresh(true, nullptr);
}

void FieldDisplay::estimateBorderSimple()
{
    if (m_NearFields.empty())
        return;
    const std::vector<EnvelopeSource> sources = shownSources();
    if (refuseHugeLattice(sources))
    {
        // The simplified envelope is built from this distance, so both are dropped together.
        m_SaveDistance = -1.0f;
        for (std::vector<Line2D>& lines : m_SimpleBorders)
            lines.clear();
        Refresh(true, nullptr);
        return;
    }
    // Has to come first: it sets the m_SaveDistance that computeSimpleBorders takes below, and the
    // grid edge flags with it. Its own progress dialog is closed before the next one opens.
    estimateSaveDistance();
    {
        ProgressWindow progress(_(L"Bestimme vereinfachte Einhüllende..."));
        computeSimpleBorders(sources, m_SaveDistance, m_SimpleBorders, progress.callback());
    }
    m_ShowSimpleBorder = true;
    Refresh(true, nullptr);
}
