#pragma once
// The configuration window, GridFrame. The grid control Grid itself lives in griddata.h.
#include <wx/dynarray.h>
#include <wx/frame.h>

class Grid;
class QuickPrint;
class wxMenuBar;
class wxStaticText;
class wxWindow;

// The configuration window: the table of antenna configurations and its commands.
class GridFrame : public wxFrame
{
public:
    GridFrame();
    ~GridFrame() override;

    // Loads a project file as "Laden" does, after asking about unsaved changes; a file
    // that cannot be read is reported.
    bool openProject(const wxString& path);
    // Shows the project's name, and whether it has unsaved changes, in both windows' titles.
    void updateTitles();

    void onNewProject(wxCommandEvent& event);
    void onNewColumn(wxCommandEvent& event);
    void onDeleteColumn(wxCommandEvent& event);
    void onCopyColumn(wxCommandEvent& event);
    void onLoad(wxCommandEvent& event);
    void onSave(wxCommandEvent& event);
    void onSaveAs(wxCommandEvent& event);
    void onPrint(wxCommandEvent& event);
    void onSavePdf(wxCommandEvent& event);
    void onStationDlg(wxCommandEvent& event);
    void onQuit(wxCommandEvent& event);
    void onClose(wxCloseEvent& event);
    // Escape anywhere in the window leaves what the table has under way.
    void onCharHook(wxKeyEvent& event);

    Grid* m_Grid = nullptr;
    // Says, while it holds, that no configuration needs a declaration for its EIRP.
    wxStaticText* m_EirpNote = nullptr;

private:
    // Why the declaration may not be needed at all (every EIRP below 10 W); empty when it is.
    wxString eirpNote();
    // Keeps the note above the table up to date as the configurations change.
    void onUpdateEirpNote(wxUpdateUIEvent& event);
    // Before printing or saving the declaration: asks whether to go on when it may not be
    // needed at all; true to go on.
    bool declarationWanted(const wxString& action);
    // Asks before columns with entered values or near fields are deleted; true to go on.
    bool confirmDeleting(wxArrayInt columns);
    // Asks what to do with unsaved changes before they would be dropped: true when they
    // were saved or may go, false to keep everything as it is.
    bool confirmDroppingChanges();
    // Saves to the project's file, or asks for one; true when saved.
    bool saveProject(bool askForName);
    // Loads a project file without asking first.
    bool loadProject(const wxString& path);
    // Loads the state of the last run; true when the state file was there and read in full.
    bool loadState();
    wxMenuBar* createMenuBar();
    // Before printing: when the printout declares a site plan the project lacks, asks
    // whether to go on (`action` names the button that does); true to go on.
    bool confirmMissingPlan(const QuickPrint& job, const wxString& action);

    wxDECLARE_EVENT_TABLE();
};

// Saves the project to its file or, when it has none or `askForName`, to a file the user
// chooses; a failure is reported. True when saved.
bool saveProjectFile(wxWindow* parent, bool askForName);
