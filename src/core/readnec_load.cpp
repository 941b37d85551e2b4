// Loading a NEC2 output file into a near-field data set: reading it, then its parts in turn.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <locale>
#include <memory>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/sysinfo.h>
#endif

#include "necsegments.h"
#include "readnec.h"
#include "readnec_internal.h"

using readnec::BlankLines;
using readnec::LetterN;

namespace
{
// Opens a file named in UTF-8; Windows' narrow names are in the ANSI code page instead.
std::FILE* openForReading(const std::string& path)
{
#ifdef _WIN32
    return _wfopen(std::filesystem::u8path(path).c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

const std::size_t kChunk = 0xA00000;

// Nine numbers of the shortest possible field table line plus its line break.
const std::size_t kMinTableLine = 18;

std::string g_TimingLogPath;

class TimingLog
{
public:
    TimingLog()
    {
        if (!g_TimingLogPath.empty())
            m_Out.open(std::filesystem::u8path(g_TimingLogPath), std::ios::out | std::ios::trunc);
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

struct CloseFile
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// What the machine can still give: available memory plus free swap. With overcommit a
// large allocation may succeed and the process be killed later when it is touched, so
// sizes are checked against this before anything is allocated.
std::uint64_t availableMemory()
{
#ifdef _WIN32
    // Windows does not overcommit: what may still be committed is the limit.
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status))
        return status.ullAvailPageFile;
    return std::numeric_limits<std::uint64_t>::max();
#else
    std::ifstream in("/proc/meminfo");
    in.imbue(std::locale::classic());
    std::string key;
    std::uint64_t kB = 0, available = 0, swap = 0;
    bool known = false;
    while (in >> key >> kB)
    {
        if (key == "MemAvailable:")
        {
            available = kB;
            known = true;
        }
        else if (key == "SwapFree:")
            swap = kB;
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    if (known)
        return (available + swap) * 1024;
    struct sysinfo info;
    if (sysinfo(&info) == 0)
        return (std::uint64_t(info.freeram) + info.bufferram + info.freeswap) * info.mem_unit;
    return std::numeric_limits<std::uint64_t>::max();
#endif
}

// Reads the whole file into text, dropping carriage returns and noting empty lines and
// where the letter N is as it goes. Progress from 5 to 25 while reading.
void readText(std::FILE* file, std::size_t size, std::string& text,
              ReadNEC::ProgressCallback progress, BlankLines& blankLines, LetterN& letterN)
{
    // The file goes straight into the text buffer: no second copy of a large file.
    text.reserve(size);
    readnec::adviseLargePages(&text[0], size);
    text.resize(size);
    std::size_t done = 0; // bytes read from the file
    std::size_t kept = 0; // bytes of text after dropping carriage returns
    int lastReported = 0;
    while (done < size)
    {
        const std::size_t want = std::min(kChunk, size - done);
        const std::size_t got =
            readnec::readPart(file, &text[0], done, want, kept, blankLines, letterN);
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
    text.resize(kept);
    // A file too short for the percentage formula reports the end of reading once.
    if (progress && size < 25)
        progress(25);
}
} // namespace

bool ReadNEC::refuse(PROBLEM problem)
{
    m_Problem = problem;
    deleteNearField();
    deleteGeometry();
    clearGrid();
    std::string().swap(m_Buffer);
    return false;
}

ReadNEC::PROBLEM ReadNEC::checkHeader() const
{
    // Without a frequency or power every value and limit would be 0 and look safe.
    if (!(m_Frequency > 0.0f) || !std::isfinite(m_Frequency))
        return PROBLEM_NO_FREQUENCY;
    // The exposure limits are set from 100 kHz to 300 GHz; above, nothing says what is safe.
    const float kHighestFrequency = 300000.0f; // MHz
    if (!(getLimit() > 0.0f) || m_Frequency > kHighestFrequency)
        return PROBLEM_FREQUENCY_RANGE;
    if (std::isnan(m_ReferencePower))
        return PROBLEM_NOT_COMPUTED;
    if (!(m_ReferencePower > 0.0f) || !std::isfinite(m_ReferencePower))
        return PROBLEM_NO_POWER;
    return PROBLEM_NONE;
}

ReadNEC::PROBLEM ReadNEC::checkGrid(int flag, bool hasTable, std::size_t tableLength) const
{
    if (flag > 0)
        return PROBLEM_NOT_RECTANGULAR;
    std::size_t N = 0;
    const bool overflow = __builtin_mul_overflow(static_cast<std::size_t>(m_NumX), m_NumY, &N) ||
                          __builtin_mul_overflow(N, static_cast<std::size_t>(m_NumZ), &N);
    if (flag < 0 || overflow || N == 0)
        return PROBLEM_NO_GRID;
    if (!hasTable)
        return PROBLEM_NO_TABLE;
    // A grid that the table cannot possibly hold would only lead to an absurd allocation.
    if (N > (tableLength + 1) / kMinTableLine)
        return PROBLEM_MISSING_POINTS;
    for (float v : {m_MinX, m_MaxX, m_StepX, m_MinY, m_MaxY, m_StepY, m_MinZ, m_MaxZ, m_StepZ})
        if (!(std::fabs(v) <= kNecLargestCoordinate))
            return PROBLEM_OUT_OF_RANGE;
    // The values and the three planes.
    const std::uint64_t planes = std::uint64_t(m_NumX) * m_NumY + std::uint64_t(m_NumX) * m_NumZ +
                                 std::uint64_t(m_NumY) * m_NumZ;
    if ((N + planes) * sizeof(float) > availableMemory())
        return PROBLEM_TOO_LARGE;
    return PROBLEM_NONE;
}

ReadNEC::PROBLEM ReadNEC::checkNumbers() const
{
    const PROBLEM header = checkHeader();
    if (header != PROBLEM_NONE)
        return header;
    for (float v : {m_MinX, m_MaxX, m_MinY, m_MaxY, m_MinZ, m_MaxZ})
        if (!(std::fabs(v) <= kNecLargestCoordinate))
            return PROBLEM_OUT_OF_RANGE;
    // Field magnitudes are never negative; NaN is what NEC prints for one it could not compute.
    for (const std::vector<float>* plane : {&m_MaxPlaneXY, &m_MaxPlaneXZ, &m_MaxPlaneYZ})
        for (float v : *plane)
        {
            if (std::isnan(v))
                return PROBLEM_NOT_COMPUTED;
            if (!(v >= 0.0f && v <= std::numeric_limits<float>::max()))
                return PROBLEM_OUT_OF_RANGE;
        }
    for (float v : m_Geometry)
        if (!(std::fabs(v) <= kNecLargestCoordinate))
            return PROBLEM_OUT_OF_RANGE;
    return PROBLEM_NONE;
}

void ReadNEC::setTimingLogPath(const std::string& path)
{
    g_TimingLogPath = path;
}

bool ReadNEC::load(const std::string& path, ProgressCallback progress)
{
    TimingLog timing;
    m_Problem = PROBLEM_NONE;
    m_FurtherTables = false;
    deleteNearField();
    timing.step("deleteNearField() ");
    deleteGeometry();
    timing.step("deleteGeometry() ");

    m_Frequency = 0.0f;
    m_ReferencePower = 0.0f;
    clearGrid();
    m_Nec2c = false;
    m_ValueRule = VALUE_WHOLE_VECTOR;
    m_StructureRule = STRUCTURE_SEGMENTS;
    m_SurfacePatches = 0;
    m_SegmentTableUnread = false;
    m_OverGround = false;
    std::string().swap(m_Buffer);

    std::unique_ptr<std::FILE, CloseFile> file(openForReading(path));
    struct stat info;
    // Only a regular file has a size to read; anything else counts as not openable.
    if (file && (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)))
        file.reset();
    if (!file)
    {
        timing.end();
        m_FileName = path;
        return true;
    }
    // Nothing that loading allocates may end the program: a file too large for the
    // machine is refused like any other file that cannot be used.
    try
    {
        const std::size_t size = static_cast<std::size_t>(info.st_size);
        BlankLines blankLines;
        LetterN letterN;
        // The text, and at most a quarter of it again for the values.
        if (std::uint64_t(info.st_size) / 4 * 5 > availableMemory())
            return refuse(PROBLEM_TOO_LARGE);
        readText(file.get(), size, m_Buffer, progress, blankLines, letterN);
        file.reset();
        timing.step("rawload ");
        timing.step("Copy to m_Buffer ");
        timing.step("delete IO-buffer ");

        // Carriage returns went while reading.
        timing.step("removeCRLF() ");
        int tables = 0;
        const int kind = detectFormat(letterN.complete() ? &letterN.positions() : nullptr, &tables);
        readFrequency();
        timing.step("readFrequency() ");
        readPower();
        timing.step("readPower() ");
        if (kind < 0)
            return refuse(PROBLEM_NO_NEAR_FIELD);
        m_FieldType = kind;
        m_FurtherTables = tables > 1;
        timing.step("test content ");
        const PROBLEM header = checkHeader();
        if (header != PROBLEM_NONE)
            return refuse(header);

        const int flag = readGridCard();
        std::size_t tableBegin = 0, tableLength = 0;
        const bool hasTable = findTable(tableBegin, tableLength,
                                        blankLines.complete() ? &blankLines.positions() : nullptr);
        const PROBLEM grid = checkGrid(flag, hasTable, tableLength);
        if (grid != PROBLEM_NONE)
            return refuse(grid);
        // The structure comes before the field table: the searches for its parts need not
        // run through the whole of a large file.
        readStructure(tableBegin);
        if (!std::all_of(m_Geometry.begin(), m_Geometry.end(),
                         [](float v) { return std::fabs(v) <= kNecLargestCoordinate; }))
            return refuse(PROBLEM_OUT_OF_RANGE);
        timing.step("readGeometry() ");
        normaliseGrid();
        timing.step("readNearFieldParams() ");
        newNearField();
        timing.step("newNearField() ");
        const PROBLEM table = readTable(progress, tableBegin, tableLength);
        if (table != PROBLEM_NONE)
            return refuse(table);
        timing.step("readNearFieldData() ");
    }
    catch (const std::bad_alloc&)
    {
        return refuse(PROBLEM_TOO_LARGE);
    }
    catch (const std::length_error&)
    {
        return refuse(PROBLEM_TOO_LARGE);
    }
    m_Volume = true;
    removeOutliers();
    timing.step("removeOutliers() ");
    updateMaxPlanes();
    timing.step("updateMaxPlanes() ");
    // The data set keeps its values, not the text they came from.
    std::string().swap(m_Buffer);
    timing.end();
    m_FileName = path;
    return true;
}
