#pragma once
#include <wx/string.h>

// Whole-text conversions: 0 unless the whole text is one number ("." as decimal point).
double wxStringToFloat(wxString s);
long wxStringToLong(wxString s);
// A number as the user reads it: fixed-point with the given decimals and minimum width,
// with a decimal comma. Files keep the decimal point; this is for texts shown or printed.
wxString germanNumber(double value, int decimals, int width = 0);
// Fixed-point with the given decimals and a decimal point whatever the process's locale:
// numbers in files.
wxString pointNumber(double value, int decimals);
// A number the user typed, with a decimal comma or point and blanks around it; false
// unless the whole text is one finite number.
bool readTypedNumber(wxString text, double& value);
