#pragma once
// A configuration table on a frame for the tests of its NEC computation, and the answers
// its dialogs get.
#include <filesystem>

#include <wx/radiobut.h>

#include "griddata_access.h"
#include "guitest.h"
#include "project/io.h"
#include "table/antennadialog.h"
#include "table/griddata.h"
#include "testutil.h"

const int kCompute = 4; // the menu command of the E and H rows

// A table on a frame, with the documents folder and the working directory in temporary
// folders.
struct NecWindow
{
    NecWindow()
    {
        FileIO::getInstance()->setDocumentsPath(wxString::FromUTF8(docs.path()) + "/");
        std::filesystem::current_path(work.path());
        frame = new wxFrame(nullptr, wxID_ANY, "Konfiguration", wxPoint(40, 40), wxSize(900, 700));
        grid = new Grid(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
        frame->Show();
        processEvents();
        dialogs().clear();
    }
    ~NecWindow()
    {
        frame->Destroy();
        processEvents();
        std::filesystem::current_path(old);
        FileIO::getInstance()->setDocumentsPath(oldDocs);
        dialogs().clear();
    }

    GridTable& table() { return *grid->getTable(); }
    int row(GridTable::ID id) { return table().getIndex(0, id); }
    GridData* fileCell(int col, GridData::TYPE type)
    {
        for (int r = 0; r < table().GetNumberRows(); ++r)
            if (GridData* c = GridTableCells::at(table(), r, col); c && c->getType() == type)
                return c;
        return nullptr;
    }
    int fileRow(GridData::TYPE type)
    {
        for (int r = 0; r < table().GetNumberRows(); ++r)
            if (GridTableCells::at(table(), r, 0)->getType() == type)
                return r;
        return -1;
    }
    void command(int row, int col, int id)
    {
        grid->SetGridCursor(row, col);
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(grid);
        grid->GetEventHandler()->ProcessEvent(event);
    }

    TempDir docs, work;
    std::filesystem::path old = std::filesystem::current_path();
    wxString oldDocs = FileIO::getInstance()->getDocumentsPath();
    wxFrame* frame = nullptr;
    Grid* grid = nullptr;
};

// Answers the antenna dialog with "NEC-Datei wählen".
inline DialogRecorder::Answer chooseDeckFile()
{
    return [](wxDialog* d) {
        auto* dlg = dynamic_cast<AntennaDialog*>(d);
        if (!dlg)
            return int(wxID_CANCEL);
        dlg->m_DeckFile->SetValue(true);
        return int(wxID_OK);
    };
}
