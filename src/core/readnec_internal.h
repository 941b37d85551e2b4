#pragma once
// What the parts of the NEC2 reader share: the output layouts' markers, the number
// conversion the table reader inlines, and the notes taken while the file is read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace readnec
{
// The text markers of one output layout.
struct Markers
{
    const char* frequencyBegin;
    const char* frequencyEnd;
    const char* powerBegin;
    const char* powerEnd;
    const char* headingE;
    const char* headingH;
    const char* wireHeader;
    const char* unitsE;
    const char* unitsH;
};

extern const Markers kFortran;
extern const Markers kNec2c;
const Markers& markers(bool nec2c);

// White space as the C locale's isspace sees it.
inline bool isSpace(char c)
{
    return c == ' ' || static_cast<unsigned char>(c - '\t') < 5;
}

inline bool isDigit(char c)
{
    return static_cast<unsigned char>(c - '0') < 10;
}

const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Phases are printed with two decimals; a phase whose exact decimal value is k/100 is
// passed on as k. A field value does not depend on the phases, so their values are only
// worked out where they are not of that plain form.
const int kPhaseKeys = 18000;
const int kNoKey = 0x7FFFFFFF;

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
const bool kWordAtATime = true;
#else
const bool kWordAtATime = false;
#endif

const std::uint64_t kHighBits = 0x8080808080808080ULL;
const std::uint64_t kPow10Int[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

inline std::uint64_t load8(const char* s)
{
    std::uint64_t v;
    std::memcpy(&v, s, 8);
    return v;
}

// Number of bytes before the first one whose high bit is set in flags, looking at no
// more than limit bytes.
inline unsigned leadingClear(std::uint64_t flags, std::ptrdiff_t limit)
{
    if (limit < 8)
        flags |= kHighBits << (8 * limit);
    return flags ? static_cast<unsigned>(__builtin_ctzll(flags)) >> 3 : 8;
}

// The value of eight digit values, one per byte, the first in the lowest byte.
inline std::uint32_t eightDigits(std::uint64_t v)
{
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
         (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
        32;
    return static_cast<std::uint32_t>(v);
}

// Skips blanks eight at a time where the text allows reading a whole word (up to
// readable), never moving past end.
inline const char* skipSpaces(const char* s, const char* end, const char* readable)
{
    while (kWordAtATime && s < end && s + 8 <= readable)
    {
        const std::uint64_t x = load8(s) ^ 0x2020202020202020ULL;
        const std::uint64_t nonBlank =
            (((x & 0x7F7F7F7F7F7F7F7FULL) + 0x7F7F7F7F7F7F7F7FULL) | x) & kHighBits;
        const unsigned n = leadingClear(nonBlank, end - s);
        s += n;
        if (n < 8)
            break;
    }
    while (s < end && isSpace(*s))
        ++s;
    return s;
}

// Appends a run of decimal digits to mantissa; returns the end of the run.
inline const char* readDigits(const char* s, const char* end, const char* readable,
                              std::uint64_t& mantissa)
{
    while (kWordAtATime && s < end && s + 8 <= readable)
    {
        const std::uint64_t v = load8(s);
        const std::uint64_t t = v - 0x3030303030303030ULL;
        const std::uint64_t notDigit = (t | (v + 0x4646464646464646ULL)) & kHighBits;
        const unsigned n = leadingClear(notDigit, end - s);
        if (n == 0)
            return s;
        mantissa = mantissa * kPow10Int[n] + eightDigits(n == 8 ? t : t << (8 * (8 - n)));
        s += n;
        if (n < 8)
            return s;
    }
    while (s < end && isDigit(*s))
        mantissa = mantissa * 10 + static_cast<unsigned>(*s++ - '0');
    return s;
}

// strtod on a terminated copy of [start, end): the rare numbers the fast way leaves.
double convertRest(const char* p, const char* start, const char* end, const char** next);

// Converts like strtod on the text [p, end). Most NEC2 numbers have a short decimal
// mantissa and a small exponent: an integer mantissa of at most 2^53 and a power of ten
// up to 10^22 are both exact doubles, so one multiplication or division is correctly
// rounded and equals strtod's result. Everything else goes to strtod. *key receives the
// mantissa when the value is exactly mantissa / 100 and at most kPhaseKeys.
// Bytes up to readable (at least end) may be looked at, but never used.
__attribute__((always_inline)) inline double
parseNumber(const char* p, const char* end, const char** next, int* key, const char* readable)
{
    const char* s = skipSpaces(p, end, readable);
    const char* start = s;
    bool negative = false;
    if (s < end && (*s == '+' || *s == '-'))
    {
        negative = *s == '-';
        ++s;
    }
    // Leading zeros count as digits here; numbers that long are rare and go to strtod.
    std::uint64_t mantissa = 0;
    const char* digits = s;
    s = readDigits(s, end, readable, mantissa);
    std::ptrdiff_t count = s - digits;
    int exponent = 0;
    if (s < end && *s == '.')
    {
        const char* fraction = ++s;
        s = readDigits(s, end, readable, mantissa);
        exponent = -static_cast<int>(s - fraction);
        count += s - fraction;
    }
    // No digits, too many digits, or a hexadecimal number: strtod decides.
    bool fast = count > 0 && count <= 19 && !(s < end && (*s == 'x' || *s == 'X'));
    if (fast && s < end && (*s == 'e' || *s == 'E'))
    {
        const char* q = s + 1;
        bool negativeExp = false;
        if (q < end && (*q == '+' || *q == '-'))
        {
            negativeExp = *q == '-';
            ++q;
        }
        if (q < end && isDigit(*q))
        {
            int e = 0;
            while (q < end && isDigit(*q))
            {
                if (e < 100000)
                    e = e * 10 + (*q - '0');
                ++q;
            }
            exponent += negativeExp ? -e : e;
            s = q;
        }
    }
    if (fast && mantissa <= (std::uint64_t(1) << 53) && exponent >= -22 && exponent <= 22)
    {
        *next = s;
        if (key)
        {
            // A plain phase needs no value of its own.
            if (exponent == -2 && mantissa <= std::uint64_t(kPhaseKeys))
            {
                *key = negative ? -static_cast<int>(mantissa) : static_cast<int>(mantissa);
                return 0.0;
            }
            *key = kNoKey;
        }
        double v = static_cast<double>(mantissa);
        v = exponent < 0 ? v / kPow10[-exponent] : v * kPow10[exponent];
        return negative ? -v : v;
    }
    if (fast && mantissa == 0)
    {
        *next = s;
        if (key)
            *key = kNoKey;
        return negative ? -0.0 : 0.0;
    }

    // strtod needs a terminated copy of what is left of the piece.
    if (key)
        *key = kNoKey;
    return convertRest(p, start, end, next);
}

// Whether the n bytes at p (n at least 16) hold a line break.
inline bool hasLineBreak(const char* p, std::size_t n)
{
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    __m128i any = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)), lf);
    for (std::size_t i = 0; i + 16 <= n; i += 16)
        any = _mm_or_si128(
            any, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), lf));
    return _mm_movemask_epi8(any) != 0;
