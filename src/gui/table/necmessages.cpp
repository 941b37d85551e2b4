// The NEC computation's reasons worded for the user.
#include "table/necmessages.h"

#include <wx/intl.h>

namespace
{
// The length is passed along, so a null byte inside the text does not cut it short. FromUTF8 gives
// an empty string for bytes that are not valid UTF-8; the sentence around it then shows empty
// quotes.
wxString utf8(const std::string& text)
{
    return wxString::FromUTF8(text.data(), text.size());
}

// Why a term has no value, as a phrase that completes a sentence.
wxString termReason(const NecTermError& error)
{
    // There is no default case, so a compiler that checks switches over enumerations can point out
    // a value added later without a text.
    switch (error.problem)
    {
    case NecTermProblem::UnexpectedCharacter:
        return wxString::Format(_(L"unerwartetes Zeichen „%s“"), utf8(error.text));
    case NecTermProblem::NotFinite:
        return _(L"das Ergebnis ist keine endliche Zahl");
    case NecTermProblem::DivisionByZero:
        return _(L"Division durch null");
    case NecTermProblem::TooDeep:
        return _(L"zu tief verschachtelt");
    case NecTermProblem::Incomplete:
        return _(L"unvollständiger Ausdruck");
    case NecTermProblem::MissingParenthesis:
        return _(L"schließende Klammer fehlt");
    case NecTermProblem::UnreadableNumber:
        return wxString::Format(_(L"unlesbare Zahl „%s“"), utf8(error.text));
    case NecTermProblem::UnknownSymbol:
        return wxString::Format(_(L"unbekanntes Symbol „%s“"), utf8(error.text));
    case NecTermProblem::ArcOutOfRange:
        return _(L"Argument außerhalb von -1 bis 1");
    case NecTermProblem::NegativeRoot:
        return _(L"Wurzel aus einer negativen Zahl");
    case NecTermProblem::LogarithmOfNonPositive:
        return _(L"Logarithmus einer Zahl kleiner oder gleich null");
    case NecTermProblem::UnknownFunction:
        return wxString::Format(_(L"unbekannte Funktion „%s“"), utf8(error.text));
    case NecTermProblem::None:
        break;
    }
    return wxString();
}

// Why a file could not be written, as the end of a sentence.
wxString fileReason(NecFileReason reason)
{
    switch (reason)
    {
    case NecFileReason::Exists:
        return _(L"Unter diesem Namen gibt es schon eine Datei oder eine Verknüpfung.");
    case NecFileReason::NoPermission:
        return _(L"Sie haben dort keine Schreibrechte.");
    case NecFileReason::NoSpace:
        return _(L"Der Datenträger ist voll.");
    case NecFileReason::NameTooLong:
        return _(L"Der Name ist für das Dateisystem zu lang.");
    case NecFileReason::ReadOnly:
        return _(L"Der Datenträger ist schreibgeschützt.");
    case NecFileReason::NoFolder:
        return _(L"Der Ordner existiert nicht.");
    case NecFileReason::Other:
        break;
    }
    // Reached for Other and for any value without a case, so the result is never empty and the
    // message never ends after the file name alone.
    return _(L"Das Betriebssystem hat das Schreiben abgelehnt.");
}

// The sentence without the line it refers to.
wxString deckReason(const NecDeckError& error)
{
    const wxString card = utf8(error.card);
    switch (error.problem)
    {
    case NecDeckProblem::NotACard:
        return wxString::Format(_(L"„%s“ ist keine NEC-Karte."), utf8(error.text));
    case NecDeckProblem::UnreadableSymbolCard:
        return wxString::Format(_(L"Die Symbolkarte „%s“ ist nicht lesbar."), utf8(error.text));
    case NecDeckProblem::SymbolTerm:
        // Two levels are joined here: the symbol „h“ with the problem DivisionByZero gives "Symbol
        // „h“: Division durch null." With the term problem None nothing would follow the colon.
        return wxString::Format(_(L"Symbol „%s“: %s."), utf8(error.text), termReason(error.term));
    case NecDeckProblem::CardTerm:
        // Works as for symbols, but names the card: „GW“ with MissingParenthesis gives "Die Karte
        // „GW“ ist nicht lesbar: schließende Klammer fehlt."
        return wxString::Format(_(L"Die Karte „%s“ ist nicht lesbar: %s."), card,
                                termReason(error.term));
    case NecDeckProblem::FieldNotWhole:
        return wxString::Format(
            _(L"Die Karte „%s“ ist nicht lesbar: Feld %u muss eine ganze Zahl sein."), card,
            error.field);
    case NecDeckProblem::UnsupportedCard:
        return wxString::Format(_(L"Die Karte „%s“ wird von nec2c nicht unterstützt."), card);
    case NecDeckProblem::UnknownCard:
        return wxString::Format(_(L"Die Karte „%s“ kennt NEC2 nicht."), card);
    case NecDeckProblem::GeometryAfterEnd:
        return wxString::Format(
            _(L"Die Geometriekarte „%s“ steht nach dem Ende der Geometrie (GE)."), card);
    case NecDeckProblem::ControlBeforeEnd:
        return wxString::Format(_(L"Die Karte „%s“ steht vor dem Ende der Geometrie (GE)."), card);
    case NecDeckProblem::NoStructure:
        return _(L"Die NEC-Datei beschreibt keine Antenne: es fehlen Geometriekarten "
                 L"(GW, GA, GH, SP oder SM).");
    case NecDeckProblem::NoGeometryEnd:
        return _(L"Der NEC-Datei fehlt das Ende der Geometrie (GE-Karte).");
    case NecDeckProblem::NoExcitation:
        return _(L"Der NEC-Datei fehlt die Anregung (EX-Karte).");
    case NecDeckProblem::NoEndCard:
        return _(L"Der NEC-Datei fehlt die Endkarte (EN).");
    case NecDeckProblem::CardTooLong:
        // The cast makes the argument match %u whatever integer type the constant has. Taking the
        // number from NecDeck keeps the message in step with the limit defined there.
        return wxString::Format(
            _(L"Die Karte „%s“ ist zu lang für nec2c: sie hätte mehr als %u Zeichen."), card,
            unsigned(NecDeck::kEngineColumns));
    case NecDeckProblem::None:
        break;
    }
    return wxString();
}
} // namespace

