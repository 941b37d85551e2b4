#pragma once
// The German words for what the antenna templates and NEC's modelling rules report.
#include <string>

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
// The short name a column's "Antenne" is given (as in "Dipol 20 m").
wxString antennaShortName(const std::string& key);
wxString antennaParamLabel(const std::string& templateKey, const std::string& paramKey);
// The German word for one choice of a parameter (grounds, materials, feed sides).
wxString antennaChoiceLabel(const std::string& paramKey, const std::string& choice);
// What the engine said of a model: feed-point impedance, SWR after the model's matching,
// the largest gain over ground with its direction and in free space, then the model's notes;
// one line each.
wxString antennaAnalysisText(const AntennaAnalysis& analysis, const AntennaModel& model);
