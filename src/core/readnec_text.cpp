// Reading the file in parts and scanning its text: carriage returns, empty lines and
// the places of markers.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#ifndef _WIN32
#include <sys/mman.h>
#endif

#include "readnec.h"
#include "readnec_internal.h"

namespace readnec
{
// Picks up at m_Next, so it can be called again and again as the text grows. It records the offset
// of the first '\n' of each "\n\n" pair, and pairs may overlap: "a\n\n\nb" gives 1 and 2.
void BlankLines::scan(const char* text, std::size_t end)
{
    const char* stop = text + end;
    const char* nl = m_Next < end
                         ? static_cast<const char*>(std::memchr(text + m_Next, '\n', end - m_Next))
                         : nullptr;
    while (m_Complete && nl)
    {
        // The break is the last byte so far, and the next piece may begin with its partner. m_Next
        // stays on the break so that the next call looks at it again.
        if (nl + 1 >= stop)
        {
            m_Next = static_cast<std::size_t>(nl - text);
            return;
        }
        if (nl[1] == '\n')
        {
            m_At.push_back(static_cast<std::size_t>(nl - text));
            // Past kMax places the list is given up as a whole. The swap also releases its memory,
            // which clear() would not do, and with m_Complete false later calls do no scanning.
            if (m_At.size() > kMax)
            {
                m_Complete = false;
                std::vector<std::size_t>().swap(m_At);
            }
        }
        // Lines as long as the one before are checked a block at a time.
        const char* line = nl + 1;
        // With m_Length 20, line[19] must be a break and the 19 bytes before it must hold none.
        // Without the second test a shorter line, and a blank line after it, would be skipped.
        if (m_Length >= 17 && static_cast<std::size_t>(stop - line) >= m_Length &&
            line[m_Length - 1] == '\n' && !hasLineBreak(line, m_Length - 1))
        {
            nl = line + m_Length - 1;
            continue;
        }
        nl = static_cast<const char*>(std::memchr(line, '\n', stop - line));
        if (!nl)
        {
            // The break before this line has already been compared with its successor, so resuming
            // at the start of the unfinished line loses no pair and counts none twice.
            m_Next = static_cast<std::size_t>(line - text);
            return;
        }
        m_Length = static_cast<std::size_t>(nl - line) + 1;
    }
    if (m_Complete)
        m_Next = end;
}

// A single letter cannot be split between two calls, so m_Next moves straight to end, with nothing
// to carry over as in BlankLines::scan.
void LetterN::scan(const char* text, std::size_t end)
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

void adviseLargePages(char* data, std::size_t size)
{
#ifdef MADV_HUGEPAGE
    const std::uintptr_t kLarge = std::uintptr_t(1) << 21;
    // Only whole 2 MiB blocks inside the buffer are named: the start is rounded up, the end down.
    // Data at 0x300000 with size 0x500000 gives 0x400000 to 0x800000. A buffer without a whole
    // block gives to <= from and no call.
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

// Reads at text + done and closes up the text at text + kept, so kept must not exceed done and the
// buffer must hold done + want bytes. The result counts bytes taken from the file, carriage
// returns included; less than want means that fread returned nothing, at the end or on an error.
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
        // Bytes may stay where they are only while nothing has been dropped. After "a\r\nb" kept
        // is 3 but the next piece lands at 4, so it has to move even without a carriage return of
        // its own.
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
        // The scanners run after the gaps are closed: "\r\n\r\n" already reads "\n\n", and their
        // offsets fit the final text. Later pieces write only from kept on, so scanned bytes do
        // not change.
        blankLines.scan(text, kept);
        letterN.scan(text, kept);
        if (n == 0)
            break;
    }
    return got;
}
} // namespace readnec

// pos counts from the start of text, not from from. It is a position only when the result is true:
// after a miss the Windows branch leaves npos in it.
bool ReadNEC::findText(const std::string& text, const std::string& needle, std::size_t from,
                       std::size_t& pos)
{
    if (from > text.size())
        return false;
#ifdef _WIN32
    // No memmem in the Windows C library.
    pos = text.find(needle, from);
    return pos != std::string::npos;
#else
    const void* hit = memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
    if (!hit)
        return false;
    pos = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    return true;
#endif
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
        // length starts at 0, so the first line goes through memchr, which sets the length to try
        // next.
        if (length >= 17 && static_cast<std::size_t>(stop - line) >= length &&
            line[length - 1] == '\n' && !readnec::hasLineBreak(line, length - 1))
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
    // An end marker that starts within begin gives e < from, and the unsigned e - from would wrap
    // to a huge count.
    if (e < from)
        return std::string();
    return text.substr(from, e - from);
}

bool ReadNEC::testString(const std::string& text, const std::string& needle)
{
    std::size_t pos = 0;
    return findText(text, needle, 0, pos);
}

// Only the carriage returns go, the line feeds stay: "a\r\nb" becomes "a\nb". Offsets taken in
// m_Buffer before the call may no longer fit.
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
        // Source and target can overlap, as out trails in by just the number of carriage returns
        // dropped so far; hence memmove, not memcpy.
        std::memmove(out, in, runEnd - in);
        out += runEnd - in;
        in = runEnd + (nextCr ? 1 : 0);
    }
    m_Buffer.resize(static_cast<std::size_t>(out - data));
}
