// Project files: the station data and every configuration column with its near-field
// data sets, as one XML document.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <wx/base64.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>

#include "atomicfile.h"
#include "helpers.h"
#include "list.h"
#include "necdeck.h"
#include "project/io.h"
#include "readnec.h"
#include "table/griddata.h"
#include "xmlread.h"

namespace
{
const wxString kRootName = "QUORVELANTIS-DATA";
// The row of the table a near-field data set was saved from.
const wxString kRowElement = "Zeile";

// The station fields in the order they are written, with their element names.
struct StationField
{
    const wchar_t* element;
    wxString (FileIO::*get)() const;
    void (FileIO::*set)(wxString);
};

const StationField kStationFields[] = {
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

// A near field from a project file is rebuilt with a three-dimensional array of all its
// grid points; far beyond any NEC2 run a station would make, 16 Mi points (64 MiB).
const uint64_t kMaxPoints = uint64_t(1) << 24;
// The value rule of sets whose values are RMS values of the whole field vector.
const char* const kWholeVectorRule = "rms-whole-vector";
// Where a set's wires came from, when not from the deck's own wire cards (older sets).
const char* const kSegmentsStructure = "nec-segments";
const char* const kWireBlockStructure = "wire-block";

// Wires of one antenna model; NEC2 decks stay far below this.
const uint64_t kMaxWires = uint64_t(1) << 20;

// The text an element holds. The document is parsed keeping whitespace, so that blanks
// at the ends of a value survive even next to escaped characters; a text of blanks only
// counts as no text, as if the element were empty.
bool elementText(const wxXmlNode* element, wxString& text)
{
    const wxXmlNode* child = element->GetChildren();
    if (!child)
        return false;
    text = child->GetContent();
    if (child->GetType() == wxXML_TEXT_NODE && text.find_first_not_of(" \t\r\n") == wxString::npos)
        return false;
    return true;
}

wxString elementTextOrEmpty(const wxXmlNode* element)
{
    wxString text;
    if (!elementText(element, text))
        text.clear();
    return text;
}

void trace(const char* what, const wxString& text)
{
    wxLogVerbose("%s%s", what, text);
}

// Fixed-point with six decimals, and more only where six would not give the same value
// back: NEC2's input power is often a fraction of a milliwatt, which six decimals would
// cut to three digits or to zero. Always a decimal point, whatever the C locale says.
wxString formatFloat(float v)
{
    if (!std::isfinite(v))
        return wxString::FromCDouble(v, 6);
    wxString text = pointNumber(v, 6);
    for (int decimals = 7; decimals <= 60 && float(wxStringToFloat(text)) != v; ++decimals)
        text = pointNumber(v, decimals);
    return text;
}

void appendFloatLE(std::vector<unsigned char>& bytes, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<unsigned char>(bits >> shift));
}

float floatLE(const unsigned char* p)
{
    uint32_t bits =
        uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

wxString encode(const std::vector<unsigned char>& bytes)
{
    return wxBase64Encode(bytes.data(), bytes.size());
}

// Decodes strict base64 into exactly `count` floats; false when the text is not base64
// or holds another number of bytes.
bool decodeFloats(const wxString& text, uint64_t count, std::vector<float>& values)
{
    values.clear();
    // One piece with padding: 4 characters for every started 3 bytes.
    std::vector<unsigned char> bytes;
    if (text.length() != (count * 4 + 2) / 3 * 4 || !decodeBase64(text, bytes) ||
        bytes.size() != count * 4)
        return false;
    values.resize(count);
    for (uint64_t i = 0; i < count; ++i)
        values[i] = floatLE(&bytes[i * 4]);
    return true;
}

// A count from the document: a plain non-negative number that fits the data set.
bool parseCount(const wxString& text, uint64_t limit, uint64_t& count)
{
    long v = wxStringToLong(text);
    if (v < 0 || uint64_t(v) > limit)
        return false;
    count = uint64_t(v);
    return true;
}

// The near-field element a configuration element ends with, or null.
wxXmlNode* lastNearField(wxXmlNode* config)
{
    wxXmlNode* element = config->GetChildren();
    while (element && element->GetNext())
        element = element->GetNext();
    return element && element->GetName() == "Nahfelddaten" ? element : nullptr;
}

// The deck a computed near field was run with, inside its "Nahfelddaten" element; readers
// that do not know the element pass over it.
void addNecDeck(wxXmlNode* element, const GridData& cell)
{
    if (cell.getNecDeck().empty())
        return;
    auto* deck = new wxXmlNode(wxXML_ELEMENT_NODE, "NECDeck");
    deck->AddAttribute("Engine", xmlText(wxString::FromUTF8(cell.getNecEngine())));
    deck->AddChild(
        new wxXmlNode(wxXML_TEXT_NODE, wxString(), xmlText(wxString::FromUTF8(cell.getNecDeck()))));
    element->AddChild(deck);
}

void readNecDeck(const wxXmlNode* nearField, std::string& deck, std::string& engine)
{
    for (const wxXmlNode* child = nearField->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == "NECDeck")
        {
            wxString text;
            if (!elementText(child, text))
                return;
            deck = std::string(text.utf8_str());
            engine = std::string(child->GetAttribute("Engine").utf8_str());
            return;
        }
}
} // namespace

// The text without the characters an XML 1.0 document cannot hold (control characters other
// than tab, line feed and carriage return, surrogates, U+FFFE and U+FFFF). Written raw they
// would make the whole file unreadable; typed or pasted into a field they carry no meaning.
wxString xmlText(const wxString& text)
{
    auto allowed = [](wxUint32 c) {
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
               (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    };
    bool clean = true;
    for (wxUniChar c : text)
        clean = clean && allowed(c.GetValue());
    if (clean)
        return text;
    wxString kept;
    for (wxUniChar c : text)
        if (allowed(c.GetValue()))
            kept += c;
    return kept;
}

// A near-field data set of one configuration element, before it goes into a row.
struct FileIO::SavedNearField
{
    ReadNEC data;
    bool damaged = false;
    wxString row;             // the row it names, or the row of its field kind in older files
    std::string deck, engine; // what a computed data set was run with
    AntennaDescription antenna;
    wxString antennaProblem; // why its antenna was not, or not wholly, read
};

bool FileIO::saveXML(wxString path)
{
    std::vector<char> bytes;
    return writeXML(bytes) && writeFileAtomically(path, bytes.data(), bytes.size());
}

bool FileIO::writeXML(std::vector<char>& bytes)
{
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, kRootName);
    wxXmlDocument doc;
    doc.SetRoot(root);
    doc.SetVersion("1.0");
    doc.SetFileEncoding("UTF-8");
    addStationInfo(root);
    if (m_GridTable)
        addTable(root, m_GridTable);
    addSitePlan(root);

    wxMemoryOutputStream out;
    if (!doc.Save(out, 2))
        return false;
    const size_t size = out.GetSize();
    bytes.resize(size);
    return size == 0 || out.CopyTo(bytes.data(), size) == size;
}

void FileIO::addTextNode(wxXmlNode* parent, wxString name, wxString text)
{
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    element->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), xmlText(text)));
    parent->AddChild(element);
}

