#pragma once
// Code in necdeck.cpp (reading and writing decks) and necdeck_grid.cpp (suggested grids).
#include <string>
#include <vector>

// A rectangular near-field grid: first point, spacing and point count per axis (metres).
struct NecGrid
{
    double x0 = 0, y0 = 0, z0 = 0;
    double dx = 1, dy = 1, dz = 1;
    unsigned nx = 1, ny = 1, nz = 1;

    unsigned long long points() const { return 1ULL * nx * ny * nz; }
};

// Why a term written with symbols has no value; `NecTermError::text` holds what the
// message names.
enum class NecTermProblem
{
    None,
    UnexpectedCharacter, // text: the character
    NotFinite,           // the result is no finite number
    DivisionByZero,
    TooDeep,            // parentheses nested deeper than a deck needs
    Incomplete,         // the term ends where a number or name is due
    MissingParenthesis, // a closing parenthesis is missing
    UnreadableNumber,   // text: the term from the number on
    UnknownSymbol,      // text: the name
    ArcOutOfRange,      // asin or acos of a number outside -1 .. 1
    NegativeRoot,
    LogarithmOfNonPositive,
    UnknownFunction // text: the name
};

struct NecTermError
{
    NecTermProblem problem = NecTermProblem::None;
    std::string text; // UTF-8, as written in the deck
};

// Why a deck cannot be run; `NecDeckError` holds what the message names.
enum class NecDeckProblem
{
    None,
    NotACard,             // text: the start of the line
    UnreadableSymbolCard, // text: the definition that has no name or no "="
    SymbolTerm,           // text: the symbol's name; term: why its value is not readable
    CardTerm,             // card; term: why a field is not readable
    FieldNotWhole,        // card; field: the field that must be a whole number
    UnsupportedCard,      // card: known to NEC2, not to the engine we run
    UnknownCard,          // card
    GeometryAfterEnd,     // card: a structure card after GE
    ControlBeforeEnd,     // card: a program card before GE
    NoStructure,          // no card that makes a structure
    NoGeometryEnd,        // no GE card
    NoExcitation,         // no EX card
    NoEndCard,            // no EN card
    CardTooLong           // card: even written compactly longer than the engine reads
};

struct NecDeckError
{
    NecDeckProblem problem = NecDeckProblem::None;
    int line = 0;       // the line of the text read; 0 for the deck as a whole
    std::string card;   // the card's code
    std::string text;   // UTF-8, as written in the deck
    unsigned field = 0; // counted from 1
    NecTermError term;
};

// An antenna's NEC2 input deck, read from the text a modelling program or a user wrote and
// written again as the deck the engine runs: symbols evaluated to plain numbers, frequency
// and near-field requests replaced, cards that only cost time or belong to editors dropped.
class NecDeck
{
public:
    // The columns of a card the engine reads.
    static constexpr std::size_t kEngineColumns = 132;
    struct Card
    {
        std::string code;                // two upper-case letters
        std::string comment;             // text of CM and CE cards
        std::vector<std::string> fields; // numbers as the engine reads them
        int line = 0;                    // line in the text read
    };

    // False, with the reason in getError(), when the deck cannot be run.
    bool read(const std::string& text);
    const NecDeckError& getError() const { return m_Error; }

    const std::vector<Card>& getCards() const { return m_Cards; }
    // The first frequency of the deck's FR card in MHz; false when it has none.
    bool getFrequency(double& mhz) const;
    // Whether the structure stands over ground (a GN card other than free space).
    bool hasGround() const;

    // The deck to run for one near field at one frequency.
    std::string write(double mhz, bool eField, const NecGrid& grid) const;
    // The structure alone, so that the engine prints its segments and nothing else.
    std::string writeGeometry() const;

private:
    bool fail(NecDeckError error);
    void writeHead(std::string& out) const;

    std::vector<Card> m_Cards;
    NecDeckError m_Error;
};

// Evaluates one number written with symbols: numbers, + - * / ^, parentheses, pi and
// the functions of common deck editors (trigonometry in degrees). False with the reason
// when the text is not such a term; names are looked up case-blind.
bool evaluateNecTerm(const std::string& text,
                     const std::vector<std::pair<std::string, double>>& symbols, double& value,
                     NecTermError& reason);

// A spacing fine enough for the envelope at this frequency: at most a twentieth of the
// wavelength and 0.5 m, rounded down to a round number.
double suggestNecSpacing(double mhz);
// A grid with `margin` metres around a structure's extent on every side (over ground down
// to the ground), its points on multiples of `spacing`.
NecGrid suggestNecGrid(const double min[3], const double max[3], double margin, double spacing,
                       bool ground);
// The grid grown by a quarter of its size on every side (at least one step), for a
// computation again when the envelope ran off it; over ground its floor goes no lower than
// the ground.
NecGrid enlargeNecGrid(const NecGrid& grid, bool ground);
