// The three form sheets: their texts, the station data in place and the crosses.
#include <optional>

#include <gtest/gtest.h>

#include "guitest.h"
#include "printtest.h"

namespace
{
// Calls each setter on the one shared FileIO instance, in list order, so values stay in force for
// later calls and a setter listed twice keeps its last value. Tests therefore declare a
// FileIOGuard before the first call.
void setStation(const std::vector<std::pair<StationSetter, wxString>>& values)
{
    for (const auto& v : values)
        (FileIO::getInstance()->*v.first)(v.second);
}

// A complete operator with a station elsewhere.
void fillOperator()
{
    // No setter of the station address is called here, so a test that needs a separate location
    // adds it with a second setStation call. The names, streets and cities with umlauts also put
    // non-ASCII text through the printing.
    setStation({{&FileIO::setLastName, L"Müller"},
                {&FileIO::setFirstName, L"Jörg"},
                {&FileIO::setCall, "DL1ABC"},
                {&FileIO::setCallClass, "A"},
                {&FileIO::setStreet, L"Hauptstraße"},
                {&FileIO::setStreetNumber, "12a"},
                {&FileIO::setPLZ, "12345"},
                {&FileIO::setCity, L"Köln"},
                {&FileIO::setPhoneNumber, "0221 123456"},
                {&FileIO::setEmail, "dl1abc@example.org"},
                {&FileIO::setCount, "2"}});
}

// The texts of a page that are not rules of dots or underscores.
std::vector<wxString> words(const SvgPage& page)
{
    // A text is dropped only if it consists wholly of dots and underscores. A blank counts as
    // another character, so a rule with leading blanks, such as the file name line ending in ".xml
    // ", stays in the list.
    std::vector<wxString> out;
    for (const SvgText& t : page.texts)
    {
        wxString s = t.text;
        if (!s.empty() && s.find_first_not_of("._") != wxString::npos)
            out.push_back(s);
    }
    return out;
}

// Checks that the expected texts appear in this order (other texts may lie between).
void expectInOrder(const SvgPage& page, const std::vector<wxString>& expected)
{
    // The order compared is that of page.texts, not the position on the paper. Since words() drops
    // pure rules, an expected text made only of underscores could not be found here.
    std::vector<wxString> got = words(page);
    size_t at = 0;
    for (const wxString& e : expected)
    {
        // Texts must match whole, including leading and trailing blanks. The search starts one
        // past the last match, so a text listed twice, like the two "____________________________
        // mit _____ Seiten" rows of sheet three, must also occur twice on the page.
        auto it = std::find(got.begin() + at, got.end(), e);
        // A fatal assertion leaves only this helper: the first missing text ends the comparison,
        // while the calling test carries on with its next checks.
        ASSERT_NE(it, got.end()) << "missing or out of order: [" << e << "]\n" << page.dump();
        at = size_t(it - got.begin()) + 1;
    }
}

// The 3 mm box in front of a text line, standing on its baseline: nullopt when there is
// none, else whether it is crossed.
std::optional<bool> boxBefore(const SvgPage& page, const wxString& text)
{
    // An absent text and a text without a box both give nullopt. Callers compare with
    // std::optional<bool>(false) where a box must be there but empty, so a vanished box does not
    // pass as an uncrossed one.
    const SvgText* t = page.find(text);
    if (!t)
        return std::nullopt;
    for (const SvgRect& r : page.rects)
    {
        // Coordinates have 20 units to the millimetre and y grows downwards, so the box is 60 by
        // 60 and its lower edge is r.y + r.h. For a text at x 180 with baseline 1000, the box
        // matches at x 180, y 940. It shares the text's x because the leading blanks of the text
        // leave room for it.
        if (std::abs(r.w - 60) > 1 || std::abs(r.h - 60) > 1 || std::abs(r.x - t->x) > 1 ||
            std::abs(r.y + r.h - t->y) > 2)
            continue;
        // A cross is two lines from corner to corner: "down" runs from top left to bottom right,
        // "up" from bottom left to top right. Both are recognised only when drawn starting from
        // the left edge.
        int diagonals = 0;
        for (const SvgLine& l : page.lines)
        {
            bool down = std::abs(l.x1 - r.x) < 1 && std::abs(l.y1 - r.y) < 1 &&
                        std::abs(l.x2 - r.x - r.w) < 1 && std::abs(l.y2 - r.y - r.h) < 1;
            bool up = std::abs(l.x1 - r.x) < 1 && std::abs(l.y1 - r.y - r.h) < 1 &&
                      std::abs(l.x2 - r.x - r.w) < 1 && std::abs(l.y2 - r.y) < 1;
            diagonals += down || up;
        }
        // The first box that fits decides. Exactly two diagonals count as crossed; a single
        // stroke, or a cross drawn twice over with four, gives false.
        return diagonals == 2;
    }
    return std::nullopt;
}

// An entry written over the line of a text: at x, its baseline above the text's.
void expectEntryOnLine(const SvgPage& page, const wxString& entry, double x, const wxString& line)
{
    const SvgText* e = page.find(entry);
    const SvgText* l = page.find(line);
    // Stops before either pointer is used, and prints the whole page so that the text actually
    // drawn can be compared.
    ASSERT_TRUE(e && l) << "[" << entry << "] / [" << line << "]\n" << page.dump();
    EXPECT_NEAR(e->x, x, 1) << entry;
    // Smaller y is higher on the page. The entry's baseline must lie above that of the line, but
    // by less than 120 units, which is 6 mm, so an entry that slipped into the row above fails.
    EXPECT_LT(e->y, l->y) << entry;
    EXPECT_GT(e->y, l->y - 120) << entry;
}
} // namespace

