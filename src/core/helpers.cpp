// Whole-text number conversions.
#include "helpers.h"

#include <cmath>

// Both take the classic "C" conventions whatever the user's locale, so that a project file
// reads the same on every machine.
double wxStringToFloat(wxString s)
{
    double value = 0.0;
    if (s.ToCDouble(&value))
        return value;
    return 0.0;
}

long wxStringToLong(wxString s)
{
    long value = 0;
    if (s.ToCLong(&value, 10))
        return value;
    return 0;
}

wxString germanNumber(double value, int decimals, int width)
{
    // No "nan" or "inf" on a page someone signs: a value that is not a number is a dash.
    if (!std::isfinite(value))
        return wxString::Format("%*s", width, wxString(L"\u2013"));
    // Formatted in the "C" conventions, then the one decimal point becomes a comma; no
    // thousands separators, as in the configuration table.
    wxString text = wxString::Format("%*.*f", width, decimals, value);
    // What rounds to zero has no sign: "-0,00 m" reads like a mistake.
    if (text.find_first_of("123456789") == wxString::npos)
        text = wxString::Format("%*.*f", width, decimals, 0.0);
    text.Replace(".", ",");
    return text;
}

bool readTypedNumber(wxString text, double& value)
{
    text.Trim(true).Trim(false);
    text.Replace(",", ".");
    double v = 0;
    if (!text.ToCDouble(&v) || !std::isfinite(v))
        return false;
    value = v;
    return true;
}