void FileIO::addStationInfo(wxXmlNode* parent)
{
    auto* station = new wxXmlNode(wxXML_ELEMENT_NODE, "Stationsdaten");
    parent->AddChild(station);
    for (const StationField& f : kStationFields)
        addTextNode(station, f.element, (this->*f.get)());
}

void FileIO::addTable(wxXmlNode* parent, GridTable* table)
{
    const int cols = table->GetNumberCols();
    const int rows = table->GetNumberRows();
    for (int col = 0; col < cols; ++col)
    {
        auto* config = new wxXmlNode(wxXML_ELEMENT_NODE, "Konfiguration");
        parent->AddChild(config);
        for (int row = 0; row < rows; ++row)
        {
            GridData* cell = table->getCell(row, col);
            if (!cell)
                continue;
            if (!cell->isResult())
                addTextNode(config, toXmlKey(cell->getName()), table->GetValue(row, col));
            else if ((cell->getType() == GridData::TYPE_NEAR_E ||
                      cell->getType() == GridData::TYPE_NEAR_H) &&
                     cell->isValid())
            {
                writeNearField(config, cell->getNecData(), cell->getName());
                if (wxXmlNode* nearField = lastNearField(config))
                {
                    addNecDeck(nearField, *cell);
                    addAntenna(nearField, cell->getAntenna());
                }
            }
        }
    }
}

