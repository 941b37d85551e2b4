#pragma once
// What GTK itself shows in a native window: the texts of its labels and buttons, including
// the parts wxWidgets does not wrap (a file chooser's or message box's own buttons).
#include <vector>

#include <wx/string.h>

class wxWindow;

// Every label text below the window's GTK widget, internal children included, mnemonic
// underscores removed (GTK shows "_Abbrechen" as "Abbrechen").
std::vector<wxString> gtkTexts(wxWindow* window);

// Answers a native GTK dialog that is running, as a click on one of its buttons would.
void gtkRespond(wxWindow* dialog, int gtkResponse);

// Where the X server stacks the two top-level windows: 1 when `upper` is above `lower`, 0
// when below, -1 when that cannot be told (a window not shown, or no X display).
int stackedAbove(wxWindow* upper, wxWindow* lower);
