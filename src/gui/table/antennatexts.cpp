// The German words for antenna templates and modelling rules.
#include "antennatexts.h"

#include <cmath>
#include <cstdlib>

#include <wx/intl.h>

namespace
{
// A measure as the user reads it: up to four significant digits, decimal comma; rounding
// noise of a distance of nothing shown as 0.
wxString shown(double v)
{
    // Whole numbers of five digits and more in full: "10000", not "1e+04".
    wxString s = std::fabs(v) >= 1e4 ? wxString::Format("%.0f", v)
                                     : wxString::Format("%.4g", std::fabs(v) < 1e-9 ? 0.0 : v);
    // printf takes its decimal mark from the C locale, so a dot is replaced here; where the locale
    // already writes a comma, this line finds nothing to do. 0.0051234 comes out as "0,005123" and
    // 12345.6 as "12346".
    s.Replace(".", ",");
    return s;
}

// Gains, impedances and ratios to a tenth, with the decimal comma.
wxString germanGain(double v)
{
    // Without the cut to zero, a slightly negative value such as -0.04 would print as "-0,0".
    wxString s = wxString::Format("%.1f", std::fabs(v) < 0.05 ? 0.0 : v);
    s.Replace(".", ",");
    return s;
}

// Keys and the user's own texts are UTF-8 in the model's structures. This is also the fallback
// wherever a table has no label, so an unlabelled key still shows up as itself.
wxString key(const std::string& k)
{
    return wxString::FromUTF8(k);
}

// The segment a finding names, and how many more break the same rule.
wxString where(const ModelFinding& f)
{
    // The count includes the named segment, hence the minus one: a count of 3 reads "und 2
    // weitere". A count of 0 or 1 names the segment alone.
    if (f.count > 1)
        return wxString::Format(_(L"Segment %d (und %d weitere)"), f.segment, f.count - 1);
    return wxString::Format(_(L"Segment %d"), f.segment);
}

// Rules on one segment: where it is, the value found and its limit, in metres.
struct SegmentRule
{
    // The key modelHintText searches by; a hint without a row here is handled by its switch.
    ModelHint hint;
    // Must hold exactly three %s, filled in this order: the text from where(), the value found,
    // the limit. A translation has to keep the same three in the same order.
    const wchar_t* format;
};
// wxTRANSLATE only marks the texts for the catalogue. They are stored untranslated and go through
// wxGetTranslation when a message is built, so the language may be set after this table exists.
// Each hint has one row, so the order of rows does not matter.
const SegmentRule kSegmentRules[] = {
    {ModelHint::SegmentTooShort,
     wxTRANSLATE(L"%s ist kürzer als ein Tausendstel der Wellenlänge (%s m statt "
                 L"mindestens %s m): dort rechnet NEC2 ungenau.")},
    {ModelHint::SegmentTooThick,
     wxTRANSLATE(L"%s ist kürzer als zwei Drahtradien (%s m statt mindestens %s m): "
                 L"so dicke Drähte kann NEC2 nicht rechnen.")},
    {ModelHint::SegmentTooLong,
     wxTRANSLATE(L"%s ist länger als ein Zehntel der Wellenlänge (%s m, höchstens "
                 L"%s m): die Ströme werden nicht aufgelöst.")},
    {ModelHint::SegmentLong,
     wxTRANSLATE(L"%s ist länger als ein Zwanzigstel der Wellenlänge (%s m, "
                 L"empfohlen höchstens %s m): das Ergebnis wird ungenau.")},
    {ModelHint::SegmentThick,
     wxTRANSLATE(L"%s ist kürzer als acht Drahtradien (%s m statt %s m): dafür "
                 L"braucht NEC2 den erweiterten Kern (EK-Karte).")},
    {ModelHint::NearGround, wxTRANSLATE(L"%s ist nur %s m über dem realen Boden; NEC2 braucht "
                                        L"mindestens %s m.")},
    {ModelHint::CoarseGround,
     wxTRANSLATE(L"%s ist %s m über dem Boden, der nach dem Reflexionsverfahren "
                 L"(GN 0) gerechnet wird; das gilt erst ab %s m, genauer ist das "
                 L"Sommerfeld-Verfahren (GN 2).")},
};
// A key with its untranslated text; lookUp translates it on the way out.
struct Label
{
    const char* key;
    const wchar_t* text;
};

// The templates: their place in the list, then the short name a column's antenna gets.
const Label kTemplates[] = {
    {"dipol", wxTRANSLATE(L"Halbwellendipol, horizontal")},
    {"invertedv", wxTRANSLATE(L"Inverted V")},
    {"ocf", wxTRANSLATE(L"Außermittig gespeister Dipol (OCF, Windom)")},
    {"efhw", wxTRANSLATE(L"Endgespeiste Halbwelle (EFHW)")},
    {"endfed", wxTRANSLATE(L"Endgespeister Langdraht")},
    {"vertikal", wxTRANSLATE(L"Vertikal λ/4 mit Radials")},
    {"delta", wxTRANSLATE(L"Delta-Loop (Ganzwellenschleife)")},
    {"quad", wxTRANSLATE(L"Quad-Loop (Ganzwellenschleife)")},
    {"yagi", wxTRANSLATE(L"Yagi (2 bis 6 Elemente)")},
    {"magloop", wxTRANSLATE(L"Magnetische Ringantenne (Magnetic Loop)")},
    {"frei", wxTRANSLATE(L"Freie Drähte (Punkte in Metern)")},
};
// Carries the same eleven keys as kTemplates. A template added to one table but not the other
// would be shown by its raw key where the row is missing.
const Label kShortNames[] = {
    {"dipol", wxTRANSLATE(L"Dipol")},       {"invertedv", wxTRANSLATE(L"Inverted V")},
    {"ocf", wxTRANSLATE(L"OCF-Dipol")},     {"efhw", wxTRANSLATE(L"EFHW")},
    {"endfed", wxTRANSLATE(L"Langdraht")},  {"vertikal", wxTRANSLATE(L"Vertikal")},
    {"delta", wxTRANSLATE(L"Delta-Loop")},  {"quad", wxTRANSLATE(L"Quad-Loop")},
    {"yagi", wxTRANSLATE(L"Yagi")},         {"magloop", wxTRANSLATE(L"Magnetic Loop")},
    {"frei", wxTRANSLATE(L"Drahtantenne")},
};

// A label for a key within a scope: a parameter of a template (null: of every template), or
// a choice of a parameter.
struct ScopedLabel
{
    // In kParams the template's key, or null for every template; in kChoices the parameter's key.
    const char* scope;
    // The parameter's key in kParams, the choice's key in kChoices.
    const char* key;
    const wchar_t* text;
};
// Parameters whose label depends on the template come before the general ones.
const ScopedLabel kParams[] = {
    {"invertedv", "hoehe", wxTRANSLATE(L"Höhe der Spitze")},
    {"invertedv", "ende", wxTRANSLATE(L"Höhe der Enden")},
    {"efhw", "hoehe", wxTRANSLATE(L"Höhe am Speisepunkt")},
    {"efhw", "ende", wxTRANSLATE(L"Höhe am anderen Ende")},
    {"endfed", "hoehe", wxTRANSLATE(L"Höhe am Speisepunkt")},
    {"endfed", "ende", wxTRANSLATE(L"Höhe am anderen Ende")},
    {"vertikal", "hoehe", wxTRANSLATE(L"Höhe des Fußpunkts")},
    {"vertikal", "laenge", wxTRANSLATE(L"Länge des Strahlers")},
    {"delta", "hoehe", wxTRANSLATE(L"Höhe der Unterkante")},
    {"quad", "hoehe", wxTRANSLATE(L"Höhe der Unterkante")},
    {"frei", "speisung", wxTRANSLATE(L"Speisepunkt (x y z)")},
    {nullptr, "mhz", wxTRANSLATE(L"Frequenz")},
    {nullptr, "laenge", wxTRANSLATE(L"Drahtlänge")},
    {nullptr, "hoehe", wxTRANSLATE(L"Höhe über Grund")},
    {nullptr, "richtung", wxTRANSLATE(L"Richtung (Azimut)")},
    {nullptr, "winkel", wxTRANSLATE(L"Neigung der Schenkel")},
    {nullptr, "speisepunkt", wxTRANSLATE(L"Speisepunkt vom Ende")},
    {nullptr, "gegengewicht", wxTRANSLATE(L"Gegengewicht")},
    {nullptr, "radiale", wxTRANSLATE(L"Zahl der Radials")},
    {nullptr, "radiallaenge", wxTRANSLATE(L"Länge der Radials")},
    {nullptr, "neigung", wxTRANSLATE(L"Neigung der Radials")},
    {nullptr, "verlust", wxTRANSLATE(L"Verlustwiderstand")},
    {nullptr, "umfang", wxTRANSLATE(L"Umfang")},
    {nullptr, "spitze", wxTRANSLATE(L"Spitze")},
    {nullptr, "speisung", wxTRANSLATE(L"Speisung")},
    {nullptr, "elemente", wxTRANSLATE(L"Zahl der Elemente")},
    {nullptr, "polarisation", wxTRANSLATE(L"Polarisation")},
    {nullptr, "durchmesser", wxTRANSLATE(L"Durchmesser der Schleife")},
    {nullptr, "kondensator", wxTRANSLATE(L"Abstimmkondensator")},
    {nullptr, "punkte", wxTRANSLATE(L"Punkte (x y z; …)")},
    {nullptr, "linien", wxTRANSLATE(L"Drähte (Punktnummern, etwa 1-2-3)")},
    {nullptr, "boden", wxTRANSLATE(L"Boden")},
    {nullptr, "er", wxTRANSLATE(L"Permittivität εr")},
    {nullptr, "sigma", wxTRANSLATE(L"Leitfähigkeit σ")},
    {nullptr, "draht", wxTRANSLATE(L"Drahtdurchmesser")},
    {nullptr, "material", wxTRANSLATE(L"Material")},
    {nullptr, "anpassung", wxTRANSLATE(L"Anpassung auf 50 Ω")},
};

// The scope keeps equal words of different parameters apart: "unten" exists for both "spitze" and
// "speisung" and may be translated or changed separately. No row is general here, so a choice is
// found only under its own parameter.
const ScopedLabel kChoices[] = {
    {"boden", "ideal", wxTRANSLATE(L"ideal leitend")},
    {"boden", "durchschnitt", wxTRANSLATE(L"durchschnittlicher Boden (εr 13, σ 0,005 S/m)")},
    {"boden", "schlecht", wxTRANSLATE(L"schlechter Boden / Stadt")},
    {"boden", "gut", wxTRANSLATE(L"sehr guter Boden")},
    {"boden", "salzwasser", wxTRANSLATE(L"Salzwasser")},
    {"material", "kupfer", wxTRANSLATE(L"Kupfer")},
    {"material", "aluminium", wxTRANSLATE(L"Aluminium")},
    {"material", "stahl", wxTRANSLATE(L"Stahl")},
    {"spitze", "oben", wxTRANSLATE(L"oben")},
    {"spitze", "unten", wxTRANSLATE(L"unten")},
    {"speisung", "unten", wxTRANSLATE(L"unten")},
    {"speisung", "seite", wxTRANSLATE(L"seitlich")},
    {"polarisation", "horizontal", wxTRANSLATE(L"horizontal")},
    {"polarisation", "vertikal", wxTRANSLATE(L"vertikal")},
};

// The first label for the key in the scope or for every scope; null where there is none.
template <size_t N>
const wchar_t* scoped(const ScopedLabel (&labels)[N], const std::string& scope,
                      const std::string& k)
{
    // The first match wins, which is why the order of kParams matters. "laenge" for "vertikal"
    // stops at "Länge des Strahlers", while for "dipol" it runs on to the general "Drahtlänge". A
    // general row placed first would hide the specific one. The pointer returned leads to the
    // untranslated text, so callers pass it to wxGetTranslation.
    for (const ScopedLabel& l : labels)
        if (k == l.key && (!l.scope || scope == l.scope))
            return l.text;
    // Null rather than the key, so that antennaParamLabel can still try its numbered labels before
    // it falls back.
    return nullptr;
}

// The table's size is deduced from the array, so rows can be added without changing a count
// elsewhere.
template <size_t N>
wxString lookUp(const Label (&labels)[N], const std::string& k)
{
    for (const Label& l : labels)
        if (k == l.key)
            return wxGetTranslation(l.text);
    return key(k);
}
} // namespace

