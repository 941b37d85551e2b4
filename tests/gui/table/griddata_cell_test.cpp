// One table cell: values, ranges and validity.
#include <gtest/gtest.h>
#include <limits>

#include "table/griddata.h"

// The constructor overload fixes the kind from the type of the initial value. That value can be
// read at once, yet the cell stays invalid until something is set, so readers have to ask
// isValid() first.
TEST(GridDataCell, ConstructorsStartInvalidWithTheirKind)
{
    GridData f(GridTable::FREQUENCY, "Frequenzband", "MHz", 7.0f, false);
    EXPECT_EQ(f.getType(), GridData::TYPE_FLOAT);
    EXPECT_FALSE(f.isValid());
    EXPECT_EQ(f.getFloatValue(), 7.0f);
    EXPECT_FALSE(f.isResult());
    EXPECT_EQ(f.getID(), GridTable::FREQUENCY);
    EXPECT_EQ(f.getName(), "Frequenzband");
    EXPECT_EQ(f.getUnit(), "MHz");

    GridData i(1, "n", "", 5, true);
    EXPECT_EQ(i.getType(), GridData::TYPE_INT);
    EXPECT_FALSE(i.isValid());
    EXPECT_TRUE(i.isResult());

    GridData s(2, "s", "", wxString("ALLE"), false);
    EXPECT_EQ(s.getType(), GridData::TYPE_STRING);
    EXPECT_EQ(s.getStringValue(), "ALLE");
    EXPECT_FALSE(s.isValid());

    // This constructor takes neither unit nor result flag: the unit is empty and the cell counts
    // as a result.
    GridData e(GridTable::NO_ID, "E-Nahfelddatei", GridData::TYPE_NEAR_E);
    EXPECT_EQ(e.getType(), GridData::TYPE_NEAR_E);
    EXPECT_TRUE(e.isResult());
    EXPECT_EQ(e.getUnit(), "");
    EXPECT_FALSE(e.isValid());
    EXPECT_EQ(e.getFileName(), "");
}

TEST(GridDataCell, FloatRangeIsInclusiveAndOutsideIsIgnored)
{
    GridData c(0, "x", "", 0.0f, false);
    // Default range: about +-1e20.
    c.setFloatValue(1e20f);
    EXPECT_TRUE(c.isValid());
    EXPECT_EQ(c.getFloatValue(), 1e20f);
    c.setFloatValue(-1e20f);
    EXPECT_EQ(c.getFloatValue(), -1e20f);
    // A refused value is dropped, not clamped: the cell keeps -1e20.
    c.setFloatValue(2e20f);
    EXPECT_EQ(c.getFloatValue(), -1e20f);

    GridData p(0, "p", "Watt", 0.0f, false);
    p.setFloatRange(0.0f, 1500.0f);
    p.setFloatValue(1500.5f);
    EXPECT_FALSE(p.isValid());
    p.setFloatValue(-0.01f);
    EXPECT_FALSE(p.isValid());
    // NaN compares false with both limits, so a test for below minimum or above maximum alone
    // would let it in.
    p.setFloatValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(p.isValid());
    p.setFloatValue(1500.0f);
    EXPECT_TRUE(p.isValid());
    EXPECT_EQ(p.getFloatValue(), 1500.0f);
    p.setFloatValue(0.0f);
    EXPECT_EQ(p.getFloatValue(), 0.0f);
    p.setFloatValue(std::numeric_limits<float>::infinity());
    EXPECT_EQ(p.getFloatValue(), 0.0f);

    // Only the validity goes; the last number stays readable.
    p.invalidate();
    EXPECT_FALSE(p.isValid());
    EXPECT_EQ(p.getFloatValue(), 0.0f);

    GridData s(0, "s", "", wxString(), false);
    // An empty text is still a set value, unlike the untouched cell above.
    s.setStringValue("");
    EXPECT_TRUE(s.isValid());
}

TEST(GridDataCell, ProgressCallbackWithoutDialog)
{
    // The pointer is static and shared by all cells, so a test that sets it must reset it to null.
    ASSERT_EQ(GridData::s_ProgressDialog, nullptr);
    EXPECT_FALSE(GridData::updateProgressDialog(50));
}
