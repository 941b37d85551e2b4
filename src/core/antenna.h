#pragma once
// Antennas described the way hams know them (a dipole of this length at that height), turned
// into NEC2 models that keep NEC's modelling rules. The code is in antenna_params.cpp (the
// templates and their values), antenna_wires.cpp (dipoles, end-fed wires, vertical),
// antenna_loops.cpp (full-wave loops, magnetic loop), antenna_yagi.cpp (Yagi, free wires),
// antenna_model.cpp (segments, rules, deck) and antenna_run.cpp (impedance and gain).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "modelcheck.h"
#include "necresults.h"
#include "necrun.h"

// A template's values by parameter key, as the user wrote them (decimal point or comma).
typedef std::map<std::string, std::string> AntennaValues;

struct AntennaModel;
struct AntennaError;

// One parameter of a template. Labels belong to the windows that show it.
struct AntennaParam
{
    enum KIND
    {
        NUMBER, // a decimal number in `unit`, from `min` to `max`
        COUNT,  // a whole number from `min` to `max`
        CHOICE, // one of `choices`
        TEXT    // free text the template reads itself (points, wires)
    };
    std::string key;
    KIND kind = NUMBER;
    std::string unit;
    double min = 0;
    double max = 0;
    std::vector<std::string> choices;
    // The default where no frequency-dependent one applies.
    std::string fallback;
};

// The values a template is built from: every parameter read and checked.
struct AntennaInput
{
    double mhz = 0;
    double lambda = 0;   // m
    double fineness = 1; // 2 halves the segments
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> texts;
    std::vector<std::string> given; // keys the user set

    double number(const std::string& key) const;
    const std::string& text(const std::string& key) const;
    bool isGiven(const std::string& key) const;
};

struct AntennaTemplate
{
    std::string key;
    double mhz = 0; // default frequency
    std::vector<AntennaParam> params;
    // Defaults that follow the frequency or other values (NaN where `fallback` holds).
    std::function<double(const std::string& key, const AntennaInput& in)> defaults;
    // Makes the wires, source and loads; false with the reason when the values give none.
    std::function<bool(const AntennaInput& in, AntennaModel& model, AntennaError& error)> build;
};

// Every template, in the order a user is offered them.
const std::vector<AntennaTemplate>& antennaTemplates();
// The template with this key, or null.
const AntennaTemplate* findAntennaTemplate(const std::string& key);

// Why a template wrote no model.
enum class AntennaProblem
{
    None,
    UnknownTemplate,  // `key` names no template
    UnknownParameter, // the template has no parameter `key`
    NotANumber,       // `key`'s `text` is not a number (COUNT: not a whole one)
    OutOfRange,       // `key`'s `value` lies outside `min` .. `max`
    UnknownChoice,    // `key`'s `text` is none of its choices
    BadPoints,        // point `index` (from 1) of the free wires is not three numbers
    BadWires,         // wire `index` (from 1) of the free wires names no points or a missing one
    Impossible,       // `key`'s `value` cannot be built with the other values (a leg shorter
                      // than the drop it must span, contradicting heights and angle)
    FeedNotOnWire,    // the feed position is farther than `value` m from every wire
    ZeroLength,       // wire `index` (from 1) has no length
    TooManySegments,  // `value` segments, more than `max`
    RuleBroken        // the model would break NEC's rule in `finding`
};

struct AntennaError
{
    AntennaProblem problem = AntennaProblem::None;
    std::string key;
    std::string text;
    double value = 0;
    double min = 0;
    double max = 0;
    int index = 0;
    ModelFinding finding;
};

// What the model tells the user beyond its numbers.
enum class AntennaNote
{
    ExtendedKernel,      // thick wires for their segments: NEC's extended kernel (EK) is used
    IdealGroundWithLoss, // a vertical on the ground: modelled over ideal ground with `loss` Ω in
                         // series with its feed, which stand for the losses of radials and soil
    ElevatedRadials,     // the radials are wires above the ground, as NEC-2 requires
    TunedMatch           // the capacitor and coupling loop are taken as tuned to the frequency
};

struct AntennaWire
{
    double a[3] = {0, 0, 0};
    double b[3] = {0, 0, 0};
    double radius = 0;
    int segments = 0; // 0 until cut; a template may fix it (short feed wires, loop sides)
};

