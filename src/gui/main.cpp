// The main window: the field view, the near-field list and their commands.
#include "main.h"

#include <algorithm>
#include <cmath>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/wrapsizer.h>

#include "app.h"
#include "fieldview/plot.h"
#include "helpers.h"
#include "list.h"
#include "numberdialog.h"
#include "project/io.h"
#include "resources.h"
#include "siteplan/planview.h"
#include "table/griddata.h"
#include "userguide.h"

namespace
{
// Builds the main window and turns its menus, buttons and keys into calls on the field view, the
// site plan's tools, the near-field list and the table. The view and the list share m_NearFields
// by reference; the table and the site plan are reached through FileIO. Plan commands that need an
// image first check for one, then start a tool on the plan view or ask for a number and store it
// in the plan. The envelope commands go on to compute a safety distance per drawn configuration
// and offer to enter the results in the table. Closing empties the shared vector, and the
// destructor removes the child windows before that vector goes.
enum
{
    // The list's popup menu uses the id 1 as well. Its handler in the list consumes the event, so
    // it does not climb to this window and save a picture.
    ID_SAVE_SVG = 1,
    ID_SAVE_PNG = 2,
    ID_VIEW_XZ = 3,
    ID_VIEW_YZ = 4,
    ID_VIEW_XY = 5,
    ID_BORDER = 9,
    ID_SIMPLE_BORDER = 10,
    ID_MEASURE = 11,
    ID_CLEAR_MEASURES = 12,
    ID_CLEAR_BORDERS = 13,
    ID_PLAN_LOAD = 20,
    ID_PLAN_SCALE = 21,
    ID_PLAN_NORTH = 22,
    ID_PLAN_PLACE = 23,
    ID_PLAN_DIRECTION = 24,
    ID_PLAN_AREA = 25,
    ID_PLAN_REMOVE = 26,
    // This id and the next are bound as one range, from 27 to 28: keep them adjacent.
    ID_PLAN_FIT = 27,
    ID_PLAN_LABEL = 28,
    ID_GUIDE = 30,
    // Bound as a range with the next id, from 31 to 32, so no other command may come between them.
    ID_PLAN_PRINT = 31,
    ID_PLAN_PRINT_RESET = 32,
    ID_PLAN_BUILDING = 33,
    ID_PLAN_ACCESS = 34,
    ID_PLAN_DECLARE = 35,
    ID_PLAN_SIDE = 36
};

// The parent window owns the button and deletes it; callers keep a plain pointer.
wxButton* iconButton(wxWindow* parent, int id, const wxString& label, const char* icon)
{
    auto* button = new wxButton(parent, id, label);
    button->SetBitmap(resourceBitmap(icon), wxLEFT);
    return button;
}
} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_MENU(ID_SAVE_SVG, MainFrame::onSaveSVG)
    EVT_MENU(ID_SAVE_PNG, MainFrame::onSavePNG)
    EVT_BUTTON(ID_VIEW_XZ, MainFrame::onViewXZ)
    EVT_BUTTON(ID_VIEW_YZ, MainFrame::onViewYZ)
    EVT_BUTTON(ID_VIEW_XY, MainFrame::onViewXY)
    EVT_BUTTON(ID_BORDER, MainFrame::onNewBorder)
    EVT_BUTTON(ID_SIMPLE_BORDER, MainFrame::onNewBorderSimple)
    EVT_BUTTON(ID_MEASURE, MainFrame::onNewMeasure)
    EVT_BUTTON(ID_CLEAR_MEASURES, MainFrame::onClearMeasures)
    EVT_BUTTON(ID_CLEAR_BORDERS, MainFrame::onClearEnvelopes)
    EVT_CLOSE(MainFrame::onClose)
    EVT_MENU(ID_PLAN_LOAD, MainFrame::onPlanLoad)
    EVT_MENU(ID_PLAN_SCALE, MainFrame::onPlanScale)
    EVT_MENU(ID_PLAN_NORTH, MainFrame::onPlanNorth)
    EVT_MENU(ID_PLAN_PLACE, MainFrame::onPlanPlace)
    EVT_MENU(ID_PLAN_DIRECTION, MainFrame::onPlanDirection)
    EVT_MENU(ID_PLAN_AREA, MainFrame::onPlanArea)
    EVT_MENU(ID_PLAN_REMOVE, MainFrame::onPlanRemove)
    EVT_CHAR_HOOK(MainFrame::onCharHook)
