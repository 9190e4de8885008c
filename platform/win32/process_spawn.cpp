/*
 * Runs a program with posix_spawnp. It either leaves the program running in its own process group,
 * or waits up to ten seconds while collecting its standard output. RunProcess copies the runner
 * set by SetProcessRunner under g_processSpawnMutex and calls it outside the lock; when that
 * runner is empty it falls back to Spawn. FindProgram resolves a program name against PATH without
 * running it.
 */
#include "platform/win32/process_spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

extern char** environ;

namespace pal
{

namespace
{

constexpr size_t kMaxOutput = 64 * 1024;
constexpr int kTimeoutMs = 10000;

std::mutex g_processSpawnMutex;
ProcessRunner g_runner;

ProcessOutcome Spawn(const ProcessRequest& request)
{
    ProcessOutcome outcome;
    // An empty argv starts nothing, and started stays false.
    if (request.argv.empty()) return outcome;
    int pipeFds[2] = {-1, -1};
    // The pipe is close-on-exec; dup2 onto descriptor 1 clears that flag on the child's copy, so
    // the child inherits only its standard output.
    if (request.wait && pipe2(pipeFds, O_CLOEXEC) != 0) return outcome;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (request.wait)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Standard input and error go to /dev/null, so the child neither waits for input nor writes
    // into the caller's error stream.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!request.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, request.directory.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A program left running gets its own process group, away from the caller's signals.
    if (!request.wait)
    {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }

    std::vector<char*> argv;
    for (const auto& a : request.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent closes its write end at once; without this, read would never see end of file
    // after the child exits.
    if (request.wait) close(pipeFds[1]);
    if (rc != 0)
    {
        if (request.wait) close(pipeFds[0]);
        return outcome;
    }
    outcome.started = true;
    if (!request.wait)
    {
        // A detached thread reaps the child so it does not stay a zombie after it exits.
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
        return outcome;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    char buffer[4096];
    for (;;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        pollfd pfd{pipeFds[0], POLLIN, 0};
        // All reads share one deadline. Time used up, or a poll that times out or fails, kills the
        // child and stops reading.
        if (left <= 0 || poll(&pfd, 1, static_cast<int>(left)) <= 0)
        {
            kill(pid, SIGKILL); // a helper that hangs is given up
            break;
        }
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        // Past 64 KB the data is still read and then discarded, so a child that writes more does
        // not block on a full pipe.
        if (outcome.output.size() < kMaxOutput)
            outcome.output.append(buffer,
                                  std::min(static_cast<size_t>(n), kMaxOutput - outcome.output.size()));
    }
    close(pipeFds[0]);
    int status = 0;
    // exitCode stays -1 when the child did not exit normally, as when the timeout killed it.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    return outcome;
}

} // namespace

ProcessOutcome RunProcess(const ProcessRequest& request)
{
    ProcessRunner runner;
    {
        std::lock_guard<std::mutex> lock(g_processSpawnMutex);
        runner = g_runner;
    }
    return runner ? runner(request) : Spawn(request);
}

ProcessRunner SetProcessRunner(ProcessRunner runner)
{
    std::lock_guard<std::mutex> lock(g_processSpawnMutex);
    std::swap(g_runner, runner);
    return runner;
}

std::string FindProgram(const std::string& program)
{
    auto executable = [](const std::string& path)
    {
        struct stat st
        {
        };
        return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
    };
    if (program.empty()) return {};
    // A name with a slash is checked as it stands and is not searched for.
    if (program.find('/') != std::string::npos) return executable(program) ? program : std::string();
    const char* path = std::getenv("PATH");
    // Without PATH the search uses "/usr/bin:/bin".
    const std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size())
    {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        // An empty PATH entry stands for the current directory: "/usr/bin::/bin" tries /usr/bin/x,
        // then ./x, then /bin/x, and a trailing colon adds a final ./x.
        const std::string candidate = (end > start ? dirs.substr(start, end - start) : ".") + "/" + program;
        if (executable(candidate)) return candidate;
        start = end + 1;
    }
    return {};
}

} // namespace pal
