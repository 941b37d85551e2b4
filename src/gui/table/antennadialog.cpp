// The dialog "Antenne beschreiben": a template, its values, a live sketch and what the
// engine says of the model.
#include "table/antennadialog.h"

#include <algorithm>
#include <cmath>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "atomicfile.h"
#include "helpers.h"
#include "progress.h"
#include "table/antennasketch.h"
#include "table/antennatexts.h"
#include "table/necmessages.h"

namespace
{
// Kept untranslated, because a constant at this level exists before the program can choose a
// language. Each use translates it with wxGetTranslation.
const wchar_t* const kTitle = L"Antenne beschreiben";

wxString utf8(const std::string& s)
{
    return wxString::FromUTF8(s);
}

// Takes the length from the buffer rather than searching for a closing zero, so a zero inside the
// text does not cut it short.
std::string toUtf8(const wxString& s)
{
    const wxScopedCharBuffer b = s.utf8_str();
    return std::string(b.data(), b.length());
}

// Null when the template has no such parameter. The pointer leads into the template itself, so it
// must not outlive it.
const AntennaParam* paramOf(const AntennaTemplate& t, const std::string& key)
{
    for (const AntennaParam& p : t.params)
        if (p.key == key)
            return &p;
    return nullptr;
}

bool isNumber(const AntennaParam& p)
{
    return p.kind == AntennaParam::NUMBER || p.kind == AntennaParam::COUNT;
}

// A Yagi's element lengths l1 … l6 and spacings a2 … a6: the element's number, else 0.
int elementOf(const std::string& key)
{
    // "l3" gives 3 and "a2" gives 2. Keys of another length or with other letters give 0, which
    // update() takes as a row that does not depend on the number of elements.
    if (key.size() == 2 && (key[0] == 'l' || key[0] == 'a') && key[1] >= '1' && key[1] <= '6')
        return key[1] - '0';
    return 0;
}
} // namespace

// True only when analysis holds a full result. A failure is told to the user here, so callers just
// stop; a cancelled run returns false without a message, since the user asked for it.
bool analyseWithProgress(wxWindow* parent, const std::string& engine, const AntennaModel& model,
                         AntennaAnalysis& analysis)
{
    if (engine.empty())
    {
        NecJobError none;
        none.status = NecJobStatus::NoEngine;
        wxMessageBox(necJobMessage(none), wxGetTranslation(kTitle), wxOK | wxCENTRE, parent);
        return false;
    }
    NecRunError error;
    AntennaRunProblem problem;
    {
        // The braces end the progress window's life before a message box opens, so the two do not
        // stand on top of each other.
        ProgressWindow window(_(L"Antenne prüfen"),
                              _(L"NEC2 rechnet Impedanz und Gewinn der Antenne …"), parent,
                              ProgressWindow::CANCELLABLE);
        problem = analyseAntenna(engine, model, analysis, error, window.fractionCallback());
    }
    wxString message;
    switch (problem)
    {
    case AntennaRunProblem::None:
        return true;
    case AntennaRunProblem::Cancelled:
        return false;
    case AntennaRunProblem::EngineFailed:
        message = necRunMessage(error);
        break;
    case AntennaRunProblem::NoFeedPoint:
        message = _(L"NEC2 hat für das Modell keine Werte am Speisepunkt ausgegeben.");
        break;
    case AntennaRunProblem::NoPattern:
        message = _(L"NEC2 hat für das Modell kein Strahlungsdiagramm ausgegeben.");
        break;
    }
    wxMessageBox(message, wxGetTranslation(kTitle), wxOK | wxCENTRE, parent);
    return false;
}

