// Reading a NEC2 input deck with symbols and writing the deck the engine runs.
#include "necdeck.h"

#include <wx/string.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

namespace
{
const double kPi = 3.14159265358979323846;

// Cards of the structure section; their first two fields are integers, the others the
// first four.
const char* const kGeometryCards[] = {"GA", "GC", "GH", "GM", "GR", "GS",
                                      "GW", "GX", "SC", "SM", "SP"};
// Cards that make a structure on their own (the others only move, copy or continue one).
const char* const kShapeCards[] = {"GA", "GH", "GW", "SM", "SP"};
const char* const kControlCards[] = {"CP", "EK", "EX", "FR", "GD", "GN", "KH", "LD", "NE",
                                     "NH", "NT", "PL", "PQ", "PT", "RP", "TL", "XQ", "ZO"};
// Replaced by our own frequency and near-field request, or costing time for output
// nobody reads here (patterns, coupling, plot files next to the deck). ZO is the
// reference impedance other modelling programs compute the SWR against: no engine
// knows it, and it changes no field.
const char* const kDroppedCards[] = {"CP", "FR", "NE", "NH", "PL", "RP", "XQ", "ZO"};
// Known to NEC2 but not to the engine we run, or asking for a second structure.
const char* const kUnsupportedCards[] = {"GF", "NX", "WG"};

// The engine reads at most 132 characters of a card; the rest of a longer line would be
// read as a card of its own. It reads 2 integers and 7 real numbers of a geometry card,
// 4 and 6 of any other, and nothing after them.
const std::size_t kGeometryFields = 9;
const std::size_t kControlFields = 10;
// Comments are written in the 80 columns of a punched card, continued on further cards.
const std::size_t kCommentColumns = 80;
// Significant digits of a number written for the engine. The engine computes in double
// precision, but joins wire ends that lie within a thousandth of a segment length of each
// other; ten digits put a number within 5e-11 of its size, far inside that for any
// structure, and beyond what any deck's measurements carry. A number of ten digits fits
// 17 characters at most, so that a geometry card of seven of them fits the engine's line.
const int kDigits = 10;

template <std::size_t N>
bool isOneOf(const std::string& code, const char* const (&list)[N])
{
    return std::any_of(std::begin(list), std::end(list), [&](const char* c) { return code == c; });
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// A number as the engine is to read it: rounded to kDigits significant digits, then in
// the shortest text that reads back as that double. The same double always gives the same
// text, so wire ends that meet still meet; a number written this way comes out unchanged
// when written again.
std::string formatNumber(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, kDigits);
    double rounded = v;
    // Near the end of the double range rounding up may leave it; the number stays as is.
    if (std::from_chars(buf, r.ptr, rounded).ec != std::errc() || !std::isfinite(rounded))
        rounded = v;
    if (rounded == 0)
        return "0"; // not "-0": equal numbers, equal texts
    r = std::to_chars(buf, buf + sizeof buf, rounded);
    return std::string(buf, r.ptr);
}

// True when the whole text is one plain number as the engine reads it.
bool isPlainNumber(const std::string& s, double& v)
{
    if (s.empty())
        return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

class TermParser
{
public:
    TermParser(const std::string& text, const std::vector<std::pair<std::string, double>>& symbols)
        : m_Text(text), m_Symbols(symbols)
    {
    }

    bool parse(double& value, NecTermError& reason)
    {
        value = expression();
        skipSpace();
        if (ok() && m_Pos < m_Text.size())
            setReason(NecTermProblem::UnexpectedCharacter, m_Text.substr(m_Pos, 1));
        if (ok() && !std::isfinite(value))
            setReason(NecTermProblem::NotFinite);
        reason = m_Reason;
        return ok();
    }

private:
    void skipSpace()
    {
        while (m_Pos < m_Text.size() && std::isspace(static_cast<unsigned char>(m_Text[m_Pos])))
            ++m_Pos;
    }

    bool take(char c)
    {
        skipSpace();
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == c)
        {
            ++m_Pos;
            return true;
        }
        return false;
    }

    bool ok() const { return m_Reason.problem == NecTermProblem::None; }

    double setReason(NecTermProblem problem, const std::string& text = std::string())
    {
        if (ok())
            m_Reason = NecTermError{problem, text};
        m_Pos = m_Text.size();
        return 0;
    }

    double expression()
    {
        double v = term();
        while (ok())
        {
            if (take('+'))
                v += term();
            else if (take('-'))
                v -= term();
            else
                break;
        }
        return v;
    }

    double term()
    {
        double v = unary();
        while (ok())
        {
            if (take('*'))
                v *= unary();
            else if (take('/'))
            {
                const double d = unary();
                if (d == 0 && ok())
                    return setReason(NecTermProblem::DivisionByZero);
                v /= d;
            }
            else
                break;
        }
        return v;
    }

    double unary()
    {
        if (take('-'))
            return -unary();
        if (take('+'))
            return unary();
        const double base = primary();
        if (take('^'))
            return std::pow(base, unary());
        return base;
    }

    double primary();
    double function(const std::string& name, double a);

    const std::string& m_Text;
    const std::vector<std::pair<std::string, double>>& m_Symbols;
    std::size_t m_Pos = 0;
    int m_Depth = 0;
    NecTermError m_Reason;
};

double TermParser::primary()
{
    // Deeply nested parentheses in a broken file must not exhaust the stack.
    if (++m_Depth > 100)
        return setReason(NecTermProblem::TooDeep);
    struct Leave
    {
        int& d;
        ~Leave() { --d; }
    } leave{m_Depth};

    skipSpace();
    if (m_Pos >= m_Text.size())
        return setReason(NecTermProblem::Incomplete);
    const char c = m_Text[m_Pos];
    if (c == '(')
    {
        ++m_Pos;
        const double v = expression();
        if (!take(')'))
            return setReason(NecTermProblem::MissingParenthesis);
        return v;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.')
    {
        double v = 0;
        const auto r = std::from_chars(m_Text.data() + m_Pos, m_Text.data() + m_Text.size(), v);
        if (r.ec != std::errc())
            return setReason(NecTermProblem::UnreadableNumber, m_Text.substr(m_Pos));
        m_Pos = std::size_t(r.ptr - m_Text.data());
        return v;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
    {
        const std::size_t b = m_Pos;
        while (m_Pos < m_Text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_Text[m_Pos])) || m_Text[m_Pos] == '_'))
            ++m_Pos;
        const std::string name = lower(m_Text.substr(b, m_Pos - b));
        if (take('('))
        {
            const double a = expression();
            if (!take(')'))
                return setReason(NecTermProblem::MissingParenthesis);
            if (!ok())
                return 0;
            return function(name, a);
        }
        // The latest definition counts, as for a deck read from top to bottom.
        for (auto it = m_Symbols.rbegin(); it != m_Symbols.rend(); ++it)
            if (it->first == name)
                return it->second;
        if (name == "pi")
            return kPi;
        return setReason(NecTermProblem::UnknownSymbol, name);
    }
    return setReason(NecTermProblem::UnexpectedCharacter, m_Text.substr(m_Pos, 1));
}

