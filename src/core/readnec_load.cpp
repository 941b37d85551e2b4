// Loading a NEC2 output file into a near-field data set: reading it, then its parts in turn.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <locale>
#include <sys/stat.h>

#include "readnec.h"
#include "readnec_internal.h"

using readnec::BlankLines;
using readnec::LetterN;

namespace
{
const std::size_t kChunk = 0xA00000;

// Nine numbers of the shortest possible field table line plus its line break.
const std::size_t kMinTableLine = 18;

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
    readnec::adviseLargePages(&m_Buffer[0], size);
    m_Buffer.resize(size);
    std::size_t done = 0; // bytes read from the file
    std::size_t kept = 0; // bytes of text after dropping carriage returns
    BlankLines blankLines;
    LetterN letterN;
    int lastReported = 0;
    while (done < size)
    {
        const std::size_t want = std::min(kChunk, size - done);
        const std::size_t got =
            readnec::readPart(file, &m_Buffer[0], done, want, kept, blankLines, letterN);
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
