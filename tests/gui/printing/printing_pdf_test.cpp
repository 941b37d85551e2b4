// The whole declaration written into a PDF file and read back with poppler's tools.
#include <cstdio>
#include <limits>
#include <regex>

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include "guitest.h"
#include "printtest.h"

namespace
{
// Writes the job with the program's own PDF route and checks its trace line; standard
// output stays empty, for scripts that take the PDF.
void printToPdf(QuickPrint& job, const std::string& path)
{
    // Set up before savePdf runs, so that the line the job traces at its start is caught.
    TraceLines trace;
    testing::internal::CaptureStdout();
    const bool written = savePdf(job, wxString::FromUTF8(path));
    const std::string out = testing::internal::GetCapturedStdout();
    // The result is checked only after the capture has ended, so a failure here doesn't leave
    // standard output redirected. ASSERT_TRUE returns from this helper alone: the calling test
    // goes on and then reads a PDF that may be missing.
    ASSERT_TRUE(written);
    EXPECT_EQ(out, "");
    // Only the start of the trace is compared, so further lines may follow. For a job of seven
    // pages it is "beginning to print document, from page 1 to 7" and a line break.
    const std::string begin =
        wxString::Format("beginning to print document, from page 1 to %d\n", job.m_PageCount)
            .ToStdString();
    EXPECT_EQ(trace.text.compare(0, begin.size(), begin), 0) << trace.text;
}

} // namespace

TEST(QuickPrintPdf, WholeDeclarationPrintsToA4)
{
    InvertedVSetup setup;
    setup.table.AppendCols(); // a third configuration without near fields
    FileIO* io = FileIO::getInstance();
    // Names, street and town carry umlauts and ß, so the checks on sheet 1 also show that such
    // letters survive the way into the PDF and back.
    io->setLastName(L"Müller");
    io->setFirstName(L"Jörg");
    io->setCall("DL1ABC");
    io->setCallClass("A");
    io->setStreet(L"Hauptstraße");
    io->setStreetNumber("12a");
    io->setPLZ("50667");
    io->setCity(L"Köln");
    io->setEmail("dl1abc@example.org");
    io->setLastDate("01.02.2023");
    io->setCount("3");

    QuickPrint job("Drucken");
    // Three sheets of the declaration, one page listing the configurations, one field page each
    // for A and B, and one for the antenna over all bands: 7. The appended third configuration
    // adds no page. The page numbers used below rest on this sum, hence ASSERT.
    ASSERT_EQ(job.m_PageCount, 3 + 1 + 2 + 1);
    TempDir dir;
    std::string pdf = dir.file("anzeige.pdf");
    printToPdf(job, pdf);

    // With 2>&1 the tool's error messages land in the string too and show up when a check fails.
    std::string info = runCommand("pdfinfo '" + pdf + "' 2>&1");
    EXPECT_NE(info.find("Pages:           7\n"), std::string::npos) << info;
    std::smatch size;
    // ASSERT, because std::stod throws on the empty groups of a failed match. The groups point
    // into info, which therefore has to stay alive and unchanged while size is read.
    ASSERT_TRUE(std::regex_search(info, size, std::regex("Page size: +([0-9.]+) x ([0-9.]+) pts")))
        << info;
    // A4 is 210 mm × 297 mm; at 72 points to 25.4 mm that makes 595.28 × 841.89. The smaller
    // number coming first also shows that the sheet stands upright.
    EXPECT_NEAR(std::stod(size[1]), 595.28, 0.5);
    EXPECT_NEAR(std::stod(size[2]), 841.89, 0.5);
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;

    // The number is the page's place in the PDF, counted from 1. The texts may stand anywhere on
    // that page; their order isn't checked.
    struct Page
    {
        int number;
        std::vector<wxString> texts;
    } pages[] = {
        {1,
         {"Anlage 1, Blatt 1 von 3", L"Verordnung über das Nachweisverfahren zur Begrenzung",
          L"Müller, Jörg", L"Hauptstraße, 12a", L"50667, Köln", "DL1ABC", "dl1abc@example.org",
          "01.02.2023", L"(HausNr. / Flur / Flurstück)", L"entbindet", "Seite 1"}},
        {2,
         {"Anlage 1, Blatt 2 von 3", "DL1ABC, " + today(), L"Erklärungen zu § 8 BEMFV",
          L"WattWächter", "Fernfeldberechnung", "Nahfeldberechnung", "Seite 2"}},
        {3,
         {"Anlage 1, Blatt 3 von 3", "Antennendiagramm(e) mit _____", "(Unterschrift)", "Seite 3"}},
        {4,
         {"Konfiguration", "Speisepunktleistung", "E-Nahfelddatei", "inv_v_E", "Seite 4",
          "QUORVELANTIS: Diese Seite verbleibt bei der anzeigenden Station!", today()}},
        {5, {"Konfiguration A", "Frequenz: 7,100 MHz", "Grenzwert E:", "Grenzwert H:", "Seite 5"}},
        {6, {"Konfiguration B", "Seite 6"}},
        {7, {L"Erforderlicher Schutzabstand für \"Inverted V\" über alle Bänder", "Seite 7"}},
    };
    for (const Page& p : pages)
    {
        // All pages share the same check lines, so the page number is attached to each failure
        // message.
        SCOPED_TRACE(p.number);
        wxString text = pdfPageText(pdf, p.number);
        for (const wxString& t : p.texts)
            EXPECT_TRUE(text.Contains(t)) << "[" << t << "] not in: " << text;
    }
    // Each sheet's data stays on its own sheet.
    EXPECT_FALSE(pdfPageText(pdf, 2).Contains(L"Müller"));
    EXPECT_FALSE(pdfPageText(pdf, 1).Contains("QUORVELANTIS"));

    // The field pages carry the three pictures of the views.
    for (int page : {5, 6, 7})
    {
        std::string images = runCommand("pdfimages -list -f " + std::to_string(page) + " -l " +
                                        std::to_string(page) + " '" + pdf + "' 2>&1");
        // Matches one row of the pdfimages table: page, image number, type, then a width of 800
        // and a height of 380 pixels. The leading line break ties the match to the start of a row,
        // and images of another size, masks and the heading don't count.
        std::regex row("\\n +[0-9]+ +[0-9]+ +image +800 +380 ");
        auto count = std::distance(std::sregex_iterator(images.begin(), images.end(), row),
                                   std::sregex_iterator());
        EXPECT_EQ(count, 3) << images;
    }
}