wxEND_EVENT_TABLE()
// clang-format on

MainFrame::MainFrame()
    : wxFrame(nullptr, wxID_ANY, _(L"Quorvelantis – Feldansicht"), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE)
{
    // The client area leaves out task bars and panels, so the title bar does not start beneath
    // one.
    Move(wxDisplay(0u).GetClientArea().GetTopLeft());
    SetIcons(resourceIcons("mainIcon"));

    auto* fileMenu = new wxMenu;
    fileMenu->Append(ID_SAVE_SVG, _(L"aktuelles Bild als SVG speichern"));
    fileMenu->Append(ID_SAVE_PNG, _(L"aktuelles Bild als PNG speichern"));
    auto* menuBar = new wxMenuBar;
    menuBar->Append(fileMenu, _(L"Datei"));
    auto* planMenu = new wxMenu;
    planMenu->Append(ID_PLAN_LOAD, _(L"Lageplan laden …"));
    planMenu->Append(ID_PLAN_SCALE, _(L"Maßstab festlegen (zwei Punkte klicken) …"));
    planMenu->Append(ID_PLAN_NORTH, _(L"Nordrichtung eingeben …"));
    planMenu->Append(ID_PLAN_PLACE,
                     _(L"Antennenstandort setzen (Standort und +X-Richtung klicken) …"));
    planMenu->Append(ID_PLAN_DIRECTION, _(L"Antennenrichtung eingeben …"));
    planMenu->Append(ID_PLAN_AREA, _(L"Kontrollierbaren Bereich zeichnen"));
    planMenu->Append(ID_PLAN_LABEL, _(L"Beschriftung setzen (Stelle klicken) …"));
    planMenu->Append(ID_PLAN_BUILDING, _(L"Gebäude zeichnen (Ecken klicken, Höhe eingeben) …"));
    planMenu->Append(ID_PLAN_ACCESS, _(L"Höhe des nicht zugänglichen Raums eingeben …"));
    planMenu->AppendCheckItem(ID_PLAN_DECLARE, _(L"Räumliche Beurteilung erklären"));
    planMenu->Append(ID_PLAN_SIDE, _(L"Seitenansichten zeigen …"));
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            if (havePlan())
                showSideViews(this);
        },
        ID_PLAN_SIDE);
    // Buildings and access height share one handler, which tells them apart by the id passed in.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { onPlanSpace(ID_PLAN_BUILDING); }, ID_PLAN_BUILDING);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { onPlanSpace(ID_PLAN_ACCESS); }, ID_PLAN_ACCESS);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event) {
            // The plan holds the setting; the menu item merely mirrors it, and the redraw lets the
            // view follow.
            FileIO::getInstance()->getSitePlan().setDeclareSpace(event.IsChecked());
            m_Display->Refresh();
        },
        ID_PLAN_DECLARE);
    // The check mark is read back from the plan whenever wxWidgets updates the menu, so it also
    // follows changes made elsewhere.
    Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& event) {
            event.Check(FileIO::getInstance()->getSitePlan().declareSpace());
        },
        ID_PLAN_DECLARE);
    planMenu->AppendSeparator();
    planMenu->Append(ID_PLAN_FIT, _(L"Ganzen Plan zeigen"));
    // One handler serves the range of both ids: what is not the whole-plan command is the label
    // command.
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event) {
            if (!havePlan())
                return;
            if (event.GetId() == ID_PLAN_FIT)
                m_PlanView->showWholePlan();
            else
                m_PlanView->startTool(PlanView::TOOL_LABEL);
        },
        ID_PLAN_FIT, ID_PLAN_LABEL);
    planMenu->Append(ID_PLAN_PRINT, _(L"Druckbereich festlegen"));
    planMenu->Append(ID_PLAN_PRINT_RESET, _(L"Druckbereich zurücksetzen"));
    // Choosing the print area needs clicks in the view and so starts a tool; resetting it takes
    // effect at once and needs just a redraw.
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event) {
            if (!havePlan())
                return;
            if (event.GetId() == ID_PLAN_PRINT)
                m_PlanView->startTool(PlanView::TOOL_PRINT);
            else
            {
                FileIO::getInstance()->getSitePlan().clearPrintFrame();
                m_Display->Refresh();
            }
        },
        ID_PLAN_PRINT, ID_PLAN_PRINT_RESET);
    planMenu->AppendSeparator();
    planMenu->Append(ID_PLAN_REMOVE, _(L"Lageplan entfernen"));
    menuBar->Append(planMenu, _(L"Lageplan"));
    auto* helpMenu = new wxMenu;
    helpMenu->Append(ID_GUIDE, _(L"Anleitung\tF1"));
    menuBar->Append(helpMenu, _(L"Hilfe"));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { showUserGuide(this); }, ID_GUIDE);

    auto* frameSizer = new wxBoxSizer(wxHORIZONTAL);
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxNO_BORDER);
    frameSizer->Add(panel, 1, wxEXPAND | wxALL, 0);

    auto* panelSizer = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    // Proportion 1 against 0: extra width goes to the field view, while the right column keeps the
    // width it asks for.
    panelSizer->Add(left, 1, wxEXPAND);
    panelSizer->Add(right, 0, wxEXPAND);

    m_Display = new FieldDisplay(panel, m_NearFields);
    // Registered so that code without a pointer to the view, such as the list's update(), can tell
    // it about new data.
    FileIO::getInstance()->registerDisplay(m_Display);
    // The plan view works on the display, so the display has to exist first. The display is handed
    // a bare pointer; the window stays the owner.
    m_PlanView = std::make_unique<PlanView>(*m_Display);
    m_Display->hostPlan(m_PlanView.get());
    left->Add(m_Display, 1, wxEXPAND);

    // The list's constructor sets a minimum width of 420; the call that follows replaces it with a
    // smaller one.
    m_List = new NearFieldList(panel, wxID_ANY, m_NearFields);
    // Narrow enough to leave the field view most of the window; the list scrolls sideways.
    m_List->SetMinSize(FromDIP(wxSize(300, 120)));
    right->Add(m_List, 1, wxEXPAND);

    // Created in this order, which is also the order of the keyboard navigation.
    m_ButtonBorder = iconButton(panel, ID_BORDER, _(L"Einhüllende berechnen"), "envIcon");
    m_ButtonSimpleBorder = iconButton(
        panel, ID_SIMPLE_BORDER, _(L"Vereinfachte ") + _(L"Einhüllende berechnen"), "simpEnvIcon");
    m_ButtonMeasure = iconButton(panel, ID_MEASURE, _(L"Neue Maßlinie"), "measureIcon");
    m_ButtonClearMeasures =
        iconButton(panel, ID_CLEAR_MEASURES, _(L"Maßlinie(n) löschen"), "delMeasureIcon");
    m_ButtonClearBorders =
        iconButton(panel, ID_CLEAR_BORDERS, _(L"Einhüllende(n) löschen"), "delBorderIcon");
    m_ButtonXZ = iconButton(panel, ID_VIEW_XZ, _(L"XZ-Ansicht"), "xzViewIcon");
    m_ButtonYZ = iconButton(panel, ID_VIEW_YZ, _(L"YZ-Ansicht"), "yzViewIcon");
    m_ButtonXY = iconButton(panel, ID_VIEW_XY, _(L"XY-Ansicht"), "xyViewIcon");

    // The buttons wrap into as many rows as the column's width needs, each at its full size.
    auto* buttons = new wxWrapSizer(wxHORIZONTAL);
    // This is the order on screen, with the view planes first. The Tab key still follows the order
    // of creation, in which the envelope buttons come first.
    for (wxWindow* b : {m_ButtonXZ, m_ButtonYZ, m_ButtonXY, m_ButtonBorder, m_ButtonSimpleBorder,
                        m_ButtonMeasure, m_ButtonClearBorders, m_ButtonClearMeasures})
        buttons->Add(b, 0, wxALL, 2);
    right->Add(buttons, 0, wxEXPAND | wxALL, 2);

    SetMenuBar(menuBar);
    panel->SetSizer(panelSizer);
    SetSizer(frameSizer);
    // Takes the smallest window size from the sizers, so it has to come after they are filled and
    // set.
    frameSizer->SetSizeHints(this);
    Layout();
}

