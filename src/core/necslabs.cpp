// A near field cut into slabs for parallel engine runs, and their outputs joined again.
#include "necslabs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "necrun.h"

namespace
{
// The engine reads at most this many columns of a card.
constexpr std::size_t kCardColumns = 132;

// A rectangular grid card as the engine reads it: counts, first point and spacing per axis.
struct GridCard
{
    std::string code; // NE or NH
    long counts[3] = {1, 1, 1};
    double first[3] = {0, 0, 0};
    double step[3] = {0, 0, 0};
    std::size_t begin = 0, end = 0; // where the line stands in the deck, without its line break
};

bool readNumber(const std::string& field, double& v)
{
    const char* b = field.data();
    const char* e = b + field.size();
    return std::from_chars(b, e, v).ptr == e && std::isfinite(v);
}

// The deck's last NE or NH card, read the way the engine reads it (numbers as strtod reads
// them, so the same doubles). False for a card the slabs cannot reproduce.
bool findGridCard(const std::string& deck, GridCard& card)
{
    std::size_t at = std::string::npos;
    for (std::size_t b = 0; b < deck.size();)
    {
        std::size_t e = deck.find('\n', b);
        if (e == std::string::npos)
            e = deck.size();
        if (deck.compare(b, 3, "NE ") == 0 || deck.compare(b, 3, "NH ") == 0)
        {
            at = b;
            card.end = e;
        }
        b = e + 1;
    }
    if (at == std::string::npos)
        return false;
    card.begin = at;
    std::istringstream in(deck.substr(at, card.end - at));
    std::vector<std::string> f;
    for (std::string w; in >> w;)
        f.push_back(w);
    if (f.size() != 11 || f[1] != "0") // rectangular coordinates only
        return false;
    card.code = f[0];
    for (int k = 0; k < 3; ++k)
    {
        double n = 0;
        if (!readNumber(f[2 + k], n) || n < 1 || n != std::floor(n) || n > 1e9)
            return false;
        card.counts[k] = long(n);
        if (!readNumber(f[5 + k], card.first[k]) || !readNumber(f[8 + k], card.step[k]))
            return false;
    }
    return true;
}

std::string shortest(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The coordinate the engine reaches at step `index` of an axis: it starts one step before
// the first point and adds the step once per point, so the rounding of every addition counts.
double engineCoordinate(double first, double step, long index)
{
    double t = first - step;
    for (long i = 0; i <= index; ++i)
        t += step;
    return t;
}

// A first point from which the engine's first addition lands exactly on `target`; false
// when no double near it does.
bool startFor(double target, double step, double& start)
{
    double up = target, down = target;
    for (int i = 0; i < 64; ++i)
    {
        for (double c : {up, down})
            if ((c - step) + step == target)
            {
                start = c;
                return true;
            }
        up = std::nextafter(up, HUGE_VAL);
        down = std::nextafter(down, -HUGE_VAL);
    }
    return false;
}

// The engine's echo of the grid card, as the single run would have printed it: readers of
// the output take the grid's size from there.
void echoWholeGrid(std::string& line, const GridCard& card)
{
    int number = 0;
    char code[3] = {0, 0, 0};
    if (std::sscanf(line.c_str(), "  DATA CARD No: %d %2s", &number, code) != 2 ||
        card.code != code)
        return;
    // As printf's "%3d %s %3d %5d %5d %5d" and six "%12.5E", with the decimal point whatever
    // the locale.
    char buf[64];
    std::snprintf(buf, sizeof buf, "  DATA CARD No: %3d %s %3d %5ld %5ld %5ld", number, code, 0,
                  card.counts[0], card.counts[1], card.counts[2]);
    line = buf;
    for (const double* group : {card.first, card.step})
        for (int k = 0; k < 3; ++k)
        {
            const auto r =
                std::to_chars(buf, buf + sizeof buf, group[k], std::chars_format::scientific, 5);
            std::string e(buf, r.ptr);
            std::replace(e.begin(), e.end(), 'e', 'E');
            line += ' ' + std::string(e.size() < 12 ? 12 - e.size() : 0, ' ') + e;
        }
}

bool readWhole(const std::string& path, std::string& text)
{
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    text.resize(std::size_t(in.tellg()));
    in.seekg(0);
    return static_cast<bool>(in.read(text.data(), std::streamsize(text.size())));
}

// Where the near-field table's rows stand in an output: from the line after its heading of
// units to the first blank line (or the end). False when it has no such table.
bool findRows(const std::string& text, std::size_t& begin, std::size_t& end)
{
    std::size_t at = text.find("METERS    METERS    METERS");
    if (at == std::string::npos)
        return false;
    at = text.find('\n', at);
    begin = end = at == std::string::npos ? text.size() : at + 1;
    while (end < text.size())
    {
        std::size_t e = text.find('\n', end);
        if (e == std::string::npos)
            e = text.size();
        if (text.find_first_not_of(" \t\r", end) >= e) // a blank line ends the table
            return true;
        end = e == text.size() ? e : e + 1;
    }
    return true;
}
} // namespace

unsigned necSlabCount(unsigned long long points, unsigned fields, unsigned cores)
{
    if (fields == 0 || cores <= fields)
        return 1;
    const unsigned long long byCores = cores / fields;
    const unsigned long long bySize = std::max(1ULL, points / kMinSlabPoints);
    return unsigned(std::min(byCores, bySize));
}

std::vector<std::string> necSlabDecks(const std::string& deck, unsigned slabs)
{
    GridCard card;
    if (slabs <= 1 || !findGridCard(deck, card))
        return {deck};
    // The engine runs z in the outer loop, then y, then x: contiguous pieces of the outermost
    // axis with more than one point are contiguous pieces of its table.
    int axis = 2;
    while (axis > 0 && card.counts[axis] == 1)
        --axis;
    const long n = card.counts[axis];
    slabs = unsigned(std::min<long>(slabs, n));
    if (slabs <= 1)
        return {deck};

    std::vector<std::string> decks;
    long from = 0;
    for (unsigned s = 0; s < slabs; ++s)
    {
        const long count = n / long(slabs) + (long(s) < n % long(slabs) ? 1 : 0);
        GridCard slab = card;
        slab.counts[axis] = count;
        if (s > 0 && !startFor(engineCoordinate(card.first[axis], card.step[axis], from),
                               card.step[axis], slab.first[axis]))
            return {deck};
        std::string line = card.code + " 0";
        for (int k = 0; k < 3; ++k)
            line += ' ' + std::to_string(slab.counts[k]);
        for (int k = 0; k < 3; ++k)
            line += ' ' + shortest(slab.first[k]);
        for (int k = 0; k < 3; ++k)
            line += ' ' + shortest(slab.step[k]);
        if (line.size() > kCardColumns)
            return {deck};
        decks.push_back(deck.substr(0, card.begin) + line + deck.substr(card.end));
        from += count;
    }
    return decks;
}

bool joinNecSlabs(const std::string& deck, const std::vector<std::string>& parts,
                  const std::string& output)
{
    GridCard card;
    if (parts.empty() || !findGridCard(deck, card))
        return false;
    // Each part whole in memory and its rows found once: the rows are copied as blocks, not
    // line by line (a field of 500,000 points is some 50 MB of text).
    std::vector<std::string> texts(parts.size());
    std::vector<std::size_t> rowsBegin(parts.size()), rowsEnd(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!readWhole(parts[i], texts[i]) || !findRows(texts[i], rowsBegin[i], rowsEnd[i]))
            return false;

    // The first part's head, with the grid card's echo of the whole grid.
    std::string head;
    for (std::size_t b = 0; b < rowsBegin[0];)
    {
        std::size_t e = texts[0].find('\n', b);
        e = e == std::string::npos || e >= rowsBegin[0] ? rowsBegin[0] : e + 1;
        std::string line = texts[0].substr(b, e - b);
        const bool broken = !line.empty() && line.back() == '\n';
        if (broken)
            line.pop_back();
        echoWholeGrid(line, card);
        head += line;
        if (broken)
            head += '\n';
        b = e;
    }

    const std::string partial = necPartialFile(output);
    if (partial.empty())
        return false;
    bool ok;
    {
        std::ofstream out(std::filesystem::u8path(partial), std::ios::binary | std::ios::trunc);
        out << head;
        for (std::size_t i = 0; i < parts.size(); ++i)
            out.write(texts[i].data() + rowsBegin[i], std::streamsize(rowsEnd[i] - rowsBegin[i]));
        out.write(texts[0].data() + rowsEnd[0], std::streamsize(texts[0].size() - rowsEnd[0]));
        ok = static_cast<bool>(out.flush());
    }
    if (ok && necMoveNoReplace(partial, output))
        return true;
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::u8path(partial), ignored);
    return false;
}
