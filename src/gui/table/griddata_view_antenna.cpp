// Describing a configuration's antenna from a template: the dialog, the cells it fills and
// the near fields computed from the template's deck, for one column or every column with
// the same antenna.
#include <cmath>

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "bands.h"
#include "helpers.h"
#include "necdeck.h"
#include "necjob.h"
#include "table/antennadialog.h"
#include "table/antennatexts.h"
#include "table/griddata.h"

namespace
{

// A described antenna used on another band: the same wires at that band's frequency. Only
// a tuning capacitor follows the frequency, as the user tunes it for each band.
AntennaValues valuesAtBand(AntennaValues values, double mhz)
{
    if (mhz <= 0)
        return values;
    values["mhz"] = antennaNumberText(mhz);
    values.erase("kondensator");
    return values;
}

// "Dipol 20 m": the template's short name and the band it was described for.
wxString readableName(const AntennaModel& model)
{
    const wxString name = antennaShortName(model.key);
    if (const AmateurBand* band = bandOf(model.mhz))
    {
        wxString b = wxString::FromUTF8(band->name);
        // "20m" from the band list reads "20 m" in a name.
        const size_t unit = b.find_first_not_of("0123456789");
        if (unit != wxString::npos && unit > 0)
            b = b.Left(unit) + " " + b.Mid(unit);
        return name + " " + b;
    }
    return name + " " + typedNumberText(model.mhz, 3) + " MHz";
}

// The column's frequency as typed: the table keeps it as a float, whose 14.2 would reach the
// template as 14.19999981; a float holds seven significant digits.
double columnMHz(GridTable& table, int col)
{
    const double f = table.columnFrequency(col);
    if (f <= 0)
        return 0;
    // Divided by a whole power of ten, so that 21.2 comes out as the double nearest to it.
    const double scale = std::pow(10.0, 6 - std::floor(std::log10(f)));
    return std::round(f * scale) / scale;
}

struct Described
{
    int col;
    AntennaModel model;
    AntennaAnalysis analysis;
};
} // namespace

std::vector<int> Grid::columnsWithSameAntenna(int col)
{
    std::vector<int> same;
    const wxString name = m_Table->antennaName(col).Strip(wxString::both);
    if (name.empty())
        return same;
    for (int c = 0; c < m_Table->GetNumberCols(); ++c)
        if (c != col && m_Table->antennaName(c).Strip(wxString::both) == name)
            same.push_back(c);
    return same;
}

void Grid::applyAntenna(int col, const AntennaModel& model, const AntennaAnalysis& analysis,
                        const wxString& name)
{
    m_Table->SetValue(col, GridTable::ANTENNA_GAIN, germanNumber(analysis.ground.gain, 2));
    // A name the user gave stays: it ties the columns of one antenna and its place on the
    // site plan together.
    if (m_Table->antennaName(col).Strip(wxString::both).empty())
        m_Table->SetValue(col, GridTable::ANTENNA, name);
    m_Table->SetValue(col, GridTable::HEIGHT, germanNumber(model.lowest(), 2));
}

void Grid::describeAntenna(int col, bool compute)
{
    if (col < 0 || col >= m_Table->GetNumberCols())
        return;
    const std::vector<int> same = columnsWithSameAntenna(col);
    AntennaDialog::Start start;
    start.engine = necJob(col, wxString()).engine;
    for (int row = 0; row < m_Table->GetNumberRows(); ++row)
        if (GridData* c = m_Table->getCell(row, col); c && !c->getAntenna().empty())
            start.description = c->getAntenna();
    start.bandMHz = columnMHz(*m_Table, col);
    start.otherColumns = !same.empty();
    start.compute = compute;
    AntennaDialog dialog(this, start);
    if (dialog.ShowModal() != wxID_OK)
        return;
    if (!dialog.describes())
    {
        computeNearFieldsFromFile(col);
        return;
    }

    // The fields are read once more: what comes back from the dialog is checked here.
    std::vector<Described> work(1);
    work[0].col = col;
    AntennaError error;
    if (!dialog.buildModel(work[0].model, error))
    {
        wxMessageBox(antennaProblemText(error), _(L"Antenne beschreiben"), wxOK | wxCENTRE, this);
        return;
    }
    if (!dialog.analysisFor(work[0].model, work[0].analysis) &&
        !analyseWithProgress(this, start.engine, work[0].model, work[0].analysis))
        return;
    if (dialog.allColumns())
        for (int other : same)
        {
            Described d;
            d.col = other;
            const AntennaModel& first = work[0].model;
            if (!buildAntenna(first.key, valuesAtBand(first.values, columnMHz(*m_Table, other)),
                              d.model, error))
            {
                wxMessageBox(wxString::Format(_(L"Spalte %s: %s Die Spalte bleibt, wie sie war."),
                                              m_Table->GetColLabelValue(other),
                                              antennaProblemText(error)),
                             _(L"Antenne beschreiben"), wxOK | wxCENTRE, this);
                continue;
            }
            if (!analyseWithProgress(this, start.engine, d.model, d.analysis))
                return;
            work.push_back(d);
        }

    const wxString name = readableName(work[0].model);
    for (const Described& d : work)
        applyAntenna(d.col, d.model, d.analysis, name);
    if (!dialog.computeAfter())
        return;
    for (const Described& d : work)
    {
        NecDeck deck;
        if (!deck.read(writeAntennaDeck(d.model)))
            return; // the program's own decks are always readable
        AntennaDescription description;
        description.key = d.model.key;
        description.values = d.model.values;
        description.analysed = true;
        description.analysis = d.analysis;
        if (!computeDeck(d.col, deck, wxString::FromUTF8(d.model.key) + ".nec", description))
            return;
    }
}
