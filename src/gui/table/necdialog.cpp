// The dialog that sets up a near-field computation with the NEC2 engine.
#include "table/necdialog.h"

#include <cmath>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "helpers.h"

// Builds a modal dialog from a suggested near-field request and turns its fields back into one.
// The event table sends text and checkbox changes through onText to updatePoints, which shows
// either the grid size or the reason the input cannot be used. getRequest is the one place where
// the fields are parsed and checked, so the running display and the OK button follow the same
// rules. The controls are their own storage: no parsed request is kept between calls.
wxBEGIN_EVENT_TABLE(NecDialog, wxDialog)
    EVT_TEXT(wxID_ANY, NecDialog::onText)
    EVT_CHECKBOX(wxID_ANY, NecDialog::onText)
    EVT_BUTTON(wxID_OK, NecDialog::onOk)
wxEND_EVENT_TABLE()

namespace
{
// A suggestion as a user would type it: to the millimetre (or kHz), with a decimal comma.
wxString number(double v)
{
    return typedNumberText(v, 3);
}

// A number typed by the rule of every input field; false when the field holds no number.
bool readField(const wxTextCtrl* field, double& v)
{
    return readTypedNumber(field->GetValue(), v);
}
} // namespace

// The controls must exist before updatePoints runs, as it reads the fields and writes both labels;
// that call at the end fills in the first grid size or reason.
NecDialog::NecDialog(wxWindow* parent, const wxString& deckName, const NecRequest& suggested,
                     const wxString& frequencySource, const wxString& hints)
    : wxDialog(parent, wxID_ANY, _(L"Nahfeld mit NEC2 berechnen"))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, wxString::Format(_(L"NEC-Datei: %s"), deckName)), 0,
             wxALL, 8);
    if (!hints.empty())
    {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _(L"Hinweise zum Modell"));
        m_Hints = new wxStaticText(box->GetStaticBox(), wxID_ANY, hints);
        // Wrap puts line breaks into the label, so it has to come before the sizer measures the
        // text and fits the window.
        m_Hints->Wrap(520);
        box->Add(m_Hints, 0, wxALL, 4);
        top->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    }

    auto* freq = new wxFlexGridSizer(3, 4, 8);
    freq->Add(new wxStaticText(this, wxID_ANY, _(L"Frequenz")), 0, wxALIGN_CENTER_VERTICAL);
    // A suggested frequency of zero or less leaves the field empty. getRequest then refuses the
    // request until the user types one.
    m_Frequency = new wxTextCtrl(this, wxID_ANY, suggested.mhz > 0 ? number(suggested.mhz) : "");
    freq->Add(m_Frequency, 0, wxALIGN_CENTER_VERTICAL);
    freq->Add(new wxStaticText(this, wxID_ANY, _(L"MHz")), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(freq, 0, wxLEFT | wxRIGHT, 8);
    top->Add(new wxStaticText(this, wxID_ANY, frequencySource), 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* fields = new wxBoxSizer(wxHORIZONTAL);
    m_E = new wxCheckBox(this, wxID_ANY, _(L"E-Feld"));
    m_H = new wxCheckBox(this, wxID_ANY, _(L"H-Feld"));
    m_E->SetValue(suggested.e);
    m_H->SetValue(suggested.h);
    fields->Add(m_E, 0, wxRIGHT, 16);
    fields->Add(m_H);
    top->Add(fields, 0, wxALL, 8);

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _(L"Gitter in Metern"));
    auto* g = new wxFlexGridSizer(4, 4, 8);
    // The sizer fills four columns row by row: a label, then X, Y and Z. This blank takes the
    // corner above the row labels; without it every later cell would move one column to the left.
    g->AddSpacer(0);
    for (const wchar_t* axis : {L"X", L"Y", L"Z"})
        g->Add(new wxStaticText(this, wxID_ANY, axis), 0, wxALIGN_CENTER);
    const NecGrid& s = suggested.grid;
    const double first[3] = {s.x0, s.y0, s.z0}, step[3] = {s.dx, s.dy, s.dz};
    const unsigned count[3] = {s.nx, s.ny, s.nz};
    g->Add(new wxStaticText(this, wxID_ANY, _(L"von")), 0, wxALIGN_CENTER_VERTICAL);
    for (int k = 0; k < 3; ++k)
    {
        m_Min[k] = new wxTextCtrl(this, wxID_ANY, number(first[k]));
        g->Add(m_Min[k]);
    }
    g->Add(new wxStaticText(this, wxID_ANY, _(L"bis")), 0, wxALIGN_CENTER_VERTICAL);
    for (int k = 0; k < 3; ++k)
    {
        // The upper end is derived from the point count: from -5 with 21 points at 0.5 it is -5 +
        // 20 * 0.5 = 5. Each count must be at least 1, because count - 1 is unsigned and would
        // wrap at zero.
        m_Max[k] = new wxTextCtrl(this, wxID_ANY, number(first[k] + (count[k] - 1) * step[k]));
        g->Add(m_Max[k]);
    }
    box->Add(g, 0, wxALL, 4);
    auto* sp = new wxBoxSizer(wxHORIZONTAL);
    sp->Add(new wxStaticText(this, wxID_ANY, _(L"Gitterabstand")), 0,
            wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    // One spacing serves all three axes. The field starts with dx, and getRequest writes its value
    // to dx, dy and dz alike.
    m_Spacing = new wxTextCtrl(this, wxID_ANY, number(s.dx));
    sp->Add(m_Spacing);
    box->Add(sp, 0, wxALL, 4);
    top->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    m_Points = new wxStaticText(this, wxID_ANY, wxString());
    m_Warning = new wxStaticText(this, wxID_ANY, wxString());
    m_Warning->SetForegroundColour(*wxRED);
    top->Add(m_Points, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(m_Warning, 0, wxLEFT | wxRIGHT, 8);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    // The button exists only once the standard button sizer has been made, and its new label has
    // to be set before the window is fitted.
    if (wxWindow* cancel = FindWindow(wxID_CANCEL))
        cancel->SetLabel(_(L"Abbrechen"));
    SetSizerAndFit(top);
    updatePoints();
    // Focus events do not travel up to the parent window as command events do, so an entry in the
    // dialog's event table would not see them; each number field is bound by itself.
    for (wxTextCtrl* field :
         {m_Frequency, m_Min[0], m_Min[1], m_Min[2], m_Max[0], m_Max[1], m_Max[2], m_Spacing})
        field->Bind(wxEVT_KILL_FOCUS, &NecDialog::onFieldLeft, this);
}

// The checks run in the order frequency, field kinds, spacing, axes, and the first that fails sets
// the reason. Everything is gathered in a local request and copied at the end, so on failure the
// caller's request stays as it was; on success the reason is left untouched.
bool NecDialog::getRequest(NecRequest& request, wxString& reason) const
{
    NecRequest r;
    if (!readField(m_Frequency, r.mhz) || r.mhz <= 0 || r.mhz > 1e6)
    {
        reason = _(L"Bitte eine Frequenz in MHz angeben.");
        return false;
    }
    r.e = m_E->GetValue();
    r.h = m_H->GetValue();
    if (!r.e && !r.h)
    {
        reason = _(L"Bitte E-Feld, H-Feld oder beide wählen.");
        return false;
    }
    double step = 0;
    if (!readField(m_Spacing, step) || step <= 0)
    {
        reason = _(L"Der Gitterabstand muss größer als null sein.");
        return false;
    }
    // These pointers let one loop write the separately named members of the grid, in the order X,
    // Y, Z used by m_Min and m_Max.
    double* first[3] = {&r.grid.x0, &r.grid.y0, &r.grid.z0};
    double* steps[3] = {&r.grid.dx, &r.grid.dy, &r.grid.dz};
    unsigned* count[3] = {&r.grid.nx, &r.grid.ny, &r.grid.nz};
    // Kept as a double so that a tiny spacing gives a huge value that can still be compared with
    // the limit, where an integer product could wrap round to a small one.
    double points = 1;
    for (int k = 0; k < 3; ++k)
    {
        double lo = 0, hi = 0;
        // Equal ends are allowed and give a single point on that axis, which makes the grid a
        // plane, a line or a point. Both ends must lie within 100000 m of zero.
        if (!readField(m_Min[k], lo) || !readField(m_Max[k], hi) || hi < lo ||
            std::fabs(lo) > 1e5 || std::fabs(hi) > 1e5)
        {
            reason = _(L"Bitte für jede Achse einen Bereich „von“ bis „bis“ in Metern angeben.");
            return false;
        }
        // Whole steps from the lower end, up to the upper end (a hair over still counts).
        const double n = std::floor((hi - lo) / step + 1e-9) + 1;
        // n counts both ends. From 0 to 0.3 at 0.1 the quotient comes out just under 3, the small
        // addition lifts it over, and n is 4. From 0 to 1 at 0.3 n is also 4, with the last point
        // at 0.9.
        points *= n;
        // Tested on each axis before the count is converted: every n is at least 1, so no n
        // exceeds the product, and one within the limit fits an unsigned. 256 × 256 × 256 is
        // exactly the limit and passes.
        if (points > double(s_MaxPoints))
        {
            reason = wxString::Format(_(L"Das Gitter hat mehr als %llu Punkte; bitte den "
                                        L"Bereich verkleinern oder den Gitterabstand vergrößern."),
                                      s_MaxPoints);
            return false;
        }
        *first[k] = lo;
        *steps[k] = step;
        *count[k] = unsigned(n);
    }
    request = r;
    return true;
}

void NecDialog::updatePoints()
{
    NecRequest r;
    wxString reason;
    if (!getRequest(r, reason))
    {
        // The reason takes the place of the point count, and an earlier size warning is cleared
        // because it no longer belongs to the input.
        m_Points->SetLabel(reason);
        m_Warning->SetLabel(wxString());
    }
    else
    {
        // Either 1 or 2, since getRequest refuses a request with neither field. 600000 grid points
        // give no warning for one field but do for both, as 1200000 is over the threshold.
        const unsigned long long fields = (r.e ? 1 : 0) + (r.h ? 1 : 0);
        m_Points->SetLabel(wxString::Format(_(L"%u × %u × %u = %llu Gitterpunkte je Feld"),
                                            r.grid.nx, r.grid.ny, r.grid.nz, r.grid.points()));
        m_Warning->SetLabel(r.grid.points() * fields > s_WarnPoints
                                ? _(L"Achtung: eine sehr große Rechnung, sie kann lange dauern "
                                    L"und große Dateien anlegen.")
                                : wxString());
    }
    // The labels change their length, so the sizers have to place the controls again.
    Layout();
}

void NecDialog::onText(wxCommandEvent& event)
{
    // Text events also arrive while the controls are being made.
    if (m_Points && m_Warning && m_Spacing && m_Max[2] && m_E && m_H)
        updatePoints();
    event.Skip();
}

void NecDialog::onFieldLeft(wxFocusEvent& event)
{
    // The field shows what was read from it: "1.500" as 1500, "2.5" as 2,5.
    auto* field = dynamic_cast<wxTextCtrl*>(event.GetEventObject());
    double v = 0;
    // Text that is not a number stays as typed, so the user can correct it. ChangeValue sends no
    // text event, unlike SetValue, so the rewrite does not start another round of updatePoints.
    if (field && readField(field, v) && typedNumberText(v) != field->GetValue())
        field->ChangeValue(typedNumberText(v));
    // The native control needs the focus event too, so it is passed on in every case.
    event.Skip();
}

// The event is not skipped, so the standard handling of OK does not run and EndModal is the only
// way this handler closes the dialog. Both early returns leave it open with the input intact.
void NecDialog::onOk(wxCommandEvent&)
{
    NecRequest r;
    wxString reason;
    // OK stays enabled while the input is incomplete, so the fields are checked again here.
    if (!getRequest(r, reason))
    {
        wxMessageBox(reason, _(L"Nahfeld mit NEC2 berechnen"), wxOK | wxICON_WARNING, this);
        return;
    }
    const unsigned long long fields = (r.e ? 1 : 0) + (r.h ? 1 : 0);
    if (r.grid.points() * fields > s_WarnPoints &&
        wxMessageBox(wxString::Format(_(L"Die Rechnung umfasst %llu Gitterpunkte und kann lange "
                                        L"dauern. Trotzdem rechnen?"),
                                      r.grid.points() * fields),
                     _(L"Nahfeld mit NEC2 berechnen"), wxYES_NO | wxICON_QUESTION, this) != wxYES)
        return;
    EndModal(wxID_OK);
}
