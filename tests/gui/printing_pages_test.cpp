// The pages behind the form: page counts and order, the sideways table, the field pages.
#include <gtest/gtest.h>

#include "guitest.h"
#include "printtest.h"

namespace
{
struct Config
{
    bool e;
    bool h;
    const wchar_t* antenna;
};

void fillConfigs(PrintSetup& s, const std::vector<Config>& configs, float frequency = 14.2f)
{
    for (size_t c = 0; c < configs.size(); ++c)
    {
        if (configs[c].e)
            s.smallField(int(c), true, frequency);
        if (configs[c].h)
            s.smallField(int(c), false, frequency);
        s.antenna(int(c), configs[c].antenna);
    }
    s.list->update();
}

const SvgText* rotatedText(const SvgPage& page, const wxString& text)
{
    for (const SvgText& t : page.texts)
        if (t.text == text && std::abs(t.angle - 90) < 0.01)
            return &t;
    return nullptr;
}
} // namespace

TEST(QuickPrintPages, PageCountsFollowTableListAndAntennas)
{
    struct Case
    {
        const char* name;
        int columns;
        std::vector<Config> configs;
        int configPages, nearFieldPages, antennas, total;
        size_t messages;
    } cases[] = {
        {"one column", 1, {}, 1, 0, 0, 4, 0},
        {"four columns", 4, {}, 1, 0, 0, 4, 0},
        {"five columns", 5, {}, 2, 0, 0, 5, 0},
        {"two antennas", 2, {{true, true, L"Dipol"}, {true, true, L"Beam"}}, 1, 2, 2, 8, 0},
        {"one antenna twice",
         3,
         {{true, true, L"Dipol"}, {false, false, L""}, {true, true, L"Dipol"}},
         1,
         2,
         1,
         7,
         0},
        // Three list items make one pair; the incomplete column empties the antenna list.
        {"one file missing", 2, {{true, true, L"Dipol"}, {true, false, L"Beam"}}, 1, 1, 0, 5, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dialogs().clear();
        PrintSetup setup(c.columns);
        fillConfigs(setup, c.configs);
        QuickPrint job("Drucken");
        EXPECT_EQ(job.m_ConfigPages, c.configPages);
        EXPECT_EQ(job.m_NearFieldPages, c.nearFieldPages);
        EXPECT_EQ(job.m_AntennaCount, c.antennas);
        EXPECT_EQ(int(job.m_Antennas.size()), c.antennas);
        EXPECT_EQ(job.m_PageCount, c.total);
        int minPage = 0, maxPage = 0, from = 0, to = 0;
        job.GetPageInfo(&minPage, &maxPage, &from, &to);
        EXPECT_EQ(maxPage, c.total);
        EXPECT_EQ(to, c.total);
        EXPECT_TRUE(job.HasPage(c.total));
        EXPECT_FALSE(job.HasPage(c.total + 1));
        EXPECT_EQ(dialogs().records().size(), c.messages);
    }
}

TEST(QuickPrintPages, PageOrderSheetsTablePairsAntennas)
{
    PrintSetup setup(2);
    fillConfigs(setup, {{true, true, L"Dipol"}, {true, true, L"Groß-Beam"}});
    QuickPrint job("Drucken");
    ASSERT_EQ(job.m_PageCount, 8);

    const wxString pageTitle[] = {
        "",
        "Anlage 1, Blatt 1 von 3 ",
        "Anlage 1, Blatt 2 von 3 ",
        "Anlage 1, Blatt 3 von 3 ",
        "", // the table
        "Konfiguration A",
        "Konfiguration B",
        L"Erforderlicher Schutzabstand für \"Dipol\" über alle Bänder",
        L"Erforderlicher Schutzabstand für \"Groß-Beam\" über alle Bänder",
    };
    const wxString note = "QUORVELANTIS: Diese Seite verbeibt bei der anzeigenden Station!";
    for (int p = 1; p <= 8; ++p)
    {
        SCOPED_TRACE(p);
        SvgPage page = renderSvgPage(job, p);
        ASSERT_FALSE(page.texts.empty());
        if (p == 4)
            EXPECT_NE(rotatedText(page, "Konfiguration"), nullptr) << page.dump();
        else
        {
            // The first text of each page names it.
            EXPECT_EQ(page.texts[0].text, pageTitle[p]) << page.dump();
        }
        const SvgText* footer = page.find(wxString::Format("Seite %d", p));
        ASSERT_NE(footer, nullptr) << page.dump();
        EXPECT_NEAR(footer->x + footer->width, job.m_PageWidth, 1);
        EXPECT_EQ(page.find(note) != nullptr, p > 3);
    }
}

TEST(QuickPrintPages, PairPageNamesConfigurationFrequencyAndLimits)
{
    PrintSetup setup(3);
    // Column A has no near field: the first pair page belongs to column B.
    fillConfigs(setup, {{false, false, L"Dipol"}, {true, true, L"Dipol"}, {true, true, L"Dipol"}});
    setup.data(PrintSetup::kRowE, 2)->m_Frequency = 7.1f;
    setup.data(PrintSetup::kRowH, 2)->m_Frequency = 7.1f;
    QuickPrint job("Drucken");
    ASSERT_EQ(job.m_NearFieldPages, 2);

    SvgPage first = renderSvgPage(job, 5);
    ASSERT_GE(first.texts.size(), 4u) << first.dump();
    EXPECT_EQ(first.texts[0].text, "Konfiguration B");
    EXPECT_EQ(first.texts[1].text, "Frequenz: 14.200 Mhz");
    EXPECT_EQ(first.texts[2].text, "Grenzwert E: 28.00 V/m");
    EXPECT_EQ(first.texts[3].text, "Grenzwert H: 73.00 mA/m");
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(first.texts[i].x, 0, 1);
    EXPECT_EQ(job.m_NearFieldColumns, (std::vector<int>{1, 2}));

    SvgPage second = renderSvgPage(job, 6);
    ASSERT_GE(second.texts.size(), 4u) << second.dump();
    EXPECT_EQ(second.texts[0].text, "Konfiguration C");
    // The 40 m band's limits are those of its upper edge.
    EXPECT_EQ(second.texts[1].text, "Frequenz: 7.100 Mhz");
    EXPECT_EQ(second.texts[3].text, "Grenzwert H: 101.39 mA/m");
}

TEST(QuickPrintPages, ConfigurationWithOneFileKeepsItsOwnLimits)
{
    dialogs().clear();
    PrintSetup setup(3);
    // Column A has only its E field, B only its H field, C both: each pair page shows one
    // configuration with what it has, never a mix of two columns.
    fillConfigs(setup, {{true, false, L"Dipol"}, {false, true, L"Dipol"}, {true, true, L"Dipol"}});
    setup.data(PrintSetup::kRowH, 1)->m_Frequency = 7.1f;
    QuickPrint job("Drucken");
    ASSERT_EQ(dialogs().records().size(), 1u); // the incomplete columns are reported
    ASSERT_EQ(job.m_NearFieldPages, 2);
    ASSERT_EQ(job.m_AntennaCount, 0);

    SvgPage a = renderSvgPage(job, 5);
    ASSERT_GE(a.texts.size(), 3u) << a.dump();
    EXPECT_EQ(a.texts[0].text, "Konfiguration A");
    EXPECT_EQ(a.texts[1].text, "Frequenz: 14.200 Mhz");
    EXPECT_EQ(a.texts[2].text, "Grenzwert E: 28.00 V/m");
    EXPECT_EQ(a.findContaining("Grenzwert H"), nullptr) << a.dump();

    SvgPage b = renderSvgPage(job, 6);
    ASSERT_GE(b.texts.size(), 3u) << b.dump();
    EXPECT_EQ(b.texts[0].text, "Konfiguration B");
    EXPECT_EQ(b.texts[1].text, "Frequenz: 7.100 Mhz");
    EXPECT_EQ(b.texts[2].text, "Grenzwert H: 101.39 mA/m");
    EXPECT_EQ(b.findContaining("Grenzwert E"), nullptr) << b.dump();
    EXPECT_EQ(job.m_NearFieldColumns, (std::vector<int>{0, 1, 2}));
}

TEST(QuickPrintPages, PairPageWithoutConfigurationKeepsAPlainHeading)
{
    PrintSetup setup(2);
    fillConfigs(setup, {{true, true, L"Dipol"}, {true, true, L"Dipol"}});
    setup.createDisplay();
    // The table loses column B's files while the list still holds four data sets.
    *setup.data(PrintSetup::kRowE, 1) = ReadNEC();
    *setup.data(PrintSetup::kRowH, 1) = ReadNEC();
    QuickPrint job("Drucken");
    ASSERT_EQ(job.m_NearFieldPages, 2);

    SvgPage page = renderSvgPage(job, 6);
    ASSERT_FALSE(page.texts.empty());
    EXPECT_EQ(page.texts[0].text, "Konfiguration ");
    EXPECT_EQ(page.findContaining("Grenzwert"), nullptr) << page.dump();
    EXPECT_EQ(page.images.size(), 3u);
    EXPECT_NE(page.find("Seite 6"), nullptr);
}

TEST(QuickPrintPages, SheetsCountTheDocumentationPages)
{
    PrintSetup setup(5);
    fillConfigs(setup, {{true, true, L"Dipol"}, {true, true, L"Beam"}});
    QuickPrint job("Drucken");
    ASSERT_EQ(job.m_ConfigPages, 2);

    SvgPage sheet2 = renderSvgPage(job, 2);
    const SvgText* near = sheet2.find("         Nahfeldberechnung");
    ASSERT_NE(near, nullptr);
    bool crossed = false;
    for (const SvgLine& l : sheet2.lines)
        crossed |= std::abs(l.x1 - near->x) < 1 && std::abs(std::max(l.y1, l.y2) - near->y) < 2;
    EXPECT_TRUE(crossed);

    SvgPage sheet3 = renderSvgPage(job, 3);
    const SvgText* docs = sheet3.find("         mit _____Seiten");
    const SvgText* diagrams = sheet3.find("         Antennendiagramm(e) mit _____ Seiten");
    ASSERT_TRUE(docs && diagrams) << sheet3.dump();
    auto entryOn = [&](const SvgText* line, double x) -> wxString {
        for (const SvgText& t : sheet3.texts)
            if (std::abs(t.x - x) < 1 && t.y < line->y && t.y > line->y - 120)
                return t.text;
        return "(none)";
    };
    EXPECT_EQ(entryOn(docs, 24 * 20), "2");
    EXPECT_EQ(entryOn(diagrams, 68 * 20), "4"); // two pairs and two antennas
    bool diagramsCrossed = false;
    for (const SvgLine& l : sheet3.lines)
        diagramsCrossed |=
            std::abs(l.x1 - diagrams->x) < 1 && std::abs(std::max(l.y1, l.y2) - diagrams->y) < 2;
    EXPECT_TRUE(diagramsCrossed);
}

TEST(QuickPrintPages, TablePageTurnsTheTableSideways)
{
    PrintSetup setup(5);
    setup.table.SetValue(0, 4, "430");
    setup.table.SetValue(4, GridTable::POWER_PEP, "100");
    QuickPrint job("Drucken");
    const int rows = setup.table.GetNumberRows();
    ASSERT_EQ(rows, 31);
    const int H = job.m_PageHeight;

    SvgPage page = renderSvgPage(job, 5); // the second table page: column E and beyond
    // The label band: heading and row labels right-aligned, left to right in table order.
    const SvgText* heading = rotatedText(page, "Konfiguration");
    ASSERT_NE(heading, nullptr) << page.dump();
    EXPECT_GT(heading->x, 120);
    EXPECT_LT(heading->x, 220);
    EXPECT_NEAR(heading->y - heading->width, H - 2000, 1);
    for (int row : {0, 1, 17, 28, 29})
    {
        wxString label = setup.table.GetRowLabelValue(row);
        SCOPED_TRACE(label);
        const SvgText* t = rotatedText(page, label);
        ASSERT_NE(t, nullptr);
        double left = 120 + 100 * (row + 1);
        EXPECT_GT(t->x, left);
        EXPECT_LT(t->x, left + 100);
        EXPECT_NEAR(t->y - t->width, H - 2000, 1);
    }

    // Column E in the first band above the labels, its texts centred in 37 mm cells.
    const SvgText* label = rotatedText(page, "E");
    const SvgText* freq = rotatedText(page, "430,000 MHz");
    const SvgText* power = rotatedText(page, "100 Watt");
    ASSERT_TRUE(label && freq && power) << page.dump();
    const double bandCentre = H - 2000 - 370;
    EXPECT_NEAR(label->y - label->width / 2, bandCentre, 1);
    EXPECT_NEAR(freq->y - freq->width / 2, bandCentre, 1);
    EXPECT_GT(freq->x, 220);
    EXPECT_LT(freq->x, 320);
    EXPECT_GT(power->x, 320);
    EXPECT_LT(power->x, 420);
    // Columns that do not exist still get their bands with the next letters.
    for (const char* letter : {"F", "G", "H"})
        EXPECT_NE(rotatedText(page, letter), nullptr) << letter;
    EXPECT_EQ(rotatedText(page, "A"), nullptr);

    // Cell backgrounds: darker grey for labels and headings, light grey on odd rows.
    auto fillAt = [&](double x, double y) -> wxString {
        for (const SvgRect& r : page.rects)
            if (!r.fill.empty() && x > r.x && x < r.x + r.w && y > r.y && y < r.y + r.h)
                return r.fill;
        return "none";
    };
    EXPECT_EQ(fillAt(170, H - 1000), "#E0E0E0");                // label band heading
    EXPECT_EQ(fillAt(120 + 100 * 5 + 50, H - 1000), "#E0E0E0"); // a row label
    EXPECT_EQ(fillAt(170, bandCentre), "#E0E0E0");              // column heading
    EXPECT_EQ(fillAt(270, bandCentre), "none");                 // row 0
    EXPECT_EQ(fillAt(370, bandCentre), "#F0F0F0");              // row 1
    EXPECT_EQ(fillAt(470, bandCentre), "none");                 // row 2
    EXPECT_EQ(fillAt(3170, bandCentre - 740), "#F0F0F0");       // row 29 of the next band
    EXPECT_EQ(fillAt(3270, bandCentre - 740), "none");          // row 30
    // The bands stack upwards: four column bands of 37 mm above the 75 mm label band.
    EXPECT_EQ(fillAt(170, H - 2000 - 4 * 740 + 10), "#E0E0E0");
    EXPECT_EQ(fillAt(170, H - 2000 - 4 * 740 - 10), "none");
    EXPECT_EQ(fillAt(170, H - 490), "none");
    // No cell outlines.
    for (const SvgRect& r : page.rects)
        EXPECT_FALSE(r.w == 100 && r.stroked);
}

namespace
{
// The picture the field view draws for one plane, as a printed page gets it.
wxImage viewPicture(FieldDisplay* display, VIEWS view)
{
    wxBitmap bitmap(800, 380);
    wxMemoryDC dc(bitmap);
    VIEWS saved = display->m_ViewMode;
    display->m_ViewMode = view;
    display->drawContent(dc, true, true);
    display->m_ViewMode = saved;
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

bool samePicture(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

struct FieldSetup : InvertedVSetup
{
    // The three planes as they look with exactly these data sets drawn and their
    // envelopes computed.
    std::vector<wxImage> expected(const std::vector<int>& shown)
    {
        for (size_t i = 0; i < fields.size(); ++i)
            fields[i]->m_Plot = std::find(shown.begin(), shown.end(), int(i)) != shown.end();
        display->calculateBorder();
        return {viewPicture(display, VIEW_XY), viewPicture(display, VIEW_XZ),
                viewPicture(display, VIEW_YZ)};
    }
};
} // namespace

TEST(QuickPrintPages, FieldPagesStackTheThreeViewsOfTheirDataSets)
{
    FieldSetup setup;
    ASSERT_EQ(setup.fields.size(), 4u);
    QuickPrint job("Drucken");
    ASSERT_EQ(job.m_PageCount, 3 + 1 + 2 + 1);

    struct Case
    {
        int page;
        std::vector<int> shown;
        int headingLines;
    } cases[] = {
        {5, {0, 1}, 4},       // configuration A
        {6, {2, 3}, 4},       // configuration B
        {7, {0, 1, 2, 3}, 1}, // the antenna over both
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.page);
        SvgPage page = renderSvgPage(job, c.page);
        ASSERT_EQ(page.images.size(), 3u);
        const double top = page.texts[c.headingLines - 1].y; // baseline of the last heading
        std::vector<wxImage> expected = setup.expected(c.shown);
        for (int k = 0; k < 3; ++k)
        {
            SCOPED_TRACE(k);
            const SvgImage& im = page.images[k];
            EXPECT_NEAR(im.x, 0, 1);
            EXPECT_NEAR(im.w, 3200, 1);
            EXPECT_NEAR(im.h, 1520, 1);
            // Stacked without gaps right under the heading lines.
            if (k == 0)
            {
                EXPECT_GT(im.y, top);
                EXPECT_LT(im.y, top + 40);
            }
            else
                EXPECT_NEAR(im.y, page.images[k - 1].y + 1520, 1);
            EXPECT_TRUE(samePicture(im.picture, expected[k])) << "view " << k;
        }
    }
    // The pages differ: each shows its own data sets.
    EXPECT_FALSE(samePicture(setup.expected({0, 1})[0], setup.expected({2, 3})[0]));
}

TEST(QuickPrintPages, FieldPageComputesEnvelopesAndLeavesTheViewAsItWas)
{
    FieldSetup setup;
    FieldDisplay* display = setup.display;
    display->m_ViewMode = VIEW_YZ;
    display->m_ShowBorder = false;
    setup.fields[1]->m_Plot = false;
    setup.fields[3]->m_Plot = false;
    const std::vector<Line2D> before = {{1, 2, 3, 4}};
    display->m_Borders[VIEW_XZ] = before;
    QuickPrint job("Drucken");

    SvgPage page = renderSvgPage(job, 5);
    ASSERT_EQ(page.images.size(), 3u);
    // The page shows the envelope computed for it.
    std::vector<wxImage> withEnvelope = setup.expected({0, 1});
    ASSERT_FALSE(display->m_Borders[VIEW_XY].empty());
    display->m_Borders[VIEW_XY].clear();
    EXPECT_TRUE(samePicture(page.images[0].picture, withEnvelope[0]));
    EXPECT_FALSE(samePicture(page.images[0].picture, viewPicture(display, VIEW_XY)));

    // Printing again from the untouched state: the view is as before afterwards.
    display->m_ViewMode = VIEW_YZ;
    display->m_ShowBorder = false;
    for (size_t i = 0; i < setup.fields.size(); ++i)
        setup.fields[i]->m_Plot = i % 2 == 0;
    for (auto& b : display->m_Borders)
        b.clear();
    display->m_Borders[VIEW_XZ] = before;
    renderSvgPage(job, 7);
    EXPECT_EQ(display->m_ViewMode, VIEW_YZ);
    EXPECT_FALSE(display->m_ShowBorder);
    for (size_t i = 0; i < setup.fields.size(); ++i)
        EXPECT_EQ(setup.fields[i]->m_Plot, i % 2 == 0) << i;
    EXPECT_TRUE(display->m_Borders[VIEW_XY].empty());
    EXPECT_TRUE(display->m_Borders[VIEW_YZ].empty());
    ASSERT_EQ(display->m_Borders[VIEW_XZ].size(), 1u);
    EXPECT_EQ(display->m_Borders[VIEW_XZ][0].x2, 3);
}
