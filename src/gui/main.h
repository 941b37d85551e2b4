#pragma once
// The main window, MainFrame.
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>

class FieldDisplay;
class NearFieldList;
class PlanView;
class ReadNEC;
class wxButton;

// The window that shows the near fields: the field view, the list of data sets and the
// commands for the view plane, the envelopes and the measuring lines.
class MainFrame : public wxFrame
{
public:
    MainFrame();
    ~MainFrame() override;

    void onSaveSVG(wxCommandEvent& event);
    void onSavePNG(wxCommandEvent& event);
    void onViewXZ(wxCommandEvent& event);
    void onViewYZ(wxCommandEvent& event);
    void onViewXY(wxCommandEvent& event);
    void onNewBorder(wxCommandEvent& event);
    void onNewBorderSimple(wxCommandEvent& event);
    void onNewMeasure(wxCommandEvent& event);
    void onClearMeasures(wxCommandEvent& event);
    void onClearEnvelopes(wxCommandEvent& event);
    void onClose(wxCloseEvent& event);
    void onPlanLoad(wxCommandEvent& event);
    void onPlanScale(wxCommandEvent& event);
    void onPlanNorth(wxCommandEvent& event);
    void onPlanPlace(wxCommandEvent& event);
    void onPlanDirection(wxCommandEvent& event);
    void onPlanArea(wxCommandEvent& event);
    // The plan's menu items of the space in three dimensions: buildings, access height.
    void onPlanSpace(int id);
    void onPlanRemove(wxCommandEvent& event);
    // Escape anywhere in the window leaves the tool under way.
    void onCharHook(wxKeyEvent& event);

    FieldDisplay* m_Display = nullptr;
    NearFieldList* m_List = nullptr;
    // The site plan's tools on the field view, which shows the plan in its XY view.
    std::unique_ptr<PlanView> m_PlanView;
    wxButton* m_ButtonXZ = nullptr;
    wxButton* m_ButtonYZ = nullptr;
    wxButton* m_ButtonXY = nullptr;
    wxButton* m_ButtonMeasure = nullptr;
    wxButton* m_ButtonClearMeasures = nullptr;
    wxButton* m_ButtonBorder = nullptr;
    wxButton* m_ButtonClearBorders = nullptr;
    wxButton* m_ButtonSimpleBorder = nullptr;
    // The data sets shown; they belong to the table's cells, the list refills this.
    std::vector<ReadNEC*> m_NearFields;

private:
    // After an envelope: the safety distance of every configuration shown, with the offer to
    // enter it in the table.
    void offerSafetyDistances();
    // False, after telling the user, while there is no plan to work on.
    bool havePlan();
    // The antenna a plan command is for, chosen by the user when there are several; false
    // when there is none or the choice was cancelled.
    bool chooseAntenna(const wxString& title, bool placedOnly, std::string& name);

    wxDECLARE_EVENT_TABLE();
};
