#pragma once
#include <wx/string.h>

// Whole-text conversions: 0 unless the whole text is one number ("." as decimal point).
double wxStringToFloat(wxString s);
long wxStringToLong(wxString s);