// Checks the sheet in two passes: first that the texts are all there in drawing order, then where
// the important ones stand. The order alone would not notice an entry printed over the wrong
// caption.
TEST(QuickPrintForm, SheetOneCarriesTheFormAndTheOperator)
{
    FileIOGuard guard;
    fillOperator();
    // Every station field differs from the operator's, so an address printed in the wrong block
    // shows up as a wrong text.
    setStation({{&FileIO::setStationStreet, "Am Funkturm"},
                {&FileIO::setStationStreetNumber, "7"},
                {&FileIO::setStationPLZ, "54321"},
                {&FileIO::setStationCity, L"Bergdorf-Süd"}});
    QuickPrint job("Drucken");
    SvgPage page = renderSvgPage(job, 1);

    // In the location row the caption is drawn before its entry, in the operator rows after it,
    // although the entry stands above the caption in both.
    expectInOrder(page, {
                            "Anlage 1, Blatt 1 von 3 ",
                            "Anzeige einer ortsfesten Amateurfunkanlage nach der",
                            L"Verordnung über das Nachweisverfahren zur Begrenzung "
                            L"elektromagnetischer",
                            "Felder",
                            L"(nach § 9 BEMFV)",
                            "Standort der ortsfesten Amateurfunkanlage:",
                            L"(Straße / Gemarkung)",
                            "Am Funkturm",
                            L"(HausNr. / Flur / Flurstück)",
                            "7",
                            "(PLZ)",
                            "54321",
                            "(Ort)",
                            L"Bergdorf-Süd",
                            "Betreiber der ortsfesten Amateurfunkanlage:",
                            L"Müller, Jörg",
                            "(Name, Vorname)",
                            L"Hauptstraße, 12a",
                            L"(Straße, Hausnummer)",
                            L"12345, Köln",
                            "(PLZ, Ort)",
                            "DL1ABC",
                            "(Rufzeichen)",
                            "0221 123456",
                            "(Telefon)*",
                            "dl1abc@example.org",
                            "(E-Mail)*",
                            "A",
                            "(Amateurfunkzeugnisklasse)",
                            "        Erste Anzeige der o.g. ortsfesten Amateurfunkanlage.",
                            "        Die o.g. ortsfeste Amateurfunkanlage wurde bisher ____ mal",
                            L"        angezeigt.",
                            "        Diese Anzeige ersetzt die vom: ____________ ",
                            L"Die mit* gekennzeichneten Felder sind freiwillige Angaben, alle "
                            L"anderen Angaben müssen vollständig sein. Fehlende Angaben",
                            L"führen zur Nichtannahme der Anzeige.",
                            L"Die vorformulierten Erklärungen dürfen nicht ergänzt oder "
                            L"verändert werden.",
                            "Der Einsatz von speziell zur Anzeige angebotenen Softwarehilfen "
                            "entbindet den Anzeigenden nicht von seiner Verantwortung",
                            L"für die Richtigkeit seiner Angaben.",
                            "Seite 1",
                        });

    // Title lines centred, sheet number right-aligned.
    for (const char* centred : {"Anzeige einer ortsfesten Amateurfunkanlage nach der", "Felder"})
    {
        // Centring is tested on the middle of the text: its left edge plus half its width must be
        // half the page width, within 2 units or 0.1 mm.
        const SvgText* t = page.find(centred);
        EXPECT_NEAR(t->x + t->width / 2, job.m_PageWidth / 2, 2) << centred;
    }
    // The trailing blank belongs to the text that is looked up. Right alignment means that left
    // edge plus width meets the page width.
    const SvgText* sheet = page.find("Anlage 1, Blatt 1 von 3 ");
    EXPECT_NEAR(sheet->x + sheet->width, job.m_PageWidth, 1);

    // The location row: four entries on one line over their rules, captions below.
    expectEntryOnLine(page, "Am Funkturm", 0, L"(Straße / Gemarkung)");
    // Positions are written as millimetres times 20, so 61 * 20 puts the house number at 1220
    // units.
    expectEntryOnLine(page, "7", 61 * 20, L"(HausNr. / Flur / Flurstück)");
    expectEntryOnLine(page, "54321", 107 * 20, "(PLZ)");
    expectEntryOnLine(page, L"Bergdorf-Süd", 127 * 20, "(Ort)");
    // These captions do not start where their entries do: "(PLZ)" begins 5 mm to the right of the
    // postal code at 107 mm, "(Ort)" 13 mm to the right of the city at 127 mm.
    EXPECT_NEAR(page.find("(PLZ)")->x, 112 * 20, 1);
    EXPECT_NEAR(page.find("(Ort)")->x, 140 * 20, 1);

    // Operator columns; the call-sign class shares the call sign's line.
    expectEntryOnLine(page, L"Müller, Jörg", 0, "(Name, Vorname)");
    expectEntryOnLine(page, "DL1ABC", 0, "(Rufzeichen)");
    expectEntryOnLine(page, "0221 123456", 105 * 20, "(Telefon)*");
    expectEntryOnLine(page, "A", 105 * 20, "(Amateurfunkzeugnisklasse)");
    // Equal baselines prove the shared line; expectEntryOnLine alone only ties each entry to its
    // own caption.
    EXPECT_NEAR(page.find("(Amateurfunkzeugnisklasse)")->y, page.find("(Rufzeichen)")->y, 1);

    // The footer without the note. (The count over its placeholder: below.)
    EXPECT_EQ(page.findContaining("QUORVELANTIS"), nullptr);

    // The small print on its grey panel.
    const SvgText* small = page.findContaining("Die mit* gekennzeichneten");
    // The panel is picked by its fill and its height of 600 units, or 30 mm. If several rectangles
    // fit, the last one is used.
    const SvgRect* panel = nullptr;
    for (const SvgRect& r : page.rects)
        if (r.fill == "#DEDEDE" && std::abs(r.h - 600) < 1)
            panel = &r;
    ASSERT_NE(panel, nullptr);
    EXPECT_NEAR(panel->w, job.m_PageWidth, 1);
    // The small print is set in by 25 units, or 1.25 mm. Its first baseline must lie below the
    // panel's top and its last above the bottom, which holds the whole block inside.
    EXPECT_NEAR(small->x, 25, 1);
    EXPECT_GT(small->y, panel->y);
    EXPECT_LT(page.find(L"für die Richtigkeit seiner Angaben.")->y, panel->y + panel->h);
}

