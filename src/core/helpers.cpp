// Whole-text number conversions.
#include "helpers.h"

#include <charconv>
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
    // Formatted in the "C" conventions, then the one decimal point becomes a comma; no
    // thousands separators, as in the configuration table.
    wxString text = wxString::Format("%*.*f", width, decimals, value);
    text.Replace(".", ",");
    return text;
}

wxString pointNumber(double value, int decimals)
{
    char text[512];
    const auto r =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? wxString::FromAscii(text, size_t(r.ptr - text)) : wxString();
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
