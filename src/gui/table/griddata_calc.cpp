// The far-field calculation of one configuration column, and its near-field data sets with
// the safety radius computed for them.
#include <cmath>
#include <cstdio>

#include <wx/intl.h>

#include "table/griddata.h"
#include "hflimits.h"
#include "project/io.h"
#include "list.h"

namespace
{
bool valid(GridData* cell)
{
    return cell && cell->isValid();
}

// Range-checked store: infinite or NaN results are dropped by the cell's range.
void store(GridData* cell, long double x)
{
    if (cell)
        cell->setFloatValue(static_cast<float>(x));
}

// For the results that stand for their inputs only while they can be computed: a value the
// cell cannot hold (infinite after a limit of 0, or beyond its range) leaves the cell
// invalid instead of showing the result of earlier inputs.
void storeOrInvalidate(GridData* cell, long double x)
{
    if (cell)
    {
        cell->invalidate();
        cell->setFloatValue(static_cast<float>(x));
    }
}

void invalidate(GridData* cell)
{
    if (cell)
        cell->invalidate();
}

long double value(GridData* cell)
{
    return cell->getFloatValue();
}
} // namespace

void GridTable::calculateCol(int col)
{
    if (col >= 0 && col < GetNumberCols())
    {
        GridData* frequency = findCell(col, FREQUENCY);
        GridData* powerPep = findCell(col, POWER_PEP);
        GridData* ratio = findCell(col, TXRX_RATIO);
        GridData* modulation = findCell(col, MODULATION);
        GridData* modFactor = findCell(col, MODULATION_FACTOR);
        GridData* gain = findCell(col, ANTENNA_GAIN);
        GridData* cableType = findCell(col, CABLE_TYPE);
        GridData* cableLength = findCell(col, CABLE_LENGTH);
        GridData* loss100 = findCell(col, CABLE_LOSS_100M);
        GridData* cableLoss = findCell(col, CABLE_LOSS);
        GridData* extraLoss = findCell(col, EXTRA_LOSS);
        GridData* totalLoss = findCell(col, TOTAL_LOSS);
        GridData* feedPower = findCell(col, FEED_POWER);
        GridData* erp = findCell(col, ERP);
        GridData* eirp = findCell(col, EIRP);
        GridData* limit = findCell(col, LIMIT);
        GridData* distanceFar = findCell(col, DISTANCE_FAR);
        GridData* distanceReactive = findCell(col, DISTANCE_REACTIVE);
        GridData* nearRequired = findCell(col, NEARFIELD_REQUIRED);

        // An unset frequency reads as 0.
        const float f = frequency ? frequency->getFloatValue() : 0.0f;

        // Loss per 100 m from the catalogue; an unknown cable keeps what the user typed.
        if (cableType && loss100)
        {
            const wxString type = cableType->getStringValue();
            int model = -1;
            for (int i = 0; i < m_Coax.getSize(); ++i)
            {
                if (wxString::FromUTF8(m_Coax.getName(i)) == type)
                    model = i;
            }
            if (model >= 0)
                store(loss100, m_Coax.getLossDB(model, f));
        }

        if (valid(loss100) && valid(cableLength) && cableLoss)
            store(cableLoss, value(loss100) * value(cableLength) * 0.01f);

        if (modulation && modFactor)
        {
            wxString mode = modulation->getStringValue().Upper();
            modulation->setStringValue(mode);
            long double factor = 1.0f;
            if (mode == _(L"A3E") || mode == _(L"A3F"))
                factor = 0.38f;
            else if (mode == _(L"C3F"))
                factor = 0.54f;
            // A1A, J3E, ALLE and everything else: full power.
            store(modFactor, factor);
        }

        if (valid(cableLoss) && valid(extraLoss) && totalLoss)
            store(totalLoss, value(cableLoss) + value(extraLoss));

        if (valid(totalLoss) && valid(powerPep) && valid(modFactor) && valid(ratio) && feedPower)
        {
            const double attenuation =
                std::pow(10.0, static_cast<double>(-0.1f * value(totalLoss)));
            store(feedPower, attenuation * value(modFactor) * value(ratio) * value(powerPep));
        }

        const bool haveFeedAndGain = valid(feedPower) && valid(gain);
        if (haveFeedAndGain)
        {
            // ERP is referred to the half-wave dipole, 2.15 dB below the isotropic radiator.
            storeOrInvalidate(
                erp, value(feedPower) *
                         std::pow(10.0, static_cast<double>((value(gain) - 2.15f) * 0.1f)));
            storeOrInvalidate(eirp, value(feedPower) *
                                        std::pow(10.0, static_cast<double>(value(gain) * 0.1f)));
        }
        else
        {
            invalidate(erp);
            invalidate(eirp);
        }

        const bool frequencyUsable = valid(frequency);
        const bool frequencyInRange = f <= 3000000.0f && f >= 0.001f;
        if (frequencyUsable)
        {
            storeOrInvalidate(limit, ICNIRPLimits::getLimitE(f));
            // The wavelength over 2 pi.
            storeOrInvalidate(distanceReactive,
                              (299.79245f / static_cast<long double>(f)) * 0.15915494309189535);
        }
        if (!frequencyUsable || !frequencyInRange)
        {
            invalidate(limit);
            invalidate(distanceReactive);
        }

        if (valid(eirp) && valid(limit))
            storeOrInvalidate(distanceFar, std::sqrt(30.0f * value(eirp)) / value(limit));
        else
            invalidate(distanceFar);

        if (valid(distanceFar) && valid(distanceReactive) && nearRequired)
        {
            // Inside the reactive near field the far-field formula does not hold.
            nearRequired->setStringValue(value(distanceReactive) > value(distanceFar) ? _(L"Ja")
                                                                                      : _(L"Nein"));
        }
        else
        {
            invalidate(nearRequired);
        }
    }

    UpdateTableLayout();
    // A table may be used before the main window has registered its list.
    FileIO::getInstance()->updateNearFieldList();
}