// Each of the four location fields falls back by itself. With only street and postal code given
// for the station, the row reads "Am Funkturm", "12a", "54321", "Köln": the number and the city
// come from the operator.
TEST(QuickPrintForm, StationLocationFallsBackToTheOperatorFieldByField)
{
    struct Case
    {
        const char* name;
        // Only the fields listed are set on top of the operator; an empty list leaves the whole
        // location to the fallback.
        std::vector<std::pair<StationSetter, wxString>> station;
        std::vector<wxString> shown; // street, number, postal code, city
    } cases[] = {
        {"no station address", {}, {L"Hauptstraße", "12a", "12345", L"Köln"}},
        {"only the station city",
         {{&FileIO::setStationCity, "Bergdorf"}},
         {L"Hauptstraße", "12a", "12345", "Bergdorf"}},
        {"street and postal code",
         {{&FileIO::setStationStreet, "Am Funkturm"}, {&FileIO::setStationPLZ, "54321"}},
         {"Am Funkturm", "12a", "54321", L"Köln"}},
    };
    const wxString captions[] = {L"(Straße / Gemarkung)", L"(HausNr. / Flur / Flurstück)", "(PLZ)",
                                 "(Ort)"};
    // Left edges of the four entries in page units. The index is shared with captions and with
    // Case::shown, so all three must keep the order street, number, postal code, city.
    const double ruleX[] = {0, 61 * 20, 107 * 20, 127 * 20};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made anew in each round, ahead of the setters, because the cases set different station
        // fields on the same shared object.
        FileIOGuard guard;
        fillOperator();
        setStation(c.station);
        QuickPrint job("Drucken");
        SvgPage page = renderSvgPage(job, 1);
        for (int i = 0; i < 4; ++i)
        {
            // The operator's own row also shows the street, so look only above it.
            const SvgText* caption = page.find(captions[i]);
            ASSERT_NE(caption, nullptr);
            bool found = false;
            // One fitting text is enough: right wording, left edge on the rule, and baseline less
            // than 6 mm above the caption.
            for (const SvgText& t : page.texts)
                found |= t.text == c.shown[i] && std::abs(t.x - ruleX[i]) < 1 && t.y < caption->y &&
                         t.y > caption->y - 120;
            EXPECT_TRUE(found) << c.shown[i] << "\n" << page.dump();
        }
    }
}