// Removes the panel by hand. Left to wxWidgets, the child windows would go in the base class's
// destructor, after the members they refer to. The plan view is a member and so outlives the
// display that was given its pointer.
MainFrame::~MainFrame()
{
    // Withdrawn before the view is deleted, so that nobody finds a dead pointer through FileIO.
    // The list does the same in its own destructor.
    if (FileIO::getInstance()->getDisplay() == m_Display)
        FileIO::getInstance()->unregisterDisplay();
    // The view and the list refer to m_NearFields: they go before it does.
    delete m_Display->GetParent();
    // Both were children of the deleted panel and went with it.
    m_Display = nullptr;
    m_List = nullptr;
}

void MainFrame::onSaveSVG(wxCommandEvent&)
{
    wxFileDialog dialog(this, _(L"Bitte wählen Sie eine SVG-Ausgabedatei"), wxString(), wxString(),
                        "SVG|*.svg", wxFD_SAVE);
    if (dialog.ShowModal() == wxID_OK)
        m_Display->saveSVG(dialog.GetPath());
}

void MainFrame::onSavePNG(wxCommandEvent&)
{
    wxFileDialog dialog(this, _(L"Bitte wählen Sie eine PNG-Ausgabedatei"), wxString(), wxString(),
                        "PNG|*.png", wxFD_SAVE);
    if (dialog.ShowModal() == wxID_OK)
        m_Display->savePNG(dialog.GetPath());
}

