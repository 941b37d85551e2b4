// The process-wide station data, paths and view registry.
#include "project/io.h"

#include "list.h"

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
