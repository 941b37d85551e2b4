// The progress window: what it shows, what it takes, and cancelling.
#include <gtest/gtest.h>

#include <cmath>

#include <wx/button.h>
#include <wx/frame.h>

#include "guitest.h"
#include "progress.h"

// Checks the progress window from outside, through its dialog and the callbacks it hands to the
// work. The first test covers the texts, the blocking of other windows and the mapping of values
// to the gauge; the second presses the cancel button and expects the callbacks to ask the work to
// stop.
TEST(ProgressWindow, ShowsTitleAndMessageAndTakesAnyValue)
{
    auto* other = new wxFrame(nullptr, wxID_ANY, "Konfiguration");
    other->Show();
    {
        ProgressWindow window("lade NEC-Daten", "/tmp/x.out");
        EXPECT_EQ(window.dialog().GetTitle(), "lade NEC-Daten");
        EXPECT_EQ(window.dialog().GetMessage(), "/tmp/x.out");
        // No cancel button where the work cannot be stopped.
        EXPECT_EQ(window.dialog().FindWindow(wxID_CANCEL), nullptr);
        // The rest of the program waits meanwhile.
        EXPECT_FALSE(other->IsEnabled());

        struct Case
        {
            double done;
            bool asFraction;
            int shown;
        };
        // Values are held within 0 to 100 and fractions are cut, not rounded: 0.999 shows 99, so
        // 100 appears only when the work is done.
        const Case cases[] = {
            {30, false, 30},         {150, false, 100}, {-5, false, 0},
            {0.25, true, 25},        {1.5, true, 100},  {-0.5, true, 0},
            {std::nan(""), true, 0}, {0.999, true, 99}, {1.0, true, 100},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.done);
            EXPECT_TRUE(c.asFraction ? window.fractionCallback()(c.done)
                                     : window.callback()(int(c.done)));
            EXPECT_EQ(window.dialog().GetValue(), c.shown);
        }
    }
    // The inner block has destroyed the window, which must release the other frame.
    EXPECT_TRUE(other->IsEnabled());
    other->Destroy();

    ProgressWindow same("Bestimme Einhüllende...");
    EXPECT_EQ(same.dialog().GetMessage(), "Bestimme Einhüllende...");
}

TEST(ProgressWindow, CancelIsReportedToTheWork)
{
    ProgressWindow window("Nahfeld mit NEC2 berechnen", "NEC2 rechnet d.nec …", testFrame(),
                          ProgressWindow::CANCELLABLE);
    auto* cancel = dynamic_cast<wxButton*>(window.dialog().FindWindow(wxID_CANCEL));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->GetLabel(), "Abbrechen");
    EXPECT_TRUE(window.percent(10));

    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(cancel);
    // Delivers the click directly, so no running event loop is needed.
    cancel->ProcessWindowEvent(click);
    EXPECT_FALSE(window.percent(20));
    // Both callbacks must report the same cancellation.
    EXPECT_FALSE(window.fractionCallback()(0.3));
}
