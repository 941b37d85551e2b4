// The NEC computation's reasons in German: every reason has its sentence, with the data
// it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "table/necmessages.h"

namespace
{
// Checks the German texts that the message functions return for error values filled in by hand.
// deckError builds the deck errors for the first two tests. The first test sweeps ranges of enum
// values and mostly asks only that some text comes back, while the other two compare whole
// sentences. In the last test one run error is built up step by step and then nested in a job
// error, so the order of its assignments matters.
NecDeckError deckError(NecDeckProblem problem, int line, const char* card, const char* text,
                       unsigned field = 0, NecTermProblem term = NecTermProblem::None,
                       const char* termText = "")
{
    NecDeckError e;
    e.problem = problem;
    e.line = line;
    e.card = card;
    e.text = text;
    e.field = field;
    e.term = NecTermError{term, termText};
    return e;
}
} // namespace

TEST(NecMessages, EveryReasonHasAGermanSentence)
{
    // The bounds are the enumerators themselves: the sweep begins just after None and ends with
    // CardTooLong. A reason added behind CardTooLong is not visited until this bound moves.
    for (int p = int(NecDeckProblem::None) + 1; p <= int(NecDeckProblem::CardTooLong); ++p)
    {
        SCOPED_TRACE(p);
        // Line, card, text and field are filled for every reason, so whichever of them a sentence
        // names is there.
        EXPECT_FALSE(necDeckMessage(deckError(NecDeckProblem(p), 3, "GW", "x", 2)).empty());
    }
    for (int t = int(NecTermProblem::None) + 1; t <= int(NecTermProblem::UnknownFunction); ++t)
    {
        SCOPED_TRACE(t);
        // A check for non-empty text would prove nothing here, since the sentence around the term
        // is never empty. That frame alone has 43 characters, so the message needs at least 44 to
        // show that the term problem added words of its own.
        const NecDeckError e =
            deckError(NecDeckProblem::CardTerm, 3, "GW", "", 0, NecTermProblem(t), "x");
        // More than the sentence around it.
        EXPECT_GT(necDeckMessage(e).length(),
                  wxString(L"Zeile 3: Die Karte „GW“ ist nicht lesbar: .").length());
    }
    for (int r = int(NecRunProblem::None) + 1; r <= int(NecRunProblem::TimedOut); ++r)
    {
        SCOPED_TRACE(r);
        NecRunError e;
        e.problem = NecRunProblem(r);
        EXPECT_FALSE(necRunMessage(e).empty());
    }
    // Both nested errors are filled for every status, because some job messages are built from
    // them: DeckRefused quotes the deck sentence and EngineFailed gives the run sentence.
    for (int s = int(NecJobStatus::DeckUnreadable); s <= int(NecJobStatus::NoStructure); ++s)
    {
        SCOPED_TRACE(s);
        NecJobError e;
        e.status = NecJobStatus(s);
        e.deck.problem = NecDeckProblem::NoEndCard;
        e.run.problem = NecRunProblem::NoWorkFolder;
        EXPECT_FALSE(necJobMessage(e).empty());
    }
    // The opposite rule holds for these two: their text must be empty. They therefore have to stay
    // outside the range of the loop above, which demands text for each status it visits.
    for (NecJobStatus quiet : {NecJobStatus::Done, NecJobStatus::Cancelled})
        EXPECT_TRUE(necJobMessage(NecJobError{quiet, "", {}, {}}).empty());
    // None is included on purpose: having no frequency source still needs a text.
    for (NecFrequencySource s :
         {NecFrequencySource::Band, NecFrequencySource::Deck, NecFrequencySource::None})
        EXPECT_FALSE(necFrequencySourceText(s).empty());
}

