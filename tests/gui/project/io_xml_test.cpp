// Project files: element names of the table rows, saving and loading whole projects.
#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/base64.h>
#include <wx/dir.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "table/griddata.h"
#include "guitest.h"
#include "project/io.h"
#include "list.h"
#include "readnec.h"
#include "testutil.h"
#include "core/xmltest.h"

namespace
{
FileIO* io()
{
    return FileIO::getInstance();
}

// Paths are built as UTF-8 std::string and some contain umlauts, so they are converted explicitly
// and do not depend on the locale.
wxString fromUtf8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

// The station fields with their element names, in the order they are written.
struct StationField
{
    // Wide text, because some element names contain umlauts or ß.
    const wchar_t* element;
    wxString (FileIO::*get)() const;
    void (FileIO::*set)(wxString);
};

// The order matters: DocumentLayout compares the written elements with these rows by index, and
// the row number also picks the test value. Note that the station's town comes before its postal
// code, unlike in the first address block.
const StationField kStation[] = {
    {L"Vorname", &FileIO::getFirstName, &FileIO::setFirstName},
    {L"Nachname", &FileIO::getLastName, &FileIO::setLastName},
    {L"Rufzeichen", &FileIO::getCall, &FileIO::setCall},
    {L"Rufzeichenklasse", &FileIO::getCallClass, &FileIO::setCallClass},
    {L"Straße", &FileIO::getStreet, &FileIO::setStreet},
    {L"Hausnummer", &FileIO::getStreetNumber, &FileIO::setStreetNumber},
    {L"Postleitzahl", &FileIO::getPLZ, &FileIO::setPLZ},
    {L"Ort", &FileIO::getCity, &FileIO::setCity},
    {L"Telefonnummer", &FileIO::getPhoneNumber, &FileIO::setPhoneNumber},
    {L"Email", &FileIO::getEmail, &FileIO::setEmail},
    {L"Straße_Station", &FileIO::getStationStreet, &FileIO::setStationStreet},
    {L"Hausnummer_Station", &FileIO::getStationStreetNumber, &FileIO::setStationStreetNumber},
    {L"Ort_Station", &FileIO::getStationCity, &FileIO::setStationCity},
    {L"Postleitzahl_Station", &FileIO::getStationPLZ, &FileIO::setStationPLZ},
    {L"Letztes_Datum", &FileIO::getLastDate, &FileIO::setLastDate},
    {L"Anzahl_Erklärungen", &FileIO::getCount, &FileIO::setCount},
};

// Values that an XML writer or reader could damage: markup characters, umlauts, blanks
// at both ends, blanks right before an escaped character, an empty text.
wxString trickyValue(int i)
{
    // One value per row of kStation, 16 in all, with no range check. A new station field needs a
    // new value here, or the index runs past the end.
    static const wchar_t* const kValues[] = {L" Jürgen ",
                                             L"Müller-Lüdenscheidt",
                                             L"DL1ABC",
                                             L"A",
                                             L"  <Weg> & Gasse",
                                             L"12 a ",
                                             L"01234",
                                             L"Köln",
                                             L"+49 (0)221 / 555",
                                             L"a&b@example.org",
                                             L"a\tb",
                                             L"ß",
                                             L"Ort & Stelle",
                                             L" 99999",
                                             L"31.12.2025",
                                             L"\"3\" 'drei'"};
    return kValues[i];
}

// An empty prefix gives the tricky values, any other one the prefix with the row number. With
// "vorher" the town, row 7, becomes "vorher7", a text one of the tests below expects literally.
void setStation(const wxString& prefix)
{
    int i = 0;
    // The counter is advanced in both branches of the conditional, but only one of them is
    // evaluated, so it moves by one per field.
    for (const StationField& f : kStation)
        (io()->*f.set)(prefix.empty() ? trickyValue(i++) : prefix + wxString::Format("%d", i++));
}

// A snapshot in the order of kStation, so two of them can be compared as a whole and entry 4 is
// the street.
std::vector<wxString> station()
{
    std::vector<wxString> v;
    for (const StationField& f : kStation)
        v.push_back((io()->*f.get)());
    return v;
}

// The children of an element, element nodes only.
std::vector<wxXmlNode*> elements(const wxXmlNode* parent)
{
    // The indentation of a file may appear as text nodes between the elements, and these would
    // upset the counts and indices the tests use. The returned nodes still belong to their
    // document and are valid only as long as it lives.
    std::vector<wxXmlNode*> v;
    for (wxXmlNode* n = parent->GetChildren(); n; n = n->GetNext())
        if (n->GetType() == wxXML_ELEMENT_NODE)
            v.push_back(n);
    return v;
}

wxXmlNode* child(const wxXmlNode* parent, const wxString& name)
{
    // The first match wins, and a missing name gives null, which the caller must check before
    // using the node.
    for (wxXmlNode* n : elements(parent))
        if (n->GetName() == name)
            return n;
    return nullptr;
}

bool sameBits(float a, float b)
{
    // Comparing the bytes tells -0.0 from 0.0, which == would call equal, and finds a NaN equal to
    // itself when its bits agree.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Shifting the bits out from the lowest byte gives little-endian order whatever the machine uses.
// 1.0f has the bits 0x3F800000 and becomes 00 00 80 3F.
std::string floatBytes(float v)
{
    unsigned char b[4];
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>(bits >> (8 * i));
    return std::string(reinterpret_cast<char*>(b), 4);
}

wxString base64(const std::string& bytes)
{
    return wxBase64Encode(bytes.data(), bytes.size());
}

// A small data set with a value of its own at every plane position and two wires.
ReadNEC makeNearField(bool eField, unsigned nx, unsigned ny, unsigned nz, unsigned wires)
{
    ReadNEC d;
    d.isEField(eField);
    d.setNumX(nx);
    d.setNumY(ny);
    d.setNumZ(nz);
    // These bounds are sums of powers of two, so six decimals in the file give them back exactly.
    d.m_MinX = -1.5f;
    d.m_MaxX = 2.25f;
    d.m_MinY = -3.0f;
    d.m_MaxY = 3.0f;
    d.m_MinZ = 0.5f;
    d.m_MaxZ = 10.5f;
    // The frequency fits the 7.1 MHz that fillInputs gives column 0, so a set loaded there is not
    // shown as belonging to another band. It and the reference power must be above 0, or the
    // reader takes the set for damaged.
    d.m_Frequency = 7.1f;
    d.setReferencePower(1.0f);
    d.setGeometrySize(wires);
    // The counts are set before these two calls and the values after them: the storage has to fit
    // the counts, and the values need the storage.
    d.newNearField();
    d.newGeometry();
    // The value tells its own position and plane, so swapped axes or planes show in a comparison.
    // XY (2, 1) holds 201.125, XZ (1, 1) holds 1001.5 and YZ (1, 2) about 7.102.
    for (unsigned i = 0; i < nx; ++i)
        for (unsigned j = 0; j < ny; ++j)
            d.setRawValueXY(i, j, 100.0f * i + j + 0.125f);
    for (unsigned i = 0; i < nx; ++i)
        for (unsigned j = 0; j < nz; ++j)
            d.setRawValueXZ(i, j, 1000.0f * i + j + 0.5f);
    for (unsigned i = 0; i < ny; ++i)
        for (unsigned j = 0; j < nz; ++j)
            d.setRawValueYZ(i, j, 1e-3f * (100.0f * i + j) + 7.0f);
    // For wire 0 the second number is -1.0f * 0, which is -0.0f. That gives the bitwise comparison
    // a sign that careless writing would lose.
    for (unsigned s = 0; s < wires; ++s)
        d.setGeometry(int(s), s + 0.1f, -1.0f * s, 2.0f, s + 5.5f, 0.25f, -7.0f);
    return d;
}

// Everything a project file keeps of a data set, bit for bit.
void expectSameNearField(const ReadNEC& a, const ReadNEC& b)
{
    EXPECT_EQ(a.isEField(), b.isEField());
    EXPECT_EQ(a.getFileName(), b.getFileName());
    // The counts are asserted because the loops below index both sets with the counts of the
    // first. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(a.getNumX(), b.getNumX());
    ASSERT_EQ(a.getNumY(), b.getNumY());
    ASSERT_EQ(a.getNumZ(), b.getNumZ());
    // The bounds, the frequency and the power go through decimal text, so they are compared as
    // nearly equal floats. Planes and wires are stored as bytes and must agree in every bit.
    EXPECT_FLOAT_EQ(a.m_MinX, b.m_MinX);
    EXPECT_FLOAT_EQ(a.m_MaxX, b.m_MaxX);
    EXPECT_FLOAT_EQ(a.m_MinY, b.m_MinY);
    EXPECT_FLOAT_EQ(a.m_MaxY, b.m_MaxY);
    EXPECT_FLOAT_EQ(a.m_MinZ, b.m_MinZ);
    EXPECT_FLOAT_EQ(a.m_MaxZ, b.m_MaxZ);
    EXPECT_FLOAT_EQ(a.getFrequency(), b.getFrequency());
    EXPECT_FLOAT_EQ(a.getReferencePower(), b.getReferencePower());
    // Differences are counted and reported once, so a wrong plane does not flood the output with a
    // message per value.
    int differing = 0;
    for (unsigned i = 0; i < a.getNumX(); ++i)
        for (unsigned j = 0; j < a.getNumY(); ++j)
            differing += !sameBits(a.getRawValueXY(i, j), b.getRawValueXY(i, j));
    for (unsigned i = 0; i < a.getNumX(); ++i)
        for (unsigned j = 0; j < a.getNumZ(); ++j)
            differing += !sameBits(a.getRawValueXZ(i, j), b.getRawValueXZ(i, j));
    for (unsigned i = 0; i < a.getNumY(); ++i)
        for (unsigned j = 0; j < a.getNumZ(); ++j)
            differing += !sameBits(a.getRawValueYZ(i, j), b.getRawValueYZ(i, j));
    EXPECT_EQ(differing, 0);
    ASSERT_EQ(a.getGeometrySize(), b.getGeometrySize());
    for (unsigned s = 0; s < a.getGeometrySize(); ++s)
    {
        float p[6], q[6];
        a.getGeometry(int(s), p[0], p[1], p[2], p[3], p[4], p[5]);
        b.getGeometry(int(s), q[0], q[1], q[2], q[3], q[4], q[5]);
        for (int k = 0; k < 6; ++k)
            EXPECT_TRUE(sameBits(p[k], q[k])) << "wire " << s << " value " << k;
    }
}

// The state a refused element must leave behind: no grid, no wires, no file name. The kind of
// field is not part of it, since the tests expect the kind to survive and check it separately.
bool isEmpty(const ReadNEC& d)
{
    return d.getNumX() == 0 && d.getNumY() == 0 && d.getNumZ() == 0 && d.getGeometrySize() == 0 &&
           d.getFileName().empty();
}

// Parses an element written as text, e.g. a hand-made "Nahfelddaten".
struct ParsedElement
{
    wxXmlDocument doc;
    explicit ParsedElement(const wxString& xml)
    {
        wxStringInputStream in(xml);
        // White space is kept so that texts consisting of blanks reach the reader as they stand. A
        // constructor cannot use ASSERT, which returns a value, so a text that does not parse is
        // only reported and root() may be null.
        EXPECT_TRUE(doc.Load(in, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES)) << xml;
    }
    wxXmlNode* root() { return doc.GetRoot(); }
};

// The near-field element of a data set, as written, for editing in a test.
struct NearFieldTexts
{
    // A list of pairs and not a map, because the tests depend on the order of the elements and put
    // the same name in twice.
    std::vector<std::pair<wxString, wxString>> items;

    explicit NearFieldTexts(ReadNEC& d)
    {
        wxXmlNode parent(wxXML_ELEMENT_NODE, "p");
        io()->writeNearField(&parent, &d);
        // An empty data set writes no element, which leaves the list empty instead of following a
        // null pointer.
        wxXmlNode* e = parent.GetChildren();
        if (!e)
            return;
        for (wxXmlNode* n : elements(e))
            items.emplace_back(n->GetName(), n->GetNodeContent());
    }
    // Only the first element of that name is changed, and a missing one is appended at the end. To
    // get a second element of the same name, a test adds to the list directly.
    void set(const wxString& name, const wxString& text)
    {
        for (auto& it : items)
            if (it.first == name)
            {
                it.second = text;
                return;
            }
        items.emplace_back(name, text);
    }
    // An absent element and an empty one both give the empty text, so a test that expects ""
    // accepts either.
    wxString get(const wxString& name) const
    {
        for (auto& it : items)
            if (it.first == name)
                return it.second;
        return wxString();
    }
    // The texts are put in as they are, without escaping. They must therefore hold no markup
    // characters, which is true of numbers, Base64 and the file names used here.
    wxString xml() const
    {
        wxString s = "<Nahfelddaten>";
        for (auto& it : items)
            s += "<" + it.first + ">" + it.second + "</" + it.first + ">";
        return s + "</Nahfelddaten>";
    }
};

// Writes nothing of its own into the result: if the text does not parse, the stale set comes back
// unchanged, and a test expecting an empty set fails. The stale set is an H field, so an E field
// found afterwards must come from the element.
ReadNEC readBack(const wxString& xml)
{
    ParsedElement e(xml);
    ReadNEC d = makeNearField(false, 2, 2, 2, 1); // stale content must go
    if (e.root())
        io()->readNearField(e.root(), &d);
    return d;
}
} // namespace

TEST(ProjectXml, RowLabelsBecomeElementNames)
{
    struct Case
    {
        const wchar_t* label;
        const wchar_t* key;
    };
    // "Kabeldämpfung auf 100m" shows the rules together. The first blank turns the a into A; the
    // second is followed by 1, which is dropped as a digit and uses up the capital, so the m stays
    // small: "KabeldämpfungAufm". Of the letters outside ASCII the German ones stay, while é, è
    // and Ñ are dropped.
    const Case cases[] = {
        // The input rows of the configuration table: files written before must still load.
        {L"Frequenzband", L"Frequenzband"},
        {L"Senderausgangsleistung, PEP", L"SenderausgangsleistungPEP"},
        {L"TX/RX-Ratio-Faktor", L"TXRXRatioFaktor"},
        {L"Modulationsart, ITU", L"ModulationsartITU"},
        {L"Antenne", L"Antenne"},
        {L"Antennenfernfeldgewinn", L"Antennenfernfeldgewinn"},
        {L"Höhe über Grund, Unterkante", L"HöheÜberGrundUnterkante"},
        {L"Kabeltyp", L"Kabeltyp"},
        {L"Kabeldämpfung auf 100m", L"KabeldämpfungAufm"},
        {L"Kabellänge", L"Kabellänge"},
        {L"zusätzliche Dämpfung", L"zusätzlicheDämpfung"},
        {L"Sicherheitszuschlag Nahfeld", L"SicherheitszuschlagNahfeld"},
        {L"Personenschutzabstand, Nahfeld", L"PersonenschutzabstandNahfeld"},
        // Only a real blank capitalises, and only the character right after it.
        {L"a-b", L"ab"},
        {L"a b", L"aB"},
        {L"x, y", L"xY"},
        {L"a  b", L"aB"},
        {L"ä ö ü ß", L"äÖÜß"},
        {L"a 1b", L"ab"},
        {L"abc ", L"abc"},
        {L" ab", L"Ab"},
        {L"é è Ñ", L""},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileIO::toXmlKey(c.label), wxString(c.key)) << wxString(c.label);
}

TEST(ProjectXml, NearFieldElementHoldsNumbersAndLittleEndianFloats)
{
    // A grid of one point gives planes of a single value, short enough to check byte by byte. The
    // calls below replace the pattern value with 1.0f, whose bytes are easy to follow.
    ReadNEC d = makeNearField(true, 1, 1, 1, 0);
    d.setRawValueXY(0, 0, 1.0f);
    d.m_MinX = -1.5f;
    d.setFileName("/tmp/a.out");
    NearFieldTexts t(d);

    std::vector<wxString> names;
    for (auto& it : t.items)
        names.push_back(it.first);
    // The order is part of the check, not only the set of names.
    const std::vector<wxString> expected = {
        "FromFile", "MinX",      "MaxX",          "NumX",   "MinY",     "MaxY",
        "NumY",     "MinZ",      "MaxZ",          "NumZ",   "RefPower", "Frequency",
        "Type",     "ValueRule", "StructureRule", "DataXY", "DataXZ",   "DataYZ"};
    EXPECT_EQ(names, expected); // no wires: no "GeometrySize", no "Geometry"
    EXPECT_EQ(t.get("FromFile"), "/tmp/a.out");
    EXPECT_EQ(t.get("MinX"), "-1.500000");
    EXPECT_EQ(t.get("MaxZ"), "10.500000");
    EXPECT_EQ(t.get("NumX"), "1");
    EXPECT_EQ(t.get("Frequency"), "7.100000");
    EXPECT_EQ(t.get("Type"), "E-Feld");
    wxMemoryBuffer xy = wxBase64Decode(t.get("DataXY"));
    ASSERT_EQ(xy.GetDataLen(), 4u);
    EXPECT_EQ(std::string(static_cast<const char*>(xy.GetData()), 4),
              std::string("\x00\x00\x80\x3F", 4));
    // The four bytes 00 00 80 3F fill one group of three and leave one byte over, hence the two
    // padding characters at the end.
    EXPECT_EQ(t.get("DataXY"), "AACAPw==");

    // Six decimals where they give the value back, fixed-point with more where not.
    struct Number
    {
        float value;
        const char* text;
    };
    // With six decimals 0.00085439 would shrink to 0.000854 and 1e-7 to 0.000000, and a power of 0
    // is refused on reading. 1e20 is written as the float nearest to it, 100000002004087734272.
    for (const Number& n : {Number{100.0f, "100.000000"}, Number{-0.25f, "-0.250000"},
                            Number{0.00085439f, "0.00085439"}, Number{1e-7f, "0.0000001"},
                            Number{1e20f, "100000002004087734272.000000"}})
    {
        SCOPED_TRACE(n.text);
        d.setReferencePower(n.value);
        const wxString text = NearFieldTexts(d).get("RefPower");
        // Only the beginning is compared, so the writer may add digits. What counts is checked
        // below: no exponent, and the same float after reading back.
        EXPECT_TRUE(text.StartsWith(n.text)) << text;
        EXPECT_EQ(text.find_first_of("eE"), wxString::npos);
        double back = 0;
        ASSERT_TRUE(text.ToCDouble(&back));
        EXPECT_EQ(float(back), n.value);
    }

    // Plane order: for each index of the first axis, the values along the second.
    ReadNEC h = makeNearField(false, 2, 3, 2, 2);
    NearFieldTexts th(h);
    EXPECT_EQ(th.get("Type"), "H-Feld");
    EXPECT_EQ(th.get("NumY"), "3");
    EXPECT_EQ(th.get("GeometrySize"), "2");
    std::string xz;
    // The XZ plane of this 2 x 2 grid holds 1000 * i + j + 0.5, so both values of i = 0 must come
    // before those of i = 1.
    for (float v : {0.5f, 1.5f, 1000.5f, 1001.5f})
        xz += floatBytes(v);
    EXPECT_EQ(th.get("DataXZ"), base64(xz));
    std::string geometry;
    // Six floats per wire, one wire after the other. The second number of the first wire is -0.0f
    // because makeNearField multiplies -1 by the wire number 0.
    for (float v : {0.1f, -0.0f, 2.0f, 5.5f, 0.25f, -7.0f, 1.1f, -1.0f, 2.0f, 6.5f, 0.25f, -7.0f})
        geometry += floatBytes(v);
    EXPECT_EQ(th.get("Geometry"), base64(geometry));
    EXPECT_EQ(th.get("DataXY").find_first_of("\r\n"), wxString::npos);

    // An empty data set writes nothing at all.
    ReadNEC empty;
    wxXmlNode parent(wxXML_ELEMENT_NODE, "p");
    io()->writeNearField(&parent, &empty);
    EXPECT_EQ(parent.GetChildren(), nullptr);
}

// Sets saved before values were RMS values of the whole field vector have no rule element:
// they keep their values and are marked, so that their files can be loaded again.
TEST(ProjectXml, ValueRuleIsKeptAndOlderSetsAreMarked)
{
    // The round trip of a current set comes first. It shows that the mark on the set without the
    // rule comes from the missing element alone, since everything else in the two texts is the
    // same.
    ReadNEC current = makeNearField(true, 3, 2, 4, 2);
    current.setFileName("/daten/inv_v_E.out");
    NearFieldTexts t(current);
    EXPECT_EQ(t.get("ValueRule"), "rms-whole-vector");
    ReadNEC back = readBack(t.xml());
    expectSameNearField(current, back);
    EXPECT_EQ(back.getValueRule(), ReadNEC::VALUE_WHOLE_VECTOR);
    EXPECT_FALSE(back.isOutdated());

    // A set of an older project: the same element without the rule.
    NearFieldTexts older = t;
    // The element is removed from the list, not set to an empty text, because an older file does
    // not contain it at all.
    older.items.erase(std::remove_if(older.items.begin(), older.items.end(),
                                     [](const auto& it) { return it.first == "ValueRule"; }),
                      older.items.end());
    back = readBack(older.xml());
    expectSameNearField(current, back);
    EXPECT_EQ(back.getValueRule(), ReadNEC::VALUE_MAJOR_AXIS);
    EXPECT_TRUE(back.isOutdated());
    // Saved again, it stays marked: its values did not change.
    NearFieldTexts again(back);
    // No rule is written for a marked set. Writing the current one would turn old values into
    // seemingly new ones at the next load.
    EXPECT_EQ(again.get("ValueRule"), "");
    EXPECT_TRUE(readBack(again.xml()).isOutdated());
    // A rule this version does not know counts as an older one.
    older.set("ValueRule", "something-else");
    // The rule was removed from this list above, so set() appends it, and the unknown text is read
    // from the last element.
    EXPECT_TRUE(readBack(older.xml()).isOutdated());
}

// Sets saved before wires came from NEC's segmentation table hold the deck's wire cards,
// which may be only part of the antenna: without the rule element they are marked.
TEST(ProjectXml, StructureRuleIsKeptAndOlderSetsAreMarked)
{
    ReadNEC current = makeNearField(true, 3, 2, 4, 2);
    current.setFileName("/daten/hexagon.out");
    // The number of patches is set here only so that its element appears: the layout test, whose
    // set has none, expects no such element.
    current.setSurfacePatches(4);
    NearFieldTexts t(current);
    EXPECT_EQ(t.get("StructureRule"), "nec-segments");
    EXPECT_EQ(t.get("SurfacePatches"), "4");
    ReadNEC back = readBack(t.xml());
    expectSameNearField(current, back);
    EXPECT_EQ(back.getStructureRule(), ReadNEC::STRUCTURE_SEGMENTS);
    EXPECT_EQ(back.getSurfacePatches(), 4);
    EXPECT_FALSE(back.isOutdated());

    struct Case
    {
        const char* rule; // null: no element
        ReadNEC::STRUCTURE_RULE read;
        bool outdated;
        const char* written; // the element when saved again
    };
    // The value rule stays in place in these texts, so the mark depends on the structure rule
    // alone. "wire-block" is known and survives being saved again, while a missing or unknown rule
    // is read as deck wires and written as no element.
    const Case cases[] = {
        {nullptr, ReadNEC::STRUCTURE_DECK_WIRES, true, ""},
        {"wire-block", ReadNEC::STRUCTURE_WIRE_BLOCK, false, "wire-block"},
        {"something-else", ReadNEC::STRUCTURE_DECK_WIRES, true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rule ? c.rule : "none");
        NearFieldTexts older = t;
        older.items.erase(
            std::remove_if(older.items.begin(), older.items.end(),
                           [](const auto& it) { return it.first == "StructureRule"; }),
            older.items.end());
        if (c.rule)
            older.items.emplace_back("StructureRule", c.rule);
        back = readBack(older.xml());
        // The wires stay as saved.
        expectSameNearField(current, back);
        EXPECT_EQ(back.getStructureRule(), c.read);
        EXPECT_EQ(back.isOutdated(), c.outdated);
        EXPECT_EQ(NearFieldTexts(back).get("StructureRule"), c.written);
    }
}

TEST(ProjectXml, NearFieldElementReadsInAnyOrderWithLenientNumbers)
{
    ReadNEC d = makeNearField(true, 3, 2, 4, 2);
    d.setFileName("/daten/inv_v.out");
    NearFieldTexts t(d);
    // Reversed, the planes come before the counts and the wires before their number. The reader
    // can therefore check sizes only after it has seen the whole element.
    std::reverse(t.items.begin(), t.items.end());
    t.items.emplace_back("Unbekannt", "egal");
    ReadNEC back = readBack(t.xml());
    expectSameNearField(d, back);

    struct Case
    {
        const char* minX;
        float expected;
    };
    // A bound counts only if the whole text is a number in C notation. "1e2" gives 100, whereas
    // "2,5" gives 0 and not 2, because the comma ends the number early.
    for (const Case& c : {Case{"-2.5", -2.5f}, Case{"abc", 0.0f}, Case{"", 0.0f},
                          Case{"1e2", 100.0f}, Case{"2,5", 0.0f}})
    {
        SCOPED_TRACE(c.minX);
        NearFieldTexts u(d);
        u.set("MinX", c.minX);
        EXPECT_FLOAT_EQ(readBack(u.xml()).m_MinX, c.expected);
    }

    // Only "E-Feld" means an E field; a repeated element overrides the earlier one.
    for (const char* type : {"H-Feld", "e-feld", "", "E-Feld "})
    {
        NearFieldTexts u(d);
        u.set("Type", type);
        EXPECT_FALSE(readBack(u.xml()).isEField()) << type;
    }
    NearFieldTexts twice(d);
    twice.set("Type", "H-Feld");
    // Added to the list directly, since set() would replace the first element and leave nothing to
    // override.
    twice.items.emplace_back("Type", "E-Feld");
    EXPECT_TRUE(readBack(twice.xml()).isEField());
}

TEST(ProjectXml, DamagedNearFieldElementLoadsAsEmptySet)
{
    ReadNEC d = makeNearField(true, 3, 2, 4, 2);
    d.setFileName("/daten/inv_v.out");
    // The XY plane of 3 x 2 points has 6 values, that is 24 bytes or 32 characters. Taking one or
    // three characters away leaves an incomplete group of four.
    const wxString xy = NearFieldTexts(d).get("DataXY");
    const wxString geometry = NearFieldTexts(d).get("Geometry");

    struct Case
    {
        const char* what;
        const char* element;
        wxString text;
    };
    // The counts beyond 32 bits are chosen to look harmless when cut off: 4294967296 would become
    // 0, and 4294967299 would become 3, the right number for this set. "2x" likewise starts with
    // the right count, so a reader that stops at the first wrong character would accept it.
    const Case cases[] = {
        {"plane one value short", "DataXY", base64(std::string(4 * 5, '\x01'))},
        {"plane one value long", "DataXY", base64(std::string(4 * 7, '\x01'))},
        {"plane cut inside a group", "DataXY", xy.Left(xy.length() - 3)},
        {"plane without padding", "DataXY", xy.Left(xy.length() - 1)},
        {"plane with a line break", "DataXY", xy.Left(8) + "\n" + xy.Mid(8)},
        {"plane with a foreign character", "DataXY", "*" + xy.Mid(1)},
        {"plane missing", "DataXY", ""},
        {"geometry short", "Geometry", geometry.Left(geometry.length() - 4)},
        {"geometry without its size", "GeometrySize", ""},
        {"more wires than data", "GeometrySize", "3"},
        {"absurd wire count", "GeometrySize", "4294967296"},
        {"negative count", "NumX", "-3"},
        {"zero count", "NumZ", "0"},
        {"count beyond 32 bits", "NumX", "4294967299"},
        {"count not a number", "NumY", "2x"},
        {"huge count", "NumY", "99999999999999999999"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NearFieldTexts t(d);
        t.set(c.element, c.text);
        ReadNEC back = readBack(t.xml());
        EXPECT_TRUE(isEmpty(back));
        EXPECT_TRUE(back.isEField()); // the kind still decides the row it goes to
    }

    // Counts whose products overflow or call for absurd storage, with planes that match
    // them as far as a product that wrapped around would.
    struct Counts
    {
        const char* nx;
        const char* ny;
        const char* nz;
    };
    // 2097152 is 2 to the power of 21, so three of them give 2^63, and the size in bytes wraps to
    // 0 in 64 bits. 4096 cubed is 2^36 and 65536 squared is 2^32, both 0 in 32 bits. The reader
    // must refuse them before it reserves storage.
    for (const Counts& c : {Counts{"2097152", "2097152", "2097152"}, Counts{"4096", "4096", "4096"},
                            Counts{"65536", "65536", "1"}, Counts{"1", "1", "16777217"}})
    {
        SCOPED_TRACE(c.nx);
        NearFieldTexts t(d);
        t.set("NumX", c.nx);
        t.set("NumY", c.ny);
        t.set("NumZ", c.nz);
        t.set("DataXY", base64(floatBytes(1.0f)));
        EXPECT_TRUE(isEmpty(readBack(t.xml())));
    }

    // Planes that match their counts, but a grid of 27 million points behind them.
    NearFieldTexts big(d);
    // 300 x 300 floats, 360000 bytes, fit each of the three planes when every axis has 300 points.
    // Only a limit on the whole grid can refuse this set.
    const wxString plane = base64(std::string(300 * 300 * 4, '\0'));
    for (const char* axis : {"NumX", "NumY", "NumZ"})
        big.set(axis, "300");
    for (const char* data : {"DataXY", "DataXZ", "DataYZ"})
        big.set(data, plane);
    EXPECT_TRUE(isEmpty(readBack(big.xml())));
    // With three layers the grid has 270000 points. It must load, so the refusal above came from
    // the size and not from planes full of zeros.
    big.set("NumZ", "3");
    big.set("DataXZ", base64(std::string(300 * 3 * 4, '\0')));
    big.set("DataYZ", base64(std::string(300 * 3 * 4, '\0')));
    EXPECT_EQ(readBack(big.xml()).getNumX(), 300u); // the same planes on a sensible grid
}

// Numbers no NEC2 output gives make a set damaged, as its file would be refused: shown or
// printed they would make a station look safe or print nonsense. One case per field.
TEST(ProjectXml, NearFieldWithNumbersNoOutputGivesIsDamaged)
{
    ReadNEC d = makeNearField(true, 3, 2, 4, 2);
    d.setFileName("/daten/inv_v.out");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A plane of the set's own values with one replaced.
    auto xyWith = [&](float v) {
        std::string bytes;
        for (unsigned i = 0; i < 3; ++i)
            for (unsigned j = 0; j < 2; ++j)
                bytes += floatBytes(i == 1 && j == 1 ? v : d.getRawValueXY(i, j));
        return base64(bytes);
    };
    // Twelve floats are the two wires of the set, so the size is right here too. Entry 7 is the
    // second number of the second wire, which shows that the check goes beyond the first wire.
    auto wiresWith = [&](float v) {
        std::string bytes;
        for (int k = 0; k < 12; ++k)
            bytes += floatBytes(k == 7 ? v : 1.5f);
        return base64(bytes);
    };
    struct Case
    {
        const char* what;
        const char* element;
        wxString text;
        bool damaged;
    };
    // Accepted and refused values stand on both sides of a limit: 300000 MHz passes and 400000
    // does not, a bound of -1e7 passes and a wire end at 2e7 does not. A value of -0.0 is no
    // negative number, and the largest float is still finite.
    const Case cases[] = {
        {"frequency nan", "Frequency", "nan", true},
        {"frequency inf", "Frequency", "inf", true},
        {"frequency beyond float", "Frequency", "1e39", true},
        {"frequency 0", "Frequency", "0.000000", true},
        {"frequency negative", "Frequency", "-7.1", true},
        {"frequency without a limit", "Frequency", "400000", true},
        {"frequency 300 GHz", "Frequency", "300000", false},
        {"power nan", "RefPower", "nan", true},
        {"power -inf", "RefPower", "-inf", true},
        {"power 0", "RefPower", "0", true},
        {"power a microwatt", "RefPower", "0.000001", false},
        {"bound nan", "MinX", "nan", true},
        {"bound inf", "MaxY", "inf", true},
        {"bound beyond NEC's space", "MaxZ", "1e8", true},
        {"bound at NEC's edge", "MinZ", "-1e7", false},
        {"value nan", "DataXY", xyWith(nan), true},
        {"value inf", "DataXY", xyWith(inf), true},
        {"value negative", "DataXY", xyWith(-0.5f), true},
        {"value -0", "DataXY", xyWith(-0.0f), false},
        {"value the largest float", "DataXY", xyWith(std::numeric_limits<float>::max()), false},
        {"wire end nan", "Geometry", wiresWith(nan), true},
        {"wire end -inf", "Geometry", wiresWith(-inf), true},
        {"wire end beyond NEC's space", "Geometry", wiresWith(2e7f), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NearFieldTexts t(d);
        t.set(c.element, c.text);
        const ReadNEC back = readBack(t.xml());
        EXPECT_EQ(isEmpty(back), c.damaged);
        EXPECT_TRUE(back.isEField());
    }
}

// ---------------------------------------------------------------------------------------
// Whole projects with a real table.

class ProjectFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table and the list are registered with the shared FileIO, since loading and saving
        // reach them only through it. At least two columns are needed because fillInputs writes to
        // columns 0 and 1.
        m_Table = new GridTable();
        while (m_Table->GetNumberCols() < 2)
            m_Table->AddGridColumn();
        io()->registerGridTable(m_Table);
        // The list works on this vector, so the tests look into it to see which data sets are
        // loaded and in which order.
        m_List = new NearFieldList(testFrame(), wxID_ANY, m_NearFields);
        io()->registerList(m_List);
    }
    void TearDown() override
    {
        // Both are unregistered before they are destroyed, so the shared instance keeps no pointer
        // to them. Pending events are handled while the table still exists.
        io()->unregisterGridTable();
        io()->unregisterList();
        m_List->Destroy();
        processEvents();
        delete m_Table;
    }

    // The row is looked up for column 0, and the tests use the result for other columns too.
    int row(GridTable::ID id) { return m_Table->getIndex(0, id); }
    int rowLabelled(const wxString& label)
    {
        for (int r = 0; r < m_Table->GetNumberRows(); ++r)
            if (m_Table->GetRowLabelValue(r) == label)
                return r;
        // The tests pass the result on to the table unchecked, so a label that was renamed shows
        // up as row -1.
        return -1;
    }
    // The first index is the column and the second the row, the reverse of GetValue. The vectors
    // also compare the numbers of columns and rows.
    std::vector<std::vector<wxString>> tableTexts()
    {
        std::vector<std::vector<wxString>> t(m_Table->GetNumberCols());
        for (int c = 0; c < m_Table->GetNumberCols(); ++c)
            for (int r = 0; r < m_Table->GetNumberRows(); ++r)
                t[c].push_back(m_Table->GetValue(r, c));
        return t;
    }
    void fillInputs()
    {
        // With a GridTable::ID the column comes first; the calls with a row number take the row
        // first and then the column. The inputs use a decimal comma, and the table adds decimals
        // and unit, so "7,1" becomes "7,100 MHz".
        m_Table->SetValue(0, GridTable::FREQUENCY, "7,1");
        m_Table->SetValue(0, GridTable::POWER_PEP, "750");
        m_Table->SetValue(0, GridTable::TXRX_RATIO, "0,25");
        m_Table->SetValue(0, GridTable::MODULATION, "J3E");
        // Markup characters and a blank at the end, to see that a cell text passes through the
        // file as well as the station data does.
        m_Table->SetValue(0, GridTable::ANTENNA, L"Inverted V <40 m> & Dach ");
        m_Table->SetValue(0, GridTable::ANTENNA_GAIN, "-2,15");
        m_Table->SetValue(0, GridTable::HEIGHT, "10,5");
        m_Table->SetValue(0, GridTable::CABLE_TYPE, "RG 58 CU");
        m_Table->SetValue(0, GridTable::CABLE_LOSS_100M, "4,6");
        m_Table->SetValue(0, GridTable::CABLE_LENGTH, "25");
        m_Table->SetValue(0, GridTable::EXTRA_LOSS, "0,3");
        m_Table->SetValue(0, GridTable::SAFETY_MARGIN_NEAR, "6");
        m_Table->SetValue(0, GridTable::DISTANCE_NEAR, "4,75");
        m_Table->SetValue(1, GridTable::FREQUENCY, "430");
        m_Table->SetValue(1, GridTable::ANTENNA, L"Yagi Ü");
        m_Table->SetValue(1, GridTable::SAFETY_MARGIN_NEAR, "0");
    }
    // Saves the project and returns the top-level elements of the file as read back.
    std::vector<wxXmlNode*> saveAndRead(const wxString& path, wxXmlDocument& doc)
    {
        // The results point into the caller's document, which must outlive them. A file that
        // cannot be read gives an empty list, so a test should check the size before it indexes.
        EXPECT_TRUE(io()->saveXML(path));
        EXPECT_TRUE(doc.Load(path));
        return doc.IsOk() ? elements(doc.GetRoot()) : std::vector<wxXmlNode*>();
    }
    // Saves the table, puts the given near-field sets into its columns' elements as the
    // program would write them, and loads that document.
    void loadWithNearFields(const std::vector<std::pair<int, ReadNEC*>>& sets)
    {
        // The sets go into a document saved by the program itself, so everything but the near
        // fields is written as usual. A set's first number is its column, which is also the
        // position of its "Konfiguration" element.
        const wxString plain = fromUtf8(m_Dir.file("ohne-nahfeld.xml"));
        ASSERT_TRUE(io()->saveXML(plain));
        wxXmlDocument doc;
        ASSERT_TRUE(doc.Load(plain));
        std::vector<wxXmlNode*> configs;
        for (wxXmlNode* n : elements(doc.GetRoot()))
            if (n->GetName() == "Konfiguration")
                configs.push_back(n);
        for (auto& s : sets)
        {
            ASSERT_LT(size_t(s.first), configs.size());
            // A column may be named more than once. Its sets are then appended in the order given,
            // which may differ from the order the program writes.
            io()->writeNearField(configs[s.first], s.second);
        }
        const wxString with = fromUtf8(m_Dir.file("mit-nahfeld.xml"));
        ASSERT_TRUE(doc.Save(with, 2));
        ASSERT_TRUE(io()->loadXML(with));
    }

    TempDir m_Dir;
    GridTable* m_Table = nullptr;
    NearFieldList* m_List = nullptr;
    std::vector<ReadNEC*> m_NearFields;
};

TEST_F(ProjectFile, DocumentLayout)
{
    setStation("");
    fillInputs();
    const wxString path = fromUtf8(m_Dir.file("projekt.xml"));
    ASSERT_TRUE(io()->saveXML(path));

    const std::string bytes = readFileBytes(m_Dir.file("projekt.xml"));
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // file begins with the declaration.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    // Checked on the raw bytes, because a parser would hide the indentation and the encoding: two
    // and four blanks, and ü as the two bytes C3 BC.
    EXPECT_NE(bytes.find("\n  <Stationsdaten>\n    <Vorname> J\xC3\xBCrgen </Vorname>"),
              std::string::npos);
    EXPECT_NE(bytes.find("&lt;Weg&gt; &amp; Gasse"), std::string::npos);

    wxXmlDocument doc;
    // White space is kept here, or values made to begin or end with blanks might not be compared
    // as they were written.
    ASSERT_TRUE(doc.Load(path, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES));
    ASSERT_EQ(doc.GetRoot()->GetName(), "QUORVELANTIS-DATA");
    std::vector<wxXmlNode*> top = elements(doc.GetRoot());
    // The station data and one element for each of the two columns.
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0]->GetName(), "Stationsdaten");
    std::vector<wxXmlNode*> fields = elements(top[0]);
    ASSERT_EQ(fields.size(), std::size(kStation));
    for (size_t i = 0; i < fields.size(); ++i)
    {
        EXPECT_EQ(fields[i]->GetName(), wxString(kStation[i].element));
        EXPECT_EQ(fields[i]->GetNodeContent(), trickyValue(int(i)));
    }

    const std::vector<wxString> keys = {L"Frequenzband",
                                        L"SenderausgangsleistungPEP",
                                        L"TXRXRatioFaktor",
                                        L"ModulationsartITU",
                                        L"Antenne",
                                        L"Antennenfernfeldgewinn",
                                        L"HöheÜberGrundUnterkante",
                                        L"Kabeltyp",
                                        L"KabeldämpfungAufm",
                                        L"Kabellänge",
                                        L"zusätzlicheDämpfung",
                                        L"SicherheitszuschlagNahfeld",
                                        L"PersonenschutzabstandNahfeld"};
    for (int c = 0; c < 2; ++c)
    {
        SCOPED_TRACE(c);
        EXPECT_EQ(top[1 + c]->GetName(), "Konfiguration");
        std::vector<wxString> names;
        for (wxXmlNode* n : elements(top[1 + c]))
            names.push_back(n->GetName());
        EXPECT_EQ(names, keys); // inputs only, and no near field while none is loaded
    }
    // The file holds the text as the table shows it, with decimals and unit, and not what was
    // typed. Loading must therefore accept such a text as input.
    EXPECT_EQ(child(top[1], "Frequenzband")->GetNodeContent(), "7,100 MHz");
    EXPECT_EQ(child(top[1], "SenderausgangsleistungPEP")->GetNodeContent(), "750 Watt");
    EXPECT_EQ(child(top[2], "Frequenzband")->GetNodeContent(), "430,000 MHz");
}

