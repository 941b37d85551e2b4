// Whole-text number conversions, and the numbers the user types and reads.
#include "helpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include <wx/arrstr.h>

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

wxString safetyDistanceText(double metres)
{
    return germanNumber(std::ceil(metres * 100.0) / 100.0, 2);
}

wxString pointNumber(double value, int decimals)
{
    char text[512];
    const auto r =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? wxString::FromAscii(text, size_t(r.ptr - text)) : wxString();
}

namespace
{
bool allDigits(const wxString& s)
{
    for (wxUniChar c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Digits grouped by points as thousands: "1.500", "12.000.000"; never behind a leading
// zero ("0.500"), which no one writes before thousands.
bool isThousandsGrouping(const wxString& s)
{
    const wxArrayString groups = wxSplit(s, '.', '\0');
    if (groups.size() < 2 || groups[0].empty() || groups[0].length() > 3 || groups[0][0] == '0')
        return false;
    for (size_t i = 0; i < groups.size(); ++i)
        if ((i > 0 && groups[i].length() != 3) || !allDigits(groups[i]))
            return false;
    return true;
}
} // namespace

bool readTypedNumber(wxString text, double& value, const wxString& unit)
{
    // Blanks that do not break a line, as a copied "12,5 dB" may carry, are blanks.
    text.Replace(wxString(wxUniChar(0x00A0)), " ");
    text.Replace(wxString(wxUniChar(0x202F)), " ");
    text.Trim(true).Trim(false);
    if (!unit.empty() && text.EndsWith(unit))
        text = text.Left(text.length() - unit.length()).Trim(true);

    wxString sign;
    if (!text.empty() && (text[0] == '+' || text[0] == '-' || text[0] == wxUniChar(0x2212)))
    {
        sign = text[0] == '+' ? "" : "-";
        text = text.Mid(1);
    }

    wxString whole = text;
    wxString decimals;
    const int comma = text.Find(',');
    if (comma != wxNOT_FOUND)
    {
        whole = text.Left(comma);
        decimals = text.Mid(comma + 1);
        if (whole.Contains(".") && !isThousandsGrouping(whole))
            return false;
        whole.Replace(".", "");
    }
    else if (isThousandsGrouping(text))
    {
        whole.Replace(".", "");
    }
    else if (text.Freq('.') == 1)
    {
        whole = text.BeforeFirst('.');
        decimals = text.AfterFirst('.');
    }
    // Anything else (an exponent, a second number, letters) is no number at all: taking
    // the digits out of it would make another number of it.
    if ((whole.empty() && decimals.empty()) || !allDigits(whole) || !allDigits(decimals))
        return false;

    const wxString plain = sign + (whole.empty() ? wxString("0") : whole) + "." + decimals;
    double v = 0.0;
    // The C conversion whatever the locale; a number of hundreds of digits is no number.
    if (!plain.ToCDouble(&v) || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

wxString typedNumberText(double value, int maxDecimals)
{
    if (!std::isfinite(value))
        return wxString();
    // to_chars keeps the decimal point whatever the locale; without a precision it writes as
    // few decimals as give the same double back.
    char text[512];
    const std::to_chars_result end =
        maxDecimals < 0
            ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed)
            : std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, maxDecimals);
    if (end.ec != std::errc())
        return wxString();
    std::string s(text, end.ptr);
    if (s.find('.') != std::string::npos)
    {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
    }
    if (s == "-0")
        s = "0";
    const std::string::size_type point = s.find('.');
    if (point != std::string::npos)
        s[point] = ',';
    return wxString::FromUTF8(s);
}

AxisTicks roundTicks(double min, double max, double minSpacing, std::size_t maxTicks)
{
    AxisTicks ticks;
    if (!std::isfinite(min) || !std::isfinite(max) || !(max >= min) || !std::isfinite(minSpacing) ||
        !(minSpacing > 0))
        return ticks;
    const double power = std::pow(10.0, std::floor(std::log10(minSpacing)));
    double step = power;
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= minSpacing * (1 - 1e-12))
        {
            step = factor * power;
            break;
        }
    // Multiples of the step, counted as whole numbers so that no sum drifts off 0.
    const double first = std::ceil(min / step - 1e-9);
    const double last = std::floor(max / step + 1e-9);
    if (!(last >= first) || last - first + 1 > double(maxTicks))
        return ticks;
    ticks.step = step;
    ticks.decimals = std::max(1, int(std::ceil(-std::log10(step) - 1e-9)));
    for (double k = first; k <= last; ++k)
        ticks.values.push_back(k == 0 ? 0.0 : k * step);
    return ticks;
}