wxString necDeckMessage(const NecDeckError& error)
{
    const wxString what = deckReason(error);
    // A line of zero or less means that the problem has no place in the deck. The second test
    // keeps the result empty for the problem None, where a line number would otherwise stand
    // alone.
    if (error.line > 0 && !what.empty())
        return wxString::Format(_(L"Zeile %d: %s"), error.line, what);
    return what;
}

// What the member file names depends on the problem: a file that could not be made or written, or,
// for NotStarted, the engine program itself.
wxString necRunMessage(const NecRunError& error)
{
    switch (error.problem)
    {
    case NecRunProblem::NoWorkFolder:
        return _(L"Für die NEC2-Rechnung konnte kein temporärer Ordner angelegt werden.");
    // The braces give the local string a scope of its own; without them the later case labels
    // would jump past its initialisation, which C++ does not allow.
    case NecRunProblem::EngineFailed:
    {
        wxString text = wxString::Format(_(L"Die NEC2-Rechnung ist fehlgeschlagen (Status %d)."),
                                         error.exitStatus);
        // The engine's own words are added untranslated after a blank line, and only when there
        // are some, so the message does not end in empty lines.
        if (!error.engineText.empty())
            text += "\n\n" + utf8(error.engineText);
        return text;
    }
    case NecRunProblem::OutputNotCreated:
        return wxString::Format(_(L"Die Datei „%s“ konnte nicht angelegt werden. %s"),
                                utf8(error.file), fileReason(error.fileReason));
    case NecRunProblem::FileNotWritten:
        return wxString::Format(
            _(L"Für die NEC2-Rechnung konnte die Datei „%s“ nicht geschrieben werden. %s"),
            utf8(error.file), fileReason(error.fileReason));
    case NecRunProblem::NotStarted:
        return wxString::Format(_(L"Das NEC2-Rechenprogramm „%s“ konnte nicht gestartet werden."),
                                utf8(error.file));
    case NecRunProblem::TimedOut:
        return _(L"Das NEC2-Rechenprogramm hat nicht rechtzeitig geantwortet und wurde beendet.");
    case NecRunProblem::None:
        break;
    }
    return wxString();
}

// The outermost of the three levels: the status picks the sentence, and the two statuses with
// details of their own hand over to necDeckMessage or necRunMessage. Only the part of the error
// that belongs to the status is read.
wxString necJobMessage(const NecJobError& error)
{
    switch (error.status)
    {
    case NecJobStatus::DeckUnreadable:
        return wxString::Format(_(L"Die Datei\n%s\nkann nicht als NEC-Datei gelesen werden."),
                                utf8(error.path));
    case NecJobStatus::DeckRefused:
        // The deck's message follows the path after a blank line and brings its line number along
        // when it has one.
        return wxString::Format(_(L"Die NEC-Datei\n%s\nkann nicht gerechnet werden:\n\n%s"),
                                utf8(error.path), necDeckMessage(error.deck));
    case NecJobStatus::NoEngine:
        return _(L"Das NEC2-Rechenprogramm „nec2c“ wurde nicht gefunden.\n"
                 L"Bitte das Debian-Paket „nec2c“ installieren (apt install nec2c).");
    case NecJobStatus::NoFolder:
        return wxString::Format(_(L"Der Ordner\n%s\nkann nicht angelegt werden."),
                                utf8(error.path));
    case NecJobStatus::NoTempFile:
        return _(L"Für die NEC2-Rechnung konnte keine temporäre Datei angelegt werden.");
    case NecJobStatus::EngineFailed:
        // This status covers every problem of a run, including a missing work folder, a failed
        // start and a timeout, so the text comes entirely from error.run. It is empty if that says
        // None.
        return necRunMessage(error.run);
    case NecJobStatus::NoStructure:
        return _(L"NEC2 hat aus der NEC-Datei keine Drahtstruktur gebildet.");
    case NecJobStatus::Done:
    case NecJobStatus::Cancelled:
        break;
    }
    return wxString();
}

wxString necFrequencySourceText(NecFrequencySource source)
{
    if (source == NecFrequencySource::Band)
        return _(L"Frequenz des Frequenzbands dieser Konfiguration");
    if (source == NecFrequencySource::Deck)
        return _(L"Frequenz aus der FR-Karte der NEC-Datei (die Konfiguration hat kein Band)");
    // Covers every source other than Band and Deck. The request to type a frequency fits the
    // dialog, which leaves its field empty when the suggestion is not above zero.
    return _(L"Weder Konfiguration noch NEC-Datei nennen eine Frequenz: bitte eingeben.");
}
