#pragma once
// The German words for what the antenna templates and NEC's modelling rules report.
#include <wx/string.h>

#include "antenna.h"

// Why a template wrote no model.
wxString antennaProblemText(const AntennaError& error);
// One broken modelling rule, for a template or as a hint about a user's deck.
wxString modelHintText(const ModelFinding& finding);
// What a model says about itself beyond its numbers.
wxString antennaNoteText(AntennaNote note, const AntennaModel& model);
