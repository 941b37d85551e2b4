// The site plan in a project file: the image file's bytes, scale, north, antenna places, the
// controllable area, the labels, the buildings and the access height, as one optional element
// that older readers pass over.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <wx/base64.h>
#include <wx/intl.h>
#include <wx/xml/xml.h>

#include "helpers.h"
#include "project/io.h"
#include "siteplan.h"
#include "xmlread.h"

namespace
{
// loadXML picks out the plan by the same name written as a literal. The two must stay equal, or a
// saved plan is passed over on loading.
const char* const kPlan = "Lageplan";
// An attribute of the image element. Only the value "ja" counts, so a missing attribute reads as
// not upright.
const char* const kUpright = "aufrecht";

// By reference: the plan's image is megabytes of text.
const wxString& text(const wxXmlNode* element)
{
    // Static, because the function returns a reference that must outlive the call.
    static const wxString none;
    // Null is accepted, so text(child(...)) works for an element that is not there. It then gives
    // the same empty text as an element without content.
    const wxXmlNode* child = element ? element->GetChildren() : nullptr;
    return child ? child->GetContent() : none;
}

const wxXmlNode* child(const wxXmlNode* parent, const wxString& name)
{
    // Direct children only, and the first match wins: a second element of the same name is
    // ignored. The parent must not be null.
    for (const wxXmlNode* c = parent->GetChildren(); c; c = c->GetNext())
        if (c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == name)
            return c;
    return nullptr;
}

// Seventeen significant digits give every double back exactly; always a decimal point.
wxString number(double v)
{
    // The longest result has a sign, 17 digits, a point and an exponent such as e-308, 24
    // characters in all, so nothing is cut off.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    wxString s(buffer);
    // snprintf takes the decimal sign from the C locale. With a German one 0.5 comes out as "0,5",
    // which ToCDouble in readNumber would refuse.
    s.Replace(",", ".");
    return s;
}

// A number from the file: the whole text one finite number, else false.
bool readNumber(const wxXmlNode* element, double& v)
{
    if (!element)
        return false;
    // A copy, since trimming changes the string.
    wxString s = text(element);
    s.Trim(true).Trim(false);
    // The result must be checked before v is used: a text that parses to infinity has already been
    // stored in v when the function returns false.
    return s.ToCDouble(&v) && std::isfinite(v);
}

wxXmlNode* addElement(wxXmlNode* parent, const wxString& name)
{
    // The parent owns the new node and deletes it with the tree, so callers keep the pointer only
    // to fill it.
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    parent->AddChild(element);
    return element;
}

bool readPoint(const wxXmlNode* element, PlanPoint& p)
{
    // When X is good and Y is not, p is left half filled. Callers drop the point on false.
    return element && readNumber(child(element, "X"), p.x) && readNumber(child(element, "Y"), p.y);
}

// The first two points, each with both numbers.
bool readTwoPoints(const wxXmlNode* parent, PlanPoint (&p)[2])
{
    int found = 0;
    // Reading stops at the second point, so further ones are ignored. Fewer than two, or a damaged
    // one among them, make the whole pair fail.
    for (const wxXmlNode* c = parent->GetChildren(); c && found < 2; c = c->GetNext())
        if (c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == "Punkt")
        {
            if (!readPoint(c, p[found]))
                return false;
            ++found;
        }
    return found == 2;
}
} // namespace