TEST(QuickPrintPdf, ComputedConfigurationGetsItsNecDataPage)
{
    InvertedVSetup setup;
    // The NE card sets the grid the page has to state: 9 × 17 × 9 points from (-6, -12, 0) in
    // steps of 1.5 m. X thus ends at -6 + 8 × 1.5 = 6, Y at -12 + 16 × 1.5 = 12 and Z at 8 × 1.5 =
    // 12.
    const std::string deckE = "CM 40 m inverted V\nCE\nGW 1 9 0.0 -9.5 4.0 0.0 -0.3 10.0 0.001\n"
                              "GE 1\nGN 1\nEX 0 2 1 0 1.0 0.0\nFR 0 1 0 0 7.1 0\n"
                              "NE 0 9 17 9 -6 -12 0 1.5 1.5 1.5\nEN\n";
    std::string deckH = deckE;
    // Only the two letters of the card change, so both decks describe the same antenna and grid.
    // The page is expected to show the NH line as the one difference. If "NE 0" were missing from
    // the deck, replace would throw.
    deckH.replace(deckH.find("NE 0"), 2, "NH");
    GridTableCells::at(setup.table, kRowE, 0)->setNecRun(deckE, "nec2c 1.3");
    GridTableCells::at(setup.table, kRowH, 0)->setNecRun(deckH, "nec2c 1.3");

    QuickPrint job("Drucken");
    // The seven pages of a job without a computed configuration, plus one NEC page for A, whose E
    // and H data share it. That page comes last, as page 8.
    ASSERT_EQ(job.m_PageCount, 3 + 1 + 2 + 1 + 1);
    EXPECT_EQ(job.countPages(PrintPage::NEC_DATA), 1);
    TempDir dir;
    const std::string pdf = dir.file("anzeige.pdf");
    printToPdf(job, pdf);

    // Where the highest E field lies, found from two other planes than the page uses.
    const ReadNEC* e = setup.data(kRowE, 0);
    // First the plane over X and Y gives bx and by, then the column at by gives bz, so the second
    // search depends on the first. The strict comparison keeps the lowest index when values are
    // equal.
    unsigned bx = 0, by = 0, bz = 0;
    for (unsigned i = 0; i < e->getNumX(); ++i)
        for (unsigned j = 0; j < e->getNumY(); ++j)
            if (e->getRawValueXY(i, j) > e->getRawValueXY(bx, by))
                bx = i, by = j;
    for (unsigned k = 0; k < e->getNumZ(); ++k)
        if (e->getRawValueYZ(by, k) > e->getRawValueYZ(by, bz))
            bz = k;
    // The offsets and the step repeat those of the NE card and have to change along with it. With
    // indices 4, 8 and 6 the text becomes "bei X = 0,00 m, Y = 0,00 m, Z = 9,00 m" after both
    // replacements.
    wxString where = wxString::Format("bei X = %.2f m; Y = %.2f m; Z = %.2f m", -6 + 1.5 * bx,
                                      -12 + 1.5 * by, 1.5 * bz);
    where.Replace(".", ","); // printed with decimal commas
    where.Replace(";", ",");

    const wxString sheet3 = pdfPageText(pdf, 3);
    // The space after "Seite" matters: it demands the singular for the one NEC page, as "Seiten"
    // would not match.
    EXPECT_TRUE(sheet3.Contains("NEC-Berechnungsdaten mit _____ Seite ")) << sheet3;
    EXPECT_TRUE(sheet3.Contains("insgesamt: _____ Seiten")) << sheet3;
    const wxString page = pdfPageText(pdf, 8);
    // Each entry is made a wxString because a braced list in a range-based for needs elements of
    // one type.
    for (const wxString& t :
         {wxString("NEC-Berechnungsdaten der Konfiguration A"),
          wxString("Rechenprogramm: nec2c 1.3"), wxString("Frequenz: 7,100 MHz"),
          wxString("Gitter: X -6,00 m bis 6,00 m, Y -12,00 m bis 12,00 m, Z 0,00 m bis 12,00 m"),
          wxString(L"Gitterabstand: 1,500 m, 9 × 17 × 9 Punkte"),
          wxString(L"Höchste elektrische Feldstärke:"), where,
          wxString(L"Höchste magnetische Feldstärke:"), wxString("CM 40 m inverted V"),
          wxString("GW 1 9 0.0 -9.5 4.0 0.0 -0.3 10.0 0.001"),
          wxString("NE 0 9 17 9 -6 -12 0 1.5 1.5 1.5"),
          wxString(L"NH 0 9 17 9 -6 -12 0 1.5 1.5 1.5 (für das H-Feld statt NE)"),
          wxString("Seite 8")})
        EXPECT_TRUE(page.Contains(t)) << "[" << t << "] not in: " << page;
    // The other configuration was loaded from files: no page of its own.
    EXPECT_FALSE(page.Contains("Konfiguration B"));
}