// Fills m_Start and m_Given from the description, builds the controls, then lets update() compute
// the first model. m_Start holds the texts to begin with, m_Given the keys that count as entered
// by the user; a value in neither comes from the template.
AntennaDialog::AntennaDialog(wxWindow* parent, const Start& start)
    : wxDialog(parent, wxID_ANY, _(L"Antenne beschreiben"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_Engine(start.engine), m_BandMHz(start.bandMHz)
{
    const AntennaDescription& d = start.description;
    // A description whose template is unknown is dropped as a whole, values included, and the
    // first template in the list is used.
    if (!d.empty() && findAntennaTemplate(d.key))
    {
        m_Key = d.key;
        m_Start = d.values;
        for (const auto& v : d.values)
            m_Given.insert(v.first);
    }
    else
        m_Key = antennaTemplates().front().key;
    // Runs after the description was read, so the column's band replaces a frequency stored there.
    // A band of 0 or less means none and leaves the stored one.
    if (m_BandMHz > 0)
    {
        m_Start["mhz"] = antennaNumberText(m_BandMHz);
        m_Given.insert("mhz");
    }

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* ways = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts the group and the next button joins it, so choosing one of the two clears
    // the other.
    m_Describe = new wxRadioButton(this, wxID_ANY, _(L"Antenne beschreiben"), wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
    m_DeckFile = new wxRadioButton(this, wxID_ANY, _(L"NEC-Datei wählen"));
    m_Describe->SetValue(true);
    ways->Add(m_Describe, 0, wxRIGHT, 24);
    ways->Add(m_DeckFile);
    top->Add(ways, 0, wxALL, 8);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* type = new wxBoxSizer(wxHORIZONTAL);
    type->Add(new wxStaticText(this, wxID_ANY, _(L"Antennenform")), 0,
              wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_Type = new wxChoice(this, wxID_ANY);
    for (const AntennaTemplate& t : antennaTemplates())
    {
        // The entries stand in the order of antennaTemplates(), because onTemplate and
        // chooseTemplate use the list position as an index into it.
        m_Type->Append(antennaTemplateLabel(t.key));
        if (t.key == m_Key)
            m_Type->SetSelection(int(m_Type->GetCount()) - 1);
    }
    type->Add(m_Type, 1);
    left->Add(type, 0, wxEXPAND | wxBOTTOM, 8);
    m_Panel = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxSize(560, 430), wxVSCROLL);
    m_Panel->SetScrollRate(0, 10);
    m_Grid = new wxFlexGridSizer(2, 6, 8);
    m_Panel->SetSizer(m_Grid);
    left->Add(m_Panel, 1, wxEXPAND);
    body->Add(left, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* right = new wxBoxSizer(wxVERTICAL);
    m_Sketch = new AntennaSketch(this, wxSize(440, 240));
    right->Add(m_Sketch, 0, wxBOTTOM, 8);
    m_Problem = new wxStaticText(this, wxID_ANY, wxString());
    m_Problem->SetForegroundColour(*wxRED);
    right->Add(m_Problem, 0, wxEXPAND | wxBOTTOM, 8);
    m_Check = new wxButton(this, wxID_ANY, _(L"Antenne prüfen"));
    right->Add(m_Check, 0, wxBOTTOM, 8);
    m_Result = new wxStaticText(this, wxID_ANY, wxString());
    right->Add(m_Result, 1, wxEXPAND);
    body->Add(right, 0, wxEXPAND | wxRIGHT, 8);
    top->Add(body, 1, wxEXPAND);

    m_All = new wxCheckBox(this, wxID_ANY, _(L"für alle Spalten mit derselben Antenne"));
    m_All->Enable(start.otherColumns);
    m_Compute = new wxCheckBox(this, wxID_ANY, _(L"danach das Nahfeld mit NEC2 berechnen"));
    m_Compute->SetValue(start.compute);
    top->Add(m_All, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(m_Compute, 0, wxLEFT | wxRIGHT | wxTOP, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_ShowDeck = new wxButton(this, wxID_ANY, _(L"NEC-Modell anzeigen …"));
    m_SaveDeck = new wxButton(this, wxID_ANY, _(L"Als NEC-Datei speichern …"));
    buttons->Add(m_ShowDeck, 0, wxRIGHT, 8);
    buttons->Add(m_SaveDeck);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, _(L"Übernehmen")), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, _(L"Abbrechen")));
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);

    // update() must come last: it reads the fields made here and writes to the sketch, the result
    // text and the buttons, so all of these have to exist.
    makeFields();
    SetSizerAndFit(top);
    update();

    m_Type->Bind(wxEVT_CHOICE, &AntennaDialog::onTemplate, this);
    m_Describe->Bind(wxEVT_RADIOBUTTON, &AntennaDialog::onWay, this);
    m_DeckFile->Bind(wxEVT_RADIOBUTTON, &AntennaDialog::onWay, this);
    m_Check->Bind(wxEVT_BUTTON, &AntennaDialog::onCheck, this);
    m_ShowDeck->Bind(wxEVT_BUTTON, &AntennaDialog::onShowDeck, this);
    m_SaveDeck->Bind(wxEVT_BUTTON, &AntennaDialog::onSaveDeck, this);
    // This handler does not skip the event, so the dialog's own closing on OK does not run and
    // onOk alone decides whether the dialog ends.
    Bind(wxEVT_BUTTON, &AntennaDialog::onOk, this, wxID_OK);
}

// Rebuilds the parameter rows for m_Key, which must name a known template because the lookup is
// dereferenced unchecked. Fields without an entry in m_Start stay empty or on their fallback until
// update() calls showValues.
void AntennaDialog::makeFields()
{
    // Holds off update() while the maps are only partly filled.
    m_Updating = true;
    // Destroyed windows take themselves out of their sizer. Clear(false) then removes the cells
    // left over without deleting windows a second time. The maps are emptied too, as their
    // pointers now lead nowhere.
    m_Panel->DestroyChildren();
    m_Grid->Clear(false);
    m_Fields.clear();
    m_Problems.clear();
    m_Rows.clear();
    const AntennaTemplate& t = *findAntennaTemplate(m_Key);
    for (const AntennaParam& p : t.params)
    {
        auto* label = new wxStaticText(m_Panel, wxID_ANY, antennaParamLabel(m_Key, p.key));
        wxWindow* field = nullptr;
        const auto start = m_Start.find(p.key);
        if (p.kind == AntennaParam::CHOICE)
        {
            auto* choice = new wxChoice(m_Panel, wxID_ANY);
            for (const std::string& c : p.choices)
                choice->Append(antennaChoiceLabel(p.key, c));
            // A starting value that is not among the choices, perhaps from an older description,
            // selects the first entry instead of leaving the list blank.
            const std::string chosen = start != m_Start.end() ? start->second : p.fallback;
            const auto it = std::find(p.choices.begin(), p.choices.end(), chosen);
            choice->SetSelection(it == p.choices.end() ? 0 : int(it - p.choices.begin()));
            choice->Bind(wxEVT_CHOICE, &AntennaDialog::onFieldChoice, this);
            field = choice;
        }
        else
        {
            wxString text;
            double v = 0;
            // Stored numbers use a decimal point whatever the locale, hence ToCDouble;
            // typedNumberText turns them into the form used in input fields. Text that is no
            // number is shown unchanged, so that the user sees what is wrong.
            if (start != m_Start.end())
                text = isNumber(p) && utf8(start->second).ToCDouble(&v) ? typedNumberText(v)
                                                                        : utf8(start->second);
            auto* edit = new wxTextCtrl(m_Panel, wxID_ANY, text, wxDefaultPosition,
                                        wxSize(p.kind == AntennaParam::TEXT ? 260 : 110, -1));
            edit->Bind(wxEVT_TEXT, &AntennaDialog::onFieldText, this);
            field = edit;
        }
        // The window's name carries the parameter's key. onFieldText and onFieldChoice read it
        // back to learn which value was changed.
        field->SetName(utf8(p.key));
        auto* unit = new wxStaticText(m_Panel, wxID_ANY, utf8(p.unit == "Ohm" ? "Ω" : p.unit));
        // The reason a value is wrong stands below its field, shown only then.
        auto* problem = new wxStaticText(m_Panel, wxID_ANY, wxString());
        problem->SetForegroundColour(*wxRED);
        problem->Hide();
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        line->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        line->Add(unit, 0, wxALIGN_CENTER_VERTICAL);
        auto* cell = new wxBoxSizer(wxVERTICAL);
        cell->Add(line);
        cell->Add(problem, 0, wxTOP, 2);
        m_Grid->Add(label, 0, wxTOP, 6);
        m_Grid->Add(cell);
        m_Fields[p.key] = field;
        m_Problems[p.key] = problem;
        // The label must be first, since showProblem looks at it to see whether the row is
        // visible. The reason text is left out, so that update() does not reveal it along with the
        // row.
        m_Rows[p.key] = {label, field, unit};
    }
    m_Updating = false;
    m_Panel->FitInside();
    m_Panel->Layout();
}

// For a list this is the key of the choice, not the translated label on screen. An unknown field
// or an empty selection gives an empty text.
wxString AntennaDialog::fieldText(const std::string& key) const
{
    const auto it = m_Fields.find(key);
    if (it == m_Fields.end())
        return wxString();
    if (auto* choice = dynamic_cast<wxChoice*>(it->second))
    {
        const AntennaParam* p = paramOf(*findAntennaTemplate(m_Key), key);
        const int i = choice->GetSelection();
        return p && i >= 0 && size_t(i) < p->choices.size() ? utf8(p->choices[size_t(i)])
                                                            : wxString();
    }
    return static_cast<wxTextCtrl*>(it->second)->GetValue();
}

// Returns only what the user, the description or the band has set. Defaults shown in the other
// fields are left out, so the template can work them out anew when a given value changes.
AntennaValues AntennaDialog::givenValues() const
{
    AntennaValues values;
    const AntennaTemplate& t = *findAntennaTemplate(m_Key);
    for (const std::string& key : m_Given)
    {
        // A key can be in m_Given without being a parameter of this template, such as the band's
        // "mhz"; it is passed over.
        const AntennaParam* p = paramOf(t, key);
        if (!p)
            continue;
        const wxString text = fieldText(key);
        double v = 0;
        // Numbers follow the one rule of every input field; what it cannot read goes to the
        // template as typed, so that its reason names the text.
        if (isNumber(*p) && readTypedNumber(text, v, utf8(p->unit)))
            values[key] = antennaNumberText(v);
        else
            values[key] = toUtf8(text.Strip(wxString::both));
    }
    return values;
}

// Writes the computed values into the fields that are not given, so that defaults follow the
// user's entries. Fields in m_Given are never overwritten, not even while half typed.
void AntennaDialog::showValues(const AntennaValues& all)
{
    m_Updating = true;
    const AntennaTemplate& t = *findAntennaTemplate(m_Key);
    for (const AntennaParam& p : t.params)
    {
        const auto v = all.find(p.key);
        if (m_Given.count(p.key) || v == all.end())
            continue;
        wxWindow* field = m_Fields[p.key];
        if (auto* choice = dynamic_cast<wxChoice*>(field))
        {
            const auto it = std::find(p.choices.begin(), p.choices.end(), v->second);
            if (it != p.choices.end())
                choice->SetSelection(int(it - p.choices.begin()));
            continue;
        }
        double number = 0;
        const wxString text = isNumber(p) && utf8(v->second).ToCDouble(&number)
                                  ? typedNumberText(number)
                                  : utf8(v->second);
        // ChangeValue sends no text event, unlike SetValue. With an event the default would be
        // taken for an entry of the user and would stop following the other values.
        auto* edit = static_cast<wxTextCtrl*>(field);
        if (edit->GetValue() != text)
            edit->ChangeValue(text);
    }
    m_Updating = false;
}

// Clears every field's reason first, so that at most one field shows one. The text then goes
// beside the field it concerns, or below the sketch.
void AntennaDialog::showProblem(const AntennaError& error)
{
    for (auto& p : m_Problems)
    {
        p.second->SetLabel(wxString());
        p.second->Hide();
    }
    wxString text = antennaProblemText(error);
    // Beside its field the value goes by the field's label rather than the key.
    if (!error.key.empty())
        text.Replace(L"„" + utf8(error.key) + L"“",
                     L"„" + antennaParamLabel(m_Key, error.key) + L"“");
    const auto row = m_Problems.find(error.key);
    // A Yagi row beyond the chosen number of elements is hidden, and a reason placed there would
    // not be seen. The map is indexed only after the key was found, so no empty row gets created.
    const bool beside = row != m_Problems.end() && m_Rows[error.key].front()->IsShown();
    if (beside)
    {
        row->second->SetLabel(text);
        row->second->Wrap(380);
        row->second->Show();
    }
    // A reason that belongs to no field shown stands below the sketch.
    m_Problem->SetLabel(beside ? wxString() : text);
    m_Problem->Wrap(440);
}

// Runs after each change: reads the given values, fills in the defaults, builds the model and
// passes it to the sketch, the messages and the buttons. It never starts the engine; that is left
// to check().
void AntennaDialog::update()
{
    if (m_Updating)
        return;
    const AntennaValues given = givenValues();
    AntennaInput input;
    AntennaValues all;
    AntennaError error;
    // If the values can't be read, fields and visible rows stay as they are, so that the layout
    // doesn't jump while a number is being typed.
    if (readAntennaValues(*findAntennaTemplate(m_Key), given, input, all, error))
    {
        showValues(all);
        const double elements = input.number("elemente");
        for (auto& row : m_Rows)
        {
            const int n = elementOf(row.first);
            // With "elemente" at 3, the rows l3 and a3 are shown and l4 and a4 hidden. A template
            // without that value gives NaN here and shows all its rows.
            const bool shown = n == 0 || std::isnan(elements) || n <= int(elements);
            for (wxWindow* w : row.second)
                w->Show(shown);
        }
    }
    AntennaModel model;
    // A failed build may leave parts behind, so the model is replaced by an empty one. Its missing
    // wires are what enableDescription later takes as "not built".
    if (buildAntenna(m_Key, given, model, error))
        error = AntennaError();
    else
        model = AntennaModel();
    showProblem(error);
    m_Sketch->setModel(model);
    AntennaAnalysis analysis;
    // Clears figures that belong to other values than those now in the fields, so that an old
    // result never stands beside a new sketch.
    if (!analysisFor(model, analysis))
        m_Result->SetLabel(wxString());
    enableDescription();
    m_Panel->Layout();
    m_Panel->FitInside();
    Layout();
}

// Builds afresh from the fields for an action such as checking or saving, and shows or clears the
// reason on the way. A caller that gets false can therefore just stop.
bool AntennaDialog::buildModel(AntennaModel& model, AntennaError& error)
{
    const bool built = buildAntenna(m_Key, givenValues(), model, error);
    showProblem(built ? AntennaError() : error);
    return built;
}

// The stored analysis counts only for the same template with the same values, and never for an
// empty model. Going back to the checked values makes it count again, which saves another engine
// run. On false, analysis is left untouched.
bool AntennaDialog::analysisFor(const AntennaModel& model, AntennaAnalysis& analysis) const
{
    if (!m_Analysed || model.wires.empty() || model.key != m_AnalysedModel.key ||
        model.values != m_AnalysedModel.values)
        return false;
    analysis = m_Analysis;
    return true;
}

void AntennaDialog::enableDescription()
{
    const bool on = describes();
    // Asks the sketch for the last model built, so setModel must have been called before this.
    const bool built = !m_Sketch->model().wires.empty();
    m_Type->Enable(on);
    m_Panel->Enable(on);
    m_Check->Enable(on && built);
    m_ShowDeck->Enable(on && built);
    m_SaveDeck->Enable(on && built);
    m_All->Enable(on && m_All->IsEnabled());
}

bool AntennaDialog::describes() const
{
    return m_Describe->GetValue();
}

bool AntennaDialog::allColumns() const
{
    // A tick in a disabled box does not count.
    return describes() && m_All->IsEnabled() && m_All->GetValue();
}

bool AntennaDialog::computeAfter() const
{
    // With a NEC file chosen the answer is yes whatever the box says; the box matters only for a
    // described antenna.
    return !describes() || m_Compute->GetValue();
}

// Enters a value from code as if the user had done it, so that the field counts as given and
// update() runs. For a list, text must be the key of a choice; an unknown key or choice changes
// nothing.
void AntennaDialog::enter(const std::string& key, const wxString& text)
{
    const auto it = m_Fields.find(key);
    if (it == m_Fields.end())
        return;
    if (auto* choice = dynamic_cast<wxChoice*>(it->second))
    {
        // Not tested for null: m_Fields is filled from this same template's parameters, so a key
        // found there has one.
        const AntennaParam* p = paramOf(*findAntennaTemplate(m_Key), key);
        const auto c = std::find(p->choices.begin(), p->choices.end(), toUtf8(text));
        if (c == p->choices.end())
            return;
        choice->SetSelection(int(c - p->choices.begin()));
        // SetSelection sends no event by itself, so one is made and sent to reach onFieldChoice.
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        choice->ProcessWindowEvent(event);
        return;
    }
    static_cast<wxTextCtrl*>(it->second)->SetValue(text); // sends the text event
}

// Goes through the same handler as a choice by hand. An unknown key leaves the selection alone,
// and the template already in use is passed over in onTemplate.
void AntennaDialog::chooseTemplate(const std::string& key)
{
    const auto& all = antennaTemplates();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].key == key)
        {
            m_Type->SetSelection(int(i));
            wxCommandEvent event(wxEVT_CHOICE, m_Type->GetId());
            event.SetEventObject(m_Type);
            m_Type->ProcessWindowEvent(event);
        }
}

