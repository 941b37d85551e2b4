// Entry point of the display-free tests, run in the locale the environment gives.
#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Take the user's locale from the environment, as a program start would, so that
    // the suite also runs under a German locale with a decimal comma.
    std::setlocale(LC_ALL, "");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