#else
    return std::memchr(p, '\n', n) != nullptr;
#endif
}

// Positions found part by part while the text is read; at most kMax are kept, so that a
// text of little else gives up the list instead of growing it.
class TextPositions
{
public:
    // Whether every position was kept.
    bool complete() const { return m_Complete; }
    const std::vector<std::size_t>& positions() const { return m_At; }

protected:
    static const std::size_t kMax = 0x10000;
    std::vector<std::size_t> m_At;
    std::size_t m_Next = 0;
    bool m_Complete = true;
};

// Where the text has empty lines ("\n\n", by the position of the first line break),
// found while the text is read and still in the cache, so that finding where the field
// table ends needs no second pass over it.
class BlankLines : public TextPositions
{
public:
    // Goes on searching text up to end; pairs reaching end are left for the next call.
    void scan(const char* text, std::size_t end);

private:
    std::size_t m_Length = 0;
};

// Where the text has the letter N: every heading that tells the field kind has "NEAR" in
// it, and N is rare in NEC2 output.
class LetterN : public TextPositions
{
public:
    void scan(const char* text, std::size_t end);
};

// Large pages make the first touch of a big buffer much cheaper than one fault per
// 4 KiB page. Only a hint: the memory is ours, and nothing changes if it is ignored.
void adviseLargePages(char* data, std::size_t size);

// Reads up to want bytes of the file into text at offset done (the file position), in
// pieces small enough to stay in the cache while their carriage returns are dropped;
// kept is where the text without them ends (never beyond done). Returns the bytes read.
std::size_t readPart(std::FILE* file, char* text, std::size_t done, std::size_t want,
                     std::size_t& kept, BlankLines& blankLines, LetterN& letterN);
} // namespace readnec
