// The antenna's structure as NEC computed it: decks with moves, copies, rotations, arcs
// and helices against the structure worked out by hand from the deck.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "envelope.h"
#include "readnec.h"
#include "readnec_files.h"
#include "testutil.h"

namespace
{
double length(const Wire& w)
{
    return std::sqrt(double(w.e[3] - w.e[0]) * (w.e[3] - w.e[0]) +
                     double(w.e[4] - w.e[1]) * (w.e[4] - w.e[1]) +
                     double(w.e[5] - w.e[2]) * (w.e[5] - w.e[2]));
}

// Whether point p is an end of one of the wires, within tolerance.
bool hasEnd(const std::vector<Wire>& ws, const float p[3], double tolerance)
{
    for (const Wire& w : ws)
        for (int k = 0; k < 2; ++k)
            if (std::fabs(w.e[3 * k] - p[0]) < tolerance &&
                std::fabs(w.e[3 * k + 1] - p[1]) < tolerance &&
                std::fabs(w.e[3 * k + 2] - p[2]) < tolerance)
                return true;
    return false;
}

// Runs the NEC2 engine on a deck of the test data in dir and loads its output.
bool loadRun(const TempDir& dir, const std::string& deck, ReadNEC& r)
{
    const std::string out = dir.file(std::filesystem::path(deck).stem().string() + ".out");
    return runNec2cOn(testDataPath("nec2c/" + deck), out) && r.load(out, nullptr);
}

class InDir
{
public:
    explicit InDir(const TempDir& dir) : m_Old(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir.path());
    }
    ~InDir() { std::filesystem::current_path(m_Old); }

private:
    std::filesystem::path m_Old;
};
} // namespace

// Totals and extents worked out from each deck by hand; the engine prints four decimals,
// so a few tenths of a millimetre per segment may add up.
TEST(ReadNECStructure, DecksWithTransformsGiveTheStructureNecComputed)
{
    struct Case
    {
        const char* deck;
        unsigned wires;
        double total;
        float min[3], max[3];
        std::vector<std::vector<float>> ends;
        long patches = 0;
    };
    const double hexSide = 1.3;
    const Case cases[] = {
        // Six sides of 1.3 m: one written, five made by rotation; each side one wire.
        {"hexagon_gr.nec",
         6,
         6 * hexSide,
         {-1.3f, -1.125833f, 10},
         {1.3f, 1.125833f, 10},
         {{1.3f, 0, 10}, {-1.3f, 0, 10}, {0.65f, 1.125833f, 10}, {-0.65f, -1.125833f, 10}}},
        // A circle of 36 straight segments, 2 sin 5° each, moved up 5 m; a helix of 64
        // chords of √((2 · 0.5 sin 11.25°)² + (1/64)²) from (0.5, 0, 0) to (0.5, 0, 1).
        {"arc_helix.nec",
         36 + 64,
         72 * std::sin(5 * M_PI / 180) + 64 * std::hypot(std::sin(11.25 * M_PI / 180), 1.0 / 64),
         {-1, -0.5f, 0},
         {1, 0.5f, 6},
         {{1, 0, 5},
          {0, 0, 6},
          {-1, 0, 5},
          {0, 0, 4},
          {0.5f, 0, 0},
          {0.5f, 0, 1},
          {0, 0.5f, 0.0625f}}},
        // 2000 mm scaled to 2 m, turned onto the Y axis, moved to x = 1, z = 10 and
        // mirrored in the XZ plane: two straight wires.
        {"scaled_mirrored.nec",
         2,
         4.0,
         {1, -2, 10},
         {1, 2, 10},
         {{1, 2, 10}, {1, -2, 10}, {1, 0, 10}}},
        // A 2 m monopole from z = 1 m over five patches: the patches are counted, not wires.
        {"patch_wire.nec", 1, 2.0, {0, 0, 1}, {0, 0, 3}, {{0, 0, 1}, {0, 0, 3}}, 5},
    };
    TempDir dir;
    InDir cwd(dir);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.deck);
        ReadNEC r;
        ASSERT_TRUE(loadRun(dir, c.deck, r));
        EXPECT_EQ(r.getStructureRule(), ReadNEC::STRUCTURE_SEGMENTS);
        EXPECT_FALSE(r.isOutdated());
        EXPECT_EQ(r.getSurfacePatches(), c.patches);
        const std::vector<Wire> ws = wires(r);
        EXPECT_EQ(ws.size(), c.wires);
        double total = 0;
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        for (const Wire& w : ws)
        {
            total += length(w);
            for (int k = 0; k < 6; ++k)
            {
                lo[k % 3] = std::min(lo[k % 3], w.e[k]);
                hi[k % 3] = std::max(hi[k % 3], w.e[k]);
            }
        }
        EXPECT_NEAR(total, c.total, 0.005);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(lo[k], c.min[k], 0.001) << "axis " << k;
            EXPECT_NEAR(hi[k], c.max[k], 0.001) << "axis " << k;
        }
        for (const auto& p : c.ends)
            EXPECT_TRUE(hasEnd(ws, p.data(), 0.001)) << p[0] << " " << p[1] << " " << p[2];
    }
}