// An empty last date crosses the box for a first declaration; a date crosses the one for a
// repeated declaration and is itself written on the "ersetzt" line. Both rounds check both boxes,
// so crossing both or neither fails.
TEST(QuickPrintForm, LastDateDecidesBetweenFirstAndRepeatedDeclaration)
{
    const wxString first = "        Erste Anzeige der o.g. ortsfesten Amateurfunkanlage.";
    const wxString repeated = "        Die o.g. ortsfeste Amateurfunkanlage wurde bisher ____ mal";
    const wxString replaces = "        Diese Anzeige ersetzt die vom: ____________ ";
    for (const wxString& lastDate : {wxString(), wxString("01.02.2023")})
    {
        SCOPED_TRACE(lastDate);
        FileIOGuard guard;
        fillOperator();
        // The count stays "2" from fillOperator() in both rounds. Only the date changes, so it
        // alone must decide whether the count is printed.
        FileIO::getInstance()->setLastDate(lastDate);
        QuickPrint job("Drucken");
        SvgPage page = renderSvgPage(job, 1);
        EXPECT_EQ(boxBefore(page, first), std::optional<bool>(lastDate.empty())) << page.dump();
        EXPECT_EQ(boxBefore(page, repeated), std::optional<bool>(!lastDate.empty()));
        // This row has no box of its own; it belongs to the repeated declaration above it.
        EXPECT_EQ(boxBefore(page, replaces), std::nullopt);
        // The row starts 9 mm from the left, and boxBefore() ties the box to the same edge. The
        // date goes at 79 mm and the count at 116 mm, over the underscores inside their lines.
        EXPECT_NEAR(page.find(first)->x, 9 * 20, 1);
        if (!lastDate.empty())
            expectEntryOnLine(page, lastDate, 79 * 20, replaces);
        // The count of earlier declarations ("2") stands only beside its ticked box.
        if (lastDate.empty())
            EXPECT_EQ(page.find("2"), nullptr) << page.dump();
        else
            expectEntryOnLine(page, "2", 116 * 20, repeated);
    }
}

