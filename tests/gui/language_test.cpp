// The program's language: German stock texts in real dialogs, decimal points in files.
#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>
#include <wx/stockitem.h>
#include <wx/timer.h>

#include "gtktext.h"
#include "guitest.h"
#include "language.h"
#include "plan_fixture.h"
#include "project/io.h"
#include "testutil.h"

namespace
{
bool shows(const std::vector<wxString>& texts, const wxString& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

wxString joined(const std::vector<wxString>& texts)
{
    wxString all;
    for (const wxString& t : texts)
        all += "[" + t + "] ";
    return all;
}

// The locale a start under the given LANG sets up; the test's own is restored after.
class StartedUnder
{
public:
    explicit StartedUnder(const char* lang)
        : m_Lang("LANG", std::string(lang)), m_All("LC_ALL", std::nullopt),
          m_Messages("LC_MESSAGES", std::nullopt), m_Numeric("LC_NUMERIC", std::nullopt)
    {
        useUserLocale();
    }

private:
    // First, so that it goes last, once the variables are back.
    struct Relocale
    {
        ~Relocale() { useUserLocale(); }
    } m_Relocale;
    EnvVar m_Lang, m_All, m_Messages, m_Numeric;
};

// The texts GTK shows in a message box of the given style while it is up; the box is
// then answered with No.
std::vector<wxString> messageBoxTexts(long style)
{
    std::vector<wxString> texts;
    wxMessageDialog box(testFrame(), "Weiter?", "Frage", style);
    wxTimer look;
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        texts = gtkTexts(&box);
        gtkRespond(&box, -9 /* GTK_RESPONSE_NO */);
    });
    // Let this one box come up for real.
    dialogs().answerNext([&look](wxDialog*) {
        look.StartOnce(200);
        return int(wxID_NONE);
    });
    box.ShowModal();
    return texts;
}
} // namespace

TEST(Language, GtkDialogsSpeakTheUsersGermanAndNumbersKeepThePoint)
{
    StartedUnder german("de_DE.UTF-8");
    ASSERT_NE(std::string(std::setlocale(LC_MESSAGES, nullptr)).find("de_DE"), std::string::npos)
        << "the scripts generate de_DE.UTF-8";
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_EQ(wxString::Format("%.2f", 2.5), "2.50");

    // The file chooser, made by GTK with its own buttons.
    {
        wxFileDialog open(testFrame(), "Projekt laden", "", "", "*.xml", wxFD_OPEN);
        const std::vector<wxString> texts = gtkTexts(&open);
        EXPECT_TRUE(shows(texts, "Abbrechen")) << joined(texts);
        EXPECT_TRUE(shows(texts, L"Öffnen")) << joined(texts);
        wxFileDialog save(testFrame(), "Projekt speichern", "", "", "*.xml", wxFD_SAVE);
        EXPECT_TRUE(shows(gtkTexts(&save), "Speichern")) << joined(gtkTexts(&save));
    }
    // A question with Yes and No, as every confirmation of the program asks it.
    const std::vector<wxString> texts = messageBoxTexts(wxYES_NO | wxCANCEL);
    EXPECT_TRUE(shows(texts, "Ja")) << joined(texts);
    EXPECT_TRUE(shows(texts, "Nein")) << joined(texts);
    EXPECT_TRUE(shows(texts, "Abbrechen")) << joined(texts);
    EXPECT_FALSE(shows(texts, "Yes")) << joined(texts);
}

TEST(Language, TheToolkitsOwnTextsAreGermanWhateverTheSystemSpeaks)
{
    StartedUnder english("C");
    EXPECT_EQ(wxGetStockLabel(wxID_CANCEL), "Ab&brechen");
    EXPECT_EQ(wxGetStockLabel(wxID_SAVE), "&Speichern");
    EXPECT_EQ(wxString(wxMessageBoxCaptionStr), "Message");
    EXPECT_EQ(wxGetTranslation(wxMessageBoxCaptionStr), "Nachricht");

    // The progress window of long computations, which wxWidgets draws itself.
    wxProgressDialog progress("Einhüllende", "Bestimme Einhüllende...", 100, testFrame(),
                              wxPD_ELAPSED_TIME | wxPD_REMAINING_TIME);
    std::vector<wxString> labels;
    for (wxWindow* child : progress.GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            labels.push_back(text->GetLabel());
    EXPECT_TRUE(shows(labels, L"Benötigte Zeit:")) << joined(labels);
    EXPECT_TRUE(shows(labels, "Verbleibende Zeit:")) << joined(labels);
    EXPECT_FALSE(shows(labels, "Elapsed time:")) << joined(labels);
}

TEST(Language, AProjectSavedUnderAGermanLocaleHasDecimalPoints)
{
    PlanSetup setup;
    setup.plan().setNorth(12.5);
    TempDir dir;
    const wxString plain = wxString::FromUTF8(dir.file("c.xml"));
    const wxString german = wxString::FromUTF8(dir.file("de.xml"));
    ASSERT_TRUE(FileIO::getInstance()->saveXML(plain));
    // Stricter than a start under LANG=de_DE: even the number format is German here.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the scripts generate it";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const bool saved = FileIO::getInstance()->saveXML(german);
    useUserLocale();
    ASSERT_TRUE(saved);

    const std::string c = readFileBytes(plain.ToStdString());
    EXPECT_EQ(readFileBytes(german.ToStdString()), c);
    // What a comma would have broken: the grid's bounds, the frequency, the plan's scale.
    for (const char* t : {"<MinX>-2.0", "<Frequency>14.2", "<Norden>12.5<"})
        EXPECT_NE(c.find(t), std::string::npos) << t;
}