// Where NEC joins wires it makes their ends one point, and it puts ends next to the ground
// on it. Radials copied by rotation and moved off the deck's own coordinates meet in one
// hub, exactly, where the table's rounding alone would leave each a little apart; the
// wire started 0.3 mm above ground starts on it, as in NEC.
TEST(ReadNECStructure, JoinedWiresMeetExactlyWhereNecJoinedThem)
{
    TempDir dir;
    InDir cwd(dir);
    ReadNEC r;
    ASSERT_TRUE(loadRun(dir, "radials_moved.nec", r));
    const std::vector<Wire> ws = wires(r);
    ASSERT_EQ(ws.size(), 6u);
    const double hub[3] = {0.1234, 0.0567, 1.5};
    std::vector<const float*> atHub;
    for (const Wire& w : ws)
        for (int k = 0; k < 2; ++k)
            if (std::fabs(w.e[3 * k] - hub[0]) < 0.001 &&
                std::fabs(w.e[3 * k + 1] - hub[1]) < 0.001 &&
                std::fabs(w.e[3 * k + 2] - hub[2]) < 0.001)
                atHub.push_back(&w.e[3 * k]);
    ASSERT_EQ(atHub.size(), 5u); // four radials and the vertical
    for (const float* p : atHub)
    {
        EXPECT_EQ(p[0], atHub[0][0]);
        EXPECT_EQ(p[1], atHub[0][1]);
        EXPECT_EQ(p[2], atHub[0][2]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p[k], hub[k], 1e-4);
    }
    // The radials' far ends, 1.3 m out at 30, 120, 210 and 300 degrees and 0.4 m lower.
    for (int i = 0; i < 4; ++i)
    {
        const double a = (30 + 90 * i) * M_PI / 180;
        const float far[3] = {float(hub[0] + 1.3 * std::cos(a)), float(hub[1] + 1.3 * std::sin(a)),
                              float(hub[2] - 0.4)};
        EXPECT_TRUE(hasEnd(ws, far, 2e-4)) << i;
    }
    const float ground[3] = {2, 2, 0};
    EXPECT_TRUE(hasEnd(ws, ground, 1e-4));
    EXPECT_EQ(ws[5].e[2], 0.0f);
    EXPECT_NEAR(ws[5].e[5], 1.0, 1e-4);
}