void MainFrame::onViewXZ(wxCommandEvent&)
{
    m_Display->setViewMode(VIEW_XZ);
}

void MainFrame::onViewYZ(wxCommandEvent&)
{
    m_Display->setViewMode(VIEW_YZ);
}

void MainFrame::onViewXY(wxCommandEvent&)
{
    m_Display->setViewMode(VIEW_XY);
}

void MainFrame::onNewBorder(wxCommandEvent&)
{
    // The envelope comes first, then the distances, so the question appears over a view that has
    // already been worked on.
    m_Display->calculateBorder();
    offerSafetyDistances();
}

void MainFrame::onNewBorderSimple(wxCommandEvent&)
{
    m_Display->estimateBorderSimple();
    offerSafetyDistances();
}

// Works in three passes: find the drawn configurations, compute all their distances, then enter
// them after a single question. Stopping before the last pass enters none of them.
void MainFrame::offerSafetyDistances()
{
    GridTable* table = FileIO::getInstance()->getGridTable();
    Grid* grid = table ? table->m_Grid : nullptr;
    if (!grid)
        return;
    // The configurations whose near fields the view draws, each with its own distance.
    std::vector<int> columns;
    // A column counts when at least one of its sources is switched on for plotting and is in the
    // shared list. The break keeps it from being added twice, for instance when both its E and its
    // H field are drawn.
    for (int col = 0; col < table->GetNumberCols(); ++col)
        for (const EnvelopeSource& s : table->nearFieldSources(col))
            if (s.data->m_Plot &&
                std::find(m_NearFields.begin(), m_NearFields.end(), s.data) != m_NearFields.end())
            {
                columns.push_back(col);
                break;
            }
    wxString lines;
    for (int col : columns)
    {
        // One failure ends the whole offer, including the distances already worked out for earlier
        // columns.
        if (!grid->computeRadius(col))
            return; // cancelled, or nothing to compute: already said
        lines += wxString::Format(_(L"Konfiguration %s (%s): %s m\n"), table->GetColLabelValue(col),
                                  table->antennaName(col),
                                  safetyDistanceText(table->computedRadius(col)));
    }
    // With no near field drawn the loop above did nothing, and no empty question is shown.
    if (columns.empty())
        return;
    wxMessageDialog ask(this,
                        _(L"Sicherheitsabstand um die Antenne, bis zu dem der Grenzwert mit dem "
                          L"Sicherheitszuschlag erreicht wird:\n\n") +
                            lines,
                        _(L"Sicherheitsabstand"), wxYES_NO | wxYES_DEFAULT | wxICON_INFORMATION);
    // The Yes button enters the values and is the default, so the Enter key accepts them.
    ask.SetYesNoLabels(_(L"In die Tabelle übernehmen"), _(L"Schließen"));
    if (ask.ShowModal() != wxID_YES)
        return;
    for (int col : columns)
        grid->enterComputedRadius(col);
    grid->Refresh();
}

void MainFrame::onNewMeasure(wxCommandEvent&)
{
    m_Display->m_MeasureState = 1;
    m_Display->SetFocus(); // for Escape
}

void MainFrame::onClearMeasures(wxCommandEvent&)
{
    // Empties each inner list but leaves the outer container at its size.
    for (auto& measures : m_Display->m_Measures)
        measures.clear();
    m_Display->Refresh();
}

void MainFrame::onClearEnvelopes(wxCommandEvent&)
{
    m_Display->clearEnvelopes();
}

