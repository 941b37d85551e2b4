// The print job itself: page geometry, page bookkeeping and the drawing primitives.
#include <gtest/gtest.h>

#include "guitest.h"
#include "printtest.h"

namespace
{
// Height of one line of a font on the sheet, in design units.
int lineHeight(const wxFont& font)
{
    MemorySheet sheet;
    sheet.dc.SetFont(font);
    return sheet.dc.GetCharHeight();
}

// Device rectangle of a design-unit rectangle, a few pixels larger on every side.
wxRect around(double x, double y, double w, double h, int slack = 6)
{
    // A wxRect built from two points includes both corners, so even with slack 0 the pixel at the
    // far corner belongs to the search area. Tests that must keep neighbouring shapes apart pass 0
    // instead of the default 6.
    return wxRect(wxPoint(devX(x) - slack, devY(y) - slack),
                  wxPoint(devX(x + w) + slack, devY(y + h) + slack));
}
} // namespace

// The design area is the paper in whole millimetres less the margins, times 20 units. A4 portrait
// gives (210 - 2 * 25) * 20 = 3200 by (297 - 2 * 18) * 20 = 5220; landscape swaps the paper sides
// but not the margins, so (297 - 50) * 20 = 4940 by (210 - 36) * 20 = 3480. Letter is 215.9 by
// 279.4 mm and counts as 215 by 279, hence 3300 by 4860.
TEST(QuickPrintJob, DesignAreaFollowsPaperOrientationAndMargins)
{
    FileIOGuard guard;
    struct Case
    {
        wxPaperSize paper;
        wxPrintOrientation orientation;
        int width;
        int height;
    } cases[] = {
        {wxPAPER_A4, wxPORTRAIT, 3200, 5220},
        {wxPAPER_A4, wxLANDSCAPE, 4940, 3480},
        {wxPAPER_LETTER, wxPORTRAIT, 3300, 4860},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(wxString::Format("paper %d orientation %d", c.paper, c.orientation));
        QuickPrint job("Drucken");
        job.m_PageSetupData.GetPrintData().SetPaperId(c.paper);
        job.m_PageSetupData.GetPrintData().SetOrientation(c.orientation);
        // Setting the paper id does not update the size in millimetres kept in the page setup
        // data, so it is derived here, before OnBeginPrinting works out the design area.
        job.m_PageSetupData.CalculatePaperSizeFromId();
        job.OnBeginPrinting();
        EXPECT_EQ(job.m_PageWidth, c.width);
        EXPECT_EQ(job.m_PageHeight, c.height);
    }
}

TEST(QuickPrintJob, WithoutTableAndListOnlyTheThreeSheets)
{
    FileIOGuard guard;
    QuickPrint job("Drucken");
    EXPECT_EQ(job.GetTitle(), "Drucken");
    EXPECT_EQ(job.m_PageCount, 3);
    EXPECT_EQ(job.m_ConfigPages, 0);
    EXPECT_EQ(job.m_NearFieldPages, 0);
    EXPECT_EQ(job.m_AntennaCount, 0);
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    job.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(maxPage, 3);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 3);
    EXPECT_FALSE(job.HasPage(0));
    EXPECT_TRUE(job.HasPage(1));
    EXPECT_TRUE(job.HasPage(3));
    EXPECT_FALSE(job.HasPage(4));
}

TEST(QuickPrintJob, BeginDocumentAnnouncesThePageRange)
{
    FileIOGuard guard;
    QuickPrint job("Drucken");
    MemorySheet sheet;
    attachSheet(job, sheet.dc);
    TraceLines trace;
    testing::internal::CaptureStdout();
    bool ok = job.OnBeginDocument(2, 3);
    // The capture ends before the first check, so that a failure message from the test itself
    // still reaches the console. The range message belongs in the trace, and standard output has
    // to stay empty.
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ok);
    EXPECT_EQ(out, "");
    EXPECT_EQ(trace.text, "beginning to print document, from page 2 to 3\n");
}

TEST(QuickPrintJob, PrintPageNeedsAUsableDC)
{
    FileIOGuard guard;
    QuickPrint job("Drucken");
    EXPECT_FALSE(job.OnPrintPage(1));
    wxMemoryDC unusable; // no bitmap selected
    job.SetDC(&unusable);
    EXPECT_FALSE(job.OnPrintPage(1));
    MemorySheet sheet;
    attachSheet(job, sheet.dc);
    EXPECT_TRUE(job.OnPrintPage(1));
}