double TermParser::function(const std::string& name, double a)
{
    const double rad = a * kPi / 180.0, deg = 180.0 / kPi;
    if (name == "sin")
        return std::sin(rad);
    if (name == "cos")
        return std::cos(rad);
    if (name == "tan")
        return std::tan(rad);
    if (name == "atn" || name == "atan")
        return std::atan(a) * deg;
    if (name == "asin" || name == "acos")
    {
        if (a < -1 || a > 1)
            return setReason(NecTermProblem::ArcOutOfRange);
        return (name == "asin" ? std::asin(a) : std::acos(a)) * deg;
    }
    if (name == "sqr" || name == "sqrt")
    {
        if (a < 0)
            return setReason(NecTermProblem::NegativeRoot);
        return std::sqrt(a);
    }
    if (name == "exp")
        return std::exp(a);
    if (name == "log" || name == "ln" || name == "log10")
    {
        if (a <= 0)
            return setReason(NecTermProblem::LogarithmOfNonPositive);
        return name == "log10" ? std::log10(a) : std::log(a);
    }
    if (name == "abs")
        return std::fabs(a);
    if (name == "int")
        return std::trunc(a);
    if (name == "sgn")
        return a > 0 ? 1 : a < 0 ? -1 : 0;
    return setReason(NecTermProblem::UnknownFunction, name);
}

// Comments of decks from Windows editors are often Latin-1; kept as UTF-8 so that project
// files and printouts show them.
std::string asUtf8(const std::string& s)
{
    if (wxString::FromUTF8(s.data(), s.size()).size() > 0 || s.empty())
        return s;
    const wxString latin1(s.data(), wxConvISO8859_1, s.size());
    const wxScopedCharBuffer u = latin1.utf8_str();
    return std::string(u.data(), u.length());
}

