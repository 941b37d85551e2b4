// The antenna a computed near field was described as, inside the near field's element of a
// project file: template, every value as written and what the engine said of it. Readers
// that do not know the element pass over it; a damaged one is left out and noted, the near
// field loads all the same.
#include <charconv>
#include <cmath>
#include <set>
#include <string>

#include <wx/intl.h>
#include <wx/xml/xml.h>

#include "antenna.h"
#include "project/io.h"
#include "table/antennatexts.h"

namespace
{
const char* const kDescription = "Antennenbeschreibung";
const char* const kValue = "Wert";
const char* const kAnalysis = "Analyse";
const char* const kGroundGain = "GewinnUeberGrund";
const char* const kFreeSpaceGain = "GewinnFreiraum";

// Far more than any template has values, and far longer than the longest free wire list a
// user would type: what lies beyond is not a description the program wrote.
const size_t kMaxValues = 100;
const size_t kMaxValueLength = 64 * 1024;
// Impedances, ratios and gains beyond these are no engine's result.
const double kLargestImpedance = 1e12;
const double kLargestGain = 1000;

wxString utf8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

// The shortest text that gives the same double back; always a decimal point.
wxString number(double v)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return wxString(buffer, r.ptr - buffer);
}

// An attribute holding one number; false when it is missing or not wholly a number.
bool readNumber(const wxXmlNode* element, const char* name, double& v)
{
    wxString text;
    if (!element->GetAttribute(name, &text))
        return false;
    const std::string s(text.utf8_str());
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The reason a description was left out; a file's own texts in it are cut to what a message
// can show.
wxString omitted(const wxString& why)
{
    const size_t kLongest = 200;
    return wxString::Format(_(L"die Antennenbeschreibung wurde weggelassen: %s"),
                            why.length() > kLongest ? why.Left(kLongest) + L"…" : why);
}

bool within(double v, double limit)
{
    return std::isfinite(v) && std::fabs(v) <= limit;
}

wxXmlNode* addElement(wxXmlNode* parent, const char* name)
{
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    parent->AddChild(element);
    return element;
}

const wxXmlNode* child(const wxXmlNode* parent, const char* name)
{
    for (const wxXmlNode* c = parent->GetChildren(); c; c = c->GetNext())
        if (c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == name)
            return c;
    return nullptr;
}

void addMaximum(wxXmlNode* analysis, const char* name, const NecPatternMaximum& m)
{
    wxXmlNode* element = addElement(analysis, name);
    element->AddAttribute("dBi", number(m.gain));
    element->AddAttribute("Theta", number(m.theta));
    element->AddAttribute("Phi", number(m.phi));
    if (m.hasBack)
        element->AddAttribute("Rueckwaerts", number(m.backGain));
}

bool readMaximum(const wxXmlNode* element, NecPatternMaximum& m)
{
    if (!element || !readNumber(element, "dBi", m.gain) || !readNumber(element, "Theta", m.theta) ||
        !readNumber(element, "Phi", m.phi))
        return false;
    m.hasBack = element->HasAttribute("Rueckwaerts");
    if (m.hasBack &&
        !(readNumber(element, "Rueckwaerts", m.backGain) && within(m.backGain, kLargestGain)))
        return false;
    return within(m.gain, kLargestGain) && within(m.theta, 360) && within(m.phi, 360);
}

bool readAnalysis(const wxXmlNode* element, AntennaAnalysis& a)
{
    // An SWR the line cannot be matched to at all is infinite, and written so.
    if (!readNumber(element, "Widerstand", a.resistance) ||
        !readNumber(element, "Blindwiderstand", a.reactance) ||
        !readNumber(element, "SWR", a.swr) || !readNumber(element, "Anpassung", a.matchRatio))
        return false;
    if (!within(a.resistance, kLargestImpedance) || !within(a.reactance, kLargestImpedance) ||
        !within(a.matchRatio, kLargestImpedance) || a.matchRatio < 0 || std::isnan(a.swr) ||
        a.swr < 1 || !readMaximum(child(element, kGroundGain), a.ground))
        return false;
    const wxXmlNode* free = child(element, kFreeSpaceGain);
    a.hasFreeSpace = free != nullptr;
    return !free || readMaximum(free, a.freeSpace);
}
} // namespace

void FileIO::addAntenna(wxXmlNode* nearField, const AntennaDescription& antenna)
{
    if (antenna.empty())
        return;
    wxXmlNode* element = addElement(nearField, kDescription);
    element->AddAttribute("Vorlage", xmlText(utf8(antenna.key)));
    for (const auto& v : antenna.values)
    {
        wxXmlNode* value = addElement(element, kValue);
        value->AddAttribute("Name", xmlText(utf8(v.first)));
        value->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), xmlText(utf8(v.second))));
    }
    if (!antenna.analysed)
        return;
    const AntennaAnalysis& a = antenna.analysis;
    wxXmlNode* analysis = addElement(element, kAnalysis);
    analysis->AddAttribute("Widerstand", number(a.resistance));
    analysis->AddAttribute("Blindwiderstand", number(a.reactance));
    analysis->AddAttribute("SWR", number(a.swr));
    analysis->AddAttribute("Anpassung", number(a.matchRatio));
    addMaximum(analysis, kGroundGain, a.ground);
    if (a.hasFreeSpace)
        addMaximum(analysis, kFreeSpaceGain, a.freeSpace);
}

bool FileIO::readAntenna(const wxXmlNode* nearField, AntennaDescription& antenna, wxString& why)
{
    antenna = AntennaDescription();
    why.clear();
    const wxXmlNode* element = child(nearField, kDescription);
    if (!element)
        return true;
    const std::string key(element->GetAttribute("Vorlage").utf8_str());
    const AntennaTemplate* tmpl = findAntennaTemplate(key);
    AntennaError error;
    if (!tmpl)
    {
        error.problem = AntennaProblem::UnknownTemplate;
        error.key = key;
        why = omitted(antennaProblemText(error));
        return false;
    }
    AntennaValues values;
    size_t count = 0;
    for (const wxXmlNode* c = element->GetChildren(); c; c = c->GetNext())
    {
        if (c->GetType() != wxXML_ELEMENT_NODE || c->GetName() != kValue)
            continue;
        const wxXmlNode* text = c->GetChildren();
        const wxString content = text ? text->GetContent() : wxString();
        wxString name;
        if (++count > kMaxValues || content.length() > kMaxValueLength ||
            !c->GetAttribute("Name", &name) ||
            !values.emplace(std::string(name.utf8_str()), std::string(content.utf8_str())).second)
        {
            why = omitted(_(L"ihre Werte sind beschädigt oder zu groß."));
            return false;
        }
    }
    // Every value must be one the template takes, as when the user typed it.
    AntennaInput input;
    AntennaValues all;
    if (!readAntennaValues(*tmpl, values, input, all, error))
    {
        why = omitted(antennaProblemText(error));
        return false;
    }
    antenna.key = key;
    antenna.values = values;
    if (const wxXmlNode* analysis = child(element, kAnalysis))
    {
        antenna.analysed = readAnalysis(analysis, antenna.analysis);
        if (!antenna.analysed)
        {
            antenna.analysis = AntennaAnalysis();
            why = _(L"Impedanz, SWR und Gewinn der Antennenbeschreibung sind beschädigt und "
                    L"wurden weggelassen.");
            return false;
        }
    }
    return true;
}
