#pragma once
// The NEC computation's words: why a deck, a run of the engine or a step of the NEC job
// did not end with its result, in German sentences.
#include <wx/string.h>

#include "necjob.h"

wxString necDeckMessage(const NecDeckError& error);
wxString necRunMessage(const NecRunError& error);
// Empty for a job that is done or was cancelled.
wxString necJobMessage(const NecJobError& error);
// Where the frequency the computation dialog offers came from.
wxString necFrequencySourceText(NecFrequencySource source);