bool isOperator(char c)
{
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '^';
}

// Splits a card's fields at blanks, tabs and commas outside parentheses; a term written
// with blanks around an operator ("h + 2") stays one field.
std::vector<std::string> splitFields(const std::string& s)
{
    std::vector<std::string> fields;
    std::string cur;
    int depth = 0;
    auto isSep = [](char c) { return c == ',' || std::isspace(static_cast<unsigned char>(c)); };
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        const char c = s[i];
        if (c == '(')
            ++depth;
        else if (c == ')' && depth > 0)
            --depth;
        if (depth == 0 && isSep(c))
        {
            if (cur.empty())
                continue;
            std::size_t j = i;
            while (j < s.size() && std::isspace(static_cast<unsigned char>(s[j])))
                ++j;
            const bool joinsNext =
                isOperator(cur.back()) || (c != ',' && j < s.size() &&
                                           (s[j] == '*' || s[j] == '/' || s[j] == '^' ||
                                            ((s[j] == '+' || s[j] == '-') && j + 1 < s.size() &&
                                             std::isspace(static_cast<unsigned char>(s[j + 1])))));
            if (!joinsNext)
            {
                fields.push_back(cur);
                cur.clear();
            }
            continue;
        }
        cur += c;
    }
    if (!cur.empty())
        fields.push_back(cur);
    return fields;
}

// Splits at commas outside parentheses.
std::vector<std::string> splitDefinitions(const std::string& s)
{
    std::vector<std::string> parts;
    std::string cur;
    int depth = 0;
    for (char c : s)
    {
        if (c == '(')
            ++depth;
        else if (c == ')' && depth > 0)
            --depth;
        if (c == ',' && depth == 0)
        {
            parts.push_back(cur);
            cur.clear();
        }
        else
            cur += c;
    }
    parts.push_back(cur);
    return parts;
}

bool validName(const std::string& n)
{
    if (n.empty() || !(std::isalpha(static_cast<unsigned char>(n[0])) || n[0] == '_'))
        return false;
    return std::all_of(n.begin(), n.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

void writeCard(std::string& out, const NecDeck::Card& c)
{
    out += c.code;
    for (const std::string& f : c.fields)
        out += ' ' + f;
    out += '\n';
}

std::size_t cardLength(const NecDeck::Card& c)
{
    std::size_t n = c.code.size();
    for (const std::string& f : c.fields)
        n += 1 + f.size();
    return n;
}

// A comment in pieces that fit a comment card, broken at a blank where one lies in the
// second half of the line, else between two characters (never inside the bytes of one).
// Pieces carry no blanks at their ends: reading the card would drop them.
std::vector<std::string> commentPieces(const std::string& text, std::size_t width)
{
    auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::vector<std::string> pieces;
    std::string rest = text;
    while (rest.size() > width)
    {
        std::size_t cut = width;
        while (cut > 0 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80)
            --cut;
        if (cut == 0)
            cut = width; // no character starts in the line: not UTF-8 after all
        for (std::size_t b = cut; b > width / 2; --b)
            if (isBlank(rest[b]))
            {
                cut = b;
                break;
            }
        std::size_t end = cut;
        while (end > 0 && isBlank(rest[end - 1]))
            --end;
        if (end > 0)
            pieces.push_back(rest.substr(0, end));
        std::size_t next = cut;
        while (next < rest.size() && isBlank(rest[next]))
            ++next;
        rest.erase(0, std::max<std::size_t>(next, 1));
    }
    if (!rest.empty() || pieces.empty())
        pieces.push_back(rest);
    return pieces;
}
} // namespace

bool evaluateNecTerm(const std::string& text,
                     const std::vector<std::pair<std::string, double>>& symbols, double& value,
                     NecTermError& reason)
{
    TermParser p(text, symbols);
    return p.parse(value, reason);
}

namespace
{
NecDeckError deckError(NecDeckProblem problem, const std::string& card = std::string(),
                       const std::string& text = std::string())
{
    NecDeckError e;
    e.problem = problem;
    e.card = card;
    e.text = text;
    return e;
}

// Adds the definitions of a symbol card; the reason when one is not readable.
NecDeckError readSymbols(const std::string& rest,
                         std::vector<std::pair<std::string, double>>& symbols)
{
    for (const std::string& def : splitDefinitions(rest))
    {
        const std::size_t eq = def.find('=');
        const std::string name = eq == std::string::npos ? trim(def) : trim(def.substr(0, eq));
        if (eq == std::string::npos || !validName(name))
            return deckError(NecDeckProblem::UnreadableSymbolCard, "SY", trim(def).substr(0, 40));
        double v = 0;
        NecDeckError e = deckError(NecDeckProblem::SymbolTerm, "SY", name);
        if (!evaluateNecTerm(def.substr(eq + 1), symbols, v, e.term))
            return e;
        symbols.emplace_back(lower(name), v);
    }
    return NecDeckError();
}

// The fields of a card as the engine is to read them: terms evaluated, every number
// written the one way formatNumber writes it; the first fields up to integers must be
// whole numbers. Fields after those the engine reads are left out. The reason when a
// field is not readable.
NecDeckError readFields(const std::string& rest, std::size_t integers, std::size_t count,
                        const std::string& code,
                        const std::vector<std::pair<std::string, double>>& symbols,
                        std::vector<std::string>& out)
{
    std::vector<std::string> fields = splitFields(rest);
    if (fields.size() > count)
        fields.resize(count);
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        double v = 0;
        NecDeckError e = deckError(NecDeckProblem::CardTerm, code);
        if (!isPlainNumber(fields[i], v) && !evaluateNecTerm(fields[i], symbols, v, e.term))
            return e;
        if (i < integers)
        {
            if (std::fabs(v - std::round(v)) > 1e-9 || std::fabs(v) > 1e9)
            {
                e = deckError(NecDeckProblem::FieldNotWhole, code);
                e.field = unsigned(i + 1);
                return e;
            }
            out.push_back(std::to_string(static_cast<long>(std::lround(v))));
        }
        else
            out.push_back(formatNumber(v));
    }
    return NecDeckError();
}
} // namespace

