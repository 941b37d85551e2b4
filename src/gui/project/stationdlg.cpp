// The station data dialog: its fields, and writing them back on OK.
#include "project/stationdlg.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "project/io.h"

// Lets the user view and edit the station data held by FileIO. The constructor copies the stored
// values into text fields and lays them out in three titled groups with the help of the free
// functions below. From then on the fields are a private working copy: OK writes all of them back
// to FileIO, Cancel drops them. Nothing here notifies Session, which finds changes by digesting
// what FileIO writes.
wxBEGIN_EVENT_TABLE(StationDialog, wxDialog)
    EVT_BUTTON(wxID_OK, StationDialog::onOkPressed)
    EVT_BUTTON(wxID_CANCEL, StationDialog::onCancelPressed)
wxEND_EVENT_TABLE()

namespace
{
// The parent window owns the returned control and destroys it, so callers keep a plain pointer.
// Without a width, the control takes its default size.
wxTextCtrl* makeField(wxWindow* parent, const wxString& value, int width = wxDefaultCoord)
{
    return new wxTextCtrl(parent, wxID_ANY, value, wxDefaultPosition, wxSize(width, wxDefaultCoord),
                          0, wxDefaultValidator, "text");
}

void addLabel(wxFlexGridSizer* grid, wxWindow* parent, const wxString& label)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
}

// Each row must add exactly two cells, because the grid fills its two columns in the order of the
// calls. wxEXPAND widens the field to its column while the centring flag keeps its height.
void addRow(wxFlexGridSizer* grid, wxWindow* parent, const wxString& label, wxTextCtrl* field)
{
    addLabel(grid, parent, label);
    grid->Add(field, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
}

// Two fields in one row, left to right; the one with proportion 1 takes the spare width.
// (In a horizontal box wxEXPAND already fills the height, so no vertical alignment.)
void addPairRow(wxFlexGridSizer* grid, wxWindow* parent, const wxString& label, wxTextCtrl* left,
                int leftProportion, wxTextCtrl* right, int rightProportion)
{
    addLabel(grid, parent, label);
    // In a column 200 pixels wide, a house number field of 40 with proportion 0 keeps its 40 and
    // the street field with proportion 1 gets 160.
    auto* pair = new wxBoxSizer(wxHORIZONTAL);
    pair->Add(left, leftProportion, wxEXPAND);
    pair->Add(right, rightProportion, wxEXPAND);
    grid->Add(pair, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
}

// Fills both cells, or the next label would land in the field column. The row is 8 high and lies
// between two row gaps of 8, so 24 pixels separate its neighbours.
void addEmptyRow(wxFlexGridSizer* grid)
{
    grid->AddSpacer(8);
    grid->AddStretchSpacer();
}

wxFlexGridSizer* addGroup(wxSizer* parentSizer, wxWindow* parent, const wxString& title,
                          int proportion)
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, title);
    auto* grid = new wxFlexGridSizer(2, 8, 8);
    // No column is growable, so the grid keeps its smallest width and sits at the right edge of
    // the box.
    box->Add(grid, 1, wxALL | wxALIGN_RIGHT, 8);
    parentSizer->Add(box, proportion, wxEXPAND | wxALL, 16);
    return grid;
}
} // namespace

