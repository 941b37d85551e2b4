// Antenna templates without the engine: their values, the decks they write, bad input.
#include <gtest/gtest.h>

#include <charconv>
#include <set>
#include <sstream>

#include "antenna.h"
#include "necdeck.h"

namespace
{
// The cards of a deck after its comment.
std::string cards(const std::string& deck)
{
    // Each kept line gets its newline back, so the result ends in one even if the deck's last card
    // does not. Comment cards are recognised by their first two letters and dropped wherever they
    // stand.
    std::istringstream in(deck);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("CM", 0) != 0 && line.rfind("CE", 0) != 0)
            out += line + "\n";
    return out;
}

// A value as written in the model, whatever the locale.
double value(const AntennaModel& m, const std::string& key)
{
    // The key has to be among the values the model was built with, defaults included; a missing
    // key is not turned into 0 here.
    const std::string& s = m.values.at(key);
    double v = 0;
    // from_chars knows only the decimal point, so a locale with a comma set at program start does
    // not matter. Its result code is ignored: text that does not begin with a number leaves v at
    // 0, and reading stops at the first character that does not fit.
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions returning
// void. After a failure the caller therefore still gets a model and goes on with it, so follow-up
// failures may be reported as well.
AntennaModel build(const std::string& key, const AntennaValues& values)
{
    AntennaModel m;
    AntennaError e;
    EXPECT_TRUE(buildAntenna(key, values, m, e))
        << key << ": problem " << int(e.problem) << " " << e.key << " hint " << int(e.finding.hint);
    return m;
}
} // namespace

