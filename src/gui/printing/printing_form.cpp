// The three sheets of the declaration form, filled in with the station data.
#include "printing/printing.h"

#include <wx/dc.h>
#include <wx/intl.h>

#include "list.h"
#include "project/io.h"

namespace
{
// The station's own address field, or the operator's where the station's is empty.
wxString orOperator(const wxString& station, const wxString& oper)
{
    // The choice is made for one field at a time: with a station street but no station postcode,
    // the street comes from the station and the postcode from the operator.
    return station.empty() ? oper : station;
}

// A missing list counts as an empty one. The answer decides the tick at "Nahfeldberechnung" on
// sheet 2.
bool nearFieldListHasItems()
{
    NearFieldList* list = FileIO::getInstance()->getList();
    return list && list->GetItemCount() > 0;
}
} // namespace

// The sections hand the position on through m_CursorX and m_CursorY: each starts where the one
// before stopped, so the order of the calls is the order on paper and a changed gap moves all that
// follows.
void QuickPrint::printBNetzAPage1(wxDC& dc)
{
    clearPage(dc);
    m_CursorX = 0;
    m_CursorY = 0;
    dc.SetFont(m_FontNormal);
    printLine(dc, wxString::Format(_(L"Anlage 1, Blatt %i von 3 "), 1), wxTEXT_ALIGNMENT_RIGHT);

    dc.SetFont(m_FontBold);
    lineDown(dc, 2);
    printLine(dc, _(L"Anzeige einer ortsfesten Amateurfunkanlage nach der"),
              wxTEXT_ALIGNMENT_CENTRE);
    printLine(dc,
              wxString(_(L"Verordnung über das Nachweisverfahren zur Begrenzung ")) +
                  _(L"elektromagnetischer"),
              wxTEXT_ALIGNMENT_CENTRE);
    printLine(dc, _(L"Felder"), wxTEXT_ALIGNMENT_CENTRE);
    lineDown(dc, 2);
    dc.SetFont(m_FontNormal);
    printLine(dc, _(L"(nach § 9 BEMFV)"), wxTEXT_ALIGNMENT_CENTRE);

    lineDown(dc, 3);
    dc.SetFont(m_FontBold);
    printLine(dc, _(L"Standort der ortsfesten Amateurfunkanlage:"), wxTEXT_ALIGNMENT_DEFAULT);
    printStationLocation(dc);
    // printStationLocation leaves the small font selected, so bold is set again for the next
    // heading.
    dc.SetFont(m_FontBold);
    lineDown(dc, 4);
    printLine(dc, _(L"Betreiber der ortsfesten Amateurfunkanlage:"), wxTEXT_ALIGNMENT_DEFAULT);
    printOperator(dc);
    printDeclarationKind(dc);
    printSmallPrint(dc);
    printBNetzAFooter(dc, 1, false);
}

// The station location: four fields in one row, each a caption under a rule.
void QuickPrint::printStationLocation(wxDC& dc)
{
    FileIO* io = FileIO::getInstance();
    dc.SetFont(m_FontSmall);
    // Measured after the small font is set, because the offsets below count in lines of that font.
    int r = dc.GetCharHeight();
    // y1 is the row of the captions, four small lines below the cursor; the rules lie one line
    // above it.
    int y1 = m_CursorY + 4 * r;
    // Positions and lengths are millimetres. The rules run 0 to 57, 61 to 103, 107 to 123 and 127
    // to 159, which leaves 4 mm between neighbours; a longer rule therefore needs the later ones
    // moved. The caption has its own start so that a short one can sit further in under its rule.
    struct Field
    {
        wxString caption;
        int captionX;
        int ruleX;
        int ruleLength;
        wxString entry;
    };
    const Field location[] = {
        {_(L"(Straße / Gemarkung)"), 0, 0, 57, orOperator(io->getStationStreet(), io->getStreet())},
        {_(L"(HausNr. / Flur / Flurstück)"), 61, 61, 42,
         orOperator(io->getStationStreetNumber(), io->getStreetNumber())},
        {_(L"(PLZ)"), 112, 107, 16, orOperator(io->getStationPLZ(), io->getPLZ())},
        {_(L"(Ort)"), 140, 127, 32, orOperator(io->getStationCity(), io->getCity())},
    };
    for (const Field& f : location)
    {
        // Both coordinates are set anew for caption and rule, as printing moves the cursor;
        // without this the four fields would step down the page instead of standing in one row.
        m_CursorX = mm(f.captionX);
        m_CursorY = y1;
        printLine(dc, f.caption, wxTEXT_ALIGNMENT_DEFAULT);
        m_CursorX = mm(f.ruleX);
        m_CursorY = y1 - r;
        printDots(dc, f.ruleLength);
        printDataEntry(dc, f.entry);
    }

    // The caller's next gap counts from the caption row, whatever the last field did to the
    // cursor.
    m_CursorX = 0;
    m_CursorY = y1;
}

