#pragma once
#include <wx/textdlg.h>

class wxStaticText;

// Asks for one number and shows below the field, as the user types, the number that will be
// taken ("1.500" is 1500, "2.5" is 2,5), so that no reading goes unseen. A text entry
// dialog in all else; created on the stack and shown once.
class NumberDialog : public wxTextEntryDialog
{
public:
    // unit follows the number shown as read directly (" m", "°").
    NumberDialog(wxWindow* parent, const wxString& message, const wxString& caption,
                 const wxString& unit, const wxString& value = wxString());

    // The number in the field; false when it holds none.
    bool getNumber(double& value) const;

    void onText(wxCommandEvent& event);

    wxStaticText* m_Read = nullptr;

private:
    void showReading();

    wxString m_Unit;

    wxDECLARE_EVENT_TABLE();
};