bool NecDeck::fail(NecDeckError error)
{
    m_Error = std::move(error);
    m_Cards.clear();
    return false;
}

bool NecDeck::read(const std::string& text)
{
    m_Cards.clear();
    m_Error = NecDeckError();
    std::vector<std::pair<std::string, double>> symbols;
    bool geometryEnded = false, ended = false;
    int line = 0;
    // The reason of a card's line.
    auto atLine = [&line](NecDeckError e) {
        e.line = line;
        return e;
    };
    std::size_t pos = 0;
    while (pos < text.size() && !ended)
    {
        std::size_t eol = text.find_first_of("\r\n", pos);
        if (eol == std::string::npos)
            eol = text.size();
        const std::string raw = text.substr(pos, eol - pos);
        ++line;
        pos = eol + 1;
        if (eol < text.size() && text[eol] == '\r' && pos < text.size() && text[pos] == '\n')
            ++pos;

        std::string s = trim(raw);
        // Empty lines and the apostrophe comment lines of deck editors.
        if (s.empty() || s[0] == '\'')
            continue;
        if (s.size() < 2 || !std::isalpha(static_cast<unsigned char>(s[0])) ||
            !std::isalpha(static_cast<unsigned char>(s[1])))
            return fail(atLine(deckError(NecDeckProblem::NotACard, "", s.substr(0, 20))));
        Card card;
        card.code = s.substr(0, 2);
        for (char& c : card.code)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        card.line = line;
        std::string rest = s.substr(2);

        if (card.code == "CM" || card.code == "CE")
        {
            if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t'))
                rest.erase(0, 1);
            card.comment = asUtf8(rest);
            m_Cards.push_back(card);
            continue;
        }
        const std::size_t apostrophe = rest.find('\'');
        if (apostrophe != std::string::npos)
            rest.erase(apostrophe);

        if (card.code == "SY")
        {
            NecDeckError wrong = readSymbols(rest, symbols);
            if (wrong.problem != NecDeckProblem::None)
                return fail(atLine(wrong));
            continue;
        }

        const bool geometry = isOneOf(card.code, kGeometryCards);
        const bool control = isOneOf(card.code, kControlCards);
        NecDeckProblem misplaced = NecDeckProblem::None;
        if (isOneOf(card.code, kUnsupportedCards))
            misplaced = NecDeckProblem::UnsupportedCard;
        else if (!geometry && !control && card.code != "GE" && card.code != "EN")
            misplaced = NecDeckProblem::UnknownCard;
        else if (geometry && geometryEnded)
            misplaced = NecDeckProblem::GeometryAfterEnd;
        else if ((control || card.code == "EN") && !geometryEnded)
            misplaced = NecDeckProblem::ControlBeforeEnd;
        if (misplaced != NecDeckProblem::None)
            return fail(atLine(deckError(misplaced, card.code)));

        // The end of the geometry is read like a geometry card.
        const bool geometryLike = geometry || card.code == "GE";
        NecDeckError wrong =
            readFields(rest, geometryLike ? 2 : 4, geometryLike ? kGeometryFields : kControlFields,
                       card.code, symbols, card.fields);
        if (wrong.problem != NecDeckProblem::None)
            return fail(atLine(wrong));
        // Only absurd numbers make a card this long even when written compactly.
        if (cardLength(card) > NecDeck::kEngineColumns)
            return fail(atLine(deckError(NecDeckProblem::CardTooLong, card.code)));
        if (card.code == "GE")
            geometryEnded = true;
        if (card.code == "EN")
            ended = true;
        m_Cards.push_back(card);
    }

    auto has = [&](auto pred) { return std::any_of(m_Cards.begin(), m_Cards.end(), pred); };
    if (!has([](const Card& c) { return isOneOf(c.code, kShapeCards); }))
        return fail(deckError(NecDeckProblem::NoStructure));
    if (!geometryEnded)
        return fail(deckError(NecDeckProblem::NoGeometryEnd));
    if (!has([](const Card& c) { return c.code == "EX"; }))
        return fail(deckError(NecDeckProblem::NoExcitation));
    if (!ended)
        return fail(deckError(NecDeckProblem::NoEndCard));
    return true;
}

