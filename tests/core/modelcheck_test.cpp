// NEC's modelling rules over small structures, each breaking one rule or none.
#include <gtest/gtest.h>

#include "modelcheck.h"
#include "necdeck.h"

namespace
{
// A straight wire cut into n segments, numbered on from those already in `out`.
void wire(std::vector<NecSegment>& out, int tag, int n, double x1, double y1, double z1, double x2,
          double y2, double z2, double radius = 0.001)
{
    // Numbers are one-based and run on through the whole vector: after a wire of 11 segments the
    // next one starts at 12. Feeds and findings refer to these numbers, so the order of the calls
    // to wire() matters.
    const int first = int(out.size()) + 1;
    for (int k = 0; k < n; ++k)
    {
        NecSegment s;
        // Both ends are fractions of the whole wire instead of a running sum. The end of segment k
        // and the start of k + 1 come from the same expression and agree to the last bit, so
        // rounding opens no gap inside a wire.
        const double a = double(k) / n, b = double(k + 1) / n;
        s.x1 = x1 + (x2 - x1) * a;
        s.y1 = y1 + (y2 - y1) * a;
        s.z1 = z1 + (z2 - z1) * a;
        s.x2 = x1 + (x2 - x1) * b;
        s.y2 = y1 + (y2 - y1) * b;
        s.z2 = z1 + (z2 - z1) * b;
        s.radius = radius;
        s.tag = tag;
        s.number = first + k;
        // Zero stands for no neighbour. The links stay within one call, so where two wires share a
        // point only the coordinates show it.
        s.previous = k > 0 ? s.number - 1 : 0;
        s.next = k + 1 < n ? s.number + 1 : 0;
        out.push_back(s);
    }
}

// Reduces findings to their rules, keeping order and repeats, so a table row also fails on an
// extra finding.
std::vector<ModelHint> hints(const std::vector<ModelFinding>& f)
{
    std::vector<ModelHint> h;
    for (const ModelFinding& each : f)
        h.push_back(each.hint);
    return h;
}
} // namespace

