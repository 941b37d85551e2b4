#pragma once
// Code in necdeck.cpp (reading and writing decks) and necdeck_grid.cpp (suggested grids).
#include <string>
#include <vector>

#include <wx/string.h>

// A rectangular near-field grid: first point, spacing and point count per axis (metres).
struct NecGrid
{
    double x0 = 0, y0 = 0, z0 = 0;
    double dx = 1, dy = 1, dz = 1;
    unsigned nx = 1, ny = 1, nz = 1;

    unsigned long long points() const { return 1ULL * nx * ny * nz; }
};

// An antenna's NEC2 input deck, read from the text a modelling program or a user wrote and
// written again as the deck the engine runs: symbols evaluated to plain numbers, frequency
// and near-field requests replaced, cards that only cost time or belong to editors dropped.
class NecDeck
{
public:
    struct Card
    {
        std::string code;                // two upper-case letters
        std::string comment;             // text of CM and CE cards
        std::vector<std::string> fields; // numbers as the engine reads them
        int line = 0;                    // line in the text read
    };

    // False, with a German message in getError(), when the deck cannot be run.
    bool read(const std::string& text);
    const wxString& getError() const { return m_Error; }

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
    bool fail(int line, const wxString& what);
    void writeHead(std::string& out) const;

    std::vector<Card> m_Cards;
    wxString m_Error;
};

// Evaluates one number written with symbols: numbers, + - * / ^, parentheses, pi and
// the functions of common deck editors (trigonometry in degrees). False with a German
// reason when the text is not such a term; names are looked up case-blind.
bool evaluateNecTerm(const std::string& text,
                     const std::vector<std::pair<std::string, double>>& symbols, double& value,
                     wxString& reason);

// A spacing fine enough for the envelope at this frequency: at most a twentieth of the
// wavelength and 0.5 m, rounded down to a round number.
double suggestNecSpacing(double mhz);
// A grid with `margin` metres around a structure's extent on every side (over ground down
// to the ground), its points on multiples of `spacing`.
NecGrid suggestNecGrid(const double min[3], const double max[3], double margin, double spacing,
                       bool ground);
// The grid grown by a quarter of its size on every side (at least one step), for a
// computation again when the envelope ran off it; over ground its floor stays.
NecGrid enlargeNecGrid(const NecGrid& grid, bool ground);
