// Reading a NEC2 output file into a near-field data set.
#include "readnec.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <locale>
#include <memory>
#include <sstream>
#include <sys/mman.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <sys/stat.h>

namespace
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

const Markers kFortran = {
    "FREQUENCY=",
    "MHZ",
    "INPUT POWER   =",
    "WATTS",
    "- - - NEAR ELECTRIC FIELDS - - -",
    "- - - NEAR MAGNETIC FIELDS - - -",
    "RADIUS   SEG.     SEG.   SEG.     NO.\n",
    "VOLTS/M   DEGREES      VOLTS/M   DEGREES      VOLTS/M   DEGREES\n",
    "AMPS/M   DEGREES       AMPS/M   DEGREES       AMPS/M   DEGREES\n",
};

// nec2c prints the same numbers in a layout of its own.
const Markers kNec2c = {
    "FREQUENCY :",
    "MHz",
    "INPUT POWER   =",
    "Watts",
    "-------- NEAR ELECTRIC FIELDS --------",
    "-------- NEAR MAGNETIC FIELDS ---------",
    "RADIUS   No:   SEG   SEG  No:\n",
    "VOLTS/M  DEGREES    VOLTS/M   DEGREES     VOLTS/M  DEGREES\n",
    "AMPS/M  DEGREES      AMPS/M  DEGREES      AMPS/M  DEGREES\n",
};

const Markers& markers(bool nec2c)
{
    return nec2c ? kNec2c : kFortran;
}

const std::size_t kChunk = 0xA00000;

// Nine numbers of the shortest possible field table line plus its line break.
const std::size_t kMinTableLine = 18;

// White space as the C locale's isspace sees it.
inline bool isSpace(char c)
{
    return c == ' ' || static_cast<unsigned char>(c - '\t') < 5;
}

inline bool isDigit(char c)
{
    return static_cast<unsigned char>(c - '0') < 10;
}

std::istringstream classicStream(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    return in;
}

const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Phases are printed with two decimals; a phase whose exact decimal value is k/100 is
// looked up by k. The entries are computed from the same double the conversion gives,
// so they equal computing the cosine and sine directly.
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

// Converts like strtod on the text [p, end). Most NEC2 numbers have a short decimal
// mantissa and a small exponent: an integer mantissa of at most 2^53 and a power of ten
// up to 10^22 are both exact doubles, so one multiplication or division is correctly
// rounded and equals strtod's result. Everything else goes to strtod. *key receives the
// mantissa when the value is exactly mantissa / 100 and small enough for the phase table.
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
            // A phase found in the table needs no value of its own.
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
    const std::size_t n = static_cast<std::size_t>(end - start);
    char local[128];
    std::string heap;
    char* text = local;
    if (n < sizeof local)
    {
        std::memcpy(local, start, n);
        local[n] = '\0';
    }
    else
    {
        heap.assign(start, n);
        text = &heap[0];
    }
    char* stop = text;
    const double v = std::strtod(text, &stop);
    *next = stop == text ? p : start + (stop - text);
    return v;
}

struct PhaseTable
{
    // Cosine and sine side by side: one cache line per look-up.
    double cosSin[2 * (2 * kPhaseKeys + 1)];

    PhaseTable()
    {
        for (int k = -kPhaseKeys; k <= kPhaseKeys; ++k)
        {
            const double angle = (static_cast<double>(k) / 100.0) * 0.03490658503988659;
            cosSin[2 * (k + kPhaseKeys)] = std::cos(angle);
            cosSin[2 * (k + kPhaseKeys) + 1] = std::sin(angle);
        }
    }
};

const PhaseTable& phaseTable()
{
    static const PhaseTable table;
    return table;
}

// Adds A² cos 2φ and A² sin 2φ of one field component.
inline void addComponent(double a, double phase, int key, const PhaseTable& table, double& S,
                         double& C, double& D)
{
    const double a2 = a * a;
    double c, s;
    if (key != kNoKey)
    {
        c = table.cosSin[2 * (key + kPhaseKeys)];
        s = table.cosSin[2 * (key + kPhaseKeys) + 1];
    }
    else
    {
        const double angle = phase * 0.03490658503988659;
        c = std::cos(angle);
        s = std::sin(angle);
    }
    S += a2;
    C += a2 * c;
    D += a2 * s;
}

// Reading a table line by fixed positions. NEC2 writes every table line with the same
// layout, right-aligned numbers in fixed-width fields. Where a line has the layout of the
// first one, each field is checked a word at a time and converted in place; a line that
// differs in any way goes the general way. A field is taken only when the general
// conversion, starting where the previous number ended, would read exactly its text:
// blanks, then one number filling the field to its end, then a blank or the line break.
struct LineLayout
{
    bool usable = false;
    int end[9] = {};   // where each number ends, from the line start
    int width[9] = {}; // from the previous number's end (or the line start) to this end
    // Per magnitude, its leading blanks in the word 16 bytes before its end; per phase,
    // its bytes in the word before the point.
    std::uint64_t blanks[9] = {};
};