// At 14.2 MHz the wavelength is 21.11 m: segments up to 1.06 m are fine, 2.11 m the most,
// 2.1 cm the least.
TEST(ModelCheck, EachRuleOnTheSmallestStructureThatBreaksIt)
{
    struct Case
    {
        const char* name;
        std::function<void(std::vector<NecSegment>&)> build;
        NecGroundKind ground;
        bool ek;
        // One-based segment numbers as wire() gives them, not positions in the vector.
        std::vector<int> feeds;
        // The complete result: an empty list demands that no rule at all speaks up.
        std::vector<ModelHint> expected;
    };
    const auto G = NecGroundKind::Sommerfeld;
    const auto F = NecGroundKind::FreeSpace;
    // Most rows use a wire 10 m long, so the count sets the segment length: 21 give 0.476 m, 5
    // give 2 m, 3 give 3.33 m. With 0.1 m radius the 0.476 m segments are 4.8 radii long, which
    // passes with the extended kernel alone; with 0.3 m they are 1.6 radii long and fail even
    // there. Of 20 segments the middle lies between 10 and 11, so a source on 11 sits beside it,
    // while one on segment 1 is plainly not meant as a centre feed.
    const Case cases[] = {
        {"dipole, 21 segments, 10 m up",
         [](auto& s) { wire(s, 1, 21, 0, -5, 10, 0, 5, 10); },
         G,
         false,
         {11},
         {}},
        {"5 segments of 2 m",
         [](auto& s) { wire(s, 1, 5, 0, -5, 10, 0, 5, 10); },
         G,
         false,
         {3},
         {ModelHint::SegmentLong}},
        {"3 segments of 3.3 m",
         [](auto& s) { wire(s, 1, 3, 0, -5, 10, 0, 5, 10); },
         G,
         false,
         {2},
         {ModelHint::SegmentTooLong}},
        {"1001 segments of 1 cm",
         [](auto& s) { wire(s, 1, 1001, 0, -5, 10, 0, 5, 10); },
         G,
         false,
         {501},
         {ModelHint::SegmentTooShort}},
        {"radius 10 cm on 48 cm segments",
         [](auto& s) { wire(s, 1, 21, 0, -5, 10, 0, 5, 10, 0.1); },
         G,
         false,
         {11},
         {ModelHint::SegmentThick}},
        {"the same with the extended kernel",
         [](auto& s) { wire(s, 1, 21, 0, -5, 10, 0, 5, 10, 0.1); },
         G,
         true,
         {11},
         {}},
        {"radius 30 cm even for the extended kernel",
         [](auto& s) { wire(s, 1, 21, 0, -5, 10, 0, 5, 10, 0.3); },
         G,
         true,
         {11},
         {ModelHint::SegmentTooThick}},
        {"even count, source beside the middle",
         [](auto& s) { wire(s, 1, 20, 0, -5, 10, 0, 5, 10); },
         G,
         false,
         {11},
         {ModelHint::FeedBesideCentre}},
        {"even count, source at the end",
         [](auto& s) { wire(s, 1, 20, 0, -5, 10, 0, 5, 10); },
         G,
         false,
         {1},
         {}},
        {"two wires 2 cm apart",
         [](auto& s) {
             // The gap of 2 cm is small against segments of 0.45 m, but the ends do not coincide.
             wire(s, 1, 11, 0, -5, 10, 0, 0, 10);
             wire(s, 2, 11, 0, 0.02, 10, 0, 5, 10);
         },
         G,
         false,
         {1},
         {ModelHint::WiresNotJoined}},
        {"a wire ending on the middle of another",
         [](auto& s) {
             // Segment 11 spans y = -0.238 to 0.238, so the second wire ends at y = 0.1 inside it
             // and not at one of its ends, where a junction would form.
             wire(s, 1, 21, 0, -5, 10, 0, 5, 10);
             wire(s, 2, 11, -5, 0.1, 10, 0, 0.1, 10);
         },
         G,
         false,
         {11},
         {ModelHint::WiresNotJoined}},
        {"two wires crossing",
         [](auto& s) {
             // The wires meet at (0, 0.1, 10), inside segment 11 of both, so neither has a segment
             // end there.
             wire(s, 1, 21, 0, -5, 10, 0, 5, 10);
             wire(s, 2, 21, -5, 0.1, 10, 5, 0.1, 10);
         },
         G,
         false,
         {11},
         {ModelHint::WiresCross}},
        {"wires crossing 1 cm apart",
         [](auto& s) {
             // A separation of 1 cm is ten radii of 1 mm: the wires pass without touching.
             wire(s, 1, 21, 0, -5, 10, 0, 5, 10);
             wire(s, 2, 21, -5, 0.1, 10.01, 5, 0.1, 10.01);
         },
         G,
         false,
         {11},
         {}},
        {"a sloping wire into the ground",
         [](auto& s) { wire(s, 1, 21, 0, -5, 2, 0, 5, -0.5); },
         G,
         false,
         {11},
         {ModelHint::BelowGround}},
        {"the same in free space",
         [](auto& s) { wire(s, 1, 21, 0, -5, 2, 0, 5, -0.5); },
         F,
         false,
         {11},
         {}},
        {"a radial on the ground",
         [](auto& s) {
             // The two wires share the origin, so they count as joined. The vertical merely stands
             // on the ground with one end, which the last row shows to be accepted; the finding
             // comes from the radial lying at z = 0 along its whole length.
             wire(s, 1, 5, 0, 0, 0, 0, 0, 5);
             wire(s, 2, 5, 0, 0, 0, 5, 0, 0);
         },
         G,
         false,
         {1},
         {ModelHint::OnGround}},
        {"a wire 1 cm over real ground",
         [](auto& s) { wire(s, 1, 21, 0, -5, 0.01, 0, 5, 0.01); },
         G,
         false,
         {11},
         {ModelHint::NearGround}},
        {"the same over ideal ground",
         [](auto& s) { wire(s, 1, 21, 0, -5, 0.01, 0, 5, 0.01); },
         NecGroundKind::Perfect,
         false,
         {11},
         {}},
        {"1 m over ground by reflection coefficients",
         [](auto& s) { wire(s, 1, 21, 0, -5, 1, 0, 5, 1); },
         NecGroundKind::Reflection,
         false,
         {11},
         {ModelHint::CoarseGround}},
        {"a vertical standing on real ground",
         [](auto& s) { wire(s, 1, 5, 0, 0, 0, 0, 0, 5); },
         G,
         false,
         {1},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<NecSegment> segments;
        c.build(segments);
        // The context is filled in by hand, which keeps the rules apart from the reading of cards;
        // DeckContextFromItsCards covers that half.
        NecModelContext context;
        context.mhz = 14.2;
        context.ground = c.ground;
        context.extendedKernel = c.ek;
        context.feeds = c.feeds;
        EXPECT_EQ(hints(checkNecModel(segments, context)), c.expected);
    }
}

// Findings of one rule are merged into one that carries the number of offenders, the worst
// segment, its value and the limit it broke.
TEST(ModelCheck, OneFindingPerRuleWithItsWorstCase)
{
    std::vector<NecSegment> s;
    wire(s, 1, 3, 0, -5, 10, 0, 5, 10);    // three of 3.33 m
    // These become segments 4 and 5. Both are 4 m long, and the first of the equals is the one
    // reported.
    wire(s, 2, 2, 10, -4, 10, 10, 4, 10);  // two of 4 m
    wire(s, 3, 21, 20, -5, 10, 20, 5, 10); // fine
    NecModelContext c;
    c.mhz = 14.2;
    const std::vector<ModelFinding> f = checkNecModel(s, c);
    // Must stop the test on a wrong size, since f[0] is read next.
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].hint, ModelHint::SegmentTooLong);
    EXPECT_EQ(f[0].count, 5);
    EXPECT_EQ(f[0].segment, 4);
    EXPECT_DOUBLE_EQ(f[0].value, 4.0);
    // A tenth of the wavelength: 21.11 m / 10 = 2.11 m.
    EXPECT_NEAR(f[0].limit, 299.792458 / 14.2 / 10, 1e-9);

    // No frequency: nothing can be judged.
    c.mhz = 0;
    // The same structure that just broke a rule stays silent, because the length limits need a
    // wavelength.
    EXPECT_TRUE(checkNecModel(s, c).empty());
}

