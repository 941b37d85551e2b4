// The German words for antenna problems, modelling rules and notes: one for every value.
#include <gtest/gtest.h>

#include "table/antennatexts.h"

// Both loops turn each integer from the first to the last named enumerator back into the enum, so
// a value added in between is covered automatically, but one added after the last needs the bound
// moved.
TEST(AntennaTexts, EveryReasonHasItsSentence)
{
    for (int h = int(ModelHint::SegmentTooShort); h <= int(ModelHint::CoarseGround); ++h)
    {
        SCOPED_TRACE(h);
        ModelFinding f;
        f.hint = ModelHint(h);
        f.count = 3;
        // Differs from the other numbers set here, so finding 17 in the text proves the segment
        // itself is named.
        f.segment = 17;
        f.other = 42;
        f.value = 0.125;
        f.limit = 2.5;
        const wxString text = modelHintText(f);
        EXPECT_TRUE(text.Contains("17")) << text;
        EXPECT_FALSE(text.Contains("%")) << text;
    }
    for (int p = int(AntennaProblem::UnknownTemplate); p <= int(AntennaProblem::RuleBroken); ++p)
    {
        SCOPED_TRACE(p);
        AntennaError e;
        e.problem = AntennaProblem(p);
        e.key = "laenge";
        e.text = "zehn";
        e.finding.segment = 5;
        // Only rules out empty or stub texts; the wording is not compared.
        EXPECT_GT(antennaProblemText(e).size(), 20u);
    }
    EXPECT_TRUE(antennaProblemText(AntennaError()).empty());
    AntennaModel m;
    m.loss = 12.5;
    for (AntennaNote n : {AntennaNote::ExtendedKernel, AntennaNote::IdealGroundWithLoss,
                          AntennaNote::ElevatedRadials, AntennaNote::TunedMatch})
        EXPECT_GT(antennaNoteText(n, m).size(), 20u);
    // The loss of 12.5 set above must appear with a decimal comma.
    EXPECT_TRUE(antennaNoteText(AntennaNote::IdealGroundWithLoss, m).Contains(L"12,5 Ω"));
}
