#pragma once
// The command line's antenna templates: --templates lists them, --template writes a deck.
struct CommandLine;

// Runs the command in `line` (mode TEMPLATES or TEMPLATE) without a window; prints to the
// terminal and returns the program's exit status: 0 done, 1 the deck could not be written,
// 2 wrong arguments or values that give no model.
int runAntennaTemplateCommand(const CommandLine& line);
