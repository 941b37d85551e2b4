// Fuzzing the NEC deck reader: any bytes as an antenna deck; a deck that reads is written
// for the engine, and what we write must read again and be written the same.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "necdeck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    NecDeck deck;
    if (!deck.read(text))
    {
        require(deck.getError().problem != NecDeckProblem::None, "refusal without a reason");
        return 0;
    }
    double mhz = 0;
    if (deck.getFrequency(mhz))
        require(std::isfinite(mhz), "frequency not finite");
    deck.hasGround();

    NecGrid grid;
    grid.x0 = -1.5;
    grid.dx = 0.5;
    grid.nx = 7;
    grid.nz = 2;
    const std::string written = deck.write(14.2, true, grid);
    const std::string geometry = deck.writeGeometry();

    NecDeck again;
    require(again.read(written), "the deck we write does not read");
    require(again.write(14.2, true, grid) == written, "the deck we write changes when read again");
    require(geometry.size() >= 3 && geometry.compare(geometry.size() - 3, 3, "EN\n") == 0,
            "the geometry deck has no end card");

    // The terms of symbol cards on their own.
    double value = 0;
    NecTermError reason;
    if (!evaluateNecTerm(text.substr(0, 200), {{"a", 2.0}}, value, reason))
        require(reason.problem != NecTermProblem::None, "term refused without a reason");
    return 0;
}
