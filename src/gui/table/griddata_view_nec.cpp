// Computing a configuration's near fields with the NEC2 engine from an antenna's deck.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/stdpaths.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include "envelope.h"
#include "table/griddata.h"
#include "project/io.h"
#include "necdeck.h"
#include "table/necdialog.h"
#include "necrun.h"
#include "necsegments.h"

namespace
{
const wchar_t* const kTitle = L"Nahfeld mit NEC2 berechnen";
// Decks are text of a few kilobytes; anything far larger is not one.
const std::streamoff kMaxDeckBytes = 4 * 1024 * 1024;

void showMessage(const wxString& text)
{
    wxMessageBox(text, wxGetTranslation(kTitle), wxOK | wxCENTRE);
}

std::string toFileSystemName(const wxString& path)
{
    const wxScopedCharBuffer utf8 = path.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

std::string enginePath()
{
    const char* path = std::getenv("PATH");
    return findNecEngine(path ? path : "");
}

// A file name part from a free text: umlauts spelled out, then letters, digits, dot, minus
// and underscore only, with no underscore at either end.
wxString namePart(const wxString& text)
{
    static const std::pair<wxUint32, const char*> spelled[] = {
        {0xE4, "ae"}, {0xF6, "oe"}, {0xFC, "ue"}, {0xC4, "Ae"},
        {0xD6, "Oe"}, {0xDC, "Ue"}, {0xDF, "ss"}};
    wxString out;
    for (wxUniChar c : text)
    {
        const wxUint32 v = c.GetValue();
        const auto it = std::find_if(std::begin(spelled), std::end(spelled),
                                     [v](const auto& p) { return p.first == v; });
        if (it != std::end(spelled))
        {
            out += it->second;
            continue;
        }
        const bool plain = (v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z') ||
                           (v >= '0' && v <= '9') || v == '.' || v == '-' || v == '_';
        out += plain ? c : wxUniChar('_');
    }
    while (out.Replace("__", "_"))
    {
    }
    while (out.StartsWith("_"))
        out.Remove(0, 1);
    while (out.EndsWith("_"))
        out.RemoveLast();
    return out;
}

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

bool Grid::runNearFields(int col, const NecDeck& deck, const wxString& deckName,
                         const NecRequest& request, const std::function<bool(double)>& progress)
{
    const std::string engine = enginePath();
    if (engine.empty())
    {
        showMessage(necEngineMissingMessage());
        return false;
    }
    GridData* cells[2] = {nullptr, nullptr};
    for (int row = 0; row < m_Table->GetNumberRows(); ++row)
        if (GridData* c = m_Table->getCell(row, col))
        {
            if (c->getType() == GridData::TYPE_NEAR_E)
                cells[0] = c;
            else if (c->getType() == GridData::TYPE_NEAR_H)
                cells[1] = c;
        }
    if (!cells[0] || !cells[1])
        return false;

    const wxString dir = documentsFolder();
    if (!wxFileName::DirExists(dir) && !wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
    {
        showMessage(wxString::Format(_(L"Der Ordner\n%s\nkann nicht angelegt werden."), dir));
        return false;
    }
    // Named after antenna, frequency and field kind; a number is added rather than
    // replacing an earlier result.
    wxString antenna = m_Table->GetValue(m_Table->getIndex(col, GridTable::ANTENNA), col);
    wxString base = namePart(antenna);
    if (base.empty())
        base = namePart(wxFileName(deckName).GetName());
    if (base.empty())
        base = "Antenne";
    base += "_" + namePart(wxString::FromCDouble(request.mhz)) + "MHz_";
    const bool kinds[2] = {request.e, request.h};
    wxString paths[2];
    for (int n = 1;; ++n)
    {
        const wxString suffix = n == 1 ? wxString() : wxString::Format("_%d", n);
        paths[0] = dir + base + "E" + suffix + ".out";
        paths[1] = dir + base + "H" + suffix + ".out";
        if (!wxFileName::Exists(paths[0]) && !wxFileName::Exists(paths[1]))
            break;
    }

    NecRunner runner(engine);
    std::string decks[2];
    for (int k = 0; k < 2; ++k)
        if (kinds[k])
        {
            decks[k] = deck.write(request.mhz, k == 0, request.grid);
            runner.add(decks[k], toFileSystemName(paths[k]),
                       necOutputEstimate(request.grid.points(), 0));
        }
    // One engine per field kind at the same time where there are cores for it.
    const unsigned parallel = unsigned(std::clamp(wxThread::GetCPUCount(), 1, 2));
    bool ok = false;
    if (progress)
        ok = runner.run(progress, parallel);
    else
    {
        wxProgressDialog dialog(
            wxGetTranslation(kTitle), wxString::Format(_(L"NEC2 rechnet %s …"), deckName), 1000,
            this, wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME);
        if (wxWindow* cancel = dialog.FindWindow(wxID_CANCEL))
            cancel->SetLabel(_(L"Abbrechen"));
        ok = runner.run([&](double f) { return dialog.Update(int(f * 1000)); }, parallel);
    }
    if (runner.wasCancelled())
        return false;
    if (!ok)
    {
        showMessage(runner.getError());
        return false;
    }

    const std::string version = necEngineVersion(engine);
    for (int k = 0; k < 2; ++k)
        if (kinds[k])
        {
            cells[k]->setFileName(paths[k]);
            if (cells[k]->isValid())
                cells[k]->setNecRun(decks[k], version.empty() ? std::string("nec2c") : version);
        }
    return true;
}

void Grid::computeNearFields(int col)
{
    if (col < 0 || col >= m_Table->GetNumberCols())
        return;
    wxFileDialog files(this, _(L"NEC-Eingabedatei für die Nahfeldberechnung wählen"), wxString(),
                       wxString(), _(L"NEC2-Eingabedatei (*.nec)|*.nec;*.NEC|Alle Dateien|*"),
                       wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize,
                       "filedlg");
    if (files.ShowModal() != wxID_OK)
        return;
    const wxString path = files.GetPath();

    std::ifstream in(toFileSystemName(path), std::ios::binary | std::ios::ate);
    if (!in || in.tellg() > kMaxDeckBytes)
    {
        showMessage(
            wxString::Format(_(L"Die Datei\n%s\nkann nicht als NEC-Datei gelesen werden."), path));
        return;
    }
    in.seekg(0);
    std::ostringstream text;
    text << in.rdbuf();
    NecDeck deck;
    if (!deck.read(text.str()))
    {
        showMessage(wxString::Format(_(L"Die NEC-Datei\n%s\nkann nicht gerechnet werden:\n\n%s"),
                                     path, deck.getError()));
        return;
    }
    const std::string engine = enginePath();
    if (engine.empty())
    {
        showMessage(necEngineMissingMessage());
        return;
    }

    // The structure as the engine builds it, after the deck's own moves and copies.
    std::vector<NecSegment> segments;
    {
        wxBusyCursor busy;
        wxString tmp = wxFileName::CreateTempFileName("qv-geometry");
        if (!tmp.empty())
            wxRemoveFile(tmp); // the engine's output must appear as a new file
        NecRunner geometry(engine);
        geometry.add(deck.writeGeometry(), toFileSystemName(tmp), necOutputEstimate(0, 0));
        if (tmp.empty() || !geometry.run(nullptr, 1))
        {
            showMessage(geometry.getError().empty()
                            ? _(L"Für die NEC2-Rechnung konnte keine temporäre Datei angelegt "
                                L"werden.")
                            : geometry.getError());
            return;
        }
        std::ifstream out(toFileSystemName(tmp), std::ios::binary);
        std::ostringstream outText;
        outText << out.rdbuf();
        wxRemoveFile(tmp);
        readNecSegments(outText.str(), segments);
    }
    double lo[3], hi[3];
    if (!necSegmentExtent(segments, lo, hi))
    {
        showMessage(_(L"NEC2 hat aus der NEC-Datei keine Drahtstruktur gebildet."));
        return;
    }

    NecRequest request;
    wxString source;
    GridData* frequency = m_Table->getCell(m_Table->getIndex(col, GridTable::FREQUENCY), col);
    double deckMHz = 0;
    if (frequency && frequency->isValid() && frequency->getFloatValue() > 0)
    {
        request.mhz = frequency->getFloatValue();
        source = _(L"Frequenz des Frequenzbands dieser Konfiguration");
    }
    else if (deck.getFrequency(deckMHz))
    {
        request.mhz = deckMHz;
        source = _(L"Frequenz aus der FR-Karte der NEC-Datei (die Konfiguration hat kein Band)");
    }
    else
        source = _(L"Weder Konfiguration noch NEC-Datei nennen eine Frequenz: bitte eingeben.");

    // Far enough out for the far-field safety distance and at least the reactive near field.
    double margin = request.mhz > 0 ? 299.792458 / request.mhz / (2 * M_PI) : 5.0;
    GridData* far = m_Table->getCell(m_Table->getIndex(col, GridTable::DISTANCE_FAR), col);
    if (far && far->isValid() && std::isfinite(far->getFloatValue()))
        margin = std::max(margin, double(far->getFloatValue()));
    request.grid = suggestNecGrid(lo, hi, margin, suggestNecSpacing(request.mhz), deck.hasGround());

    const wxString name = wxFileName(path).GetFullName();
    while (true)
    {
        NecDialog dialog(this, name, request, source);
        wxString reason;
        if (dialog.ShowModal() != wxID_OK || !dialog.getRequest(request, reason))
            return;
        if (!runNearFields(col, deck, name, request) || !envelopeAtGridEdge(col))
            return;
        // A distance read from an envelope cut off by the grid is only a lower bound.
        if (wxMessageBox(_(L"Die Einhüllende reicht bis an den Rand des berechneten Gitters; "
                           L"der Schutzabstand ist dann nur eine untere Grenze.\n\nMit einem "
                           L"größeren Gitter neu berechnen?"),
                         wxGetTranslation(kTitle), wxYES_NO | wxICON_QUESTION, this) != wxYES)
            return;
        request.grid = enlargeNecGrid(request.grid, deck.hasGround());
    }
}

bool Grid::envelopeAtGridEdge(int col)
{
    GridData* power = m_Table->findCell(col, GridTable::FEED_POWER);
    GridData* margin = m_Table->findCell(col, GridTable::SAFETY_MARGIN_NEAR);
    std::vector<EnvelopeSource> sources;
    for (int row = 0; row < m_Table->GetNumberRows(); ++row)
    {
        GridData* c = m_Table->getCell(row, col);
        if (c && !c->getNecDeck().empty() && c->isValid())
            sources.push_back({c->getNecData(), power ? power->getFloatValue() : 0.0f,
                               margin ? margin->getFloatValue() : 0.0f});
    }
    for (VIEWS v : {VIEW_XZ, VIEW_YZ, VIEW_XY})
        if (!sources.empty() && limitAtGridEdge(sources, v))
            return true;
    return false;
}