TEST(QuickPrintForm, SheetTwoDeclarationsAndMethods)
{
    FileIOGuard guard;
    fillOperator();
    // No configuration is added to the job, which is why the far-field row is the crossed one
    // further down.
    QuickPrint job("Drucken");
    SvgPage page = renderSvgPage(job, 2);
    expectInOrder(page, {
                            "Anlage 1, Blatt 2 von 3 ",
                            "DL1ABC, " + today(),
                            "Rufzeichen, Datum",
                            L"Erklärungen zu § 8 BEMFV",
                            "Personenschutz",
                            L"Hiermit erkläre ich,",
                            L"dass der größte für meine ortsfeste Amateurfunkanlage "
                            L"erforderliche standortbezo-",
                            "gene Sicherheitsabstand innerhalb des von mir kontrollierbaren "
                            "Bereiches endet.",
                            L"Weiter erkläre ich, dass beim Betrieb meiner ortsfesten "
                            L"Amateurfunkanlage die in ",
                            L"der Konfiguration angegebenen Werte nicht überschritten werden.",
                            L"Ich habe eine maßstäbliche Skizze (ggf. mehrere) des von mir "
                            L"kontrollierbaren Berei-",
                            L"ches als Anlage beigefügt. In die Skizze(n) habe ich alle "
                            L"relevanten standortbezoge-",
                            L"nen Sicherheitsabstände eingezeichnet.",
                            "Sonstige Angaben",
                            L"1. Die Sicherheitsabstände habe ich ermittelt mit",
                            L"         WattWächter",
                            "         Vereinfachtes Bewertungsverfahren (Studie der BNetzA)",
                            L"         Feldstärkemessung",
                            "         Fernfeldberechnung",
                            "         Nahfeldberechnung",
                            L"2. Bei Verwendung von WattWächter",
                            L"         Die von WattWächter für diese Anzeige erzeugte XML-Datei",
                            L"         werde ich auf Anforderung der BNetzA zur Verfügung "
                            "stellen. ",
                            "Seite 2",
                        });
    EXPECT_NE(page.find("         _____________________.xml "), nullptr);
    EXPECT_NEAR(page.find("Personenschutz")->x, 0, 1);
    // Headings start at the left edge, while the body of the declarations, continuation lines
    // included, is set in by 100 units, or 5 mm.
    EXPECT_NEAR(page.find("gene Sicherheitsabstand innerhalb des von mir kontrollierbaren "
                          "Bereiches endet.")
                    ->x,
                100, 1);

    // Without near fields only the far-field calculation is crossed.
    struct Row
    {
        // The leading blanks are part of the text and must match exactly, or the row is not found
        // and boxBefore() yields nullopt.
        const wchar_t* text;
        bool crossed;
    } rows[] = {
        {L"         WattWächter", false},
        {L"         Vereinfachtes Bewertungsverfahren (Studie der BNetzA)", false},
        {L"         Feldstärkemessung", false},
        {L"         Fernfeldberechnung", true},
        {L"         Nahfeldberechnung", false},
        {L"         ________", false},
        {L"         Die von WattWächter für diese Anzeige erzeugte XML-Datei", false},
    };
    for (const Row& r : rows)
    {
        // Uncrossed rows are checked too, so a missing box fails just as a wrong cross does.
        EXPECT_EQ(boxBefore(page, r.text), std::optional<bool>(r.crossed)) << r.text;
        EXPECT_NEAR(page.find(r.text)->x, 6 * 20, 1);
    }
    EXPECT_EQ(page.findContaining("QUORVELANTIS"), nullptr);
}

