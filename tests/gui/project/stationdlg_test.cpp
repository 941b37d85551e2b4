// The station data dialog: layout of its fields and what OK and Cancel do to FileIO.
#include <map>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "guitest.h"
#include "project/io.h"
#include "project/stationdlg.h"

namespace
{
using Getter = wxString (FileIO::*)() const;
using Setter = void (FileIO::*)(wxString);
// Loops call through a Field reference, never (io->*kFields[i].get)(): GCC 12 with
// -fsanitize=undefined evaluates that index only on the virtual-call path and then
// indexes the table with whatever the register held.

// One field: its group, its row label, its place in the row, its FileIO accessors and
// its fixed width (wxDefaultCoord where the field stretches).
struct Field
{
    // Text of the static box around the field, compared character for character with the dialog's
    // own text, as is the row label below.
    const wchar_t* group;
    const wchar_t* label;
    // Position among the text controls of the row, from 0 at the left; a row with a single control
    // uses 0.
    int place;
    Getter get;
    Setter set;
    int width;
};

// The order matters: the Tab test expects the focus to move down this table. Group, label and
// place must be unique together, since they form the lookup key; the street and town rows occur in
// two groups and differ only by group.
const Field kFields[] = {
    {L"Betreiberdaten", L"Name:", 0, &FileIO::getLastName, &FileIO::setLastName, wxDefaultCoord},
    {L"Betreiberdaten", L"Vorname:", 0, &FileIO::getFirstName, &FileIO::setFirstName,
     wxDefaultCoord},
    {L"Betreiberdaten", L"Rufzeichen:", 0, &FileIO::getCall, &FileIO::setCall, wxDefaultCoord},
    {L"Betreiberdaten", L"Rufzeichenklasse:", 0, &FileIO::getCallClass, &FileIO::setCallClass,
     wxDefaultCoord},
    {L"Betreiberdaten", L"Straße/Hausnummer:", 0, &FileIO::getStreet, &FileIO::setStreet,
     wxDefaultCoord},
    {L"Betreiberdaten", L"Straße/Hausnummer:", 1, &FileIO::getStreetNumber,
     &FileIO::setStreetNumber, 40},
    {L"Betreiberdaten", L"Postleitzahl/Ort:", 0, &FileIO::getPLZ, &FileIO::setPLZ, 64},
    {L"Betreiberdaten", L"Postleitzahl/Ort:", 1, &FileIO::getCity, &FileIO::setCity,
     wxDefaultCoord},
    {L"Betreiberdaten", L"Telefonnummer:", 0, &FileIO::getPhoneNumber, &FileIO::setPhoneNumber,
     wxDefaultCoord},
    {L"Betreiberdaten", L"eMail-Addresse:", 0, &FileIO::getEmail, &FileIO::setEmail,
     wxDefaultCoord},
    {L"abweichende Stationsadresse", L"Straße/Hausnummer:", 0, &FileIO::getStationStreet,
     &FileIO::setStationStreet, wxDefaultCoord},
    {L"abweichende Stationsadresse", L"Straße/Hausnummer:", 1, &FileIO::getStationStreetNumber,
     &FileIO::setStationStreetNumber, 40},
    {L"abweichende Stationsadresse", L"Postleitzahl/Ort:", 0, &FileIO::getStationPLZ,
     &FileIO::setStationPLZ, 64},
    {L"abweichende Stationsadresse", L"Postleitzahl/Ort:", 1, &FileIO::getStationCity,
     &FileIO::setStationCity, wxDefaultCoord},
    {L"weitere Daten", L"Anzahl Anzeigen bisher:", 0, &FileIO::getCount, &FileIO::setCount,
     wxDefaultCoord},
    {L"weitere Daten", L"Datum der letzten Anzeige:", 0, &FileIO::getLastDate, &FileIO::setLastDate,
     40},
};

wxString key(const wxString& group, const wxString& label, int place)
{
    // The house number of the first group, for example, becomes
    // "Betreiberdaten|Straße/Hausnummer:|1".
    return group + "|" + label + "|" + wxString::Format("%d", place);
}

// Finds the text controls the way the user sees them: by group box, row label and place
// in the row. Counts rows without a label (the spacer rows) under the key "|".
std::map<wxString, wxTextCtrl*> fieldsByLabel(wxDialog* dialog, int& emptyRows)
{
    std::map<wxString, wxTextCtrl*> found;
    emptyRows = 0;
    auto* panel = dynamic_cast<wxPanel*>(dialog->FindWindow("panel"));
    // The map stays empty when the panel or its sizer is missing, so the callers' size checks fail
    // instead of a null pointer being followed.
    if (!panel || !panel->GetSizer())
        return found;
    for (wxSizerItem* groupItem : panel->GetSizer()->GetChildren())
    {
        auto* box = dynamic_cast<wxStaticBoxSizer*>(groupItem->GetSizer());
        // A group counts only if its box holds exactly one item, which must be a two-column grid;
        // its fields are otherwise absent from the map.
        if (!box || box->GetItemCount() != 1)
            continue;
        wxString group = box->GetStaticBox()->GetLabel();
        auto* grid = dynamic_cast<wxFlexGridSizer*>(box->GetItem(size_t(0))->GetSizer());
        if (!grid || grid->GetCols() != 2)
            continue;
        wxSizerItemList& cells = grid->GetChildren();
        // The grid lists its cells row by row, so a step of two moves from label to label. Testing
        // i + 1 keeps an odd last cell from being read as a pair.
        for (size_t i = 0; i + 1 < cells.size(); i += 2)
        {
            wxSizerItem* labelItem = cells[i];
            wxSizerItem* fieldItem = cells[i + 1];
            auto* label = dynamic_cast<wxStaticText*>(labelItem->GetWindow());
            // A spacer has no window, so the cast yields null. Such a row only raises the counter,
            // and its second cell is not looked at.
            if (!label)
            {
                ++emptyRows;
                continue;
            }
            if (auto* single = dynamic_cast<wxTextCtrl*>(fieldItem->GetWindow()))
                found[key(group, label->GetLabel(), 0)] = single;
            else if (wxSizer* pair = fieldItem->GetSizer())
            {
                // Only text controls advance the place, so other parts of the row don't shift the
                // numbering.
                int place = 0;
                for (wxSizerItem* part : pair->GetChildren())
                    if (auto* t = dynamic_cast<wxTextCtrl*>(part->GetWindow()))
                        found[key(group, label->GetLabel(), place++)] = t;
            }
        }
    }
    return found;
}

// Gives every field a value of its own, with blanks and umlauts.
void fillFileIO(const wxString& prefix)
{
    FileIO* io = FileIO::getInstance();
    int n = 0;
    // With the prefix "shown" the first field gets " shown Ä<&0 ". The running number exposes
    // swapped fields, the outer blanks expose trimming. FileIO is one shared instance, so each
    // test fills it afresh.
    for (const Field& f : kFields)
        (io->*f.set)(wxString::Format(L" %s Ä<&%d ", prefix, n++));
}

void pressButton(wxDialog* dialog, int id)
{
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(button, nullptr);
    // The event is handled synchronously, so the dialog's handler has finished when this function
    // returns. No real mouse click is involved.
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}
} // namespace