TEST(QuickPrintJob, DesignAreaIsScaledAndCentredInsideTheMargins)
{
    FileIOGuard guard;
    QuickPrint job("Drucken");
    // A frame around the whole design area must land on the margins: 25 mm left and
    // right, 18 mm top and bottom of the A4 sheet.
    wxImage im = renderMemory(job, [&](wxDC& dc) {
        dc.SetPen(wxPen(*wxBLACK, 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // The frame runs along the outermost units, so its ink shows the origin and the scale
        // together: 0 has to fall at 25 mm and 3200 units at 210 - 25 = 185 mm, with one pixel
        // allowed for rounding.
        dc.DrawRectangle(0, 0, job.m_PageWidth, job.m_PageHeight);
    });
    wxRect ink = inkBox(im, wxRect(0, 0, im.GetWidth(), im.GetHeight()));
    EXPECT_NEAR(ink.GetLeft(), 25 * kPxPerMm, 1);
    EXPECT_NEAR(ink.GetRight(), (210 - 25) * kPxPerMm, 1);
    EXPECT_NEAR(ink.GetTop(), 18 * kPxPerMm, 1);
    EXPECT_NEAR(ink.GetBottom(), (297 - 18) * kPxPerMm, 1);
}

TEST(QuickPrintPrimitives, PrintLineAlignsAndMovesTheCursorDown)
{
    FileIOGuard guard;
    QuickPrint job("Drucken");
    struct Case
    {
        wxTextAttrAlignment alignment;
        const char* name;
    } cases[] = {
        {wxTEXT_ALIGNMENT_LEFT, "left"},
        {wxTEXT_ALIGNMENT_CENTRE, "centre"},
        {wxTEXT_ALIGNMENT_RIGHT, "right"},
        {wxTEXT_ALIGNMENT_DEFAULT, "default"},
    };
    const int h = lineHeight(job.m_FontNormal);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int cursorAfter = 0;
        int cursorXAfter = 0;
        wxImage im = renderMemory(job, [&](wxDC& dc) {
            dc.SetFont(job.m_FontNormal);
            // The cursor's x of 700 matters only for the default alignment. Left, centre and right
            // work from the design area, so their expected ink ignores it, and every case must
            // leave it unchanged.
            job.m_CursorX = 700;
            job.m_CursorY = 1000;
            job.printLine(dc, "HHHHHHHH", c.alignment);
            cursorAfter = job.m_CursorY;
            cursorXAfter = job.m_CursorX;
        });
        EXPECT_EQ(cursorAfter, 1000 + h);
        EXPECT_EQ(cursorXAfter, 700);
        wxRect ink = inkBox(im, around(-100, 1000, 3400, h));
        ASSERT_FALSE(ink.IsEmpty());
        // Capital H has little side bearing: its ink shows where the text was put.
        const double tol = 5;
        // Pixels go back to design units here: subtract the left margin, divide by pixels per
        // millimetre, multiply by 20. Ink 10 mm right of the margin therefore reads 200.
        double left = (ink.GetLeft() - devX(0)) * 20.0 / kPxPerMm;
        double right = (ink.GetRight() + 1 - devX(0)) * 20.0 / kPxPerMm;
        switch (c.alignment)
        {
        case wxTEXT_ALIGNMENT_LEFT:
            EXPECT_NEAR(left, 0, 2 * tol);
            break;
        case wxTEXT_ALIGNMENT_CENTRE:
            EXPECT_NEAR((left + right) / 2, job.m_PageWidth / 2, 2 * tol);
            break;
        case wxTEXT_ALIGNMENT_RIGHT:
            EXPECT_NEAR(right, job.m_PageWidth, 2 * tol);
            break;
        default:
            EXPECT_NEAR(left, 700, 2 * tol);
            break;
        }
        // The line's glyphs sit inside its own line height.
        EXPECT_GE(ink.GetTop(), devY(1000) - 1);
        EXPECT_LE(ink.GetBottom(), devY(1000 + h) + 1);
    }
}

TEST(QuickPrintPrimitives, BoxStandsOnTheBaselineAndIsCrossedWhenChecked)
{
    FileIOGuard guard;
    QuickPrint job("Drucken");
    for (bool checked : {true, false})
    {
        SCOPED_TRACE(checked ? "checked" : "unchecked");
        int cursorX = 0, cursorY = 0;
        wxImage im = renderMemory(job, [&](wxDC& dc) {
            job.clearPage(dc);
            dc.SetFont(job.m_FontNormal);
            job.m_CursorX = 400;
            job.m_CursorY = 1000;
            // The size is given in millimetres: 4 by 4 becomes 80 by 80 design units. The cursor's
            // y is the top of the text line, as in the DrawText call below, so the box has to work
            // down from it to the baseline.
            job.printBox(dc, 4, 4, checked);
            cursorX = job.m_CursorX;
            cursorY = job.m_CursorY;
            // A capital letter on the same line marks the baseline.
            dc.DrawText("H", 700, 1000);
        });
        EXPECT_EQ(cursorX, 400);
        EXPECT_EQ(cursorY, 1000);

        wxRect letter = inkBox(im, around(690, 950, 150, 250, 0));
        // The two search areas must not overlap, or box and letter would merge into one ink
        // rectangle: the box is sought from x 300 to 550, the letter from 690 to 840.
        wxRect box = inkBox(im, around(300, 800, 250, 400, 0));
        ASSERT_FALSE(letter.IsEmpty());
        ASSERT_FALSE(box.IsEmpty());
        // 80 units wide and high plus the 5-unit pen, left edge on the cursor.
        double w = (box.GetWidth()) * 20.0 / kPxPerMm;
        double h = (box.GetHeight()) * 20.0 / kPxPerMm;
        EXPECT_NEAR(w, 85, 5);
        EXPECT_NEAR(h, 85, 5);
        EXPECT_NEAR(box.GetLeft(), devX(400 - 2.5), 1.5);
        // Bottom edge on the baseline: the middle of the pen meets the letter's foot.
        EXPECT_NEAR(box.GetBottom() - 1.25, letter.GetBottom(), 2);

        int cx = (box.GetLeft() + box.GetRight()) / 2;
        int cy = (box.GetTop() + box.GetBottom()) / 2;
        // Both diagonals pass through the middle, so ink there shows the cross, and an unchecked
        // box has to be blank at this point.
        EXPECT_EQ(isInk(im, cx, cy), checked);
        int qx = box.GetLeft() + box.GetWidth() / 4;
        int qy = box.GetTop() + box.GetHeight() / 4;
        // A quarter of the way in from the top left corner lies on one diagonal. Integer division
        // may miss the thin line by a pixel, so the right and lower neighbours count too; in the
        // unchecked box all three must be blank.
        EXPECT_EQ(isInk(im, qx, qy) || isInk(im, qx + 1, qy) || isInk(im, qx, qy + 1), checked);
        // The edges are drawn in both cases.
        EXPECT_TRUE(isInk(im, cx, box.GetTop() + 1));
        EXPECT_TRUE(isInk(im, box.GetLeft() + 1, cy));
    }
}

TEST(QuickPrintPrimitives, DotsReachTheirLength)
{
    FileIOGuard guard;
    QuickPrint job("Drucken");
    // Lengths are in millimetres, so from x 200 a length of 57 should end near 200 + 57 * 20 =
    // 1340, with the ink's right edge between 1310 and 1360. Zero is the edge case: nothing may be
    // drawn, not even one dot.
    for (int length : {57, 16, 0})
    {
        SCOPED_TRACE(length);
        int cursorAfter = 0;
        wxImage im = renderMemory(job, [&](wxDC& dc) {
            job.clearPage(dc);
            dc.SetFont(job.m_FontSmall);
            job.m_CursorX = 200;
            job.m_CursorY = 1000;
            job.printDots(dc, length);
            cursorAfter = job.m_CursorY;
        });
        wxRect ink = inkBox(im, around(0, 900, 3200, 300));
        if (length == 0)
        {
            EXPECT_TRUE(ink.IsEmpty());
            continue;
        }
        ASSERT_FALSE(ink.IsEmpty());
        EXPECT_EQ(cursorAfter, 1000 + lineHeight(job.m_FontSmall));
        double left = (ink.GetLeft() - devX(0)) * 20.0 / kPxPerMm;
        double right = (ink.GetRight() + 1 - devX(0)) * 20.0 / kPxPerMm;
        EXPECT_NEAR(left, 200, 20);
        // The last dot stops within one dot's advance of the length.
        EXPECT_GT(right, 200 + length * 20 - 30);
        EXPECT_LT(right, 200 + length * 20 + 20);
    }
}

TEST(QuickPrintPrimitives, DataEntryGoesOnTheLineAboveWithoutMovingTheCursor)
{
    FileIOGuard guard;
    QuickPrint job("Drucken");
    int x = 0, y = 0;
    wxFont fontAfter;
    // The page is rendered as SVG here, so text can be found by its content and its position
    // compared in design units instead of searching for ink.
    SvgPage page = renderSvg(job, [&](wxDC& dc) {
        dc.SetFont(job.m_FontSmall);
        job.m_CursorX = 300;
        job.m_CursorY = 2000;
        job.printDataEntry(dc, L"Müller");
        x = job.m_CursorX;
        y = job.m_CursorY;
        fontAfter = dc.GetFont();
    });
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 2000);
    // The entry is drawn in the data font, but the caller set the small one and may go on printing
    // with it, so printDataEntry has to put it back.
    EXPECT_EQ(fontAfter, job.m_FontSmall);
    const SvgText* entry = page.find(L"Müller");
    ASSERT_NE(entry, nullptr) << page.dump();
    EXPECT_NEAR(entry->x, 300, 1);
    // One data-font line plus 0.25 mm above the cursor line: its baseline lies between.
    int dataHeight = lineHeight(job.m_FontData);
    EXPECT_GT(entry->y, 2000 - 5 - dataHeight);
    EXPECT_LT(entry->y, 2000 - 5);
}

