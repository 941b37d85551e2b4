#pragma once
// What running the engine needs from the system, one implementation for each: starting a
// program with no shell between, watching it, ending it with everything it started, files
// made only where nothing is, and process ids. Paths are UTF-8. necrun_posix.cpp has the
// POSIX calls, necrun_win.cpp the Windows ones.
#include <sys/types.h>

#include <string>
#include <vector>

// The engine's program file on the PATH, and what separates the PATH's entries.
extern const char* const kNecEngineFile;
extern const char kNecPathSeparator;

// This process's id, which names of temporary files carry.
pid_t necOwnProcessId();
// Whether no process with this id runs any more.
bool necProcessEnded(pid_t pid);
// Whether `path` is the user's own plain folder (`folder`) or plain file, not a link.
bool necOwnEntry(const std::string& path, bool folder);
// Whether `path` is a program that can be started.
bool necIsProgram(const std::string& path);

// Six letters or digits, for names no other run picks.
std::string necRandomTag();

// Makes a file where nothing is yet, with `text` in it: for the user alone when `onlyUser`,
// else with the permissions new files get. 0, or the errno value of the failure.
int necCreateFile(const std::string& path, const std::string& text, bool onlyUser);
// A new folder for the user alone, named `stem` and six random characters; empty on failure.
std::string necMakeFolder(const std::string& stem);

// The engine takes short names only and writes its output at `shortName` in the work folder.
// Where links are at hand, the short name leads to the output being written beside its final
// name (`partial`), so the finished file never has to move between file systems; where not,
// the finished output is moved there afterwards. 0, or the errno value of the failure.
int necLinkOutput(const std::string& partial, const std::string& shortName);
int necTakeOutput(const std::string& shortName, const std::string& partial);

// Starts a program with its standard output and error appended to the existing file
// `outFile` and, where `dir` is given, in that folder, grouped with everything it starts, and
// set to end when this process ends. -1 with errno set when it cannot be started.
pid_t necStartProcess(const std::string& program, const std::vector<std::string>& args,
                      const std::string& outFile, const std::string& dir);
// Whether a started program has ended; it stays known until it is collected.
bool necProcessHasEnded(pid_t pid);
// Collects a program that has ended and ends what it started and left running: its exit
// code, -1 when it was killed or crashed.
int necCollectProcess(pid_t pid);
// Ends a started program and everything it started, and collects it.
void necEndProcess(pid_t pid);
