// Reading decks with symbols and writing the deck the engine runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include <wx/string.h>

#include "necdeck.h"
#include "necsegments.h"
#include "readnec.h"
#include "testutil.h"

namespace
{
// The newline that ends the last card adds no empty element, so expected lists can end with EN. A
// carriage return would stay in the line and fail the comparison.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l))
        out.push_back(l);
    return out;
}

std::vector<std::string> codes(const std::string& text)
{
    std::vector<std::string> out;
    for (const std::string& l : lines(text))
        out.push_back(l.substr(0, 2));
    return out;
}

// Each axis ends at start + (n - 1) * step: x at -2 + 16 * 0.25 = 2, y at 3.5, z at 10. The tables
// below expect it as "0 17 29 41 -2 -3.5 0 0.25 0.25 0.25", so a change here must be carried over
// to them.
const NecGrid kGrid = [] {
    NecGrid g;
    g.x0 = -2;
    g.y0 = -3.5;
    g.z0 = 0;
    g.dx = g.dy = g.dz = 0.25;
    g.nx = 17;
    g.ny = 29;
    g.nz = 41;
    return g;
}();
} // namespace

TEST(NecDeck, WritesTheDeckToRun)
{
    struct Case
    {
        const char* name;
        const char* deck;
        // Chooses the request at the end of the deck: NE for the electric field, NH for the
        // magnetic one.
        bool e;
        std::vector<std::string> expected; // every line of the written deck
    };
    // The deck's own FR and field requests give way to one FR and one NE or NH card just before
    // EN. In the editor deck names ignore case and a symbol may be redefined from itself: len =
    // 5.2 / 2 = 2.6. Angles are in degrees and sqr is the square root, so wire 2 ends at x = 2.6 *
    // cos(30) = 2.25166605, z = 10 + 2.6 * 0.5 = 11.3, with radius 4 / 1000. Where CE is missing,
    // the last comment card is written as CE.
    const Case cases[] = {
        {"plain deck, frequency and request replaced, patterns, plots and the reference "
         "impedance dropped, numbers written compactly",
         "CM dipole\nCE\nGW 1 21 -5.0 0.0 10.0 5.0 0.0 10.0 0.001\nGE 1\nGN 1\n"
         "FR 0 1 0 0 14.2 0.0\nEX 0 1 11 0 1.0 0.0\nLD 5 1 0 0 5.8E7\nRP 0 91 1 1000 0 0 1 1\n"
         "NE 0 5 4 3 -4 -3 1 2 2 3\nNH 0 5 4 3 -4 -3 1 2 2 3\nPL 1 0 0 0\nXQ\nCP 1 1 1 2\n"
         "ZO   200     0     0      0  0.00000E+00  0.00000E+00\nEN\n",
         true,
         {"CM dipole", "CE", "GW 1 21 -5 0 10 5 0 10 0.001", "GE 1", "GN 1", "EX 0 1 11 0 1 0",
          "LD 5 1 0 0 5.8e+07", "FR 0 1 0 0 7.1 0", "NE 0 17 29 41 -2 -3.5 0 0.25 0.25 0.25",
          "EN"}},
        {"fixed columns of a deck editor, fields the engine does not read left out",
         "CE\nGW     1    31   2.65000E-01  4.51000E-01  2.62000E-01  2.65000E-01 -4.51000E-01 "
         "-2.62000E-01  6.00000E-03  9.0  9.0\n"
         "GE     0     0   0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  "
         "0.00000E+00  0.00000E+00  7.0\n"
         "EX     0     1    16      0  1.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  "
         "0.00000E+00  0.00000E+00  5.0\nEN\n",
         true,
         {"CE", "GW 1 31 0.265 0.451 0.262 0.265 -0.451 -0.262 0.006", "GE 0 0 0 0 0 0 0 0 0",
          "EX 0 1 16 0 1 0 0 0 0 0", "FR 0 1 0 0 7.1 0", "NE 0 17 29 41 -2 -3.5 0 0.25 0.25 0.25",
          "EN"}},
        {"every geometry card kind kept, H field",
         "CE\nGW 1 5 0 0 1 0 0 2 0.001\nGA 2 8 1.5 0 90 0.002\nGH 3 20 0.1 1 0.2 0.2 0.2 0.2 "
         "0.001\nGM 0 1 0 0 90 0 0 0.5 1\nGR 4 4\nGX 10 110\nGS 0 0 0.0254\n"
         "GW 9 0 0 0 0 1 0 0 0\nGC 0 0 1.1 0.001 0.002\nSP 0 0 1 1 0 0 0 1\n"
         "SM 2 2 0 0 0 1 0 0\nSC 0 0 1 1 0 0 0 0\nGE 0\nEX 0 1 1 0 1 0\nEN\n",
         false,
         {"CE", "GW 1 5 0 0 1 0 0 2 0.001", "GA 2 8 1.5 0 90 0.002",
          "GH 3 20 0.1 1 0.2 0.2 0.2 0.2 0.001", "GM 0 1 0 0 90 0 0 0.5 1", "GR 4 4", "GX 10 110",
          "GS 0 0 0.0254", "GW 9 0 0 0 0 1 0 0 0", "GC 0 0 1.1 0.001 0.002", "SP 0 0 1 1 0 0 0 1",
          "SM 2 2 0 0 0 1 0 0", "SC 0 0 1 1 0 0 0 0", "GE 0", "EX 0 1 1 0 1 0", "FR 0 1 0 0 7.1 0",
          "NH 0 17 29 41 -2 -3.5 0 0.25 0.25 0.25", "EN"}},
        {"editor deck: symbols, tabs, commas, lower case, apostrophes, blank lines",
         "CM Yagi\r\nCM two lines\r\nCE\r\n' a note of the editor\r\n\r\n"
         "SY h=10, len=5.2 ' half length\r\nSY LEN=len/2, n=2*5+1, ang=30\r\n"
         "gw\t1,\tn,\t0,\t-len,\th,\t0,\tlen,\th,\t1.5e-3\r\n"
         "GW 2 n 0 0 h len*cos(ang) 0 h + len*sin(ang) sqr(16)/1000\r\n"
         "GE\t1\r\nGN\t2,0,0,0,13,0.005\r\nEX 0 1 (n+1)/2 0 1 0\r\nEN\r\n",
         true,
         {"CM Yagi", "CM two lines", "CE", "GW 1 11 0 -2.6 10 0 2.6 10 0.0015",
          "GW 2 11 0 0 10 2.25166605 0 11.3 0.004", "GE 1", "GN 2 0 0 0 13 0.005", "EX 0 1 6 0 1 0",
          "FR 0 1 0 0 7.1 0", "NE 0 17 29 41 -2 -3.5 0 0.25 0.25 0.25", "EN"}},
        {"Latin-1 comment of a Windows editor kept as UTF-8",
         "CM Gr\xfc\xdf"
         "e\nGW 1 3 0 0 0 0 0 1 0.001\nGE 0\nEX 0 1 2 0 1 0\nEN\n",
         false,
         {"CE Gr\xc3\xbc\xc3\x9f"
          "e",
          "GW 1 3 0 0 0 0 0 1 0.001", "GE 0", "EX 0 1 2 0 1 0", "FR 0 1 0 0 7.1 0",
          "NH 0 17 29 41 -2 -3.5 0 0.25 0.25 0.25", "EN"}},
        {"comments without CE and cards after EN",
         "CM only a remark\nGW 1 3 0 0 0 0 0 1 0.001\nGE 0\nEX 0 1 2 0 1 0\nEN\nGW 7\nbroken\n",
         true,
         {"CE only a remark", "GW 1 3 0 0 0 0 0 1 0.001", "GE 0", "EX 0 1 2 0 1 0",
          "FR 0 1 0 0 7.1 0", "NE 0 17 29 41 -2 -3.5 0 0.25 0.25 0.25", "EN"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NecDeck deck;
        ASSERT_TRUE(deck.read(c.deck)) << int(deck.getError().problem);
        // The whole deck is compared in order, so a card that is lost, added or moved fails the
        // row.
        EXPECT_EQ(lines(deck.write(7.1, c.e, kGrid)), c.expected);
    }
}

// Numbers are written rounded to ten significant digits in their shortest form: the same
// double gives the same text, however it was computed, and a written number is written
// again unchanged.
TEST(NecDeck, NumbersAreWrittenCompactly)
{
    struct Case
    {
        // Assigned to the symbol v, which is then the first coordinate of the wire; the value
        // passes through the evaluator as well as the writer.
        const char* term;
        const char* written;
    };
    // 0.1+0.2 is 0.30000000000000004 as a double and loses its tail at ten digits. The plain or
    // the exponent form is taken by length: 5.8e+07 is shorter than 58000000. Negative zero loses
    // its sign. The largest double keeps all its digits, because 1.797693135e+308 would already
    // overflow when read back.
    const Case cases[] = {
        {"0.1+0.2", "0.3"},
        {"1/3", "0.3333333333"},
        {"-2/3*1e-5", "-6.666666667e-06"},
        {"sqr(2)", "1.414213562"},
        {"2.65000E-01", "0.265"},
        {"1.5e-3", "0.0015"},
        {"5.8E7", "5.8e+07"},
        {"12345678901234", "12345678900000"},
        {"-0.0", "0"},
        {"1e-320", "1e-320"},
        {"1.7976931348623157e308", "1.7976931348623157e+308"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.term);
        NecDeck deck;
        ASSERT_TRUE(deck.read(std::string("CE\nSY v=") + c.term +
                              "\nGW 1 1 v 0 0 1 0 0 0.001\nGE 0\nEX 0 1 1 0 1 0\nEN\n"))
            << int(deck.getError().problem);
        const std::string written = lines(deck.writeGeometry())[1];
        EXPECT_EQ(written, std::string("GW 1 1 ") + c.written + " 0 0 1 0 0 0.001");
        NecDeck again;
        ASSERT_TRUE(again.read(deck.write(7.1, true, kGrid))) << int(again.getError().problem);
        // Compares two written texts: a value that shifted by a digit on each pass would show up
        // here.
        EXPECT_EQ(again.write(7.1, true, kGrid), deck.write(7.1, true, kGrid));
    }
}

// A comment longer than a card goes on over further comment cards, broken at a blank or
// between two characters; reading the written deck again gives the same deck.
TEST(NecDeck, LongCommentsContinueOnFurtherCards)
{
    const std::string ae = "\xc3\xa4"; // ä in UTF-8
    struct Case
    {
        const char* what;
        // The decks below have no CE card, so the last card of each comment must come out as CE
        // and those before it as CM.
        std::string comment; // as the deck has it, in UTF-8
        std::vector<std::string> cards;
    };
    const std::string words = "Dieser Kommentar eines Modellierprogramms ist l" + ae +
                              "nger als eine Lochkarte und wird an einem Leerzeichen umbrochen";
    // 76 letters fill the card up to one byte, and the ä after them needs two. The break has to
    // fall before it, which leaves a card of 79 bytes.
    const std::string umlauts = std::string(76, 'x') + ae + ae + "yy";
    // A card holds 80 bytes, of which "CM " takes three, so 77 remain for text. In the row of
    // words, "und" ends at byte 76 and " wird" would reach 81; the break falls on the blank
    // between them, and that blank is dropped.
    const Case cases[] = {
        {"short", "Dipol", {"CE Dipol"}},
        {"exactly a card", std::string(77, 'a'), {"CE " + std::string(77, 'a')}},
        {"one byte more", std::string(78, 'a'), {"CM " + std::string(77, 'a'), "CE a"}},
        {"words",
         words,
         {"CM Dieser Kommentar eines Modellierprogramms ist l" + ae + "nger als eine Lochkarte und",
          "CE wird an einem Leerzeichen umbrochen"}},
        {"no blank, a letter of two bytes across the edge",
         umlauts,
         {"CM " + std::string(76, 'x'), "CE " + ae + ae + "yy"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NecDeck deck;
        ASSERT_TRUE(
            deck.read("CM " + c.comment + "\nGW 1 3 0 0 0 0 0 1 0.001\nGE 0\nEX 0 1 2 0 1 0\nEN\n"))
            << int(deck.getError().problem);
        std::vector<std::string> written = lines(deck.writeGeometry());
        // Leaves the comment cards alone. The count of three holds as long as the deck has a
        // single wire.
        written.resize(written.size() - 3); // GW, GE, EN
        EXPECT_EQ(written, c.cards);
        for (const std::string& card : written)
        {
            // size() counts bytes, so a letter of two bytes counts twice towards the limit.
            EXPECT_LE(card.size(), 80u);
            // FromUTF8 gives an empty string for invalid UTF-8, so a card cut in the middle of a
            // letter is caught here.
            EXPECT_FALSE(wxString::FromUTF8(card.data(), card.size()).empty()) << card;
        }
        NecDeck again;
        ASSERT_TRUE(again.read(deck.write(7.1, true, kGrid)));
        // If the pieces were joined or broken differently on the second reading, the cards would
        // move from one pass to the next.
        EXPECT_EQ(again.write(7.1, true, kGrid), deck.write(7.1, true, kGrid));
    }
}

// Decks the engine refused as we wrote them: numbers of terms written with seventeen
// digits made a card longer than the 132 characters nec2c reads, a Latin-1 comment grew
// beyond them in UTF-8, and a card of other modelling programs stopped the deck.
TEST(NecDeck, WrittenDecksRunInTheEngine)
{
    TempDir dir;
    // The literal is split after \xdf because a hex escape takes in all hex digits that follow,
    // and the "e" would become part of it.
    const std::string latin1 = std::string("CM ") + std::string(60, 'x') +
                               " Gr\xfc\xdf"
                               "e aus " +
                               std::string(60, 'y') + "\n";
    // 131 characters after "CM " make a line of 134 bytes with its newline; ü and ß each grow by
    // one byte in UTF-8.
    ASSERT_EQ(latin1.size(), 3u + 131u + 1u);
    struct Case
    {
        const char* what;
        std::string deck;
        int segments;
        std::size_t columns; // the longest card written
    };
    // The expected widths can be counted by hand. The first wire has 7 characters up to its
    // segment count, 89 in its seven numbers and 6 blanks between them: 102. The Latin-1 comment
    // breaks before the y's: 3 + 60 + 8 for " Grüße" + 4 for " aus" = 75. In the last deck the
    // wire card with 24 is the longest, as the ZO card is not written.
    const Case cases[] = {
        {"terms with many digits",
         "CE\nSY a=1/3, b=2/3, c=sqr(2)/10, d=-sqr(3)/7, e=pi/11, f=-pi/13, r=1/7000\n"
         "GW 1 5 a b c d e f r\nGW 2 5 d e f a b 0.1+0.2 r\nGE 0\nEX 0 1 3 0 1 0\nEN\n",
         10, 102},
        {"a long Latin-1 comment",
         latin1 + "CE\nGW 1 5 0 0 1 0 0 6 0.001\nGE 0\nEX 0 1 3 0 1 0\nEN\n", 5, 75},
        {"the reference impedance of another program",
         "CE\nGW 1 5 0 0 1 0 0 6 0.001\nGE 0\nEX 0 1 3 0 1 0\n"
         "ZO   200     0     0      0  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\nEN\n",
         5, 24},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NecDeck deck;
        ASSERT_TRUE(deck.read(c.deck)) << int(deck.getError().problem);
        NecGrid grid;
        grid.nx = 2;
        const std::string written = deck.write(14.2, true, grid);
        std::size_t columns = 0;
        // Taken over the whole deck, including the FR and NE cards that write() adds.
        for (const std::string& card : lines(written))
            columns = std::max(columns, card.size());
        EXPECT_EQ(columns, c.columns);
        ASSERT_TRUE(writeFileBytes(dir.file("deck.nec"), written));
        // Here the engine itself judges the deck; its output is shown when it refuses.
        ASSERT_TRUE(runNec2cOn(dir.file("deck.nec"), dir.file("deck.out")))
            << readFileBytes(dir.file("deck.out"));
        std::vector<NecSegment> segments;
        EXPECT_TRUE(readNecSegments(readFileBytes(dir.file("deck.out")), segments));
        // The count is read from the engine's output, not from the deck: two wires of five
        // segments must arrive as ten.
        EXPECT_EQ(int(segments.size()), c.segments);
        // Also loads the result with the reader for field output, so a run that stops after the
        // structure is not enough.
        ReadNEC r;
        EXPECT_TRUE(r.load(dir.file("deck.out"), nullptr)) << r.getProblem();
    }
}

// Cards after GE are left out and EN is put straight behind it. The SY card vanishes too, as its
// value is already in the wire.
TEST(NecDeck, GeometryOnlyDeckStopsAtTheStructure)
{
    NecDeck deck;
    ASSERT_TRUE(deck.read("CM x\nCE\nSY a=2\nGW 1 9 0 0 0 0 0 a 0.001\nGM 0 0 0 0 0 0 0 1\n"
                          "GE 1\nGN 1\nFR 0 1 0 0 14 0\nEX 0 1 5 0 1 0\nRP 0 1 1 1 0 0 0 0\nEN\n"))
        << int(deck.getError().problem);
    EXPECT_EQ(codes(deck.writeGeometry()),
              (std::vector<std::string>{"CM", "CE", "GW", "GM", "GE", "EN"}));
}

TEST(NecDeck, FrequencyAndGround)
{
    struct Case
    {
        // Goes between GE and EX. Each deck has GE 1, and the row without control cards shows that
        // this alone does not count as a ground.
        const char* control;
        bool hasFrequency;
        double mhz;
        bool ground;
    };
    // The two cards follow opposite rules: the first FR card gives the frequency, 3.6 and not 7,
    // while the last GN card decides about the ground.
    const Case cases[] = {
        {"FR 0 1 0 0 14.2 0\nGN 1\n", true, 14.2, true},
        {"GN -1\nFR 0 3 0 0 3.6 0.1\nFR 0 1 0 0 7 0\n", true, 3.6, false},
        {"GN 2 0 0 0 13 0.005\n", false, 0, true},
        {"GN 1\nGN -1\n", false, 0, false},
        {"", false, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.control);
        NecDeck deck;
        ASSERT_TRUE(deck.read(std::string("CE\nGW 1 3 0 0 1 0 0 2 0.001\nGE 1\n") + c.control +
                              "EX 0 1 2 0 1 0\nEN\n"))
            << int(deck.getError().problem);
        // Starts at a value no row expects, so a call that reports a frequency without storing it
        // fails.
        double mhz = -1;
        EXPECT_EQ(deck.getFrequency(mhz), c.hasFrequency);
        if (c.hasFrequency)
        {
            EXPECT_DOUBLE_EQ(mhz, c.mhz);
        }
        EXPECT_EQ(deck.hasGround(), c.ground);
    }
}

TEST(NecDeck, BadDecksAreNamed)
{
    struct Case
    {
        const char* deck;
        NecDeckProblem problem;
        int line; // 0 for the deck as a whole
        const char* card;
        // The offending text where the card code does not say enough: the whole line if it is no
        // card, or the name on an SY card.
        const char* text;
        // One-based position of the field on the card, 0 where no field is named. In "GW 1 2.5" it
        // is 2, the segment count.
        unsigned field;
        NecTermProblem term;
        const char* termText;
    };
    const NecTermProblem none = NecTermProblem::None;
    const Case cases[] = {
        {"", NecDeckProblem::NoStructure, 0, "", "", 0, none, ""},
        {"CM only comments\nCE\nGE 0\nEX 0 1 1 0 1 0\nEN\n", NecDeckProblem::NoStructure, 0, "", "",
         0, none, ""},
        {"CE\nGW 1 3 0 0 0 0 0 1 0.001\nEN\n", NecDeckProblem::ControlBeforeEnd, 3, "EN", "", 0,
         none, ""},
        {"CE\nGW 1 3 0 0 0 0 0 1 0.001\n", NecDeckProblem::NoGeometryEnd, 0, "", "", 0, none, ""},
        {"CE\nGW 1 3 0 0 0 0 0 1 0.001\nGE 0\nFR 0 1 0 0 7 0\nEN\n", NecDeckProblem::NoExcitation,
         0, "", "", 0, none, ""},
        {"CE\nGW 1 3 0 0 0 0 0 1 0.001\nGE 0\nEX 0 1 2 0 1 0\n", NecDeckProblem::NoEndCard, 0, "",
         "", 0, none, ""},
        {"CE\nGW 1 3 0 0 0 0 0 h 0.001\nGE 0\nEX 0 1 2 0 1 0\nEN\n", NecDeckProblem::CardTerm, 2,
         "GW", "", 0, NecTermProblem::UnknownSymbol, "h"},
        {"CE\nGW 1 3 0 0 0 0 0 1 0.001\nGE 0\nZZ 1 2\nEX 0 1 2 0 1 0\nEN\n",
         NecDeckProblem::UnknownCard, 4, "ZZ", "", 0, none, ""},
        {"CE\nGW 1 3 0 0 0 0 0 1 0.001\nGE 0\nEX 0 1 2 0 1 0\nWG\nEN\n",
         NecDeckProblem::UnsupportedCard, 5, "WG", "", 0, none, ""},
        {"CE\nGF 0\nGE 0\nEX 0 1 2 0 1 0\nEN\n", NecDeckProblem::UnsupportedCard, 2, "GF", "", 0,
         none, ""},
        {"CE\nGW 1 3 0 0 0 0 0 1 0.001\nGE 0\nEX 0 1 2 0 1 0\nNX\nEN\n",
         NecDeckProblem::UnsupportedCard, 5, "NX", "", 0, none, ""},
        {"CE\nGW 1 3 0 0 0 0 0 1 0.001\nFR 0 1 0 0 7 0\nGE 0\n", NecDeckProblem::ControlBeforeEnd,
         3, "FR", "", 0, none, ""},
        {"CE\nGE 0\nGW 1 3 0 0 0 0 0 1 0.001\nEX 0 1 2 0 1 0\nEN\n",
         NecDeckProblem::GeometryAfterEnd, 3, "GW", "", 0, none, ""},
        {"CE\nGW 1 2.5 0 0 0 0 0 1 0.001\nGE 0\nEX 0 1 2 0 1 0\nEN\n",
         NecDeckProblem::FieldNotWhole, 2, "GW", "", 2, none, ""},
        {"CE\nGW 1 3 0 0 0 0 0 1/0 0.001\nGE 0\nEX 0 1 2 0 1 0\nEN\n", NecDeckProblem::CardTerm, 2,
         "GW", "", 0, NecTermProblem::DivisionByZero, ""},
        {"CE\nSY a\nGW 1 3 0 0 0 0 0 1 0.001\nGE 0\nEX 0 1 2 0 1 0\nEN\n",
         NecDeckProblem::UnreadableSymbolCard, 2, "SY", "a", 0, none, ""},
        {"CE\nSY a=sqr(-1)\nGW 1 3 0 0 0 0 0 1 0.001\nGE 0\nEX 0 1 2 0 1 0\nEN\n",
         NecDeckProblem::SymbolTerm, 2, "SY", "a", 0, NecTermProblem::NegativeRoot, ""},
        {"CE\n12 GW 1 3\n", NecDeckProblem::NotACard, 2, "", "12 GW 1 3", 0, none, ""},
        // Too long for the engine even when written compactly.
        {"CE\nSY a=-1.2345678912345e-300\nGW 1000000000 1000000000 a a a a a a a\nGE 0\n"
         "EX 0 1 2 0 1 0\nEN\n",
         NecDeckProblem::CardTooLong, 3, "GW", "", 0, none, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.deck);
        NecDeck deck;
        EXPECT_FALSE(deck.read(c.deck));
        // All parts of the error are compared in each row, so a detail filled in where none
        // belongs fails as well.
        const NecDeckError& e = deck.getError();
        EXPECT_EQ(e.problem, c.problem);
        EXPECT_EQ(e.line, c.line);
        EXPECT_EQ(e.card, c.card);
        EXPECT_EQ(e.text, c.text);
        EXPECT_EQ(e.field, c.field);
        EXPECT_EQ(e.term.problem, c.term);
        EXPECT_EQ(e.term.text, c.termText);
        // A refused deck keeps no cards, not even the good ones read before the bad line.
        EXPECT_TRUE(deck.getCards().empty());
    }
}

TEST(NecDeck, Terms)
{
    // "len" is there twice on purpose: the later entry wins, so LEN gives 5 and h-len*2 gives 0.
    const std::vector<std::pair<std::string, double>> symbols = {{"h", 10}, {"len", 4}, {"len", 5}};
    struct Case
    {
        const char* text;
        double value;
    };
    // The power binds tighter than the sign, so -2^2 is -4, and it groups from the right: 2^3^2 =
    // 2^9 = 512. Trigonometric functions work in degrees both ways, log is the natural logarithm,
    // and int cuts towards zero, so -2.7 becomes -2.
    const Case good[] = {
        {"2*(3+4)", 14},   {"-2^2", -4},       {"2^3^2", 512},     {"10/4", 2.5},
        {"h-len*2", 0},    {"LEN", 5},         {"sin(30)", 0.5},   {"cos(60)", 0.5},
        {"atn(1)", 45},    {"tan(45)", 1},     {"sqr(16)", 4},     {"sqrt(2)^2", 2},
        {"exp(0)", 1},     {"log(exp(2))", 2}, {"log10(1000)", 3}, {"abs(-3)", 3},
        {"int(-2.7)", -2}, {"pi/pi", 1},       {".5e1", 5},        {"1e-3*1000", 1},
        {"( h + 1 )", 11},
    };
    for (const Case& c : good)
    {
        SCOPED_TRACE(c.text);
        double v = 0;
        NecTermError reason;
        ASSERT_TRUE(evaluateNecTerm(c.text, symbols, v, reason)) << int(reason.problem);
        // The tolerance is for functions such as sin(30), which need not give exactly 0.5 after
        // the conversion from degrees.
        EXPECT_NEAR(v, c.value, 1e-12);
    }
    struct Bad
    {
        const char* text;
        NecTermProblem problem;
        const char* named; // what the reason names
    };
    // Blanks do not join numbers, so "2 3" stops at the 3. 10^400 is well formed but lies beyond
    // the range of a double, which makes the result the error and not the text.
    const Bad bad[] = {
        {"", NecTermProblem::Incomplete, ""},
        {"1+", NecTermProblem::Incomplete, ""},
        {"(1+2", NecTermProblem::MissingParenthesis, ""},
        {"1)", NecTermProblem::UnexpectedCharacter, ")"},
        {"foo", NecTermProblem::UnknownSymbol, "foo"},
        {"bar(1)", NecTermProblem::UnknownFunction, "bar"},
        {"2 3", NecTermProblem::UnexpectedCharacter, "3"},
        {"1/(h-10)", NecTermProblem::DivisionByZero, ""},
        {"asin(2)", NecTermProblem::ArcOutOfRange, ""},
        {"sqr(-1)", NecTermProblem::NegativeRoot, ""},
        {"log(0)", NecTermProblem::LogarithmOfNonPositive, ""},
        {"10^400", NecTermProblem::NotFinite, ""},
        {"$", NecTermProblem::UnexpectedCharacter, "$"},
        {".+1", NecTermProblem::UnreadableNumber, ".+1"},
    };
    for (const Bad& c : bad)
    {
        SCOPED_TRACE(c.text);
        double v = 0;
        NecTermError reason;
        EXPECT_FALSE(evaluateNecTerm(c.text, symbols, v, reason));
        EXPECT_EQ(reason.problem, c.problem);
        EXPECT_EQ(reason.text, c.named);
    }
    // A broken file's endless parentheses end with a reason, not a crash.
    double v = 0;
    NecTermError reason;
    // TooDeep and not MissingParenthesis: the limit on nesting must act long before the end of the
    // text, or the recursion could use up the stack.
    EXPECT_FALSE(evaluateNecTerm(std::string(100000, '('), symbols, v, reason));
    EXPECT_EQ(reason.problem, NecTermProblem::TooDeep);
}

TEST(NecDeck, SuggestedGrid)
{
    struct Case
    {
        double mhz;
        double spacing;
    };
    // 0.5 m is the coarsest step and also the answer without a frequency. Above that the step
    // shrinks with the wavelength: 2.08 m at 144 MHz gets 0.1 m. Each frequency here has at least
    // 20 steps to a wavelength.
    for (const Case& c : {Case{1.8, 0.5}, Case{7.1, 0.5}, Case{28.5, 0.5}, Case{50, 0.25},
                          Case{144, 0.1}, Case{430, 0.025}, Case{1296, 0.01}, Case{0, 0.5}})
    {
        SCOPED_TRACE(c.mhz);
        EXPECT_DOUBLE_EQ(suggestNecSpacing(c.mhz), c.spacing);
    }

    const double min[3] = {-0.3, -9.5, 4.0}, max[3] = {0.3, 9.5, 10.0};
    // The box is the structure plus the margin, rounded outwards to whole steps: -0.3 - 6.72 =
    // -7.02 becomes -7.5, and 10 + 6.72 = 16.72 becomes 17. Counts include both ends, so 15 m in
    // steps of 0.5 m are 31 points.
    NecGrid g = suggestNecGrid(min, max, 6.72, 0.5, true);
    EXPECT_DOUBLE_EQ(g.x0, -7.5);
    EXPECT_EQ(g.nx, 31u); // -7.5 .. 7.5
    EXPECT_DOUBLE_EQ(g.y0, -16.5);
    EXPECT_EQ(g.ny, 67u);        // -16.5 .. 16.5
    EXPECT_DOUBLE_EQ(g.z0, 0.0); // ground bounds the box below
    EXPECT_EQ(g.nz, 35u);        // 0 .. 17
    EXPECT_DOUBLE_EQ(g.dz, 0.5);
    EXPECT_EQ(g.points(), 31ULL * 67 * 35);

    g = suggestNecGrid(min, max, 2.0, 0.5, true);
    EXPECT_DOUBLE_EQ(g.z0, 0.0); // down to the ground even when the margin ends above it
    EXPECT_EQ(g.nz, 25u);

    // 0.1 has no exact binary form. Rounding outwards without a tolerance could turn 100 steps
    // into 101 and add a plane of points.
    g = suggestNecGrid(min, max, 2.0, 0.1, false);
    EXPECT_NEAR(g.z0, 2.0, 1e-12); // free space: below the structure as well
    EXPECT_EQ(g.nz, 101u);         // 2.0 .. 12.0 on whole steps despite rounding
    EXPECT_EQ(g.nx, 47u);          // -2.3 .. 2.3

    // Grown for a second computation: a quarter on every side, the floor over ground kept.
    const NecGrid small = suggestNecGrid(min, max, 2.0, 0.5, true); // 11 x 47 x 25 points
    // The quarter is taken of the point count and rounded down: 11 / 4 = 2, 47 / 4 = 11 and 25 / 4
    // = 6 steps on each side. Over ground z grows at the top alone, hence 6 and not 12.
    const NecGrid big = enlargeNecGrid(small, true);
    EXPECT_DOUBLE_EQ(big.x0, small.x0 - 2 * 0.5);
    EXPECT_EQ(big.nx, small.nx + 4);
    EXPECT_DOUBLE_EQ(big.y0, small.y0 - 11 * 0.5);
    EXPECT_EQ(big.ny, small.ny + 22);
    EXPECT_DOUBLE_EQ(big.z0, 0.0);
    EXPECT_EQ(big.nz, small.nz + 6);
    EXPECT_DOUBLE_EQ(enlargeNecGrid(small, false).z0, -6 * 0.5);
    // A floor above the ground goes down, to the ground at most, and the top keeps whole
    // steps from it.
    const struct
    {
        double z0, dz;
        unsigned nz;
        double grownZ0;
        unsigned grownNz;
    } floors[] = {{3, 0.5, 9, 2, 13}, {1, 2, 4, 0, 6}, {0.5, 0.5, 2, 0, 4}};
    // First row: 9 / 4 = 2 steps each way turn 3..7 into 2..8, 13 points. Second: one step of 2 m
    // down from 1 would end at -1, so the floor stops at 0; the top must reach 7 + 2 = 9, and
    // whole steps from 0 get there at 10, 6 points. Third: 2 / 4 is 0, but one step is still
    // added.
    for (const auto& f : floors)
    {
        SCOPED_TRACE(f.z0);
        NecGrid above = small;
        above.z0 = f.z0, above.dz = f.dz, above.nz = f.nz;
        const NecGrid grown = enlargeNecGrid(above, true);
        EXPECT_DOUBLE_EQ(grown.z0, f.grownZ0);
        EXPECT_EQ(grown.nz, f.grownNz);
        // Moving the floor by less than a whole step must not cost height: the new top lies at
        // least one step above the old one.
        EXPECT_GE(grown.z0 + (grown.nz - 1) * grown.dz, f.z0 + (f.nz - 1) * f.dz + f.dz);
    }
    // A default grid has a single point along x, and a quarter of that is nothing. At least one
    // step on each side is needed, or enlarging would never get anywhere.
    NecGrid one;
    one = enlargeNecGrid(one, false);
    EXPECT_EQ(one.nx, 3u);
    EXPECT_DOUBLE_EQ(one.x0, -1.0);
}
