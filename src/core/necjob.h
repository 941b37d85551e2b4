#pragma once
// Computing an antenna's near fields with the NEC2 engine, from its deck to the output
// files: the computation suggested for the deck, the output names, the engine runs and
// whether the grid held the envelope. Dialogs, messages and the table's cells are the
// caller's; code in necjob.cpp.
#include <string>
#include <vector>

#include "envelope.h"
#include "necdeck.h"
#include "necrun.h"
#include "necsegments.h"

// What the user asks the NEC2 engine to compute for one configuration.
struct NecRequest
{
    double mhz = 0;
    bool e = true;
    bool h = true;
    NecGrid grid;
};

// One configuration's computation: where the engine and the outputs are, and what the
// configuration knows of the antenna. File names are UTF-8.
struct NecJob
{
    std::string engine;      // the engine's program; empty when there is none
    std::string folder;      // where the outputs are kept; created when missing
    std::string antenna;     // the configuration's antenna name: the outputs are named after it
    std::string deckName;    // the deck's file name, for the outputs of an unnamed antenna
    std::string unnamed;     // the outputs' name where neither antenna nor deck gives one
    double bandMHz = 0;      // the configuration's frequency; 0 or less without a band
    double farDistance = -1; // its far-field safety distance in metres; not finite: unknown
    unsigned parallel = 0;   // engines at a time; 0: one per core
    unsigned slabs = 0;      // runs per field kind; 0: as many as pay on the cores there are
};

enum class NecJobStatus
{
    Done,
    Cancelled,
    DeckUnreadable, // the deck file cannot be read, or is far larger than a deck
    DeckRefused,    // the deck cannot be run: `deck` says why
    NoEngine,       // the engine is not installed
    NoFolder,       // the folder for the outputs cannot be created
    NoTempFile,     // no temporary file for the run of the structure alone
    EngineFailed,   // `run` says why
    NoStructure     // the engine built no wires from the deck
};

// How a step of the job ended, with what its message names.
struct NecJobError
{
    NecJobStatus status = NecJobStatus::Done;
    std::string path; // the deck file, or the folder that cannot be created
    NecDeckError deck;
    NecRunError run;
};

// Where the suggested frequency came from.
enum class NecFrequencySource
{
    Band, // the configuration's band
    Deck, // the deck's FR card, for a configuration without a band
    None  // neither: the user must give one
};

// The computation suggested for a deck: the frequency, and a grid with room for the
// far-field safety distance and at least the reactive near field around the structure
// the engine builds.
struct NecPlan
{
    NecJobError error;
    NecRequest request;
    NecFrequencySource source = NecFrequencySource::None;
    double min[3] = {0, 0, 0}, max[3] = {0, 0, 0}; // the structure's extent
    std::vector<NecSegment> segments;              // the structure the engine built
};

// The outputs of a computation, E first; empty for a field kind not asked for.
struct NecJobResult
{
    NecJobError error;
    std::string outputs[2];
    std::string decks[2];      // the decks the engine ran
    std::string engineVersion; // as the engine reports it, else "nec2c"
};

// Reads a deck file of the user's (DeckUnreadable, DeckRefused or Done).
NecJobError readNecDeckFile(const std::string& path, NecDeck& deck);

// Runs the engine on the structure alone to suggest a computation; progress may cancel it.
NecPlan planNecJob(const NecDeck& deck, const NecJob& job,
                   const NecRunner::Progress& progress = NecRunner::Progress());

// Computes the requested fields into new files in the job's folder; progress (0..1) may
// cancel. A failed or cancelled computation leaves no output behind.
NecJobResult runNecJob(const NecDeck& deck, const NecJob& job, const NecRequest& request,
                       const NecRunner::Progress& progress);

// The outputs' names for a computation at `mhz`: after the antenna (else the deck),
// frequency and field kind, with a number added where a file of that name exists, so
// that no earlier result is replaced. E first.
void necOutputNames(const NecJob& job, double mhz, std::string (&paths)[2]);

// A file name part from a free text (UTF-8): umlauts spelled out, then letters, digits,
// dot, minus and underscore only, with no underscore at either end.
std::string necNamePart(const std::string& text);

// Whether the envelope of computed near fields reaches the edge of their grid in any view:
// the distances read from it are then only lower bounds, and a larger grid is due.
bool necGridTooSmall(const std::vector<EnvelopeSource>& sources);
