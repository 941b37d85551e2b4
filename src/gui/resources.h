#pragma once
// The images built into the program, for every window that shows one.
#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>

// An image by name ("mainIcon", "envIcon", ...); an empty bundle for an unknown name.
wxBitmapBundle resourceBitmap(const wxString& name, const wxSize& size = wxSize(32, 32));

// A window icon in the sizes 16, 24, 32, 48, 56 and 64 pixels.
wxIconBundle resourceIcons(const wxString& name);