void AntennaDialog::onTemplate(wxCommandEvent&)
{
    const int i = m_Type->GetSelection();
    // Choosing the current template again must not wipe the values entered for it.
    if (i < 0 || antennaTemplates()[size_t(i)].key == m_Key)
        return;
    // The frequency stays as the user or the column's band gave it; the rest are the new
    // template's defaults.
    const AntennaValues given = givenValues();
    m_Start.clear();
    m_Given.clear();
    if (given.count("mhz"))
    {
        m_Start["mhz"] = given.at("mhz");
        m_Given.insert("mhz");
    }
    // Changes only after givenValues() has read the old fields, since that reads them by the old
    // template's parameters. makeFields() then builds the new rows before update() reads them.
    m_Key = antennaTemplates()[size_t(i)].key;
    makeFields();
    update();
}

void AntennaDialog::onFieldText(wxCommandEvent& event)
{
    // Text set while the dialog fills its own fields is not the user's and must not be marked as
    // given.
    if (m_Updating)
        return;
    // The key stays given even if the field is emptied again; the empty text then goes to the
    // template instead of turning back into a default.
    if (auto* w = dynamic_cast<wxWindow*>(event.GetEventObject()))
        m_Given.insert(toUtf8(w->GetName()));
    update();
}

void AntennaDialog::onFieldChoice(wxCommandEvent& event)
{
    if (auto* w = dynamic_cast<wxWindow*>(event.GetEventObject()))
    {
        const std::string key = toUtf8(w->GetName());
        m_Given.insert(key);
        // Another ground brings its own constants.
        if (key == "boden")
        {
            // No longer given, the two values are filled by showValues with those of the new
            // ground, even if the user had typed others before.
            m_Given.erase("er");
            m_Given.erase("sigma");
        }
    }
    update();
}

