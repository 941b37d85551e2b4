// Times loading a large NEC2 near-field output against two baselines measured in the
// same run: merely reading the file's bytes, and a plain line-by-line stream parse of the
// field table. Also measures the peak memory of one load in a fresh process.
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <locale>
#include <malloc.h>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "readnec.h"

namespace
{
// The grid that makeOutput writes, plainParse reads back and main compares: x runs from -29.5 to
// 29.5 and y from -39.5 to 39.5 in steps of 1, z from 0 to 20.75 in steps of 0.25. The data cards
// in makeOutput and the rounding in plainParse spell out the same origin and steps, so they must
// change together.
const unsigned NX = 60, NY = 80, NZ = 84; // 403,200 grid points

// Right-aligns v in width columns without a leading zero: 0.25 with width 11 and 4 decimals
// becomes ".2500" after six blanks, and -0.5 becomes "-.5000". Text longer than the width is
// returned whole, not cut.
std::string fortranFixed(double v, int width, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // Classic builds print no zero before the decimal point.
    if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    // The sizes are compared as int because width - s.size() is unsigned and would wrap to a huge
    // count for a text wider than its column.
    return std::string(width > int(s.size()) ? width - s.size() : 0, ' ') + s;
}

// fmt must take its width through a star and then one double, as "%*.4f" does; the result has to
// fit the 64-byte buffer.
std::string padded(const char* fmt, double v, int width)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, width, v);
    return buf;
}

// A NEC2 E-field output in the layout of the classic FORTRAN build, or of nec2c.
std::string makeOutput(bool nec2c)
{
    std::string out;
    char card[256];
    if (!nec2c)
    {
        out += "1\n                               NUMERICAL ELECTROMAGNETICS CODE (NEC-2D)\n\n\n";
        out +=
            "  WIRE                                                                               "
            "NO. OF    FIRST  LAST     TAG\n";
        out +=
            "  NO.        X1         Y1         Z1          X2         Y2         Z2      RADIUS   "
            "SEG.     SEG.   SEG.     NO.\n";
        out +=
            "     1     .00000  -10.00000   10.00000      .00000   10.00000   10.00000     .00100"
            "     21        1    21       1\n\n";
        std::snprintf(card, sizeof card,
                      " ***** DATA CARD NO.  4   NE   0 %5u %5u %5u -2.95000E+01 -3.95000E+01  "
                      "0.00000E+00  1.00000E+00  1.00000E+00  2.50000E-01\n\n",
                      NX, NY, NZ);
        out += card;
        out += "                                    FREQUENCY= 1.4200E+01 MHZ\n\n";
        out += "                                           INPUT POWER   = 1.0000E+02 WATTS\n\n\n";
        out += "                                   - - - NEAR ELECTRIC FIELDS - - -\n\n";
        out += "            -  LOCATION  -                     -  EX  -               -  EY  -    "
               "           -  EZ  -\n";
        out +=
            "        X          Y          Z          MAGNITUDE   PHASE      MAGNITUDE   PHASE   "
            "   MAGNITUDE   PHASE\n";
        out +=
            "      METERS     METERS     METERS        VOLTS/M   DEGREES      VOLTS/M   DEGREES  "
            "    VOLTS/M   DEGREES\n";
    }
    else
    {
        out += "\n\n                __________________________________________\n";
        out += "               |                                          |\n";
        out += "               | NUMERICAL ELECTROMAGNETICS CODE (nec2c)  |\n\n";
        out += "  WIRE                                                                             "
               "    "
               "SEG FIRST  LAST  TAG\n";
        out += "   No:        X1         Y1         Z1         X2         Y2         Z2       "
               "RADIUS   "
               "No:   SEG   SEG  No:\n";
        out +=
            "     1     0.00000  -10.00000   10.00000    0.00000   10.00000   10.00000    0.00100"
            "    21     1    21    1\n\n";
        std::snprintf(card, sizeof card,
                      "  DATA CARD No:   4 NE   0 %5u %5u %5u -2.95000E+01 -3.95000E+01  "
                      "0.00000E+00  1.00000E+00  1.00000E+00  2.50000E-01\n\n\n",
                      NX, NY, NZ);
        out += card;
        out += "                               --------- FREQUENCY --------\n";
        out += "                                FREQUENCY : 1.4200E+01 MHz\n\n";
        out += "                               ---------- POWER BUDGET ---------\n";
        out += "                               INPUT POWER   =  1.0000E+02 Watts\n\n\n";
        out += "                             -------- NEAR ELECTRIC FIELDS --------\n";
        out += "     ------- LOCATION -------     ------- EX ------    ------- EY ------    "
               "------- EZ ------\n";
        out += "      X         Y         Z       MAGNITUDE   PHASE    MAGNITUDE   PHASE    "
               "MAGNITUDE   PHASE\n";
        out += "    METERS    METERS    METERS     VOLTS/M  DEGREES    VOLTS/M   DEGREES     "
               "VOLTS/M  DEGREES\n";
    }
    // A FORTRAN row takes 35 characters of location, 24 + 23 + 23 of field and a line feed, 106 in
    // all; a nec2c row takes only 94. Reserving for the longer one keeps the string from growing
    // again and again while the rows are appended.
    out.reserve(out.size() + std::size_t(NX) * NY * NZ * 106 + 1000);
    // The fixed seed gives both layouts the same sequence of field values, so their results can be
    // compared with each other and between runs.
    std::mt19937 rng(7);
    // Drawing the exponent evenly spreads the magnitudes over the decades from 0.0001 to about
    // 316.
    std::uniform_real_distribution<double> exponent(-4.0, 2.5), phase(-180.0, 180.0);
    // x varies fastest in the rows and z slowest, the reverse of the array plainParse fills, where
    // z is innermost.
    for (unsigned iz = 0; iz < NZ; ++iz)
        for (unsigned iy = 0; iy < NY; ++iy)
            for (unsigned ix = 0; ix < NX; ++ix)
            {
                if (nec2c)
                {
                    out += padded("%*.4f", -29.5 + ix, 10);
                    out += padded("%*.4f", -39.5 + iy, 10);
                    out += padded("%*.4f", 0.25 * iz, 10);
                }
                else
                {
                    out += fortranFixed(-29.5 + ix, 13, 4);
                    out += fortranFixed(-39.5 + iy, 11, 4);
                    out += fortranFixed(0.25 * iz, 11, 4);
                }
                const int widths[3] = {15, 14, 14};
                for (int c = 0; c < 3; ++c)
                {
                    const double a = std::pow(10.0, exponent(rng)), ph = phase(rng);
                    if (nec2c)
                    {
                        out += padded("%*.4E", a, 13);
                        out += padded("%*.2f", ph, 8);
                    }
                    else
                    {
                        out += padded("%*.4E", a, widths[c]);
                        out += fortranFixed(ph, 9, 2);
                    }
                }
                out += '\n';
            }
    if (nec2c)
        out += "\n\n\n  DATA CARD No:   5 EN   0     0     0     0  0.00000E+00  0.00000E+00  "
               "0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n\n  TOTAL RUN TIME: 5250 msec";
    else
        out += "\n\n ***** DATA CARD NO.  5   EN   0     0     0     0  0.00000E+00  0.00000E+00  "
               "0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n\n RUN TIME =     5.250\n";
    return out;
}

