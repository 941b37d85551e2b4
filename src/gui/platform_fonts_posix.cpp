// The printout's faces on Linux: fontconfig's choice for the family (DejaVu on Debian).
#include "platform_fonts.h"

wxString printFaceName(wxFontFamily)
{
    return wxString();
}
