#pragma once
// The German words for what the antenna templates and NEC's modelling rules report.
#include <string>
#include <vector>

#include <wx/string.h>

#include "antenna.h"

// Why a template wrote no model.
wxString antennaProblemText(const AntennaError& error);
// One broken modelling rule, for a template or as a hint about a user's deck.
wxString modelHintText(const ModelFinding& finding);
// What a model says about itself beyond its numbers.
wxString antennaNoteText(AntennaNote note, const AntennaModel& model);
// A template's name in the list of antenna forms, and the short one a column's "Antenne"
// is given (as in "Dipol 20 m"); the key itself for an unknown one.
wxString antennaTemplateLabel(const std::string& key);
wxString antennaShortName(const std::string& key);
// The label of a template's parameter beside its field.
wxString antennaParamLabel(const std::string& templateKey, const std::string& paramKey);
// The words for one of a choice parameter's choices (grounds, materials, loop shapes).
wxString antennaChoiceLabel(const std::string& paramKey, const std::string& choice);
// What the engine said of a model: feed-point impedance, SWR after the model's matching,
// the largest gain over ground with its direction and in free space, then the model's notes;
// one line each.
wxString antennaAnalysisText(const AntennaAnalysis& analysis, const AntennaModel& model);
// The values of a description as printed, one "label: value unit" each, in the template's
// order; values that do not apply (the ground's constants over ideal ground, elements a Yagi
// does not have) are left out.
std::vector<wxString> antennaValueTexts(const AntennaDescription& antenna);
