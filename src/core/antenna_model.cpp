// An antenna model cut into segments within NEC's rules, checked, and written as a deck.
#include <algorithm>

#include "antenna_internal.h"

using namespace antenna;

namespace
{
struct Material
{
    const char* key;
    double conductivity; // S/m
};
// Steel as stainless: magnetic steel's losses depend on a permeability NEC cannot load.
const Material kMaterials[] = {{"kupfer", 5.8e7}, {"aluminium", 3.5e7}, {"stahl", 1.4e6}};

double wireLength(const AntennaWire& w)
{
    return std::sqrt((w.b[0] - w.a[0]) * (w.b[0] - w.a[0]) + (w.b[1] - w.a[1]) * (w.b[1] - w.a[1]) +
                     (w.b[2] - w.a[2]) * (w.b[2] - w.a[2]));
}

bool centred(const AntennaModel& m, int wire)
{
    return m.source.wire == wire && m.source.at == 0.5;
}

// Segments for one wire: about the model's segment length, no longer than NEC allows and
// no shorter than its least length (a thousandth of the wavelength, and the radii the
// kernel needs); odd where the source is to sit on the middle. Where no count keeps both
// limits, the longest allowed segments are taken and the check names the wire's fault.
int segmentsFor(double length, double target, double least, double most, bool odd)
{
    const int fewest = std::max(1, int(std::ceil(length / most - 1e-9)));
    const int many = int(std::floor(length / least + 1e-9));
    if (many < fewest)
        return fewest;
    int n = std::clamp(int(std::ceil(length / target - 1e-9)), fewest, many);
    if (odd && n % 2 == 0)
        n += n + 1 <= many ? 1 : n - 1 >= fewest ? -1 : 0;
    return n;
}

void placeOn(const AntennaModel& m, WirePlace& p)
{
    const int n = m.wires[p.wire].segments;
    p.segment = std::clamp(int(std::floor(p.at * n)), 0, n - 1) + 1;
}

void cutSegments(AntennaModel& m, const AntennaInput& in)
{
    const double most = in.lambda / 20, target = segmentLength(in);
    // The thin-wire kernel wants segments of 8 radii at least; where a wire cannot have
    // that within the longest segment allowed, the whole model takes the extended kernel.
    for (const AntennaWire& w : m.wires)
    {
        const double longest =
            w.segments > 0 ? wireLength(w) / w.segments : std::min(wireLength(w), most);
        if (longest < 8 * w.radius)
            m.extendedKernel = true;
    }
    if (m.extendedKernel)
        m.notes.push_back(AntennaNote::ExtendedKernel);
    for (std::size_t i = 0; i < m.wires.size(); ++i)
    {
        AntennaWire& w = m.wires[i];
        if (w.segments > 0)
            continue;
        const double least = std::max(in.lambda / 1000, (m.extendedKernel ? 2 : 8) * w.radius);
        w.segments = segmentsFor(wireLength(w), target, least, most, centred(m, int(i)));
    }
    placeOn(m, m.source);
    for (AntennaLoad& l : m.loads)
        placeOn(m, l.place);
}

void setCommon(const AntennaInput& in, AntennaModel& m)
{
    const std::string& ground = in.text("boden");
    m.ground = ground == "ideal" ? NecGroundKind::Perfect : NecGroundKind::Sommerfeld;
    m.permittivity = in.number("er");
    m.conductivity = in.number("sigma");
    for (const Material& mat : kMaterials)
        if (in.text("material") == mat.key)
            m.wireConductivity = mat.conductivity;
    m.matchRatio = in.number("anpassung");
}

// Numbers as the engine reads them: seven significant digits, a tenth of a millimetre on a
// 100 m antenna, in well under the columns a card has.
std::string num(double v)
{
    return formatNumber(v, 7);
}

// The comment: the template and every value, in lines the engine reads whole.
void writeComment(const AntennaModel& m, std::string& out)
{
    const std::size_t width = 72;
    std::string line = "Quorvelantis " + m.key + ":";
    auto flush = [&]() {
        out += "CM " + line + "\n";
        line.clear();
    };
    for (const auto& v : m.values)
    {
        std::string item = v.first + "=" + v.second;
        for (char& c : item)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
                c = '?';
        // A value longer than a line (many points) is cut; others start a new line.
        if (!line.empty() && line.size() + 1 + item.size() > width)
            flush();
        while (!item.empty())
        {
            if (line.size() + 1 >= width)
                flush();
            const std::size_t room = width - line.size() - (line.empty() ? 0 : 1);
            line += (line.empty() ? "" : " ") + item.substr(0, room);
            item.erase(0, std::min(room, item.size()));
        }
    }
    if (!line.empty())
        flush();
    out += "CE\n";
}
} // namespace

int AntennaModel::segmentCount() const
{
    int n = 0;
    for (const AntennaWire& w : wires)
        n += w.segments;
    return n;
}

double AntennaModel::lowest() const
{
    double z = std::numeric_limits<double>::infinity();
    for (const AntennaWire& w : wires)
        z = std::min({z, w.a[2], w.b[2]});
    return z;
}

