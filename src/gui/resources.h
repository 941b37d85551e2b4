#pragma once
// The images and files built into the program, for every window that needs one.
#include <wx/bmpbndl.h>
#include <wx/buffer.h>
#include <wx/iconbndl.h>

// An image by name ("mainIcon", "envIcon", ...); an empty bundle for an unknown name.
wxBitmapBundle resourceBitmap(const wxString& name, const wxSize& size = wxSize(32, 32));

// A window icon in the sizes 16, 24, 32, 48, 56 and 64 pixels.
wxIconBundle resourceIcons(const wxString& name);

// The bytes of a built-in file by name ("demoProject"); empty for an unknown name.
wxMemoryBuffer resourceBytes(const wxString& name);
