#pragma once
// The configuration window's tests: a temporary working directory and configuration folder.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "guitest.h"
#include "list.h"
#include "project/io.h"
#include "table/griddata.h"
#include "table/gridframe.h"
#include "testutil.h"

// The working directory and the configuration folder in a temporary directory, and a
// near-field list as the main window has it.
class ConfigWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldCwd = wxGetCwd();
        ASSERT_TRUE(wxSetWorkingDirectory(wxString::FromUTF8(m_Dir.path())));
        ASSERT_TRUE(wxFileName::Mkdir(path("config")));
        FileIO::getInstance()->setConfigPath(path("config/"));
        FileIO::getInstance()->setCall("");
        m_ListFrame = new wxFrame(nullptr, wxID_ANY, "Nahfelder");
        m_List = new NearFieldList(m_ListFrame, wxID_ANY, m_Fields);
    }
    void TearDown() override
    {
        if (m_Frame)
            closeFrame();
        m_ListFrame->Destroy();
        processEvents();
        FileIO::getInstance()->unregisterList();
        wxSetWorkingDirectory(m_OldCwd);
    }

    wxString path(const std::string& name) const { return wxString::FromUTF8(m_Dir.file(name)); }

    GridFrame* openFrame()
    {
        m_Frame = new GridFrame();
        m_Frame->Show();
        processEvents();
        return m_Frame;
    }
    // Destroys the window as the program does at exit.
    void closeFrame()
    {
        m_Frame->Destroy();
        m_Frame = nullptr;
        processEvents();
    }

    GridTable& table() { return *m_Frame->m_Grid->getTable(); }
    wxString text(GridTable::ID id, int col)
    {
        return table().GetValue(table().getIndex(col, id), col);
    }
    int columns() { return m_Frame->m_Grid->GetNumberCols(); }

    void press(int id, wxEventType type = wxEVT_BUTTON)
    {
        wxCommandEvent e(type, id);
        e.SetEventObject(m_Frame);
        m_Frame->GetEventHandler()->ProcessEvent(e);
    }

    // Writes a project with one column per frequency text and the given call sign.
    void writeProject(const wxString& file, const std::vector<const char*>& frequencies,
                      const char* call)
    {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QUORVELANTIS-DATA>\n"
                          "  <Stationsdaten><Rufzeichen>";
        xml += call;
        xml += "</Rufzeichen></Stationsdaten>\n";
        for (const char* f : frequencies)
            xml += std::string("  <Konfiguration><Frequenzband>") + f +
                   "</Frequenzband></Konfiguration>\n";
        xml += "</QUORVELANTIS-DATA>\n";
        ASSERT_TRUE(writeFileBytes(file.ToStdString(wxConvUTF8), xml));
    }

    TempDir m_Dir;
    wxString m_OldCwd;
    GridFrame* m_Frame = nullptr;
    wxFrame* m_ListFrame = nullptr;
    NearFieldList* m_List = nullptr;
    std::vector<ReadNEC*> m_Fields;
};
