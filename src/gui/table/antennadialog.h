#pragma once
// The dialog in which a user describes an antenna the way they know it (a dipole of this
// length at that height) or chooses a NEC deck of their own instead.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "antenna.h"

class AntennaSketch;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxFlexGridSizer;
class wxRadioButton;
class wxScrolledWindow;
class wxStaticText;

// Runs the engine on a model for its impedance and gains, with a progress window that can
// cancel; an engine that fails is reported in a message box. False when there is no result.
bool analyseWithProgress(wxWindow* parent, const std::string& engine, const AntennaModel& model,
                         AntennaAnalysis& analysis);

// Created on the stack and shown once. The fields are read again after the modal loop, so
// the caller never takes values the dialog did not check.
class AntennaDialog : public wxDialog
{
public:
    struct Start
    {
        std::string engine;             // the NEC2 engine; empty when none is installed
        AntennaDescription description; // the column's antenna as last described, if any
        double bandMHz = 0;             // the column's frequency; 0 without one
        bool otherColumns = false;      // other columns carry the same antenna
        bool compute = true;            // compute the near fields after applying
    };

    AntennaDialog(wxWindow* parent, const Start& start);

    // "Antenne beschreiben" rather than "NEC-Datei wählen".
    bool describes() const;
    bool allColumns() const;
    bool computeAfter() const;
    const std::string& templateKey() const { return m_Key; }

    // The values the user gave, each number read by the rule of every input field; the
    // others are the template's defaults.
    AntennaValues givenValues() const;
    // The model as the fields stand; false with the reason shown beside its field.
    bool buildModel(AntennaModel& model, AntennaError& error);
    // The engine's result for the values as they stand; false when they were not analysed.
    bool analysisFor(const AntennaModel& model, AntennaAnalysis& analysis) const;

    // Puts a text into a parameter's field (a choice's key into its choice) as if the user
    // had entered it.
    void enter(const std::string& key, const wxString& text);
    void chooseTemplate(const std::string& key);
    // "Antenne prüfen": the engine's numbers and the model's notes below the sketch.
    bool check();
    // The deck of the model as the fields stand, as shown by "NEC-Modell anzeigen …".
    std::string deckText();

    wxRadioButton* m_Describe = nullptr;
    wxRadioButton* m_DeckFile = nullptr;
    wxChoice* m_Type = nullptr;
    std::map<std::string, wxWindow*> m_Fields;
    std::map<std::string, wxStaticText*> m_Problems;
    // Each parameter's label, field and unit, hidden together.
    std::map<std::string, std::vector<wxWindow*>> m_Rows;
    wxStaticText* m_Problem = nullptr;
    AntennaSketch* m_Sketch = nullptr;
    wxButton* m_Check = nullptr;
    wxStaticText* m_Result = nullptr;
    wxCheckBox* m_All = nullptr;
    wxCheckBox* m_Compute = nullptr;

private:
    void makeFields();
    // Reads the fields, shows the defaults of those the user left, the problem or the sketch.
    void update();
    void showValues(const AntennaValues& all);
    void showProblem(const AntennaError& error);
    void enableDescription();
    wxString fieldText(const std::string& key) const;

    void onTemplate(wxCommandEvent& event);
    void onFieldText(wxCommandEvent& event);
    void onFieldChoice(wxCommandEvent& event);
    void onWay(wxCommandEvent& event);
    void onCheck(wxCommandEvent& event);
    void onShowDeck(wxCommandEvent& event);
    void onSaveDeck(wxCommandEvent& event);
    void onOk(wxCommandEvent& event);

    std::string m_Engine;
    std::string m_Key;
    std::set<std::string> m_Given;
    AntennaValues m_Start; // values to show when the fields are made
    double m_BandMHz = 0;
    wxScrolledWindow* m_Panel = nullptr;
    wxFlexGridSizer* m_Grid = nullptr;
    wxButton* m_ShowDeck = nullptr;
    wxButton* m_SaveDeck = nullptr;
    bool m_Updating = false;
    bool m_Analysed = false;
    AntennaModel m_AnalysedModel; // what m_Analysis belongs to
    AntennaAnalysis m_Analysis;
};
