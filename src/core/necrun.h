#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "syserror.h"

// The NEC2 engine's program on the PATH given (entries separated by colons, on Windows by
// semicolons; only absolute ones count); empty when it is not there.
std::string findNecEngine(const std::string& path);
// The engine's name and version as it reports them ("nec2c 1.3"); empty when it cannot
// within `seconds`.
std::string necEngineVersion(const std::string& engine, double seconds = 10);

// A new empty file next to `output`, hidden, for writing it before it takes its name (on the
// same file system, so the last step is a rename); empty when none can be made.
std::string necPartialFile(const std::string& output);
// Moves a finished file to its name unless something is there already (errno EEXIST).
bool necMoveNoReplace(const std::string& from, const std::string& to);

// Rough size of the engine's output for a near field of this many points on a structure of
// this many segments; progress is judged by how much of it has been written.
unsigned long long necOutputEstimate(unsigned long long points, unsigned segments);

// Why a file of a run could not be written, from the system's error number.
typedef FileReason NecFileReason;
inline NecFileReason necFileReason(int systemError)
{
    return fileReason(systemError);
}

// Why a run of the engine failed; `NecRunError` holds what the message names.
enum class NecRunProblem
{
    None,
    NoWorkFolder,     // no temporary folder for the decks
    EngineFailed,     // exitStatus; engineText: the engine's last lines
    OutputNotCreated, // file: the output that could not take its name; fileReason
    FileNotWritten,   // file: a file the run needs that could not be written; fileReason
    NotStarted,       // the engine's program could not be started
    TimedOut          // the engine ran longer than the run allows and was ended
};

struct NecRunError
{
    NecRunProblem problem = NecRunProblem::None;
    int exitStatus = 0;     // exit code, -1 when ended by a signal or never started
    std::string engineText; // UTF-8 or whatever the engine wrote: a few short lines
    std::string file;       // UTF-8
    NecFileReason fileReason = NecFileReason::Other;
};

// A folder of its own for one run's temporary files in the temporary folder, removed with
// everything in it. Its name carries this process's id, so that a later run can tell one that
// a killed program left behind. Empty path when none could be made.
class NecWorkFolder
{
public:
    explicit NecWorkFolder(const std::string& what = "nec");
    ~NecWorkFolder();
    NecWorkFolder(const NecWorkFolder&) = delete;
    NecWorkFolder& operator=(const NecWorkFolder&) = delete;
    const std::string& path() const { return m_Path; }

private:
    std::string m_Path;
};

// Removes what runs of processes that no longer live left behind: their work folders in the
// temporary folder and their unfinished outputs in `outputFolder` (empty: none).
void removeStaleNecFiles(const std::string& outputFolder);

// Runs the engine on decks, each as a child process of its own with no shell between, grouped
// with what it starts (a process group, on Windows a job object), and watches them. An output appears under its final name only
// when its run succeeded, with the permissions the user's umask gives; a failed, cancelled or
// timed-out run leaves no file behind and no process of its group running.
class NecRunner
{
public:
    struct Job
    {
        std::string deck;                     // deck text to run
        std::string output;                   // where the output is to appear
        unsigned long long expectedBytes = 0; // for the progress estimate
        // Filled while and after running.
        pid_t pid = -1;
        std::string partial; // beside the output, where it is put together before taking its name
        std::string writing; // where the engine writes it, in the work folder
        bool done = false;
        int exitStatus = -1; // exit code, or -1 when ended by a signal or never started
        std::string errorText;
    };

    // Progress in 0..1 over all jobs; returning false cancels the run.
    typedef std::function<bool(double)> Progress;

    explicit NecRunner(std::string engine) : m_Engine(std::move(engine)) {}
    ~NecRunner();
    NecRunner(const NecRunner&) = delete;
    NecRunner& operator=(const NecRunner&) = delete;

    void add(const std::string& deck, const std::string& output, unsigned long long expectedBytes);
    // Ends the run as failed (TimedOut) when it takes longer than this; 0: no limit.
    void setTimeout(double seconds) { m_Timeout = seconds; }
    // Runs at most `parallel` jobs at a time; true when all succeeded. The progress is
    // called at least once while the engines run.
    bool run(const Progress& progress, unsigned parallel);

    const std::vector<Job>& getJobs() const { return m_Jobs; }
    bool wasCancelled() const { return m_Cancelled; }
    // Why the first failed job failed; no problem after success or a cancel.
    const NecRunError& getError() const { return m_Error; }

private:
    bool start(Job& job);
    void finish(Job& job, int exitStatus);
    bool fail(NecRunProblem problem, const std::string& file = std::string(), int error = 0);
    void killAll();
    void removeFiles();

    std::string m_Engine;
    std::string m_WorkDir;
    double m_Timeout = 0;
    std::vector<Job> m_Jobs;
    bool m_Cancelled = false;
    NecRunError m_Error;
};