void FileIO::writeNearField(wxXmlNode* parent, ReadNEC* data, const wxString& row)
{
    const unsigned nx = data->getNumX(), ny = data->getNumY(), nz = data->getNumZ();
    if (nx == 0 || ny == 0 || nz == 0)
        return;

    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "Nahfelddaten");
    parent->AddChild(element);
    const std::string fileName = data->getFileName();
    addTextNode(element, "FromFile", wxString(fileName.c_str(), *wxConvFileName));
    addTextNode(element, "MinX", formatFloat(data->m_MinX));
    addTextNode(element, "MaxX", formatFloat(data->m_MaxX));
    addTextNode(element, "NumX", wxString::Format("%u", nx));
    addTextNode(element, "MinY", formatFloat(data->m_MinY));
    addTextNode(element, "MaxY", formatFloat(data->m_MaxY));
    addTextNode(element, "NumY", wxString::Format("%u", ny));
    addTextNode(element, "MinZ", formatFloat(data->m_MinZ));
    addTextNode(element, "MaxZ", formatFloat(data->m_MaxZ));
    addTextNode(element, "NumZ", wxString::Format("%u", nz));
    addTextNode(element, "RefPower", formatFloat(data->getReferencePower()));
    addTextNode(element, "Frequency", formatFloat(data->getFrequency()));
    addTextNode(element, "Type", data->isEField() ? "E-Feld" : "H-Feld");
    // Sets without this element were saved by versions whose values followed another rule.
    if (data->getValueRule() == ReadNEC::VALUE_WHOLE_VECTOR)
        addTextNode(element, "ValueRule", kWholeVectorRule);
    // Sets without this element hold the wires as the deck's wire cards wrote them.
    if (data->getStructureRule() == ReadNEC::STRUCTURE_SEGMENTS)
        addTextNode(element, "StructureRule", kSegmentsStructure);
    else if (data->getStructureRule() == ReadNEC::STRUCTURE_WIRE_BLOCK)
        addTextNode(element, "StructureRule", kWireBlockStructure);
    if (data->getSurfacePatches() > 0)
        addTextNode(element, "SurfacePatches", wxString::Format("%ld", data->getSurfacePatches()));
    if (data->isOverGround())
        addTextNode(element, "Ground", "1");

    std::vector<unsigned char> bytes;
    bytes.reserve(size_t(nx) * ny * 4);
    for (unsigned i = 0; i < nx; ++i)
        for (unsigned j = 0; j < ny; ++j)
            appendFloatLE(bytes, data->getRawValueXY(i, j));
    addTextNode(element, "DataXY", encode(bytes));
    bytes.clear();
    for (unsigned i = 0; i < nx; ++i)
        for (unsigned j = 0; j < nz; ++j)
            appendFloatLE(bytes, data->getRawValueXZ(i, j));
    addTextNode(element, "DataXZ", encode(bytes));
    bytes.clear();
    for (unsigned i = 0; i < ny; ++i)
        for (unsigned j = 0; j < nz; ++j)
            appendFloatLE(bytes, data->getRawValueYZ(i, j));
    addTextNode(element, "DataYZ", encode(bytes));
    // Readers that do not know the volume pass over it and judge by the planes.
    const wxString volume = encodeVolume(*data);
    if (!volume.empty())
        addTextNode(element, "DataXYZ", volume);

    // The row comes last: readers that do not know it skip it and go by the field kind.
    const unsigned wires = data->getGeometrySize();
    if (wires == 0)
    {
        if (!row.empty())
            addTextNode(element, kRowElement, row);
        return;
    }
    addTextNode(element, "GeometrySize", wxString::Format("%u", wires));
    bytes.clear();
    for (unsigned s = 0; s < wires; ++s)
    {
        float p[6];
        data->getGeometry(int(s), p[0], p[1], p[2], p[3], p[4], p[5]);
        for (float v : p)
            appendFloatLE(bytes, v);
    }
    addTextNode(element, "Geometry", encode(bytes));
    if (!row.empty())
        addTextNode(element, kRowElement, row);
}

bool FileIO::loadXML(wxString path)
{
    if (!wxFileExists(path) || !m_GridTable)
        return false;
    std::unique_ptr<wxFileInputStream> in;
    {
        wxLogNull quiet; // a file that cannot be opened is reported by the result alone
        in = std::make_unique<wxFileInputStream>(path);
    }
    return in->IsOk() && loadXML(*in);
}