TEST(StationDialog, ShowsEveryFieldUnderItsLabelWithItsWidth)
{
    fillFileIO("shown");
    StationDialog dialog;
    EXPECT_EQ(dialog.GetTitle(), "Stationsdaten");
    int emptyRows = 0;
    auto fields = fieldsByLabel(&dialog, emptyRows);
    // Equal sizes rule out surplus fields too; the loop below finds only missing ones.
    EXPECT_EQ(fields.size(), std::size(kFields));
    EXPECT_EQ(emptyRows, 2);
    FileIO* io = FileIO::getInstance();
    for (const Field& f : kFields)
    {
        SCOPED_TRACE(key(f.group, f.label, f.place));
        auto it = fields.find(key(f.group, f.label, f.place));
        // Must end the test on failure, because the iterator is dereferenced next.
        ASSERT_NE(it, fields.end());
        EXPECT_EQ(it->second->GetValue(), (io->*f.get)());
        EXPECT_FALSE(it->second->IsMultiLine());
        if (f.width != wxDefaultCoord)
        {
            EXPECT_EQ(it->second->GetMinSize().x, f.width);
        }
    }
    EXPECT_NE(dialog.FindWindow(wxID_OK), nullptr);
    EXPECT_NE(dialog.FindWindow(wxID_CANCEL), nullptr);
}