TEST_F(ProjectFile, RoundTripKeepsStationTableAndNearFields)
{
    fillInputs();
    setStation("");
    // Column 0 gets an E and an H set, column 1 an E set only, without wires.
    ReadNEC e0 = makeNearField(true, 3, 2, 4, 2);
    ReadNEC h0 = makeNearField(false, 2, 5, 3, 1);
    ReadNEC e1 = makeNearField(true, 1, 1, 2, 0);
    e0.setFileName("/daten/e0.out");
    h0.setFileName("/daten/h0.out");
    e1.setFileName("/daten/e1.out");
    // A set whose frequency did not fit the 430 MHz of this column would be shown with a remark
    // behind its name, and the check for "e1" would fail.
    e1.m_Frequency = 435.0f; // column 1 is a 70 cm configuration
    // The H set is put in before the E set on purpose. Saving must bring them into the order of
    // the rows, which the list of types below checks.
    loadWithNearFields({{0, &h0}, {0, &e0}, {1, &e1}});
    ASSERT_EQ(m_NearFields.size(), 3u);

    // Taken after the near fields are loaded, so the names in the file rows belong to what the
    // later load must restore.
    const auto texts = tableTexts();
    const auto fields = station();
    EXPECT_EQ(fields[0], trickyValue(0));
    const int eRow = rowLabelled("E-Nahfelddatei");
    const int hRow = rowLabelled("H-Nahfelddatei");
    EXPECT_EQ(texts[0][eRow], "e0");
    EXPECT_EQ(texts[0][hRow], "h0");
    EXPECT_EQ(texts[1][eRow], "e1");
    EXPECT_EQ(texts[1][hRow], "");

    const wxString path = fromUtf8(m_Dir.file("projekt.xml"));
    wxXmlDocument doc;
    const std::vector<wxXmlNode*> top = saveAndRead(path, doc);
    ASSERT_EQ(top.size(), 3u);
    std::vector<wxString> types;
    for (wxXmlNode* config : {top[1], top[2]})
        for (wxXmlNode* n : elements(config))
            if (n->GetName() == "Nahfelddaten")
                types.push_back(child(n, "Type")->GetNodeContent());
    EXPECT_EQ(types, (std::vector<wxString>{"E-Feld", "H-Feld", "E-Feld"}));

    // Change everything, then load.
    setStation("anders");
    // A third column, two changed cells and other station data: the load must drop the column and
    // replace the contents, not merge them.
    m_Table->AppendCols(1);
    m_Table->SetValue(0, GridTable::FREQUENCY, "14");
    m_Table->SetValue(1, GridTable::ANTENNA, "anders");
    ASSERT_TRUE(io()->loadXML(path));

    EXPECT_EQ(station(), fields);
    EXPECT_EQ(tableTexts(), texts);
    ASSERT_EQ(m_NearFields.size(), 3u);
    // The sets come back column by column with E before H, although H was put in first above.
    expectSameNearField(*m_NearFields[0], e0);
    expectSameNearField(*m_NearFields[1], h0);
    expectSameNearField(*m_NearFields[2], e1);
}