TEST(Antenna, ThreeTemplatesWriteTheDeckWrittenByHand)
{
    struct Case
    {
        const char* key;
        AntennaValues values;
        const char* deck;
    };
    // Segments are a fortieth of the wavelength at most and their number is rounded up: at 7.1 MHz
    // that is 42.22 m / 40 = 1.056 m, and 10 m of wire take 9.47, hence 10. The dipole's 10 /
    // 0.528 = 18.9 gives 19, whose middle segment, the tenth, carries the source. draht is a
    // diameter in millimetres but the GW card ends with a radius in metres: 4 becomes 0.002.
    const Case cases[] = {
        // 10 m of wire turned 90° clockwise: from +Y to -Y; 19 segments of 53 cm, the source
        // on the tenth.
        {"dipol",
         {{"laenge", "10"}, {"richtung", "90"}, {"boden", "gut"}, {"material", "aluminium"}},
         "GW 1 19 0 5 10 0 -5 10 0.001\n"
         "GE 1\n"
         "GN 2 0 0 0 20 0.03\n"
         "LD 5 0 0 0 3.5e+07\n"
         "EX 0 1 10 0 1 0\n"
         "FR 0 1 0 0 14.2 0\n"
         "XQ\n"
         "EN\n"},
        // At 7.494811 MHz segments are 1 m: a 1 m feed wire at the apex and legs of 10 m
        // dropping 6 m over 8 m.
        {"invertedv",
         {{"mhz", "7.494811"}, {"laenge", "21"}, {"hoehe", "10"}, {"ende", "4"}},
         "GW 1 10 -8.5 0 4 -0.5 0 10 0.001\n"
         "GW 2 1 -0.5 0 10 0.5 0 10 0.001\n"
         "GW 3 10 0.5 0 10 8.5 0 4 0.001\n"
         "GE 1\n"
         "GN 2 0 0 0 13 0.005\n"
         "LD 5 0 0 0 5.8e+07\n"
         "EX 0 2 1 0 1 0\n"
         "FR 0 1 0 0 7.494811 0\n"
         "XQ\n"
         "EN\n"},
        // A vertical on the ground: ideal ground whatever the soil, the loss in series with
        // the source at its foot, no radials.
        {"vertikal",
         {{"mhz", "7.1"},
          {"laenge", "10"},
          {"hoehe", "0"},
          {"verlust", "12"},
          {"draht", "4"},
          {"material", "stahl"}},
         "GW 1 10 0 0 0 0 0 10 0.002\n"
         "GE 1\n"
         "GN 1\n"
         "LD 5 0 0 0 1400000\n"
         "LD 0 1 1 1 12 0 0\n"
         "EX 0 1 1 0 1 0\n"
         "FR 0 1 0 0 7.1 0\n"
         "XQ\n"
         "EN\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        const AntennaModel m = build(c.key, c.values);
        const std::string deck = writeAntennaDeck(m);
        // The whole text is compared, so a card added, left out or moved fails as much as a
        // changed number.
        EXPECT_EQ(cards(deck), c.deck);
        // The comment names the template and every value it was built from.
        EXPECT_EQ(deck.rfind(std::string("CM Quorvelantis ") + c.key + ":", 0), 0u) << deck;
        // Looked for as typed, such as verlust=12. Only the case's own values are checked, not the
        // defaults filled in beside them.
        for (const auto& v : c.values)
            EXPECT_NE(deck.find(v.first + "=" + v.second), std::string::npos) << v.first;
    }
}

TEST(Antenna, EveryTemplateWritesADeckTheProgramReads)
{
    std::set<std::string> keys;
    for (const AntennaTemplate& t : antennaTemplates())
    {
        SCOPED_TRACE(t.key);
        // insert() reports false in second when the key is already in the set, which is how a
        // duplicate shows up.
        EXPECT_TRUE(keys.insert(t.key).second) << "twice";
        // Addresses are compared: the lookup has to return the very entry of the list, not an
        // equal copy, so both functions must share one lasting list.
        EXPECT_EQ(findAntennaTemplate(t.key), &t);
        for (const char* common : {"mhz", "boden", "draht", "material", "anpassung"})
            EXPECT_TRUE(std::any_of(t.params.begin(), t.params.end(), [&](const AntennaParam& p) {
                return p.key == common;
            })) << common;

        // Listed with every parameter and its default; the defaults build.
        const std::string line = antennaTemplateLine(t);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. It also fixes mhz as the first parameter listed.
        EXPECT_EQ(line.rfind(t.key + "\tmhz=", 0), 0u) << line;
        // The tab in front and the equals sign behind make this match a whole key; a bare "er="
        // could also match the end of a longer one.
        for (const AntennaParam& p : t.params)
            EXPECT_NE(line.find("\t" + p.key + "="), std::string::npos) << p.key;
        for (const AntennaParam& p : t.params)
            if (p.kind == AntennaParam::NUMBER || p.kind == AntennaParam::COUNT)
            {
                // The 2 skips the tab and the equals sign. In "dipol" followed by a tab and
                // "mhz=14.2" the tab is at 5, so 5 + 3 + 2 = 10 is the position of the digit 1. If
                // nothing follows the last equals sign, the character read is the string's closing
                // zero, which fails the check.
                const std::size_t at = line.find("\t" + p.key + "=") + p.key.size() + 2;
                // isdigit is undefined for negative values, which a plain char can have, hence the
                // cast.
                EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[at])) || line[at] == '-')
                    << "no default for " << p.key;
            }

        const AntennaModel m = build(t.key, {});
        EXPECT_EQ(m.mhz, t.mhz);
        // The remaining checks of this test make no sense on a model without wires, so the test
        // ends here rather than going on.
        ASSERT_FALSE(m.wires.empty());
        for (AntennaDeckKind kind :
             {AntennaDeckKind::Plain, AntennaDeckKind::Pattern, AntennaDeckKind::FreeSpace})
        {
            const std::string text = writeAntennaDeck(m, kind);
            NecDeck deck;
            // Writer and reader check each other. A deck that cannot be read ends the test and is
            // printed with the reader's problem and line.
            ASSERT_TRUE(deck.read(text))
                << int(deck.getError().problem) << " line " << deck.getError().line << "\n"
                << text;
            double mhz = 0;
            ASSERT_TRUE(deck.getFrequency(mhz));
            // Compared exactly after a trip through text, so the deck has to carry enough digits
            // of the frequency.
            EXPECT_EQ(mhz, t.mhz);
            // The ground is left out in the free-space deck alone, although all three kinds are
            // written from the same model.
            EXPECT_EQ(deck.hasGround(), kind != AntennaDeckKind::FreeSpace);
            // The engine reads 80 columns of a comment and needs the cards within its lines.
            std::istringstream in(text);
            std::string l;
            while (std::getline(in, l))
                EXPECT_LE(l.size(), 80u) << l;
        }
        // Halved segments: about twice as many (odd counts and one-segment feed wires aside).
        AntennaModel fine;
        AntennaError e;
        ASSERT_TRUE(buildAntenna(t.key, {}, fine, e, 2.0));
        // With 19 segments at the normal length, the finer model needs 33 or more, since 1.7 · 19
        // = 32.3.
        EXPECT_GT(fine.segmentCount(), 1.7 * m.segmentCount());
        // Shorter segments come closer to the limits on length against wire thickness, so the
        // finer model is checked against the rules again; an empty list means no finding.
        EXPECT_TRUE(checkNecModel(antennaSegments(fine), antennaContext(fine)).empty());
    }
}

