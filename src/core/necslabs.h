#pragma once
// One near field computed by several engine runs at once: the grid is cut into slabs along
// the axis the engine steps through last, each slab is the same deck with its own grid card,
// and the slabs' tables, put one after the other, are the table of the single run. The
// structure and its currents are solved again by every run, so small grids stay whole.
#include <string>
#include <vector>

// How many slabs a field of `points` grid points gets when `fields` field kinds share
// `cores` cores: enough runs to keep every core busy, none with fewer points than pay for
// solving the structure once more.
unsigned necSlabCount(unsigned long long points, unsigned fields, unsigned cores);

// The smallest slab worth a run of its own (grid points).
constexpr unsigned long long kMinSlabPoints = 20000;

// The decks of `slabs` runs that together compute the near field of `deck` (a deck whose
// last NE or NH card is a rectangular grid). Each slab's first point is written so that the
// engine, which steps by adding the spacing, reaches exactly the coordinates of the single
// run. One deck, `deck` itself, where the grid cannot be cut that way or `slabs` is 1.
std::vector<std::string> necSlabDecks(const std::string& deck, unsigned slabs);

// Joins the outputs of the slab runs of `deck`, in order, into one output at `output` (which
// must not exist): the first output with the rows of the other tables after its own rows, and
// its echo of the grid card that of `deck`'s. False, with nothing left at `output`, when an
// output has no near-field table or a file cannot be read or written.
bool joinNecSlabs(const std::string& deck, const std::vector<std::string>& parts,
                  const std::string& output);
