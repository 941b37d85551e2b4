// The printout's faces on Windows: the DejaVu faces shipped beside the program, since GDI
// would pick Arial and Courier New for an empty face, whose widths break the pages elsewhere.
#include "platform_fonts.h"

wxString printFaceName(wxFontFamily family)
{
    if (family == wxFONTFAMILY_TELETYPE || family == wxFONTFAMILY_MODERN)
        return "DejaVu Sans Mono";
    return "DejaVu Sans";
}