// A described antenna is named on its NEC page with its values and what the engine said;
// one standing on the ground has no free-space gain, and an SWR no match brings down says so.
TEST(QuickPrintPdf, DescribedAntennaIsNamedOnItsNecPage)
{
    InvertedVSetup setup;
    AntennaDescription v;
    v.key = "invertedv";
    // Values are kept as text, with a point or a comma as decimal mark; the page is expected to
    // print both with a comma, "7,1 MHz" as well as "20,5 m".
    v.values = {{"mhz", "7.1"}, {"laenge", "20,5"}, {"hoehe", "10.5"}, {"boden", "gut"},
                {"er", "20"},   {"sigma", "0.03"},  {"anpassung", "1"}};
    v.analysed = true;
    v.analysis.resistance = 45.24;
    v.analysis.reactance = -12.31;
    v.analysis.swr = 1.456;
    v.analysis.matchRatio = 1;
    // The second number is an angle from the vertical: 38 is printed as 90 - 38 = 52° elevation,
    // and the 90 of the free-space gain below as 0°. The closing true lets the page name the
    // backward gain of -1.5 dBi.
    v.analysis.ground = {6.904, 38, 90, -1.5, true};
    v.analysis.hasFreeSpace = true;
    v.analysis.freeSpace = {2.154, 90, 0, 0, false};
    AntennaDescription g;
    g.key = "vertikal";
    // A height of 0 puts the antenna on the ground, and "ideal" ground must keep the permittivity
    // off the page although a value for it is given here.
    g.values = {{"mhz", "7.1"}, {"hoehe", "0"},    {"boden", "ideal"},
                {"er", "1"},    {"verlust", "15"}, {"anpassung", "0"}};
    g.analysed = true;
    g.analysis.resistance = -2;
    g.analysis.reactance = 30;
    // An infinite SWR has to appear as "nicht anpassbar", not as a number.
    g.analysis.swr = std::numeric_limits<double>::infinity();
    g.analysis.matchRatio = 0.5;
    g.analysis.ground = {1, 80, 0, 0, false};
    // Both configurations get the same deck, so the differences expected between pages 8 and 9
    // come from the antenna descriptions.
    const std::string deck = "CM V\nCE\nGW 1 9 0 -9.5 4 0 -0.3 10 0.001\nGE 1\nEN\n";
    for (int col : {0, 1})
    {
        // Only the E field's cell receives a run and a description; that is enough for a NEC page,
        // as the count of two below shows.
        GridData* e = GridTableCells::at(setup.table, kRowE, col);
        e->setNecRun(deck, "nec2c 1.3");
        e->setAntenna(col == 0 ? v : g);
    }

    QuickPrint job("Drucken");
    ASSERT_EQ(job.countPages(PrintPage::NEC_DATA), 2);
    TempDir dir;
    const std::string pdf = dir.file("anzeige.pdf");
    printToPdf(job, pdf);
    struct Page
    {
        int number;
        // The absent texts must not occur on the page: page 9 has neither ground constants nor a
        // backward gain to report.
        std::vector<wxString> texts, absent;
    } pages[] = {
        {8,
         {L"Antenne aus Vorlage: Inverted V",
          L"Frequenz: 7,1 MHz; Drahtlänge: 20,5 m; Höhe der Spitze: 10,5 m; Boden: sehr guter Boden; "
          L"Permittivität εr: 20; Leitfähigkeit σ: 0,03 S/m; Anpassung auf 50 Ω: 1:1",
          L"Impedanz am Speisepunkt: (45,2 − j12,3) Ω",
          L"SWR auf 50 Ω nach der Anpassung 1:1: 1,46",
          L"Größter Gewinn über Grund: 6,90 dBi bei 52° Erhebung, Azimut 90° (rückwärts -1,50 dBi)",
          L"Gewinn im Freiraum: 2,15 dBi bei 0° Erhebung, Azimut 0°",
          L"Die Speiseleitung ist nicht Teil des Modells", L"CM V"},
         {}},
        {9,
         {L"Antenne aus Vorlage: Vertikal λ/4 mit Radials",
          L"Höhe des Fußpunkts: 0 m; Verlustwiderstand: 15 Ω; Boden: ideal leitend",
          L"abgestimmt auf den Widerstand am Speisepunkt",
          L"Impedanz am Speisepunkt: (-2,0 + j30,0) Ω",
          L"SWR auf 50 Ω nach der Anpassung 0,5:1: nicht anpassbar",
          L"Gewinn im Freiraum: entfällt, die Antenne steht auf dem Boden"},
         {L"Permittivität", L"rückwärts"}},
    };
    for (const Page& p : pages)
    {
        SCOPED_TRACE(p.number);
        const wxString text = pdfPageText(pdf, p.number);
        for (const wxString& t : p.texts)
            EXPECT_TRUE(text.Contains(t)) << "[" << t << "] not in: " << text;
        for (const wxString& t : p.absent)
            EXPECT_FALSE(text.Contains(t)) << t;
        // Comparing with an empty list, rather than asking for its size, makes a failure print the
        // words that run over.
        EXPECT_EQ(pdfWordsPastRightEdge(pdf, p.number), std::vector<std::string>());
    }
}