// The classic FORTRAN layout prints five decimals where nec2c prints four, and runs an
// orientation angle of -100 degrees or less into the field before it; the same deck gives
// the same structure within a millimetre. The classic file holds the arc-and-helix deck's
// segments computed from its geometry, in the layout of a real FORTRAN output.
TEST(ReadNECStructure, ClassicLayoutAndNec2cGiveTheSameStructure)
{
    TempDir dir;
    InDir cwd(dir);
    ReadNEC classic, nec2c;
    ASSERT_TRUE(classic.load(testDataPath("readnec/arc_helix_classic.out"), nullptr));
    ASSERT_TRUE(loadRun(dir, "arc_helix.nec", nec2c));
    EXPECT_EQ(classic.getStructureRule(), ReadNEC::STRUCTURE_SEGMENTS);
    const std::vector<Wire> a = wires(classic), b = wires(nec2c);
    ASSERT_EQ(a.size(), 100u);
    ASSERT_EQ(b.size(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 6; ++k)
            ASSERT_NEAR(a[i].e[k], b[i].e[k], 0.001) << "wire " << i << " value " << k;
}

// A deck of plain wires keeps its wires, whichever engine printed the output; an output
// without a usable segmentation table falls back on its wire block.
TEST(ReadNECStructure, PlainWiresAndBothOutputLayouts)
{
    TempDir dir;
    InDir cwd(dir);
    const float inverted[3][6] = {
        {0, -9.5f, 4, 0, -0.3f, 10}, {0, -0.3f, 10, 0, 0.3f, 10}, {0, 0.3f, 10, 0, 9.5f, 4}};
    for (const char* file : {"inv_v_E.out", "inv_v_E_nec2c.out", "inv_v_H.out"})
    {
        SCOPED_TRACE(file);
        ReadNEC r;
        ASSERT_TRUE(r.load(necSamplePath(file), nullptr));
        EXPECT_EQ(r.getStructureRule(), ReadNEC::STRUCTURE_SEGMENTS);
        // The wire ends NEC kept are the deck's own numbers, as before.
        const std::vector<Wire> ws = wires(r);
        ASSERT_EQ(ws.size(), 3u);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 6; ++k)
                EXPECT_FLOAT_EQ(ws[i].e[k], inverted[i][k]) << "wire " << i << " value " << k;
    }
    const std::string text = readFileBytes(necSamplePath("inv_v_E.out"));
    const std::size_t table = text.find("SEGMENTATION DATA");
    const std::size_t lastRow = text.find("\n    19 ", table);
    ASSERT_NE(lastRow, std::string::npos);
    struct Cut
    {
        const char* what;
        std::string text;
        bool unread; // a table there, but not read
    };
    const Cut cuts[] = {
        {"no table", std::string(text).replace(table, 17, "SEGMENTS LEFT OUT"), false},
        // A table that ends before the structure's 19 segments would lose a leg's end.
        {"last row unreadable", std::string(text).replace(lastRow + 1, 6, "******"), true},
    };
    for (const Cut& c : cuts)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFileBytes(dir.file("cut.out"), c.text));
        ReadNEC r;
        ASSERT_TRUE(r.load(dir.file("cut.out"), nullptr));
        EXPECT_EQ(r.getStructureRule(), ReadNEC::STRUCTURE_WIRE_BLOCK);
        EXPECT_EQ(r.isSegmentTableUnread(), c.unread);
        EXPECT_FALSE(r.isOutdated());
        const std::vector<Wire> ws = wires(r);
        ASSERT_EQ(ws.size(), 3u);
        for (int k = 0; k < 6; ++k)
            EXPECT_FLOAT_EQ(ws[2].e[k], inverted[2][k]);
    }
}

// Distances are measured to the structure NEC computed: a loop made by rotation has the
// safety radius of the same loop written out wire by wire.
TEST(ReadNECStructure, RotatedLoopHasTheRadiusOfTheWrittenOutLoop)
{
    TempDir dir;
    InDir cwd(dir);
    ReadNEC rotated, written;
    ASSERT_TRUE(loadRun(dir, "hexagon_gr.nec", rotated));
    ASSERT_TRUE(loadRun(dir, "hexagon_gw.nec", written));
    ASSERT_EQ(rotated.getGeometrySize(), 6u);
    float radius[2] = {0, 0};
    ReadNEC* sets[2] = {&rotated, &written};
    for (int i = 0; i < 2; ++i)
    {
        // A power at which the limit is reached a little way from the wire.
        std::vector<EnvelopeSource> sources = {{sets[i], 2.0f, 0.0f}};
        ASSERT_EQ(computeSaveDistance(sources, radius[i]), EnvelopeStatus::Done);
    }
    EXPECT_GT(radius[0], 0.0f);
    EXPECT_NEAR(radius[0], radius[1], 0.005f);
}
