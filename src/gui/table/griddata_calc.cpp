// The far-field calculation of one configuration column, and its near-field data sets with
// the safety radius computed for them.
#include <algorithm>
#include <vector>

#include <wx/intl.h>

#include "farfield.h"
#include "helpers.h"
#include "hflimits.h"
#include "list.h"
#include "project/io.h"
#include "table/griddata.h"

namespace
{
// Takes findCell's result as it comes: a missing cell yields a default-constructed FarFieldValue.
// The number is handed on even when the cell is invalid, with the validity beside it, so a caller
// has to look at both.
FarFieldValue read(GridData* cell)
{
    return cell ? FarFieldValue{cell->getFloatValue(), cell->isValid()} : FarFieldValue();
}

// For the results that keep their last value while they cannot be computed.
void store(GridData* cell, const FarFieldValue& v)
{
    // setFloatValue drops a number outside the cell's range, NaN included, so the cell then keeps
    // its former value and validity.
    if (cell && v.valid)
        cell->setFloatValue(v.value);
}

// For the results that stand for their inputs only while they can be computed.
void storeOrInvalidate(GridData* cell, const FarFieldValue& v)
{
    if (!cell)
        return;
    // Must come before setFloatValue, which sets the validity only for a number it accepts. A
    // result that is out of range thus leaves the cell invalid instead of passing off the old
    // number as current.
    cell->invalidate();
    if (v.valid)
        cell->setFloatValue(v.value);
}
} // namespace

// Works in three steps whose order matters: the input cells are brought up to date (cable loss per
// 100 m, modulation), farFieldInput reads them back, and the results go into their cells. A column
// outside the table skips all three and only refreshes the layout and the near-field list.
void GridTable::calculateCol(int col)
{
    if (col >= 0 && col < GetNumberCols())
    {
        GridData* frequency = findCell(col, FREQUENCY);
        GridData* loss100 = findCell(col, CABLE_LOSS_100M);
        GridData* modulation = findCell(col, MODULATION);

        // Loss per 100 m from the catalogue, at the frequency whether or not it is valid (an
        // unset one reads as 0); an unknown cable keeps what the user typed.
        GridData* cableType = findCell(col, CABLE_TYPE);
        if (cableType && loss100)
        {
            const wxString type = cableType->getStringValue();
            int model = -1;
            // Runs through the whole catalogue, so of two equal names the last one counts; model
            // stays -1 when none matches.
            for (int i = 0; i < m_Coax.getSize(); ++i)
            {
                if (wxString::FromUTF8(m_Coax.getName(i)) == type)
                    model = i;
            }
            if (model >= 0)
                loss100->setFloatValue(m_Coax.getLossDB(model, read(frequency).value));
        }
        // The designation as the calculation reads it, also in the cell: j3e becomes J3E, and
        // the initial ALLE counts as entered.
        if (modulation)
            modulation->setStringValue(modulation->getStringValue().Upper());

        // All results are computed before the first is stored, from the cells as they stand now.
        const FarFieldResult r = computeFarField(farFieldInput(col));
        store(findCell(col, CABLE_LOSS), r.cableLoss);
        store(findCell(col, MODULATION_FACTOR), r.modulationFactor);
        store(findCell(col, TOTAL_LOSS), r.totalLoss);
        store(findCell(col, FEED_POWER), r.feedPower);
        storeOrInvalidate(findCell(col, ERP), r.erp);
        storeOrInvalidate(findCell(col, EIRP), r.eirp);
        storeOrInvalidate(findCell(col, LIMIT), r.limit);
        // Set on every run, so that an empty note clears the tooltip left from an earlier
        // frequency.
        if (GridData* limit = findCell(col, LIMIT))
        {
            const wxString note = limitNote(col);
            limit->setToolTip(note.empty() ? note
                                           : wxString::Format(_(L"Grenzwert für die %s: Im "
                                                                L"ganzen Band gilt der "
                                                                L"niedrigste Grenzwert des "
                                                                L"Bandes."),
                                                              note));
        }
        storeOrInvalidate(findCell(col, DISTANCE_REACTIVE), r.distanceReactive);
        storeOrInvalidate(findCell(col, DISTANCE_FAR), r.distanceFar);
        // setStringValue also makes the cell valid again after an earlier unknown verdict.
        if (GridData* nearRequired = findCell(col, NEARFIELD_REQUIRED))
        {
            if (r.nearField == NearFieldVerdict::Unknown)
                nearRequired->invalidate(); // the text stays
            else
                nearRequired->setStringValue(
                    r.nearField == NearFieldVerdict::Required ? _(L"Ja") : _(L"Nein"));
        }
    }

    UpdateTableLayout();
    // A table may be used before the main window has registered its list.
    FileIO::getInstance()->updateNearFieldList();
}

FarFieldInput GridTable::farFieldInput(int col)
{
    FarFieldInput in;
    in.frequency = read(findCell(col, FREQUENCY));
    in.powerPep = read(findCell(col, POWER_PEP));
    in.txRxRatio = read(findCell(col, TXRX_RATIO));
    // Only the text is passed on, without the cell's validity.
    if (GridData* modulation = findCell(col, MODULATION))
        in.modulation = std::string(modulation->getStringValue().utf8_str());
    in.gain = read(findCell(col, ANTENNA_GAIN));
    in.cableLoss100m = read(findCell(col, CABLE_LOSS_100M));
    in.cableLength = read(findCell(col, CABLE_LENGTH));
    in.extraLoss = read(findCell(col, EXTRA_LOSS));
    // These three are results as well: they carry what an earlier run stored or what the cell
    // holds otherwise, since calculateCol writes them only after this read.
    in.cableLoss = read(findCell(col, CABLE_LOSS));
    in.totalLoss = read(findCell(col, TOTAL_LOSS));
    in.feedPower = read(findCell(col, FEED_POWER));
    return in;
}

