// Whole-text number conversions.
#include "helpers.h"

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
