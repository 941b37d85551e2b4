#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// The NEC2 engine's program on the PATH given (colon-separated); empty when it is not there.
std::string findNecEngine(const std::string& path);
// The engine's name and version as it reports them ("nec2c 1.3"); empty when it cannot.
std::string necEngineVersion(const std::string& engine);

// A new empty file next to `output`, hidden, for writing it before it takes its name (on the
// same file system, so the last step is a rename); empty when none can be made.
std::string necPartialFile(const std::string& output);
// Moves a finished file to its name unless something is there already (errno EEXIST).
bool necMoveNoReplace(const std::string& from, const std::string& to);

// Rough size of the engine's output for a near field of this many points on a structure of
// this many segments; progress is judged by how much of it has been written.
unsigned long long necOutputEstimate(unsigned long long points, unsigned segments);

// Why a run of the engine failed; `NecRunError` holds what the message names.
enum class NecRunProblem
{
    None,
    NoWorkFolder,    // no temporary folder for the decks
    EngineFailed,    // exitStatus; engineText: the engine's last lines or why it did not start
    OutputNotCreated // file: the output that could not take its name; systemError: errno
};

struct NecRunError
{
    NecRunProblem problem = NecRunProblem::None;
    int exitStatus = 0;     // exit code, -1 when ended by a signal or never started
    std::string engineText; // UTF-8 or whatever the engine wrote
    std::string file;       // UTF-8
    int systemError = 0;
};

// Runs the engine on decks, each as a child process of its own with no shell between, and
// watches them. An output appears under its final name only when its run succeeded; a
// failed or cancelled run leaves no file behind and no process running.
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
        std::string partial; // the output while it is being written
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
    // Runs at most `parallel` jobs at a time; true when all succeeded. The progress is
    // called at least once while the engines run.
    bool run(const Progress& progress, unsigned parallel);

    const std::vector<Job>& getJobs() const { return m_Jobs; }
    bool wasCancelled() const { return m_Cancelled; }
    // Why the first failed job failed; no problem after success or a cancel.
    const NecRunError& getError() const { return m_Error; }

private:
    bool start(Job& job);
    void finish(Job& job, int status);
    void killAll();
    void removeFiles();

    std::string m_Engine;
    std::string m_WorkDir;
    std::vector<Job> m_Jobs;
    bool m_Cancelled = false;
    NecRunError m_Error;
};
