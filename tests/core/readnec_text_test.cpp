// Scanning the text: carriage returns, empty lines and text between markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <locale>
#include <memory>
#include <random>
#include <sstream>

#include "readnec.h"
#include "readnec_access.h"
#include "readnec_files.h"
#include "readnec_internal.h"
#include "readnec_reference.h"
#include "testutil.h"

TEST(ReadNECText, CarriageReturnsReadLikeLineFeeds)
{
    InTempDir cwd;
    ReadNEC lf, crlf;
    ASSERT_TRUE(loadText(lf, cwd.dir(), fixture()));
    ASSERT_TRUE(loadText(crlf, cwd.dir(), withCRLF(fixture())));
    EXPECT_EQ(crlf.getFrequency(), lf.getFrequency());
    EXPECT_EQ(crlf.getReferencePower(), lf.getReferencePower());
    EXPECT_EQ(crlf.getGeometrySize(), lf.getGeometrySize());
    EXPECT_EQ(crlf.getNumX(), lf.getNumX());
    EXPECT_EQ(ReadNECInternals::values(crlf), ReadNECInternals::values(lf));
    // The data set keeps its values, not the text.
    EXPECT_TRUE(ReadNECInternals::buffer(crlf).empty());

    // A long text is read in parts: carriage returns at and across their borders, in
    // runs and alone, all go, and nothing else does.
    std::string tail;
    const char* pattern[] = {"\r", "\r\r\n", "x\r", "\n", "\r\ny"};
    for (std::size_t i = 0; tail.size() < 0x40000 * 3; ++i)
        tail += pattern[(i * 7) % 5];
    tail += std::string(0x40000 * 2, 'z') + "\r\n";
    for (const std::string& text : {withCRLF(fixture()) + tail, "\r" + fixture() + tail})
    {
        std::string expected = text;
        expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());
        ReadNEC r;
        ASSERT_TRUE(loadText(r, cwd.dir(), text));
        EXPECT_EQ(ReadNECInternals::values(r), ReadNECInternals::values(lf));
        // The text as read in parts, before the data set lets it go.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
            std::fopen(cwd.dir().file("in.out").c_str(), "rb"), std::fclose);
        ASSERT_TRUE(file);
        std::string read(text.size(), '\0');
        std::size_t kept = 0;
        readnec::BlankLines blankLines;
        readnec::LetterN letterN;
        EXPECT_EQ(
            readnec::readPart(file.get(), &read[0], 0, text.size(), kept, blankLines, letterN),
            text.size());
        read.resize(kept);
        EXPECT_TRUE(read == expected);
    }
}

TEST(ReadNECText, StringInBetween)
{
    struct Case
    {
        const char *text, *begin, *end, *result;
    };
    const Case cases[] = {
        {"a FREQUENCY= 7.1 MHZ b MHZ", "FREQUENCY=", "MHZ", " 7.1 "},
        {"MHZ before FREQUENCY=3 MHZ", "FREQUENCY=", "MHZ", "3 "}, // end searched after begin
        {"FREQUENCY= 7.1", "FREQUENCY=", "MHZ", ""},
        {"7.1 MHZ", "FREQUENCY=", "MHZ", ""},
        {"xAAy", "AA", "A", ""}, // the end found inside the begin marker
        {"[][1][2]", "[", "]", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadNEC::stringInBetween(c.text, c.begin, c.end), c.result);
    }
    EXPECT_TRUE(ReadNEC::testString("abc - - - x", "- - -"));
    EXPECT_FALSE(ReadNEC::testString("abc", "abcd"));
}

TEST(ReadNECText, BlankLineFoundLikeASubstringSearch)
{
    // Runs of lines of one length, broken by lines of other lengths, line breaks inside
    // a line and empty lines, searched from every kind of place.
    std::mt19937 rng(99);
    for (int round = 0; round < 300; ++round)
    {
        std::string text;
        const std::size_t length = 1 + rng() % 130;
        while (text.size() < 3000)
        {
            std::string line(rng() % 10 == 0 ? rng() % 140 : length - 1, '5');
            if (line.size() > 1 && rng() % 25 == 0)
            {
                // One line break, or an empty line, anywhere in the line.
                const std::size_t at = rng() % (rng() % 2 ? 16 : line.size() - 1);
                line[std::min(at, line.size() - 2)] = '\n';
                if (rng() % 2)
                    line[std::min(at, line.size() - 2) + 1] = '\n';
            }
            text += line + "\n";
        }
        if (round % 3 == 0)
            text.pop_back();
        for (int k = 0; k < 20; ++k)
        {
            const std::size_t from = rng() % (text.size() + 2);
            const std::size_t expected = text.find("\n\n", from);
            std::size_t pos = 12345;
            const bool found = ReadNECInternals::findBlankLine(text, from, pos);
            ASSERT_EQ(found, expected != std::string::npos) << round << " " << from;
            if (found)
            {
                ASSERT_EQ(pos, expected) << round << " " << from;
            }
        }
    }
}
