// Telling the output's layout and field kind, and reading its heading values: frequency,
// power, wires and the near-field grid card.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>
#include <string_view>
#include <utility>

#include "necsegments.h"
#include "readnec.h"
#include "readnec_internal.h"

namespace readnec
{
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
} // namespace readnec

using readnec::kFortran;
using readnec::kNec2c;
using readnec::Markers;
using readnec::markers;

namespace
{
std::istringstream classicStream(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    return in;
}
} // namespace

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
    const std::string text = stringInBetween(m_Buffer, m.powerBegin, m.powerEnd);
    std::istringstream in = classicStream(text);
    float p = 0.0f;
    if (in >> p)
        m_ReferencePower = p;
    // A power NEC could not compute is printed as NaN; it is kept as one, so that the
    // file is refused for that reason rather than for a missing power.
    char* end = nullptr;
    if (std::isnan(std::strtod(text.c_str(), &end)) && end != text.c_str())
        m_ReferencePower = std::nanf("");
}

int ReadNEC::detectFormat(const std::vector<std::size_t>* letterN, int* tables)
{
    // One pass over the text for all four headings: each has "NEAR" in it, and 'N' is
    // rare in NEC2 output. Every heading is counted: a second one of the kind read
    // means tables that are not read.
    const char* headings[4] = {kFortran.headingE, kFortran.headingH, kNec2c.headingE,
                               kNec2c.headingH};
    std::size_t lengths[4], nAt[4];
    for (int h = 0; h < 4; ++h)
    {
        lengths[h] = std::strlen(headings[h]);
        nAt[h] = static_cast<std::size_t>(std::strchr(headings[h], 'N') - headings[h]);
    }
    int found[4] = {0, 0, 0, 0};
    const char* data = m_Buffer.data();
    const char* stop = data + m_Buffer.size();
    auto check = [&](std::size_t at) {
        for (int h = 0; h < 4; ++h)
            if (at >= nAt[h] && at - nAt[h] + lengths[h] <= m_Buffer.size() &&
                std::memcmp(data + at - nAt[h], headings[h], lengths[h]) == 0)
                ++found[h];
    };
    if (letterN)
    {
        for (std::size_t at : *letterN)
            check(at);
    }
    else
    {
        const char* n = data;
        while ((n = static_cast<const char*>(std::memchr(n, 'N', stop - n))) != nullptr)
            check(static_cast<std::size_t>(n++ - data));
    }
    // Only without the classic headings is the text taken for nec2c's.
    m_Nec2c = !found[0] && !found[1] && (found[2] || found[3]);
    const int kind = found[0] || (!found[1] && found[2]) ? 0 : found[1] || found[3] ? 1 : -1;
    if (tables)
        *tables = kind < 0 ? 0 : found[(m_Nec2c ? 2 : 0) + kind];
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

namespace
{
// How far a wire end from the segmentation table may lie from a wire end of the deck to
// be taken as that end: well above the table's rounding (a few 0.1 mm), well below any
// distance that matters.
const double kSnap = 0.5e-3;

// Whether the last environment NEC names before the field table has a ground: the first
// line after its heading says "FREE SPACE", or which ground ("PERFECT GROUND", "FINITE
// GROUND - ...", "RADIAL WIRE GROUND SCREEN"). An output without it counts as free space.
bool overGround(std::string_view text)
{
    const std::size_t heading = text.rfind("ANTENNA ENVIRONMENT");
    if (heading == std::string_view::npos)
        return false;
    std::size_t at = text.find('\n', heading);
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at >= text.size())
        return false;
    const std::string_view line = text.substr(at, text.find('\n', at) - at);
    return line.find("GROUND") != std::string_view::npos;
}
} // namespace

void ReadNEC::readStructure(std::size_t end)
{
    const std::string_view structure = std::string_view(m_Buffer).substr(0, end);
    m_SurfacePatches = necPatchCount(structure);
    m_OverGround = overGround(structure);
    std::vector<NecSegment> segments;
    if (!readNecSegments(structure, segments))
    {
        readGeometry();
        m_StructureRule = STRUCTURE_WIRE_BLOCK;
        m_SegmentTableUnread = structure.find("SEGMENTATION DATA") != std::string_view::npos;
        return;
    }
    m_SegmentTableUnread = false;
    // The deck's own wire ends, where NEC kept them, are known more exactly than the
    // table's centres, lengths and angles give them back.
    readGeometry();
    std::vector<std::array<float, 3>> deckEnds;
    for (std::size_t i = 0; i + 3 <= m_Geometry.size(); i += 3)
        deckEnds.push_back({m_Geometry[i], m_Geometry[i + 1], m_Geometry[i + 2]});
    std::sort(deckEnds.begin(), deckEnds.end());
    // An end NEC put on the ground keeps its place there; NEC only moved it down.
    auto snap = [&deckEnds](double x, double y, double z, bool ground, float* out) {
        out[0] = float(x), out[1] = float(y), out[2] = float(z);
        auto it = std::lower_bound(deckEnds.begin(), deckEnds.end(),
                                   std::array<float, 3>{float(x - kSnap), -HUGE_VALF, -HUGE_VALF});
        for (; it != deckEnds.end() && (*it)[0] <= x + kSnap; ++it)
            if (std::fabs((*it)[1] - y) <= kSnap && std::fabs((*it)[2] - z) <= kSnap &&
                std::fabs((*it)[0] - x) <= kSnap)
            {
                std::copy(it->begin(), it->end(), out);
                break;
            }
        if (ground)
            out[2] = 0.0f;
    };
    // Runs of segments in one straight line become one wire: drawing and distance
    // searches then do not grow with the number of segments of a straight wire.
    const std::vector<NecSegment> wires = necStraightWires(segments);
    m_Geometry.assign(wires.size() * 6, 0.0f);
    for (std::size_t i = 0; i < wires.size(); ++i)
    {
        const NecSegment& w = wires[i];
        snap(w.x1, w.y1, w.z1, w.ground1, &m_Geometry[i * 6]);
        snap(w.x2, w.y2, w.z2, w.ground2, &m_Geometry[i * 6 + 3]);
    }
    m_GeometryCount = static_cast<unsigned>(wires.size() * 2);
    m_StructureRule = STRUCTURE_SEGMENTS;
}

void ReadNEC::readNearFieldParams()
{
    readGridCard();
}

int ReadNEC::readGridCard()
{
    const std::string card = stringInBetween(m_Buffer, m_FieldType == 1 ? " NH " : " NE ", "\n");
    std::istringstream in = classicStream(card);
    int flag = -1;
    unsigned n[3] = {0, 0, 0};
    float first[3] = {0, 0, 0};
    float step[3] = {0, 0, 0};
    // Extraction stops at the first text that is not a number; the rest stays 0.
    if (!(in >> flag))
        flag = -1;
    in >> n[0] >> n[1] >> n[2] >> first[0] >> first[1] >> first[2] >> step[0] >> step[1] >> step[2];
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
    return flag;
}

void ReadNEC::normaliseGrid()
{
    // NEC accepts negative steps; the grid is the same one walked the other way, and
    // every look-up expects the minimum below the maximum.
    auto turn = [](float& step, float& lo, float& hi) {
        if (step < 0.0f)
        {
            step = -step;
            std::swap(lo, hi);
        }
    };
    turn(m_StepX, m_MinX, m_MaxX);
    turn(m_StepY, m_MinY, m_MaxY);
    turn(m_StepZ, m_MinZ, m_MaxZ);
}
