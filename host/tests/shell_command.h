#pragma once
// A shell command run from a host test: its exit code and what it printed (both streams).

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ShellRun
{
    int exitCode = -1;
    std::string output;
};

inline ShellRun RunShellCommand(const std::string& command)
{
    ShellRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
