// The NEC job: reading a deck file, the suggested computation, output names, the runs and
// the check for a grid too small for the envelope.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "fake_engine.h"
#include "field_builder.h"
#include "necjob.h"
#include "readnec.h"
#include "testutil.h"

namespace
{
std::string engine()
{
    const char* path = std::getenv("PATH");
    return findNecEngine(path ? path : "");
}

NecDeck readDeck(const std::string& text)
{
    NecDeck deck;
    EXPECT_TRUE(deck.read(text)) << int(deck.getError().problem);
    return deck;
}

NecDeck dipole()
{
    return readDeck(readFileBytes(testDataPath("nec2c/dipole_E.nec")));
}

} // namespace

TEST(NecJob, DeckFiles)
{
    TempDir dir;
    NecDeck deck;
    EXPECT_EQ(readNecDeckFile(testDataPath("nec2c/dipole_E.nec"), deck).status, NecJobStatus::Done);
    EXPECT_EQ(deck.getCards().size(), 9u);

    ASSERT_TRUE(writeFileBytes(dir.file("bad.nec"), "CE\nGW 1 3 0 0 0 0 0 1 0.001\nGE 0\nEN\n"));
    const NecJobError refused = readNecDeckFile(dir.file("bad.nec"), deck);
    EXPECT_EQ(refused.status, NecJobStatus::DeckRefused);
    EXPECT_EQ(refused.path, dir.file("bad.nec"));
    EXPECT_EQ(refused.deck.problem, NecDeckProblem::NoExcitation);

    // Missing, or far larger than any deck: not read at all.
    ASSERT_TRUE(writeFileBytes(dir.file("huge.nec"), std::string(5 * 1024 * 1024, ' ')));
    for (const std::string& path : {dir.file("fehlt.nec"), dir.file("huge.nec")})
    {
        SCOPED_TRACE(path);
        const NecJobError e = readNecDeckFile(path, deck);
        EXPECT_EQ(e.status, NecJobStatus::DeckUnreadable);
        EXPECT_EQ(e.path, path);
    }
}

TEST(NecJob, SuggestsFrequencyAndGridAroundTheBuiltStructure)
{
    ASSERT_FALSE(engine().empty());
    struct Case
    {
        const char* name;
        std::string deck;
        double bandMHz, farDistance;
        NecFrequencySource source;
        double mhz;
        NecGrid grid;
    };
    const std::string dipoleDeck = readFileBytes(testDataPath("nec2c/dipole_E.nec"));
    const Case cases[] = {
        // The deck's 14.2 MHz; λ/2π = 3.36 m around the wire, down to the ground.
        {"deck's frequency", dipoleDeck, 0, -1, NecFrequencySource::Deck, 14.2,
         NecGrid{-8.5, -3.5, 0, 0.5, 0.5, 0.5, 35, 15, 28}},
        // The band's frequency; the far-field distance is the larger margin.
        {"band and far field", dipoleDeck, 7.1, 10, NecFrequencySource::Band, 7.1,
         NecGrid{-15, -10, 0, 0.5, 0.5, 0.5, 61, 41, 41}},
        // No far-field distance yet: λ/2π at 7.1 MHz is 6.72 m.
        {"band, far field unknown", dipoleDeck, 7.1, std::nan(""), NecFrequencySource::Band, 7.1,
         NecGrid{-12, -7, 0, 0.5, 0.5, 0.5, 49, 29, 35}},
        // In free space below the structure as well.
        {"free space", readFileBytes(testDataPath("nec2c/loop_H.nec")), 0, -1,
         NecFrequencySource::Deck, 28.5, NecGrid{-2, -3, 6, 0.5, 0.5, 0.5, 9, 13, 14}},
        // Without any frequency: 5 m around it and the coarsest spacing.
        {"no frequency", "CE\nGW 1 3 0 0 1 0 0 2 0.001\nGE 0\nEX 0 1 2 0 1 0\nEN\n", 0, -1,
         NecFrequencySource::None, 0, NecGrid{-5, -5, -4, 0.5, 0.5, 0.5, 21, 21, 23}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NecJob job;
        job.engine = engine();
        job.bandMHz = c.bandMHz;
        job.farDistance = c.farDistance;
        const NecPlan plan = planNecJob(readDeck(c.deck), job);
        ASSERT_EQ(plan.error.status, NecJobStatus::Done);
        EXPECT_EQ(plan.source, c.source);
        EXPECT_DOUBLE_EQ(plan.request.mhz, c.mhz);
        EXPECT_TRUE(plan.request.e && plan.request.h);
        const NecGrid& g = plan.request.grid;
        EXPECT_NEAR(g.x0, c.grid.x0, 1e-9);
        EXPECT_NEAR(g.y0, c.grid.y0, 1e-9);
        EXPECT_NEAR(g.z0, c.grid.z0, 1e-9);
        EXPECT_DOUBLE_EQ(g.dx, c.grid.dx);
        EXPECT_DOUBLE_EQ(g.dz, c.grid.dz);
        EXPECT_EQ(g.nx, c.grid.nx);
        EXPECT_EQ(g.ny, c.grid.ny);
        EXPECT_EQ(g.nz, c.grid.nz);
    }

    // The extent is the structure as the engine built it: the dipole's wire 10 m high.
    NecJob job;
    job.engine = engine();
    const NecPlan plan = planNecJob(dipole(), job);
    const double lo[3] = {-5, 0, 10}, hi[3] = {5, 0, 10};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(plan.min[k], lo[k], 1e-3) << k;
        EXPECT_NEAR(plan.max[k], hi[k], 1e-3) << k;
    }
}