void FileIO::addSitePlan(wxXmlNode* parent)
{
    // addTextNode drops characters XML cannot hold, so a name or label text with a control
    // character in it cannot spoil the file.
    auto add = [this](wxXmlNode* p, const wxString& name, const wxString& value) {
        addTextNode(p, name, value);
    };
    const SitePlan& plan = m_SitePlan;
    // No image, no element. loadXML empties the plan before reading, so a project saved this way
    // loads without one.
    if (!plan.hasImage())
        return;
    wxXmlNode* element = addElement(parent, kPlan);
    const std::vector<unsigned char>& image = plan.imageBytes();
    // The image has to be the first child: the upright mark below is put on whatever GetChildren
    // returns.
    add(element, "Bild", wxBase64Encode(image.data(), image.size()));
    // Plans saved before photos were turned upright lack the mark and keep the stored pixels,
    // which their points were clicked on.
    if (plan.imageUpright() && plan.imageHeader().format == PlanImageFormat::Jpeg)
        element->GetChildren()->AddAttribute(kUpright, "ja");
    if (plan.hasScale())
    {
        wxXmlNode* scale = addElement(element, L"Maßstab");
        for (int i = 0; i < 2; ++i)
        {
            wxXmlNode* point = addElement(scale, "Punkt");
            add(point, "X", number(plan.scalePoint(i).x));
            add(point, "Y", number(plan.scalePoint(i).y));
        }
        add(scale, "Meter", number(plan.scaleDistance()));
    }
    add(element, "Norden", number(plan.north()));
    for (const auto& a : plan.antennas())
    {
        wxXmlNode* antenna = addElement(element, "Antenne");
        // The plan keeps its names as UTF-8, and readSitePlan turns them back with utf8_str.
        add(antenna, "Name", wxString::FromUTF8(a.first.c_str()));
        add(antenna, "X", number(a.second.origin.x));
        add(antenna, "Y", number(a.second.origin.y));
        add(antenna, "Richtung", number(a.second.bearing));
    }
    if (!plan.area().empty())
    {
        wxXmlNode* area = addElement(element, "Bereich");
        for (const PlanPoint& p : plan.area())
        {
            wxXmlNode* point = addElement(area, "Punkt");
            add(point, "X", number(p.x));
            add(point, "Y", number(p.y));
        }
    }
    if (plan.hasPrintFrame())
    {
        wxXmlNode* frame = addElement(element, "Druckbereich");
        // Lower corner first. readTwoPoints hands the pair to setPrintFrame in the same order.
        for (const PlanPoint& p : {plan.printFrameMin(), plan.printFrameMax()})
        {
            wxXmlNode* point = addElement(frame, "Punkt");
            add(point, "X", number(p.x));
            add(point, "Y", number(p.y));
        }
    }
    for (const PlanLabel& l : plan.labels())
    {
        wxXmlNode* label = addElement(element, "Beschriftung");
        add(label, "X", number(l.at.x));
        add(label, "Y", number(l.at.y));
        add(label, "Text", wxString::FromUTF8(l.text.c_str()));
    }
    for (const PlanBuilding& b : plan.buildings())
    {
        wxXmlNode* building = addElement(element, L"Gebäude");
        add(building, "Name", wxString::FromUTF8(b.name.c_str()));
        add(building, L"Höhe", number(b.height));
        // The corners stand directly beside name and height. readCorners takes just the "Punkt"
        // elements, so the others do not disturb it.
        for (const PlanPoint& p : b.corners)
        {
            wxXmlNode* point = addElement(building, "Punkt");
            add(point, "X", number(p.x));
            add(point, "Y", number(p.y));
        }
    }
    add(element, L"Zugangshöhe", number(plan.accessHeight()));
    // readSitePlan compares with these two words exactly; a changed spelling would be reported as
    // damaged.
    add(element, "Urteil", plan.declareSpace() ? L"räumlich" : L"Draufsicht");
    add(element, "Seitenansicht", plan.sideAlongAntenna() ? "Antenne" : "Plan");
}

namespace
{
// The corners of an element's points, in order; false when one is damaged.
bool readCorners(const wxXmlNode* element, std::vector<PlanPoint>& corners)
{
    // After one damaged point the rest are no longer parsed but still added with their initial
    // values, so the list is of use only when the result is true. An element without points gives
    // true and an empty list.
    bool ok = true;
    for (const wxXmlNode* c = element->GetChildren(); c; c = c->GetNext())
        if (c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == "Punkt")
        {
            PlanPoint p;
            ok = ok && readPoint(c, p);
            corners.push_back(p);
        }
    return ok;
}
} // namespace

