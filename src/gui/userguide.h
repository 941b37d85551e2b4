#pragma once

class wxFrame;
class wxWindow;

// Opens the user guide built into the program in a window of its own, or brings it to the
// front when it is open already; it closes with `parent`.
wxFrame* showUserGuide(wxWindow* parent);