TEST(NecMessages, DeckSentences)
{
    using P = NecDeckProblem;
    using T = NecTermProblem;
    struct Case
    {
        NecDeckError error;
        const wchar_t* sentence;
    };
    // The text argument changes its role with the problem: for SymbolTerm it is the symbol's name,
    // for NotACard the whole offending line. The term text is quoted only where the term problem
    // has something to name, so UnknownSymbol with "h" ends in „h“, while DivisionByZero stands
    // alone.
    const Case cases[] = {
        {deckError(P::NoStructure, 0, "", ""),
         L"Die NEC-Datei beschreibt keine Antenne: es fehlen Geometriekarten (GW, GA, GH, SP "
         L"oder SM)."},
        {deckError(P::ControlBeforeEnd, 3, "EN", ""),
         L"Zeile 3: Die Karte „EN“ steht vor dem Ende der Geometrie (GE)."},
        {deckError(P::NoGeometryEnd, 0, "", ""),
         L"Der NEC-Datei fehlt das Ende der Geometrie (GE-Karte)."},
        {deckError(P::NoExcitation, 0, "", ""), L"Der NEC-Datei fehlt die Anregung (EX-Karte)."},
        {deckError(P::NoEndCard, 0, "", ""), L"Der NEC-Datei fehlt die Endkarte (EN)."},
        {deckError(P::CardTerm, 2, "GW", "", 0, T::UnknownSymbol, "h"),
         L"Zeile 2: Die Karte „GW“ ist nicht lesbar: unbekanntes Symbol „h“."},
        {deckError(P::UnknownCard, 4, "ZZ", ""), L"Zeile 4: Die Karte „ZZ“ kennt NEC2 nicht."},
        {deckError(P::UnsupportedCard, 5, "WG", ""),
         L"Zeile 5: Die Karte „WG“ wird von nec2c nicht unterstützt."},
        {deckError(P::GeometryAfterEnd, 3, "GW", ""),
         L"Zeile 3: Die Geometriekarte „GW“ steht nach dem Ende der Geometrie (GE)."},
        {deckError(P::FieldNotWhole, 2, "GW", "", 2),
         L"Zeile 2: Die Karte „GW“ ist nicht lesbar: Feld 2 muss eine ganze Zahl sein."},
        {deckError(P::CardTerm, 2, "GW", "", 0, T::DivisionByZero),
         L"Zeile 2: Die Karte „GW“ ist nicht lesbar: Division durch null."},
        {deckError(P::UnreadableSymbolCard, 2, "SY", "a"),
         L"Zeile 2: Die Symbolkarte „a“ ist nicht lesbar."},
        {deckError(P::SymbolTerm, 2, "SY", "a", 0, T::NegativeRoot),
         L"Zeile 2: Symbol „a“: Wurzel aus einer negativen Zahl."},
        {deckError(P::SymbolTerm, 7, "SY", "b", 0, T::UnexpectedCharacter, "$"),
         L"Zeile 7: Symbol „b“: unerwartetes Zeichen „$“."},
        {deckError(P::SymbolTerm, 7, "SY", "b", 0, T::UnreadableNumber, ".+1"),
         L"Zeile 7: Symbol „b“: unlesbare Zahl „.+1“."},
        {deckError(P::SymbolTerm, 7, "SY", "b", 0, T::UnknownFunction, "bar"),
         L"Zeile 7: Symbol „b“: unbekannte Funktion „bar“."},
        {deckError(P::NotACard, 2, "", "12 GW 1 3"), L"Zeile 2: „12 GW 1 3“ ist keine NEC-Karte."},
    };
    for (const Case& c : cases)
    {
        // The UTF-8 buffer is a temporary that ends with this statement; the trace keeps its own
        // copy of the characters.
        SCOPED_TRACE(wxString(c.sentence).utf8_str().data());
        EXPECT_EQ(necDeckMessage(c.error), wxString(c.sentence));
    }
}

