// The appendix page of a configuration whose near fields the program computed with NEC2.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include <wx/dc.h>
#include <wx/intl.h>

#include "fieldview/plot.h"
#include "helpers.h"
#include "platform_fonts.h"
#include "printing/printing.h"
#include "project/io.h"
#include "table/antennatexts.h"

namespace
{
// The highest stored value of a data set and its grid point, from the maximum planes
// (a data set restored from a project holds nothing else).
bool peak(const ReadNEC& d, float& value, float& x, float& y, float& z)
{
    const unsigned nx = d.getNumX(), ny = d.getNumY(), nz = d.getNumZ();
    if (nx == 0 || ny == 0 || nz == 0)
        return false;
    unsigned bx = 0, by = 0, bz = 0;
    value = -1;
    for (unsigned i = 0; i < nx; ++i)
        for (unsigned j = 0; j < ny; ++j)
            if (d.getRawValueXY(i, j) > value)
            {
                value = d.getRawValueXY(i, j);
                bx = i;
                by = j;
            }
    // The XZ plane holds the same maximum at the height where it lies.
    for (unsigned k = 0; k < nz; ++k)
        if (d.getRawValueXZ(bx, k) >= value)
        {
            bz = k;
            break;
        }
    auto at = [](float lo, float hi, unsigned n, unsigned i) {
        return n > 1 ? lo + (hi - lo) * float(i) / float(n - 1) : lo;
    };
    x = at(d.m_MinX, d.m_MaxX, nx, bx);
    y = at(d.m_MinY, d.m_MaxY, ny, by);
    z = at(d.m_MinZ, d.m_MaxZ, nz, bz);
    return true;
}

// Whether the H deck is the E deck with its near-field request asking for H.
bool sameButRequest(const std::string& e, std::string h)
{
    const std::size_t at = h.find("\nNH ");
    if (at == std::string::npos)
        return false;
    h.replace(at + 1, 2, "NE");
    return h == e;
}

// The gain of a pattern's maximum with where it points: NEC counts theta from the zenith,
// the user reads the elevation over the horizon.
wxString gainText(const NecPatternMaximum& m)
{
    wxString text =
        wxString::Format(_(L"%s dBi bei %s° Erhebung, Azimut %s°"), germanNumber(m.gain, 2),
                         germanNumber(90 - m.theta, 0), germanNumber(m.phi, 0));
    if (m.hasBack)
        text += wxString::Format(_(L" (rückwärts %s dBi)"), germanNumber(m.backGain, 2));
    return text;
}

// Whether a value says anything about the model: the constants of an ideal ground do not,
// nor elements beyond the Yagi's count.
bool applies(const AntennaDescription& a, const std::string& k)
{
    const auto value = [&a](const char* name) {
        const auto it = a.values.find(name);
        return it == a.values.end() ? std::string() : it->second;
    };
    if ((k == "er" || k == "sigma") && value("boden") == "ideal")
        return false;
    if (a.key == "yagi" && k.size() == 2 && (k[0] == 'l' || k[0] == 'a') && k[1] >= '1' &&
        k[1] <= '6')
        return k[1] - '0' <= std::atoi(value("elemente").c_str());
    return true;
}

wxString valueText(const AntennaParam& p, const std::string& written)
{
    wxString v = wxString::FromUTF8(written).Strip(wxString::both);
    if (p.kind == AntennaParam::CHOICE)
        return antennaChoiceLabel(p.key, written);
    if (p.kind == AntennaParam::TEXT)
        return v;
    v.Replace(".", ",");
    if (p.key == "anpassung")
        return v == "0" ? _(L"abgestimmt auf den Widerstand am Speisepunkt") : v + ":1";
    if (p.unit.empty())
        return v;
    return v + " " + (p.unit == "Ohm" ? wxString(L"Ω") : wxString::FromUTF8(p.unit));
}

// The values of a description, one "label: value unit" each, in the template's order.
std::vector<wxString> valueTexts(const AntennaDescription& a)
{
    std::vector<wxString> texts;
    const AntennaTemplate* t = findAntennaTemplate(a.key);
    if (!t)
        return texts;
    for (const AntennaParam& p : t->params)
    {
        const auto it = a.values.find(p.key);
        if (it != a.values.end() && applies(a, p.key))
            texts.push_back(antennaParamLabel(a.key, p.key) + ": " + valueText(p, it->second));
    }
    return texts;
}

// What the description says of the antenna, as lines of the page.
std::vector<wxString> antennaLines(const AntennaDescription& antenna)
{
    std::vector<wxString> lines;
    lines.push_back(
        wxString::Format(_(L"Antenne aus Vorlage: %s"), antennaTemplateLabel(antenna.key)));
    wxString values;
    for (const wxString& v : valueTexts(antenna))
        values += (values.empty() ? "" : "; ") + v;
    lines.push_back(values);
    if (antenna.analysed)
    {
        const AntennaAnalysis& a = antenna.analysis;
        lines.push_back(wxString::Format(
            _(L"Impedanz am Speisepunkt: (%s %s j%s) Ω"), germanNumber(a.resistance, 1),
            a.reactance < 0 ? L"−" : L"+", germanNumber(std::fabs(a.reactance), 1)));
        const wxString ratio = typedNumberText(a.matchRatio, 2) + ":1";
        lines.push_back(
            std::isfinite(a.swr)
                ? wxString::Format(_(L"SWR auf 50 Ω nach der Anpassung %s: %s"), ratio,
                                   germanNumber(a.swr, 2))
                : wxString::Format(_(L"SWR auf 50 Ω nach der Anpassung %s: nicht anpassbar"),
                                   ratio));
        lines.push_back(wxString::Format(_(L"Größter Gewinn über Grund: %s"), gainText(a.ground)));
        lines.push_back(a.hasFreeSpace
                            ? wxString::Format(_(L"Gewinn im Freiraum: %s"), gainText(a.freeSpace))
                            : wxString(_(L"Gewinn im Freiraum: entfällt, die Antenne steht auf "
                                         L"dem Boden")));
    }
    lines.push_back(_(L"Die Speiseleitung ist nicht Teil des Modells: ihre Abstrahlung ist in "
                      L"den berechneten Nahfeldern nicht enthalten."));
    return lines;
}

float step(float lo, float hi, unsigned n)
{
    return n > 1 ? (hi - lo) / float(n - 1) : 0.0f;
}
} // namespace