void AntennaDialog::onWay(wxCommandEvent&)
{
    enableDescription();
}

// Runs the engine on the current model and keeps the result. True means that m_Analysis now fits
// the fields, which onOk relies on.
bool AntennaDialog::check()
{
    AntennaModel model;
    AntennaError error;
    if (!buildModel(model, error))
        return false;
    AntennaAnalysis analysis;
    if (!analyseWithProgress(this, m_Engine, model, analysis))
        return false;
    // Stored only after a full run, so a failed or cancelled one keeps the earlier analysis. The
    // model is kept with it because analysisFor compares against its key and values.
    m_Analysed = true;
    m_AnalysedModel = model;
    m_Analysis = analysis;
    m_Result->SetLabel(antennaAnalysisText(analysis, model));
    m_Result->Wrap(440);
    Layout();
    Fit();
    return true;
}

void AntennaDialog::onCheck(wxCommandEvent&)
{
    check();
}

// Empty when the values give no model; buildModel has then already shown why, so callers return
// without a message.
std::string AntennaDialog::deckText()
{
    AntennaModel model;
    AntennaError error;
    return buildModel(model, error) ? writeAntennaDeck(model) : std::string();
}

void AntennaDialog::onShowDeck(wxCommandEvent&)
{
    const std::string deck = deckText();
    if (deck.empty())
        return;
    // The window lives on the stack until ShowModal returns, and its controls are deleted with it.
    // The wxID_OK button closes it without a handler of its own.
    wxDialog shown(this, wxID_ANY, _(L"NEC-Modell"), wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxTextCtrl(&shown, wxID_ANY, utf8(deck), wxDefaultPosition, wxSize(680, 420),
                                wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    text->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)));
    sizer->Add(text, 1, wxEXPAND | wxALL, 8);
    sizer->Add(new wxButton(&shown, wxID_OK, _(L"Schließen")), 0, wxALIGN_RIGHT | wxALL, 8);
    shown.SetSizerAndFit(sizer);
    shown.ShowModal();
}

