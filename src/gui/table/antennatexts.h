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

// The German name of a template, and of one of its parameters (some read differently per
// template: the height of a dipol is its wire's, of an inverted V its apex's); the key itself
// for one the program does not know.
wxString antennaTemplateLabel(const std::string& key);
wxString antennaParamLabel(const std::string& templateKey, const std::string& paramKey);
// The German word for one choice of a parameter (grounds, materials, feed sides).
wxString antennaChoiceLabel(const std::string& paramKey, const std::string& choice);
// The values of a description as printed, one "label: value unit" each, in the template's
// order; values that do not apply (the ground's constants over ideal ground, elements a Yagi
// does not have) are left out.
std::vector<wxString> antennaValueTexts(const AntennaDescription& antenna);