TEST(QuickPrintPrimitives, HeaderWithCallSignBox)
{
    FileIOGuard guard;
    FileIO::getInstance()->setCall("DL1ABC");
    QuickPrint job("Drucken");
    int cursorX = -1;
    SvgPage page = renderSvg(job, [&](wxDC& dc) {
        job.printBNetzAHeader(dc, 2, L"Erklärungen zu § 8 BEMFV");
        cursorX = job.m_CursorX;
    });
    EXPECT_EQ(cursorX, 0);

    const SvgText* sheet = page.find("Anlage 1, Blatt 2 von 3 ");
    ASSERT_NE(sheet, nullptr) << page.dump();
    EXPECT_NEAR(sheet->x + sheet->width, job.m_PageWidth, 1);

    const SvgRect* box = nullptr;
    // The box is picked out by its size alone, 70.5 by 16.5 mm, so that its position can be
    // checked separately; if it is missing, the assertion stops the test before the pointer is
    // used.
    for (const SvgRect& r : page.rects)
        if (std::abs(r.w - 1410) < 1 && std::abs(r.h - 330) < 1)
            box = &r;
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->x, 1850, 1);
    EXPECT_TRUE(box->stroked);
    EXPECT_TRUE(box->fill.empty());

    const SvgText* rule = page.findContaining("_____");
    const SvgText* entry = page.find("DL1ABC, " + today());
    const SvgText* caption = page.find("Rufzeichen, Datum");
    ASSERT_TRUE(rule && entry && caption) << page.dump();
    EXPECT_NEAR(rule->x, 1890, 1);
    EXPECT_GE(rule->width, 1300);
    EXPECT_NEAR(entry->x, 1890, 1);
    EXPECT_NEAR(caption->x, 1890, 1);
    // Entry over the rule, caption under it, all inside the box.
    EXPECT_LT(entry->y, rule->y + 1);
    EXPECT_GT(caption->y, rule->y);
    EXPECT_GT(entry->y, box->y);
    EXPECT_LT(caption->y, box->y + box->h);

    // The sheet's title below the box, at the left margin.
    const SvgText* title = page.find(L"Erklärungen zu § 8 BEMFV");
    ASSERT_NE(title, nullptr) << page.dump();
    EXPECT_NEAR(title->x, 0, 1);
    EXPECT_GT(title->y, box->y + box->h);
}