// A key is consumed just when it is Escape and a tool was really cancelled. Other keys fail the
// first test, so cancelTools() is not called for them; Escape without a tool is passed on as
// usual.
void MainFrame::onCharHook(wxKeyEvent& event)
{
    // The focus is often still on the button that started the tool, not on the view.
    if (event.GetKeyCode() != WXK_ESCAPE || !m_Display->cancelTools())
        event.Skip();
}

void MainFrame::onClose(wxCloseEvent& event)
{
    wxMessageDialog ask(
        this,
        _(L"Möchten Sie das Fenster wirklich schließen?\nDurch das Schließen des Fensters "
          L"wird das Programm\nbeendet."),
        _(L"Programm beenden?"), wxYES_NO | wxYES_DEFAULT);
    // quitProgram() runs only after a Yes. It is told whether the close may still be refused, and
    // its own false also ends the handler here, with the data sets untouched.
    if (ask.ShowModal() != wxID_YES || !quitProgram(this, event.CanVeto()))
        return; // the window stays open
    // Nothing may draw the data sets any more while the table goes.
    m_NearFields.clear();
    // The virtual list asks for rows by index, so its count must follow the emptied vector. A
    // paint between the two steps gets empty texts from OnGetItemText.
    m_List->SetItemCount(0);
}

bool MainFrame::havePlan()
{
    if (FileIO::getInstance()->getSitePlan().hasImage())
        return true;
    wxMessageBox(_(L"Bitte zuerst einen Lageplan laden."), wxMessageBoxCaptionStr, wxOK | wxCENTRE,
                 this);
    return false;
}

// Offers each antenna name once, in the order of the table's columns, and writes to name only when
// it returns true.
bool MainFrame::chooseAntenna(const wxString& title, bool placedOnly, std::string& name)
{
    std::vector<std::string> names;
    if (GridTable* table = FileIO::getInstance()->getGridTable())
        for (int c = 0; c < table->GetNumberCols(); ++c)
        {
            // Names are compared and looked up in the plan as UTF-8, the form in which the plan
            // commands pass them on.
            const std::string n(table->antennaName(c).utf8_str());
            // Configurations often share an antenna: columns A, B, A give the two entries A and B.
            // With placedOnly, names without a place on the plan are dropped.
            if (std::find(names.begin(), names.end(), n) == names.end() &&
                (!placedOnly || FileIO::getInstance()->getSitePlan().antenna(n)))
                names.push_back(n);
        }
    if (names.empty())
    {
        wxMessageBox(placedOnly ? _(L"Es ist noch keine Antenne auf dem Lageplan gesetzt.")
                                : _(L"Die Konfigurationstabelle hat keine Antenne."),
                     wxMessageBoxCaptionStr, wxOK | wxCENTRE, this);
        return false;
    }
    // A single candidate needs no question, even if its name is empty.
    if (names.size() == 1)
    {
        name = names[0];
        return true;
    }
    wxArrayString labels;
    // Only the label is replaced for an unnamed antenna; the name handed back stays empty.
    for (const std::string& n : names)
        labels.Add(n.empty() ? wxString(_(L"(ohne Namen)")) : wxString::FromUTF8(n.c_str()));
    wxSingleChoiceDialog dialog(this, _(L"Für welche Antenne?"), title, labels);
    if (dialog.ShowModal() != wxID_OK || dialog.GetSelection() < 0)
        return false;
    // Labels were added in the order of names, so the selected index fits both.
    name = names[size_t(dialog.GetSelection())];
    return true;
}

