// Project files: the station data and every configuration column with its near-field
// data sets, as one XML document.
#include "io.h"

namespace
{
// Letters that may stay in an element name made from a row label.
bool isKeyLetter(wxUniChar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == L'ä' || c == L'ö' ||
           c == L'ü' || c == L'Ä' || c == L'Ö' || c == L'Ü' || c == L'ß';
}

wxUniChar capitalised(wxUniChar c)
{
    if (c >= 'a' && c <= 'z')
        return wxUniChar(c.GetValue() - 'a' + 'A');
    if (c == L'ä')
        return L'Ä';
    if (c == L'ö')
        return L'Ö';
    if (c == L'ü')
        return L'Ü';
    return c;
}
} // namespace

wxString FileIO::toXmlKey(wxString label)
{
    // A blank capitalises the next character before that one is looked at, so only real
    // blanks start a new word: "a b" gives "aB", "a-b" gives "ab".
    const size_t n = label.length();
    for (size_t p = 0; p < n; ++p)
    {
        if (p + 1 < n && label[p] == ' ')
            label[p + 1] = capitalised(label[p + 1]);
        if (!isKeyLetter(label[p]))
            label[p] = ' ';
    }
    label.Replace(" ", "");
    return label;
}