TEST(ModelCheck, DeckContextFromItsCards)
{
    struct Case
    {
        const char* cards;
        NecGroundKind ground;
        bool ek;
        std::vector<int> feeds;
    };
    // A feed is given as tag and segment within the tag: tag 2, segment 3 is 11 + 3 = 14, while
    // tag 0 counts through the whole structure. EX types 0 and 5 give feeds, type 1 does not, and
    // segment 99 of a wire with 11 is dropped. EK -1 leaves the extended kernel off, and of two GN
    // cards the later one holds.
    const Case cases[] = {
        {"GE 0\nEX 0 2 3 0 1 0\n", NecGroundKind::FreeSpace, false, {14}},
        {"GE 1\nGN 1\nEK\nEX 0 0 5 0 1 0\n", NecGroundKind::Perfect, true, {5}},
        {"GE 1\nGN 2 0 0 0 13 0.005\nEK -1\nEX 5 1 2 0 1 0\nEX 1 1 1 0 0 0\n",
         NecGroundKind::Sommerfeld,
         false,
         {2}},
        {"GE 1\nGN 0 0 0 0 13 0.005\nEX 0 1 99 0 1 0\n", NecGroundKind::Reflection, false, {}},
        {"GE 1\nGN 1\nGN -1\nEX 0 1 1 0 1 0\n", NecGroundKind::FreeSpace, false, {1}},
    };
    // Must match the two GW cards put before each row's cards below; the feeds are looked up in
    // these segments.
    std::vector<NecSegment> segments;
    wire(segments, 1, 11, 0, -5, 10, 0, 5, 10);
    wire(segments, 2, 11, 1, -5, 10, 1, 5, 10);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cards);
        NecDeck deck;
        ASSERT_TRUE(deck.read(std::string("GW 1 11 0 -5 10 0 5 10 0.001\nGW 2 11 1 -5 10 1 5 10 "
                                          "0.001\n") +
                              c.cards + "EN\n"))
            << int(deck.getError().problem) << " line " << deck.getError().line;
        // The frequency comes from the caller; no deck in the table has an FR card.
        const NecModelContext context = necDeckContext(deck, segments, 7.1);
        EXPECT_EQ(context.mhz, 7.1);
        EXPECT_EQ(context.ground, c.ground);
        EXPECT_EQ(context.extendedKernel, c.ek);
        EXPECT_EQ(context.feeds, c.feeds);
    }
}
