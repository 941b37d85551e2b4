#pragma once
#include <wx/dialog.h>

class wxTextCtrl;
class wxWindow;
class wxSizer;

// Edits the operator's and the station's data kept by FileIO. The values are copied in
// when the dialog is built and written back only on OK. The caller owns the dialog
// (create it on the stack, ShowModal() it once); OK and Cancel end the modal loop.
class StationDialog : public wxDialog
{
public:
    // `parent` is the window that opened it, which comes back on top when it closes.
    explicit StationDialog(wxWindow* parent = nullptr);

    void onOkPressed(wxCommandEvent& event);
    void onCancelPressed(wxCommandEvent& event);

private:
    wxTextCtrl* m_FirstNameCtrl = nullptr;
    wxTextCtrl* m_LastNameCtrl = nullptr;
    wxTextCtrl* m_CallCtrl = nullptr;
    wxTextCtrl* m_CallClassCtrl = nullptr;
    wxTextCtrl* m_StreetCtrl = nullptr;
    wxTextCtrl* m_StreetNumberCtrl = nullptr;
    wxTextCtrl* m_PLZCtrl = nullptr;
    wxTextCtrl* m_CityCtrl = nullptr;
    wxTextCtrl* m_PhoneNumberCtrl = nullptr;
    wxTextCtrl* m_EmailCtrl = nullptr;
    wxTextCtrl* m_CountCtrl = nullptr;
    wxTextCtrl* m_LastDateCtrl = nullptr;
    wxTextCtrl* m_StationStreetCtrl = nullptr;
    wxTextCtrl* m_StationStreetNumberCtrl = nullptr;
    wxTextCtrl* m_StationCityCtrl = nullptr;
    wxTextCtrl* m_StationPLZCtrl = nullptr;

    wxDECLARE_EVENT_TABLE();
};