// A place on a wire: its index and the fraction of its length from its first end.
struct WirePlace
{
    int wire = 0;
    double at = 0.5;
    int segment = 0; // the segment of the wire (from 1) that holds it, once cut
};

struct AntennaLoad
{
    WirePlace place;
    double resistance = 0;  // Ω
    double capacitance = 0; // F, 0 for none
};

// A whole model: the wires in metres (z up, ground at z = 0), its source, loads, ground and
// the matching its feed line sees.
struct AntennaModel
{
    std::string key;
    AntennaValues values; // every value it was built from, as written in the deck's comment
    double mhz = 0;
    std::vector<AntennaWire> wires;
    WirePlace source;
    std::vector<AntennaLoad> loads;
    NecGroundKind ground = NecGroundKind::FreeSpace;
    double permittivity = 1;
    double conductivity = 0;     // S/m of the ground
    double wireConductivity = 0; // S/m, 0 for a perfect conductor
    bool extendedKernel = false;
    // Impedance ratio of the matching between antenna and a 50 Ω line (49 for 49:1); 0 when
    // it is adjusted to the feed-point resistance (gamma match, coupling loop).
    double matchRatio = 1;
    bool matchTunesReactance = false; // the match also cancels the reactance
    std::vector<AntennaNote> notes;
    double loss = 0; // Ω, with IdealGroundWithLoss

    int segmentCount() const;
    double lowest() const;
};

// The most segments a model may have: more take the engine minutes.
constexpr int kMaxAntennaSegments = 2000;

// Reads and checks every value of a template: given ones and defaults at the given (or the
// template's) frequency. False with the reason for the first value that is wrong.
bool readAntennaValues(const AntennaTemplate& tmpl, const AntennaValues& given, AntennaInput& input,
                       AntennaValues& all, AntennaError& error);

// Builds the model of template `key` from the given values: wires cut into segments within
// NEC's rules and checked against them. `fineness` 2 makes every segment about half as long
// (for a convergence check). False with the reason when nothing can be written.
bool buildAntenna(const std::string& key, const AntennaValues& given, AntennaModel& model,
                  AntennaError& error, double fineness = 1.0);

// The segments of a model as NEC numbers them, and what the rules need to know of it.
std::vector<NecSegment> antennaSegments(const AntennaModel& model);
NecModelContext antennaContext(const AntennaModel& model);

enum class AntennaDeckKind
{
    Plain,    // the model, executed once: what the engine prints for the feed point
    Pattern,  // with the radiation pattern for the gain
    FreeSpace // the same wires without ground, with their pattern
};
// The NEC2 deck of a model; its comment names the template and every value.
std::string writeAntennaDeck(const AntennaModel& model,
                             AntennaDeckKind kind = AntennaDeckKind::Plain);

// A value as the templates read it back exactly: the shortest such decimal, with a point.
std::string antennaNumberText(double v);

// A template as one line: its key, then every parameter as key=default, its unit after a
// blank, the choices of a choice in parentheses; fields apart by tabs.
std::string antennaTemplateLine(const AntennaTemplate& tmpl);

// What the engine says about a model.
struct AntennaAnalysis
{
    double resistance = 0; // Ω at the source
    double reactance = 0;
    double swr = 0;        // on 50 Ω after the model's matching
    double matchRatio = 0; // the ratio that SWR assumes
    NecPatternMaximum ground;
    bool hasFreeSpace = false; // false for models standing on the ground
    NecPatternMaximum freeSpace;
};

enum class AntennaRunProblem
{
    None,
    Cancelled,
    EngineFailed, // the runner's error says why
    NoFeedPoint,  // the output has no input parameters
    NoPattern     // the output has no radiation pattern
};

// Runs the engine on the model with its pattern, and without ground, at once (two short runs
// in parallel). Progress 0..1; returning false cancels.
AntennaRunProblem analyseAntenna(const std::string& engine, const AntennaModel& model,
                                 AntennaAnalysis& analysis, NecRunError& engineError,
                                 const std::function<bool(double)>& progress = {});

// A column's antenna as the user described it, and what the engine said of it. It travels
// with the near field computed from it and is kept in the project beside the deck, so the
// printout can name the template, its values, impedance, SWR and gain without a new run.
struct AntennaDescription
{
    std::string key;      // the template's key; empty for a deck the user chose
    AntennaValues values; // every value the model was built from
    bool analysed = false;
    AntennaAnalysis analysis;

    bool empty() const { return key.empty(); }
};
