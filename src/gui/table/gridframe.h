#pragma once
// The configuration window, GridFrame. The grid control Grid itself lives in griddata.h.
#include <wx/dynarray.h>
#include <wx/frame.h>

class Grid;

// The configuration window: the table of antenna configurations and its commands.
class GridFrame : public wxFrame
{
public:
    GridFrame();
    ~GridFrame() override;

    // Loads a project file as "Laden" does; a file that cannot be read is reported.
    bool openProject(const wxString& path);

    void onNewColumn(wxCommandEvent& event);
    void onDeleteColumn(wxCommandEvent& event);
    void onCopyColumn(wxCommandEvent& event);
    void onLoad(wxCommandEvent& event);
    void onSave(wxCommandEvent& event);
    void onPrint(wxCommandEvent& event);
    void onSavePdf(wxCommandEvent& event);
    void onStationDlg(wxCommandEvent& event);
    void onClose(wxCloseEvent& event);

    Grid* m_Grid = nullptr;

private:
    // Asks before columns with entered values or near fields are deleted; true to go on.
    bool confirmDeleting(wxArrayInt columns);

    wxDECLARE_EVENT_TABLE();
};
