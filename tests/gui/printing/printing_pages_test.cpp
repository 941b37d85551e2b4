// The pages behind the form: page counts and order, the sideways table, the field pages.
#include <cmath>

#include <gtest/gtest.h>
#include <wx/datetime.h>

#include "griddata_access.h"
#include "guitest.h"
#include "plan_fixture.h"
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

// The texts a page begins with, by their place, and a text it must not have.
void expectPage(QuickPrint& job, int page, const std::vector<std::pair<size_t, wxString>>& texts,
                const wxString& absent = wxString())
{
    SvgPage p = renderSvgPage(job, page);
    ASSERT_GT(p.texts.size(), texts.back().first) << p.dump();
    for (const auto& t : texts)
        EXPECT_EQ(p.texts[t.first].text, t.second) << page;
    if (!absent.empty())
    {
        EXPECT_EQ(p.findContaining(absent), nullptr) << p.dump();
    }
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
        // Every configuration with near-field data gets its page, whatever files it has,
        // and the antenna pages follow from the same configurations, without a message.
        {"one file missing", 2, {{true, true, L"Dipol"}, {true, false, L"Beam"}}, 1, 2, 2, 8, 0},
        {"E only, then E and H twice",
         3,
         {{true, false, L"Dipol"}, {true, true, L"Dipol"}, {true, true, L"Beam"}},
         1,
         3,
         2,
         3 + 1 + 3 + 2,
         0},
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
    const wxString note = "QUORVELANTIS: Diese Seite verbleibt bei der anzeigenden Station!";
    for (int p = 1; p <= 8; ++p)
    {
        SCOPED_TRACE(p);
        SvgPage page = renderSvgPage(job, p);
        ASSERT_FALSE(page.texts.empty());
        if (p == 4)
            EXPECT_TRUE(page.texts[0].text.StartsWith("Konfigurationen")) << page.dump();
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
    setup.data(kRowE, 2)->m_Frequency = 7.1f;
    setup.data(kRowH, 2)->m_Frequency = 7.1f;
    QuickPrint job("Drucken");
    ASSERT_EQ(job.m_NearFieldPages, 2);

    SvgPage first = renderSvgPage(job, 5);
    ASSERT_GE(first.texts.size(), 4u) << first.dump();
    EXPECT_EQ(first.texts[0].text, "Konfiguration B");
    EXPECT_EQ(first.texts[1].text, "Frequenz: 14,200 MHz");
    EXPECT_EQ(first.texts[2].text, "Grenzwert E: 28,00 V/m");
    EXPECT_EQ(first.texts[3].text, "Grenzwert H: 73,00 mA/m");
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(first.texts[i].x, 0, 1);
    EXPECT_EQ(job.m_NearFieldColumns, (std::vector<int>{1, 2}));

    // The 40 m band's limits are those of its upper edge.
    expectPage(
        job, 6,
        {{0, "Konfiguration C"}, {1, "Frequenz: 7,100 MHz"}, {3, "Grenzwert H: 101,39 mA/m"}});
}

TEST(QuickPrintPages, ConfigurationWithOneFileKeepsItsOwnLimits)
{
    dialogs().clear();
    PrintSetup setup(3);
    // Column A has only its E field, B only its H field, C both: each configuration gets
    // its page with what it has, never a mix of two columns, and C is printed too.
    fillConfigs(setup, {{true, false, L"Dipol"}, {false, true, L"Dipol"}, {true, true, L"Dipol"}});
    setup.data(kRowH, 1)->m_Frequency = 7.1f;
    QuickPrint job("Drucken");
    EXPECT_TRUE(dialogs().records().empty());
    ASSERT_EQ(job.m_NearFieldPages, 3);
    ASSERT_EQ(job.m_AntennaCount, 1);
    ASSERT_EQ(job.m_PageCount, 3 + 1 + 3 + 1);

    expectPage(job, 5,
               {{0, "Konfiguration A"}, {1, "Frequenz: 14,200 MHz"}, {2, "Grenzwert E: 28,00 V/m"}},
               "Grenzwert H");
    expectPage(
        job, 6,
        {{0, "Konfiguration B"}, {1, "Frequenz: 7,100 MHz"}, {2, "Grenzwert H: 101,39 mA/m"}},
        "Grenzwert E");
    expectPage(
        job, 7,
        {{0, "Konfiguration C"}, {2, "Grenzwert E: 28,00 V/m"}, {3, "Grenzwert H: 73,00 mA/m"}},
        "");
    EXPECT_EQ(renderSvgPage(job, 8).texts[0].text,
              L"Erforderlicher Schutzabstand für \"Dipol\" über alle Bänder");
    EXPECT_EQ(job.m_NearFieldColumns, (std::vector<int>{0, 1, 2}));
}

// Pages follow the table, not a list that may lag behind it.
TEST(QuickPrintPages, FieldPagesFollowTheTableNotTheList)
{
    PrintSetup setup(2);
    fillConfigs(setup, {{true, true, L"Dipol"}, {true, true, L"Dipol"}});
    setup.createDisplay();
    // The table loses column B's files while the list still holds four data sets.
    *setup.data(kRowE, 1) = ReadNEC();
    *setup.data(kRowH, 1) = ReadNEC();
    QuickPrint job("Drucken");
    ASSERT_EQ(job.m_NearFieldPages, 1);
    ASSERT_EQ(job.m_PageCount, 3 + 1 + 1 + 1);

    SvgPage page = renderSvgPage(job, 5);
    ASSERT_FALSE(page.texts.empty());
    EXPECT_EQ(page.texts[0].text, "Konfiguration A");
    EXPECT_EQ(page.images.size(), 3u);
    EXPECT_NE(page.find("Seite 5"), nullptr);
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

// Sheet 3 counts the pages actually printed, in the order they are printed: table pages,
// then the field page of every configuration with near-field data, then the antennas, then
// appendices and plans; one page is "1 Seite".
TEST(QuickPrintPages, SheetThreeCountsEveryKindOfPage)
{
    struct Case
    {
        const char* name;
        int columns;
        std::vector<Config> configs;
        int necPages, planPages; // appended by the test as later kinds of pages would be
        std::vector<PrintPage::KIND> order;
        // The rows' texts and the counts on them; "" where the row has none.
        wxString docs, docsCount, diagrams, diagramsCount, plan, planCount, nec, necCount, total;
    } cases[] = {
        {"E only, then E and H twice",
         3,
         {{true, false, L"Dipol"}, {true, true, L"Dipol"}, {true, true, L"Dipol"}},
         0,
         0,
         {PrintPage::TABLE, PrintPage::FIELD, PrintPage::FIELD, PrintPage::FIELD,
          PrintPage::ANTENNA},
         "         mit _____Seite",
         "1",
         "         Antennendiagramm(e) mit _____ Seiten",
         "4",
         "         Lageplan und ggf. Bauzeichnung mit _____ Seiten",
         "",
         "         ____________________________ mit _____ Seiten",
         "",
         "8"},
        {"every kind",
         5,
         {{false, false, L""}, {true, true, L"Beam"}},
         2,
         1,
         {PrintPage::TABLE, PrintPage::TABLE, PrintPage::FIELD, PrintPage::ANTENNA,
          PrintPage::NEC_DATA, PrintPage::NEC_DATA, PrintPage::SITE_PLAN},
         "         mit _____Seiten",
         "2",
         "         Antennendiagramm(e) mit _____ Seiten",
         "2",
         "         Lageplan und ggf. Bauzeichnung mit _____ Seite",
         "1",
         "         NEC-Berechnungsdaten mit _____ Seiten",
         "2",
         "10"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PrintSetup setup(c.columns);
        fillConfigs(setup, c.configs);
        QuickPrint job("Drucken");
        for (int i = 0; i < c.necPages; ++i)
            job.m_Pages.push_back({PrintPage::NEC_DATA, i});
        for (int i = 0; i < c.planPages; ++i)
            job.m_Pages.push_back({PrintPage::SITE_PLAN, i});
        job.m_PageCount = int(job.m_Pages.size());
        ASSERT_EQ(job.m_Pages.size(), 3 + c.order.size());
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(job.m_Pages[3 + i].kind, c.order[i]) << i;

        SvgPage sheet3 = renderSvgPage(job, 3);
        // The count on a row: a text above the row's baseline, within the row.
        auto countOn = [&](const wxString& row) -> wxString {
            const SvgText* line = sheet3.find(row);
            if (!line)
                return "(no row)";
            for (const SvgText& t : sheet3.texts)
                if (&t != line && t.x > line->x && t.x < line->x + line->width && t.y < line->y &&
                    t.y > line->y - 120)
                    return t.text;
            return "";
        };
        auto crossed = [&](const wxString& row) {
            const SvgText* line = sheet3.find(row);
            bool cross = false;
            for (const SvgLine& l : sheet3.lines)
                cross |= line && std::abs(l.x1 - line->x) < 1 &&
                         std::abs(std::max(l.y1, l.y2) - line->y) < 2;
            return cross;
        };
        EXPECT_EQ(countOn(c.docs), c.docsCount) << sheet3.dump();
        EXPECT_EQ(countOn(c.diagrams), c.diagramsCount);
        EXPECT_EQ(countOn(c.plan), c.planCount);
        EXPECT_EQ(countOn(c.nec), c.necCount);
        EXPECT_EQ(crossed(c.nec), c.necPages > 0);
        EXPECT_TRUE(crossed(c.plan));
        EXPECT_EQ(countOn("Diese Anzeige umfasst insgesamt: _____ Seiten"), c.total);
        EXPECT_EQ(wxString::Format("%d", job.m_PageCount), c.total);
        // The rest of the form's wording stays as it is.
        EXPECT_NE(sheet3.find("         Konfiguration der Funkanlage mit _____ Seiten"), nullptr);
        EXPECT_EQ(countOn("         Konfiguration der Funkanlage mit _____ Seiten"), "");
    }
}

TEST(QuickPrintPages, TablePageTurnsTheTableSidewaysWhereItsColumnsDoNotFit)
{
    PrintSetup setup(8);
    setup.table.SetValue(0, 4, "430");
    setup.table.SetValue(4, GridTable::POWER_PEP, "100");
    // Too long for four columns side by side across the page.
    setup.table.SetValue(4, GridTable::ANTENNA,
                         L"Ein sehr langer Antennenname, der keiner schmalen Spalte passt");
    QuickPrint job("Drucken");
    const int rows = setup.table.GetNumberRows();
    ASSERT_EQ(rows, 31);
    const int H = job.m_PageHeight;

    SvgPage page = renderSvgPage(job, 5); // the second table page: columns E to H
    // The title reads upwards too, along the left edge.
    const SvgText* title =
        rotatedText(page, "Konfigurationen, " + wxDateTime::Now().Format("%d.%m.%Y"));
    ASSERT_NE(title, nullptr) << page.dump();
    EXPECT_LT(title->x, 120);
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
    for (const char* letter : {"F", "G", "H"})
        EXPECT_NE(rotatedText(page, letter), nullptr) << letter;
    EXPECT_EQ(rotatedText(page, "A"), nullptr);
    EXPECT_EQ(rotatedText(page, "I"), nullptr);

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

// The attachments follow in the order sheet 3 lists them: table, antenna diagrams, site
// plan, then the further rows such as the NEC computation data.
TEST(QuickPrintPages, AttachmentsFollowTheOrderOfSheetThree)
{
    PlanSetup setup;
    GridTableCells::at(setup.table, kRowE, 0)
        ->setNecRun("GW 1 11 0 -5 10 0 5 10 0.001\nEN\n", "nec2c");
    QuickPrint job("Drucken");
    std::vector<PrintPage::KIND> kinds;
    for (const PrintPage& p : job.m_Pages)
        kinds.push_back(p.kind);
    EXPECT_EQ(kinds,
              (std::vector<PrintPage::KIND>{PrintPage::FORM, PrintPage::FORM, PrintPage::FORM,
                                            PrintPage::TABLE, PrintPage::FIELD, PrintPage::ANTENNA,
                                            PrintPage::SITE_PLAN, PrintPage::NEC_DATA}));
}

TEST(QuickPrintPages, TablePageStaysUprightWhereItsColumnsFitAndLeavesNoEmptyOnes)
{
    PrintSetup setup(5);
    FileIO::getInstance()->setCall("DL1ABC");
    setup.table.SetValue(0, 4, "430");
    setup.table.SetValue(4, GridTable::POWER_PEP, "100");
    QuickPrint job("Drucken");
    ASSERT_EQ(job.countPages(PrintPage::TABLE), 2);

    SvgPage page = renderSvgPage(job, 5); // the second table page: column E alone
    ASSERT_FALSE(page.texts.empty());
    EXPECT_EQ(page.texts[0].text,
              wxString(L"Konfigurationen – DL1ABC, ") + wxDateTime::Now().Format("%d.%m.%Y"));
    for (const SvgText& t : page.texts)
    {
        EXPECT_NEAR(t.angle, 0, 0.01) << t.text;
        EXPECT_GE(t.x, -1) << t.text;
        EXPECT_LE(t.x + t.width, job.m_PageWidth + 1) << t.text;
    }
    // The labels down the left, in table order; column E beside them, and nothing else.
    const SvgText* heading = page.find("Konfiguration");
    const SvgText* e = page.find("E");
    const SvgText* freq = page.find("430,000 MHz");
    const SvgText* power = page.find("100 Watt");
    ASSERT_TRUE(heading && e && freq && power) << page.dump();
    EXPECT_NEAR(e->y, heading->y, 5);
    EXPECT_GT(e->x, heading->x + heading->width);
    EXPECT_LT(freq->y, power->y);
    EXPECT_NEAR(freq->x + freq->width / 2, e->x + e->width / 2, 2);
    double y = heading->y;
    for (int row = 0; row < setup.table.GetNumberRows(); ++row)
    {
        const SvgText* label = page.find(setup.table.GetRowLabelValue(row));
        if (setup.table.GetRowLabelValue(row).empty())
            continue;
        ASSERT_NE(label, nullptr) << row;
        EXPECT_GT(label->y, y) << row;
        y = label->y;
    }
    for (const char* other : {"A", "D", "F"})
        EXPECT_EQ(page.find(other), nullptr) << other;
}

// A limit taken at its band's edge says so on paper too, and still fits its column.
TEST(QuickPrintPages, TablePageNamesTheBandEdgeOfALimit)
{
    PrintSetup setup(2);
    setup.table.SetValue(setup.table.getIndex(0, GridTable::FREQUENCY), 0, "7");
    setup.table.SetValue(setup.table.getIndex(1, GridTable::FREQUENCY), 1, "14,2");
    QuickPrint job("Drucken");
    SvgPage page = renderSvgPage(job, 4);
    EXPECT_NE(page.find(L"32,42 V/m *"), nullptr) << page.dump();
    EXPECT_NE(page.find(L"28,00 V/m"), nullptr) << page.dump();
    const SvgText* note = page.find(L"* Im ganzen Band gilt sein niedrigster Grenzwert, der an "
                                    L"der Bandkante: A: obere Bandkante 7,200 MHz");
    ASSERT_NE(note, nullptr) << page.dump();
    EXPECT_NEAR(note->angle, 0, 0.01);
    EXPECT_LE(note->x + note->width, job.m_PageWidth + 1);
    EXPECT_EQ(page.findContaining("Bandkante 14"), nullptr);
}

namespace
{
// The picture of one plane that the field view draws of its shown data sets with the
// envelopes and radius it holds, framed as a printed page gets it: with key and identification.
wxImage viewPicture(FieldDisplay* display, VIEWS view)
{
    FieldPicture picture;
    for (ReadNEC* d : display->m_NearFields)
        if (d->m_Plot)
            picture.sources.push_back({d, d->getPower(), d->getSafetydB()});
    std::vector<Line2D> borders[3], simpleBorders[3];
    for (int v = 0; v < 3; ++v)
    {
        borders[v] = display->m_Borders[v];
        simpleBorders[v] = display->m_SimpleBorders[v];
        picture.gridEdge[v] = display->m_GridEdge[v];
    }
    picture.borders = borders;
    picture.simpleBorders = simpleBorders;
    picture.radius = display->m_SaveDistance;
    picture.view = view;
    wxBitmap bitmap(800, 380);
    wxMemoryDC dc(bitmap);
    display->drawFieldPicture(dc, picture, true);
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
        display->estimateBorderSimple();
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
        wxString heading;
    } cases[] = {
        {5, {0, 1}, "Konfiguration A"},
        {6, {2, 3}, "Konfiguration B"},
        {7, {0, 1, 2, 3}, L"Erforderlicher Schutzabstand für \"Inverted V\" über alle Bänder"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.page);
        SvgPage page = renderSvgPage(job, c.page);
        ASSERT_EQ(page.images.size(), 3u);
        EXPECT_EQ(page.texts[0].text, c.heading);
        double top = 0; // baseline of the last text above the pictures
        for (const SvgText& t : page.texts)
            if (t.y < page.images[0].y)
                top = std::max(top, t.y);
        const SvgText* footer = page.find(wxString::Format("Seite %d", c.page));
        ASSERT_NE(footer, nullptr);
        std::vector<wxImage> expected = setup.expected(c.shown);
        for (int k = 0; k < 3; ++k)
        {
            SCOPED_TRACE(k);
            const SvgImage& im = page.images[k];
            // As large as the page allows, up to its width, centred, never cut.
            EXPECT_LE(im.h, 1520 + 1);
            EXPECT_GT(im.h, 1300);
            EXPECT_NEAR(im.w, im.h * 800 / 380, 3);
            EXPECT_NEAR(im.x, (3200 - im.w) / 2, 5); // one sheet pixel is two units
            // Stacked without gaps right under the heading lines, above the footer.
            if (k == 0)
            {
                EXPECT_GT(im.y, top);
                EXPECT_LT(im.y, top + 40);
            }
            else
                EXPECT_NEAR(im.y, page.images[k - 1].y + page.images[k - 1].h, 5);
            EXPECT_LT(im.y + im.h, footer->y - 100);
            EXPECT_TRUE(samePicture(im.picture, expected[k])) << "view " << k;
            // Its key at the top right (the swatch for E at the limit) and the identification
            // in dark text along the bottom.
            const wxImage& pic = im.picture;
            auto pixel = [&pic](wxPoint p) {
                return wxColour(pic.GetRed(p.x, p.y), pic.GetGreen(p.x, p.y),
                                pic.GetBlue(p.x, p.y));
            };
            int swatch = 0, ink = 0;
            for (int y = 0; y < pic.GetHeight(); ++y)
                for (int x = pic.GetWidth() * 11 / 20; x < pic.GetWidth(); ++x)
                    swatch += y < pic.GetHeight() / 2 && pixel({x, y}) == wxColour(255, 128, 85);
            for (int y = pic.GetHeight() - 16; y < pic.GetHeight(); ++y)
                for (int x = 0; x < pic.GetWidth() / 2; ++x)
                    ink += pixel({x, y}).Red() < 64;
            EXPECT_GT(swatch, 50);
            EXPECT_GT(ink, 50);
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

// A field page shows what belongs to its configuration only: the window's simplified
// envelope, radius caption, measuring lines and hidden layers stay off the paper, and the
// window keeps all of them.
TEST(QuickPrintPages, FieldPageLeavesTheWindowsExtrasOut)
{
    FieldSetup setup;
    FieldDisplay* display = setup.display;
    QuickPrint clean("Drucken");
    const SvgPage before = renderSvgPage(clean, 6);

    // The window shows the other configuration's simplified envelope and radius, a
    // measurement in every plane, and has the field and the grid switched off.
    setup.fields[2]->m_Plot = setup.fields[3]->m_Plot = false;
    display->estimateBorderSimple();
    ASSERT_GT(display->m_SaveDistance, 0);
    for (int v = 0; v < 3; ++v)
        display->m_Measures[v].push_back({-3, 1, 3, 5});
    display->m_ShowField = display->m_ShowGrid = false;
    const std::vector<Line2D> simple = display->m_SimpleBorders[VIEW_XY];
    const float radius = display->m_SaveDistance;

    QuickPrint job("Drucken");
    const SvgPage after = renderSvgPage(job, 6);
    ASSERT_EQ(before.images.size(), 3u);
    ASSERT_EQ(after.images.size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(samePicture(before.images[k].picture, after.images[k].picture)) << k;

    EXPECT_EQ(display->m_SaveDistance, radius);
    EXPECT_EQ(display->m_SimpleBorders[VIEW_XY].size(), simple.size());
    EXPECT_EQ(display->m_Measures[VIEW_XZ].size(), 1u);
    EXPECT_FALSE(display->m_ShowField || display->m_ShowGrid);
    EXPECT_FALSE(setup.fields[2]->m_Plot || setup.fields[3]->m_Plot);
}

// A configuration without its feed-point power has its fields at 0 W: its page says so in
// place of a distance, and the other configuration's page is unchanged.
TEST(QuickPrintPages, FieldPageWithoutFeedPowerSaysSo)
{
    FieldSetup setup;
    // A loss not entered yet, as in a new column: no feed-point power.
    for (GridTable::ID id : {GridTable::EXTRA_LOSS, GridTable::FEED_POWER})
        GridTableCells::at(setup.table, setup.table.getIndex(1, id), 1)->invalidate();
    setup.list->update();
    QuickPrint job("Drucken");
    const wchar_t* warning = L"Die Speisepunktleistung dieser Konfiguration ist nicht berechnet";
    SvgPage a = renderSvgPage(job, 5);
    SvgPage b = renderSvgPage(job, 6);
    EXPECT_EQ(a.findContaining(warning), nullptr) << a.dump();
    EXPECT_NE(a.findContaining(L"Sicherheitsabstand (vereinfachte Einhüllende): "), nullptr);
    EXPECT_NE(b.findContaining(warning), nullptr) << b.dump();
    EXPECT_EQ(b.findContaining(L"Sicherheitsabstand (vereinfachte Einhüllende): "), nullptr);
}

// The page names the radius computed for its own data sets, and says when the limit is
// reached on the edge of the computed grid: the inverted V's field runs off its grid.
TEST(QuickPrintPages, FieldPageStatesItsRadiusAndAGridTooSmall)
{
    FieldSetup setup;
    QuickPrint job("Drucken");
    SvgPage page = renderSvgPage(job, 5);
    const SvgText* radius = page.findContaining(L"Sicherheitsabstand (vereinfachte Einhüllende): ");
    ASSERT_NE(radius, nullptr) << page.dump();
    setup.expected({0, 1});
    // Rounded up to the centimetre: never stated below what was computed.
    wxString value =
        wxString::Format(": %.2f m", std::ceil(setup.display->m_SaveDistance * 100.0) / 100.0);
    value.Replace(".", ",");
    EXPECT_TRUE(radius->text.EndsWith(value)) << radius->text << " against " << value;

    const bool* edge = setup.display->m_GridEdge;
    EXPECT_TRUE(edge[VIEW_XY] || edge[VIEW_XZ] || edge[VIEW_YZ]);
    const SvgText* warning = page.findContaining(L"am Rand des Rechengitters erreicht");
    ASSERT_NE(warning, nullptr) << page.dump();
    EXPECT_NE(page.find(L"Das Gitter ist zu klein, der Abstand ist nur eine Untergrenze."),
              nullptr);
    for (VIEWS v : {VIEW_XY, VIEW_XZ, VIEW_YZ})
    {
        const wxString name = v == VIEW_XY ? "XY" : v == VIEW_XZ ? "XZ" : "YZ";
        EXPECT_EQ(warning->text.Contains(name), edge[v]) << warning->text;
    }
}

// A page whose distance cannot be computed (a grid too large for the envelope) says so in
// red, where otherwise the distance would stand; the other pages keep theirs.
TEST(QuickPrintPages, FieldPageWithoutItsDistanceSaysSoInRed)
{
    FieldSetup setup;
    for (int i : {0, 1})
    {
        setup.fields[i]->m_MinX = -4e6f;
        setup.fields[i]->m_MaxX = 4e6f;
    }
    QuickPrint job("Drucken");
    const SvgPage page = renderSvgPage(job, 5);
    const SvgText* note = page.findContaining(L"Achtung: Für diese Seite konnte kein");
    ASSERT_NE(note, nullptr) << page.dump();
    EXPECT_TRUE(page.runningText().Contains(L"kein Sicherheitsabstand berechnet werden"));
    EXPECT_EQ(page.findContaining(L"Sicherheitsabstand (vereinfachte"), nullptr);
    EXPECT_NE(renderSvgPage(job, 6).findContaining(L"Sicherheitsabstand (vereinfachte"), nullptr);

    // The note's ink is red, the heading's black.
    const wxImage sheet = renderMemoryPage(job, 5);
    auto inkColours = [&](const SvgText& t, int& red, int& dark) {
        red = dark = 0;
        const int y0 = devY(t.y) - 8, y1 = devY(t.y) + 2;
        for (int y = y0; y <= y1; ++y)
            for (int x = devX(t.x); x < devX(t.x + t.width); ++x)
            {
                const int r = sheet.GetRed(x, y), g = sheet.GetGreen(x, y), b = sheet.GetBlue(x, y);
                red += r > 120 && g < 90 && b < 90;
                dark += r < 90 && g < 90 && b < 90;
            }
    };
    int red = 0, dark = 0;
    inkColours(*note, red, dark);
    EXPECT_GT(red, 20);
    EXPECT_EQ(dark, 0);
    inkColours(page.texts[0], red, dark);
    EXPECT_EQ(red, 0);
    EXPECT_GT(dark, 20);
}

// The printout computes each configuration's radius anyway: a typed near-field distance
// below it is marked on the field page and in the printed table. Cancelling the computation
// leaves the job without it.
TEST(QuickPrintPages, TypedDistanceBelowTheComputedOneIsMarked)
{
    FieldSetup setup;
    setup.table.SetValue(0, GridTable::DISTANCE_NEAR, "0,5");
    setup.table.SetValue(1, GridTable::DISTANCE_NEAR, "20");
    QuickPrint job("Drucken");

    int calls = 0;
    EXPECT_FALSE(job.computeFieldPages([&](int) { return ++calls < 3; }));
    EXPECT_EQ(calls, 3);
    EXPECT_LT(setup.table.computedRadius(0), 0);
    ASSERT_TRUE(job.computeFieldPages(EnvelopeProgress()));
    EXPECT_GT(setup.table.computedRadius(0), 0.5f);
    EXPECT_TRUE(setup.table.nearDistanceTooSmall(0));
    EXPECT_FALSE(setup.table.nearDistanceTooSmall(1));

    const wxString warning = L"Achtung: Der eingetragene Personenschutzabstand, Nahfeld (0,50 m) "
                             L"ist kleiner als der berechnete.";
    EXPECT_TRUE(renderSvgPage(job, 5).runningText().Contains(warning))
        << renderSvgPage(job, 5).dump();
    EXPECT_EQ(renderSvgPage(job, 6).findContaining(L"eingetragene"), nullptr);

    // In the table page the cell of column A is marked, that of column B not.
    SvgPage table = renderSvgPage(job, 4);
    const int row = setup.table.getIndex(0, GridTable::DISTANCE_NEAR);
    const SvgText* label = table.find(setup.table.GetRowLabelValue(row));
    const SvgText* a = table.find("A");
    const SvgText* b = table.find("B");
    ASSERT_TRUE(label && a && b) << table.dump();
    // Just above the label's baseline, in the middle of a column.
    auto fillAt = [&](const SvgText* column) -> wxString {
        const double x = column->x + column->width / 2, y = label->y - 20;
        for (const SvgRect& r : table.rects)
            if (!r.fill.empty() && x > r.x && x < r.x + r.w && y > r.y && y < r.y + r.h)
                return r.fill;
        return "none";
    };
    EXPECT_EQ(fillAt(a), "#FFC0C0");
    EXPECT_NE(fillAt(b), "#FFC0C0");
}

// The field pages say which field quantity their pictures show, and name the older rules
// of any data set saved by an earlier version (values, wires) and wires that are only the
// deck's wire cards; the pictures never run into the footer.
TEST(QuickPrintPages, FieldPagesNameTheFieldQuantity)
{
    PrintSetup setup(2);
    fillConfigs(setup, {{true, true, L"Dipol"}, {true, true, L"Dipol"}});
    setup.createDisplay();
    setup.data(kRowH, 1)->setValueRule(ReadNEC::VALUE_MAJOR_AXIS);
    setup.data(kRowE, 0)->setStructureRule(ReadNEC::STRUCTURE_DECK_WIRES);
    setup.data(kRowH, 0)->setStructureRule(ReadNEC::STRUCTURE_WIRE_BLOCK);
    QuickPrint job("Drucken");
    ASSERT_EQ(job.m_NearFieldPages, 2);

    struct Case
    {
        int page;
        std::vector<wxString> lines;
    };
    const Case cases[] = {
        {5,
         {L"Feldstärke: Effektivwert des Gesamtfeldes",
          L"Drähte E-Feld 14,200 MHz: Drahtkarten (alt, Antenne evtl. unvollständig)",
          L"Drähte H-Feld 14,200 MHz: Drahtkarten ohne Segmentliste (evtl. unvollständig)"}},
        {6,
         {L"Feldstärke E-Feld 14,200 MHz: Effektivwert des Gesamtfeldes",
          L"Feldstärke H-Feld 14,200 MHz: Hauptachse, alte Berechnung (bis 3 dB zu niedrig)"}},
        // The antenna page shows all four sets.
        {7,
         {L"Feldstärke E-Feld 14,200 MHz: Effektivwert des Gesamtfeldes",
          L"Feldstärke H-Feld 14,200 MHz: Effektivwert des Gesamtfeldes",
          L"Feldstärke E-Feld 14,200 MHz: Effektivwert des Gesamtfeldes",
          L"Feldstärke H-Feld 14,200 MHz: Hauptachse, alte Berechnung (bis 3 dB zu niedrig)",
          L"Drähte E-Feld 14,200 MHz: Drahtkarten (alt, Antenne evtl. unvollständig)",
          L"Drähte H-Feld 14,200 MHz: Drahtkarten ohne Segmentliste (evtl. unvollständig)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.page);
        SvgPage page = renderSvgPage(job, c.page);
        std::vector<wxString> named;
        double lowest = 0;
        for (const SvgText& t : page.texts)
        {
            if (t.text.StartsWith(L"Feldstärke") || t.text.StartsWith(L"Drähte"))
            {
                named.push_back(t.text);
                EXPECT_LE(t.x + t.width, job.m_PageWidth);
                lowest = std::max(lowest, t.y);
            }
        }
        EXPECT_EQ(named, c.lines) << page.dump();
        const SvgText* footer = page.find(wxString::Format("Seite %d", c.page));
        ASSERT_NE(footer, nullptr);
        ASSERT_EQ(page.images.size(), 3u);
        EXPECT_GT(page.images[0].y, lowest);
        for (const SvgImage& image : page.images)
        {
            EXPECT_GE(image.x, 0);
            EXPECT_LE(image.x + image.w, job.m_PageWidth + 1);
            EXPECT_LT(image.y + image.h, footer->y - 20 * 3);
        }
    }
}

// Near-field data the user kept after moving the configuration to another band are never
// printed as if they belonged to it.
TEST(QuickPrintPages, FieldPageStatesDataOfAnotherBand)
{
    PrintSetup setup(2);
    fillConfigs(setup, {{true, true, L"Dipol"}, {true, true, L"Dipol"}});
    setup.table.SetValue(0, GridTable::FREQUENCY, "7");
    setup.table.SetValue(1, GridTable::FREQUENCY, "14");
    QuickPrint job("Drucken");
    ASSERT_EQ(job.m_NearFieldPages, 2);

    expectPage(job, 5, {{0, "Konfiguration A"}, {1, "Frequenz: 14,200 MHz"}});
    const SvgPage page = renderSvgPage(job, 5);
    EXPECT_TRUE(page.texts[2].text.StartsWith("ACHTUNG:")) << page.dump();
    EXPECT_TRUE(page.runningText().Contains("Frequenz: 14,200 MHz ACHTUNG: Die Nahfelddaten passen "
                                            "nicht zur Frequenz dieser Konfiguration (7,000 MHz)!"))
        << page.dump();
    expectPage(job, 6, {{0, "Konfiguration B"}}, "ACHTUNG");
}