wxString antennaTemplateLabel(const std::string& k)
{
    return lookUp(kTemplates, k);
}

wxString antennaShortName(const std::string& k)
{
    return lookUp(kShortNames, k);
}

// Tries the table first, then the numbered names, then the key itself. "l3" becomes "Länge Element
// 3" and "a2" becomes "Abstand Element 2". The numbered form is recognised by the key alone,
// whatever the template, so a two-character key of that shape in another template needs its own
// row in kParams to get a different label.
wxString antennaParamLabel(const std::string& templateKey, const std::string& paramKey)
{
    if (const wchar_t* label = scoped(kParams, templateKey, paramKey))
        return wxGetTranslation(label);
    // The Yagi's elements: lengths l1 … l6, spacings a2 … a6 from the element before.
    if (paramKey.size() == 2 && (paramKey[0] == 'l' || paramKey[0] == 'a') && paramKey[1] >= '1' &&
        paramKey[1] <= '6')
        return wxString::Format(
            paramKey[0] == 'l' ? _(L"Länge Element %c") : _(L"Abstand Element %c"), paramKey[1]);
    return key(paramKey);
}

// A choice's words depend on its parameter but not on the template, so a ground or material reads
// the same for every antenna.
wxString antennaChoiceLabel(const std::string& paramKey, const std::string& choice)
{
    if (const wchar_t* label = scoped(kChoices, paramKey, choice))
        return wxGetTranslation(label);
    return key(choice);
}