StationDialog::StationDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _(L"Stationsdaten"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog")
{
    FileIO* io = FileIO::getInstance();
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);

    // Created in the order they are shown: the keyboard's Tab follows the creation order.
    m_LastNameCtrl = makeField(panel, io->getLastName());
    m_FirstNameCtrl = makeField(panel, io->getFirstName());
    m_CallCtrl = makeField(panel, io->getCall());
    m_CallClassCtrl = makeField(panel, io->getCallClass());
    m_StreetCtrl = makeField(panel, io->getStreet());
    m_StreetNumberCtrl = makeField(panel, io->getStreetNumber(), 40);
    m_PLZCtrl = makeField(panel, io->getPLZ(), 64);
    m_CityCtrl = makeField(panel, io->getCity());
    m_PhoneNumberCtrl = makeField(panel, io->getPhoneNumber());
    m_EmailCtrl = makeField(panel, io->getEmail());
    m_StationStreetCtrl = makeField(panel, io->getStationStreet());
    m_StationStreetNumberCtrl = makeField(panel, io->getStationStreetNumber(), 40);
    m_StationPLZCtrl = makeField(panel, io->getStationPLZ(), 64);
    m_StationCityCtrl = makeField(panel, io->getStationCity());
    m_CountCtrl = makeField(panel, io->getCount());
    // Unlike the house numbers, this field stands alone in an expanding row, so 40 is only its
    // minimum and it ends up as wide as its column.
    m_LastDateCtrl = makeField(panel, io->getLastDate(), 40);

    // Labels and boxes are created after the fields, which does not disturb the Tab order since
    // they take no focus.
    wxFlexGridSizer* grid = addGroup(panelSizer, panel, _(L"Betreiberdaten"), 1);
    addRow(grid, panel, _(L"Name:"), m_LastNameCtrl);
    addRow(grid, panel, _(L"Vorname:"), m_FirstNameCtrl);
    addRow(grid, panel, _(L"Rufzeichen:"), m_CallCtrl);
    addRow(grid, panel, _(L"Rufzeichenklasse:"), m_CallClassCtrl);
    addEmptyRow(grid);
    addPairRow(grid, panel, _(L"Straße/Hausnummer:"), m_StreetCtrl, 1, m_StreetNumberCtrl, 0);
    addPairRow(grid, panel, _(L"Postleitzahl/Ort:"), m_PLZCtrl, 0, m_CityCtrl, 1);
    addEmptyRow(grid);
    addRow(grid, panel, _(L"Telefonnummer:"), m_PhoneNumberCtrl);
    addRow(grid, panel, _(L"eMail-Addresse:"), m_EmailCtrl);

    grid = addGroup(panelSizer, panel, _(L"abweichende Stationsadresse"), 0);
    addPairRow(grid, panel, _(L"Straße/Hausnummer:"), m_StationStreetCtrl, 1,
               m_StationStreetNumberCtrl, 0);
    addPairRow(grid, panel, _(L"Postleitzahl/Ort:"), m_StationPLZCtrl, 0, m_StationCityCtrl, 1);

    grid = addGroup(panelSizer, panel, _(L"weitere Daten"), 0);
    addRow(grid, panel, _(L"Anzahl Anzeigen bisher:"), m_CountCtrl);
    addRow(grid, panel, _(L"Datum der letzten Anzeige:"), m_LastDateCtrl);

    // The panel is fitted before the dialog, whose own fit below builds on the panel's minimum
    // size.
    panel->SetSizerAndFit(panelSizer);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(panel, 1, wxEXPAND);
    // These buttons carry the ids wxID_OK and wxID_CANCEL that the event table listens for.
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND);
    SetSizerAndFit(top);
}

// Replaces the default OK handling, so no validators run: each value is stored as typed, count and
// date included.
void StationDialog::onOkPressed(wxCommandEvent&)
{
    FileIO* io = FileIO::getInstance();
    io->setFirstName(m_FirstNameCtrl->GetValue());
    io->setLastName(m_LastNameCtrl->GetValue());
    io->setCall(m_CallCtrl->GetValue());
    io->setCallClass(m_CallClassCtrl->GetValue());
    io->setStreet(m_StreetCtrl->GetValue());
    io->setStreetNumber(m_StreetNumberCtrl->GetValue());
    io->setPLZ(m_PLZCtrl->GetValue());
    io->setCity(m_CityCtrl->GetValue());
    io->setPhoneNumber(m_PhoneNumberCtrl->GetValue());
    io->setEmail(m_EmailCtrl->GetValue());
    io->setStationStreet(m_StationStreetCtrl->GetValue());
    io->setStationStreetNumber(m_StationStreetNumberCtrl->GetValue());
    io->setStationCity(m_StationCityCtrl->GetValue());
    io->setStationPLZ(m_StationPLZCtrl->GetValue());
    io->setCount(m_CountCtrl->GetValue());
    io->setLastDate(m_LastDateCtrl->GetValue());
    EndDialog(wxID_OK);
}

// Escape and the title bar's close button arrive here too, since wxWidgets turns them into a click
// on Cancel.
void StationDialog::onCancelPressed(wxCommandEvent&)
{
    EndDialog(wxID_CANCEL);
}
