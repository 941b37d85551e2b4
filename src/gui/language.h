#pragma once
// The program's language: German texts whatever the system's language, numbers with a
// decimal point in every file and on the command line.

// Takes the C library's locale from the environment, so that GTK's own dialogs (the file
// chooser, stock buttons) speak the user's language, but keeps the "C" number format:
// decks, project files and command-line output always carry a decimal point, and the
// table writes its decimal commas itself. Call before the toolkit starts.
void useUserLocale();

// Loads wxWidgets' German catalogue for the texts wxWidgets draws itself (stock labels,
// its own dialogs), whatever the system's language: the program and its form are German.
// Call once the toolkit is up. False when the catalogue is not installed.
bool useGermanToolkitTexts();