// At a known power a coarse computation comes first: the grid it suggests holds the whole
// envelope at once, with no more than twice the points of the tightest box that does.
TEST(NecJob, GridFromACoarseRunHoldsTheEnvelope)
{
    ASSERT_FALSE(engine().empty());
    TempDir dir;
    // At a low power the envelope is small against the box the first coarse look needs;
    // a coarse step of that box alone would pad it far beyond twice the tightest.
    const double powers[] = {10.0, 100.0, 750.0};
    double points[3] = {0, 0, 0};
    for (int p = 0; p < 3; ++p)
    {
        const double power = powers[p];
        SCOPED_TRACE(power);
        NecJob job;
        job.engine = engine();
        job.folder = dir.path();
        job.power = power;
        const NecPlan plan = planNecJob(dipole(), job);
        ASSERT_EQ(plan.error.status, NecJobStatus::Done);
        const NecJobResult r = runNecJob(dipole(), job, plan.request, nullptr);
        ASSERT_EQ(r.error.status, NecJobStatus::Done);
        ReadNEC data[2];
        std::vector<EnvelopeSource> sources;
        for (int k = 0; k < 2; ++k)
        {
            ASSERT_TRUE(data[k].load(r.outputs[k], nullptr));
            sources.push_back({&data[k], float(power), 0.0f});
        }
        EXPECT_FALSE(necGridTooSmall(sources, true));
        const double step = plan.request.grid.dx;
        float lo[3], hi[3];
        ASSERT_TRUE(envelopeExtent(sources, float(step), lo, hi));
        const double min[3] = {lo[0] - step, lo[1] - step, lo[2] - step};
        const double max[3] = {hi[0] + step, hi[1] + step, hi[2] + step};
        const double tight = double(suggestNecGrid(min, max, 0, step, true).points());
        points[p] = double(plan.request.grid.points());
        EXPECT_LE(points[p], 2 * tight);
    }
    // The envelope grows with the power, and so does the grid.
    EXPECT_LT(points[0], points[1]);
    EXPECT_LT(points[1], points[2]);
}

TEST(NecJob, PlanFailuresAreNamed)
{
    const std::string fake = FakeEngine::path();
    struct Case
    {
        const char* name;
        std::string engine;
        const char* behaviour; // of the stand-in engine
        bool cancel;
        NecJobStatus status;
    };
    const Case cases[] = {
        {"no engine", "", "", false, NecJobStatus::NoEngine},
        {"the engine fails", fake, "", false, NecJobStatus::EngineFailed},
        {"the engine builds nothing", fake, "silent", false, NecJobStatus::NoStructure},
        {"cancelled", engine(), "", true, NecJobStatus::Cancelled},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FakeEngine behaving(c.behaviour);
        NecJob job;
        job.engine = c.engine;
        const NecPlan plan = planNecJob(dipole(), job, [&c](double) { return !c.cancel; });
        EXPECT_EQ(plan.error.status, c.status);
        if (c.status == NecJobStatus::EngineFailed)
        {
            EXPECT_EQ(plan.error.run.problem, NecRunProblem::EngineFailed);
            EXPECT_EQ(plan.error.run.exitStatus, 1);
        }
    }
}

TEST(NecJob, NamePartsForFileNames)
{
    struct Case
    {
        const char* text;
        const char* part;
    };
    const Case cases[] = {
        {" Dipol 20m über Grund!", "Dipol_20m_ueber_Grund"},
        {"ÄÖÜäöüß", "AeOeUeaeoeuess"},
        {"Straße – Süd/Nord\\2", "Strasse_Sued_Nord_2"},
        {"__a__b__", "a_b"},
        {"14.2", "14.2"},
        {"1.23457e+06", "1.23457e_06"},
        {"café", "caf"},
        {"§ ☺ ", ""},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(necNamePart(c.text), c.part);
    }
}

