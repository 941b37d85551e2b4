// The process-wide station data, paths and view registry.
#include "project/io.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "list.h"
#include "userdirs.h"

FileIO* FileIO::m_Instance = nullptr;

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