TEST(QuickPrintPrimitives, FooterWithAndWithoutNote)
{
    FileIOGuard guard;
    QuickPrint job("Drucken");
    const int g = lineHeight(job.m_FontNormal);
    // The footer begins two normal-font lines above the bottom of the design area; bar and note
    // are both measured from this y.
    const int y = job.m_PageHeight - 2 * g;

    SvgPage withNote = renderSvg(job, [&](wxDC& dc) { job.printBNetzAFooter(dc, 5, true); });
    const SvgText* page = withNote.find("Seite 5");
    const SvgText* note =
        withNote.find("QUORVELANTIS: Diese Seite verbleibt bei der anzeigenden Station!");
    const SvgText* date = withNote.find(today());
    ASSERT_TRUE(page && note && date) << withNote.dump();
    EXPECT_NEAR(page->x + page->width, job.m_PageWidth, 1);
    EXPECT_NEAR(note->x, 0, 1);
    EXPECT_NEAR(date->x, 0, 1);
    // The date on the line below the note, both above the bottom of the design area.
    EXPECT_GT(date->y, note->y + lineHeight(job.m_FontSmall) / 2);
    EXPECT_LT(date->y, job.m_PageHeight);
    EXPECT_GT(note->y, y);

    // The grey bar across the page, 2.5 mm above the footer line.
    const SvgRect* bar = nullptr;
    for (const SvgRect& r : withNote.rects)
        if (r.fill == "#DEDEDE")
            bar = &r;
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->x, 0, 1);
    EXPECT_NEAR(bar->y, y - 50, 1);
    EXPECT_NEAR(bar->w, job.m_PageWidth, 1);
    // With its top at y - 50 and a height of 30, the bar ends at y - 20, which leaves 1 mm clear
    // above the footer line.
    EXPECT_NEAR(bar->h, 30, 1);

    SvgPage plain = renderSvg(job, [&](wxDC& dc) { job.printBNetzAFooter(dc, 2, false); });
    // A count of exactly one text rules out the note and the date together, and makes the index 0
    // below valid.
    ASSERT_EQ(plain.texts.size(), 1u) << plain.dump();
    EXPECT_EQ(plain.texts[0].text, "Seite 2");
}