// 0x80 in every byte that differs from c.
inline std::uint64_t bytesNot(std::uint64_t v, unsigned char c)
{
    const std::uint64_t x = v ^ (0x0101010101010101ULL * c);
    return (((x & 0x7F7F7F7F7F7F7F7FULL) + 0x7F7F7F7F7F7F7F7FULL) | x) & kHighBits;
}

// 0x80 in every byte that is not a decimal digit.
inline std::uint64_t nonDigits(std::uint64_t v)
{
    const std::uint64_t x = v ^ 0x3030303030303030ULL;
    return (((x & 0x7F7F7F7F7F7F7F7FULL) + 0x7676767676767676ULL) | x) & kHighBits;
}

// A magnitude "d.ddddE+dd" ending at e, after blanks and an optional minus, in a field
// 12 to 16 bytes wide; blanks flags the field's leading bytes in the word at e - 16.
// Converted as parseNumber does; false for anything else.
inline bool fixedMagnitude(const char* e, std::uint64_t blanks, double& v)
{
    const std::uint64_t lo = load8(e - 16);
    const std::uint64_t hi = load8(e - 8);
    // hi: four fraction digits, 'E', the exponent's sign and two exponent digits.
    if ((nonDigits(hi) & 0x8080000080808080ULL) || ((hi >> 32) & 0xFF) != 'E')
        return false;
    const unsigned expSign = (hi >> 40) & 0xFF;
    // lo: blanks, a blank or minus, the leading digit and the point.
    const unsigned sign = (lo >> 40) & 0xFF;
    const unsigned lead = static_cast<unsigned>((lo >> 48) & 0xFF) - '0';
    if ((expSign != '+' && expSign != '-') || (sign != ' ' && sign != '-') || lead > 9 ||
        ((lo >> 56) & 0xFF) != '.' || (bytesNot(lo, ' ') & blanks))
        return false;
    std::uint64_t fraction = hi & 0x0F0F0F0FULL;
    fraction = (fraction * 10 + (fraction >> 8)) & 0x00FF00FFULL;
    fraction = (fraction * 100 + (fraction >> 16)) & 0x3FFFULL;
    const std::uint64_t mantissa = lead * 10000ULL + fraction;
    int exponent = static_cast<int>(((hi >> 48) & 0x0F) * 10 + ((hi >> 56) & 0x0F));
    exponent = (expSign == '-' ? -exponent : exponent) - 4;
    if ((exponent < -22 || exponent > 22) && mantissa != 0)
        return false; // strtod's case
    // Both ways are worked out and one is picked: the exponent's sign changes from field
    // to field, and a branch on it would be mispredicted half the time.
    const double m = static_cast<double>(mantissa);
    const int up = exponent > 0 ? exponent : 0;
    const int down = exponent < 0 ? -exponent : 0;
    const double scaled[2] = {m * kPow10[up > 22 ? 0 : up], m / kPow10[down > 22 ? 0 : down]};
    const double r = scaled[exponent < 0];
    v = sign == '-' ? -r : r;
    return true;
}

// A phase "-ddd.dd" ending at e (any number of integer digits up to seven, the minus
// optional) in a field 4 to 11 bytes wide; field flags the field's bytes in the word
// before the point. Gives its table key as parseNumber does, or its value.
inline bool fixedPhase(const char* e, std::uint64_t field, double& v, int& key)
{
    const unsigned f1 = static_cast<unsigned char>(e[-2]) - '0';
    const unsigned f2 = static_cast<unsigned char>(e[-1]) - '0';
    if (e[-3] != '.' || f1 > 9 || f2 > 9)
        return false;
    // The bytes before the point; the field's own are the top width - 3 of them.
    const std::uint64_t b = load8(e - 11);
    const std::uint64_t first = field & (0 - field);
    const std::uint64_t nonBlank = bytesNot(b, ' ') & field;
    // A blank first, then one run of non-blanks up to the point.
    const std::uint64_t low = nonBlank & (0 - nonBlank);
    if ((nonBlank & first) || (nonBlank && nonBlank != (kHighBits & ~(low - 1))))
        return false;
    // All digits, but for a minus in front.
    const std::uint64_t nonDigit = nonDigits(b) & nonBlank;
    if (nonDigit & ~low)
        return false;
    if (bytesNot(b, '-') & nonDigit)
        return false;
    // Phases are as often negative as not: no branches on the sign.
    const int negative = nonDigit != 0;
    const std::uint64_t digitBytes = ((nonBlank & ~nonDigit) >> 7) * 0xFF;
    const std::uint64_t mantissa =
        eightDigits(b & 0x0F0F0F0F0F0F0F0FULL & digitBytes) * 100ULL + f1 * 10 + f2;
    if (mantissa <= std::uint64_t(kPhaseKeys))
    {
        key = (static_cast<int>(mantissa) ^ -negative) + negative;
        v = 0.0;
    }
    else
    {
        key = kNoKey;
        const double m = static_cast<double>(mantissa) / kPow10[2];
        v = negative ? -m : m;
    }
    return true;
}