// Returns the shortest of the runs, since other activity on the machine can only lengthen a run. f
// is called runs times, so whatever it changes must bear repeating.
double seconds(const std::function<void()>& f, int runs)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        f();
        const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
        best = std::min(best, d.count());
    }
    return best;
}

// The least any loader must do: get the file's bytes into memory.
std::size_t readBytes(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // A plain new leaves the chars uninitialised; std::make_unique would zero the whole buffer
    // first and add that time to the floor.
    std::unique_ptr<char[]> buf(new char[size]);
    const std::size_t got = std::fread(buf.get(), 1, size, f);
    std::fclose(f);
    return got;
}

// The plain way: every table line of the text through its own string stream.
std::vector<float> plainParse(const std::string& text, const std::string& unitLine)
{
    // Rows that never appear leave their points at zero, and without the unit line the whole array
    // stays zero, which main then sees as a difference from the loader.
    std::vector<float> values(std::size_t(NX) * NY * NZ, 0.0f);
    const std::size_t pos = text.find(unitLine);
    if (pos == std::string::npos)
        return values;
    // unitLine includes its line feed, so the stream starts exactly at the first row. The blank
    // line after the table ends the loop before the closing data card is reached.
    std::istringstream lines(text.substr(pos + unitLine.size()));
    std::string line;
    while (std::getline(lines, line) && !line.empty())
    {
        std::istringstream ls(line);
        // A new stream takes the global locale, whose decimal sign may be a comma; the classic one
        // reads the points of the table whatever that is.
        ls.imbue(std::locale::classic());
        double v[9];
        for (double& d : v)
            ls >> d;
        // v[3], v[5] and v[7] are the magnitudes of the three components; the phases between them
        // play no part. Magnitudes 3, 4 and 0 give S = 25 and a stored value of sqrt(12.5), about
        // 3.54.
        const double S = v[3] * v[3] + v[5] * v[5] + v[7] * v[7];
        // Turns a location back into indices: x = -29.5 gives 0, z = 0.75 gives 3. The indices are
        // signed so that a location below the grid comes out negative and fails the range check,
        // instead of wrapping to a large index.
        const long ix = std::lround(v[0] + 29.5), iy = std::lround(v[1] + 39.5),
                   iz = std::lround(v[2] / 0.25);
        if (ix >= 0 && ix < long(NX) && iy >= 0 && iy < long(NY) && iz >= 0 && iz < long(NZ))
            values[(std::size_t(ix) * NY + iy) * NZ + iz] = float(std::sqrt(S / 2));
    }
    return values;
}

