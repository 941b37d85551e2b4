// The dialog that asks for one number and shows how it reads it.
#include "numberdialog.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "helpers.h"

wxBEGIN_EVENT_TABLE(NumberDialog, wxTextEntryDialog)
    EVT_TEXT(wxID_ANY, NumberDialog::onText)
wxEND_EVENT_TABLE()

NumberDialog::NumberDialog(wxWindow* parent, const wxString& message, const wxString& caption,
                           const wxString& unit, const wxString& value)
    : wxTextEntryDialog(parent, message, caption, value), m_Unit(unit)
{
    m_Read = new wxStaticText(this, wxID_ANY, wxString());
    // Below the field, above the buttons.
    if (wxSizer* sizer = GetSizer())
    {
        sizer->Insert(sizer->GetItemCount() > 0 ? sizer->GetItemCount() - 1 : 0, m_Read,
                      wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 15));
        sizer->SetSizeHints(this);
    }
    showReading();
}

bool NumberDialog::getNumber(double& value) const
{
    return readTypedNumber(GetValue(), value);
}

void NumberDialog::showReading()
{
    // The field as it stands; GetValue() follows it only when the dialog ends.
    const wxString typed = m_textctrl ? m_textctrl->GetValue() : GetValue();
    double v = 0;
    if (readTypedNumber(typed, v))
        m_Read->SetLabel(wxString::Format(_(L"Gelesen als %s%s"), typedNumberText(v), m_Unit));
    else
        m_Read->SetLabel(typed.Strip(wxString::both).empty() ? wxString()
                                                             : _(L"Das ist keine Zahl."));
    Layout();
}

void NumberDialog::onText(wxCommandEvent& event)
{
    // Text events also arrive while the base class fills the field.
    if (m_Read)
        showReading();
    event.Skip();
}