// Columns without a valid EIRP are passed on too, marked invalid, so that an unknown one is not
// overlooked.
float GridTable::eirpBelowDeclaration()
{
    std::vector<FarFieldValue> eirps;
    for (int col = 0; col < GetNumberCols(); ++col)
        eirps.push_back(read(findCell(col, EIRP)));
    return highestEirpBelowDeclaration(eirps);
}

double GridTable::feedPower(int col)
{
    GridData* cell = findCell(col, FEED_POWER);
    return cell && cell->isValid() ? cell->getFloatValue() : -1.0;
}

// Turns feedPower's -1 for "none" into 0, so no negative power reaches the near-field evaluation.
float GridTable::nearFieldPower(int col)
{
    return float(std::max(0.0, feedPower(col)));
}

// Parses the cell's displayed text instead of taking its float, so that the result carries the
// same rounding as the table.
float GridTable::farDistance(int col)
{
    GridData* cell = findCell(col, DISTANCE_FAR);
    double x = 0.0;
    if (!cell || !readTypedNumber(GetValue(getIndex(col, DISTANCE_FAR), col), x, cell->getUnit()))
        return -1.0f;
    return float(x);
}

// The test !(x >= 0) rejects NaN along with negative heights; infinity is caught separately. Each
// of them counts as 0.
float GridTable::heightAboveGround(int col)
{
    GridData* cell = findCell(col, HEIGHT);
    double x = 0.0;
    if (!cell || !readTypedNumber(GetValue(getIndex(col, HEIGHT), col), x, cell->getUnit()) ||
        !(x >= 0) || !std::isfinite(x))
        return 0.0f;
    return float(x);
}

wxString GridTable::limitNote(int col)
{
    const FarFieldValue f = read(findCell(col, FREQUENCY));
    if (!f.valid)
        return wxString();
    const float at = ICNIRPLimits::referenceFrequency(f.value);
    // An exact comparison: equal means that the limit is taken at the column's own frequency. If
    // the reference for 7.1 were 7.2, the note would be "obere Bandkante 7,200 MHz".
    if (at == f.value)
        return wxString();
    return wxString::Format(at > f.value ? _(L"obere Bandkante %s MHz")
                                         : _(L"untere Bandkante %s MHz"),
                            germanNumber(at, 3));
}

wxString GridTable::antennaName(int col)
{
    GridData* cell = findCell(col, ANTENNA);
    return cell ? cell->getStringValue() : wxString();
}

// The sources are built from the address of the data set inside each cell, so use them before the
// columns or their files change.
std::vector<EnvelopeSource> GridTable::nearFieldSources(int col)
{
    std::vector<EnvelopeSource> sources;
    if (col < 0 || col >= GetNumberCols())
        return sources;
    // The power as computed, not as the table rounds it; a margin without a number counts
    // as 0, as in the near-field list.
    const float power = nearFieldPower(col);
    const int marginRow = getIndex(col, SAFETY_MARGIN_NEAR);
    GridData* marginCell = getCell(marginRow, col);
    double margin = 0.0;
    if (!marginCell || !readTypedNumber(GetValue(marginRow, col), margin, marginCell->getUnit()))
        margin = 0.0;
    // The outer loop over the types puts E before H whatever the row order. The break takes the
    // first filled row of each type, so there are at most two sources.
    for (GridData::TYPE type : {GridData::TYPE_NEAR_E, GridData::TYPE_NEAR_H})
        for (int row = 0; row < GetNumberRows(); ++row)
        {
            GridData* cell = getCell(row, col);
            if (cell && cell->getType() == type && !GetValue(row, col).empty())
            {
                sources.push_back({cell->getNecData(), power, float(margin)});
                break;
            }
        }
    return sources;
}

// The fingerprint is made anew on each call. Once it differs from the stored one, getComputedValue
// returns -1, so nobody has to reset an outdated radius.
float GridTable::computedRadius(int col)
{
    GridData* cell = findCell(col, DISTANCE_NEAR);
    return cell ? cell->getComputedValue(sourcesFingerprint(nearFieldSources(col))) : -1.0f;
}

// Files the radius under the sources as they are at this moment; call it before power, margin or
// data change, or the radius would count for the new ones.
void GridTable::setComputedRadius(int col, float radius)
{
    if (GridData* cell = findCell(col, DISTANCE_NEAR))
        cell->setComputedValue(radius, sourcesFingerprint(nearFieldSources(col)));
}

bool GridTable::nearDistanceTooSmall(int col)
{
    GridData* cell = findCell(col, DISTANCE_NEAR);
    const float radius = computedRadius(col);
    // An unknown radius (-1) never counts as too small a distance, and an equal one is enough:
    // with a radius of 3.25, 3.2 is too small and 3.25 is not.
    return cell && radius > 0 && cell->getFloatValue() < radius;
}
