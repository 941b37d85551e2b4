// The dialog that asks for one number and shows, as the user types, what it reads.
#include <gtest/gtest.h>

#include <wx/stattext.h>

#include "guitest.h"
#include "numberdialog.h"

TEST(NumberDialog, ShowsTheNumberItWillTake)
{
    NumberDialog dlg(testFrame(), "Abstand in Metern:", L"Maßstab festlegen", " m", "12,5");
    EXPECT_EQ(dlg.m_Read->GetLabel(), "Gelesen als 12,5 m");
    const struct
    {
        const wchar_t* typed;
        const wchar_t* read; // what the line under the field says
        bool number;
        double value;
    } cases[] = {
        {L"1.500", L"Gelesen als 1500 m", true, 1500}, {L"1,500", L"Gelesen als 1,5 m", true, 1.5},
        {L"2.5", L"Gelesen als 2,5 m", true, 2.5},     {L"\u22122", L"Gelesen als -2 m", true, -2},
        {L"1e3", L"Das ist keine Zahl.", false, 0},    {L"", L"", false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(wxString(c.typed).utf8_str().data());
        dlg.SetValue(c.typed);
        EXPECT_EQ(dlg.m_Read->GetLabel(), c.read);
        double value = 0;
        EXPECT_EQ(dlg.getNumber(value), c.number);
        if (c.number)
        {
            EXPECT_EQ(value, c.value);
        }
    }
}