void QuickPrint::printNecData(wxDC& dc, const PrintPage& page)
{
    clearPage(dc);
    m_CursorX = 0;
    m_CursorY = 0;
    GridTable* table = FileIO::getInstance()->getGridTable();
    if (!table || page.col < 0 || page.col >= table->GetNumberCols())
        return;
    const GridData* cells[2] = {nullptr, nullptr};
    for (int r = 0; r < table->GetNumberRows(); ++r)
        if (GridData* c = table->getCell(r, page.col); c && !c->getNecDeck().empty())
        {
            if (c->getType() == GridData::TYPE_NEAR_E && !cells[0])
                cells[0] = c;
            else if (c->getType() == GridData::TYPE_NEAR_H && !cells[1])
                cells[1] = c;
        }
    const GridData* first = cells[0] ? cells[0] : cells[1];
    if (!first)
        return;
    ReadNEC* data = const_cast<GridData*>(first)->getNecData();

    dc.SetFont(m_FontBold);
    printWrapped(dc, wxString::Format(_(L"NEC-Berechnungsdaten der Konfiguration %s"),
                                      table->GetColLabelValue(page.col)));
    dc.SetFont(m_FontNormal);
    lineDown(dc);
    printWrapped(
        dc, wxString::Format(_(L"Rechenprogramm: %s"), wxString::FromUTF8(first->getNecEngine())));
    printWrapped(dc,
                 wxString::Format(_(L"Frequenz: %s MHz"), germanNumber(data->getFrequency(), 3)));
    printWrapped(dc,
                 wxString::Format(_(L"Gitter: X %s m bis %s m, Y %s m bis %s m, Z %s m bis %s m"),
                                  germanNumber(data->m_MinX, 2), germanNumber(data->m_MaxX, 2),
                                  germanNumber(data->m_MinY, 2), germanNumber(data->m_MaxY, 2),
                                  germanNumber(data->m_MinZ, 2), germanNumber(data->m_MaxZ, 2)));
    printWrapped(dc, wxString::Format(
                         _(L"Gitterabstand: %s m, %u × %u × %u Punkte"),
                         germanNumber(std::max({step(data->m_MinX, data->m_MaxX, data->getNumX()),
                                                step(data->m_MinY, data->m_MaxY, data->getNumY()),
                                                step(data->m_MinZ, data->m_MaxZ, data->getNumZ())}),
                                      3),
                         data->getNumX(), data->getNumY(), data->getNumZ()));

    // The highest field at the configuration's feed-point power, as the field pages show it.
    for (int k = 0; k < 2; ++k)
    {
        if (!cells[k])
            continue;
        ReadNEC* d = const_cast<GridData*>(cells[k])->getNecData();
        float power = 0;
        for (const EnvelopeSource& s : page.sources)
            if (s.data == d)
                power = s.power;
        float v = 0, x = 0, y = 0, z = 0;
        if (!peak(*d, v, x, y, z))
            continue;
        const float ref = d->getReferencePower();
        const float scaled = ref > 0 && power > 0 ? v * std::sqrt(power / ref) : v;
        const wxString where =
            wxString::Format(_(L"bei X = %s m, Y = %s m, Z = %s m"), germanNumber(x, 2),
                             germanNumber(y, 2), germanNumber(z, 2));
        if (k == 0)
            printWrapped(dc,
                         wxString::Format(_(L"Höchste elektrische Feldstärke: %s V/m (%s W) %s"),
                                          germanNumber(scaled, 2), germanNumber(power, 1), where));
        else
            printWrapped(dc, wxString::Format(
                                 _(L"Höchste magnetische Feldstärke: %s mA/m (%s W) %s"),
                                 germanNumber(scaled * 1000.0f, 2), germanNumber(power, 1), where));
    }

    // The antenna the deck was written from, where the user described one.
    const GridData* described = cells[0] && !cells[0]->getAntenna().empty() ? cells[0] : cells[1];
    if (described && !described->getAntenna().empty())
    {
        lineDown(dc);
        for (const wxString& line : antennaLines(described->getAntenna()))
            printWrapped(dc, line);
    }

    // The deck as run; for both fields it differs only in the request card.
    lineDown(dc);
    printLine(dc, _(L"NEC-Eingabedatei, wie gerechnet:"), wxTEXT_ALIGNMENT_LEFT);
    wxFont mono(wxSize(0, mm(2.8)), wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                false, printFaceName(wxFONTFAMILY_TELETYPE));
    dc.SetFont(mono);
    std::vector<wxString> lines;
    auto addDeck = [&lines](const std::string& deck, bool onlyRequest) {
        std::istringstream in(deck);
        std::string l;
        while (std::getline(in, l))
            if (!onlyRequest)
                lines.push_back(wxString::FromUTF8(l));
            else if (l.rfind("NH ", 0) == 0)
                lines.push_back(wxString::FromUTF8(l) + _(L"   (für das H-Feld statt NE)"));
    };
    if (cells[0])
        addDeck(cells[0]->getNecDeck(), false);
    if (cells[1])
        addDeck(cells[1]->getNecDeck(),
                cells[0] && sameButRequest(cells[0]->getNecDeck(), cells[1]->getNecDeck()));
    // What does not fit above the footer is counted rather than drawn over it. A line too
    // long for the page (a long comment) goes on in the next, indented.
    const int bottom = m_PageHeight - 3 * dc.GetCharHeight() - mm(6);
    const int left = mm(5);
    const int indent = dc.GetTextExtent("    ").x;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::vector<wxString> parts =
            wrapParts(dc, lines[i], " ", m_PageWidth - left - indent);
        const int needed = int(parts.size() + 1) * dc.GetCharHeight();
        if (m_CursorY + needed > bottom && i + 1 < lines.size())
        {
            printLine(dc,
                      wxString::Format(_(L"… und %u weitere Zeilen"), unsigned(lines.size() - i)),
                      wxTEXT_ALIGNMENT_LEFT);
            break;
        }
        for (size_t k = 0; k < parts.size(); ++k)
        {
            m_CursorX = k == 0 ? left : left + indent;
            printLine(dc, parts[k], wxTEXT_ALIGNMENT_DEFAULT);
        }
    }
    m_CursorX = 0;
}