TEST(Antenna, DefaultsFollowTheBandAndTheOtherValues)
{
    // Cut for the band: shorter at the higher band, longer for thinner wire.
    const AntennaModel m20 = build("dipol", {{"mhz", "14.2"}});
    const AntennaModel m40 = build("dipol", {{"mhz", "7.1"}});
    const AntennaModel thick = build("dipol", {{"mhz", "14.2"}, {"draht", "20"}});
    const double l20 = value(m20, "laenge"), l40 = value(m40, "laenge");
    // That is 0.97 of half a wavelength, 0.97 · 10.556 m = 10.24 m, give or take 5 cm.
    EXPECT_NEAR(l20, 0.97 * 299.792458 / 14.2 / 2, 0.05);
    // Not exactly 2: the wire keeps its thickness while the wavelength doubles, so it is
    // relatively thinner on 40 m and its shortening differs a little.
    EXPECT_NEAR(l40 / l20, 2.0, 0.02);
    EXPECT_LT(value(thick, "laenge"), l20);

    // The ground's constants follow the ground; typed ones win.
    const AntennaModel salt = build("dipol", {{"boden", "salzwasser"}});
    // The model records chosen defaults as text beside the typed values, so these are string
    // comparisons and "81.0" would fail.
    EXPECT_EQ(salt.values.at("er"), "81");
    EXPECT_EQ(salt.values.at("sigma"), "5");
    const AntennaModel typed = build("dipol", {{"boden", "salzwasser"}, {"er", "70"}});
    EXPECT_EQ(typed.permittivity, 70);
    EXPECT_EQ(build("dipol", {{"boden", "ideal"}}).ground, NecGroundKind::Perfect);

    // The inverted V's end height follows its angle; the vertical's mast lifts its radials
    // clear of the ground at 80 m.
    const AntennaModel v =
        build("invertedv", {{"laenge", "20"}, {"hoehe", "10"}, {"winkel", "30"}});
    // Half of the 20 m, sloping at 30°, drops 10 · 0.5 = 5 m below the 10 m apex. The text must be
    // a plain 5, without any rounding residue from the sine.
    EXPECT_EQ(v.values.at("ende"), "5");
    const AntennaModel gp = build("vertikal", {{"mhz", "3.6"}});
    EXPECT_GT(gp.lowest(), 1.0);

    // Matching the type implies, and the decimal comma.
    EXPECT_EQ(build("efhw", {}).matchRatio, 49);
    EXPECT_EQ(build("ocf", {}).matchRatio, 4);
    EXPECT_EQ(build("endfed", {}).matchRatio, 9);
    EXPECT_EQ(build("yagi", {}).matchRatio, 0);
    EXPECT_TRUE(build("magloop", {}).matchTunesReactance);
    // 12.5 has an exact binary form, so the comparison needs no tolerance. The dipole is level,
    // which makes its lowest point its height.
    EXPECT_EQ(build("dipol", {{"hoehe", "12,5"}}).lowest(), 12.5);
}

