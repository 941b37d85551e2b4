// The antenna templates: their parameters, defaults and how given values are read.
#include <algorithm>
#include <charconv>

#include "antenna_internal.h"

using namespace antenna;

namespace
{
// One soil: its key is a choice of "boden", and its constants become the defaults of "er" and
// "sigma" when that soil is chosen.
struct GroundKind
{
    const char* key;
    double permittivity;
    double conductivity; // S/m
};
// Ideal ground has no constants; the others are the usual figures for such soil.
const GroundKind kGrounds[] = {{"ideal", 1, 0},
                               {"durchschnitt", 13, 0.005},
                               {"schlecht", 5, 0.001},
                               {"gut", 20, 0.03},
                               {"salzwasser", 81, 5}};

// An empty fallback means there is no fixed default: the value must be given or come from the
// template's defaults function, or else readValue refuses the empty text as NotANumber.
AntennaParam number(const char* key, const char* unit, double min, double max,
                    const char* fallback = "")
{
    AntennaParam p;
    p.key = key;
    p.kind = AntennaParam::NUMBER;
    p.unit = unit;
    p.min = min;
    p.max = max;
    p.fallback = fallback;
    return p;
}

// A number that readValue accepts only when it is whole: "4.0" passes, "3.5" does not.
AntennaParam count(const char* key, double min, double max, const char* fallback)
{
    AntennaParam p = number(key, "", min, max, fallback);
    p.kind = AntennaParam::COUNT;
    return p;
}

// The first choice serves as the fallback, so the list must not be empty. A caller that replaces
// the fallback must pick one of the choices, since defaults pass the same check as given values.
AntennaParam choice(const char* key, std::vector<std::string> choices)
{
    AntennaParam p;
    p.key = key;
    p.kind = AntennaParam::CHOICE;
    p.choices = std::move(choices);
    p.fallback = p.choices.front();
    return p;
}

AntennaParam text(const char* key, const char* fallback)
{
    AntennaParam p;
    p.key = key;
    p.kind = AntennaParam::TEXT;
    p.fallback = fallback;
    return p;
}

// Lengths of an antenna may be anything above zero; a millimetre is the least that means one.
const double kLeast = 0.001;
const double kLongest = 10000;

// Puts the frequency before the template's own parameters and the shared ones after them. This is
// only the order of listing; readingOrder decides when each is read. The wire is a diameter in
// millimetres.
std::vector<AntennaParam> withCommon(double mhz, std::vector<AntennaParam> own,
                                     const char* wire = "2", const char* material = "kupfer")
{
    std::vector<AntennaParam> all{number("mhz", "MHz", 0.1, 3000, formatNumber(mhz, 6).c_str())};
    all.insert(all.end(), own.begin(), own.end());
    std::vector<std::string> grounds;
    for (const GroundKind& g : kGrounds)
        grounds.push_back(g.key);
    AntennaParam ground = choice("boden", grounds);
    ground.fallback = "durchschnitt";
    all.push_back(ground);
    all.push_back(number("er", "", 1, 100));
    all.push_back(number("sigma", "S/m", 0, 100));
    all.push_back(number("draht", "mm", kLeast, 1000, wire));
    // These keys must match kMaterials in antenna_model.cpp, where setCommon looks them up; a key
    // absent there would leave the wire's conductivity unset.
    AntennaParam metal = choice("material", {"kupfer", "aluminium", "stahl"});
    metal.fallback = material;
    all.push_back(metal);
    // The impedance ratio of the match. Zero stands for a match adjusted to the antenna:
    // analyseAntenna then takes the ratio from the computed resistance over 50.
    all.push_back(number("anpassung", "", 0, 100, "1"));
    return all;
}

AntennaParam height(const char* fallback)
{
    return number("hoehe", "m", 0, 1000, fallback);
}

AntennaParam direction()
{
    return number("richtung", "°", -360, 360, "0");
}

// Defaults every template shares: the ground's constants follow the ground chosen.
double commonDefault(const std::string& key, const AntennaInput& in)
{
    // Relies on "boden" having been read already. With "gut", "er" becomes 20 and "sigma" 0.03.
    if (key == "er" || key == "sigma")
        for (const GroundKind& g : kGrounds)
            if (in.text("boden") == g.key)
                return key == "er" ? g.permittivity : g.conductivity;
    // Not a number, which callers test with isnan; the parameter's fixed fallback is used then.
    return kNoDefault;
}

// Half a wavelength shortened to resonance for the wire's thickness; needs the wavelength and
// "draht" to be set. At 14.2 MHz with 2 mm wire, λ/2 is 10.556 m and the factor 0.9706, which
// gives 10.25 m.
double halfWave(const AntennaInput& in)
{
    return resonantFactor(in.lambda, in.number("draht") / 1000.0) * in.lambda / 2;
}

double wireDefault(const std::string& key, const AntennaInput& in, double matching)
{
    if (key == "laenge")
        return halfWave(in);
    if (key == "anpassung")
        return matching;
    return kNoDefault;
}

double invertedVDefault(const std::string& key, const AntennaInput& in)
{
    const double leg = in.number("laenge") / 2;
    if (key == "ende")
        return in.number("hoehe") - leg * std::sin(in.number("winkel") * kPi / 180);
    return wireDefault(key, in, 1);
}

// A lengthInWavelengths of zero selects the resonant half wave; 0.42 at 7.1 MHz gives 17.73 m. The
// far end defaults to the feed's height, so the wire runs level.
double endFedDefault(const std::string& key, const AntennaInput& in, double matching,
                     double lengthInWavelengths)
{
    if (key == "laenge")
        return lengthInWavelengths > 0 ? lengthInWavelengths * in.lambda : halfWave(in);
    if (key == "ende")
        return in.number("hoehe");
    // A short counterpoise, a twentieth of the wavelength, as end-fed antennas are sold.
    if (key == "gegengewicht")
        return 0.05 * in.lambda;
    return wireDefault(key, in, matching);
}

// Radiator and radials default to a resonant quarter wave. At 145 MHz the radials are about 0.49 m
// and the height stays at 10 m; at 3.5 MHz they are about 20.9 m, drop 14.8 m at 45°, and the
// height becomes about 17.3 m.
double verticalDefault(const std::string& key, const AntennaInput& in)
{
    if (key == "laenge" || key == "radiallaenge")
        return halfWave(in) / 2;
    // High enough that sloping radials stay well above the ground at every band.
    if (key == "hoehe")
        return std::max(
            10.0, in.number("radiallaenge") * std::sin(in.number("neigung") * kPi / 180) + 2.5);
    return kNoDefault;
}

// Full-wave loops resonate a little above one wavelength of wire (found with nec2c for thin
// wire in free space).
double loopDefault(const std::string& key, const AntennaInput& in, double perimeter)
{
    if (key == "umfang")
        return perimeter * in.lambda;
    if (key == "anpassung")
        return 2;
    return kNoDefault;
}

// The capacitance is scaled from farads to the parameter's picofarads. It depends on the diameter,
// so "durchmesser" has to stand before "kondensator" in the template. A match of zero lets
// analyseAntenna adapt the ratio to the resistance.
double magneticLoopDefault(const std::string& key, const AntennaInput& in)
{
    if (key == "kondensator")
        return magneticLoopCapacitance(in.mhz, in.number("durchmesser"),
                                       in.number("draht") / 1000) *
               1e12;
    if (key == "anpassung")
        return 0;
    return kNoDefault;
}

AntennaTemplate make(const char* key, double mhz, std::vector<AntennaParam> params,
                     std::function<double(const std::string&, const AntennaInput&)> defaults,
                     std::function<bool(const AntennaInput&, AntennaModel&, AntennaError&)> build,
                     const char* wire = "2", const char* material = "kupfer")
{
    AntennaTemplate t;
    t.key = key;
    t.mhz = mhz;
    t.params = withCommon(mhz, std::move(params), wire, material);
    t.defaults = std::move(defaults);
    t.build = std::move(build);
    return t;
}

// "hoehe" must precede "ende", whose default copies it.
std::vector<AntennaParam> endFedParams()
{
    return {number("laenge", "m", kLeast, kLongest), height("8"), number("ende", "m", 0, 1000),
            direction(), number("gegengewicht", "m", kLeast, kLongest)};
}

// All six lengths and five distances exist whatever the element count is. Their fallbacks are
// empty, so yagiDefault has to supply a number for each one not given, even beyond the count.
// Distances start at a2.
std::vector<AntennaParam> yagiParams()
{
    std::vector<AntennaParam> p{count("elemente", 2, 6, "3")};
    for (int i = 1; i <= 6; ++i)
        p.push_back(number(("l" + std::to_string(i)).c_str(), "m", kLeast, kLongest));
    for (int i = 2; i <= 6; ++i)
        p.push_back(number(("a" + std::to_string(i)).c_str(), "m", kLeast, kLongest));
    p.push_back(height("12"));
    p.push_back(direction());
    p.push_back(choice("polarisation", {"horizontal", "vertikal"}));
    return p;
}

// Within each template the order of parameters matters: a default can only use values listed
// before it, or the shared ones, which are read first.
std::vector<AntennaTemplate> makeTemplates()
{
    std::vector<AntennaTemplate> t;
    t.push_back(make(
        "dipol", 14.2, {number("laenge", "m", kLeast, kLongest), height("10"), direction()},
        [](const std::string& k, const AntennaInput& in) { return wireDefault(k, in, 1); },
        buildDipole));
    t.push_back(
        make("invertedv", 7.1,
             {number("laenge", "m", kLeast, kLongest), height("10"),
              number("winkel", "°", 0, 89, "30"), number("ende", "m", 0, 1000), direction()},
             invertedVDefault, buildInvertedV));
    t.push_back(make(
        "ocf", 3.65,
        {number("laenge", "m", kLeast, kLongest), number("speisepunkt", "%", 1, 50, "33"),
         height("10"), direction()},
        [](const std::string& k, const AntennaInput& in) { return wireDefault(k, in, 4); },
        buildOffCentre));
    t.push_back(make(
        "efhw", 7.1, endFedParams(),
        [](const std::string& k, const AntennaInput& in) { return endFedDefault(k, in, 49, 0); },
        buildEndFed));
    // A random wire for a 9:1 transformer: 0.42 wavelengths, away from the half-wave whose
    // high impedance such a transformer cannot match, where it comes near 450 Ω.
    t.push_back(make(
        "endfed", 7.1, endFedParams(),
        [](const std::string& k, const AntennaInput& in) { return endFedDefault(k, in, 9, 0.42); },
        buildEndFed));
    // "hoehe" comes after "radiallaenge" and "neigung" because its default is worked out from
    // both.
    t.push_back(
        make("vertikal", 145,
             {number("laenge", "m", kLeast, kLongest), count("radiale", 1, 16, "4"),
              number("radiallaenge", "m", kLeast, kLongest), number("neigung", "°", 0, 89, "45"),
              height(""), number("verlust", "Ohm", 0, 1000, "15"), direction()},
             verticalDefault, buildVertical));
    t.push_back(make(
        "delta", 14.2,
        {number("umfang", "m", kLeast, kLongest), choice("spitze", {"oben", "unten"}),
         choice("speisung", {"unten", "seite"}), height("8"), direction()},
        [](const std::string& k, const AntennaInput& in) { return loopDefault(k, in, 1.063); },
        buildDelta));
    t.push_back(make(
        "quad", 14.2,
        {number("umfang", "m", kLeast, kLongest), choice("speisung", {"unten", "seite"}),
         height("8"), direction()},
        [](const std::string& k, const AntennaInput& in) { return loopDefault(k, in, 1.054); },
        buildQuad));
    t.push_back(make("yagi", 14.2, yagiParams(), yagiDefault, buildYagi, "20", "aluminium"));
    t.push_back(make("magloop", 7.1,
                     {number("durchmesser", "m", kLeast, 100, "1"),
                      number("kondensator", "pF", 0.001, 1e6), height("3"), direction()},
                     magneticLoopDefault, buildMagneticLoop, "22"));
    // The default feed, 0 0 10, is the midpoint between the second and third default points.
    t.push_back(make(
        "frei", 14.2,
        {text("punkte", "-4.8 0 8.5; -2 0 10; 2 0 10; 4.8 0 8.5"), text("linien", ""),
         text("speisung", "0 0 10")},
        [](const std::string&, const AntennaInput&) { return kNoDefault; }, buildFreeWires));
    for (AntennaTemplate& each : t)
    {
        // The shared defaults come first; a template's own can still overrule them.
        auto own = each.defaults;
        // The template's own function is asked first, and commonDefault only where it has no
        // answer. It is captured as a copy: a reference to the member being replaced would make
        // the new function call itself.
        each.defaults = [own](const std::string& k, const AntennaInput& in) {
            const double v = own(k, in);
            return std::isnan(v) ? commonDefault(k, in) : v;
        };
    }
    return t;
}

// Four significant digits: a default length to the centimetre at HF, a millimetre at UHF.
std::string formatDefault(double v)
{
    return formatNumber(v, 4);
}

// Strips spaces and tabs only; a text of nothing else becomes empty.
std::string trimmed(const std::string& s)
{
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    const std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// One value: its text (given or default) read and checked against the parameter.
bool readValue(const AntennaParam& p, const std::string& raw, AntennaInput& in, AntennaError& error)
{
    const std::string text = trimmed(raw);
    // Free text is stored without a check here, so what it means is left to the template's build
    // function.
    if (p.kind == AntennaParam::TEXT)
    {
        in.texts[p.key] = text;
        return true;
    }
    if (p.kind == AntennaParam::CHOICE)
    {
        // The match is exact, including upper and lower case.
        if (std::find(p.choices.begin(), p.choices.end(), text) == p.choices.end())
        {
            error.problem = AntennaProblem::UnknownChoice;
            error.key = p.key;
            error.text = text;
            return false;
        }
        in.texts[p.key] = text;
        return true;
    }
    std::string s = text;
    // A decimal comma is accepted: "14,2" reads as 14.2. A comma is no thousands separator, so
    // "1,000" is 1.
    std::replace(s.begin(), s.end(), ',', '.');
    double v = 0;
    // from_chars does not take a leading plus, so it is skipped; a lone "+" is kept and fails
    // below.
    const char* b = s.data() + (s.size() > 1 && s[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(b, s.data() + s.size(), v);
    // The whole text must be used up, so "10 m" is refused. from_chars also reads "inf" and "nan";
    // they have to be stopped here, because a NaN would pass both range comparisons below.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v) ||
        (p.kind == AntennaParam::COUNT && v != std::floor(v)))
    {
        error.problem = AntennaProblem::NotANumber;
        error.key = p.key;
        error.text = text;
        return false;
    }
    // Both limits are themselves allowed.
    if (v < p.min || v > p.max)
    {
        error.problem = AntennaProblem::OutOfRange;
        error.key = p.key;
        error.value = v;
        error.min = p.min;
        error.max = p.max;
        return false;
    }
    in.numbers[p.key] = v;
    return true;
}

// The frequency first, then the values every template has (lengths follow the wire), then
// the template's own in their order.
std::vector<const AntennaParam*> readingOrder(const AntennaTemplate& t)
{
    // "boden" must come before "er" and "sigma", and "draht" before any length computed with
    // halfWave. As "anpassung" is read here too, its default cannot depend on the template's own
    // values.
    static const char* const kFirst[] = {"mhz",   "boden",    "er",       "sigma",
                                         "draht", "material", "anpassung"};
    std::vector<const AntennaParam*> order;
    for (const char* k : kFirst)
        for (const AntennaParam& p : t.params)
            if (p.key == k)
                order.push_back(&p);
    // Compares addresses within t.params, so the result is valid only as long as the template is.
    for (const AntennaParam& p : t.params)
        if (std::find(order.begin(), order.end(), &p) == order.end())
            order.push_back(&p);
    return order;
}
} // namespace

// A value not read yet gives NaN. It carries through plain arithmetic in a default, which then
// counts as no default.
double AntennaInput::number(const std::string& key) const
{
    const auto it = numbers.find(key);
    return it == numbers.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
}

// Returns a reference, so a missing key needs a static string to refer to. Callers cannot tell a
// missing text from an empty one.
const std::string& AntennaInput::text(const std::string& key) const
{
    static const std::string kNone;
    const auto it = texts.find(key);
    return it == texts.end() ? kNone : it->second;
}

// Tells a value the caller supplied from one filled in by default, which numbers and texts do not
// show.
bool AntennaInput::isGiven(const std::string& key) const
{
    return std::find(given.begin(), given.end(), key) != given.end();
}

// Built once, on first use, and not changed afterwards, so pointers from findAntennaTemplate stay
// valid.
const std::vector<AntennaTemplate>& antennaTemplates()
{
    static const std::vector<AntennaTemplate> s_Templates = makeTemplates();
    return s_Templates;
}

const AntennaTemplate* findAntennaTemplate(const std::string& key)
{
    for (const AntennaTemplate& t : antennaTemplates())
        if (t.key == key)
            return &t;
    return nullptr;
}

// Clears what input and all held before, except the fineness, which the caller sets beforehand. On
// failure it returns false with error filled in and both left partly filled.
bool readAntennaValues(const AntennaTemplate& tmpl, const AntennaValues& given, AntennaInput& input,
                       AntennaValues& all, AntennaError& error)
{
    const double fine = input.fineness;
    input = AntennaInput();
    input.fineness = fine;
    all.clear();
    for (const auto& g : given)
    {
        // An unknown key is an error, so that a misspelt parameter does not silently leave its
        // default in force.
        const bool known = std::any_of(tmpl.params.begin(), tmpl.params.end(),
                                       [&](const AntennaParam& p) { return p.key == g.first; });
        if (!known)
        {
            error.problem = AntennaProblem::UnknownParameter;
            error.key = g.first;
            return false;
        }
        input.given.push_back(g.first);
    }
    for (const AntennaParam* p : readingOrder(tmpl))
    {
        // A value given as empty text still counts as given: it does not bring back the default,
        // and for a number it is an error.
        const auto it = given.find(p->key);
        std::string text;
        if (it != given.end())
            text = it->second;
        else
        {
            // Only numbers have computed defaults; choices and texts go straight to their
            // fallback.
            const double v = p->kind == AntennaParam::NUMBER || p->kind == AntennaParam::COUNT
                                 ? tmpl.defaults(p->key, input)
                                 : kNoDefault;
            // A computed default is turned into rounded text and read back, so the model uses
            // exactly the figure reported: 10.246 becomes 10.25. It also has to pass the range
            // check.
            text = std::isnan(v) ? p->fallback : formatDefault(v);
        }
        if (!readValue(*p, text, input, error))
            return false;
        all[p->key] = trimmed(text);
        // The wavelength is needed by the defaults that follow, so it is set as soon as the
        // frequency is read. The parameter's minimum of 0.1 rules out a division by zero.
        if (p->key == "mhz")
        {
            input.mhz = input.number("mhz");
            input.lambda = kSpeedOfLight / input.mhz;
        }
    }
    return true;
}

// Without a precision, to_chars writes the shortest text that reads back as the same double. The
// comparison turns a negative zero into "0".
std::string antennaNumberText(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v == 0 ? 0.0 : v);
    return std::string(buf, r.ptr);
}

// Reads the template with nothing given to obtain its defaults, then lists them separated by tabs,
// as in "dipol", "mhz=14.2 MHz", "laenge=10.25 m". Choices follow in brackets, divided by bars.
std::string antennaTemplateLine(const AntennaTemplate& tmpl)
{
    AntennaInput in;
    AntennaValues all;
    AntennaError error;
    readAntennaValues(tmpl, AntennaValues(), in, all, error);
    std::string line = tmpl.key;
    for (const AntennaParam& p : tmpl.params)
    {
        line += '\t' + p.key + '=' + all[p.key];
        if (!p.unit.empty())
            line += ' ' + p.unit;
        if (p.kind == AntennaParam::CHOICE)
        {
            std::string list;
            for (const std::string& c : p.choices)
                list += (list.empty() ? "" : "|") + c;
            line += " (" + list + ')';
        }
    }
    return line;
}

std::string antenna::formatNumber(double v, int digits)
{
    char buf[64];
    // Rounding residue such as 6e-17 and negative zero are written as "0". The general format
    // drops trailing zeros and changes to an exponent for large values: 12345.6 at four digits is
    // "1.235e+04".
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v) < 1e-12 ? 0.0 : v,
                                 std::chars_format::general, digits);
    return std::string(buf, r.ptr);
}