// Notes the program writes onto the documentation pages, and what the user typed into them
// (antenna names, deck comments), are broken into lines rather than run off the paper.
TEST(QuickPrintPdf, LongNotesStayOnThePaper)
{
    InvertedVSetup setup;
    const wxString antenna =
        L"Inverted V für 40 m und 80 m am Mast hinter dem Haus, Speisung über 25 m Koaxkabel";
    // Both configurations carry the same name, and the page count below holds a single page over
    // all bands for them.
    setup.antenna(0, antenna);
    setup.antenna(1, antenna);
    // 0.1 m is less than the computed near-field distance, which brings up the warning on page 5.
    // The 14 MHz entered for the second configuration no longer fits its near-field data and
    // brings up the one on page 6.
    setup.table.SetValue(0, GridTable::DISTANCE_NEAR, "0,1");
    setup.table.SetValue(1, GridTable::FREQUENCY, "14");
    const std::string comment =
        "CM Inverted V fuer das 40-m-Band, Schenkel je 10 m, Spitze auf 10 m Hoehe, Enden auf "
        "4 m, Speisung in der Mitte ueber einen Strombalun 1:1 und 25 m Koaxialkabel";
    const std::string deckE = comment + "\nCE\nGW 1 9 0.0 -9.5 4.0 0.0 -0.3 10.0 0.001\n"
                                        "GE 1\nGN 1\nEX 0 1 5 0 1.0 0.0\nFR 0 1 0 0 7.1 0\n"
                                        "NE 0 9 17 9 -6 -12 0 1.5 1.5 1.5\nEN\n";
    GridTableCells::at(setup.table, kRowE, 0)->setNecRun(deckE, "nec2c 1.3");

    QuickPrint job("Drucken");
    ASSERT_EQ(job.m_PageCount, 3 + 1 + 2 + 1 + 1);
    TempDir dir;
    const std::string pdf = dir.file("anzeige.pdf");
    printToPdf(job, pdf);

    // Each note stands here in one piece, so a match needs its whole wording on the page, not just
    // as much as fits on the first line.
    struct Page
    {
        int number;
        wxString note;
    } pages[] = {
        {5, L"Achtung: Der eingetragene Personenschutzabstand, Nahfeld (0,10 m) ist kleiner als "
            L"der berechnete."},
        {6, "ACHTUNG: Die Nahfelddaten passen nicht zur Frequenz dieser Konfiguration "
            "(14,000 MHz)!"},
        {7, L"Erforderlicher Schutzabstand für \"" + antenna + L"\" über alle Bänder"},
        {8, wxString::FromUTF8(comment)},
    };
    for (const Page& p : pages)
    {
        SCOPED_TRACE(p.number);
        EXPECT_TRUE(pdfPageText(pdf, p.number).Contains(p.note)) << pdfPageText(pdf, p.number);
        // Finding the wording doesn't tell where it was printed; this check adds that no word lies
        // beyond the right edge.
        EXPECT_EQ(pdfWordsPastRightEdge(pdf, p.number), std::vector<std::string>());
    }
}