// Which fields of the error are read depends on the problem: value is a parameter's value in one
// case, a distance or a segment count in another. Parameters are named by their raw key here, not
// by the label from antennaParamLabel.
wxString antennaProblemText(const AntennaError& e)
{
    // There is no default branch: a problem without a case drops to the empty text at the end and
    // would reach the user as no message.
    switch (e.problem)
    {
    case AntennaProblem::None:
        return wxString();
    case AntennaProblem::UnknownTemplate:
        return wxString::Format(_(L"„%s“ ist keine Antennenvorlage."), key(e.key));
    case AntennaProblem::UnknownParameter:
        return wxString::Format(_(L"Die Antennenvorlage kennt keinen Wert „%s“."), key(e.key));
    case AntennaProblem::NotANumber:
        return wxString::Format(_(L"Für „%s“ ist „%s“ keine gültige Zahl."), key(e.key),
                                key(e.text));
    // The arguments follow the sentence: lower limit, upper limit, then the value given.
    case AntennaProblem::OutOfRange:
        return wxString::Format(_(L"„%s“ muss zwischen %s und %s liegen, nicht bei %s."),
                                key(e.key), shown(e.min), shown(e.max), shown(e.value));
    case AntennaProblem::UnknownChoice:
        return wxString::Format(_(L"Für „%s“ gibt es die Wahl „%s“ nicht."), key(e.key),
                                key(e.text));
    case AntennaProblem::BadPoints:
        // The feed point shares this problem with the list of points and must be told apart first.
        // Otherwise an empty feed point would be reported as too few wire points.
        if (e.key == "speisung")
            return wxString::Format(_(L"Der Speisepunkt „%s“ ist kein Punkt aus drei Zahlen "
                                      L"(x y z in Metern)."),
                                    key(e.text));
        // An empty text in the list of points stands for too few points, not for one that cannot
        // be read.
        if (e.text.empty())
            return _(L"Die Drähte brauchen mindestens zwei Punkte.");
        // The index is printed as it comes, with nothing added, so it has to match the point
        // numbers the user writes, as in "1-2-3".
        return wxString::Format(_(L"Punkt %d („%s“) ist nicht lesbar: ein Punkt sind drei Zahlen "
                                  L"x y z in Metern, Punkte durch „;“ getrennt."),
                                e.index, key(e.text));
    case AntennaProblem::BadWires:
        return wxString::Format(_(L"Draht %d ist nicht lesbar: Nummern vorhandener Punkte, mit "
                                  L"„-“ verbunden, etwa „1-2-3“; Drähte durch „;“ getrennt."),
                                e.index);
    case AntennaProblem::Impossible:
        return wxString::Format(_(L"„%s“ = %s passt nicht zu den übrigen Maßen: der Draht ist "
                                  L"zu kurz für diesen Höhenunterschied, oder Höhen und Winkel "
                                  L"widersprechen sich."),
                                key(e.key), shown(e.value));
    // Here the value is the distance in metres from the nearest wire.
    case AntennaProblem::FeedNotOnWire:
        return wxString::Format(_(L"Der Speisepunkt liegt %s m neben dem nächsten Draht; er muss "
                                  L"auf einem Draht liegen."),
                                shown(e.value));
    case AntennaProblem::ZeroLength:
        return wxString::Format(_(L"Draht %d hat keine Länge: seine Punkte liegen aufeinander."),
                                e.index);
    // Value and max are segment counts here; shown() writes 12000 in full rather than as a power
    // of ten.
    case AntennaProblem::TooManySegments:
        return wxString::Format(_(L"Das Modell bräuchte %s Segmente; mit mehr als %s rechnet "
                                  L"NEC2 zu lange."),
                                shown(e.value), shown(e.max));
    // The same words as for a hint about a user's deck, so a rule needs its text in one place
    // only.
    case AntennaProblem::RuleBroken:
        return modelHintText(e.finding);
    }
    return wxString();
}

