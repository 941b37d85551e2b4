// One cell of the configuration table, including the loading of a near-field file.
#include "table/griddata.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/strconv.h>

#include "progress.h"

ProgressWindow* GridData::s_ProgressDialog = nullptr;

namespace
{
const float kFloatMin = -1e20f;
const float kFloatMax = 1e20f;
const int kIntMin = -32000;
const int kIntMax = 32000;

// File names are kept as bytes in the file system's encoding (UTF-8 here); the C
// library's converter in the "C" locale knows only ASCII and would lose umlauts.
std::string toFileSystemName(const wxString& path)
{
    const wxScopedCharBuffer utf8 = path.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

wxString fromFileSystemName(const std::string& name)
{
    wxString s = wxString::FromUTF8(name.data(), name.size());
    // A name that is not UTF-8 (an old project written elsewhere) still shows, byte by byte.
    if (s.empty() && !name.empty())
        s = wxString(name.data(), wxConvISO8859_1, name.size());
    return s;
}

void showMessage(const wxString& text)
{
    wxMessageBox(text, wxMessageBoxCaptionStr, wxOK | wxCENTRE);
}
} // namespace

GridData::GridData(int id, wxString name, wxString unit, float value, bool result)
    : m_Type(TYPE_FLOAT), m_ID(id), m_Name(name), m_Unit(unit), m_Result(result),
      m_FloatValue(value), m_FloatMin(kFloatMin), m_FloatMax(kFloatMax), m_IntMin(kIntMin),
      m_IntMax(kIntMax)
{
}

GridData::GridData(int id, wxString name, wxString unit, int value, bool result)
    : m_Type(TYPE_INT), m_ID(id), m_Name(name), m_Unit(unit), m_Result(result),
      m_FloatMin(kFloatMin), m_FloatMax(kFloatMax), m_IntValue(value), m_IntMin(kIntMin),
      m_IntMax(kIntMax)
{
}

GridData::GridData(int id, wxString name, wxString unit, wxString value, bool result)
    : m_Type(TYPE_STRING), m_ID(id), m_Name(name), m_Unit(unit), m_Result(result),
      m_FloatMin(kFloatMin), m_FloatMax(kFloatMax), m_IntMin(kIntMin), m_IntMax(kIntMax),
      m_StringValue(value)
{
}

GridData::GridData(int id, wxString name, GridData::TYPE type)
    : m_Type(type), m_ID(id), m_Name(name), m_Result(true)
{
}

bool GridData::hasMatchingNearField() const
{
    if (m_NecData.getNumX() == 0 || m_NecData.getNumY() == 0 || m_NecData.getNumZ() == 0)
        return false;
    return m_NecData.isEField() == (m_Type == TYPE_NEAR_E);
}

bool GridData::isValid()
{
    // A file cell is usable exactly while it holds points of its own field kind; a
    // data set of the other kind stays loaded but never counts as valid.
    if ((m_Type == TYPE_NEAR_E || m_Type == TYPE_NEAR_H) && hasMatchingNearField())
        m_Valid = true;
    return m_Valid;
}

void GridData::setFloatValue(float x)
{
    // Written so that NaN fails the test too.
    if (m_FloatMin <= x && x <= m_FloatMax)
    {
        m_FloatValue = x;
        m_Valid = true;
    }
}

void GridData::setFloatRange(float min, float max)
{
    m_FloatMin = min;
    m_FloatMax = max;
}

void GridData::setIntRange(int min, int max)
{
    m_IntMin = min;
    m_IntMax = max;
}

void GridData::setStringValue(wxString s)
{
    m_StringValue = s;
    m_Valid = true;
}

bool GridData::updateProgressDialog(int value)
{
    // The reader's estimate can overshoot for short files; the window takes any value.
    if (s_ProgressDialog)
        s_ProgressDialog->percent(value);
    return false;
}

void GridData::setComputedValue(float value, const std::vector<std::uint64_t>& basis)
{
    m_ComputedValue = value;
    m_ComputedBasis = basis;
}

float GridData::getComputedValue(const std::vector<std::uint64_t>& basis) const
{
    return basis == m_ComputedBasis ? m_ComputedValue : -1.0f;
}

wxString GridData::getFileName() const
{
    return fromFileSystemName(m_NecData.getFileName());
}

void GridData::setNecRun(const std::string& deck, const std::string& engine)
{
    m_NecDeck = deck;
    m_NecEngine = engine;
}

bool GridData::loadWithProgress(ReadNEC& data, const std::string& fsName, const wxString& path)
{
    // Gone when the load returns rather than at the next idle time: without a running main
    // loop the dialog brings its own event loop, which must not outlive this call.
    ProgressWindow progress(_(L"lade NEC-Daten"), path);
    s_ProgressDialog = &progress;
    const bool loaded = data.load(fsName, GridData::updateProgressDialog);
    s_ProgressDialog = nullptr;
    return loaded;
}

namespace
{
// Why a near-field file cannot be used, in one sentence naming the file.
wxString refusal(ReadNEC::PROBLEM problem, const wxString& path)
{
    switch (problem)
    {
    case ReadNEC::PROBLEM_NO_TABLE:
        return wxString::Format(_(L"Die Datei\n%s\nenthält keine Nahfeldtabelle."), path);
    case ReadNEC::PROBLEM_NO_POWER:
        return wxString::Format(_(L"Die Datei\n%s\nenthält keine Eingangsleistung (INPUT POWER)."),
                                path);
    case ReadNEC::PROBLEM_NO_FREQUENCY:
        return wxString::Format(_(L"Die Datei\n%s\nenthält keine Frequenz."), path);
    case ReadNEC::PROBLEM_FREQUENCY_RANGE:
        return wxString::Format(_(L"Die Datei\n%s\nenthält eine Frequenz, für die es keinen "
                                  L"Grenzwert gibt\n(Grenzwerte gibt es von 100 kHz bis 300 GHz)."),
                                path);
    case ReadNEC::PROBLEM_NO_GRID:
        return wxString::Format(_(L"Die Datei\n%s\nenthält keine Nahfeld-Gitterpunkte."), path);
    case ReadNEC::PROBLEM_NOT_RECTANGULAR:
        return wxString::Format(_(L"Die Datei\n%s\nenthält ein Nahfeld in Kugelkoordinaten; "
                                  L"lesbar sind nur rechtwinklige Gitter."),
                                path);
    case ReadNEC::PROBLEM_BROKEN_LINE:
        return wxString::Format(
            _(L"Die Datei\n%s\nenthält eine beschädigte Zeile in der Nahfeldtabelle."), path);
    case ReadNEC::PROBLEM_MISSING_POINTS:
        return wxString::Format(
            _(L"Die Datei\n%s\nenthält nicht für jeden Gitterpunkt einen Feldwert."), path);
    case ReadNEC::PROBLEM_NOT_COMPUTED:
        return wxString::Format(_(L"Die Datei\n%s\nenthält Werte, die NEC2 nicht berechnen "
                                  L"konnte (NaN), etwa für Gitterpunkte unter dem Erdboden."),
                                path);
    case ReadNEC::PROBLEM_OUT_OF_RANGE:
        return wxString::Format(_(L"Die Datei\n%s\nist beschädigt: sie enthält Zahlen, die "
                                  L"unendlich oder unmöglich groß sind."),
                                path);
    case ReadNEC::PROBLEM_TOO_LARGE:
        return wxString::Format(_(L"Die Datei\n%s\nist zu groß für den verfügbaren Speicher."),
                                path);
    default:
        return wxString::Format(_(L"Die Datei\n%s\nenthält keine NEC2-Nahfelddaten."), path);
    }
}
} // namespace

void GridData::setFileName(wxString path, const NearFieldCheck& check)
{
    if (path.empty())
    {
        m_NecData = ReadNEC();
        m_Valid = false;
        m_NecDeck.clear();
        m_Antenna = AntennaDescription();
        m_NecEngine.clear();
        return;
    }

    const std::string fsName = toFileSystemName(path);
    const bool readable = std::ifstream(fsName, std::ios::binary).is_open();

    // Read beside the cell: a file that is refused leaves the cell exactly as it was.
    // Power, margin and plot flag belong to the cell, not to the file.
    ReadNEC loaded;
    loaded.setPower(m_NecData.getPower());
    loaded.setSafetydB(m_NecData.getSafetydB());
    loaded.m_Plot = m_NecData.m_Plot;
    const bool usable = loadWithProgress(loaded, fsName, path);

    // The progress dialog is gone before any message, so the message is never hidden
    // behind it.
    wxString problem;
    if (!readable)
        problem = wxString::Format(_(L"Die Datei\n%s\nkann nicht geöffnet werden."), path);
    else if (!usable)
        problem = refusal(loaded.getProblem(), path);
    else if (loaded.getNumX() == 0 || loaded.getNumY() == 0 || loaded.getNumZ() == 0)
        problem = wxString::Format(_(L"Die Datei\n%s\nenthält keine Nahfeld-Gitterpunkte."), path);
    else if (loaded.isEField() != (m_Type == TYPE_NEAR_E) ||
             (m_Type != TYPE_NEAR_E && m_Type != TYPE_NEAR_H))
        problem = wxString(_(L"Die geladenen Daten haben den falschen Typ ")) +
                  _(L"für dieses Datenfeld!");
    else if (check)
        problem = check(loaded);

    if (!problem.empty())
    {
        showMessage(problem);
        return;
    }
    m_NecData = std::move(loaded);
    m_Valid = true;
    // A file of its own is no longer the computed data set.
    m_NecDeck.clear();
    m_NecEngine.clear();
    m_Antenna = AntennaDescription();

    if (m_NecData.hasFurtherTables())
        showMessage(wxString::Format(_(L"Die Datei\n%s\nenthält mehrere Nahfeldtabellen "
                                       L"(mehrere Frequenzen oder Nahfeld-Anforderungen). "
                                       L"Gelesen wurde nur die erste."),
                                     path));
    // Patches are surfaces, not wires: the field values include them, but they are not
    // drawn and no distance is measured to them.
    if (m_NecData.getSurfacePatches() > 0)
        showMessage(wxString::Format(_(L"Die Datei\n%s\nenthält %ld Flächenstücke (SP/SM). "
                                       L"Gezeichnet und für Abstände verwendet werden nur die "
                                       L"Drähte; die Feldwerte enthalten die Flächen."),
                                     path, m_NecData.getSurfacePatches()));
    // The wire block lists the deck's wire cards only: moves, copies, arcs and helices of
    // the deck are missing from it.
    if (m_NecData.isSegmentTableUnread())
        showMessage(wxString::Format(_(L"Die Segmentliste der Datei\n%s\nließ sich nicht "
                                       L"vollständig lesen. Gezeichnet und für Abstände verwendet "
                                       L"werden die Drähte der Drahtkarten; Teile der Antenne aus "
                                       L"GM-, GR-, GX-, GA- oder GH-Karten fehlen darin."),
                                     path));
}

bool GridData::reloadNearField()
{
    if ((m_Type != TYPE_NEAR_E && m_Type != TYPE_NEAR_H) || !m_NecData.isOutdated() ||
        m_NecData.getFileName().empty())
        return false;
    ReadNEC fresh;
    const bool isNearField = loadWithProgress(fresh, m_NecData.getFileName(), getFileName());
    // A file that is gone or now holds something else leaves the saved values in place.
    if (!isNearField || fresh.getNumX() == 0 || fresh.getNumY() == 0 || fresh.getNumZ() == 0 ||
        fresh.isEField() != (m_Type == TYPE_NEAR_E))
        return false;
    // What the table and the list gave the data set stays.
    fresh.m_Plot = m_NecData.m_Plot;
    fresh.setPower(m_NecData.getPower());
    fresh.setSafetydB(m_NecData.getSafetydB());
    m_NecData = fresh;
    m_Valid = true;
    return true;
}