// The high-water mark of this process's memory, in KiB. Unlike ru_maxrss it starts
// afresh with exec, which matters for a child forked from a large parent.
long peakKiB()
{
    // The number follows the six characters of "VmHWM:"; atol skips the blanks before it and stops
    // at the unit. Returns -1 when there is no such line.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Bytes the heap has handed out and not had back, large blocks included.
long heapInUse()
{
    // glibc maps large blocks separately and counts them in hblkhd, not in uordblks, so big value
    // arrays would be missed without the sum.
    const struct mallinfo2 m = mallinfo2();
    return long(m.uordblks + m.hblkhd);
}

// Runs a fresh copy of this program with one mode and the file and reads the number it
// prints; -1 when it prints none, or, with mustSucceed, when it does not exit cleanly.
long childNumber(const char* self, const char* mode, const std::string& path, bool mustSucceed)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0)
    {
        // The child only writes: its standard output becomes the pipe, so the printf of the mode
        // it runs reaches the parent.
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        execl(self, self, mode, path.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the flushing of stdio buffers, which after
        // fork still hold a copy of the parent's pending output and would print it twice.
        _exit(127);
    }
    // The parent has to give up its own write end, or read would wait forever for a child that
    // ends without printing.
    close(fds[1]);
    char buf[64] = {0};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return n > 0 && (clean || !mustSucceed) ? std::atol(buf) : -1;
}

// What a fresh copy of this program still holds after loading the file once, with the
// data set alive: heap bytes, in bytes.
long childKept(const char* self, const std::string& path)
{
    return childNumber(self, "--kept", path, true);
}

// Peak resident memory of a fresh copy of this program that loads the file once (or
// does nothing, for the program's own baseline), in KiB.
long childPeak(const char* self, const std::string& path, bool load)
{
    return childNumber(self, load ? "--load-once" : "--idle", path, false);
}
} // namespace