// Has no check for an existing plan, since this command is the one that brings it in.
void MainFrame::onPlanLoad(wxCommandEvent&)
{
    wxFileDialog dialog(this, _(L"Bitte wählen Sie einen Lageplan (PNG oder JPEG)"), wxString(),
                        wxString(),
                        _(L"Bilder (*.png;*.jpg;*.jpeg)|*.png;*.PNG;*.jpg;*.JPG;*.jpeg;*.JPEG"),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        m_PlanView->load(dialog.GetPath());
}

void MainFrame::onPlanScale(wxCommandEvent&)
{
    if (havePlan())
        m_PlanView->startTool(PlanView::TOOL_SCALE);
}

void MainFrame::onPlanNorth(wxCommandEvent&)
{
    if (!havePlan())
        return;
    SitePlan& plan = FileIO::getInstance()->getSitePlan();
    NumberDialog ask(this,
                     _(L"Richtung von Norden in Grad, im Uhrzeigersinn vom oberen Bildrand "
                       L"(0 = Norden oben):"),
                     _(L"Nordrichtung"), L"°", typedNumberText(plan.north()));
    if (ask.ShowModal() != wxID_OK)
        return;
    double degrees = 0;
    // Text that is not a number leaves the plan as it was; the dialog is not opened again.
    if (!ask.getNumber(degrees))
    {
        wxMessageBox(_(L"Die Nordrichtung muss eine Zahl sein."), wxMessageBoxCaptionStr,
                     wxOK | wxCENTRE, this);
        return;
    }
    plan.setNorth(degrees);
    m_Display->Refresh();
}

void MainFrame::onPlanPlace(wxCommandEvent&)
{
    std::string name;
    // The order matters: without a plan the user is not asked for an antenna. Antennas not yet
    // placed are offered too, since this command places them.
    if (havePlan() && chooseAntenna(_(L"Antennenstandort setzen"), false, name))
        m_PlanView->startTool(PlanView::TOOL_PLACE, name);
}

void MainFrame::onPlanDirection(wxCommandEvent&)
{
    std::string name;
    // Asking for placed antennas only is what makes the lookup below certain to find an entry to
    // dereference.
    if (!havePlan() || !chooseAntenna(_(L"Antennenrichtung eingeben"), true, name))
        return;
    SitePlan& plan = FileIO::getInstance()->getSitePlan();
    // A copy, so cancelling or a wrong entry leaves the plan unchanged. The number is read
    // straight into its bearing, and the antenna's other values go back as they were.
    AntennaPlace place = *plan.antenna(name);
    NumberDialog ask(this,
                     _(L"Richtung der +X-Achse des Modells in Grad, im Uhrzeigersinn von "
                       L"Norden (90 = Osten):"),
                     _(L"Antennenrichtung"), L"°", typedNumberText(place.bearing));
    if (ask.ShowModal() != wxID_OK)
        return;
    if (!ask.getNumber(place.bearing))
    {
        wxMessageBox(_(L"Die Richtung muss eine Zahl sein."), wxMessageBoxCaptionStr,
                     wxOK | wxCENTRE, this);
        return;
    }
    plan.setAntenna(name, place);
    m_Display->Refresh();
}

void MainFrame::onPlanSpace(int id)
{
    if (!havePlan())
        return;
    // A building is drawn with clicks in the view. Any other id falls through to the access
    // height, which is typed.
    if (id == ID_PLAN_BUILDING)
    {
        m_PlanView->startTool(PlanView::TOOL_BUILDING);
        return;
    }
    SitePlan& plan = FileIO::getInstance()->getSitePlan();
    NumberDialog ask(this,
                     _(L"Höhe über dem zugänglichen Boden oder Gebäude in Metern, ab der der Raum "
                       L"außerhalb des kontrollierbaren Bereichs als nicht zugänglich gilt:"),
                     _(L"Höhe des nicht zugänglichen Raums"), " m",
                     typedNumberText(plan.accessHeight()));
    if (ask.ShowModal() != wxID_OK)
        return;
    double metres = 0;
    // Two failures share one message: text that is no number, and a height the plan refuses. The
    // order keeps an unread number from reaching the plan.
    if (!ask.getNumber(metres) || !plan.setAccessHeight(metres))
        wxMessageBox(_(L"Die Höhe muss eine Zahl von 0 bis 1000 m sein."), wxMessageBoxCaptionStr,
                     wxOK | wxCENTRE, this);
    m_Display->Refresh();
}

void MainFrame::onPlanArea(wxCommandEvent&)
{
    if (havePlan())
        m_PlanView->startTool(PlanView::TOOL_AREA);
}

void MainFrame::onPlanRemove(wxCommandEvent&)
{
    // Without a plan there is nothing to remove, so this returns silently instead of asking the
    // user to load one.
    if (!FileIO::getInstance()->getSitePlan().hasImage())
        return;
    // No is the default, because scale, antenna places and area are lost along with the picture.
    wxMessageDialog ask(this,
                        _(L"Den Lageplan mit Maßstab, Antennenstandorten und Bereich "
                          L"entfernen?"),
                        _(L"Lageplan entfernen"), wxYES_NO | wxNO_DEFAULT);
    if (ask.ShowModal() != wxID_YES)
        return;
    FileIO::getInstance()->getSitePlan().clear();
    // Ends a tool that may still be under way, as the plan it was working on has just been
    // cleared.
    m_PlanView->startTool(PlanView::TOOL_NONE);
}