TEST(QuickPrintPdf, FailedWriteLeavesNoFileAndKeepsTheOldOne)
{
    PrintSetup setup(1);
    QuickPrint job("Drucken");
    TempDir dir;

    // One capture spans both failing calls. It has to end before printToPdf starts its own, since
    // googletest allows a single capture of standard output at a time.
    testing::internal::CaptureStdout();
    // A folder that does not exist, and a name that is a folder.
    EXPECT_FALSE(savePdf(job, wxString::FromUTF8(dir.file("fehlt/anzeige.pdf"))));
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(dir.file("ordner.pdf"))));
    EXPECT_FALSE(savePdf(job, wxString::FromUTF8(dir.file("ordner.pdf"))));
    testing::internal::GetCapturedStdout();
    // Exists is true for files and folders alike, so this shows that the missing parent folder
    // wasn't created either.
    EXPECT_FALSE(wxFileName::Exists(wxString::FromUTF8(dir.file("fehlt"))));
    EXPECT_TRUE(wxDirExists(wxString::FromUTF8(dir.file("ordner.pdf"))));
    wxArrayString left;
    // The search goes down into subfolders, so a partly written file would be found there as well.
    // left[0] is read only if the check fails, when the list has an entry.
    wxDir::GetAllFiles(wxString::FromUTF8(dir.path()), &left);
    EXPECT_TRUE(left.empty()) << left[0];

    // A written PDF replaces the old file as a whole.
    const std::string pdf = dir.file("anzeige.pdf");
    // The old content is no PDF, so the signature and the title read below can come only from the
    // new file.
    ASSERT_TRUE(writeFileBytes(pdf, "alt"));
    printToPdf(job, pdf);
    EXPECT_EQ(readFileBytes(pdf).compare(0, 5, "%PDF-"), 0);
    EXPECT_NE(
        runCommand("pdfinfo '" + pdf + "' 2>&1").find("Title:           Anzeige nach § 9 BEMFV"),
        std::string::npos);
}