float GridTable::farDistance(int col)
{
    GridData* cell = findCell(col, DISTANCE_FAR);
    double x = 0.0;
    if (!cell || !readNumber(GetValue(getIndex(col, DISTANCE_FAR), col), cell->getUnit(), x))
        return -1.0f;
    return float(x);
}

wxString GridTable::antennaName(int col)
{
    GridData* cell = findCell(col, ANTENNA);
    return cell ? cell->getStringValue() : wxString();
}

std::vector<EnvelopeSource> GridTable::nearFieldSources(int col)
{
    std::vector<EnvelopeSource> sources;
    if (col < 0 || col >= GetNumberCols())
        return sources;
    // A cell without a number counts as 0, as in the near-field list.
    auto number = [this, col](GridTable::ID id) {
        const int row = getIndex(col, id);
        GridData* cell = getCell(row, col);
        double x = 0.0;
        return cell && readNumber(GetValue(row, col), cell->getUnit(), x) ? float(x) : 0.0f;
    };
    const float power = number(FEED_POWER);
    const float margin = number(SAFETY_MARGIN_NEAR);
    for (GridData::TYPE type : {GridData::TYPE_NEAR_E, GridData::TYPE_NEAR_H})
        for (int row = 0; row < GetNumberRows(); ++row)
        {
            GridData* cell = getCell(row, col);
            if (cell && cell->getType() == type && !GetValue(row, col).empty())
            {
                sources.push_back({cell->getNecData(), power, margin});
                break;
            }
        }
    return sources;
}

namespace
{
// What a radius was computed for: the data sets with their contents, power and margin.
wxString radiusBasis(const std::vector<EnvelopeSource>& sources)
{
    wxString basis;
    for (const EnvelopeSource& s : sources)
    {
        const ReadNEC* d = s.data;
        char text[256];
        std::snprintf(text, sizeof text, "%p %a %a %a %u %u %u %a %a %a %a ",
                      static_cast<const void*>(d), double(s.power), double(s.safetydB),
                      double(d->m_Frequency), d->getNumX(), d->getNumY(), d->getNumZ(),
                      double(d->m_MinX), double(d->m_MaxX), double(d->m_MinZ), double(d->m_MaxZ));
        basis << wxString::FromUTF8(text) << wxString::FromUTF8(d->getFileName()) << "\n";
    }
    return basis;
}
} // namespace

float GridTable::computedRadius(int col)
{
    GridData* cell = findCell(col, DISTANCE_NEAR);
    return cell ? cell->getComputedValue(radiusBasis(nearFieldSources(col))) : -1.0f;
}

void GridTable::setComputedRadius(int col, float radius)
{
    if (GridData* cell = findCell(col, DISTANCE_NEAR))
        cell->setComputedValue(radius, radiusBasis(nearFieldSources(col)));
}

bool GridTable::nearDistanceTooSmall(int col)
{
    GridData* cell = findCell(col, DISTANCE_NEAR);
    const float radius = computedRadius(col);
    return cell && radius > 0 && cell->getFloatValue() < radius;
}
