// The Yagi from its element lengths and spacings, and wires drawn point by point.
#include <algorithm>
#include <array>
#include <charconv>
#include <sstream>

#include "antenna_internal.h"

using namespace antenna;

namespace
{
// Designs of 2 to 6 elements (reflector, driven element, directors) in wavelengths for
// elements of 0.002 wavelengths diameter: spacings and parasitic elements of NBS Technical
// Note 688 (boom 0.4, 0.8 and 1.2 wavelengths) and designs between them, the parasitic
// lengths scaled from the note's thick elements as a dipole's resonant length scales, each
// driven element cut to resonance with nec2c.
struct Design
{
    double length[6];
    double spacing[6]; // from the element before; spacing[0] unused
};
const Design kDesigns[5] = {
    {{0.4943, 0.4573}, {0, 0.2}},
    {{0.4943, 0.468, 0.4348}, {0, 0.2, 0.2}},
    {{0.4943, 0.4685, 0.4389, 0.4348}, {0, 0.2, 0.2, 0.25}},
    {{0.4943, 0.4687, 0.4389, 0.4348, 0.4389}, {0, 0.2, 0.2, 0.2, 0.2}},
    {{0.4943, 0.4673, 0.4389, 0.4307, 0.4307, 0.4389}, {0, 0.2, 0.25, 0.25, 0.25, 0.25}},
};
const double kDesignDiameter = 0.002; // wavelengths

const Design& designFor(int elements, int index)
{
    // Elements beyond the count take the longest design's values: they are not built.
    const int n = index < elements ? elements : 6;
    return kDesigns[std::clamp(n, 2, 6) - 2];
}

bool readNumber(std::string s, double& v)
{
    std::replace(s.begin(), s.end(), ',', '.');
    const char* b = s.data() + (!s.empty() && s[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(b, s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, sep))
        parts.push_back(cur);
    return parts;
}

std::vector<std::string> words(const std::string& s)
{
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// A point as three numbers apart by blanks; false when it is not.
bool readPoint(const std::string& s, std::array<double, 3>& p)
{
    const std::vector<std::string> w = words(s);
    if (w.size() != 3)
        return false;
    for (int k = 0; k < 3; ++k)
        if (!readNumber(w[k], p[k]) || std::fabs(p[k]) > 1e5)
            return false;
    return true;
}

const std::size_t kMaxPoints = 500;

bool readPoints(const std::string& text, std::vector<std::array<double, 3>>& points,
                AntennaError& e)
{
    for (const std::string& part : split(text, ';'))
    {
        if (words(part).empty())
            continue;
        std::array<double, 3> p;
        if (!readPoint(part, p) || points.size() >= kMaxPoints)
        {
            e.problem = AntennaProblem::BadPoints;
            e.index = int(points.size()) + 1;
            e.text = part;
            return false;
        }
        points.push_back(p);
    }
    if (points.size() < 2)
    {
        e.problem = AntennaProblem::BadPoints;
        e.index = int(points.size()) + 1;
        return false;
    }
    return true;
}

// Chains of point numbers ("1-2-3; 3-4"); all points in order when the text is empty.
bool readChains(const std::string& text, std::size_t points, std::vector<std::vector<int>>& chains,
                AntennaError& e)
{
    if (words(text).empty())
    {
        chains.emplace_back();
        for (std::size_t i = 0; i < points; ++i)
            chains.back().push_back(int(i));
        return true;
    }
    for (const std::string& part : split(text, ';'))
    {
        if (words(part).empty())
            continue;
        std::vector<int> chain;
        for (const std::string& n : split(part, '-'))
        {
            double v = 0;
            const std::vector<std::string> w = words(n);
            if (w.size() != 1 || !readNumber(w[0], v) || v != std::floor(v) || v < 1 ||
                v > double(points))
            {
                chain.clear();
                break;
            }
            chain.push_back(int(v) - 1);
        }
        if (chain.size() < 2)
        {
            e.problem = AntennaProblem::BadWires;
            e.index = int(chains.size()) + 1;
            e.text = part;
            return false;
        }
        chains.push_back(chain);
    }
    if (chains.empty())
    {
        e.problem = AntennaProblem::BadWires;
        e.index = 1;
        return false;
    }
    return true;
}

// Distance from p to the wire, with the fraction of the wire's length at the nearest point.
double distanceToWire(const AntennaWire& w, const std::array<double, 3>& p, double& at)
{
    double d[3], r[3], dd = 0, dr = 0;
    for (int k = 0; k < 3; ++k)
    {
        d[k] = w.b[k] - w.a[k];
        r[k] = p[k] - w.a[k];
        dd += d[k] * d[k];
        dr += d[k] * r[k];
    }
    at = dd > 0 ? std::clamp(dr / dd, 0.0, 1.0) : 0.0;
    double sum = 0;
    for (int k = 0; k < 3; ++k)
        sum += (r[k] - at * d[k]) * (r[k] - at * d[k]);
    return std::sqrt(sum);
}
} // namespace

double antenna::yagiDefault(const std::string& key, const AntennaInput& in)
{
    if (key == "draht")
        return in.mhz < 30 ? 20 : in.mhz < 300 ? 6 : 4;
    if (key == "anpassung")
        return 0;
    if (key.size() != 2 || (key[0] != 'l' && key[0] != 'a') || key[1] < '1' || key[1] > '6')
        return kNoDefault;
    const int index = key[1] - '1';
    const Design& d = designFor(int(in.number("elemente")), index);
    if (key[0] == 'a')
        return d.spacing[index] * in.lambda;
    // Thinner elements resonate longer: the design's lengths follow the wire as a dipole's do.
    const double scale = resonantFactor(in.lambda, in.number("draht") / 1000) /
                         resonantFactor(in.lambda, kDesignDiameter * in.lambda);
    return d.length[index] * scale * in.lambda;
}

bool antenna::buildYagi(const AntennaInput& in, AntennaModel& m, AntennaError&)
{
    const int n = int(in.number("elemente"));
    const bool vertical = in.text("polarisation") == "vertikal";
    const double h = in.number("hoehe"), r = wireRadius(in);
    std::vector<double> at(n, 0.0);
    for (int i = 1; i < n; ++i)
        at[i] = at[i - 1] + in.number("a" + std::to_string(i + 1));
    // The boom's middle is on the mast.
    const double middle = at.back() / 2;
    const Frame f(in.number("richtung"));
    for (int i = 0; i < n; ++i)
    {
        const double half = in.number("l" + std::to_string(i + 1)) / 2, u = at[i] - middle;
        double p[3], q[3];
        if (vertical)
        {
            f.point(u, 0, h - half, p);
            f.point(u, 0, h + half, q);
        }
        else
        {
            f.point(u, half, h, p);
            f.point(u, -half, h, q);
        }
        const int w = addWire(m, p, q, r);
        if (i == 1)
        {
            m.source.wire = w;
            m.source.at = 0.5;
        }
    }
    return true;
}

bool antenna::buildFreeWires(const AntennaInput& in, AntennaModel& m, AntennaError& e)
{
    std::vector<std::array<double, 3>> points;
    std::vector<std::vector<int>> chains;
    if (!readPoints(in.text("punkte"), points, e) ||
        !readChains(in.text("linien"), points.size(), chains, e))
        return false;
    std::array<double, 3> feed;
    if (!readPoint(in.text("speisung"), feed))
    {
        e.problem = AntennaProblem::BadPoints;
        e.key = "speisung";
        e.index = 0;
        e.text = in.text("speisung");
        return false;
    }
    const double r = wireRadius(in);
    for (const std::vector<int>& chain : chains)
        for (std::size_t i = 0; i + 1 < chain.size(); ++i)
            addWire(m, points[chain[i]].data(), points[chain[i + 1]].data(), r);
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < m.wires.size(); ++i)
    {
        double at = 0;
        const double d = distanceToWire(m.wires[i], feed, at);
        if (d < best)
        {
            best = d;
            m.source.wire = int(i);
            m.source.at = std::fabs(at - 0.5) < 1e-6 ? 0.5 : at;
        }
    }
    const double tolerance = std::max(2 * r, in.lambda / 200);
    if (best > tolerance)
    {
        e.problem = AntennaProblem::FeedNotOnWire;
        e.value = best;
        e.max = tolerance;
        return false;
    }
    return true;
}
