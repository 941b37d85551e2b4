// The far-field calculation of a configuration column, driven as a user types.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "table/griddata.h"
#include "guitest.h"
#include "project/io.h"

namespace
{
// Serves as input and as expectation: in a typed list the text goes into SetValue, in a shown list
// it is compared with what GetValue returns. The two can differ for one row, as a frequency typed
// "14" reads back "14,000 MHz".
struct Entry
{
    GridTable::ID id;
    const wchar_t* text;
};

// List order matters, because each entry acts on the column the earlier ones left: a catalogue
// cable fills CABLE_LOSS_100M, and a loss typed after it replaces that value. This SetValue
// overload takes the column first, then the ID.
void type(GridTable& table, int col, const std::vector<Entry>& entries)
{
    for (const Entry& e : entries)
        table.SetValue(col, e.id, e.text);
}

wxString shown(GridTable& table, int col, GridTable::ID id)
{
    // getIndex turns the ID into a row, and GetValue takes row before column, the reverse of the
    // order in type().
    return table.GetValue(table.getIndex(col, id), col);
}

// Typed together, the entries each case builds on.
std::vector<Entry> operator+(std::vector<Entry> a, const std::vector<Entry>& b)
{
    // The left operand is a copy, so the shared constants stay unchanged. One frequency entry plus
    // kLossless100W gives six entries, the frequency typed first.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// 100 W PEP at full duty straight into the antenna: no cable, no further loss.
const std::vector<Entry> kLossless100W = {{GridTable::POWER_PEP, L"100"},
                                          {GridTable::TXRX_RATIO, L"1"},
                                          {GridTable::CABLE_LOSS_100M, L"0"},
                                          {GridTable::CABLE_LENGTH, L"0"},
                                          {GridTable::EXTRA_LOSS, L"0"}};

// 1500 W into 10 dBi on 20 m, without losses.
const std::vector<Entry> kHighPower20m = {
    {GridTable::POWER_PEP, L"1500"},    {GridTable::TXRX_RATIO, L"1"},
    {GridTable::CABLE_LOSS_100M, L"0"}, {GridTable::CABLE_LENGTH, L"0"},
    {GridTable::EXTRA_LOSS, L"0"},      {GridTable::ANTENNA_GAIN, L"10"},
    {GridTable::FREQUENCY, L"14"}};

// What the user types next, and what the column shows then.
struct Step
{
    const char* what;
    // May be empty, to check the column untouched. Rows not named here keep what earlier steps of
    // the case typed.
    std::vector<Entry> typed;
    // Lists just the rows this step is about; a row left out is not checked.
    std::vector<Entry> shown;
    bool required = false; // the later steps make no sense without this one
};

struct CalcCase
{
    const char* name;
    std::vector<Step> steps;
};

// The verdict is "Ja" when the safety distance lies inside the reactive near field. An uncomputed
// result reads as its bare unit, an uncomputed verdict as empty text. Worked example: 5,55 dB per
// 100 m over 20 m is 1,11 dB, plus 0,5 dB makes 1,61 dB; 100 W at 0,5 leaves 34,51 W; 2,15 dBi
// raises that to 56,6 W EIRP; sqrt(30 * 56,6) / 28 V/m gives 1,47 m, less than 3,41 m, so "Ja".
// The two entry lists must stay defined above, since this array copies them while it is
// initialised.
const CalcCase kCases[] = {
    {"NewColumn",
     {{"nothing typed",
       {},
       {{GridTable::MODULATION, L"ALLE"},
        {GridTable::MODULATION_FACTOR, L"1,00 "},
        {GridTable::CABLE_LOSS, L"dB"},
        {GridTable::TOTAL_LOSS, L"dB"},
        {GridTable::FEED_POWER, L"Watt"},
        {GridTable::ERP, L"Watt"},
        {GridTable::EIRP, L"Watt"},
        {GridTable::LIMIT, L"V/m"},
        {GridTable::DISTANCE_REACTIVE, L"m"},
        {GridTable::DISTANCE_FAR, L"m"},
        {GridTable::NEARFIELD_REQUIRED, L""}}}}},
    {"WorkedExampleAsTyped",
     {{"the worked example",
       {{GridTable::FREQUENCY, L"14"},
        {GridTable::POWER_PEP, L"100"},
        {GridTable::TXRX_RATIO, L"0,5"},
        {GridTable::MODULATION, L"j3e"},
        {GridTable::CABLE_TYPE, L"RG 58 C/U"},
        {GridTable::CABLE_LENGTH, L"20"},
        {GridTable::EXTRA_LOSS, L"0,5"},
        {GridTable::ANTENNA_GAIN, L"2,15"}},
       {{GridTable::FREQUENCY, L"14,000 MHz"},
        {GridTable::MODULATION, L"J3E"},
        {GridTable::MODULATION_FACTOR, L"1,00 "},
        {GridTable::CABLE_LOSS_100M, L"5,55 dB"},
        {GridTable::CABLE_LOSS, L"1,11 dB"},
        {GridTable::TOTAL_LOSS, L"1,61 dB"},
        {GridTable::FEED_POWER, L" 35 Watt"},
        {GridTable::ERP, L" 35 Watt"},
        {GridTable::EIRP, L" 57 Watt"},
        {GridTable::LIMIT, L"28,00 V/m"},
        {GridTable::DISTANCE_REACTIVE, L"3,41 m"},
        {GridTable::DISTANCE_FAR, L"1,47 m"},
        {GridTable::NEARFIELD_REQUIRED, L"Ja"}}}}},
    {"PublishedCaseWithoutCable",
     {{"without a cable the loss chain is incomplete and nothing downstream is computed",
       {{GridTable::FREQUENCY, L"14"},
        {GridTable::POWER_PEP, L"100"},
        {GridTable::TXRX_RATIO, L"1"},
        {GridTable::MODULATION, L"J3E"},
        {GridTable::EXTRA_LOSS, L"1,5"},
        {GridTable::ANTENNA_GAIN, L"9,65"}},
       {{GridTable::TOTAL_LOSS, L"dB"},
        {GridTable::FEED_POWER, L"Watt"},
        {GridTable::EIRP, L"Watt"},
        {GridTable::DISTANCE_FAR, L"m"},
        {GridTable::LIMIT, L"28,00 V/m"}}},
      {"a cable without loss",
       {{GridTable::CABLE_LOSS_100M, L"0"}, {GridTable::CABLE_LENGTH, L"0"}},
       {{GridTable::CABLE_LOSS, L"0,00 dB"},
        {GridTable::TOTAL_LOSS, L"1,50 dB"},
        {GridTable::FEED_POWER, L" 71 Watt"},
        {GridTable::ERP, L"398 Watt"},
        {GridTable::EIRP, L"653 Watt"},
        {GridTable::LIMIT, L"28,00 V/m"},
        {GridTable::DISTANCE_FAR, L"5,00 m"},
        {GridTable::DISTANCE_REACTIVE, L"3,41 m"},
        {GridTable::NEARFIELD_REQUIRED, L"Nein"}}}}},
    {"CatalogueCableFollowsTheFrequency",
     {{"no frequency yet: the constant term only",
       {{GridTable::CABLE_TYPE, L"RG 58 C/U"}},
       {{GridTable::CABLE_LOSS_100M, L"0,00 dB"}}},
      {"the frequency",
       {{GridTable::FREQUENCY, L"14"}},
       {{GridTable::CABLE_LOSS_100M, L"5,55 dB"}}},
      {"100 m of it",
       {{GridTable::POWER_PEP, L"100"},
        {GridTable::TXRX_RATIO, L"1"},
        {GridTable::CABLE_LENGTH, L"100"},
        {GridTable::EXTRA_LOSS, L"0"},
        {GridTable::ANTENNA_GAIN, L"0"}},
       {{GridTable::FEED_POWER, L" 28 Watt"}}},
      {"another catalogue cable updates the whole chain in one step",
       {{GridTable::CABLE_TYPE, L"EcoFlex 15"}},
       {{GridTable::CABLE_LOSS_100M, L"1,02 dB"},
        {GridTable::TOTAL_LOSS, L"1,02 dB"},
        {GridTable::FEED_POWER, L" 79 Watt"},
        {GridTable::EIRP, L" 79 Watt"}}},
      {"a name outside the catalogue keeps the loss that was there",
       {{GridTable::CABLE_TYPE, L"ecoflex 15"}},
       {{GridTable::CABLE_LOSS_100M, L"1,02 dB"}}},
      {"and so does a typed one",
       {{GridTable::CABLE_LOSS_100M, L"2"}},
       {{GridTable::CABLE_LOSS, L"2,00 dB"}}}}},
    {"FrequencyLimitsAndTheVerdict",
     {{"the safety distance lies beyond the reactive near field",
       kHighPower20m,
       {{GridTable::DISTANCE_FAR, L"23,96 m"}, {GridTable::NEARFIELD_REQUIRED, L"Nein"}}},
      {"frequency 0 typed explicitly: no limit, no reactive distance, nothing after them",
       {{GridTable::FREQUENCY, L"0"}},
       {{GridTable::FREQUENCY, L"0,000 MHz"},
        {GridTable::LIMIT, L"V/m"},
        {GridTable::DISTANCE_REACTIVE, L"m"},
        {GridTable::DISTANCE_FAR, L"m"},
        {GridTable::NEARFIELD_REQUIRED, L""},
        {GridTable::EIRP, L"15000 Watt"}}},
      {"low power on 160 m: the safety distance lies inside the reactive near field",
       {{GridTable::FREQUENCY, L"1,81"}, {GridTable::POWER_PEP, L"1"}},
       {{GridTable::NEARFIELD_REQUIRED, L"Ja"}}}}},
    {"WithoutGainTheFarFieldIsInvalid",
     {{"the feed point keeps its value",
       std::vector<Entry>{{GridTable::FREQUENCY, L"14"}} + kLossless100W,
       {{GridTable::FEED_POWER, L"100 Watt"},
        {GridTable::ERP, L"Watt"},
        {GridTable::EIRP, L"Watt"},
        {GridTable::DISTANCE_FAR, L"m"},
        {GridTable::NEARFIELD_REQUIRED, L""}}}}},
    {"UncomputableResultsNeverShowEarlierValues",
     {{"a computable start", kHighPower20m, {{GridTable::DISTANCE_FAR, L"23,96 m"}}, true},
      {"below 100 kHz there is no reference level: the distance is undefined, not 23,96 m",
       {{GridTable::FREQUENCY, L"0,05"}},
       {{GridTable::LIMIT, L"0,00 V/m"},
        {GridTable::DISTANCE_FAR, L"m"},
        {GridTable::NEARFIELD_REQUIRED, L""}}},
      {"a gain whose EIRP the cell cannot hold leaves ERP, EIRP and the distance empty",
       {{GridTable::FREQUENCY, L"14"}, {GridTable::ANTENNA_GAIN, L"200"}},
       {{GridTable::ERP, L"Watt"}, {GridTable::EIRP, L"Watt"}, {GridTable::DISTANCE_FAR, L"m"}}},
      {"a possible gain again",
       {{GridTable::ANTENNA_GAIN, L"10"}},
       {{GridTable::DISTANCE_FAR, L"23,96 m"}}}}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CalcCase. Without it, a failing case would be printed as raw bytes.
void PrintTo(const CalcCase& c, std::ostream* os)
{
    *os << c.name;
}

// Holds no state: the test body builds its own table, so no case sees another's entries.
class GridTableCalcCase : public ::testing::TestWithParam<CalcCase>
{
};
} // namespace

// One table lives through all steps of a case, which is how a later step can prove that stale
// results disappear: 23,96 m must give way to a bare "m" once the frequency is too low.
TEST_P(GridTableCalcCase, ShowsWhatEachStepComputes)
{
    GridTable table;
    table.AddGridColumn();
    for (const Step& step : GetParam().steps)
    {
        SCOPED_TRACE(step.what);
        type(table, 0, step.typed);
        for (const Entry& e : step.shown)
        {
            // ASSERT_EQ returns from the test body and so ends the whole case, while EXPECT_EQ
            // records the failure and goes on to the next row.
            if (step.required)
                ASSERT_EQ(shown(table, 0, e.id), e.text) << "row id " << e.id;
            else
                EXPECT_EQ(shown(table, 0, e.id), e.text) << "row id " << e.id;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Columns, GridTableCalcCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CalcCase>& c) {
                             // The name becomes part of the test's name, so it must be unique
                             // among the cases and consist of letters and digits, without spaces.
                             return std::string(c.param.name);
                         });

TEST(GridTableCalc, ModulationFactors)
{
    // Typed modes are shown in capitals. A mode without a factor of its own, such as W9W, and an
    // empty one both count as 1,00.
    const struct
    {
        const wchar_t* typed;
        const wchar_t* mode;
        const wchar_t* factor;
    } cases[] = {
        {L"a1a", L"A1A", L"1,00 "}, {L"j3e", L"J3E", L"1,00 "}, {L"a3e", L"A3E", L"0,38 "},
        {L"A3F", L"A3F", L"0,38 "}, {L"c3f", L"C3F", L"0,54 "}, {L"F3E", L"F3E", L"1,00 "},
        {L"w9w", L"W9W", L"1,00 "}, {L"", L"", L"1,00 "},
    };
    // The table is reused for all modes, so F3E after C3F also proves that the factor returns from
    // 0,54 to 1,00.
    GridTable table;
    table.AddGridColumn();
    type(table, 0, kLossless100W);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(wxString(c.typed));
        table.SetValue(0, GridTable::MODULATION, c.typed);
        EXPECT_EQ(shown(table, 0, GridTable::MODULATION), c.mode);
        EXPECT_EQ(shown(table, 0, GridTable::MODULATION_FACTOR), c.factor);
    }
    // The factor reaches the feed point: 100 W AM carrier share.
    table.SetValue(0, GridTable::MODULATION, L"A3E");
    // 100 W times 1 times 0,38 with 0 dB loss is 38 W, padded to three digits. No antenna gain is
    // typed, as the feed point does not depend on it.
    EXPECT_EQ(shown(table, 0, GridTable::FEED_POWER), L" 38 Watt");
}

TEST(GridTableCalc, RunsWithoutAnyWindow)
{
    // The premise of the test: if a list were already set, the calls below would not show that the
    // calculation manages without one.
    ASSERT_EQ(FileIO::getInstance()->getList(), nullptr);
    GridTable table;
    // Columns outside the table must be ignored: -1 and 0 while it is empty, 5 when it holds one
    // column.
    table.calculateCol(-1);
    table.calculateCol(0);
    table.AddGridColumn();
    table.calculateCol(0);
    table.calculateCol(5);
    EXPECT_EQ(table.GetNumberCols(), 1);
}

// The feed-point power as computed, not as the table rounds it for showing.
TEST(GridTableCalc, FeedPowerUnrounded)
{
    GridTable table;
    table.AddGridColumn();
    // -1 stands for no result, both for a column not yet computable and for an index beyond the
    // last column.
    EXPECT_EQ(table.feedPower(0), -1.0);
    EXPECT_EQ(table.feedPower(1), -1.0);
    // Picked by position, so a case inserted before WorkedExampleAsTyped would change the inputs
    // and break the values expected below.
    type(table, 0, kCases[1].steps[0].typed); // the worked example
    EXPECT_EQ(shown(table, 0, GridTable::FEED_POWER), L" 35 Watt");
    // 100 W at half duty behind about 1.61 dB.
    EXPECT_NEAR(table.feedPower(0), 34.51, 0.01);
}