// Rules that fit "segment, value, limit" come from the table; the switch holds those that need
// other arguments. For segment 12 alone with 0.01 m against 0.02 m, the table gives "Segment 12
// ist kürzer als … (0,01 m statt mindestens 0,02 m)".
wxString modelHintText(const ModelFinding& f)
{
    for (const SegmentRule& r : kSegmentRules)
        if (r.hint == f.hint)
            return wxString::Format(wxGetTranslation(r.format), where(f), shown(f.value),
                                    shown(f.limit));
    switch (f.hint)
    {
    // The value is the wire's number of segments. With 10 segments the middle falls on the joint
    // between the fifth and sixth; with 11 the sixth is centred on it.
    case ModelHint::FeedBesideCentre:
        return wxString::Format(_(L"Die Speisung liegt auf Segment %d neben der Mitte eines "
                                  L"Drahts mit gerader Segmentzahl (%s); bei ungerader Zahl "
                                  L"liegt sie genau in der Mitte."),
                                f.segment, shown(f.value));
    // The rule concerns a pair, so both segments are named directly and where() with its count is
    // not used. The value is the gap between them.
    case ModelHint::WiresNotJoined:
        return wxString::Format(_(L"Die Segmente %d und %d treffen sich fast (%s m Abstand), "
                                  L"sind für NEC2 aber nicht verbunden: Drahtenden müssen genau "
                                  L"aufeinander liegen."),
                                f.segment, f.other, shown(f.value));
    case ModelHint::WiresCross:
        return wxString::Format(_(L"Die Segmente %d und %d berühren oder kreuzen sich (%s m "
                                  L"Abstand)."),
                                f.segment, f.other, shown(f.value));
    // The value is a height, and its sign is kept: -0.5 reads "bis -0,5 m".
    case ModelHint::BelowGround:
        return wxString::Format(_(L"%s reicht unter den Boden (bis %s m)."), where(f),
                                shown(f.value));
    case ModelHint::OnGround:
        return wxString::Format(_(L"%s liegt auf dem Boden: Drähte auf oder im Boden kann NEC2 "
                                  L"nicht rechnen."),
                                where(f));
    // A new hint with neither a row nor a case ends here as an empty text.
    default:
        return wxString();
    }
}

