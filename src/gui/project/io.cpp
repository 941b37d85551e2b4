// The process-wide station data, paths and view registry, and the element names of row labels.
#include "project/io.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "list.h"
#include "userdirs.h"

FileIO* FileIO::m_Instance = nullptr;

namespace
{
// Letters that may stay in an element name made from a row label.
bool isKeyLetter(wxUniChar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == L'ä' || c == L'ö' ||
           c == L'ü' || c == L'Ä' || c == L'Ö' || c == L'Ü' || c == L'ß';
}

wxUniChar capitalised(wxUniChar c)
{
    if (c >= 'a' && c <= 'z')
        return wxUniChar(c.GetValue() - 'a' + 'A');
    if (c == L'ä')
        return L'Ä';
    if (c == L'ö')
        return L'Ö';
    if (c == L'ü')
        return L'Ü';
    return c;
}
} // namespace

FileIO* FileIO::getInstance()
{
    // Created on first use and kept until the process ends.
    if (!m_Instance)
        m_Instance = new FileIO();
    return m_Instance;
}

void FileIO::updateNearFieldList()
{
    if (m_List && !m_HoldListUpdates)
        m_List->update();
}

void FileIO::clearStationData()
{
    for (wxString* field :
         {&m_LastName, &m_FirstName, &m_Call, &m_CallClass, &m_Street, &m_StreetNumber, &m_PLZ,
          &m_City, &m_StationStreet, &m_StationStreetNumber, &m_StationPLZ, &m_StationCity,
          &m_PhoneNumber, &m_Email, &m_Count, &m_LastDate})
        field->clear();
}

wxString FileIO::getNecDeckFolder() const
{
    if (!m_NecDeckFolder.empty() && wxFileName::DirExists(m_NecDeckFolder))
        return m_NecDeckFolder;
    const wxString app = wxTheApp ? wxTheApp->GetAppName() : wxString("quorvelantis");
    return installedExamplesDir(app, wxStandardPaths::Get().GetExecutablePath());
}

wxString FileIO::toXmlKey(wxString label)
{
    // A blank capitalises the next character before that one is looked at, so only real
    // blanks start a new word: "a b" gives "aB", "a-b" gives "ab".
    const size_t n = label.length();
    for (size_t p = 0; p < n; ++p)
    {
        if (p + 1 < n && label[p] == ' ')
            label[p + 1] = capitalised(label[p + 1]);
        if (!isKeyLetter(label[p]))
            label[p] = ' ';
    }
    label.Replace(" ", "");
    return label;
}
