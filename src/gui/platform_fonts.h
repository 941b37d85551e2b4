#pragma once
// The fonts the printout is set in, shipped with the program where the system may lack
// them (Windows), so that its pages break exactly as on Linux.
#include <wx/font.h>
#include <wx/string.h>

// Registers every TrueType file (*.ttf) in the folder "fonts" beside the program
// `executable` for this process only, so that no installation of fonts is needed. Call
// at start, before any window. Returns how many were registered; a missing folder or an
// unreadable file registers nothing and says nothing.
int registerBundledFonts(const wxString& executable);

// The face the printout asks for in `family` (Swiss or teletype): the shipped DejaVu face
// on Windows, whose own default faces differ in their widths; empty elsewhere, where the
// system's font configuration chooses DejaVu itself.
wxString printFaceName(wxFontFamily family);
