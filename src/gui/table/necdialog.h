#pragma once
#include <wx/dialog.h>

#include "necjob.h"

class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

// Shows the computation a deck is about to get and lets the user change frequency, field
// kinds, grid box and spacing; the number of grid points follows every change. Created on
// the stack and shown once; OK ends the modal loop only with a request that can be run.
class NecDialog : public wxDialog
{
public:
    // Grid points above which the dialog warns and asks again on OK.
    static const unsigned long long s_WarnPoints = 1000000ULL;
    // Grid points the program refuses: beyond what a project file takes back.
    static const unsigned long long s_MaxPoints = 1ULL << 24;

    // `hints` are what the modelling rules say of a user's deck, one per line; shown as
    // "Hinweise zum Modell" where there are any.
    NecDialog(wxWindow* parent, const wxString& deckName, const NecRequest& suggested,
              const wxString& frequencySource, const wxString& hints = wxString());

    // The request as the fields stand; false with a German reason when it cannot be run.
    bool getRequest(NecRequest& request, wxString& reason) const;

    void onText(wxCommandEvent& event);
    void onOk(wxCommandEvent& event);
    // A field the user leaves is rewritten as the number read from it.
    void onFieldLeft(wxFocusEvent& event);

    wxTextCtrl* m_Frequency = nullptr;
    wxCheckBox* m_E = nullptr;
    wxCheckBox* m_H = nullptr;
    wxTextCtrl* m_Min[3] = {};
    wxTextCtrl* m_Max[3] = {};
    wxTextCtrl* m_Spacing = nullptr;
    wxStaticText* m_Points = nullptr;
    wxStaticText* m_Warning = nullptr;
    wxStaticText* m_Hints = nullptr; // null without hints

private:
    void updatePoints();

    wxDECLARE_EVENT_TABLE();
};
