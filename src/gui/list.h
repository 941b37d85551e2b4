#pragma once
// The near-field list of the main window: NearFieldList.
#include <vector>

#include <wx/listctrl.h>

class ReadNEC;

// The list of near-field data sets in the main window; also assembles that list from
// the configuration table.
class NearFieldList : public wxListCtrl
{
public:
    NearFieldList(wxWindow* parent, int id, std::vector<ReadNEC*>& nearFields);
    ~NearFieldList() override;

    wxString OnGetItemText(long item, long column) const override;
    void update();

    void onMouseRight(wxMouseEvent& event);
    void onTogglePlot(wxCommandEvent& event);
    void onReload(wxCommandEvent& event);

private:
    std::vector<ReadNEC*>& m_NearFields;
    // For each data set, a note when it does not belong to its configuration's frequency.
    std::vector<wxString> m_Mismatches;

    wxDECLARE_EVENT_TABLE();
};