// Coordinates repeat throughout a table: the grid index of a field's text is looked up
// instead of converting it again.
class CoordinateCache
{
public:
    struct Entry
    {
        std::uint64_t lo = 0, hi = 0;
        bool used = false;
        bool inside = false;
        unsigned index = 0;
    };

    // The field's bytes (width up to 16) ending at e, as a key.
    static void key(const char* e, int width, std::uint64_t& lo, std::uint64_t& hi)
    {
        lo = load8(e - 16);
        hi = load8(e - 8);
        if (width <= 8)
        {
            lo = 0;
            hi &= ~std::uint64_t(0) << (8 * (8 - width));
        }
        else
            lo &= ~std::uint64_t(0) << (8 * (16 - width));
    }

    Entry& slot(std::uint64_t lo, std::uint64_t hi)
    {
        const std::uint64_t h = (lo ^ (hi * 0x9E3779B97F4A7C15ULL)) * 0xC2B2AE3D27D4EB4FULL;
        return m_Entries[h >> (64 - kBits)];
    }

private:
    static const int kBits = 9;
    Entry m_Entries[1 << kBits];
};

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

// The empty lines of the text ("\n\n", by the position of the first line break), found
// part by part while the text is read and still in the cache, so that finding where the
// field table ends needs no second pass over it.
class BlankLines
{
public:
    // Whether every empty line was kept (a text of little else has too many).
    bool complete() const { return m_Complete; }
    const std::vector<std::size_t>& positions() const { return m_At; }

    // Goes on searching text up to end; pairs reaching end are left for the next call.
    void scan(const char* text, std::size_t end)
    {
        const char* stop = text + end;
        const char* nl =
            m_Next < end ? static_cast<const char*>(std::memchr(text + m_Next, '\n', end - m_Next))
                         : nullptr;
        while (m_Complete && nl)
        {
            if (nl + 1 >= stop)
            {
                m_Next = static_cast<std::size_t>(nl - text);
                return;
            }
            if (nl[1] == '\n')
            {
                m_At.push_back(static_cast<std::size_t>(nl - text));
                if (m_At.size() > kMax)
                {
                    m_Complete = false;
                    std::vector<std::size_t>().swap(m_At);
                }
            }
            // Lines as long as the one before are checked a block at a time.
            const char* line = nl + 1;
            if (m_Length >= 17 && static_cast<std::size_t>(stop - line) >= m_Length &&
                line[m_Length - 1] == '\n' && !hasLineBreak(line, m_Length - 1))
            {
                nl = line + m_Length - 1;
                continue;
            }
            nl = static_cast<const char*>(std::memchr(line, '\n', stop - line));
            if (!nl)
            {
                m_Next = static_cast<std::size_t>(line - text);
                return;
            }
            m_Length = static_cast<std::size_t>(nl - line) + 1;
        }
        if (m_Complete)
            m_Next = end;
    }

private:
    static const std::size_t kMax = 0x10000;
    std::vector<std::size_t> m_At;
    std::size_t m_Next = 0;
    std::size_t m_Length = 0;
    bool m_Complete = true;
};

// Where the text has the letter N, noted part by part while the text is read: every
// heading that tells the field kind has "NEAR" in it, and N is rare in NEC2 output.
class LetterN
{
public:
    bool complete() const { return m_Complete; }
    const std::vector<std::size_t>& positions() const { return m_At; }

    void scan(const char* text, std::size_t end)
    {
        const char* stop = text + end;
        const char* n = text + m_Next;
        while (m_Complete && n < stop &&
               (n = static_cast<const char*>(std::memchr(n, 'N', stop - n))) != nullptr)
        {
            m_At.push_back(static_cast<std::size_t>(n - text));
            if (m_At.size() > kMax)
            {
                m_Complete = false;
                std::vector<std::size_t>().swap(m_At);
            }
            ++n;
        }
        m_Next = end;
    }

private:
    static const std::size_t kMax = 0x10000;
    std::vector<std::size_t> m_At;
    std::size_t m_Next = 0;
    bool m_Complete = true;
};

