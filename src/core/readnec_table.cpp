// Reading the field table: by fixed positions where the lines share the first one's
// layout, the general way otherwise.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "readnec.h"
#include "readnec_internal.h"

using namespace readnec;

namespace
{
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

// A magnitude "d.ddddE+dd" ending at e, after blanks, in a field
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
    // A magnitude is never negative: one with a minus goes the general way, which refuses it.
    const unsigned sign = (lo >> 40) & 0xFF;
    const unsigned lead = static_cast<unsigned>((lo >> 48) & 0xFF) - '0';
    if ((expSign != '+' && expSign != '-') || sign != ' ' || lead > 9 ||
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
    v = scaled[exponent < 0];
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

// Grid points that no table line has reached yet hold this; every field value is >= 0.
const float kNoValue = -1.0f;

// Whether [p, end) holds nothing but white space.
inline bool onlyBlanks(const char* p, const char* end)
{
    while (p < end && isSpace(*p))
        ++p;
    return p == end;
}

// Whether the n bytes at p hold a line break.
inline bool anyLineBreak(const char* p, std::size_t n)
{
    return n >= 16 ? hasLineBreak(p, n) : std::memchr(p, '\n', n) != nullptr;
}

// A line's numbers as either way of reading leaves them. Phases (every second number
// from the fifth on) that are plain hundredths come as keys, without a value.
struct ParsedLine
{
    double v[9];
    int keys[9];
    unsigned index[3];
    bool inside;
};

// The fixed-layout reader's state carried from line to line.
struct FixedState
{
    LineLayout layout;
    std::unique_ptr<CoordinateCache[]> caches;
    const CoordinateCache::Entry* previous[3] = {nullptr, nullptr, nullptr};
};

// Reads the line [p, end) by the layout's fixed positions; false where the line differs
// from the layout in any way (some numbers may then be set, the general way sets them
// all again). nearest(axis, c, index) gives a coordinate's grid index.
template <class Nearest>
inline bool readFixedLine(FixedState& state, const char* p, const char* end, const char* readable,
                          const Nearest& nearest, ParsedLine& line)
{
    const LineLayout& layout = state.layout;
    double* v = line.v;
    int* keys = line.keys;
    unsigned* index = line.index;
    bool& inside = line.inside;
    inside = true;
    bool fixed = layout.usable && end - p > layout.end[8];
    if (fixed)
    {
        const char after = p[layout.end[8]];
        // Nothing but blanks may follow the last number.
        fixed = after == '\n' || (after == ' ' && onlyBlanks(p + layout.end[8], end));
    }
    for (int i = 0; fixed && i < 3; ++i)
    {
        const char* e = p + layout.end[i];
        std::uint64_t lo, hi;
        CoordinateCache::key(e, layout.width[i], lo, hi);
        // Most often the same text as in the line before.
        const CoordinateCache::Entry* previous = state.previous[i];
        if (previous && previous->lo == lo && previous->hi == hi)
        {
            index[i] = previous->index;
            inside = inside && previous->inside;
            continue;
        }
        CoordinateCache::Entry& c = state.caches[i].slot(lo, hi);
        if (!c.used || c.lo != lo || c.hi != hi)
        {
            const char* start = e - layout.width[i];
            const char* next = start;
            const double x = parseNumber(start, end, &next, nullptr, readable);
            // Coordinates that are no number or too large for the grid go the general way.
            if (*start != ' ' || next != e || !(std::fabs(x) <= FLT_MAX))
            {
                fixed = false;
                break;
            }
            c.lo = lo;
            c.hi = hi;
            c.used = true;
            c.inside = nearest(i, static_cast<float>(x), c.index);
        }
        index[i] = c.index;
        inside = inside && c.inside;
        state.previous[i] = &c;
    }
    for (int i = 3; fixed && i < 9; i += 2)
        fixed = fixedMagnitude(p + layout.end[i], layout.blanks[i], v[i]) &&
                fixedPhase(p + layout.end[i + 1], layout.blanks[i + 1], v[i + 1], keys[i + 1]);
    return fixed;
}

// The text of a coordinate up to and including the blank that ended it, with its value.
struct RepeatedText
{
    char text[32];
    int length = 0;
    double value = 0.0;
};

// Reads the line [p, end) number by number as strtod would; returns how many numbers
// it held (up to nine), and in ends where each of them ended, from the line start.
// Whatever is not readable counts as 0.
template <class Nearest>
inline int readGeneralLine(const char* p, const char* end, const char* readable,
                           RepeatedText repeated[3], const Nearest& nearest, ParsedLine& line,
                           int ends[9])
{
    double* v = line.v;
    int* keys = line.keys;
    unsigned* index = line.index;
    for (int i = 3; i < 9; ++i)
        keys[i] = kNoKey;
    const char* lineStart = p;
    int read = 0;
    for (int i = 0; i < 9; ++i)
    {
        const char* next = p;
        if (i < 3)
        {
            // Coordinates repeat from line to line: the same text up to and
            // including the blank that ended it has the same value.
            RepeatedText& r = repeated[i];
            if (r.length > 0 && end - p >= r.length && std::memcmp(p, r.text, r.length) == 0)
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
            if (next > p && next < end && *next == ' ' && next - p < std::ptrdiff_t(sizeof r.text))
            {
                r.length = int(next - p) + 1;
                std::memcpy(r.text, p, r.length);
                r.value = v[i];
            }
        }
        else
        {
            v[i] =
                parseNumber(p, end, &next, (i >= 4 && i % 2 == 0) ? &keys[i] : nullptr, readable);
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
    line.inside = nearest(0, static_cast<float>(v[0]), index[0]) &&
                  nearest(1, static_cast<float>(v[1]), index[1]) &&
                  nearest(2, static_cast<float>(v[2]), index[2]);
    return read;
}

// The layout of a line whose nine numbers ended at ends; usable only where every field
// has a width the fixed-position readers handle.
LineLayout layoutOf(const int ends[9])
{
    LineLayout layout;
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
            layout.blanks[i] = i % 2 ? kHighBits & ((std::uint64_t(1) << 40) - 1) &
                                           (~std::uint64_t(0) << (8 * (16 - w)))
                                     : kHighBits & (~std::uint64_t(0) << (8 * (11 - w)));
    }
    return layout;
}

// Whether a line read the general way is one full record: nine numbers, then nothing but
// blanks up to end. NEC prints NaN for a point it could not compute; coordinates and
// magnitudes must fit the data set's single precision, and magnitudes are never negative.
ReadNEC::PROBLEM checkRecord(int read, const ParsedLine& line, const char* lineStart,
                             const int ends[9], const char* end)
{
    if (read != 9 || !onlyBlanks(lineStart + ends[8], end))
        return ReadNEC::PROBLEM_BROKEN_LINE;
    for (double v : line.v)
        if (std::isnan(v))
            return ReadNEC::PROBLEM_NOT_COMPUTED;
    for (int i : {0, 1, 2, 3, 5, 7})
        if (!(std::fabs(line.v[i]) <= FLT_MAX) || (i >= 3 && line.v[i] < 0))
            return ReadNEC::PROBLEM_OUT_OF_RANGE;
    // Phases do not enter the value, but an infinite one is no more NEC's than the rest.
    for (int i : {4, 6, 8})
        if (!std::isfinite(line.v[i]))
            return ReadNEC::PROBLEM_OUT_OF_RANGE;
    return ReadNEC::PROBLEM_NONE;
}

// Whether [p, end) is one of the notes NEC prints between the lines of the table while it
// computes them ("ROM2 -- STEP SIZE LIMITED AT Z = ..." over lossy ground): upper-case
// text where a record would start with a number. Skipping one cannot hide damage: a
// record it took the place of leaves its grid point without a value.
bool isNoteLine(const char* p, const char* end)
{
    while (p < end && isSpace(*p))
        ++p;
    if (p == end || *p < 'A' || *p > 'Z')
        return false;
    // NaN and infinity in upper case are numbers, not notes.
    auto startsWith = [&](const char* word) {
        const std::size_t n = std::strlen(word);
        return std::size_t(end - p) >= n && std::memcmp(p, word, n) == 0;
    };
    return !startsWith("NAN") && !startsWith("INF");
}

// The RMS value of the whole field vector: the root of the time average of |E(t)|^2,
// half the sum of the squared peak magnitudes. The phases do not enter.
inline float lineValue(const ParsedLine& l)
{
    const double S = l.v[3] * l.v[3] + l.v[5] * l.v[5] + l.v[7] * l.v[7];
    return static_cast<float>(std::sqrt(0.5 * S));
}

// Puts a line's value on its grid point; a line outside the grid is left out.
inline void placeLine(std::vector<float>& field, unsigned numY, unsigned numZ, const ParsedLine& l)
{
    if (l.inside)
        field[(static_cast<std::size_t>(l.index[0]) * numY + l.index[1]) * numZ + l.index[2]] =
            lineValue(l);
}

// Every grid point must have got a value (repeated coordinates leave another one without),
// and every value must fit single precision.
inline ReadNEC::PROBLEM everyPointPlaced(const std::vector<float>& field)
{
    bool tooLarge = false;
    for (float v : field)
    {
        if (v == kNoValue)
            return ReadNEC::PROBLEM_MISSING_POINTS;
        tooLarge = tooLarge || !(v <= FLT_MAX);
    }
    return tooLarge ? ReadNEC::PROBLEM_OUT_OF_RANGE : ReadNEC::PROBLEM_NONE;
}

// Progress while the table is read: from 30 up to 100 in steps of 5, each value once.
class TableProgress
{
public:
    TableProgress(ReadNEC::ProgressCallback progress, std::size_t length)
        : m_Progress(progress), m_Step(length / 75)
    {
    }

    void at(std::size_t offset)
    {
        if (!m_Progress || m_Step == 0)
            return;
        const long q = std::min<long>(static_cast<long>(offset / m_Step) + 30, 100);
        if (q != m_Last && q % 5 == 0)
        {
            m_Progress(static_cast<int>(q));
            m_Last = q;
        }
    }

    // A table too short for the percentage formula reports its end once.
    void end()
    {
        if (m_Progress && m_Step == 0)
            m_Progress(100);
    }

private:
    ReadNEC::ProgressCallback m_Progress;
    std::size_t m_Step;
    long m_Last = -1;
};

// Where both ways of reading the table start: every point still without a value, the
// table's text, how far the text may be read, the progress and the repeated texts.
struct TableRead
{
    TableRead(std::vector<float>& field, const std::string& buffer, std::size_t begin,
              ReadNEC::ProgressCallback progress, std::size_t length)
        : text(buffer.data() + begin), readable(buffer.data() + buffer.size()),
          report(progress, length)
    {
        std::fill(field.begin(), field.end(), kNoValue);
    }

    const char* text;
    const char* readable;
    TableProgress report;
    RepeatedText repeated[3];
};

} // namespace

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

ReadNEC::PROBLEM ReadNEC::readTable(ProgressCallback progress, std::size_t begin, std::size_t L)
{
    const std::size_t N = static_cast<std::size_t>(m_NumX) * m_NumY * m_NumZ;
    if (N == 0 || m_NearField.size() != N)
        return PROBLEM_NO_GRID;
    if (L == 0)
        return PROBLEM_MISSING_POINTS;
    const std::size_t d = static_cast<std::size_t>(static_cast<double>(L) / N + 0.5);
    // Pieces of one length are lines only when the table is exactly N such lines (the
    // last one's line break is not part of it); anything else is read line by line.
    std::size_t size = 0;
    if (d < 2 || __builtin_mul_overflow(N, d, &size) || size != L + 1)
        return readTableLines(progress, begin, L);

    TableRead t(m_NearField, m_Buffer, begin, progress, L);
    const auto nearest = [this](int axis, float c, unsigned& index) {
        return nearestGridIndex(axis, c, index);
    };
    FixedState fixedState;
    // A line's value is worked out while the next line is read.
    ParsedLine parsed[2];
    for (std::size_t k = 0; k < N; ++k)
    {
        const std::size_t offset = k * d;
        const char* p = t.text + offset;
        const char* end = t.text + std::min(offset + d, L);
        // Each piece must be one line: its line break last, and none before.
        const bool last = k + 1 == N;
        if ((!last && p[d - 1] != '\n') || anyLineBreak(p, d - 1))
            return readTableLines(progress, begin, L);

        // Either way of reading sets every number, key and index that the value needs.
        ParsedLine& line = parsed[k & 1];
        if (!readFixedLine(fixedState, p, end, t.readable, nearest, line))
        {
            int ends[9] = {};
            const int read = readGeneralLine(p, end, t.readable, t.repeated, nearest, line, ends);
            const PROBLEM record = checkRecord(read, line, p, ends, end);
            // With a note among them the pieces are not the table's records.
            if (record != PROBLEM_NONE && isNoteLine(p, end))
                return readTableLines(progress, begin, L);
            if (record != PROBLEM_NONE)
                return record;
            // The first line shows the layout of the table.
            if (k == 0 && kWordAtATime && begin >= 16)
            {
                fixedState.layout = layoutOf(ends);
                if (fixedState.layout.usable)
                    fixedState.caches.reset(new CoordinateCache[3]);
            }
        }
        if (k > 0)
            placeLine(m_NearField, m_NumY, m_NumZ, parsed[(k - 1) & 1]);
        t.report.at(offset);
    }
    placeLine(m_NearField, m_NumY, m_NumZ, parsed[(N - 1) & 1]);
    t.report.end();
    return everyPointPlaced(m_NearField);
}

ReadNEC::PROBLEM ReadNEC::readTableLines(ProgressCallback progress, std::size_t begin,
                                         std::size_t L)
{
    TableRead t(m_NearField, m_Buffer, begin, progress, L);
    const auto nearest = [this](int axis, float c, unsigned& index) {
        return nearestGridIndex(axis, c, index);
    };
    ParsedLine line;
    std::size_t offset = 0;
    while (offset < L)
    {
        const char* p = t.text + offset;
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', L - offset));
        const char* end = nl ? nl : t.text + L;
        int ends[9] = {};
        const int read = readGeneralLine(p, end, t.readable, t.repeated, nearest, line, ends);
        const PROBLEM record = checkRecord(read, line, p, ends, end);
        if (record != PROBLEM_NONE && !isNoteLine(p, end))
            return record;
        if (record == PROBLEM_NONE)
            placeLine(m_NearField, m_NumY, m_NumZ, line);
        t.report.at(offset);
        offset = static_cast<std::size_t>(end - t.text) + 1;
    }
    t.report.end();
    return everyPointPlaced(m_NearField);
}
