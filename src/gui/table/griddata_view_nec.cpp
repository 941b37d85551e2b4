// Computing a configuration's near fields with the NEC2 engine from an antenna's deck: the
// dialogs around the NEC job and the column's cells it fills.

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "modelcheck.h"
#include "necjob.h"
#include "platform.h"
#include "progress.h"
#include "project/io.h"
#include "table/antennatexts.h"
#include "table/griddata.h"
#include "table/necdialog.h"
#include "table/necmessages.h"

namespace
{
// Kept untranslated here: each use looks it up with wxGetTranslation, so a title appears in the
// language in force when its window opens.
const wchar_t* const kTitle = L"Nahfeld mit NEC2 berechnen";

void showMessage(const wxString& text)
{
    wxMessageBox(text, wxGetTranslation(kTitle), wxOK | wxCENTRE);
}

// The job carries its names as UTF-8 bytes in std::string. runNearFields turns the output names
// back with FromUTF8, so umlauts in an antenna's name survive the round trip.
std::string toFileSystemName(const wxString& path)
{
    const wxScopedCharBuffer utf8 = path.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

// The folder set in FileIO wins and the system's documents folder stands in when none is set.
// Either way the result ends in a path separator.
wxString documentsFolder()
{
    wxString dir = FileIO::getInstance()->getDocumentsPath();
    if (dir.empty())
        dir = wxStandardPaths::Get().GetDocumentsDir();
    if (!dir.EndsWith(wxFILE_SEP_PATH))
        dir += wxFILE_SEP_PATH;
    return dir;
}
} // namespace

// Reads the column's cells afresh on each call, so planning and running each see the values as
// they stand at that moment. A missing or invalid frequency or far distance leaves the job's own
// default in place. describeAntenna passes an empty deck name because it needs only the engine.
NecJob Grid::necJob(int col, const wxString& deckName)
{
    NecJob job;
    job.engine = findNecEngine(necEngineSearchPath());
    job.folder = toFileSystemName(documentsFolder());
    job.antenna =
        toFileSystemName(m_Table->GetValue(m_Table->getIndex(col, GridTable::ANTENNA), col));
    job.deckName = toFileSystemName(deckName);
    job.unnamed = toFileSystemName(_(L"Antenne"));
    GridData* frequency = m_Table->getCell(m_Table->getIndex(col, GridTable::FREQUENCY), col);
    if (frequency && frequency->isValid())
        job.bandMHz = frequency->getFloatValue();
    GridData* farCell = m_Table->getCell(m_Table->getIndex(col, GridTable::DISTANCE_FAR), col);
    if (farCell && farCell->isValid())
        job.farDistance = farCell->getFloatValue();
    job.power = m_Table->nearFieldPower(col);
    // Unlike the two cells above, an invalid margin is set to 0 dB explicitly; only a column
    // without that cell keeps the default.
    if (GridData* margin = m_Table->findCell(col, GridTable::SAFETY_MARGIN_NEAR))
        job.safetydB = margin->isValid() ? margin->getFloatValue() : 0.0;
    return job;
}

// Returns false for missing cells, a cancelled run and a failed one, but only the failure shows a
// message. True means that the job finished; an output that came back empty leaves its cell as it
// was.
bool Grid::runNearFields(int col, const NecDeck& deck, const wxString& deckName,
                         const NecRequest& request, const std::function<bool(double)>& progress,
                         const AntennaDescription& description)
{
    GridData* cells[2] = {nullptr, nullptr};
    for (int row = 0; row < m_Table->GetNumberRows(); ++row)
        if (GridData* c = m_Table->getCell(row, col))
        {
            // The cells are found by type, not by a fixed row. The scan runs to the end, so with E
            // cells in rows 5 and 9 the one in row 9 would be filled.
            if (c->getType() == GridData::TYPE_NEAR_E)
                cells[0] = c;
            else if (c->getType() == GridData::TYPE_NEAR_H)
                cells[1] = c;
        }
    // Checked before the engine starts, so that no run is spent on results that have no cell to go
    // to.
    if (!cells[0] || !cells[1])
        return false;

    const NecJob job = necJob(col, deckName);
    NecJobResult result;
    // computeDeck passes nullptr, which makes an empty function and leads to the window below.
    if (progress)
        result = runNecJob(deck, job, request, progress);
    else
    {
        // The window lives only in this block and is gone before a message about the result
        // appears.
        ProgressWindow window(wxGetTranslation(kTitle),
                              wxString::Format(_(L"NEC2 rechnet %s …"), deckName), this,
                              ProgressWindow::CANCELLABLE);
        result = runNecJob(deck, job, request, window.fractionCallback());
    }
    // Cancelled also differs from Done, so it has to be tested first; otherwise the user's own
    // cancel would be reported as an error.
    if (result.error.status == NecJobStatus::Cancelled)
        return false;
    if (result.error.status != NecJobStatus::Done)
    {
        showMessage(necJobMessage(result.error));
        return false;
    }
    // Index 0 is E and 1 is H, in the cells as in the job's outputs and decks.
    for (int k = 0; k < 2; ++k)
        if (!result.outputs[k].empty())
        {
            cells[k]->setFileName(wxString::FromUTF8(result.outputs[k]));
            // Deck, engine version and description are attached only if the cell is valid with its
            // new file.
            if (cells[k]->isValid())
            {
                cells[k]->setNecRun(result.decks[k], result.engineVersion);
                cells[k]->setAntenna(description);
            }
        }
    return true;
}

void Grid::computeNearFieldsFromFile(int col)
{
    if (col < 0 || col >= m_Table->GetNumberCols())
        return;
    // The user's last deck folder, or at first the installed example decks.
    wxFileDialog files(this, _(L"NEC-Eingabedatei für die Nahfeldberechnung wählen"),
                       FileIO::getInstance()->getNecDeckFolder(), wxString(),
                       _(L"NEC2-Eingabedatei (*.nec)|*.nec;*.NEC|Alle Dateien|*"),
                       wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize,
                       "filedlg");
    if (files.ShowModal() != wxID_OK)
        return;
    const wxString path = files.GetPath();
    // Remembered before the deck is read, so the folder is kept even when the chosen file turns
    // out to be unreadable.
    FileIO::getInstance()->setNecDeckFolder(wxFileName(path).GetPath());
    NecDeck deck;
    const NecJobError unread = readNecDeckFile(toFileSystemName(path), deck);
    if (unread.status != NecJobStatus::Done)
    {
        showMessage(necJobMessage(unread));
        return;
    }
    // The empty description marks the deck as the user's own, which makes computeDeck check it
    // against the modelling rules.
    computeDeck(col, deck, wxFileName(path).GetFullName(), AntennaDescription());
}

// Plans once, then repeats dialog, run and edge check until the grid suffices or the user accepts
// it. False makes describeAntenna skip its remaining columns.
bool Grid::computeDeck(int col, const NecDeck& deck, const wxString& name,
                       const AntennaDescription& description)
{
    NecPlan plan;
    {
        // The structure, and at a known power a coarse look at the field: seconds, and should
        // the engine hang, it can be cancelled.
        ProgressWindow window(
            wxGetTranslation(kTitle),
            wxString::Format(_(L"NEC2 bereitet die Berechnung von %s vor …"), name), this,
            ProgressWindow::CANCELLABLE);
        plan = planNecJob(deck, necJob(col, name), window.fractionCallback());
    }
    if (plan.error.status == NecJobStatus::Cancelled)
        return false;
    if (plan.error.status != NecJobStatus::Done)
    {
        showMessage(necJobMessage(plan.error));
        return false;
    }
    // A deck of the user's is told where it breaks NEC's modelling rules; the program's own
    // models keep them.
    wxString hints;
    // Findings are joined by line breaks, with none before the first: two findings give "A\nB".
    if (description.empty())
        for (const ModelFinding& f :
             checkNecModel(plan.segments, necDeckContext(deck, plan.segments, plan.request.mhz)))
            hints += (hints.empty() ? "" : "\n") + modelHintText(f);

    // Declared outside the loop, so the user's entries and an enlarged grid are what the next
    // dialog starts from.
    NecRequest request = plan.request;
    const wxString source = necFrequencySourceText(plan.source);
    while (true)
    {
        NecDialog dialog(this, name, request, source, hints);
        wxString reason;
        if (dialog.ShowModal() != wxID_OK || !dialog.getRequest(request, reason))
            return false;
        if (!runNearFields(col, deck, name, request, nullptr, description))
            return false;
        if (!envelopeAtGridEdge(col, deck.hasGround()))
            return true;
        // A distance read from an envelope cut off by the grid is only a lower bound.
        if (wxMessageBox(_(L"Die Einhüllende reicht bis an den Rand des berechneten Gitters; "
                           L"der Schutzabstand ist dann nur eine untere Grenze.\n\nMit einem "
                           L"größeren Gitter neu berechnen?"),
                         wxGetTranslation(kTitle), wxYES_NO | wxICON_QUESTION, this) != wxYES)
            return true;
        request.grid = enlargeNecGrid(request.grid, deck.hasGround());
    }
}

// Only valid cells that carry a NEC deck count, so near fields from another source do not ask for
// a larger grid. The column's power and margin apply to each of them, and a missing margin counts
// as 0 dB.
bool Grid::envelopeAtGridEdge(int col, bool ground)
{
    const float power = m_Table->nearFieldPower(col);
    GridData* margin = m_Table->findCell(col, GridTable::SAFETY_MARGIN_NEAR);
    std::vector<EnvelopeSource> sources;
    for (int row = 0; row < m_Table->GetNumberRows(); ++row)
    {
        GridData* c = m_Table->getCell(row, col);
        if (c && !c->getNecDeck().empty() && c->isValid())
            sources.push_back({c->getNecData(), power, margin ? margin->getFloatValue() : 0.0f});
    }
    return necGridTooSmall(sources, ground);
}