bool FileIO::loadXML(wxInputStream& in)
{
    if (!m_GridTable)
        return false;

    wxXmlDocument doc;
    XmlReadNotes notes;
    if (!readXmlDocument(in, doc, notes))
        return false;
    wxXmlNode* root = doc.GetRoot();
    if (!root || root->GetName() != kRootName)
        return false;

    GridTable* table = m_GridTable;
    // Every cell set below recomputes its column; the layout and the list, which cover all
    // columns, follow once at the end.
    GridTable::LayoutHold layoutHold(*table);
    struct ListHold
    {
        bool& held;
        explicit ListHold(bool& h) : held(h) { held = true; }
        ~ListHold() { held = false; }
    } listHold(m_HoldListUpdates);
    table->Clear();
    m_LoadProblems.clear();
    noteMarkupProblems(notes);
    // A project without a plan has none, whatever was shown before.
    m_SitePlan.clear();
    for (wxXmlNode* node = root->GetChildren(); node; node = node->GetNext())
    {
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (node->GetName() == "Stationsdaten")
        {
            wxLogVerbose("Stationsdaten gefunden");
            for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            {
                if (child->GetType() != wxXML_ELEMENT_NODE)
                    continue;
                for (const StationField& f : kStationFields)
                {
                    wxString text;
                    if (child->GetName() == f.element && elementText(child, text))
                        (this->*f.set)(text);
                }
            }
        }
        else if (node->GetName() == "Lageplan")
            readSitePlan(node);
        else if (node->GetName() == "Konfiguration")
        {
            wxLogVerbose("Konfiguration gefunden");
            table->AppendCols(1);
            const int col = table->GetNumberCols() - 1;
            const int rows = table->GetNumberRows();
            std::vector<SavedNearField> nearFields;
            for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            {
                if (child->GetType() != wxXML_ELEMENT_NODE)
                    continue;
                if (child->GetName() == "Nahfelddaten")
                {
                    SavedNearField saved;
                    readNearField(child, &saved.data);
                    saved.damaged = saved.data.getNumX() == 0;
                    if (!saved.damaged)
                    {
                        readNecDeck(child, saved.deck, saved.engine);
                        readAntenna(child, saved.antenna, saved.antennaProblem);
                    }
                    for (wxXmlNode* n = child->GetChildren(); n; n = n->GetNext())
                        if (n->GetType() == wxXML_ELEMENT_NODE && n->GetName() == kRowElement)
                            saved.row = elementTextOrEmpty(n);
                    if (saved.row.empty())
                        saved.row =
                            saved.data.isEField() ? _(L"E-Nahfelddatei") : _(L"H-Nahfelddatei");
                    nearFields.push_back(saved);
                    continue;
                }
                // Only input rows take values from the file: results are computed, and a
                // near-field row must never be made to open a path named in the file.
                const wxString text = elementTextOrEmpty(child);
                for (int row = 0; row < rows; ++row)
                {
                    GridData* cell = table->getCell(row, col);
                    if (cell && !cell->isResult() && toXmlKey(cell->getName()) == child->GetName())
                        table->SetValue(row, col, text);
                }
            }
            placeNearFields(table, col, nearFields);
        }
    }
    if (m_List)
        m_List->update();
    return true;
}

void FileIO::noteMarkupProblems(const XmlReadNotes& notes)
{
    // The program never writes either: someone made or changed the file by other means, and
    // the texts may now lack what the entities stood for.
    if (notes.hasDtd)
        m_LoadProblems.push_back(
            _(L"Datei: die Dokumenttypdeklaration (DTD) wurde nicht beachtet"));
    if (notes.skippedEntities.empty())
        return;
    wxString names;
    for (const std::string& name : notes.skippedEntities)
        names += (names.empty() ? "&" : ", &") + wxString::FromUTF8(name.c_str()) + ";";
    m_LoadProblems.push_back(
        wxString::Format(_(L"Datei: Verweise auf eigene Entitäten wurden weggelassen: %s"), names));
}