// Without near fields the documentation row is still crossed but carries the page count 0, while
// the rows for antenna diagrams and configuration stay uncrossed.
TEST(QuickPrintForm, SheetThreeDocumentationWithoutNearFields)
{
    FileIOGuard guard;
    fillOperator();
    QuickPrint job("Drucken");
    SvgPage page = renderSvgPage(job, 3);
    const wxString docs = L"         Dokumentation über die Einhaltung der Anforderungen nach "
                          L"§ 8 Abs. 2 und 3";
    const wxString diagrams = "         Antennendiagramm(e) mit _____ Seiten";
    expectInOrder(page, {
                            "Anlage 1, Blatt 3 von 3 ",
                            "DL1ABC, " + today(),
                            "Rufzeichen, Datum",
                            "3. Angaben zur bereitzuhaltenden Dokumentation",
                            "Die nach BEMFV geforderte Dokumentation besteht aus:",
                            docs,
                            "         mit _____Seiten",
                            "0",
                            diagrams,
                            "         Lageplan und ggf. Bauzeichnung mit _____ Seiten",
                            "         Konfiguration der Funkanlage mit _____ Seiten",
                            "         ____________________________ mit _____ Seiten",
                            "         ____________________________ mit _____ Seiten",
                            "Diese Anzeige umfasst insgesamt: _____ Seiten",
                            "(Unterschrift)",
                            "Seite 3",
                        });
    EXPECT_EQ(boxBefore(page, docs), std::optional<bool>(true));
    EXPECT_EQ(boxBefore(page, diagrams), std::optional<bool>(false));
    EXPECT_EQ(boxBefore(page, "         Lageplan und ggf. Bauzeichnung mit _____ Seiten"),
              std::optional<bool>(true));
    EXPECT_EQ(boxBefore(page, "         Konfiguration der Funkanlage mit _____ Seiten"),
              std::optional<bool>(false));
    // The count stands 24 mm from the left, on the second line of the documentation entry rather
    // than on the line with its box.
    expectEntryOnLine(page, "0", 24 * 20, "         mit _____Seiten");
    // No page count on the diagram row without near fields.
    const SvgText* row = page.find(diagrams);
    // Looks for any text starting at 68 mm within 6 mm above or below the row's baseline, whatever
    // it says, so a stray "0" would be caught as well.
    for (const SvgText& t : page.texts)
        EXPECT_FALSE(std::abs(t.x - 68 * 20) < 1 && std::abs(t.y - row->y) < 120) << t.text;

    // The signature rule 65 mm long above its caption.
    const SvgText* signature = page.find("(Unterschrift)");
    // The rule consists only of underscores, so words() leaves it out and expectInOrder() cannot
    // check it. It is found by its place instead: less than 6 mm above the caption. StartsWith
    // also keeps out empty texts, which contain no other character either.
    const SvgText* rule = nullptr;
    for (const SvgText& t : page.texts)
        if (t.text.StartsWith("___") && t.text.find_first_not_of('_') == wxString::npos &&
            t.y < signature->y && t.y > signature->y - 120)
            rule = &t;
    ASSERT_NE(rule, nullptr) << page.dump();
    // 65 mm at 20 units each are 1300. This is a lower bound, since a row of underscores grows in
    // steps of whole characters.
    EXPECT_GE(rule->width, 1300);
    EXPECT_NEAR(rule->x, 0, 1);
    EXPECT_EQ(page.findContaining("QUORVELANTIS"), nullptr);
}