// The model is needed only for the loss resistance; the other notes are fixed sentences.
wxString antennaNoteText(AntennaNote note, const AntennaModel& model)
{
    switch (note)
    {
    case AntennaNote::ExtendedKernel:
        return _(L"Die Drähte sind dick für ihre Segmente: NEC2 rechnet mit dem erweiterten "
                 L"Kern (EK).");
    // The loss is given in ohms and formatted like any other measure, so 12.5 reads "12,5 Ω".
    case AntennaNote::IdealGroundWithLoss:
        return wxString::Format(_(L"Der Strahler steht auf dem Boden. Radials auf oder im Boden "
                                  L"kann NEC2 nicht rechnen: gerechnet wird über ideal "
                                  L"leitendem Boden, die Verluste von Radials und Boden als "
                                  L"%s Ω in Reihe zur Speisung."),
                                shown(model.loss));
    case AntennaNote::ElevatedRadials:
        return _(L"Die Radials sind Drähte über dem Boden (erhöhte Radials).");
    case AntennaNote::TunedMatch:
        return _(L"Kondensator und Koppelschleife gelten als auf die Frequenz abgestimmt; die "
                 L"Koppelschleife ist nicht Teil des Modells.");
    }
    return wxString();
}

namespace
{
// Two ratios are involved: the model's says whether there is a fixed transformer at all (zero or
// less means a tuned match), the analysis's is the one printed.
wxString matchingText(const AntennaAnalysis& a, const AntennaModel& model)
{
    // A gamma match or coupling loop is set to the feed point's resistance.
    if (model.matchRatio <= 0)
        return _(L"nach einer auf den Speisepunkt abgestimmten Anpassung");
    // Compared with a tolerance because the ratio is a floating-point number. A ratio of 1 changes
    // nothing and is named as no transformer; 49 reads "nach 49:1-Übertrager".
    if (std::fabs(a.matchRatio - 1) < 1e-9)
        return _(L"ohne Übertrager");
    return wxString::Format(_(L"nach %s:1-Übertrager"), shown(a.matchRatio));
}

// A theta of 60° becomes an elevation of 30°. Both angles are rounded to whole degrees before
// shown(), which also turns a negative zero from the rounding into a plain 0.
wxString gainText(const NecPatternMaximum& g)
{
    // NEC counts theta from the zenith; a ham reads the elevation above the horizon.
    return wxString::Format(_(L"%s dBi (Erhebung %s°, Azimut %s°)"), germanGain(g.gain),
                            shown(std::round(90 - g.theta)), shown(std::round(g.phi)));
}
} // namespace