bool NecDeck::getFrequency(double& mhz) const
{
    for (const Card& c : m_Cards)
        if (c.code == "FR" && c.fields.size() >= 5)
        {
            double v = 0;
            if (isPlainNumber(c.fields[4], v) && v > 0)
            {
                mhz = v;
                return true;
            }
        }
    return false;
}

bool NecDeck::hasGround() const
{
    bool ground = false;
    for (const Card& c : m_Cards)
        if (c.code == "GN")
            ground = c.fields.empty() || c.fields[0] != "-1";
    return ground;
}

void NecDeck::writeHead(std::string& out) const
{
    // The engine takes everything up to CE as comments, so the last comment is a CE.
    std::vector<const Card*> comments;
    for (const Card& c : m_Cards)
        if (c.code == "CM" || c.code == "CE")
            comments.push_back(&c);
    std::vector<std::string> pieces;
    for (const Card* c : comments)
        for (std::string& p : commentPieces(c->comment, kCommentColumns - 3))
            pieces.push_back(std::move(p));
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        out += i + 1 == pieces.size() ? "CE" : "CM";
        if (!pieces[i].empty())
            out += ' ' + pieces[i];
        out += '\n';
    }
    if (pieces.empty())
        out += "CE\n";
    for (const Card& c : m_Cards)
    {
        if (c.code == "CM" || c.code == "CE")
            continue;
        writeCard(out, c);
        if (c.code == "GE")
            break;
    }
}

std::string NecDeck::write(double mhz, bool eField, const NecGrid& grid) const
{
    std::string out;
    writeHead(out);
    bool control = false;
    for (const Card& c : m_Cards)
    {
        if (control && c.code != "EN" && c.code != "CM" && c.code != "CE" &&
            !isOneOf(c.code, kDroppedCards))
            writeCard(out, c);
        if (c.code == "GE")
            control = true;
    }
    out += "FR 0 1 0 0 " + formatNumber(mhz) + " 0\n";
    out += std::string(eField ? "NE" : "NH") + " 0 " + std::to_string(grid.nx) + ' ' +
           std::to_string(grid.ny) + ' ' + std::to_string(grid.nz) + ' ' + formatNumber(grid.x0) +
           ' ' + formatNumber(grid.y0) + ' ' + formatNumber(grid.z0) + ' ' + formatNumber(grid.dx) +
           ' ' + formatNumber(grid.dy) + ' ' + formatNumber(grid.dz) + '\n';
    out += "EN\n";
    return out;
}

std::string NecDeck::writeGeometry() const
{
    std::string out;
    writeHead(out);
    out += "EN\n";
    return out;
}