void FileIO::readSitePlan(const wxXmlNode* element)
{
    // Everything is read into a local plan that replaces the member at the end. A bad image ends
    // the reading; a damaged part after it is reported and left out, and the others are still
    // read.
    SitePlan plan;
    auto problem = [this](const wxString& why) {
        m_LoadProblems.push_back(wxString::Format(_(L"Lageplan: %s"), why));
    };

    // Base64 in one piece, as written; anything else is a damaged plan.
    const wxString& encoded = text(child(element, "Bild"));
    std::vector<unsigned char> bytes;
    // The size is judged from the text length before anything is decoded, so an oversized text
    // costs no further memory. That estimate counts padding as data: one byte is written as four
    // characters and estimated as three. The added 3 keeps an image right at the limit from being
    // refused for it.
    const bool imageOk = !encoded.empty() &&
                         wxBase64DecodedSize(encoded.length()) <= kMaxPlanFileBytes + 3 &&
                         decodeBase64(encoded, bytes);
    const wxXmlNode* image = child(element, "Bild");
    const bool upright = image && image->GetAttribute(kUpright) == "ja";
    // setImage is reached only with decoded bytes, which are moved away and not used again here.
    if (!imageOk || plan.setImage(std::move(bytes), upright) != PlanImageCheck::Ok)
    {
        problem(_(L"das Bild ist beschädigt oder zu groß, der Lageplan wurde nicht geladen"));
        // Scale, places and corners refer to the image, so none of them is kept without it.
        m_SitePlan.clear();
        return;
    }

    if (const wxXmlNode* scale = child(element, L"Maßstab"))
    {
        PlanPoint p[2];
        double metres = 0;
        // The chain stops at the first failure, so setScale sees only complete values. Its own
        // refusal is reported in the same way as unreadable text.
        if (!readTwoPoints(scale, p) || !readNumber(child(scale, "Meter"), metres) ||
            !plan.setScale(p[0], p[1], metres))
            problem(_(L"der Maßstab ist beschädigt"));
    }
    if (const wxXmlNode* frame = child(element, "Druckbereich"))
    {
        PlanPoint p[2];
        if (!readTwoPoints(frame, p) || !plan.setPrintFrame(p[0], p[1]))
            problem(_(L"der Druckbereich ist beschädigt"));
    }
    double north = 0;
    // Without a readable number the plan keeps the north it started with.
    if (readNumber(child(element, "Norden"), north))
        plan.setNorth(north);
    for (const wxXmlNode* c = element->GetChildren(); c; c = c->GetNext())
    {
        if (c->GetType() != wxXML_ELEMENT_NODE || c->GetName() != "Antenne")
            continue;
        AntennaPlace place;
        // Kept as a wxString for the message; the plan gets the UTF-8 form.
        const wxString name = text(child(c, "Name"));
        if (!readPoint(c, place.origin) || !readNumber(child(c, "Richtung"), place.bearing))
            problem(wxString::Format(_(L"der Standort der Antenne \"%s\" ist beschädigt"), name));
        else
            plan.setAntenna(std::string(name.utf8_str()), place);
    }
    if (const wxXmlNode* area = child(element, "Bereich"))
    {
        // Collected apart from the plan, because an area with a corner missing would enclose
        // different ground.
        std::vector<PlanPoint> corners;
        if (readCorners(area, corners))
            plan.setArea(corners);
        else
            problem(_(L"der kontrollierbare Bereich ist beschädigt"));
    }
    for (const wxXmlNode* c = element->GetChildren(); c; c = c->GetNext())
    {
        if (c->GetType() != wxXML_ELEMENT_NODE || c->GetName() != "Beschriftung")
            continue;
        PlanLabel label;
        // A missing text arrives as an empty one, and addLabel decides whether to take it.
        label.text = std::string(text(child(c, "Text")).utf8_str());
        if (!readPoint(c, label.at) || !plan.addLabel(label))
            problem(_(L"eine Beschriftung ist beschädigt"));
    }
    for (const wxXmlNode* c = element->GetChildren(); c; c = c->GetNext())
    {
        if (c->GetType() != wxXML_ELEMENT_NODE || c->GetName() != L"Gebäude")
            continue;
        PlanBuilding building;
        const wxString name = text(child(c, "Name"));
        building.name = std::string(name.utf8_str());
        // Height and corners come first, so a building with an unreadable part never reaches
        // addBuilding.
        if (!readNumber(child(c, L"Höhe"), building.height) || !readCorners(c, building.corners) ||
            !plan.addBuilding(building))
            problem(wxString::Format(_(L"das Gebäude \"%s\" ist beschädigt"), name));
    }
    double access = kDefaultAccessHeight;
    // An absent element is no problem and leaves the plan's own height. A value that cannot be
    // read or is refused is reported together with the default.
    if (const wxXmlNode* height = child(element, L"Zugangshöhe"))
        if (!readNumber(height, access) || !plan.setAccessHeight(access))
            problem(wxString::Format(_(L"die Höhe, ab der der Raum nicht zugänglich ist, ist "
                                       L"beschädigt; es gilt %s m"),
                                     germanNumber(kDefaultAccessHeight, 1)));
    if (const wxXmlNode* declared = child(element, "Urteil"))
    {
        const wxString which = text(declared);
        if (which == L"räumlich" || which == L"Draufsicht")
            plan.setDeclareSpace(which == L"räumlich");
        else
            problem(_(L"die Wahl der erklärten Beurteilung ist beschädigt; es gilt die "
                      L"Draufsicht"));
    }
    if (const wxXmlNode* side = child(element, "Seitenansicht"))
        plan.setSideAlongAntenna(text(side) == "Antenne");
    // The only place where a plan that was read becomes the project's; until here the member is
    // untouched.
    m_SitePlan.assign(plan);
}
