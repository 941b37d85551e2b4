// Project files: element names of the table rows, saving and loading whole projects.
#include <gtest/gtest.h>

#include "io.h"

TEST(ProjectXml, RowLabelsBecomeElementNames)
{
    struct Case
    {
        const wchar_t* label;
        const wchar_t* key;
    };
    const Case cases[] = {
        // The input rows of the configuration table: files written before must still load.
        {L"Frequenzband", L"Frequenzband"},
        {L"Senderausgangsleistung, PEP", L"SenderausgangsleistungPEP"},
        {L"TX/RX-Ratio-Faktor", L"TXRXRatioFaktor"},
        {L"Modulationsart, ITU", L"ModulationsartITU"},
        {L"Antenne", L"Antenne"},
        {L"Antennenfernfeldgewinn", L"Antennenfernfeldgewinn"},
        {L"Höhe über Grund, Unterkante", L"HöheÜberGrundUnterkante"},
        {L"Kabeltyp", L"Kabeltyp"},
        {L"Kabeldämpfung auf 100m", L"KabeldämpfungAufm"},
        {L"Kabellänge", L"Kabellänge"},
        {L"zusätzliche Dämpfung", L"zusätzlicheDämpfung"},
        {L"Sicherheitszuschlag Nahfeld", L"SicherheitszuschlagNahfeld"},
        {L"Personenschutzabstand, Nahfeld", L"PersonenschutzabstandNahfeld"},
        // Only a real blank capitalises, and only the character right after it.
        {L"a-b", L"ab"},
        {L"a b", L"aB"},
        {L"x, y", L"xY"},
        {L"a  b", L"aB"},
        {L"ä ö ü ß", L"äÖÜß"},
        {L"a 1b", L"ab"},
        {L"abc ", L"abc"},
        {L" ab", L"Ab"},
        {L"é è Ñ", L""},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileIO::toXmlKey(c.label), wxString(c.key)) << wxString(c.label);
}
