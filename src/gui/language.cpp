// The program's language and number format.
#include "language.h"

#include <clocale>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>

void useUserLocale()
{
    // A locale the environment names but the system lacks leaves the "C" one.
    if (!std::setlocale(LC_ALL, ""))
        std::setlocale(LC_ALL, "C");
    std::setlocale(LC_NUMERIC, "C");
}

bool useGermanToolkitTexts()
{
    auto* translations = new wxTranslations;
    translations->SetLanguage(wxLANGUAGE_GERMAN);
    bool loaded = false;
    {
        wxLogNull quiet; // a missing catalogue leaves the English texts, nothing to report
        loaded = translations->AddStdCatalog();
    }
    wxTranslations::Set(translations);
    return loaded;
}