TEST_F(ProjectFile, LoadRefusesWhatIsNoProject)
{
    setStation("vorher");
    fillInputs();
    // The additional column would vanish if a load cleared the table before it knew that the file
    // is a project.
    m_Table->AppendCols(1);
    const auto texts = tableTexts();
    const auto fields = station();

    struct Case
    {
        const char* what;
        const char* content; // null: no file at all
    };
    // The foreign root has valid station data and a column inside, so only the name of the root
    // can give it away. The file that breaks off starts correctly, which shows whether values are
    // taken over before the end was reached.
    const Case cases[] = {
        {"missing file", nullptr},
        {"foreign root", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ANDERE-DATEN>"
                         "<Stationsdaten><Vorname>X</Vorname></Stationsdaten>"
                         "<Konfiguration/></ANDERE-DATEN>"},
        {"not XML", "Stationsdaten: Vorname=X"},
        {"cut off", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QUORVELANTIS-DATA>"
                    "<Stationsdaten><Vorname>X</Vorname>"},
        {"empty file", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string file = m_Dir.file(std::string(c.what) + ".xml");
        if (c.content)
        {
            ASSERT_TRUE(writeFileBytes(file, c.content));
        }
        EXPECT_FALSE(io()->loadXML(fromUtf8(file)));
        EXPECT_EQ(tableTexts(), texts);
        EXPECT_EQ(station(), fields);
    }
    EXPECT_TRUE(dialogs().records().empty()); // nothing pops up from the data code

    // Without a table nothing can be taken over, not even the station data.
    const wxString good = fromUtf8(m_Dir.file("gut.xml"));
    ASSERT_TRUE(io()->saveXML(good));
    // The station data are changed after saving, so a load that took them over before noticing the
    // missing table would bring back the old texts.
    setStation("danach");
    const auto later = station();
    io()->unregisterGridTable();
    EXPECT_FALSE(io()->loadXML(good));
    // The table is registered again for the steps that follow in this test and in the clean-up.
    io()->registerGridTable(m_Table);
    EXPECT_EQ(station(), later);
}

TEST_F(ProjectFile, StationDataOnlyLeavesNoColumns)
{
    setStation("");
    // Without a registered table saving still succeeds and writes the station data alone, which is
    // the simplest way to get a project with no columns.
    io()->unregisterGridTable();
    const wxString path = fromUtf8(m_Dir.file("nur-station.xml"));
    ASSERT_TRUE(io()->saveXML(path));
    io()->registerGridTable(m_Table);
    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(path));
    EXPECT_EQ(elements(doc.GetRoot()).size(), 1u);

    setStation("anders");
    ASSERT_TRUE(io()->loadXML(path));
    // The two columns from the set-up are gone: the table takes the number of columns from the
    // file, even when it is 0.
    EXPECT_EQ(m_Table->GetNumberCols(), 0);
    EXPECT_EQ(station()[4], trickyValue(4));
    EXPECT_TRUE(m_NearFields.empty());
}