// The operator: a left column of four fields and a right one of three.
void QuickPrint::printOperator(wxDC& dc)
{
    FileIO* io = FileIO::getInstance();
    dc.SetFont(m_FontSmall);
    const int r = dc.GetCharHeight();
    // Kept so that the right column can start at the same height after the left one has moved the
    // cursor down.
    int y2 = m_CursorY + 4 * r;
    m_CursorX = 0;
    m_CursorY = y2;
    // The first of each pair is written on the rule, the second is its caption. The loop below
    // runs to a fixed 4, so a new row needs that bound and the test for the last gap changed too.
    const std::pair<wxString, wxString> left[] = {
        {io->getLastName() + ", " + io->getFirstName(), _(L"(Name, Vorname)")},
        {io->getStreet() + ", " + io->getStreetNumber(), _(L"(Straße, Hausnummer)")},
        {io->getPLZ() + ", " + io->getCity(), _(L"(PLZ, Ort)")},
        {io->getCall(), _(L"(Rufzeichen)")},
    };
    for (size_t i = 0; i < 4; ++i)
    {
        printEntryOnRule(dc, 98, left[i].first, left[i].second);
        if (i < 3)
            lineDown(dc);
    }

    // The left rules end at 98 mm, so 7 mm stay free between the columns. The declaration kind
    // that follows continues from where this column ends, not the left one.
    m_CursorX = mm(105);
    m_CursorY = y2;
    printEntryOnRule(dc, 38, io->getPhoneNumber(), _(L"(Telefon)*"));
    lineDown(dc);
    printEntryOnRule(dc, 38, io->getEmail(), _(L"(E-Mail)*"));
    // A wider gap than between the two contact fields sets the licence class further down, apart
    // from the entries marked as voluntary.
    lineDown(dc, 4);
    printEntryOnRule(dc, 38, io->getCallClass(), _(L"(Amateurfunkzeugnisklasse)"));
}

// Works at the current cursor, so the caller chooses column and gap beforehand. The entry has to
// follow its rule directly, because printDataEntry writes onto the line just drawn; the caption
// then goes below.
void QuickPrint::printEntryOnRule(wxDC& dc, int length_mm, const wxString& entry,
                                  const wxString& caption)
{
    printDots(dc, length_mm);
    printDataEntry(dc, entry);
    printLine(dc, caption, wxTEXT_ALIGNMENT_DEFAULT);
}

// First declaration or a replacement of an earlier one.
void QuickPrint::printDeclarationKind(wxDC& dc)
{
    FileIO* io = FileIO::getInstance();
    dc.SetFont(m_FontNormal);
    lineDown(dc, 3);
    m_CursorX = mm(9);
    // An empty last date is the one sign of a first declaration. Both boxes derive from it, so
    // exactly one of them is ticked.
    bool first = io->getLastDate().empty();
    printBox(dc, 3, 3, first);
    // The blanks at the start of the text leave room for the box.
    printLine(dc, _(L"        Erste Anzeige der o.g. ortsfesten Amateurfunkanlage."),
              wxTEXT_ALIGNMENT_DEFAULT);
    lineDown(dc);
    printBox(dc, 3, 3, !first);
    printLine(dc, _(L"        Die o.g. ortsfeste Amateurfunkanlage wurde bisher ____ mal"),
              wxTEXT_ALIGNMENT_DEFAULT);
    // A count beside an unticked box would contradict it.
    m_CursorX = mm(116);
    printDataEntry(dc, first ? wxString() : io->getCount());
    m_CursorX = mm(9);
    printLine(dc, _(L"        angezeigt."), wxTEXT_ALIGNMENT_DEFAULT);
    lineDown(dc);
    printLine(dc, _(L"        Diese Anzeige ersetzt die vom: ____________ "),
              wxTEXT_ALIGNMENT_DEFAULT);
    // The date is set over the underscores of the sentence just printed. On a first declaration it
    // is empty and the blank stays open, so no extra test is needed here.
    m_CursorX = mm(79);
    printDataEntry(dc, io->getLastDate());
}