wxString antennaAnalysisText(const AntennaAnalysis& a, const AntennaModel& model)
{
    // The sign is chosen separately and the number formatted from its absolute value, so that it
    // can stand before the j: 72.3 and -12.5 give "72,3 Ω − j12,5 Ω".
    wxString text =
        wxString::Format(_(L"Impedanz am Speisepunkt: %s Ω %s j%s Ω"), germanGain(a.resistance),
                         a.reactance < 0 ? L"−" : L"+", germanGain(std::fabs(a.reactance)));
    // An infinite or undefined ratio takes the same branch as a very large one, so "inf" or "nan"
    // never reaches the user.
    const wxString swr = std::isfinite(a.swr) && a.swr < 100 ? germanGain(a.swr) : L"> 100";
    text += "\n" + wxString::Format(_(L"SWR an 50 Ω: %s (%s)"), swr, matchingText(a, model));
    text += "\n" + wxString::Format(_(L"Größter Gewinn über Grund: %s"), gainText(a.ground));
    // The free-space result is optional, and its line is left out without it. Only the gain is
    // given, without a direction.
    if (a.hasFreeSpace)
        text +=
            "\n" + wxString::Format(_(L"Gewinn im Freiraum: %s dBi"), germanGain(a.freeSpace.gain));
    // Each line puts its break in front, so the text ends without an empty line. Notes keep the
    // model's order.
    for (AntennaNote n : model.notes)
        text += "\n" + antennaNoteText(n, model);
    return text;
}