TEST_F(ProjectFile, StationFieldsWithoutTextKeepTheirValues)
{
    struct Case
    {
        const char* what;
        const char* email; // the "Email" element as written in the file
        const wchar_t* expected;
    };
    // Blanks alone count as no text and leave the old address. Blanks in front of real text belong
    // to the value and are kept, so the reader must not trim.
    const Case cases[] = {
        {"missing", "", L"alt@example.org"},
        {"empty", "<Email/>", L"alt@example.org"},
        {"empty pair", "<Email></Email>", L"alt@example.org"},
        {"blank", "<Email>   </Email>", L"alt@example.org"},
        {"text", "<Email> neu@example.org</Email>", L" neu@example.org"},
        {"escaped", "<Email>a&amp;b&lt;c</Email>", L"a&b<c"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set anew for each case, since the instance keeps the value loaded by the one before. The
        // town is given in the file and shows that the other fields are still taken over.
        io()->setEmail("alt@example.org");
        io()->setCity("Bonn");
        // Unknown elements stand beside the station data, among the station fields and inside a
        // column. Loading must pass over them, so that none of them makes the file fail.
        const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                            "<QUORVELANTIS-DATA>\n<Unbekannt>x</Unbekannt>\n"
                                            "<Stationsdaten><Ort>M\xC3\xBCnchen</Ort>") +
                                c.email +
                                "<Fremd>y</Fremd></Stationsdaten>\n"
                                "<Konfiguration><Frequenzband>50</Frequenzband>"
                                "<Speisepunktleistung>999</Speisepunktleistung>"
                                "<Nix>1</Nix></Konfiguration>\n"
                                "<Konfiguration><Antenne>Dipol</Antenne></Konfiguration>\n"
                                "</QUORVELANTIS-DATA>\n";
        const std::string file = m_Dir.file("email.xml");
        ASSERT_TRUE(writeFileBytes(file, xml));
        ASSERT_TRUE(io()->loadXML(fromUtf8(file)));
        EXPECT_EQ(io()->getEmail(), wxString(c.expected));
        EXPECT_EQ(io()->getCity(), wxString(L"München"));
        // Two columns in document order, each from the defaults before its values.
        ASSERT_EQ(m_Table->GetNumberCols(), 2);
        EXPECT_EQ(m_Table->GetValue(row(GridTable::FREQUENCY), 0), "50,000 MHz");
        EXPECT_EQ(m_Table->GetValue(row(GridTable::ANTENNA), 0), "");
        // The second column has no frequency and shows the bare unit. The 50 MHz of the first must
        // not carry over.
        EXPECT_EQ(m_Table->GetValue(row(GridTable::FREQUENCY), 1), "MHz");
        EXPECT_EQ(m_Table->GetValue(row(GridTable::ANTENNA), 1), "Dipol");
        EXPECT_EQ(m_Table->GetValue(row(GridTable::MODULATION), 1), "ALLE");
    }
}