void AntennaDialog::onSaveDeck(wxCommandEvent&)
{
    const std::string deck = deckText();
    if (deck.empty())
        return;
    // Suggests the template's key as the file name, for example "dipol.nec".
    wxFileDialog files(this, _(L"NEC-Modell speichern"), wxString(), utf8(m_Key) + ".nec",
                       _(L"NEC2-Eingabedatei (*.nec)|*.nec"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                       wxDefaultPosition, wxDefaultSize, "filedlg");
    if (files.ShowModal() != wxID_OK)
        return;
    wxString path = files.GetPath();
    if (!path.Lower().EndsWith(".nec"))
        path += ".nec";
    if (!writeFileAtomically(path, deck.data(), deck.size()))
        wxMessageBox(wxString::Format(_(L"Die Datei „%s“ konnte nicht geschrieben werden."), path),
                     wxGetTranslation(kTitle), wxOK | wxICON_ERROR, this);
}

// A described antenna is accepted only with a model that builds and an analysis that fits it. A
// chosen NEC file closes the dialog at once.
void AntennaDialog::onOk(wxCommandEvent&)
{
    if (describes())
    {
        AntennaModel model;
        AntennaError error;
        AntennaAnalysis analysis;
        // The order matters: buildModel fills the model that analysisFor compares, and check()
        // starts the engine only if no fitting analysis is stored. If it fails or is cancelled,
        // the dialog stays open with the entries intact.
        if (!buildModel(model, error) || (!analysisFor(model, analysis) && !check()))
            return;
    }
    EndModal(wxID_OK);
}