// Without a mode it writes both layouts, times and checks them, then starts itself again for the
// memory figures. The modes are handled first, so a child makes no work folder. The exit code
// follows the correctness checks only; missed time or memory goals are just printed.
int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--kept") == 0)
    {
        // Taken before r exists, so that anything its constructor allocates counts as kept.
        const long before = heapInUse();
        ReadNEC r;
        if (!r.load(argv[2], nullptr))
            return 1;
        // The heap is read while r is alive and before printf starts, so a buffer that stdout
        // allocates on first use is not counted.
        std::printf("%ld\n", heapInUse() - before);
        return 0;
    }
    if (argc == 3 &&
        (std::strcmp(argv[1], "--load-once") == 0 || std::strcmp(argv[1], "--idle") == 0))
    {
        // The third character tells "--load-once" from "--idle". r is gone by the time the peak is
        // read, but a high-water mark does not fall when memory is freed.
        if (argv[1][2] == 'l')
        {
            ReadNEC r;
            if (!r.load(argv[2], nullptr))
                return 1;
        }
        std::printf("%ld\n", peakKiB());
        return 0;
    }

    std::string tmpl = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        return 1;
    const std::filesystem::path dir = tmpl;
    std::filesystem::current_path(dir);
    // Four bytes for each grid value and each cell of the XY, XZ and YZ planes: 403,200 + 4,800 +
    // 5,040 + 6,720 values make about 1.68 MB.
    const double arrays =
        4.0 * (double(NX) * NY * NZ + double(NX) * NY + double(NX) * NZ + double(NY) * NZ);
    bool ok = true;
    std::string path;
    for (bool nec2c : {false, true})
    {
        path = (dir / (nec2c ? "big_E_nec2c.out" : "big_E.out")).string();
        {
            const std::string text = makeOutput(nec2c);
            // The temporary stream is closed at the end of this statement, so the file is complete
            // when its size is taken.
            std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
        }
        const double fileBytes = double(std::filesystem::file_size(path));
        std::printf("\n%s E-field output: %u x %u x %u = %u points, %.1f MB\n",
                    nec2c ? "nec2c" : "FORTRAN NEC-2", NX, NY, NZ, NX * NY * NZ, fileBytes / 1e6);

        const int runs = 5;
        readBytes(path); // into the page cache
        // Using the byte counts keeps the reads from being dropped as dead code, and a sum of zero
        // fails the run.
        std::size_t sink = 0;
        const double floor = seconds([&] { sink += readBytes(path); }, runs);
        ReadNEC r;
        const double load = seconds([&] { r.load(path, nullptr); }, runs);
        std::vector<float> plain;
        const std::string units =
            nec2c ? "VOLTS/M  DEGREES    VOLTS/M   DEGREES     VOLTS/M  DEGREES\n"
                  : "VOLTS/M   DEGREES      VOLTS/M   DEGREES      VOLTS/M   DEGREES\n";
        // The plain parse gets the text already in memory: only its parsing is timed.
        std::string text;
        {
            std::ifstream in(path, std::ios::binary);
            std::stringstream whole;
            whole << in.rdbuf();
            text = whole.str();
        }
        const double parse = seconds([&] { plain = plainParse(text, units); }, 2);
        // Same numbers as the plain parse.
        std::size_t differ = 0;
        // Rebuilds the maximum over z for each XY cell from the plain parse, counting values of
        // 950 or more as zero, and compares it with the loader's. The comparison is exact, so both
        // ways must arrive at the same float.
        for (unsigned ix = 0; ix < NX; ++ix)
            for (unsigned iy = 0; iy < NY; ++iy)
            {
                float m = 0;
                for (unsigned iz = 0; iz < NZ; ++iz)
                {
                    const float v = plain[(std::size_t(ix) * NY + iy) * NZ + iz];
                    m = std::max(m, v >= 950.0f ? 0.0f : v);
                }
                differ += r.getRawValueXY(ix, iy) != m;
            }
        ok = ok && sink > 0 && differ == 0 && r.getNumX() == NX;

        std::printf("read bytes (floor):     %8.1f ms\n", floor * 1e3);
        std::printf("ReadNEC::load:          %8.1f ms\n", load * 1e3);
        std::printf("plain stream parse:     %8.1f ms (text already in memory)\n", parse * 1e3);
        std::printf("load / floor:           %8.2f   (goal <= 2.5)\n", load / floor);
        std::printf("plain parse / load:     %8.2f   (goal >= 4)\n", parse / load);
        std::printf("planes differing from the plain parse: %zu\n", differ);
    }

    const double fileBytes = double(std::filesystem::file_size(dir / "big_E.out"));
    path = (dir / "big_E.out").string();
    std::printf("\n");
    // The full path of the running program; a relative argv[0] would no longer resolve after the
    // change of folder above.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const long idle = childPeak(self.c_str(), path, false);
    const long peak = childPeak(self.c_str(), path, true);
    // With 106 bytes a row the FORTRAN file has about 42.7 MB, which makes a budget of about 57
    // MB.
    const double budget = 1.3 * fileBytes + arrays;
    std::printf("peak memory of one load in a fresh process: %.1f MB (program alone %.1f MB, "
                "load adds %.1f MB)\n",
                peak * 1024.0 / 1e6, idle * 1024.0 / 1e6, (peak - idle) * 1024.0 / 1e6);
    std::printf("budget 1.3 x file + value arrays: %.1f MB; load's share / budget: %.2f, "
                "whole process / budget: %.2f\n",
                budget / 1e6, (peak - idle) * 1024.0 / budget, peak * 1024.0 / budget);

    const long kept = childKept(self.c_str(), path);
    std::printf("memory a loaded data set keeps: %.1f MB, its value arrays %.1f MB: "
                "kept / arrays %.2f (goal <= 1.3)\n",
                kept / 1e6, arrays / 1e6, kept / arrays);
    // childKept gives -1 when the load fails, so this also catches a child that went wrong.
    ok = ok && kept > 0;

    // Any value of the variable keeps the folder with both files, even an empty one.
    if (std::getenv("QV_BENCH_KEEP"))
        std::printf("kept %s\n", path.c_str());
    else
    {
        // Steps out of the work folder before deleting it, so the process is not left in a folder
        // that no longer exists.
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(dir);
    }
    return ok ? 0 : 1;
}