// Characters XML cannot hold, typed or pasted into a field, are left out when saving:
// written raw they would make the whole project unreadable.
TEST_F(ProjectFile, CharactersXmlCannotHoldAreLeftOutAndTheProjectLoads)
{
    struct Case
    {
        const char* what;
        wxUint32 bad;
    };
    // Tab and line feed are not in the list because XML allows them; the town below contains both
    // and must keep them.
    const Case cases[] = {
        {"U+0001", 0x1},    {"U+0008", 0x8},  {"U+000B", 0xB},    {"U+000C", 0xC},
        {"U+000E", 0xE},    {"U+001F", 0x1F}, {"U+FFFE", 0xFFFE}, {"U+FFFF", 0xFFFF},
        {"U+D800", 0xD800}, {"U+007F", 0x7F}, // the last one is allowed and stays
    };
    const wxString path = fromUtf8(m_Dir.file("steuerzeichen.xml"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Built from the code point, since most of these characters cannot be written in a
        // literal. U+D800 is half of a surrogate pair and no character by itself.
        const wxString bad(wxUniChar(c.bad));
        const bool stays = c.bad == 0x7F;
        setStation("");
        io()->setCall("DL" + bad + "1ABC");
        io()->setCity(wxString(L"K") + bad + L"öln\tam Rhein\nNRW");
        m_Table->SetValue(row(GridTable::ANTENNA), 1, wxString(L"Yagi") + bad + L" <Ü>");
        // The table holds the character unchanged. What is missing after the load was therefore
        // removed on the way through the file, not when the cell was set.
        ASSERT_EQ(m_Table->GetValue(row(GridTable::ANTENNA), 1), wxString(L"Yagi") + bad + L" <Ü>");
        ASSERT_TRUE(io()->saveXML(path));

        // Other texts in between make sure that the values compared below come from the file and
        // were not simply left standing.
        setStation("anders");
        m_Table->SetValue(row(GridTable::ANTENNA), 1, "anders");
        ASSERT_TRUE(io()->loadXML(path));
        const wxString kept = stays ? bad : wxString();
        EXPECT_EQ(io()->getCall(), "DL" + kept + "1ABC");
        EXPECT_EQ(io()->getCity(), wxString(L"K") + kept + L"öln\tam Rhein\nNRW");
        EXPECT_EQ(io()->getFirstName(), trickyValue(0));
        ASSERT_EQ(m_Table->GetNumberCols(), 2);
        EXPECT_EQ(m_Table->GetValue(row(GridTable::ANTENNA), 1),
                  wxString(L"Yagi") + kept + L" <Ü>");
    }
}

// The program writes no document type declaration and no entities of its own: a file with
// them was made or changed elsewhere. It loads, the references are left out (never expanded
// or fetched), and the problems say so; the five predefined entities and character
// references are ordinary text.
TEST_F(ProjectFile, DtdAndEntitiesOfTheFileAreLeftOutAndReported)
{
    // The file behind the external references. If it were fetched, its text would appear in the
    // town, which is compared exactly.
    const std::string secret = m_Dir.file("geheim.txt");
    ASSERT_TRUE(writeFileBytes(secret, "GEHEIM"));
    const std::string laughs = entityExpansionAttack("xxe");
    struct Case
    {
        const char* what;
        std::string doctype; // before the root
        const char* city;    // the text of "Ort" in the file
        bool loads;
        const wchar_t* loadedCity;
        std::vector<const wchar_t*> problems; // parts of the problem lines, in order
    };
    // A reference that is declared nowhere makes the file ill-formed, so it is refused. With a
    // declaration the file loads and only the reference drops out: "X&xxe;Y" becomes "XY". The
    // predefined ones are resolved as usual, and &#246; is ö.
    const Case cases[] = {
        {"predefined and character references",
         "",
         "&lt;K&amp;&#246;ln&gt;&quot;&apos;",
         true,
         L"<K&öln>\"'",
         {}},
        {"undeclared entity", "", "X&xxe;Y", false, L"", {}},
        {"internal entity",
         "<!DOCTYPE QUORVELANTIS-DATA [<!ENTITY xxe \"Bonn\">]>",
         "X&xxe;Y",
         true,
         L"XY",
         {L"(DTD)", L"&xxe;"}},
        {"external entity",
         "<!DOCTYPE QUORVELANTIS-DATA [<!ENTITY xxe SYSTEM \"file://" + secret + "\">]>",
         "X&xxe;Y&amp;",
         true,
         L"XY&",
         {L"(DTD)", L"&xxe;"}},
        {"entity expansion attack",
         "<!DOCTYPE QUORVELANTIS-DATA [" + laughs + "]>",
         "X&xxe;Y",
         true,
         L"XY",
         {L"(DTD)", L"&xxe;"}},
        {"DTD without entities",
         "<!DOCTYPE QUORVELANTIS-DATA SYSTEM \"file://" + secret + "\">",
         "XY",
         true,
         L"XY",
         {L"(DTD)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        setStation("vorher");
        m_Table->SetValue(row(GridTable::ANTENNA), 1, "vorher");
        const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + c.doctype +
                                "<QUORVELANTIS-DATA><Stationsdaten><Ort>" + c.city +
                                "</Ort></Stationsdaten><Konfiguration><Antenne>Dipol</Antenne>"
                                "</Konfiguration></QUORVELANTIS-DATA>";
        const std::string file = m_Dir.file("entitaeten.xml");
        ASSERT_TRUE(writeFileBytes(file, xml));
        // Taken after the antenna was set to "vorher", so a refused file can be shown to have left
        // the table alone.
        const auto texts = tableTexts();
        ASSERT_EQ(io()->loadXML(fromUtf8(file)), c.loads);
        if (!c.loads)
        {
            // The town is row 7 of the station fields, hence the number that setStation put behind
            // the prefix.
            EXPECT_EQ(io()->getCity(), "vorher7");
            EXPECT_EQ(tableTexts(), texts);
            continue;
        }
        EXPECT_EQ(io()->getCity(), c.loadedCity);
        ASSERT_EQ(m_Table->GetNumberCols(), 1);
        EXPECT_EQ(m_Table->GetValue(row(GridTable::ANTENNA), 0), "Dipol");
        const std::vector<wxString>& problems = io()->getLoadProblems();
        // Asserted because the loop reads both lists with one index. It also makes an additional
        // or a missing message fail the case.
        ASSERT_EQ(problems.size(), c.problems.size());
        for (size_t i = 0; i < problems.size(); ++i)
        {
            EXPECT_TRUE(problems[i].StartsWith(L"Datei: ")) << problems[i];
            EXPECT_TRUE(problems[i].Contains(c.problems[i])) << problems[i];
        }
    }
}

TEST_F(ProjectFile, DamagedNearFieldInProjectLeavesItsRowEmpty)
{
    ReadNEC e = makeNearField(true, 3, 2, 4, 2);
    e.setFileName("/daten/e.out");
    NearFieldTexts t(e);
    // Taking off a whole group of four characters leaves a text that still decodes without error.
    // Of the 32 bytes for 2 x 4 values 30 remain, so only the comparison with the counts reveals
    // the damage.
    t.set("DataYZ", t.get("DataYZ").Left(t.get("DataYZ").length() - 4));
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QUORVELANTIS-DATA>"
                            "<Konfiguration>" +
                            std::string(t.xml().utf8_str()) +
                            "</Konfiguration></QUORVELANTIS-DATA>";
    const std::string file = m_Dir.file("kaputt.xml");
    ASSERT_TRUE(writeFileBytes(file, xml));
    // One bad data set must not cost the user the project: loading succeeds, the column is there,
    // and only its near field is missing.
    ASSERT_TRUE(io()->loadXML(fromUtf8(file)));
    ASSERT_EQ(m_Table->GetNumberCols(), 1);
    EXPECT_EQ(m_Table->GetValue(rowLabelled("E-Nahfelddatei"), 0), "");
    EXPECT_TRUE(m_NearFields.empty());
}

TEST_F(ProjectFile, FailedSaveKeepsThePreviousFile)
{
    setStation("");
    const std::string target = m_Dir.file("projekt.xml");
    const std::string previous = "<alt/>";
    ASSERT_TRUE(writeFileBytes(target, previous));
    // A mode unlike the usual one for new files. The last step checks that a successful save keeps
    // it.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

    const std::string blocker = m_Dir.file("datei");
    ASSERT_TRUE(writeFileBytes(blocker, "x"));
    ASSERT_EQ(::mkdir(m_Dir.file("ordner").c_str(), 0755), 0);
    struct Case
    {
        const char* what;
        std::string path;
    };
    // An existing folder and a plain file serve as obstacles. The checks after the loop make sure
    // that neither was replaced or written to by the attempts.
    const Case cases[] = {
        {"folder does not exist", m_Dir.file("fehlt/projekt.xml")},
        {"target is a folder", m_Dir.file("ordner")},
        {"folder is a file", blocker + "/projekt.xml"},
        {"empty path", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(io()->saveXML(fromUtf8(c.path)));
    }
    EXPECT_TRUE(wxDirExists(fromUtf8(m_Dir.file("ordner"))));
    EXPECT_EQ(readFileBytes(blocker), "x");

    // A write that fails halfway: the file size limit stops it even for root.
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // A project is longer than 64 bytes, so writing starts and then breaks off. Only the soft
    // limit is lowered, because an ordinary user could not raise a lowered hard limit again.
    small.rlim_cur = 64;
    // Beyond the limit the system sends SIGXFSZ, which would end the test program. With the signal
    // ignored the write returns an error that saving can report.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is only stored here. Limit and signal handler are put back before the checks, so
    // that test output going to a file is not cut off as well.
    const bool saved = io()->saveXML(fromUtf8(target));
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(readFileBytes(target), previous);

    // A folder the user may not write to (not a restriction for root).
    const std::string locked = m_Dir.file("gesperrt");
    ASSERT_EQ(::mkdir(locked.c_str(), 0755), 0);
    ASSERT_TRUE(writeFileBytes(locked + "/projekt.xml", previous));
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    // The mode bits do not stop root, for whom saving would succeed, so the check runs only where
    // writing is really refused.
    if (::access(locked.c_str(), W_OK) != 0)
    {
        EXPECT_FALSE(io()->saveXML(fromUtf8(locked + "/projekt.xml")));
        EXPECT_EQ(readFileBytes(locked + "/projekt.xml"), previous);
    }
    ::chmod(locked.c_str(), 0755);
    // A write-protected file is not replaced either.
    ASSERT_EQ(::chmod((locked + "/projekt.xml").c_str(), 0444), 0);
    // The folder is writable again at this point. Replacing the file by renaming another one over
    // it would be possible, so saving has to respect the protection of the file itself.
    if (::access((locked + "/projekt.xml").c_str(), W_OK) != 0)
    {
        EXPECT_FALSE(io()->saveXML(fromUtf8(locked + "/projekt.xml")));
        EXPECT_EQ(readFileBytes(locked + "/projekt.xml"), previous);
    }

    // Saving through a link replaces the file it points to and keeps the link.
    const std::string link = m_Dir.file("verweis.xml");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_TRUE(io()->saveXML(fromUtf8(link)));
    struct stat linkStat;
    // lstat looks at the link itself. stat would follow it and could not tell whether a plain file
    // had taken its place.
    ASSERT_EQ(::lstat(link.c_str(), &linkStat), 0);
    EXPECT_TRUE(S_ISLNK(linkStat.st_mode));
    EXPECT_NE(readFileBytes(target).find("<Stationsdaten>"), std::string::npos);
    // The old content is put back, so that the next save has to replace something and cannot pass
    // on what the link has just written.
    ASSERT_TRUE(writeFileBytes(target, previous));

    // No temporary files are left behind, and a good save replaces the file in place.
    ASSERT_TRUE(io()->saveXML(fromUtf8(target)));
    EXPECT_NE(readFileBytes(target).find("<Stationsdaten>"), std::string::npos);
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    wxArrayString left;
    wxDir::GetAllFiles(fromUtf8(m_Dir.path()), &left);
    for (const wxString& f : left)
        EXPECT_FALSE(f.EndsWith(".tmp")) << f;
}

TEST_F(ProjectFile, RealNearFieldsFromFileWithUmlautsSurviveSaveAndLoad)
{
    // The inverted V of the examples, under a file name with umlauts and a blank.
    const std::string eFile = m_Dir.file("Nahfeld Müller Ä.out");
    const std::string hFile = m_Dir.file("H-Feld Größe.out");
    // Copied byte for byte, so any difference after loading can come only from the file name and
    // not from the numbers.
    ASSERT_TRUE(writeFileBytes(eFile, readFileBytes(necSamplePath("inv_v_E.out"))));
    ASSERT_TRUE(writeFileBytes(hFile, readFileBytes(necSamplePath("inv_v_H.out"))));
    const int eRow = rowLabelled("E-Nahfelddatei");
    const int hRow = rowLabelled("H-Nahfelddatei");
    // Setting a path in one of the file rows loads that file into the column. Here the row comes
    // first and then the column, so both sets belong to column 1.
    m_Table->SetValue(eRow, 1, fromUtf8(eFile));
    m_Table->SetValue(hRow, 1, fromUtf8(hFile));
    // The same files are read once more without the table. These two sets are the reference for
    // what the project must give back.
    ReadNEC e, h;
    ASSERT_TRUE(e.load(eFile, nullptr));
    ASSERT_TRUE(h.load(hFile, nullptr));
    ASSERT_EQ(e.getNumX() * e.getNumY() * e.getNumZ(), 9u * 17u * 9u);
    ASSERT_GT(e.getGeometrySize(), 0u);
    ASSERT_FALSE(h.isEField());
    ASSERT_EQ(m_NearFields.size(), 2u);

    const wxString path = fromUtf8(m_Dir.file("projekt.xml"));
    wxXmlDocument doc;
    const std::vector<wxXmlNode*> top = saveAndRead(path, doc);
    ASSERT_EQ(top.size(), 3u);
    // Entry 0 is the station data and entry 1 the empty column 0, so column 1 is entry 2. Its
    // first near field is the E set, as the file name below shows.
    wxXmlNode* near = child(top[2], "Nahfelddaten");
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(child(near, "FromFile")->GetNodeContent(), fromUtf8(eFile));
    EXPECT_EQ(child(near, "NumY")->GetNodeContent(), "17");

    // One file is taken out and a frequency added in the other column, so the load has to undo
    // both. Without the change the checks below could pass on the old state.
    m_Table->SetValue(eRow, 1, "");
    m_Table->SetValue(0, GridTable::FREQUENCY, "3,5");
    ASSERT_TRUE(io()->loadXML(path));
    ASSERT_EQ(m_NearFields.size(), 2u);
    expectSameNearField(*m_NearFields[0], e);
    expectSameNearField(*m_NearFields[1], h);
    EXPECT_EQ(m_NearFields[0]->getFileName(), eFile);
    // The cell shows only the name without folder and extension, while the set itself keeps the
    // full path.
    EXPECT_EQ(m_Table->GetValue(eRow, 1), wxString(L"Nahfeld Müller Ä"));
    EXPECT_EQ(m_Table->GetValue(hRow, 1), wxString(L"H-Feld Größe"));
    EXPECT_EQ(m_Table->GetValue(eRow, 0), "");

    // A second round gives the same document.
    const wxString again = fromUtf8(m_Dir.file("nochmal.xml"));
    ASSERT_TRUE(io()->saveXML(again));
    // Comparing the bytes also covers whatever the checks above do not name, such as number
    // formats and the order of elements.
    EXPECT_EQ(readFileBytes(m_Dir.file("nochmal.xml")), readFileBytes(m_Dir.file("projekt.xml")));
}

// Every row's near field after a save and a load, for cells filled the way a user fills them
// (right files, a file of the wrong kind for a row) and for files changed behind the
// program's back (a damaged set, files written before sets recorded their row).
TEST_F(ProjectFile, NearFieldsComeBackIntoTheirOwnRowsOrAreReported)
{
    const wxString e7 = fromUtf8(necSamplePath("inv_v_E.out"));
    const wxString h7 = fromUtf8(necSamplePath("inv_v_H.out"));
    const wxString e14 = fromUtf8(testDataPath("readnec/grid_3x2x1_E.out"));
    // Matches the element with the white space before it, so the rest looks like a file in which
    // it was never written.
    const std::regex rowElement("\\s*<Zeile>[^<]*</Zeile>");
    // Column 0 appears in the messages as "Konfiguration A", followed by the label of the row.
    const wxString damaged = L"Konfiguration A, E-Nahfelddatei: die Nahfelddaten sind beschädigt";

    struct Case
    {
        const char* what;
        std::vector<wxString> chosenE; // files chosen for the E row, in order
        std::vector<wxString> chosenH;
        size_t refusals;                              // wrong-type messages while choosing
        std::function<std::string(std::string)> edit; // the file changed after saving
        const char* shownE;                           // what each row holds after loading
        const char* shownH;
        std::vector<wxString> problems;
        const char* bandAfter = nullptr; // the column moved to another band before saving
    };
    // A file of the wrong kind is refused with one message and leaves the earlier choice: H after
    // E in the E row and E after H in the H row give two refusals, and both rows keep their first
    // file. Choosing the wrong file alone leaves the row empty.
    const Case cases[] = {
        {"valid", {e7}, {h7}, 0, nullptr, "inv_v_E", "inv_v_H", {}},
        {"14 MHz E file chosen for the H row", {e7}, {e14}, 1, nullptr, "inv_v_E", "", {}},
        {"H file chosen for the E row", {h7}, {h7}, 1, nullptr, "", "inv_v_H", {}},
        {"wrong file after a right one", {e7, h7}, {h7, e14}, 2, nullptr, "inv_v_E", "inv_v_H", {}},
        {"damaged set in the file",
         {e7},
         {h7},
         0,
         [](std::string xml) { return xml.replace(xml.find("<DataXY>") + 8, 0, "*"); },
         "",
         "inv_v_H",
         {damaged}},
        {"older file without rows",
         {e7},
         {h7},
         0,
         [&](std::string xml) { return std::regex_replace(xml, rowElement, ""); },
         "inv_v_E",
         "inv_v_H",
         {}},
        {"older file with the wrong kind saved from the H row",
         {e7},
         {h7},
         0,
         [&](std::string xml) {
             // With the rows removed, only the kind decides where a set goes. Once the H set is
             // relabelled, both claim the E row. Neither is preferred, so both rows stay empty and
             // each set gets its own message.
             xml = std::regex_replace(xml, rowElement, "");
             // The 19 characters are the length of the H element, so exactly this element is
             // exchanged.
             return xml.replace(xml.find("<Type>H-Feld</Type>"), 19, "<Type>E-Feld</Type>");
         },
         "",
         "",
         {L"Konfiguration A, E-Nahfelddatei: mehrere Nahfelddaten für dieselbe Zeile",
          L"Konfiguration A, E-Nahfelddatei: mehrere Nahfelddaten für dieselbe Zeile"}},
        {"row that contradicts the kind",
         {e7},
         {},
         0,
         [](std::string xml) {
             const std::string e = "<Zeile>E-Nahfelddatei</Zeile>";
             // Only the first occurrence is changed. The set holds E data but now names the H row,
             // and it is reported there instead of being moved to the row that fits.
             return xml.replace(xml.find(e), e.size(), "<Zeile>H-Nahfelddatei</Zeile>");
         },
         "",
         "",
         {L"Konfiguration A, H-Nahfelddatei: E-Feld-Daten passen nicht in diese Zeile"}},
        {"band mismatch kept by the user",
         {e7},
         {h7},
         0,
         nullptr,
         "inv_v_E (passt nicht zu 14,000 MHz)",
         "inv_v_H (passt nicht zu 14,000 MHz)",
         {},
         "14"},
    };
    const int eRow = rowLabelled("E-Nahfelddatei");
    const int hRow = rowLabelled("H-Nahfelddatei");
    const std::string file = m_Dir.file("projekt.xml");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dialogs().clear();
        // Each case starts from two empty columns and no recorded dialogs, so the number of
        // refusals counts only this case.
        m_Table->Clear();
        m_Table->AppendCols(2);
        m_Table->SetValue(0, GridTable::FREQUENCY, "7,1");
        for (const wxString& f : c.chosenE)
            m_Table->SetValue(eRow, 0, f);
        for (const wxString& f : c.chosenH)
            m_Table->SetValue(hRow, 0, f);
        EXPECT_EQ(dialogs().records().size(), c.refusals);
        // The band is changed only after the files were chosen. The sets stay in place, and their
        // rows get the remark about the frequency that does not fit.
        if (c.bandAfter)
            m_Table->SetValue(0, GridTable::FREQUENCY, c.bandAfter);
        ASSERT_TRUE(io()->saveXML(fromUtf8(file)));
        if (c.edit)
        {
            ASSERT_TRUE(writeFileBytes(file, c.edit(readFileBytes(file))));
        }

        // Emptied before loading, so whatever the rows show afterwards was read from the file.
        m_Table->Clear();
        ASSERT_TRUE(io()->loadXML(fromUtf8(file)));
        ASSERT_EQ(m_Table->GetNumberCols(), 2);
        EXPECT_EQ(m_Table->GetValue(eRow, 0), c.shownE);
        EXPECT_EQ(m_Table->GetValue(hRow, 0), c.shownH);
        EXPECT_EQ(m_Table->GetValue(eRow, 1), "");
        EXPECT_EQ(m_Table->GetValue(hRow, 1), "");
        // A name whose first character is not the terminator is not empty. The sum is the number
        // of rows that should hold a set, so a rejected set must not linger in the list.
        EXPECT_EQ(m_NearFields.size(), size_t(*c.shownE != 0) + size_t(*c.shownH != 0));
        EXPECT_EQ(m_Table->GetValue(row(GridTable::FREQUENCY), 0),
                  c.bandAfter ? "14,000 MHz" : "7,100 MHz");
        // The sets keep their own 7.1 MHz even where the column was moved to 14 MHz.
        for (ReadNEC* d : m_NearFields)
            EXPECT_FLOAT_EQ(d->getFrequency(), 7.1f);
        EXPECT_EQ(io()->getLoadProblems(), c.problems);
    }
    EXPECT_EQ(dialogs().records().size(), 0u); // the data code shows nothing itself
}
