// The configuration window: its buttons, project files, printing and the state kept between runs.
#include "table/gridframe.h"

#include <algorithm>
#include <memory>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/file.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/print.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/wrapsizer.h>

#include "app.h"
#include "fieldview/plot.h"
#include "helpers.h"
#include "list.h"
#include "printing/printing.h"
#include "project/io.h"
#include "project/session.h"
#include "project/stationdlg.h"
#include "resources.h"
#include "table/griddata.h"
#include "userguide.h"

namespace
{
enum
{
    ID_NEW_COLUMN = 0,
    ID_COPY_COLUMN = 1,
    ID_DELETE_COLUMN = 2,
    ID_STATION = 3,
    ID_LOAD = 4,
    ID_SAVE = 5,
    ID_PRINT = 6,
    ID_SAVE_PDF = 7,
    ID_NEW_PROJECT = 8,
    ID_SAVE_AS = 9
};

wxString configFile()
{
    return Session::get().stateFile();
}

void reportFailedSave(wxWindow* parent, const SaveResult& result)
{
    wxMessageBox(saveProblemText(result), _(L"Speichern fehlgeschlagen"),
                 wxOK | wxCENTRE | wxICON_ERROR, parent);
}

// Keeps a state file that the save at exit would replace, under the first free name of
// "userdata.xml.defekt", "userdata.xml.defekt2", …: an unreadable one is moved out of the
// way, one that loaded in part is copied. Returns the backup's path, or nothing when the
// file could not be kept.
wxString keepBeside(const wxString& path, bool move)
{
    wxLogNull quiet; // the caller tells the user
    for (int n = 1; n <= 999; ++n)
    {
        const wxString backup = path + ".defekt" + (n > 1 ? wxString::Format("%d", n) : wxString());
        if (wxFileName::Exists(backup, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
            continue;
        const bool kept =
            move ? wxRenameFile(path, backup, false) : wxCopyFile(path, backup, false);
        return kept ? backup : wxString();
    }
    return wxString();
}

// Names every configuration and row whose near field did not come back from a project.
// `backup` is where a state file was kept; `stateFile` says whether the exit overwrites it.
void reportIncompleteLoad(wxWindow* parent, const wxString& path, bool stateFile,
                          const wxString& backup)
{
    wxString text =
        wxString::Format(_(L"Aus\n%s\nkonnten nicht alle Nahfelddaten übernommen werden:\n"), path);
    for (const wxString& line : FileIO::getInstance()->getLoadProblems())
        text += "\n" + line;
    if (stateFile && !backup.empty())
        text +=
            wxString::Format(_(L"\n\nDie Datei wurde unverändert als\n%s\naufbewahrt."), backup);
    else if (stateFile)
        text += _(L"\n\nDie Datei konnte nicht gesichert werden und wird beim Beenden "
                  L"überschrieben: Bitte sichere sie vorher von Hand.");
    wxMessageBox(text, _(L"Laden unvollständig"), wxOK | wxCENTRE | wxICON_WARNING, parent);
}

bool loadedInPart()
{
    return !FileIO::getInstance()->getLoadProblems().empty();
}

void reportUnreadableState(const wxString& path, const wxString& backup)
{
    const wxString text =
        backup.empty()
            ? wxString::Format(_(L"Die gespeicherten Konfigurationen in\n%s\nsind nicht lesbar "
                                 L"und konnten nicht gesichert werden.\nBeim Beenden wird die "
                                 L"Datei überschrieben: Bitte sichere sie vorher von Hand."),
                               path)
            : wxString::Format(_(L"Die gespeicherten Konfigurationen in\n%s\nsind nicht lesbar. "
                                 L"Die Datei wurde unverändert als\n%s\naufbewahrt; das Programm "
                                 L"startet ohne sie."),
                               path, backup);
    wxMessageBox(text, _(L"Laden fehlgeschlagen"), wxOK | wxCENTRE | wxICON_WARNING);
}

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(GridFrame, wxFrame)
    EVT_BUTTON(ID_STATION, GridFrame::onStationDlg)
    EVT_BUTTON(ID_LOAD, GridFrame::onLoad)
    EVT_BUTTON(ID_SAVE, GridFrame::onSave)
    EVT_BUTTON(ID_DELETE_COLUMN, GridFrame::onDeleteColumn)
    EVT_BUTTON(ID_COPY_COLUMN, GridFrame::onCopyColumn)
    EVT_BUTTON(ID_NEW_COLUMN, GridFrame::onNewColumn)
    EVT_BUTTON(ID_PRINT, GridFrame::onPrint)
    EVT_BUTTON(ID_SAVE_PDF, GridFrame::onSavePdf)
    EVT_BUTTON(ID_NEW_PROJECT, GridFrame::onNewProject)
    EVT_MENU(ID_NEW_PROJECT, GridFrame::onNewProject)
    EVT_MENU(ID_LOAD, GridFrame::onLoad)
    EVT_MENU(ID_SAVE, GridFrame::onSave)
    EVT_MENU(ID_SAVE_AS, GridFrame::onSaveAs)
    EVT_MENU(ID_PRINT, GridFrame::onPrint)
    EVT_MENU(ID_SAVE_PDF, GridFrame::onSavePdf)
    EVT_MENU(wxID_EXIT, GridFrame::onQuit)
    EVT_MENU(ID_STATION, GridFrame::onStationDlg)
    EVT_MENU(ID_NEW_COLUMN, GridFrame::onNewColumn)
    EVT_MENU(ID_COPY_COLUMN, GridFrame::onCopyColumn)
    EVT_MENU(ID_DELETE_COLUMN, GridFrame::onDeleteColumn)
    EVT_CLOSE(GridFrame::onClose)
    EVT_CHAR_HOOK(GridFrame::onCharHook)
wxEND_EVENT_TABLE()
// clang-format on

GridFrame::GridFrame()
    : wxFrame(nullptr, wxID_ANY, _(L"Quorvelantis – Konfigurationen"), wxDefaultPosition,
              wxDefaultSize, wxDEFAULT_FRAME_STYLE, "frame")
{
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    SetIcons(resourceIcons("mainIcon"));

    m_Grid = new Grid(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");

    struct ButtonDef
    {
        const wchar_t* label;
        int id;
        const char* icon;
    };
    const ButtonDef buttons[] = {
        {L"Neues Projekt", ID_NEW_PROJECT, "newIcon"},
        {L"Stationsdaten", ID_STATION, "stationIcon"},
        {L"Laden", ID_LOAD, "loadIcon"},
        {L"Speichern", ID_SAVE, "saveIcon"},
        {L"Spalte(n) entfernen", ID_DELETE_COLUMN, "delColIcon"},
        {L"Spalte(n) kopieren", ID_COPY_COLUMN, "copyColIcon"},
        {L"Spalte hinzufügen", ID_NEW_COLUMN, "addColIcon"},
        {L"Drucken", ID_PRINT, "printIcon"},
        {L"Als PDF speichern …", ID_SAVE_PDF, "pdfIcon"},
    };
    // The buttons wrap into as many rows as the window's width needs, each at its full size,
    // so that every command stays in sight however narrow the window is.
    auto* buttonRows = new wxWrapSizer(wxHORIZONTAL);
    int widest = 0;
    for (const ButtonDef& b : buttons)
    {
        auto* button = new wxButton(panel, b.id, wxGetTranslation(b.label), wxDefaultPosition,
                                    wxDefaultSize, 0, wxDefaultValidator, "button");
        button->SetBitmap(resourceBitmap(b.icon), wxLEFT);
        buttonRows->Add(button, 0, wxALL, 2);
        widest = std::max(widest, button->GetBestSize().x);
    }

    // Between the commands and the table, where it is read before printing; hidden while
    // a declaration is needed.
    m_EirpNote = new wxStaticText(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                  "eirpNote");
    m_EirpNote->Hide();
    m_EirpNote->Bind(wxEVT_UPDATE_UI, &GridFrame::onUpdateEirpNote, this);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(buttonRows, 0, wxEXPAND | wxALL, 2);
    column->Add(m_EirpNote, 0, wxALL, 4);
    column->Add(m_Grid, 1, wxEXPAND);
    panel->SetSizerAndFit(column);
    Fit();
    // As narrow as the widest button, and high enough for the buttons and some rows.
    SetMinSize(wxSize(widest + FromDIP(8), FromDIP(320)));

    SetMenuBar(createMenuBar());
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { showUserGuide(this); }, wxID_HELP);

    Session::get().resumeFromState(loadState());
    updateTitles();
}

bool GridFrame::loadState()
{
    const wxString config = configFile();
    if (wxFile::Exists(config))
    {
        // The save at exit would replace an unreadable or partly loaded file and with it
        // everything the user had kept: it is kept beside first.
        if (!m_Grid->load(config))
        {
            reportUnreadableState(config, keepBeside(config, true));
            return false;
        }
        // What did not load in full is written anew at the end, in full.
        if (!loadedInPart())
            return true;
        reportIncompleteLoad(nullptr, config, true, keepBeside(config, false));
        return false;
    }
    if (!wxFile::Exists(_(L"userdata.xml")))
        return false;
    // Not written at exit, so it stays where it is; the user is told all the same.
    wxFileName copy(_(L"userdata.xml"));
    copy.MakeAbsolute();
    if (m_Grid->load(_(L"userdata.xml")))
    {
        if (loadedInPart())
            reportIncompleteLoad(nullptr, copy.GetFullPath(), false, wxString());
    }
    else
    {
        wxMessageBox(wxString::Format(_(L"Die gespeicherten Konfigurationen in\n%s\nsind nicht "
                                        L"lesbar; das Programm startet ohne sie."),
                                      copy.GetFullPath()),
                     _(L"Laden fehlgeschlagen"), wxOK | wxCENTRE | wxICON_WARNING);
    }
    return false;
}

wxMenuBar* GridFrame::createMenuBar()
{
    // The same commands as the buttons, with their keys, for a window too narrow to show
    // every button.
    auto* project = new wxMenu;
    project->Append(ID_NEW_PROJECT, _(L"&Neues Projekt\tCtrl+N"));
    project->Append(ID_LOAD, _(L"&Laden …\tCtrl+O"));
    project->Append(ID_SAVE, _(L"&Speichern\tCtrl+S"));
    project->Append(ID_SAVE_AS, _(L"Speichern &unter …\tCtrl+Shift+S"));
    project->AppendSeparator();
    project->Append(ID_STATION, _(L"S&tationsdaten …"));
    project->AppendSeparator();
    project->Append(ID_PRINT, _(L"&Drucken …\tCtrl+P"));
    project->Append(ID_SAVE_PDF, _(L"Als &PDF speichern …"));
    project->AppendSeparator();
    project->Append(wxID_EXIT, _(L"&Beenden\tCtrl+Q"));
    auto* table = new wxMenu;
    table->Append(ID_NEW_COLUMN, _(L"Spalte &hinzufügen"));
    table->Append(ID_COPY_COLUMN, _(L"Spalte(n) &kopieren"));
    table->Append(ID_DELETE_COLUMN, _(L"Spalte(n) &entfernen"));
    auto* help = new wxMenu;
    help->Append(wxID_HELP, _(L"&Anleitung\tF1"));
    auto* bar = new wxMenuBar;
    bar->Append(project, _(L"&Projekt"));
    bar->Append(table, _(L"&Tabelle"));
    bar->Append(help, _(L"&Hilfe"));
    return bar;
}

GridFrame::~GridFrame()
{
    // The working state for the next start, unless the way out already wrote it. Failing
    // here would lose the session's work without a word, so the user is told.
    if (!Session::get().stateOutdated())
        return;
    const SaveResult saved = Session::get().saveState();
    if (!saved.ok())
        reportFailedSave(nullptr, saved);
}

void GridFrame::updateTitles()
{
    Session& session = Session::get();
    const wxString project = (session.hasChanges() ? "*" : "") + session.name();
    const wxString title = project + _(L" – Quorvelantis – Konfigurationen");
    if (GetTitle() != title)
        SetTitle(title);
    if (FieldDisplay* display = FileIO::getInstance()->getDisplay())
    {
        wxWindow* main = wxGetTopLevelParent(display);
        const wxString mainTitle = project + _(L" – Quorvelantis – Feldansicht");
        if (main && main != this && main->GetLabel() != mainTitle)
            main->SetLabel(mainTitle);
    }
}

void GridFrame::onNewProject(wxCommandEvent&)
{
    if (!confirmDroppingChanges())
        return;
    FileIO* io = FileIO::getInstance();
    io->clearStationData();
    io->getSitePlan().clear();
    GridTable* table = m_Grid->getTable();
    table->Clear();
    table->AppendCols(1);
    io->updateNearFieldList();
    if (FieldDisplay* display = io->getDisplay())
    {
        for (auto& measures : display->m_Measures)
            measures.clear();
        display->clearEnvelopes();
    }
    Session::get().setUnchanged(wxString(), _(L"Unbenannt"));
    updateTitles();
}

bool GridFrame::confirmDroppingChanges()
{
    Session& session = Session::get();
    if (!session.hasChanges())
        return true;
    wxMessageDialog ask(this,
                        wxString::Format(_(L"Das Projekt „%s“ hat Änderungen, die noch nicht "
                                           L"gespeichert sind.\nMöchten Sie sie speichern?"),
                                         session.name()),
                        _(L"Änderungen speichern?"), wxYES_NO | wxCANCEL | wxICON_QUESTION);
    ask.SetYesNoCancelLabels(_(L"&Speichern"), _(L"&Nicht speichern"), _(L"&Abbrechen"));
    switch (ask.ShowModal())
    {
    case wxID_YES:
        return saveProject(false);
    case wxID_NO:
        return true;
    default:
        return false;
    }
}

void GridFrame::onNewColumn(wxCommandEvent&)
{
    m_Grid->AppendCols(1);
    // A narrow window would add it out of sight: the user sees where to type.
    const int added = m_Grid->GetNumberCols() - 1;
    m_Grid->SetGridCursor(0, added);
    m_Grid->MakeCellVisible(0, added);
}

void GridFrame::onDeleteColumn(wxCommandEvent&)
{
    wxArrayInt selected = m_Grid->GetSelectedCols();
    if (!selected.empty() && m_Grid->GetNumberCols() > 1 && confirmDeleting(selected))
    {
        // From the right, so the indices still to come keep pointing at their columns,
        // whatever order the columns were selected in.
        std::sort(selected.begin(), selected.end());
        for (size_t i = selected.size(); i-- > 0;)
            m_Grid->DeleteCols(selected[i], 1);
        // The list holds pointers into the cells of the deleted columns.
        FileIO::getInstance()->updateNearFieldList();
    }
    for (int col = 0; col < m_Grid->GetNumberCols(); ++col)
        m_Grid->DeselectCol(col);
}

bool GridFrame::confirmDeleting(wxArrayInt columns)
{
    // Deleting cannot be undone: columns holding what the user entered or loaded are
    // named and go only when the user says so.
    std::sort(columns.begin(), columns.end());
    GridTable* table = m_Grid->getTable();
    wxArrayString named;
    wxString list;
    for (int col : columns)
        if (table->holdsUserData(col))
        {
            list += (named.empty() ? "" : ", ") + table->GetColLabelValue(col);
            named.push_back(table->GetColLabelValue(col));
        }
    if (named.empty())
        return true;
    const wxString text =
        named.size() == 1
            ? wxString::Format(_(L"Die Spalte %s enthält Eingaben oder Nahfelddaten.\n"
                                 L"Soll sie wirklich entfernt werden?"),
                               named[0])
            : wxString::Format(_(L"Die Spalten %s enthalten Eingaben oder Nahfelddaten.\n"
                                 L"Sollen sie wirklich entfernt werden?"),
                               list);
    wxMessageDialog ask(this, text, _(L"Spalten entfernen?"), wxYES_NO | wxNO_DEFAULT);
    return ask.ShowModal() == wxID_YES;
}

void GridFrame::onCopyColumn(wxCommandEvent&)
{
    const wxArrayInt selected = m_Grid->GetSelectedCols();
    for (int col : selected)
        m_Grid->CopyColumn(col);
    if (!selected.empty())
        FileIO::getInstance()->updateNearFieldList();
    for (int col = 0; col < m_Grid->GetNumberCols(); ++col)
        m_Grid->DeselectCol(col);
}

void GridFrame::onLoad(wxCommandEvent&)
{
    if (!confirmDroppingChanges())
        return;
    wxFileDialog dialog(this, _(L"Lade Konfigurationen"), wxString(), wxString(),
                        _(L"Konfigurationen (*.xml)|*.xml"), wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() == wxID_CANCEL)
        return;
    loadProject(dialog.GetPath());
}

bool GridFrame::openProject(const wxString& path)
{
    return confirmDroppingChanges() && loadProject(path);
}

bool GridFrame::loadProject(const wxString& path)
{
    if (m_Grid->load(path))
    {
        wxFileName name(path);
        name.MakeAbsolute();
        Session::get().setUnchanged(name.GetFullPath());
        updateTitles();
        if (loadedInPart())
            reportIncompleteLoad(this, path, false, wxString());
        return true;
    }
    wxMessageBox(wxString::Format(_(L"Die Datei\n%s\nist keine lesbare Konfigurationsdatei.\n"
                                    L"Die Tabelle bleibt unverändert."),
                                  path),
                 _(L"Laden fehlgeschlagen"), wxOK | wxCENTRE | wxICON_ERROR, this);
    return false;
}

void GridFrame::onSave(wxCommandEvent&)
{
    saveProject(false);
}

void GridFrame::onSaveAs(wxCommandEvent&)
{
    saveProject(true);
}

bool saveProjectFile(wxWindow* parent, bool askForName)
{
    Session& session = Session::get();
    wxString path = session.path();
    if (askForName || path.empty())
    {
        const wxString folder =
            path.empty() ? FileIO::getInstance()->getDocumentsPath() : wxFileName(path).GetPath();
        wxFileDialog dialog(parent, _(L"Speichere Konfigurationen"), folder,
                            session.name() + ".xml", _(L"Konfigurationen (*.xml)|*.xml"),
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize,
                            "filedlg");
        if (dialog.ShowModal() == wxID_CANCEL)
            return false;
        // Without an extension the load dialog's filter would hide the file.
        wxFileName name(dialog.GetPath());
        if (!name.HasExt())
            name.SetExt("xml");
        name.MakeAbsolute();
        path = name.GetFullPath();
    }
    const SaveResult saved = session.saveProjectAs(path);
    if (!saved.ok())
        reportFailedSave(parent, saved);
    return saved.ok();
}

bool GridFrame::saveProject(bool askForName)
{
    const bool saved = saveProjectFile(this, askForName);
    updateTitles();
    return saved;
}

bool GridFrame::confirmMissingPlan(const QuickPrint& job, const wxString& action)
{
    // Sheet 2 declares a sketch of the controllable area as attached.
    if (job.countPages(PrintPage::SITE_PLAN) > 0)
        return true;
    wxMessageDialog ask(this,
                        _(L"Die Anzeige erklärt, dass eine maßstäbliche Skizze des "
                          L"kontrollierbaren Bereichs beigefügt ist, aber das Projekt hat keinen "
                          L"Lageplan.\n\nEinen Lageplan legen Sie in der Feldansicht im Menü "
                          L"„Lageplan“ an. Oder Sie fügen der Anzeige selbst eine Skizze bei."),
                        _(L"Kein Lageplan"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    ask.SetYesNoLabels(action, _(L"Abbrechen"));
    return ask.ShowModal() == wxID_YES;
}

wxString GridFrame::eirpNote()
{
    const float highest = m_Grid->getTable()->eirpBelowDeclaration();
    if (highest < 0)
        return wxString();
    // 9,996 W must not read as 10,00 W below the limit.
    return wxString::Format(_(L"Die EIRP jeder Konfiguration liegt unter 10 W (höchstens %s W). "
                              L"Erst ab 10 W EIRP verlangt § 9 BEMFV eine Anzeige der "
                              L"Amateurfunkanlage."),
                            germanNumber(std::min(double(highest), 9.99), 2));
}

void GridFrame::onUpdateEirpNote(wxUpdateUIEvent&)
{
    const wxString note = eirpNote();
    if (note == m_EirpNote->GetLabel() && m_EirpNote->IsShown() == !note.empty())
        return;
    m_EirpNote->SetLabel(note);
    m_EirpNote->Show(!note.empty());
    m_EirpNote->GetParent()->Layout();
}

bool GridFrame::declarationWanted(const wxString& action)
{
    const wxString note = eirpNote();
    if (note.empty())
        return true;
    wxMessageDialog ask(this, note + "\n\n" + _(L"Sie können die Anzeige trotzdem erstellen."),
                        _(L"Keine Anzeige nötig?"), wxYES_NO | wxYES_DEFAULT | wxICON_INFORMATION);
    ask.SetYesNoLabels(action, _(L"Abbrechen"));
    return ask.ShowModal() == wxID_YES;
}

void GridFrame::onPrint(wxCommandEvent&)
{
    if (!declarationWanted(_(L"Trotzdem drucken")))
        return;
    auto printout = std::make_unique<QuickPrint>(_(L"Drucken"));
    if (!confirmMissingPlan(*printout, _(L"Trotzdem drucken")))
        return;
    wxPrintData printData;
    printData.SetPrintMode(wxPRINT_MODE_PRINTER);
    printData.SetNoCopies(1);
    printData.SetOrientation(wxPrintOrientation(printout->m_Orientation));
    printData.SetPaperId(wxPaperSize(printout->m_PaperId));
    printout->m_PageSetupData = wxPageSetupDialogData(printData);
    printout->m_PageSetupData.SetMarginTopLeft(
        wxPoint(printout->m_MarginLeft, printout->m_MarginTop));
    printout->m_PageSetupData.SetMarginBottomRight(
        wxPoint(printout->m_MarginRight, printout->m_MarginBottom));

    wxPrintDialogData dialogData(printData);
    wxPrinter printer(&dialogData);
    printer.Print(nullptr, printout.get(), true);
}

void GridFrame::onSavePdf(wxCommandEvent&)
{
    if (!declarationWanted(_(L"Trotzdem speichern")))
        return;
    QuickPrint job(_(L"Drucken"));
    if (!confirmMissingPlan(job, _(L"Trotzdem speichern")))
        return;
    wxFileDialog dialog(this, _(L"Als PDF speichern"), wxString(), wxString(),
                        _(L"PDF-Dateien (*.pdf)|*.pdf"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() == wxID_CANCEL)
        return;
    wxFileName name(dialog.GetPath());
    if (!name.HasExt())
        name.SetExt("pdf");
    const wxString path = name.GetFullPath();
    if (!savePdf(job, path))
    {
        wxMessageBox(wxString::Format(_(L"Die Anzeige konnte nicht als PDF in\n%s\ngespeichert "
                                        L"werden."),
                                      path),
                     _(L"Speichern fehlgeschlagen"), wxOK | wxCENTRE | wxICON_ERROR, this);
    }
}

void GridFrame::onStationDlg(wxCommandEvent&)
{
    StationDialog dialog(this);
    dialog.ShowModal();
    // Without this the window manager may hand the focus, and the top, to the field view.
    Raise();
}

void GridFrame::onCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE || !m_Grid->leaveTools())
        event.Skip();
}

void GridFrame::onQuit(wxCommandEvent&)
{
    Close();
}

void GridFrame::onClose(wxCloseEvent& event)
{
    // A close that cannot be refused (the desktop session ends) goes as on "Yes".
    if (!event.CanVeto())
    {
        quitProgram(this);
        return;
    }
    wxMessageDialog ask(this, _(L"Möchten Sie das Programm wirklich beenden?"),
                        _(L"Programm beenden?"), wxYES_NO);
    if (ask.ShowModal() == wxID_YES)
        quitProgram(this, true);
    // On No, or when the user stays after a failed save, the window simply stays open.
}