// The small print on a grey panel.
void QuickPrint::printSmallPrint(wxDC& dc)
{
    lineDown(dc, 2);
    wxColour grey(222, 222, 222);
    // The panel is drawn before the text, which it would cover otherwise. The pen has the same
    // grey, so no outline shows.
    dc.SetBrush(wxBrush(grey, wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(grey, 1, wxPENSTYLE_SOLID));
    // The height is fixed and not taken from the text: more lines below need a taller panel.
    dc.DrawRectangle(0, m_CursorY, m_PageWidth, mm(30));
    dc.SetFont(m_FontSmall);
    m_CursorX = mm(1.25);
    m_CursorY += mm(1.25);
    lineDown(dc);
    printLines(dc, {wxString(_(L"Die mit* gekennzeichneten Felder sind freiwillige ")) +
                        _(L"Angaben, alle anderen Angaben müssen vollständig ") +
                        _(L"sein. Fehlende Angaben"),
                    _(L"führen zur Nichtannahme der Anzeige.")});
    lineDown(dc);
    printLines(dc, {wxString(_(L"Die vorformulierten Erklärungen dürfen nicht ")) +
                    _(L"ergänzt oder verändert werden.")});
    lineDown(dc);
    printLines(dc, {wxString(_(L"Der Einsatz von speziell zur Anzeige angebotenen ")) +
                        _(L"Softwarehilfen entbindet den Anzeigenden nicht von ") +
                        _(L"seiner Verantwortung"),
                    _(L"für die Richtigkeit seiner Angaben.")});
}

// One element is one printed line, and fragments joined with + stay on that line. The line breaks
// are thus set by hand in the callers, and nothing is wrapped here.
void QuickPrint::printLines(wxDC& dc, std::initializer_list<wxString> lines)
{
    for (const wxString& line : lines)
        printLine(dc, line, wxTEXT_ALIGNMENT_DEFAULT);
}

void QuickPrint::printBNetzAPage2(wxDC& dc)
{
    printBNetzAHeader(dc, 2, _(L"Erklärungen zu § 8 BEMFV"));
    // Printed in whatever font printBNetzAHeader leaves selected, as none is set in between.
    printLine(dc, _(L"Personenschutz"), wxTEXT_ALIGNMENT_DEFAULT);
    lineDown(dc);
    printLine(dc, _(L"Hiermit erkläre ich,"), wxTEXT_ALIGNMENT_DEFAULT);

    dc.SetFont(m_FontNormal);
    m_CursorX += mm(5);
    printLines(dc, {wxString(_(L"dass der größte für meine ortsfeste ")) +
                        _(L"Amateurfunkanlage erforderliche standortbezo-"),
                    wxString(_(L"gene Sicherheitsabstand innerhalb des von mir ")) +
                        _(L"kontrollierbaren Bereiches endet."),
                    wxString(_(L"Weiter erkläre ich, dass beim Betrieb meiner ")) +
                        _(L"ortsfesten Amateurfunkanlage die in "),
                    wxString(_(L"der Konfiguration angegebenen Werte nicht ")) +
                        _(L"überschritten werden.")});
    lineDown(dc, 2);
    printLines(dc, {wxString(_(L"Ich habe eine maßstäbliche Skizze (ggf. mehrere) ")) +
                        _(L"des von mir kontrollierbaren Berei-"),
                    wxString(_(L"ches als Anlage beigefügt. In die Skizze(n) habe ich alle ")) +
                        _(L"relevanten standortbezoge-"),
                    _(L"nen Sicherheitsabstände eingezeichnet.")});

    dc.SetFont(m_FontBold);
    lineDown(dc, 3);
    // Takes back the indent of the declaration text, so the heading starts at the left edge again.
    m_CursorX = 0;
    printLine(dc, _(L"Sonstige Angaben"), wxTEXT_ALIGNMENT_DEFAULT);
    lineDown(dc);
    printLine(dc, _(L"1. Die Sicherheitsabstände habe ich ermittelt mit"),
              wxTEXT_ALIGNMENT_DEFAULT);
    lineDown(dc);

    dc.SetFont(m_FontNormal);
    m_CursorX = mm(6);
    // The flag says whether the box is ticked. Far-field calculation is ticked on every form,
    // near-field calculation when the near-field list has entries; the remaining methods stay
    // open.
    const std::pair<bool, wxString> methods[] = {
        {false, _(L"         WattWächter")},
        {false,
         wxString(_(L"         Vereinfachtes Bewertungsverfahren ")) + _(L"(Studie der BNetzA)")},
        {false, _(L"         Feldstärkemessung")},
        {true, _(L"         Fernfeldberechnung")},
        {nearFieldListHasItems(), _(L"         Nahfeldberechnung")},
        {false, _(L"         ________")},
    };
    for (const auto& m : methods)
    {
        printBox(dc, 3, 3, m.first);
        printLine(dc, m.second, wxTEXT_ALIGNMENT_DEFAULT);
        lineDown(dc);
    }

    dc.SetFont(m_FontBold);
    lineDown(dc);
    m_CursorX = 0;
    printLine(dc, _(L"2. Bei Verwendung von WattWächter"), wxTEXT_ALIGNMENT_DEFAULT);
    lineDown(dc);

    dc.SetFont(m_FontNormal);
    m_CursorX = mm(6);
    // Unticked like the method's own row under 1, so the two statements agree.
    printBox(dc, 3, 3, false);
    printLines(dc, {wxString(_(L"         Die von WattWächter für diese Anzeige ")) +
                        _(L"erzeugte XML-Datei"),
                    _(L"         _____________________.xml "),
                    wxString(_(L"         werde ich auf Anforderung der BNetzA zur ")) +
                        _(L"Verfügung stellen. ")});

    printBNetzAFooter(dc, 2, false);
}

// The counts come from m_Pages and m_PageCount, so planPages has to run before this sheet is
// printed.
void QuickPrint::printBNetzAPage3(wxDC& dc)
{
    printBNetzAHeader(dc, 3, _(L"3. Angaben zur bereitzuhaltenden Dokumentation"));

    dc.SetFont(m_FontNormal);
    m_CursorX = mm(5);
    printLine(dc, wxString(_(L"Die nach BEMFV geforderte Dokumentation ")) + _(L"besteht aus:"),
              wxTEXT_ALIGNMENT_DEFAULT);
    lineDown(dc);

    // Every count comes from the pages this job prints.
    printBox(dc, 3, 3, true);
    printLine(dc,
              wxString(_(L"         Dokumentation über die Einhaltung der ")) +
                  _(L"Anforderungen nach § 8 Abs. 2 und 3"),
              wxTEXT_ALIGNMENT_DEFAULT);
    printPageCountRow(dc, _(L"         mit _____Seiten"), countPages(PrintPage::TABLE), mm(24));
    lineDown(dc);

    // Field and antenna pages both count as diagrams: three configurations with near-field data on
    // two antennas give 3 + 2 = 5.
    const int diagrams = countPages(PrintPage::FIELD) + countPages(PrintPage::ANTENNA);
    printBox(dc, 3, 3, diagrams > 0);
    // A count of -1 leaves the underscores empty, where 0 would be printed as a number.
    printPageCountRow(dc, _(L"         Antennendiagramm(e) mit _____ Seiten"),
                      diagrams > 0 ? diagrams : -1, mm(68));
    lineDown(dc);

    const int plans = countPages(PrintPage::SITE_PLAN);
    // Ticked even if this job holds no plan; the page number then stays blank.
    printBox(dc, 3, 3, true);
    printPageCountRow(dc, _(L"         Lageplan und ggf. Bauzeichnung mit _____ Seiten"),
                      plans > 0 ? plans : -1);
    lineDown(dc);
    printBox(dc, 3, 3, false);
    printLine(dc, _(L"         Konfiguration der Funkanlage mit _____ Seiten"),
              wxTEXT_ALIGNMENT_DEFAULT);
    lineDown(dc);
    // The NEC computation data take the first free row.
    const int necPages = countPages(PrintPage::NEC_DATA);
    printBox(dc, 3, 3, necPages > 0);
    if (necPages > 0)
        printPageCountRow(dc, _(L"         NEC-Berechnungsdaten mit _____ Seiten"), necPages);
    else
        printLine(dc, _(L"         ____________________________ mit _____ Seiten"),
                  wxTEXT_ALIGNMENT_DEFAULT);
    lineDown(dc);
    printBox(dc, 3, 3, false);
    printLine(dc, _(L"         ____________________________ mit _____ Seiten"),
              wxTEXT_ALIGNMENT_DEFAULT);

    lineDown(dc, 10);
    m_CursorX = 0;
    // The total includes the three sheets of the form itself, since planPages puts them into the
    // same list.
    printPageCountRow(dc, _(L"Diese Anzeige umfasst insgesamt: _____ Seiten"), m_PageCount);
    lineDown(dc, 5);
    printLine(dc, fillToWidth(dc, '_', mm(65)), wxTEXT_ALIGNMENT_DEFAULT);
    printLine(dc, _(L"(Unterschrift)"), wxTEXT_ALIGNMENT_DEFAULT);

    printBNetzAFooter(dc, 3, false);
}

// Prints the text and sets the count on its underscores. A negative count prints the text alone; a
// negative entryX has the place measured from the text.
void QuickPrint::printPageCountRow(wxDC& dc, const wxString& text, int count, int entryX)
{
    // One page is "1 Seite".
    wxString line = text;
    // Dropping the last letter turns "Seiten" into "Seite". This works only where the row ends
    // with that word, so a text with anything after it keeps the plural.
    if (count == 1 && line.EndsWith(_(L"Seiten")))
        line.RemoveLast();
    printLine(dc, line, wxTEXT_ALIGNMENT_DEFAULT);
    if (count < 0)
        return;
    const int x = m_CursorX;
    // On the rule: where the underscores begin, unless the form fixes the place.
    m_CursorX = entryX >= 0 ? entryX : x + dc.GetTextExtent(line.Left(line.Find("_____"))).x;
    printDataEntry(dc, wxString::Format("%i", count));
    // The next row starts in the old column again.
    m_CursorX = x;
}