TEST(NecMessages, RunAndJobSentences)
{
    NecRunError failed;
    failed.problem = NecRunProblem::EngineFailed;
    failed.exitStatus = 1;
    // With no engine text the message ends after the status, without an empty paragraph.
    EXPECT_EQ(necRunMessage(failed), "Die NEC2-Rechnung ist fehlgeschlagen (Status 1).");
    // The engine's own last words under the sentence.
    failed.exitStatus = 255;
    // The engine's text is passed on unchanged, so its final newline is expected in the message
    // too.
    failed.engineText = "GEOMETRY DATA CARD ERROR\n";
    EXPECT_EQ(necRunMessage(failed),
              "Die NEC2-Rechnung ist fehlgeschlagen (Status 255).\n\nGEOMETRY DATA CARD ERROR\n");

    NecRunError exists;
    exists.problem = NecRunProblem::OutputNotCreated;
    exists.file = "/home/dl0abc/Müller_E.out";
    exists.fileReason = NecFileReason::Exists;
    EXPECT_EQ(necRunMessage(exists),
              wxString(L"Die Datei „/home/dl0abc/Müller_E.out“ konnte nicht angelegt werden. "
                       L"Unter diesem Namen gibt es schon eine Datei oder eine Verknüpfung."));
    // Every reason in the program's own words, each its own.
    std::vector<wxString> reasons;
    // Only the reason changes between rounds while the path stays, so two equal texts mean two
    // reasons share their wording. The text is added after the count, or it would find itself.
    for (int r = int(NecFileReason::Other); r <= int(NecFileReason::NoFolder); ++r)
    {
        exists.fileReason = NecFileReason(r);
        const wxString text = necRunMessage(exists);
        EXPECT_EQ(std::count(reasons.begin(), reasons.end(), text), 0) << text;
        reasons.push_back(text);
    }
    // ENAMETOOLONG has a reason of its own, whereas EIO falls back to Other.
    EXPECT_EQ(necFileReason(ENAMETOOLONG), NecFileReason::NameTooLong);
    EXPECT_EQ(necFileReason(EIO), NecFileReason::Other);

    struct Case
    {
        NecJobError error;
        const wchar_t* sentence;
    };
    // Built ahead of the table because its deck problem is set after the initialisation.
    NecJobError refused{NecJobStatus::DeckRefused, "/tmp/ä.nec", {}, {}};
    refused.deck.problem = NecDeckProblem::NoExcitation;
    // The table copies refused and failed as they are now, so both must be complete before this
    // point; failed still carries status 255 and the engine text from above.
    const Case cases[] = {
        {NecJobError{NecJobStatus::DeckUnreadable, "/tmp/ä.nec", {}, {}},
         L"Die Datei\n/tmp/ä.nec\nkann nicht als NEC-Datei gelesen werden."},
        {refused, L"Die NEC-Datei\n/tmp/ä.nec\nkann nicht gerechnet werden:\n\nDer NEC-Datei "
                  L"fehlt die Anregung (EX-Karte)."},
        {NecJobError{NecJobStatus::NoEngine, "", {}, {}},
         L"Das NEC2-Rechenprogramm „nec2c“ wurde nicht gefunden.\nBitte das Debian-Paket „nec2c“ "
         L"installieren (apt install nec2c)."},
        {NecJobError{NecJobStatus::NoFolder, "/home/x/Dokumente/", {}, {}},
         L"Der Ordner\n/home/x/Dokumente/\nkann nicht angelegt werden."},
        {NecJobError{NecJobStatus::NoTempFile, "", {}, {}},
         L"Für die NEC2-Rechnung konnte keine temporäre Datei angelegt werden."},
        {NecJobError{NecJobStatus::EngineFailed, "", {}, failed},
         L"Die NEC2-Rechnung ist fehlgeschlagen (Status 255).\n\nGEOMETRY DATA CARD ERROR\n"},
        {NecJobError{NecJobStatus::NoStructure, "", {}, {}},
         L"NEC2 hat aus der NEC-Datei keine Drahtstruktur gebildet."},
    };
    for (const Case& c : cases)
    {
        // Each case has a different status, so the number alone identifies a failing one.
        SCOPED_TRACE(int(c.error.status));
        EXPECT_EQ(necJobMessage(c.error), wxString(c.sentence));
    }
}