TEST(NecJob, OutputNamesNeverReplaceAFile)
{
    struct Case
    {
        const char* antenna;
        const char* deckName;
        const char* unnamed;
        double mhz;
        std::vector<std::string> existing;
        const char* name; // of the E output; the H output differs only in the letter
    };
    const Case cases[] = {
        {"Dipol 20m", "x.nec", "Antenne", 14, {}, "Dipol_20m_14MHz_E"},
        {"", "loop_H.nec", "Antenne", 28.5, {}, "loop_H_28.5MHz_E"},
        {"!!!", "§.nec", "Antenne", 7.1, {}, "Antenne_7.1MHz_E"},
        {"", "", "", 7.1, {}, "NEC_7.1MHz_E"},
        {"A", "", "", 1296, {"A_1296MHz_H.out"}, "A_1296MHz_E_2"},
        {"A", "", "", 0.1357, {"A_0.1357MHz_E.out", "A_0.1357MHz_E_2.out"}, "A_0.1357MHz_E_3"},
        {"A", "", "", 1234567, {}, "A_1.23457e_06MHz_E"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const std::string& f : c.existing)
            ASSERT_TRUE(writeFileBytes(dir.file(f), "x"));
        NecJob job;
        job.folder = dir.path(); // with or without a separator at its end
        job.antenna = c.antenna;
        job.deckName = c.deckName;
        job.unnamed = c.unnamed;
        std::string paths[2];
        necOutputNames(job, c.mhz, paths);
        std::string h = c.name;
        h[h.find("MHz_E") + 4] = 'H';
        EXPECT_EQ(paths[0], dir.file(std::string(c.name) + ".out"));
        EXPECT_EQ(paths[1], dir.file(h + ".out"));
        job.folder += "/";
        std::string again[2];
        necOutputNames(job, c.mhz, again);
        EXPECT_EQ(again[0], paths[0]);
    }
#ifndef _WIN32
    // A link to nothing holds its name too: the run would fail at its very end on it.
    TempDir dir;
    ASSERT_EQ(symlink(dir.file("nirgends").c_str(), dir.file("L_7MHz_H.out").c_str()), 0);
    NecJob job;
    job.folder = dir.path();
    job.antenna = "L";
    std::string paths[2];
    necOutputNames(job, 7, paths);
    EXPECT_EQ(paths[0], dir.file("L_7MHz_E_2.out"));
#endif
}

TEST(NecJob, RunsTheRequestedFieldsIntoNewFiles)
{
    ASSERT_FALSE(engine().empty());
    TempDir dir;
    NecJob job;
    job.engine = engine();
    job.folder = dir.file("neu/QV"); // made on the way; short, for the engine's name limit
    job.antenna = "Dipol ü";
    NecRequest request;
    request.mhz = 14.2;
    request.grid = NecGrid{-4, -3, 1, 2, 2, 3, 5, 4, 3};
    const NecJobResult both = runNecJob(dipole(), job, request, nullptr);
    ASSERT_EQ(both.error.status, NecJobStatus::Done) << both.error.run.engineText;
    EXPECT_EQ(both.outputs[0], job.folder + "/Dipol_ue_14.2MHz_E.out");
    EXPECT_EQ(both.outputs[1], job.folder + "/Dipol_ue_14.2MHz_H.out");
    EXPECT_NE(both.decks[0].find("\nNE 0 5 4 3 -4 -3 1 2 2 3\n"), std::string::npos);
    EXPECT_NE(both.decks[1].find("\nNH 0 5 4 3 -4 -3 1 2 2 3\n"), std::string::npos);
    EXPECT_EQ(both.engineVersion.rfind("nec2c", 0), 0u) << both.engineVersion;
    for (const std::string& out : both.outputs)
        EXPECT_NE(readFileBytes(out).find("NEAR"), std::string::npos) << out;

    // The E field alone: one more file, named anew.
    request.h = false;
    int calls = 0;
    const NecJobResult e = runNecJob(dipole(), job, request, [&calls](double) {
        ++calls;
        return true;
    });
    ASSERT_EQ(e.error.status, NecJobStatus::Done);
    EXPECT_GE(calls, 1);
    EXPECT_EQ(e.outputs[0], job.folder + "/Dipol_ue_14.2MHz_E_2.out");
    EXPECT_TRUE(e.outputs[1].empty());
    EXPECT_TRUE(e.decks[1].empty());
    EXPECT_EQ(filesIn(job.folder),
              (std::vector<std::string>{"Dipol_ue_14.2MHz_E.out", "Dipol_ue_14.2MHz_E_2.out",
                                        "Dipol_ue_14.2MHz_H.out"}));

    // A name of 300 characters in a folder of a long path: the name part is cut at 100 bytes
    // (and the underscore there), and the engine, which takes only short names, still runs.
    job.folder = dir.file(std::string(120, 'o'));
    job.antenna = std::string(99, 'x') + " " + std::string(200, 'y');
    request.h = true;
    const NecJobResult named = runNecJob(dipole(), job, request, nullptr);
    ASSERT_EQ(named.error.status, NecJobStatus::Done) << named.error.run.engineText;
    EXPECT_EQ(named.outputs[0], job.folder + "/" + std::string(99, 'x') + "_14.2MHz_E.out");
    EXPECT_EQ(named.outputs[1], job.folder + "/" + std::string(99, 'x') + "_14.2MHz_H.out");
    EXPECT_NE(readFileBytes(named.outputs[1]).find("NEAR"), std::string::npos);
}