namespace
{
// Whether a value says anything about the model: the constants of an ideal ground do not,
// nor elements beyond the Yagi's count.
bool applies(const AntennaDescription& a, const std::string& k)
{
    // A missing value reads as an empty text instead of an error: a missing ground then does not
    // count as ideal, and a missing element count becomes 0 in atoi, which leaves out all of the
    // Yagi's lengths and spacings.
    const auto value = [&a](const char* name) {
        const auto it = a.values.find(name);
        return it == a.values.end() ? std::string() : it->second;
    };
    if ((k == "er" || k == "sigma") && value("boden") == "ideal")
        return false;
    // With "elemente" at 3, "l3" and "a3" apply while "l4" and "a4" do not. The digit check comes
    // before the subtraction, so other two-character keys are not taken for element numbers.
    if (a.key == "yagi" && k.size() == 2 && (k[0] == 'l' || k[0] == 'a') && k[1] >= '1' &&
        k[1] <= '6')
        return k[1] - '0' <= std::atoi(value("elemente").c_str());
    return true;
}

// Turns a stored value into its printed form according to the parameter's kind; the order of the
// tests matters, since only numbers may get the decimal comma and a unit.
wxString valueText(const AntennaParam& p, const std::string& written)
{
    wxString v = wxString::FromUTF8(written).Strip(wxString::both);
    if (p.kind == AntennaParam::CHOICE)
        return antennaChoiceLabel(p.key, written);
    // Returned before the comma replacement, so coordinates and wire lists stay as they were
    // written, apart from blanks at the ends.
    if (p.kind == AntennaParam::TEXT)
        return v;
    v.Replace(".", ",");
    // A matching is a ratio, not a measure: "49" is printed as "49:1", and "0" stands for a match
    // tuned to the feed point. This agrees with matchingText, where a ratio of zero means the
    // same.
    if (p.key == "anpassung")
        return v == "0" ? _(L"abgestimmt auf den Widerstand am Speisepunkt") : v + ":1";
    if (p.unit.empty())
        return v;
    // The unit "Ohm" is replaced by its sign: "0.5" becomes "0,5 Ω". Other units are printed as
    // the template spells them.
    return v + " " + (p.unit == "Ohm" ? wxString(L"Ω") : wxString::FromUTF8(p.unit));
}
} // namespace

std::vector<wxString> antennaValueTexts(const AntennaDescription& a)
{
    std::vector<wxString> texts;
    // An unknown template has no parameters to go by, so the list stays empty even if the
    // description holds values.
    const AntennaTemplate* t = findAntennaTemplate(a.key);
    if (!t)
        return texts;
    // Walks the template's parameters rather than the map of values, which would give alphabetical
    // order. A stored value whose key the template does not know is therefore not printed.
    for (const AntennaParam& p : t->params)
    {
        // A parameter the description does not carry is skipped; no default is put in its place.
        const auto it = a.values.find(p.key);
        if (it != a.values.end() && applies(a, p.key))
            texts.push_back(antennaParamLabel(a.key, p.key) + ": " + valueText(p, it->second));
    }
    return texts;
}
