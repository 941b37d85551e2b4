// The cable catalogue and its loss model.
#include <cmath>

#include <gtest/gtest.h>

#include "coax.h"

namespace
{
struct CableCase
{
    const char* name;
    // The loss at f MHz is a + b · √f + c · f, so a is what remains at 0 MHz.
    double a, b, c;
};

// Names and coefficients as the catalogue must hold them, in catalogue order.
const CableCase kCables[] = {
    {"H 155", 0.20389217, 0.8873358, 0.001592008},
    {"H 155 LSNH", 0.0010436239, 0.97085994, 7.16e-08},
    {"H 2000 Flex", 0.0023997803, 0.37259957, 0.0016793803},
    {"H 2000 Flex FRNC", 0.5898324, 0.30310598, 0.002599904},
    {"H 2007", 0.3669263, 0.51923406, 0.0040666126},
    {"H 2007 FRNC", 0.3669263, 0.51923406, 0.0040666126},
    {"H 2010", 2.363e-07, 0.3476526, 0.0026867879},
    {"Highflexx 7", 8.29e-08, 0.5039339, 0.0028000313},
    {"Aircell 5", 0.0008798168, 0.9200736, 0.0019984716},
    {"Aircell 7", 0.16738188, 0.6284788, 0.0012505171},
    {"Aircom Plus", 0.9393065, 0.25244534, 0.003156972},
    {"EcoFlex 10", 3.5939e-06, 0.37179148, 0.0022657046},
    {"EcoFlex 10 Plus", 0.008963256, 0.3985759, 0.0013864012},
    {"EcoFlex 15", 1.981e-07, 0.26670393, 0.00135819},
    {"EcoFlex 15 Plus", 3.612e-07, 0.25839218, 0.0009287102},
    {"RG 8", 6e-08, 0.38529116, 0.00169908},
    {"RG 58 C/U", 6.606e-05, 1.4479074, 0.0097816},
    {"RG 142 B/U", 1.32448e-05, 1.1344641, 0.007557017},
    {"RG 174 A/C", 0.46297646, 2.4629571, 0.012822752},
    {"RG 178 B/U", 0.000142699, 4.4614177, 0.02908523},
    {"RG 188 A/U", 9.8732e-06, 2.3478074, 0.009300148},
    {"RG 213 U", 0.43473306, 0.48122084, 0.009163405},
    {"RG 214 U", 0.44930232, 0.4971374, 0.009780926},
    {"RG 223 U", 1.6801e-06, 1.3198881, 0.004586192},
    {"RG 316 U", 0.0076250113, 2.1380055, 0.13874593},
    {"RG 400 U", 3.07817e-05, 1.2990499, 0.008516015},
};
} // namespace

TEST(Coax, EveryCableFollowsTheLossFormula)
{
    Coax coax;
    // Ends the test on a wrong count, since the loop pairs catalogue and table by index. A new
    // cable changes the 26 here, in the loop and in the test of invalid indices, besides its row
    // in the table.
    ASSERT_EQ(coax.getSize(), 26);
    for (int i = 0; i < 26; ++i)
    {
        const CableCase& c = kCables[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(coax.getName(i), c.name);
        for (double f : {0.0, 1.8, 14.0, 144.0, 1296.0})
        {
            const double expected = c.a + c.b * std::sqrt(f) + c.c * f;
            // The catalogue returns floats while the expected value is a double. The tolerance
            // grows with the loss but never falls below 1e-5: at a loss of 5.55 it is about
            // 6.6e-5.
            EXPECT_NEAR(coax.getLossDB(i, static_cast<float>(f)), expected, 1e-5 * (1 + expected));
        }
        // At 0 MHz only the constant term is left, exactly.
        EXPECT_EQ(coax.getLossDB(i, 0.0f), static_cast<float>(c.a));
    }
}

TEST(Coax, Rg58At14MHz)
{
    Coax coax;
    // Index 16, counted from 0, is RG 58 C/U: 0.00007 + 1.4479 · 3.7417 + 0.00978 · 14 = 5.5546.
    // Worked out apart from the table, this also notices a cable moved to another place.
    EXPECT_NEAR(coax.getLossDB(16, 14.0f), 5.5546, 1e-3);
}

TEST(Coax, IndexOutsideTheCatalogue)
{
    Coax coax;
    // -1 cannot be mistaken for a loss, as all coefficients are positive. 26 is the first index
    // past the end.
    EXPECT_EQ(coax.getLossDB(-1, 14.0f), -1.0f);
    EXPECT_EQ(coax.getLossDB(26, 14.0f), -1.0f);
    EXPECT_EQ(coax.getName(-1), "");
    EXPECT_EQ(coax.getName(26), "");
    // A negative frequency has no loss: the result is NaN, which range checks drop.
    EXPECT_TRUE(std::isnan(coax.getLossDB(0, -1.0f)));
}
