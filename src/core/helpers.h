#pragma once
#include <cstddef>
#include <vector>

#include <wx/string.h>

// Whole-text conversions: 0 unless the whole text is one number ("." as decimal point).
double wxStringToFloat(wxString s);
long wxStringToLong(wxString s);
// A number as the user reads it: fixed-point with the given decimals and minimum width,
// with a decimal comma. Files keep the decimal point; this is for texts shown or printed.
wxString germanNumber(double value, int decimals, int width = 0);
// A safety distance in metres as stated to the user: rounded up to whole centimetres, so
// that no text, table entry or printed page states it below what was computed.
wxString safetyDistanceText(double metres);
// Fixed-point with the given decimals and a decimal point whatever the process's locale:
// numbers in files.
wxString pointNumber(double value, int decimals);
// A number the user typed, or one the program showed, read by the one rule of every input
// field. The comma is the decimal comma. A point is a thousands point where the text reads
// as grouped thousands ("1.500", "12.000.000"): a reading must never come out lower than
// the user meant; any other single point is a decimal point ("1.5", "0.500", "12.75").
// Blanks around the number, a sign (also the typographic minus) and, after the number, the
// field's own unit ("100 Watt", "7,000 MHz") are allowed. False, with value unchanged,
// unless the whole text is one finite number: letters, exponents, other units ("5 W",
// "1 kW"), a second number or mixed notation ("1,500.5") are never made into a number.
bool readTypedNumber(wxString text, double& value, const wxString& unit = wxString());
// A number as the user would type it: decimal comma, no thousands points, as few decimals as
// give back exactly value when read (for showing what was read from a typed text), or, with
// maxDecimals, rounded to at most that many.
wxString typedNumberText(double value, int maxDecimals = -1);

// Axis ticks at round values: the step is 1, 2 or 5 times a power of ten, the smallest of
// those not below minSpacing, and the values are whole multiples of it, so that 0 is a tick
// wherever the range holds it. `decimals` is what a label needs to show the step (at least
// one). Empty for a range or spacing that is not finite or not positive, or that would
// give more than `maxTicks` ticks.
struct AxisTicks
{
    double step = 0.0;
    int decimals = 1;
    std::vector<double> values;
};
AxisTicks roundTicks(double min, double max, double minSpacing, std::size_t maxTicks = 1000);