void FileIO::placeNearFields(GridTable* table, int col, const std::vector<SavedNearField>& sets)
{
    const wxString column = table->GetColLabelValue(col);
    auto report = [&](const wxString& row, const wxString& why) {
        m_LoadProblems.push_back(
            wxString::Format(_(L"Konfiguration %s, %s: %s"), column, row, why));
    };
    for (const SavedNearField& s : sets)
    {
        // Two sets for one row (older files do not say which row a set came from, and a
        // refused file could end up saved beside the right one): neither can be trusted.
        const auto sameRow = std::count_if(
            sets.begin(), sets.end(), [&s](const SavedNearField& o) { return o.row == s.row; });
        GridData* target = nullptr;
        for (int row = 0; row < table->GetNumberRows() && !target; ++row)
        {
            GridData* cell = table->getCell(row, col);
            if (cell && cell->getName() == s.row &&
                (cell->getType() == GridData::TYPE_NEAR_E ||
                 cell->getType() == GridData::TYPE_NEAR_H))
                target = cell;
        }
        if (s.damaged)
            report(s.row, _(L"die Nahfelddaten sind beschädigt"));
        else if (sameRow > 1)
            report(s.row, _(L"mehrere Nahfelddaten für dieselbe Zeile"));
        else if (!target)
            report(s.row, _(L"keine solche Zeile"));
        else if (s.data.isEField() != (target->getType() == GridData::TYPE_NEAR_E))
            report(s.row, s.data.isEField() ? _(L"E-Feld-Daten passen nicht in diese Zeile")
                                            : _(L"H-Feld-Daten passen nicht in diese Zeile"));
        else
        {
            *target->getNecData() = s.data;
            // Sets saved before the ground was kept: a computed one has its deck to say.
            NecDeck deck;
            if (!s.data.isOverGround() && !s.deck.empty() && deck.read(s.deck))
                target->getNecData()->setOverGround(deck.hasGround());
            target->setNecRun(s.deck, s.engine);
            target->setAntenna(s.antenna);
            if (!s.antennaProblem.empty())
                report(s.row, s.antennaProblem);
        }
    }
}