TEST(NecJob, RunFailuresLeaveNoFile)
{
    TempDir dir;
    ASSERT_TRUE(writeFileBytes(dir.file("datei"), "x"));
    struct Case
    {
        const char* name;
        std::string engine;
        std::string folder;
        bool cancel;
        NecJobStatus status;
    };
    const Case cases[] = {
        {"no engine", "", dir.file("out"), false, NecJobStatus::NoEngine},
        {"a file where the folder would be", engine(), dir.file("datei/out"), false,
         NecJobStatus::NoFolder},
        // The stand-in without a behaviour fails as /bin/false does.
        {"the engine fails", FakeEngine::path(), dir.file("out"), false,
         NecJobStatus::EngineFailed},
        {"cancelled", engine(), dir.file("out"), true, NecJobStatus::Cancelled},
    };
    NecRequest request;
    request.mhz = 14.2;
    request.grid = NecGrid{-20, -20, 0, 0.1, 0.1, 0.1, 401, 401, 201};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NecJob job;
        job.engine = c.engine;
        job.folder = c.folder;
        const NecJobResult r =
            runNecJob(dipole(), job, request, [&c](double) { return !c.cancel; });
        EXPECT_EQ(r.error.status, c.status);
        EXPECT_TRUE(r.outputs[0].empty() && r.outputs[1].empty());
        if (c.status == NecJobStatus::NoFolder)
        {
            EXPECT_EQ(r.error.path, c.folder);
        }
        if (c.status == NecJobStatus::EngineFailed)
        {
            EXPECT_EQ(r.error.run.exitStatus, 1);
        }
        std::error_code ec;
        if (std::filesystem::is_directory(dir.file("out"), ec))
        {
            EXPECT_TRUE(filesIn(dir.file("out")).empty());
        }
    }
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"datei", "out"}));
}

TEST(NecJob, GridTooSmallWhereTheLimitReachesAnEdge)
{
    struct Case
    {
        const char* name;
        FieldBuilder field;
        bool ground;
        bool tooSmall;
    };
    FieldBuilder side = disc(true, 0, 0);
    side.n[2] = 9;
    side.min[2] = -2;
    side.max[2] = 2;
    side.xz = [](float, float) { return 2 * 28.0f; }; // over the limit in the whole XZ view
    // Over the limit only low down in the middle: the envelope touches the grid's floor.
    auto floorAt = [](float z0) {
        FieldBuilder f;
        f.min[2] = z0;
        f.max[2] = z0 + 4;
        f.xz = f.yz = [z0](float a, float z) {
            return std::fabs(a) < 1 && z < z0 + 0.25f ? 2 * 28.0f : 0.0f;
        };
        return f;
    };
    const Case cases[] = {
        {"inside the grid", disc(true, 0, 0), false, false},
        {"at the edge seen from above", disc(true, 1.5f, 0), false, true},
        {"at the edge in a side view", side, false, true},
        {"at the edge in a side view over ground", side, true, true},
        {"on a floor on the ground", floorAt(0), true, false},
        {"on a floor at z = 0 in free space", floorAt(0), false, true},
        {"on a floor above the ground", floorAt(1), true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto data = c.field.build();
        EXPECT_EQ(necGridTooSmall({{data.get(), 1.0f, 0.0f}}, c.ground), c.tooSmall);
    }
    EXPECT_FALSE(necGridTooSmall({}, true));
}
