// Feed points and radiation patterns from NEC2 output text.
#include "necresults.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace
{
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The numbers of a line. The classic layout prints some fields without a blank between
// them ("1.70877E-03-4.57509E-03"), so a sign that follows a digit starts a new number.
// False when anything in the line is not a finite number.
bool lineNumbers(std::string_view line, std::vector<double>& out)
{
    out.clear();
    std::size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i >= line.size())
            break;
        std::size_t e = i + 1;
        while (e < line.size() && !isBlank(line[e]) &&
               !((line[e] == '-' || line[e] == '+') && line[e - 1] != 'E' && line[e - 1] != 'e'))
            ++e;
        const char* b = line.data() + i;
        if (*b == '+')
            ++b;
        double v = 0;
        const auto r = std::from_chars(b, line.data() + e, v);
        if (r.ec != std::errc() || r.ptr != line.data() + e || !std::isfinite(v))
            return false;
        out.push_back(v);
        i = e;
    }
    return true;
}

// Walks the lines of a text from a position.
class Lines
{
public:
    Lines(std::string_view text, std::size_t from) : m_Text(text), m_Pos(from) {}

    bool next(std::string_view& line)
    {
        if (m_Pos >= m_Text.size())
            return false;
        std::size_t e = m_Text.find('\n', m_Pos);
        if (e == std::string_view::npos)
            e = m_Text.size();
        line = m_Text.substr(m_Pos, e - m_Pos);
        m_Pos = e + 1;
        return true;
    }

private:
    std::string_view m_Text;
    std::size_t m_Pos;
};

bool blankLine(std::string_view line)
{
    for (char c : line)
        if (!isBlank(c))
            return false;
    return true;
}

// Whether a line starts as a table row does: with a number, not with a word or a rule of
// dashes as headings do.
bool startsAsRow(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (i < line.size() && (line[i] == '-' || line[i] == '+'))
        ++i;
    return i < line.size() && ((line[i] >= '0' && line[i] <= '9') || line[i] == '.');
}

// The numbers of a pattern row stand before the polarisation's sense, a word that is
// missing where there is no field; the field components after it are not needed.
std::string_view beforeWord(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && !(line[i] >= 'A' && line[i] <= 'Z' && line[i] != 'E'))
        ++i;
    return line.substr(0, i);
}

// Reads the rows of the table under a heading: after at most `headerLines` lines that are
// not numbers, every line up to the first blank one must give at least `fields` numbers
// (from the part before a word when `beforeWords`). False when there is no such heading or
// no row, or a row does not read.
template <class Row>
bool readTable(std::string_view text, std::string_view heading, int headerLines, std::size_t fields,
               bool beforeWords, Row row)
{
    const std::size_t at = text.find(heading);
    if (at == std::string_view::npos)
        return false;
    Lines lines(text, at);
    std::string_view line;
    lines.next(line); // the heading itself
    std::vector<double> v;
    int header = 0, rows = 0;
    while (lines.next(line))
    {
        if (blankLine(line))
        {
            if (rows > 0)
                break;
            continue;
        }
        if (!startsAsRow(line))
        {
            if (rows > 0 || ++header > headerLines)
                return false;
            continue;
        }
        if (!lineNumbers(beforeWords ? beforeWord(line) : line, v))
            return false;
        if (v.size() < fields || !row(v))
            return false;
        ++rows;
    }
    return rows > 0;
}

bool wholeNumber(double v)
{
    return v == std::floor(v) && std::fabs(v) < 1e9;
}
} // namespace

bool readNecFeedPoints(std::string_view text, std::vector<NecFeedPoint>& feeds)
{
    feeds.clear();
    const bool ok = readTable(text, "ANTENNA INPUT PARAMETERS", 3, 11, false,
                              [&](const std::vector<double>& v) {
                                  if (!wholeNumber(v[0]) || !wholeNumber(v[1]))
                                      return false;
                                  NecFeedPoint f;
                                  f.tag = int(v[0]);
                                  f.segment = int(v[1]);
                                  f.resistance = v[6];
                                  f.reactance = v[7];
                                  f.power = v[10];
                                  feeds.push_back(f);
                                  return true;
                              });
    if (!ok)
        feeds.clear();
    return ok;
}

bool readNecPattern(std::string_view text, std::vector<NecPatternPoint>& points)
{
    points.clear();
    const bool ok =
        readTable(text, "RADIATION PATTERNS", 4, 5, true, [&](const std::vector<double>& v) {
            if (std::fabs(v[0]) > 360 || std::fabs(v[1]) > 360)
                return false;
            points.push_back(NecPatternPoint{v[0], v[1], v[4]});
            return true;
        });
    if (!ok)
        points.clear();
    return ok;
}

bool necPatternMaximum(const std::vector<NecPatternPoint>& points, NecPatternMaximum& maximum)
{
    if (points.empty())
        return false;
    const NecPatternPoint* best = &points[0];
    for (const NecPatternPoint& p : points)
        if (p.gain > best->gain)
            best = &p;
    maximum = NecPatternMaximum();
    maximum.gain = best->gain;
    maximum.theta = best->theta;
    maximum.phi = best->phi;
    // Opposite: the same elevation, the azimuth turned half round.
    const double back = std::fmod(best->phi + 180.0, 360.0);
    for (const NecPatternPoint& p : points)
    {
        const double dphi = std::fabs(std::remainder(p.phi - back, 360.0));
        if (std::fabs(p.theta - best->theta) < 1e-6 && dphi < 1e-6)
        {
            maximum.backGain = p.gain;
            maximum.hasBack = true;
        }
    }
    return true;
}

double necSwr(double r, double x, double ratio, double reference)
{
    if (!(r > 0) || !(ratio > 0) || !std::isfinite(r) || !std::isfinite(x))
        return std::numeric_limits<double>::infinity();
    const double zr = r / ratio, zx = x / ratio;
    // |Γ| = |Z - Z0| / |Z + Z0|
    const double num = std::hypot(zr - reference, zx), den = std::hypot(zr + reference, zx);
    const double gamma = num / den;
    if (gamma >= 1)
        return std::numeric_limits<double>::infinity();
    return (1 + gamma) / (1 - gamma);
}