void FileIO::readNearField(wxXmlNode* element, ReadNEC* data)
{
    static const char* const kNames[] = {
        "FromFile",  "MinX",          "MaxX",           "NumX",   "MinY",         "MaxY",
        "NumY",      "MinZ",          "MaxZ",           "NumZ",   "RefPower",     "Frequency",
        "Type",      "DataXY",        "DataXZ",         "DataYZ", "GeometrySize", "Geometry",
        "ValueRule", "StructureRule", "SurfacePatches", "Ground", "DataXYZ"};
    enum
    {
        FROM_FILE,
        MIN_X,
        MAX_X,
        NUM_X,
        MIN_Y,
        MAX_Y,
        NUM_Y,
        MIN_Z,
        MAX_Z,
        NUM_Z,
        REF_POWER,
        FREQUENCY,
        TYPE,
        DATA_XY,
        DATA_XZ,
        DATA_YZ,
        GEOMETRY_SIZE,
        GEOMETRY,
        VALUE_RULE,
        STRUCTURE_RULE,
        SURFACE_PATCHES,
        GROUND,
        DATA_XYZ,
        COUNT
    };
    wxString text[COUNT];
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        for (int k = 0; k < COUNT; ++k)
            if (child->GetName() == kNames[k])
                text[k] = elementTextOrEmpty(child);
    }

    static const std::pair<const char*, int> kTraced[] = {
        {"minX:", MIN_X},        {"maxX:", MAX_X},     {"numX:", NUM_X},     {"minY:", MIN_Y},
        {"maxY:", MAX_Y},        {"numY:", NUM_Y},     {"minZ:", MIN_Z},     {"maxZ:", MAX_Z},
        {"numZ:", NUM_Z},        {"freq:", FREQUENCY}, {"rpwr:", REF_POWER}, {"type:", TYPE},
        {"geom:", GEOMETRY_SIZE}};
    for (const auto& t : kTraced)
        trace(t.first, text[t.second]);

    *data = ReadNEC();
    const bool isE = text[TYPE] == "E-Feld";
    data->isEField(isE);

    // The set is taken only when every count is sensible and every array decodes to
    // exactly the values its counts call for. A damaged set stays empty: showing it with
    // missing values as zero field strength would make the station look safe.
    uint64_t nx = 0, ny = 0, nz = 0, wires = 0;
    std::vector<float> xy, xz, yz, geometry;
    bool ok = parseCount(text[NUM_X], kMaxPoints, nx) && parseCount(text[NUM_Y], kMaxPoints, ny) &&
              parseCount(text[NUM_Z], kMaxPoints, nz) &&
              parseCount(text[GEOMETRY_SIZE], kMaxWires, wires);
    ok = ok && nx != 0 && ny != 0 && nz != 0 && nx * ny <= kMaxPoints && nx * ny * nz <= kMaxPoints;
    ok = ok && decodeFloats(text[DATA_XY], nx * ny, xy) &&
         decodeFloats(text[DATA_XZ], nx * nz, xz) && decodeFloats(text[DATA_YZ], ny * nz, yz) &&
         decodeFloats(text[GEOMETRY], wires * 6, geometry);
    if (!ok)
    {
        wxLogVerbose(L"Nahfelddaten unvollständig, nicht übernommen");
        return;
    }

    const wxScopedCharBuffer name = text[FROM_FILE].mb_str(*wxConvFileName);
    data->setFileName(name.data() ? std::string(name.data(), name.length()) : std::string());
    data->m_MinX = float(wxStringToFloat(text[MIN_X]));
    data->m_MaxX = float(wxStringToFloat(text[MAX_X]));
    data->m_MinY = float(wxStringToFloat(text[MIN_Y]));
    data->m_MaxY = float(wxStringToFloat(text[MAX_Y]));
    data->m_MinZ = float(wxStringToFloat(text[MIN_Z]));
    data->m_MaxZ = float(wxStringToFloat(text[MAX_Z]));
    data->m_Frequency = float(wxStringToFloat(text[FREQUENCY]));
    data->setReferencePower(float(wxStringToFloat(text[REF_POWER])));
    // The values stay as saved: the text they came from is not here to compute them again.
    data->setValueRule(text[VALUE_RULE] == kWholeVectorRule ? ReadNEC::VALUE_WHOLE_VECTOR
                                                            : ReadNEC::VALUE_MAJOR_AXIS);
    // So do the wires: without the rule they are the deck's wire cards, maybe only part
    // of the antenna, and the set is marked for loading again.
    if (text[STRUCTURE_RULE] == kSegmentsStructure)
        data->setStructureRule(ReadNEC::STRUCTURE_SEGMENTS);
    else if (text[STRUCTURE_RULE] == kWireBlockStructure)
        data->setStructureRule(ReadNEC::STRUCTURE_WIRE_BLOCK);
    else
        data->setStructureRule(ReadNEC::STRUCTURE_DECK_WIRES);
    uint64_t patches = 0;
    if (parseCount(text[SURFACE_PATCHES], kMaxWires, patches))
        data->setSurfacePatches(long(patches));
    data->setOverGround(text[GROUND] == "1");
    data->setNumX(unsigned(nx));
    data->setNumY(unsigned(ny));
    data->setNumZ(unsigned(nz));
    data->setGeometrySize(unsigned(wires));
    data->newNearField();
    data->newGeometry();

    for (unsigned i = 0; i < nx; ++i)
        for (unsigned j = 0; j < ny; ++j)
            data->setRawValueXY(i, j, xy[size_t(i) * ny + j]);
    for (unsigned i = 0; i < nx; ++i)
        for (unsigned j = 0; j < nz; ++j)
            data->setRawValueXZ(i, j, xz[size_t(i) * nz + j]);
    for (unsigned i = 0; i < ny; ++i)
        for (unsigned j = 0; j < nz; ++j)
            data->setRawValueYZ(i, j, yz[size_t(i) * nz + j]);
    for (unsigned s = 0; s < wires; ++s)
    {
        const float* p = &geometry[size_t(s) * 6];
        data->setGeometry(int(s), p[0], p[1], p[2], p[3], p[4], p[5]);
    }
    // Numbers no NEC2 output gives (not a number, infinite, a negative field strength, a
    // frequency without a limit) would show a station safe or print nonsense: such a set is
    // damaged like an incomplete one.
    if (data->checkNumbers() != ReadNEC::PROBLEM_NONE)
    {
        std::fputs("Nahfelddaten mit unbrauchbaren Zahlen, nicht übernommen\n", stderr);
        *data = ReadNEC();
        data->isEField(isE);
    }
    else if (!text[DATA_XYZ].empty() && !decodeVolume(text[DATA_XYZ], *data))
        m_LoadProblems.push_back(wxString::Format(
            _(L"Nahfeld \"%s\": die Feldwerte im Raum sind beschädigt und wurden nicht "
              L"übernommen; beurteilt wird nach den drei Maximalebenen"),
            text[FROM_FILE]));
}
