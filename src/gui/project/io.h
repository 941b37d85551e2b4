#pragma once
// Station data, paths and project files: FileIO (project files in io_xml.cpp).
#include <vector>

#include <wx/string.h>

#include "siteplan.h"

class FieldDisplay;
class GridTable;
class NearFieldList;
class ReadNEC;
class wxInputStream;
class wxXmlNode;
struct AntennaDescription;
struct XmlReadNotes;

// The text without the characters an XML 1.0 document cannot hold.
wxString xmlText(const wxString& text);

// Process-wide state: station data, the two per-user paths and the long-lived views
// that file and print code must reach. Also reads and writes project files.
class FileIO
{
public:
    static FileIO* getInstance();

    // Project files.
    bool saveXML(wxString path);
    // The document saveXML writes, as bytes.
    bool writeXML(std::vector<char>& bytes);
    bool loadXML(wxString path);
    bool loadXML(wxInputStream& in);
    void addTextNode(wxXmlNode* parent, wxString name, wxString text);
    void addStationInfo(wxXmlNode* parent);
    void addTable(wxXmlNode* parent, GridTable* table);
    // `row` names the table row the data set belongs to; written when not empty.
    void writeNearField(wxXmlNode* parent, ReadNEC* data, const wxString& row = wxString());
    void readNearField(wxXmlNode* element, ReadNEC* data);
    // The value of every grid point of a data set, packed as text; empty without them.
    static wxString encodeVolume(const ReadNEC& data);
    // Gives a data set with its grid and planes the values packed in `text`; false, with the
    // data set unchanged, unless they are exactly the grid's, finite, not negative and give
    // its planes.
    static bool decodeVolume(const wxString& text, ReadNEC& data);
    static wxString toXmlKey(wxString label);
    // The antenna a computed near field was described as, as a child of its near-field
    // element; nothing for a deck the user chose.
    static void addAntenna(wxXmlNode* nearField, const AntennaDescription& antenna);
    // Reads it from a near-field element into `antenna` (empty when there is none). False,
    // with the reason in German, when the element is damaged: what could be trusted of it is
    // kept (a template with its values, without the engine's results), or nothing.
    static bool readAntenna(const wxXmlNode* nearField, AntennaDescription& antenna, wxString& why);
    // The project's site plan, written after the configurations when it has an image.
    void addSitePlan(wxXmlNode* parent);
    // Takes the plan of a project's plan element; what is damaged is left out and noted.
    void readSitePlan(const wxXmlNode* element);
    SitePlan& getSitePlan() { return m_SitePlan; }
    // What the last loadXML that took a document over could not restore, one line per
    // configuration and row; empty when everything came back.
    const std::vector<wxString>& getLoadProblems() const { return m_LoadProblems; }

    // Station data.
    // Empties all sixteen fields, as a new project starts.
    void clearStationData();
    wxString getFirstName() const { return m_FirstName; }
    void setFirstName(wxString s) { m_FirstName = s; }
    wxString getLastName() const { return m_LastName; }
    void setLastName(wxString s) { m_LastName = s; }
    wxString getCall() const { return m_Call; }
    void setCall(wxString s) { m_Call = s; }
    wxString getCallClass() const { return m_CallClass; }
    void setCallClass(wxString s) { m_CallClass = s; }
    wxString getStreet() const { return m_Street; }
    void setStreet(wxString s) { m_Street = s; }
    wxString getStreetNumber() const { return m_StreetNumber; }
    void setStreetNumber(wxString s) { m_StreetNumber = s; }
    wxString getPLZ() const { return m_PLZ; }
    void setPLZ(wxString s) { m_PLZ = s; }
    wxString getCity() const { return m_City; }
    void setCity(wxString s) { m_City = s; }
    wxString getStationStreet() const { return m_StationStreet; }
    void setStationStreet(wxString s) { m_StationStreet = s; }
    wxString getStationStreetNumber() const { return m_StationStreetNumber; }
    void setStationStreetNumber(wxString s) { m_StationStreetNumber = s; }
    wxString getStationPLZ() const { return m_StationPLZ; }
    void setStationPLZ(wxString s) { m_StationPLZ = s; }
    wxString getStationCity() const { return m_StationCity; }
    void setStationCity(wxString s) { m_StationCity = s; }
    wxString getPhoneNumber() const { return m_PhoneNumber; }
    void setPhoneNumber(wxString s) { m_PhoneNumber = s; }
    wxString getEmail() const { return m_Email; }
    void setEmail(wxString s) { m_Email = s; }
    wxString getCount() const { return m_Count; }
    void setCount(wxString s) { m_Count = s; }
    wxString getLastDate() const { return m_LastDate; }
    void setLastDate(wxString s) { m_LastDate = s; }

    // Paths, each ending in a path separator.
    wxString getConfigPath() const { return m_ConfigPath; }
    void setConfigPath(wxString s) { m_ConfigPath = s; }
    wxString getDocumentsPath() const { return m_DocumentsPath; }
    void setDocumentsPath(wxString s) { m_DocumentsPath = s; }

    // Where the NEC-file chooser opens: the folder the user last took a deck from while it
    // exists, else the example decks installed with the program; empty when neither is there.
    wxString getNecDeckFolder() const;
    void setNecDeckFolder(const wxString& dir) { m_NecDeckFolder = dir; }

    // Non-owning registrations of the views.
    void registerGridTable(GridTable* table) { m_GridTable = table; }
    void unregisterGridTable() { m_GridTable = nullptr; }
    GridTable* getGridTable() const { return m_GridTable; }
    void registerList(NearFieldList* list) { m_List = list; }
    void unregisterList() { m_List = nullptr; }
    NearFieldList* getList() const { return m_List; }
    // Rebuilds the registered near-field list from the table, when there is one: to be called
    // whenever the table's near-field cells or their columns changed.
    void updateNearFieldList();
    void registerDisplay(FieldDisplay* display) { m_Display = display; }
    void unregisterDisplay() { m_Display = nullptr; }
    FieldDisplay* getDisplay() const { return m_Display; }

private:
    struct SavedNearField;

    FileIO() = default;
    // Puts the near-field data sets of one configuration element into their rows of
    // column col, or notes why one cannot go there.
    void placeNearFields(GridTable* table, int col, const std::vector<SavedNearField>& sets);
    // Notes a document type declaration or entities of the file's own among the problems.
    void noteMarkupProblems(const XmlReadNotes& notes);

    static FileIO* m_Instance;

    GridTable* m_GridTable = nullptr;
    NearFieldList* m_List = nullptr;
    FieldDisplay* m_Display = nullptr;
    wxString m_LastName;
    wxString m_FirstName;
    wxString m_Call;
    wxString m_CallClass;
    wxString m_Street;
    wxString m_StreetNumber;
    wxString m_PLZ;
    wxString m_City;
    wxString m_StationStreet;
    wxString m_StationStreetNumber;
    wxString m_StationPLZ;
    wxString m_StationCity;
    wxString m_PhoneNumber;
    wxString m_Email;
    wxString m_Count;
    wxString m_LastDate;
    wxString m_ConfigPath;
    wxString m_DocumentsPath;
    wxString m_NecDeckFolder;
    std::vector<wxString> m_LoadProblems;
    SitePlan m_SitePlan;
    // While a project loads the list is rebuilt once at the end, not after every cell.
    bool m_HoldListUpdates = false;
};