// Each row holds one input that buildAntenna must refuse, with the kind of problem and the key it
// must blame. Values a row does not give take their defaults, so the fault lies in what is typed.
TEST(Antenna, BadInputWritesNothing)
{
    struct Case
    {
        const char* key;
        AntennaValues values;
        AntennaProblem problem;
        const char* problemKey;
        ModelHint hint; // for RuleBroken
    };
    // A filler for rows whose hint is never compared. It is a real hint, so a RuleBroken row must
    // name its own instead.
    const ModelHint none = ModelHint::SegmentTooLong;
    // Impossible means that each value is fine alone but not together: legs of 5 m cannot drop
    // from 10 m to 1 m, and ends at 5 m on 20 m of wire mean 30°, not 45. TooManySegments comes
    // from 9000 m at 3000 MHz, where a segment is about 2.5 mm, so some 3.6 million would be
    // needed. In the WiresCross row the two wires meet at 0 0 10 without sharing a point there.
    const Case cases[] = {
        {"rhombus", {}, AntennaProblem::UnknownTemplate, "rhombus", none},
        {"dipol", {{"hoehen", "10"}}, AntennaProblem::UnknownParameter, "hoehen", none},
        {"dipol", {{"laenge", "0"}}, AntennaProblem::OutOfRange, "laenge", none},
        {"dipol", {{"laenge", "-3"}}, AntennaProblem::OutOfRange, "laenge", none},
        {"dipol", {{"laenge", "zehn"}}, AntennaProblem::NotANumber, "laenge", none},
        {"dipol", {{"laenge", "10 m"}}, AntennaProblem::NotANumber, "laenge", none},
        {"dipol", {{"laenge", "nan"}}, AntennaProblem::NotANumber, "laenge", none},
        {"dipol", {{"mhz", "0"}}, AntennaProblem::OutOfRange, "mhz", none},
        {"yagi", {{"elemente", "2.5"}}, AntennaProblem::NotANumber, "elemente", none},
        {"yagi", {{"elemente", "7"}}, AntennaProblem::OutOfRange, "elemente", none},
        {"dipol", {{"boden", "sumpf"}}, AntennaProblem::UnknownChoice, "boden", none},
        {"dipol", {{"hoehe", "0"}}, AntennaProblem::RuleBroken, "", ModelHint::OnGround},
        {"dipol", {{"hoehe", "0.01"}}, AntennaProblem::RuleBroken, "", ModelHint::NearGround},
        {"dipol", {{"laenge", "0.01"}}, AntennaProblem::RuleBroken, "", ModelHint::SegmentTooShort},
        {"dipol",
         {{"mhz", "145"}, {"draht", "250"}},
         AntennaProblem::RuleBroken,
         "",
         ModelHint::SegmentTooThick},
        {"dipol", {{"mhz", "3000"}, {"laenge", "9000"}}, AntennaProblem::TooManySegments, "", none},
        {"vertikal", {{"hoehe", "0.2"}}, AntennaProblem::RuleBroken, "", ModelHint::BelowGround},
        {"yagi",
         {{"polarisation", "vertikal"}, {"hoehe", "3"}},
         AntennaProblem::RuleBroken,
         "",
         ModelHint::BelowGround},
        {"invertedv",
         {{"laenge", "20"}, {"hoehe", "10"}, {"ende", "-1"}},
         AntennaProblem::OutOfRange,
         "ende",
         none},
        {"invertedv",
         {{"laenge", "10"}, {"hoehe", "10"}, {"ende", "1"}},
         AntennaProblem::Impossible,
         "ende",
         none},
        {"invertedv",
         {{"laenge", "20"}, {"hoehe", "10"}, {"ende", "5"}, {"winkel", "45"}},
         AntennaProblem::Impossible,
         "winkel",
         none},
        {"efhw",
         {{"laenge", "5"}, {"hoehe", "2"}, {"ende", "9"}},
         AntennaProblem::Impossible,
         "ende",
         none},
        {"magloop",
         {{"mhz", "3.6"}, {"durchmesser", "0.05"}},
         AntennaProblem::RuleBroken,
         "",
         ModelHint::SegmentTooShort},
        {"frei",
         {{"punkte", "0 -5 10; 0 5 10; -5 0 10; 5 0 10"}, {"linien", "1-2; 3-4"}},
         AntennaProblem::RuleBroken,
         "",
         ModelHint::WiresCross},
        {"frei", {{"punkte", "0 0 10; 1 2"}}, AntennaProblem::BadPoints, "", none},
        {"frei", {{"punkte", "0 0 10"}}, AntennaProblem::BadPoints, "", none},
        {"frei", {{"linien", "1-9"}}, AntennaProblem::BadWires, "", none},
        {"frei", {{"linien", "1"}}, AntennaProblem::BadWires, "", none},
        {"frei", {{"speisung", "0 0 30"}}, AntennaProblem::FeedNotOnWire, "", none},
        {"frei", {{"speisung", "mitte"}}, AntennaProblem::BadPoints, "speisung", none},
        {"frei",
         {{"punkte", "0 0 10; 0 0 10; 5 0 10"}, {"speisung", "2.5 0 10"}},
         AntennaProblem::ZeroLength,
         "",
         none},
        {"frei",
         {{"punkte", "-5 0 10; 0 0 -1; 5 0 10"}, {"speisung", "0 0 -1"}},
         AntennaProblem::RuleBroken,
         "",
         ModelHint::BelowGround},
    };
    for (const Case& c : cases)
    {
        // Many rows share a template key, so the trace lists the values too; otherwise a failure
        // could not be matched to its row.
        std::ostringstream name;
        name << c.key;
        for (const auto& v : c.values)
            name << " " << v.first << "=" << v.second;
        SCOPED_TRACE(name.str());
        // Fresh for every row, so that no problem or key left by the row before can pass for this
        // one's.
        AntennaModel m;
        AntennaError e;
        EXPECT_FALSE(buildAntenna(c.key, c.values, m, e));
        EXPECT_EQ(e.problem, c.problem);
        EXPECT_EQ(e.key, c.problemKey);
        if (c.problem == AntennaProblem::RuleBroken)
        {
            EXPECT_EQ(e.finding.hint, c.hint);
        }
    }
}
