// The field view's envelope commands: the progress dialog around the computations of the
// envelope unit, for the data sets the view shows.
#include <algorithm>
#include <iterator>

#include <wx/msgdlg.h>

#include "fieldview/plot.h"
#include "progress.h"
#include "readnec.h"
#include "siteplan/planview.h"

// Runs the envelope computations for the data sets the view currently shows and keeps their
// results in the view: the full borders, the safety distance and the simplified borders. Each
// command takes one snapshot of the shown sources, gives up if their lattice is too large,
// computes under a progress dialog, and then stores a key of those sources. dataChanged compares
// that key with a fresh one and clears results that no longer belong to the data. The simplified
// borders are built from the safety distance, so that is computed first.
const float (&FieldDisplay::m_Table)[16][4] = kContourTable;

std::vector<EnvelopeSource> FieldDisplay::shownSources() const
{
    std::vector<EnvelopeSource> sources;
    for (ReadNEC* d : m_NearFields)
        if (isShown(d))
            sources.push_back({d, d->getPower(), d->getSafetydB()});
    return sources;
}

// True means refused, with the user already told. The caller must then drop its own stale results,
// since nothing is reset here.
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
        // Lines from an earlier run would otherwise stay on screen as if they answered this
        // request.
        for (std::vector<Line2D>& lines : m_Borders)
            lines.clear();
        Refresh(true, nullptr);
        return;
    }
    {
        // The inner block ends the dialog's life before the view is marked and redrawn.
        ProgressWindow progress(_(L"Bestimme Einhüllende..."));
        const EnvelopeProgress report = progress.callback();
        // With a plan, each configuration's own envelope as well: each stands at its place.
        const bool plan = planShown();
        // With a plan the two computations share one bar: 40 percent of the first shows as 20, 40
        // percent of the second as 70. Without a callback the lambda returns true.
        computeBorders(sources, m_Borders, [&](int percent) {
            return !report || report(plan ? percent / 2 : percent);
        });
        if (plan)
            m_Plan->computeEnvelopes(
                [&](int percent) { return !report || report(50 + percent / 2); });
    }
    markGridEdges(sources);
    m_EnvelopeKey = envelopeKey();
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
    m_EnvelopeKey = envelopeKey();
}

// Sets a flag for each of the three planes, not just the one in view, so that switching the view
// needs no new computation.
void FieldDisplay::markGridEdges(const std::vector<EnvelopeSource>& sources)
{
    for (VIEWS v : {VIEW_XZ, VIEW_YZ, VIEW_XY})
        m_GridEdge[v] = limitAtGridEdge(sources, v);
}

void FieldDisplay::clearEnvelopes()
{
    for (std::vector<Line2D>& lines : m_Borders)
        lines.clear();
    for (std::vector<Line2D>& lines : m_SimpleBorders)
        lines.clear();
    // A negative distance stands for "not known"; dataChanged and the captions test for values
    // above zero.
    m_SaveDistance = -1.0f;
    for (bool& edge : m_GridEdge)
        edge = false;
    m_EnvelopeKey.clear();
    if (m_Plan)
        m_Plan->clearEnvelopes();
    Refresh(true, nullptr);
}

void FieldDisplay::dataChanged()
{
    const bool any = m_SaveDistance > 0 ||
                     std::any_of(std::begin(m_Borders), std::end(m_Borders),
                                 [](const std::vector<Line2D>& l) { return !l.empty(); }) ||
                     std::any_of(std::begin(m_SimpleBorders), std::end(m_SimpleBorders),
                                 [](const std::vector<Line2D>& l) { return !l.empty(); });
    // Cleared rather than recomputed: a computation takes a while and shows a dialog, which
    // must not follow every keystroke in the table.
    if (any && envelopeKey() != m_EnvelopeKey)
        clearEnvelopes();
}

// Uses the same selection as the computations, which makes the stored key and the one built in
// dataChanged comparable.
std::vector<std::uint64_t> FieldDisplay::envelopeKey() const
{
    return sourcesFingerprint(shownSources());
}

void FieldDisplay::estimateBorderSimple()
{
    if (m_NearFields.empty())
        return;
    const std::vector<EnvelopeSource> sources = shownSources();
    if (refuseHugeLattice(sources))
    {
        m_SaveDistance = -1.0f;
        for (std::vector<Line2D>& lines : m_SimpleBorders)
            lines.clear();
        Refresh(true, nullptr);
        return;
    }
    // Must come first, as m_SaveDistance is an input below. It shows a dialog of its own, closed
    // again before the next one opens, and also updates the grid edge flags.
    estimateSaveDistance();
    {
        ProgressWindow progress(_(L"Bestimme vereinfachte Einhüllende..."));
        computeSimpleBorders(sources, m_SaveDistance, m_SimpleBorders, progress.callback());
    }
    m_EnvelopeKey = envelopeKey();
    m_ShowSimpleBorder = true;
    Refresh(true, nullptr);
}