// Large pages make the first touch of a big buffer much cheaper than one fault per
// 4 KiB page. Only a hint: the memory is ours, and nothing changes if it is ignored.
void adviseLargePages(char* data, std::size_t size)
{
#ifdef MADV_HUGEPAGE
    const std::uintptr_t kLarge = std::uintptr_t(1) << 21;
    const std::uintptr_t from =
        (reinterpret_cast<std::uintptr_t>(data) + kLarge - 1) & ~(kLarge - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kLarge - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

// Reads up to want bytes of the file into text at offset done (the file position), in
// pieces small enough to stay in the cache while their carriage returns are dropped;
// kept is where the text without them ends (never beyond done). Returns the bytes read.
std::size_t readPart(std::FILE* file, char* text, std::size_t done, std::size_t want,
                     std::size_t& kept, BlankLines& blankLines, LetterN& letterN)
{
    const std::size_t kPiece = 0x40000;
    std::size_t got = 0;
    while (got < want)
    {
        char* in = text + done + got;
        const std::size_t n = std::fread(in, 1, std::min(kPiece, want - got), file);
        got += n;
        char* out = text + kept;
        const char* cr = static_cast<const char*>(std::memchr(in, '\r', n));
        if (!cr && out == in)
            kept += n;
        else
        {
            // Close the gaps, one run of text at a time.
            const char* stop = in + n;
            const char* from = in;
            while (from < stop)
            {
                const char* runEnd = cr ? cr : stop;
                std::memmove(out, from, runEnd - from);
                out += runEnd - from;
                from = runEnd + (cr ? 1 : 0);
                cr = from < stop ? static_cast<const char*>(std::memchr(from, '\r', stop - from))
                                 : nullptr;
            }
            kept = static_cast<std::size_t>(out - text);
        }
        blankLines.scan(text, kept);
        letterN.scan(text, kept);
        if (n == 0)
            break;
    }
    return got;
}

class TimingLog
{
public:
    TimingLog() : m_Out("timing.txt", std::ios::out | std::ios::trunc)
    {
        m_Out.imbue(std::locale::classic());
        m_Start = m_Last = std::clock();
    }

    void step(const char* label) { write(label, m_Last); }
    void end() { write("END ", m_Start); }

private:
    void write(const char* label, std::clock_t since)
    {
        const std::clock_t now = std::clock();
        const long ms = static_cast<long>((now - since) * 1000 / CLOCKS_PER_SEC);
        if (m_Out)
            m_Out << label << ms * 0.001 << "\n";
        m_Last = now;
    }

    std::ofstream m_Out;
    std::clock_t m_Start;
    std::clock_t m_Last;
};
} // namespace

double ReadNEC::toDouble(const char* p, const char* end, const char** next)
{
    return parseNumber(p, end, next, nullptr, end);
}

bool ReadNEC::findText(const std::string& text, const std::string& needle, std::size_t from,
                       std::size_t& pos)
{
    if (from > text.size())
        return false;
    const void* hit = memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
    if (!hit)
        return false;
    pos = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    return true;
}

// The next "\n\n" at or after from. Lines are long and mostly of one length: where the
// next line is as long as the last one, checking it for line breaks a block at a time
// beats a call per line.
bool ReadNEC::findBlankLine(const std::string& text, std::size_t from, std::size_t& pos)
{
    const char* data = text.data();
    const char* stop = data + text.size();
    if (from >= text.size())
        return false;
    const char* nl = static_cast<const char*>(std::memchr(data + from, '\n', stop - data - from));
    std::size_t length = 0; // of the last line, its line break included
    while (nl)
    {
        if (nl + 1 >= stop)
            return false;
        if (nl[1] == '\n')
        {
            pos = static_cast<std::size_t>(nl - data);
            return true;
        }
        const char* line = nl + 1;
        if (length >= 17 && static_cast<std::size_t>(stop - line) >= length &&
            line[length - 1] == '\n' && !hasLineBreak(line, length - 1))
        {
            nl = line + length - 1;
            continue;
        }
        nl = static_cast<const char*>(std::memchr(line, '\n', stop - line));
        length = nl ? static_cast<std::size_t>(nl - line) + 1 : 0;
    }
    return false;
}

std::string ReadNEC::stringInBetween(const std::string& text, const std::string& begin,
                                     const std::string& end)
{
    std::size_t b = 0, e = 0;
    if (!findText(text, begin, 0, b) || !findText(text, end, b, e))
        return std::string();
    const std::size_t from = b + begin.size();
    if (e < from)
        return std::string();
    return text.substr(from, e - from);
}

bool ReadNEC::testString(const std::string& text, const std::string& needle)
{
    std::size_t pos = 0;
    return findText(text, needle, 0, pos);
}

void ReadNEC::removeCRLF()
{
    char* data = &m_Buffer[0];
    const std::size_t n = m_Buffer.size();
    char* cr = static_cast<char*>(std::memchr(data, '\r', n));
    if (!cr)
        return;
    // Close the gaps in place, one run of text at a time.
    char* out = cr;
    const char* in = cr + 1;
    const char* stop = data + n;
    while (in < stop)
    {
        const char* nextCr = static_cast<const char*>(std::memchr(in, '\r', stop - in));
        const char* runEnd = nextCr ? nextCr : stop;
        std::memmove(out, in, runEnd - in);
        out += runEnd - in;
        in = runEnd + (nextCr ? 1 : 0);
    }
    m_Buffer.resize(static_cast<std::size_t>(out - data));
}

void ReadNEC::readFrequency()
{
    const Markers& m = markers(m_Nec2c);
    std::istringstream in =
        classicStream(stringInBetween(m_Buffer, m.frequencyBegin, m.frequencyEnd));
    float f = 0.0f;
    if (in >> f)
        m_Frequency = f;
}

void ReadNEC::readPower()
{
    const Markers& m = markers(m_Nec2c);
    std::istringstream in = classicStream(stringInBetween(m_Buffer, m.powerBegin, m.powerEnd));
    float p = 0.0f;
    if (in >> p)
        m_ReferencePower = p;
}

int ReadNEC::detectFormat(const std::vector<std::size_t>* letterN)
{
    // One pass over the text for all four headings: each has "NEAR" in it, and 'N' is
    // rare in NEC2 output. A classic E heading anywhere decides at once.
    const char* headings[4] = {kFortran.headingE, kFortran.headingH, kNec2c.headingE,
                               kNec2c.headingH};
    std::size_t lengths[4], nAt[4];
    for (int h = 0; h < 4; ++h)
    {
        lengths[h] = std::strlen(headings[h]);
        nAt[h] = static_cast<std::size_t>(std::strchr(headings[h], 'N') - headings[h]);
    }
    bool found[4] = {false, false, false, false};
    const char* data = m_Buffer.data();
    const char* stop = data + m_Buffer.size();
    auto check = [&](std::size_t at) {
        for (int h = 0; h < 4; ++h)
            if (!found[h] && at >= nAt[h] && at - nAt[h] + lengths[h] <= m_Buffer.size() &&
                std::memcmp(data + at - nAt[h], headings[h], lengths[h]) == 0)
                found[h] = true;
    };
    if (letterN)
    {
        for (std::size_t i = 0; !found[0] && i < letterN->size(); ++i)
            check((*letterN)[i]);
    }
    else
    {
        const char* n = data;
        while (!found[0] &&
               (n = static_cast<const char*>(std::memchr(n, 'N', stop - n))) != nullptr)
            check(static_cast<std::size_t>(n++ - data));
    }
    m_Nec2c = false;
    if (found[0])
        return 0;
    if (found[1])
        return 1;
    // Only without the classic headings is the text taken for nec2c's.
    const int kind = found[2] ? 0 : found[3] ? 1 : -1;
    m_Nec2c = kind >= 0;
    return kind;
}

void ReadNEC::readGeometry()
{
    const Markers& m = markers(m_Nec2c);
    const std::string block = stringInBetween(m_Buffer, m.wireHeader, "\n\n") + "\n";
    // Every line of twelve numbers is one wire; other lines (text the table may hold)
    // are skipped.
    std::vector<float> ends;
    std::size_t lineStart = 0;
    while (lineStart < block.size())
    {
        std::size_t lineEnd = block.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = block.size();
        std::istringstream in = classicStream(block.substr(lineStart, lineEnd - lineStart));
        double v[12];
        int read = 0;
        while (read < 12 && (in >> v[read]))
            ++read;
        if (read == 12)
            ends.insert(ends.end(), {float(v[1]), float(v[2]), float(v[3]), float(v[4]),
                                     float(v[5]), float(v[6])});
        lineStart = lineEnd + 1;
    }
    // Without a readable wire the structure is one zero-length wire at the origin, as
    // for a file without a wire table.
    if (ends.empty())
        ends.assign(6, 0.0f);
    m_GeometryCount = static_cast<unsigned>(ends.size() / 3);
    m_Geometry = std::move(ends);
}

void ReadNEC::readNearFieldParams()
{
    std::istringstream in =
        classicStream(stringInBetween(m_Buffer, m_FieldType == 1 ? " NH " : " NE ", "\n"));
    int flag = 0;
    unsigned n[3] = {0, 0, 0};
    float first[3] = {0, 0, 0};
    float step[3] = {0, 0, 0};
    // Extraction stops at the first text that is not a number; the rest stays 0.
    in >> flag >> n[0] >> n[1] >> n[2] >> first[0] >> first[1] >> first[2] >> step[0] >> step[1] >>
        step[2];
    m_NumX = n[0];
    m_NumY = n[1];
    m_NumZ = n[2];
    m_MinX = first[0];
    m_MinY = first[1];
    m_MinZ = first[2];
    m_StepX = step[0];
    m_StepY = step[1];
    m_StepZ = step[2];
    m_MaxX = (static_cast<float>(m_NumX) - 1.0f) * m_StepX + m_MinX;
    m_MaxY = (static_cast<float>(m_NumY) - 1.0f) * m_StepY + m_MinY;
    m_MaxZ = (static_cast<float>(m_NumZ) - 1.0f) * m_StepZ + m_MinZ;
}

bool ReadNEC::findTable(std::size_t& begin, std::size_t& length,
                        const std::vector<std::size_t>* blankLines) const
{
    const Markers& m = markers(m_Nec2c);
    const std::string units = m_FieldType == 1 ? m.unitsH : m.unitsE;
    std::size_t pos = 0;
    begin = length = 0;
    if (!findText(m_Buffer, units, 0, pos))
        return false;
    begin = pos + units.size();
    // The table ends at the first empty line; the unit line's own line break counts, so
    // that a table without lines is empty. A table running to the end of the text ends
    // there.
    std::size_t end = 0;
    bool blank = false;
    if (blankLines)
    {
        const auto next = std::lower_bound(blankLines->begin(), blankLines->end(), begin - 1);
        blank = next != blankLines->end();
        if (blank)
            end = *next;
    }
    else
        blank = findBlankLine(m_Buffer, begin - 1, end);
    if (!blank)
    {
        end = m_Buffer.size();
        if (end > begin && m_Buffer[end - 1] == '\n')
            --end;
    }
    length = end > begin ? end - begin : 0;
    return true;
}

void ReadNEC::clearGrid()
{
    m_NumX = m_NumY = m_NumZ = 0;
    m_StepX = m_StepY = m_StepZ = 0.0f;
    m_MinX = m_MinY = m_MinZ = 0.0f;
    m_MaxX = m_MaxY = m_MaxZ = 0.0f;
}

void ReadNEC::readNearFieldData(ProgressCallback progress)
{
    std::size_t begin = 0, L = 0;
    findTable(begin, L);
    readTable(progress, begin, L);
}

void ReadNEC::readTable(ProgressCallback progress, std::size_t begin, std::size_t L)
{
    // The C conversion must read "." as the decimal point whatever the user's locale.
    std::setlocale(LC_ALL, "C");

    const std::size_t N = static_cast<std::size_t>(m_NumX) * m_NumY * m_NumZ;
    if (L == 0 || N == 0 || m_NearField.size() != N)
        return;
    const std::size_t d = static_cast<std::size_t>(static_cast<double>(L) / N + 0.5);
    if (d == 0)
        return;

    const PhaseTable& table = phaseTable();
    const char* text = m_Buffer.data() + begin;
    const char* readable = m_Buffer.data() + m_Buffer.size();
    const std::size_t step = L / 75;
    long last = -1;
    struct RepeatedText
    {
        char text[32];
        int length = 0;
        double value = 0.0;
    } repeated[3];
    LineLayout layout;
    std::unique_ptr<CoordinateCache[]> caches;
    // A line's value is worked out while the next line is read, so that the cosines and
    // sines of its phases have had time to come into the cache.
    struct Parsed
    {
        double v[9];
        int keys[9];
        unsigned index[3];
        bool inside;
    } parsed[2];
    std::size_t lines = 0;
    auto finish = [&](const Parsed& l) {
        // The major axis of the polarisation ellipse, as an RMS value.
        double S = 0.0, C = 0.0, D = 0.0;
        addComponent(l.v[3], l.v[4], l.keys[4], table, S, C, D);
        addComponent(l.v[5], l.v[6], l.keys[6], table, S, C, D);
        addComponent(l.v[7], l.v[8], l.keys[8], table, S, C, D);
        const double peak = std::sqrt(0.5 * (S + std::sqrt(C * C + D * D)));
        if (l.inside)
            m_NearField[(static_cast<std::size_t>(l.index[0]) * m_NumY + l.index[1]) * m_NumZ +
                        l.index[2]] = static_cast<float>(peak * 0.7071067811865475);
    };
    const CoordinateCache::Entry* previous[3] = {nullptr, nullptr, nullptr};
    for (std::size_t k = 0; k < N; ++k)
    {
        const std::size_t offset = k * d;
        if (offset >= L)
            break;
        const char* p = text + offset;
        const char* end = text + std::min(offset + d, L);

        // Phases (every second number from the fifth on) may come from the table.
        Parsed& line = parsed[k & 1];
        double* v = line.v;
        int* keys = line.keys;
        unsigned* index = line.index;
        bool& inside = line.inside;
        // Either way of reading sets every number, key and index that the value needs.
        inside = true;
        bool fixed = layout.usable && end - p > layout.end[8];
        if (fixed)
        {
            const char after = p[layout.end[8]];
            fixed = after == ' ' || after == '\n';
        }
        for (int i = 0; fixed && i < 3; ++i)
        {
            const char* e = p + layout.end[i];
            std::uint64_t lo, hi;
            CoordinateCache::key(e, layout.width[i], lo, hi);
            // Most often the same text as in the line before.
            if (previous[i] && previous[i]->lo == lo && previous[i]->hi == hi)
            {
                index[i] = previous[i]->index;
                inside = inside && previous[i]->inside;
                continue;
            }
            CoordinateCache::Entry& c = caches[i].slot(lo, hi);
            if (!c.used || c.lo != lo || c.hi != hi)
            {
                const char* start = e - layout.width[i];
                const char* next = start;
                const double x = parseNumber(start, end, &next, nullptr, readable);
                if (*start != ' ' || next != e)
                {
                    fixed = false;
                    break;
                }
                c.lo = lo;
                c.hi = hi;
                c.used = true;
                c.inside = nearestGridIndex(i, static_cast<float>(x), c.index);
            }
            index[i] = c.index;
            inside = inside && c.inside;
            previous[i] = &c;
        }
        for (int i = 3; fixed && i < 9; i += 2)
            fixed = fixedMagnitude(p + layout.end[i], layout.blanks[i], v[i]) &&
                    fixedPhase(p + layout.end[i + 1], layout.blanks[i + 1], v[i + 1], keys[i + 1]);

        if (!fixed)
        {
            for (int i = 3; i < 9; ++i)
                keys[i] = kNoKey;
            const char* lineStart = p;
            int ends[9] = {};
            int read = 0;
            for (int i = 0; i < 9; ++i)
            {
                const char* next = p;
                if (i < 3)
                {
                    // Coordinates repeat from line to line: the same text up to and
                    // including the blank that ended it has the same value.
                    RepeatedText& r = repeated[i];
                    if (r.length > 0 && end - p >= r.length &&
                        std::memcmp(p, r.text, r.length) == 0)
                    {
                        v[i] = r.value;
                        p += r.length - 1;
                        ends[i] = int(p - lineStart);
                        ++read;
                        continue;
                    }
                    v[i] = parseNumber(p, end, &next, nullptr, readable);
                    r.length = 0;
                    // Only a text that held a number: after a failed conversion there is
                    // nothing to repeat.
                    if (next > p && next < end && *next == ' ' &&
                        next - p < std::ptrdiff_t(sizeof r.text))
                    {
                        r.length = int(next - p) + 1;
                        std::memcpy(r.text, p, r.length);
                        r.value = v[i];
                    }
                }
                else
                {
                    v[i] = parseNumber(p, end, &next, (i >= 4 && i % 2 == 0) ? &keys[i] : nullptr,
                                       readable);
                }
                if (next == p)
                {
                    // Nothing readable: this and the rest of the piece count as 0.
                    for (int j = i; j < 9; ++j)
                    {
                        v[j] = 0.0;
                        keys[j] = kNoKey;
                    }
                    break;
                }
                p = next;
                ends[i] = int(p - lineStart);
                ++read;
            }
            // The first line shows the layout of the table.
            if (k == 0 && read == 9 && kWordAtATime && begin >= 16)
            {
                layout.usable = true;
                for (int i = 0; i < 9; ++i)
                {
                    layout.end[i] = ends[i];
                    layout.width[i] = ends[i] - (i > 0 ? ends[i - 1] : 0);
                    const int w = layout.width[i];
                    const bool fits = i < 3   ? w >= 1 && w <= 16
                                      : i % 2 ? w >= 12 && w <= 16
                                              : w >= 4 && w <= 11;
                    layout.usable = layout.usable && fits;
                    if (fits && i >= 3)
                        layout.blanks[i] = i % 2
                                               ? kHighBits & ((std::uint64_t(1) << 40) - 1) &
                                                     (~std::uint64_t(0) << (8 * (16 - w)))
                                               : kHighBits & (~std::uint64_t(0) << (8 * (11 - w)));
                }
                if (layout.usable)
                    caches.reset(new CoordinateCache[3]);
            }
            inside = nearestGridIndex(0, static_cast<float>(v[0]), index[0]) &&
                     nearestGridIndex(1, static_cast<float>(v[1]), index[1]) &&
                     nearestGridIndex(2, static_cast<float>(v[2]), index[2]);
        }
        for (int i = 4; i < 9; i += 2)
            if (keys[i] != kNoKey)
                __builtin_prefetch(&table.cosSin[2 * (keys[i] + kPhaseKeys)]);
        if (k > 0)
            finish(parsed[(k - 1) & 1]);
        lines = k + 1;

        if (progress && step > 0)
        {
            const long q = std::min<long>(static_cast<long>(offset / step) + 30, 100);
            if (q != last && q % 5 == 0)
            {
                progress(static_cast<int>(q));
                last = q;
            }
        }
    }
    if (lines > 0)
        finish(parsed[(lines - 1) & 1]);
    // A table too short for the percentage formula reports its end once.
    if (progress && step == 0)
        progress(100);
}

bool ReadNEC::load(const std::string& path, ProgressCallback progress)
{
    TimingLog timing;
    deleteNearField();
    timing.step("deleteNearField() ");
    deleteGeometry();
    timing.step("deleteGeometry() ");

    m_Frequency = 0.0f;
    m_ReferencePower = 0.0f;
    clearGrid();
    m_Nec2c = false;
    std::string().swap(m_Buffer);

    std::FILE* file = std::fopen(path.c_str(), "rb");
    struct stat info;
    // Only a regular file has a size to read; anything else counts as not openable.
    if (file && (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)))
    {
        std::fclose(file);
        file = nullptr;
    }
    if (!file)
    {
        timing.end();
        m_FileName = path;
        return true;
    }

    // The file goes straight into the text buffer: no second copy of a large file.
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    m_Buffer.reserve(size);
    adviseLargePages(&m_Buffer[0], size);
    m_Buffer.resize(size);
    std::size_t done = 0; // bytes read from the file
    std::size_t kept = 0; // bytes of text after dropping carriage returns
    BlankLines blankLines;
    LetterN letterN;
    int lastReported = 0;
    while (done < size)
    {
        const std::size_t want = std::min(kChunk, size - done);
        const std::size_t got = readPart(file, &m_Buffer[0], done, want, kept, blankLines, letterN);
        done += got;
        if (progress && size >= 25)
        {
            const int p = static_cast<int>(std::min<std::size_t>(done / (size / 25), 25));
            if (p % 5 == 0 && p != lastReported)
            {
                progress(p);
                lastReported = p;
            }
        }
        if (got < want)
            break;
    }
    std::fclose(file);
    m_Buffer.resize(kept);
    // A file too short for the percentage formula reports the end of reading once.
    if (progress && size < 25)
        progress(25);
    timing.step("rawload ");
    timing.step("Copy to m_Buffer ");
    timing.step("delete IO-buffer ");

    // Carriage returns went while reading.
    timing.step("removeCRLF() ");
    const int kind = detectFormat(letterN.complete() ? &letterN.positions() : nullptr);
    readFrequency();
    timing.step("readFrequency() ");
    readPower();
    timing.step("readPower() ");
    if (kind < 0)
        return false;
    m_FieldType = kind;
    timing.step("test content ");

    readGeometry();
    timing.step("readGeometry() ");
    readNearFieldParams();
    // A grid that the table cannot possibly hold (or whose size overflows) would only
    // lead to an absurd allocation: such a file has no usable grid.
    // Without a table, the grid must at least fit the whole text.
    std::size_t tableBegin = 0, tableLength = 0;
    const bool hasTable = findTable(tableBegin, tableLength,
                                    blankLines.complete() ? &blankLines.positions() : nullptr);
    {
        const std::size_t L = hasTable ? tableLength : m_Buffer.size();
        std::size_t N = 0;
        const bool overflow =
            __builtin_mul_overflow(static_cast<std::size_t>(m_NumX), m_NumY, &N) ||
            __builtin_mul_overflow(N, static_cast<std::size_t>(m_NumZ), &N);
        if (overflow || N == 0 || N > (L + 1) / kMinTableLine)
            clearGrid();
    }
    timing.step("readNearFieldParams() ");
    newNearField();
    timing.step("newNearField() ");
    readTable(progress, tableBegin, tableLength);
    timing.step("readNearFieldData() ");
    removeOutliers();
    timing.step("removeOutliers() ");
    updateMaxPlanes();
    timing.step("updateMaxPlanes() ");
    timing.end();
    m_FileName = path;
    return true;
}