bool buildAntenna(const std::string& key, const AntennaValues& given, AntennaModel& model,
                  AntennaError& error, double fineness)
{
    error = AntennaError();
    model = AntennaModel();
    const AntennaTemplate* tmpl = findAntennaTemplate(key);
    if (!tmpl)
    {
        error.problem = AntennaProblem::UnknownTemplate;
        error.key = key;
        return false;
    }
    AntennaInput in;
    in.fineness = fineness;
    if (!readAntennaValues(*tmpl, given, in, model.values, error))
        return false;
    model.key = key;
    model.mhz = in.mhz;
    setCommon(in, model);
    if (!tmpl->build(in, model, error))
        return false;
    for (std::size_t i = 0; i < model.wires.size(); ++i)
        if (!(wireLength(model.wires[i]) > 0))
        {
            error.problem = AntennaProblem::ZeroLength;
            error.index = int(i) + 1;
            return false;
        }
    cutSegments(model, in);
    if (model.segmentCount() > kMaxAntennaSegments)
    {
        error.problem = AntennaProblem::TooManySegments;
        error.value = model.segmentCount();
        error.max = kMaxAntennaSegments;
        return false;
    }
    const std::vector<ModelFinding> findings =
        checkNecModel(antennaSegments(model), antennaContext(model));
    if (!findings.empty())
    {
        error.problem = AntennaProblem::RuleBroken;
        error.finding = findings.front();
        return false;
    }
    return true;
}

std::vector<NecSegment> antennaSegments(const AntennaModel& model)
{
    std::vector<NecSegment> out;
    int number = 0;
    for (std::size_t i = 0; i < model.wires.size(); ++i)
    {
        const AntennaWire& w = model.wires[i];
        for (int k = 0; k < w.segments; ++k)
        {
            NecSegment s;
            const double t0 = double(k) / w.segments, t1 = double(k + 1) / w.segments;
            s.x1 = w.a[0] + (w.b[0] - w.a[0]) * t0;
            s.y1 = w.a[1] + (w.b[1] - w.a[1]) * t0;
            s.z1 = w.a[2] + (w.b[2] - w.a[2]) * t0;
            s.x2 = w.a[0] + (w.b[0] - w.a[0]) * t1;
            s.y2 = w.a[1] + (w.b[1] - w.a[1]) * t1;
            s.z2 = w.a[2] + (w.b[2] - w.a[2]) * t1;
            s.radius = w.radius;
            s.tag = int(i) + 1;
            s.number = ++number;
            s.previous = k > 0 ? number - 1 : 0;
            s.next = k + 1 < w.segments ? number + 1 : 0;
            out.push_back(s);
        }
    }
    return out;
}

NecModelContext antennaContext(const AntennaModel& model)
{
    NecModelContext c;
    c.mhz = model.mhz;
    c.ground = model.ground;
    c.extendedKernel = model.extendedKernel;
    int before = 0;
    for (int i = 0; i < model.source.wire && i < int(model.wires.size()); ++i)
        before += model.wires[i].segments;
    c.feeds.push_back(before + model.source.segment);
    return c;
}

std::string writeAntennaDeck(const AntennaModel& model, AntennaDeckKind kind)
{
    std::string out;
    writeComment(model, out);
    for (std::size_t i = 0; i < model.wires.size(); ++i)
    {
        const AntennaWire& w = model.wires[i];
        out += "GW " + std::to_string(i + 1) + ' ' + std::to_string(w.segments);
        for (double v : {w.a[0], w.a[1], w.a[2], w.b[0], w.b[1], w.b[2], w.radius})
            out += ' ' + num(v);
        out += '\n';
    }
    const bool ground =
        kind != AntennaDeckKind::FreeSpace && model.ground != NecGroundKind::FreeSpace;
    out += ground ? "GE 1\n" : "GE 0\n";
    if (model.extendedKernel)
        out += "EK\n";
    if (ground && model.ground == NecGroundKind::Perfect)
        out += "GN 1\n";
    else if (ground)
        out += "GN 2 0 0 0 " + num(model.permittivity) + ' ' + num(model.conductivity) + '\n';
    if (model.wireConductivity > 0)
        out += "LD 5 0 0 0 " + num(model.wireConductivity) + '\n';
    for (const AntennaLoad& l : model.loads)
    {
        const std::string tag = std::to_string(l.place.wire + 1);
        const std::string seg = std::to_string(l.place.segment);
        out += "LD 0 " + tag + ' ' + seg + ' ' + seg + ' ' + num(l.resistance) + " 0 " +
               num(l.capacitance) + '\n';
    }
    out += "EX 0 " + std::to_string(model.source.wire + 1) + ' ' +
           std::to_string(model.source.segment) + " 0 1 0\n";
    out += "FR 0 1 0 0 " + num(model.mhz) + " 0\n";
    // Elevation in 2° steps, where low lobes of high antennas are narrow; azimuth in 5°
    // steps, so that every direction has its opposite.
    if (kind == AntennaDeckKind::Plain)
        out += "XQ\n";
    else if (ground)
        out += "RP 0 46 72 1000 0 0 2 5\n";
    else
        out += "RP 0 91 72 1000 0 0 2 5\n";
    out += "EN\n";
    return out;
}
