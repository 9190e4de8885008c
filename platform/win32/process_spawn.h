#pragma once
// Starting programs for the shell functions: argv-style (posix_spawnp), never through a command
// interpreter, so no text reaches a shell. Tests replace the runner to record the commands.

#include <functional>
#include <string>
#include <vector>

namespace pal
{

struct ProcessRequest
{
    std::vector<std::string> argv; // argv[0] is looked up on PATH
    std::string directory;         // empty: the current one
    bool wait = false;             // wait for the exit and collect the output, else leave it running
};

struct ProcessOutcome
{
    bool started = false;
    int exitCode = -1;  // when waited for
    std::string output; // standard output, when waited for (at most 64 KB)
};

using ProcessRunner = std::function<ProcessOutcome(const ProcessRequest& request)>;

ProcessOutcome RunProcess(const ProcessRequest& request);
// An empty runner restores the real one; the previous runner is answered.
ProcessRunner SetProcessRunner(ProcessRunner runner);
// The program's path: found on PATH, or itself when it names an executable file; empty otherwise.
std::string FindProgram(const std::string& program);

} // namespace pal