TEST(StationDialog, OkStoresEveryFieldAsTyped)
{
    struct Case
    {
        const char* name;
        bool clear;
    };
    // The second round checks that emptied fields overwrite the old values and are not skipped as
    // having no input.
    for (const Case& c : {Case{"edited", false}, Case{"cleared", true}})
    {
        SCOPED_TRACE(c.name);
        fillFileIO("before");
        StationDialog dialog;
        // Registered before ShowModal, which would otherwise wait for a user.
        dialogs().answerNext([&](wxDialog* d) {
            int emptyRows = 0;
            auto fields = fieldsByLabel(d, emptyRows);
            int n = 0;
            for (const Field& f : kFields)
            {
                auto it = fields.find(key(f.group, f.label, f.place));
                // A field not found is passed over here and shows up below, where FileIO still
                // holds its "before" text.
                if (it != fields.end())
                    it->second->SetValue(c.clear ? wxString()
                                                 : wxString::Format(L"  neu ü %d ", n));
                // Counts even when the field was missing, so that the numbers match those of the
                // checking loop.
                ++n;
            }
            pressButton(d, wxID_OK);
            return wxID_OK;
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        FileIO* io = FileIO::getInstance();
        int n = 0;
        for (const Field& f : kFields)
        {
            SCOPED_TRACE(key(f.group, f.label, f.place));
            EXPECT_EQ((io->*f.get)(), c.clear ? wxString() : wxString::Format(L"  neu ü %d ", n));
            ++n;
        }
    }
}

TEST(StationDialog, CancelChangesNothing)
{
    fillFileIO("kept");
    FileIO* io = FileIO::getInstance();
    // Taken through the getters in table order, so before[i] belongs to kFields[i] in the final
    // loop.
    std::vector<wxString> before;
    for (const Field& f : kFields)
        before.push_back((io->*f.get)());

    StationDialog dialog;
    dialogs().answerNext([&](wxDialog* d) {
        int emptyRows = 0;
        // The map's order is by key, not by table, which is harmless as all fields get the same
        // text.
        for (auto& entry : fieldsByLabel(d, emptyRows))
            entry.second->SetValue(L"geändert");
        pressButton(d, wxID_CANCEL);
        return wxID_CANCEL;
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    size_t i = 0;
    for (const Field& f : kFields)
        EXPECT_EQ((io->*f.get)(), before[i++]) << wxString(f.label);
}

TEST(StationDialog, TabWalksTheFieldsInTheOrderTheyAreShown)
{
    fillFileIO("tab");
    StationDialog dialog;
    int emptyRows = 0;
    auto fields = fieldsByLabel(&dialog, emptyRows);
    // Checked first because operator[] below would insert a null pointer for an unknown key.
    ASSERT_EQ(fields.size(), std::size(kFields));
    // Shown without ShowModal, so the test keeps control while the window can take the focus.
    dialog.Show();
    dialog.Raise();
    processEvents();

    // Real Tab keys from the first field on, group by group, each row left to right.
    fields[key(kFields[0].group, kFields[0].label, 0)]->SetFocus();
    // The focus change and the simulated keys arrive through the event queue, which must be
    // emptied before the focus is checked.
    processEvents();
    wxUIActionSimulator sim;
    for (const Field& f : kFields)
    {
        SCOPED_TRACE(key(f.group, f.label, f.place));
        // Checked before Tab is sent: the first round confirms the starting field, and where the
        // last Tab leads is left open.
        EXPECT_EQ(wxWindow::FindFocus(), fields[key(f.group, f.label, f.place)]);
        sim.Char(WXK_TAB);
        processEvents();
    }
    dialog.Hide();
}