// Both arguments must be in the same unit. The logarithm is held at 4 or more, which applies below
// λ/d of about 55 and keeps the divisor away from zero; the factor is then 0.902.
double antenna::resonantFactor(double lambda, double diameter)
{
    // 1 - 0.221 / (ln(λ/d) - 1.74), fitted to the resonant length nec2c finds for a centre-fed
    // wire in free space over λ/d from 300 to 40000; kept finite for absurdly thick wire.
    const double x = std::max(4.0, std::log(lambda / std::max(diameter, 1e-9)));
    return 1.0 - 0.221 / (x - 1.74);
}

// Joins three wires end to end and feeds the middle one. Its single segment is fixed here, so
// cutSegments leaves it alone and placeOn puts the source on segment 1.
void antenna::addFedChain(AntennaModel& model, const double a[3], const double b[3],
                          const double c[3], const double d[3], double radius)
{
    addWire(model, a, b, radius);
    model.source.wire = addWire(model, b, c, radius, 1);
    model.source.at = 0.5;
    addWire(model, c, d, radius);
}

// Always returns false, so that a build function can fill in the error and fail in one return
// statement.
bool antenna::impossible(AntennaError& error, const std::string& key, double value)
{
    error.problem = AntennaProblem::Impossible;
    error.key = key;
    error.value = value;
    return false;
}

// Returns the wire's index from zero; the deck's tag is one higher. A positive segment count is
// kept as it is, while zero leaves the cutting to cutSegments. Length is not checked here:
// buildAntenna reports a wire of zero length afterwards.
int antenna::addWire(AntennaModel& model, const double p[3], const double q[3], double radius,
                     int segments)
{
    AntennaWire w;
    for (int k = 0; k < 3; ++k)
    {
        w.a[k] = p[k];
        w.b[k] = q[k];
    }
    w.radius = radius;
    w.segments = segments;
    model.wires.push_back(w);
    return int(model.wires.size()) - 1;
}
