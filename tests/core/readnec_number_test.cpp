// Number conversion: equal to strtod, and never past the end of its piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <random>
#include <sstream>
#include <vector>

#include "readnec.h"
#include "readnec_access.h"
#include "readnec_files.h"
#include "readnec_reference.h"
#include "testutil.h"

namespace
{
void expectConvertsLikeStrtod(const std::string& s)
{
    const char* begin = s.c_str();
    char* stop = nullptr;
    const double expected = std::strtod(begin, &stop);
    const char* next = nullptr;
    const double got = ReadNECInternals::toDouble(begin, begin + s.size(), &next);
    // Comparing the bytes tells -0 from 0 and lets a NaN equal the same NaN, neither of which ==
    // would do.
    if (std::memcmp(&expected, &got, sizeof got) != 0 || next != stop)
        ADD_FAILURE() << "\"" << s << "\": " << got << " instead of " << expected << ", stopped at "
                      << (next - begin) << " instead of " << (stop - begin);
}
} // namespace

TEST(ReadNECNumber, NumberConversionEqualsStrtod)
{
    std::setlocale(LC_NUMERIC, "C");
    // Beside plain table numbers these are the edges: an exponent without digits ("1E" stops
    // before the E), a three-digit exponent without its letter ("1.2345-100" reads as 1.2345),
    // overflow, underflow, 2^53 + 1, which no double holds exactly, and strings without a number,
    // where the stop stays at the start.
    const char* forms[] = {
        "  .0000",
        "-.5000",
        "   -12.0000",
        "0.0000E+00",
        "2.8891E-02",
        "-180.00",
        "166.45",
        "  -.30000",
        "7.1000E+00",
        "8.5439E-04",
        "1.50000E+00",
        "-6.00000E+00",
        "5.",
        "-0",
        "+3.25",
        "1e5",
        "1E",
        "2.5E+",
        "1.2345-100",
        "1e-400",
        "1e400",
        "inf",
        "-nan",
        "0x1A",
        "12345678901234567890123",
        "9007199254740993",
        "0.1e-22",
        "123.456e20",
        "",
        "   ",
        ".",
        "-",
        "-.e5",
        "E5",
        "1.5x",
        "\t\n 42",
        "0.000000000000000000000000001",
        "4.9406564584124654E-324",
    };
    for (const char* f : forms)
        expectConvertsLikeStrtod(f);

    // Every form NEC2 prints, with random digits, and random decimal strings.
    std::mt19937_64 rng(20261215);
    std::uniform_real_distribution<double> mag(-8.0, 8.0);
    char buf[64];
    for (int i = 0; i < 300000; ++i)
    {
        // A random exponent spreads the magnitudes evenly from 1e-8 to 1e8; drawing the value
        // itself would give almost only large numbers.
        const double v = (rng() & 1 ? -1 : 1) * std::pow(10.0, mag(rng));
        switch (i % 6)
        {
        case 0:
            std::snprintf(buf, sizeof buf, "%.4E", v);
            break;
        case 1:
            std::snprintf(buf, sizeof buf, "%.5E", v);
            break;
        case 2:
            std::snprintf(buf, sizeof buf, "%.2f", std::fmod(v, 180.0));
            break;
        case 3:
            std::snprintf(buf, sizeof buf, "%.4f", std::fmod(v, 1000.0));
            break;
        case 4:
            std::snprintf(buf, sizeof buf, "%.*g", int(1 + rng() % 17), v);
            break;
        default:
        {
            // Arbitrary digit strings with an exponent.
            std::string s = (rng() & 1) ? "-" : "";
            // Up to 24 digits, more than a 64-bit integer can hold, so long mantissas are covered
            // too.
            const int digits = int(1 + rng() % 24);
            for (int k = 0; k < digits; ++k)
                s += char('0' + rng() % 10);
            // Counted from the end, so the point cannot land before the sign: "-123" becomes
            // anything from "-.123" to "-123.".
            s.insert(s.size() - rng() % (digits + 1), ".");
            s += "E" + std::to_string(int(rng() % 61) - 30);
            std::snprintf(buf, sizeof buf, "%s", s.c_str());
        }
        }
        std::string s = buf;
        // FORTRAN leaves out the zero before the decimal point.
        if (i % 3 == 0 && (s.rfind("0.", 0) == 0 || s.rfind("-0.", 0) == 0))
            s.erase(s.find('0'), 1);
        expectConvertsLikeStrtod(s);
    }
}

TEST(ReadNECNumber, PiecesEndAtTheirLine)
{
    std::setlocale(LC_NUMERIC, "C");
    // The conversion never reads past the end it is given.
    const std::string text = "  1.25  7";
    const char* next = nullptr;
    // The piece is "  1.", cut in the middle of 1.25, so the result is 1 and reading stops at the
    // given end.
    EXPECT_EQ(ReadNECInternals::toDouble(text.c_str(), text.c_str() + 4, &next), 1.0);
    EXPECT_EQ(next, text.c_str() + 4);
    // This piece holds only the two spaces before the 7. No number is found, so the stop goes back
    // to the start of the piece.
    EXPECT_EQ(ReadNECInternals::toDouble(text.c_str() + 6, text.c_str() + 8, &next), 0.0);
    EXPECT_EQ(next, text.c_str() + 6);
}

TEST(ReadNECNumber, NumbersThatGoToStrtodReadTheSameInAGermanLocale)
{
    // Forms the fast way leaves to strtod: they must not take the decimal comma of the
    // user's locale.
    const char* forms[] = {"12345678901234567890.5", "1.5e-30", "0x1A", "2.5E+40", "1,5"};
    std::setlocale(LC_NUMERIC, "C");
    std::vector<double> expected;
    // Worked out while the C locale is still set; under the German one strtod itself would read
    // "1.5e-30" as 1 and "1,5" as 1.5.
    for (const char* f : forms)
        expected.push_back(std::strtod(f, nullptr));
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // Without a decimal comma in force the comparison below would prove nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    for (size_t i = 0; i < std::size(forms); ++i)
    {
        const char* next = nullptr;
        const char* f = forms[i];
        EXPECT_EQ(ReadNECInternals::toDouble(f, f + std::strlen(f), &next), expected[i]) << f;
    }
    // Sets the locale named by the environment, which need not be C, so a test that relies on C
    // has to set it itself.
    std::setlocale(LC_NUMERIC, "");
}
