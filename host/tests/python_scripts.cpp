/*
 * Starts one python3 child that runs the server program in kServer, connected to this process
 * through a Unix socket pair on its stdin and stdout, and sends it scripts one JSON line at a
 * time. Shared builds the single instance, whose constructor spawns the child. Run writes a
 * request and reads until a whole answer line is in m_pending. The destructor closes the socket so
 * the server's read loop ends, then reaps the child. If the socket pair or the spawn fails,
 * m_socket stays -1 and every Run answers -1.
 */
#include "host/tests/python_scripts.h"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

// Passed to the child, so python3 runs with the test program's environment.
extern char** environ;

namespace
{

// One request a line, [script, args...]; one answer a line, [exit code, output].
const char* const kServer = R"PY(import contextlib, io, json, sys, traceback
requests, answers = sys.stdin.buffer, sys.stdout
for line in requests:
    script, *args = json.loads(line)
    out, code = io.StringIO(), 0
    sys.argv = [script] + args
    try:
        with open(script, encoding="utf-8") as f:
            program = compile(f.read(), script, "exec")
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(out):
            exec(program, {"__name__": "__main__", "__file__": script})
    except SystemExit as e:
        if isinstance(e.code, int): code = e.code
        elif e.code is not None: code = 1; out.write(str(e.code) + "\n")
    except BaseException:
        code = 1; out.write(traceback.format_exc())
    answers.write(json.dumps([code, out.getvalue()]) + "\n")
    answers.flush()
)PY";

} // namespace

PythonScripts& PythonScripts::Shared()
{
    // A function-local static: built on the first call and destroyed when the program exits.
    static PythonScripts server;
    return server;
}

PythonScripts::PythonScripts()
{
    int ends[2];
    // With SOCK_CLOEXEC the original descriptors close in the child at exec. Only the duplicates
    // on 0 and 1 survive there.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, ends[1], 0);
    posix_spawn_file_actions_adddup2(&files, ends[1], 1);
    const char* argv[] = {"python3", "-c", kServer, nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "python3", &files, nullptr, const_cast<char**>(argv), environ) == 0)
    {
        m_pid = pid;
        m_socket = ends[0];
    }
    else
        close(ends[0]);
    posix_spawn_file_actions_destroy(&files);
    // The parent drops its copy of the child's end. When the child exits, recv then sees end of
    // file instead of waiting.
    close(ends[1]);
}

PythonScripts::~PythonScripts()
{
    // The socket must close before waitpid. Closing it ends the server's stdin, so its loop
    // finishes and the process exits; waiting first would block for ever.
    if (m_socket >= 0) close(m_socket);
    if (m_pid > 0) waitpid(m_pid, nullptr, 0);
}

std::pair<int, std::string> PythonScripts::Run(const std::filesystem::path& script,
                                               const std::vector<std::string>& args)
{
    if (m_socket < 0) return {-1, "python3 could not be started"};
    // A script "a.py" with argument "x" becomes the line ["a.py","x"]. The JSON dump escapes
    // newlines inside strings, so the only raw newline ends the request.
    nlohmann::json request = nlohmann::json::array({script.string()});
    for (const std::string& arg : args)
        request.push_back(arg);
    const std::string line = request.dump() + "\n";
    // send may take only part of the line, so the loop continues from the last byte sent. On an
    // error it stops, and the read below reports the server's end.
    for (size_t sent = 0; sent < line.size();)
    {
        // No SIGPIPE when the server has gone: the answer below says so.
        const ssize_t n = send(m_socket, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    size_t end;
    // Bytes after the first newline stay in m_pending for the next answer, and a read only happens
    // when no whole line is buffered.
    while ((end = m_pending.find('\n')) == std::string::npos)
    {
        char buffer[65536];
        const ssize_t n = recv(m_socket, buffer, sizeof buffer, 0);
        if (n <= 0)
        {
            close(m_socket);
            m_socket = -1;
            return {-1, "the Python server ended: " + m_pending};
        }
        m_pending.append(buffer, static_cast<size_t>(n));
    }
    // Parsing without exceptions turns unreadable text into a value that is not an array, which
    // the size check below reports.
    const nlohmann::json answer = nlohmann::json::parse(m_pending.substr(0, end), nullptr, false);
    m_pending.erase(0, end + 1);
    if (!answer.is_array() || answer.size() != 2) return {-1, "an answer the tests cannot read"};
    return {answer[0].get<int>(), answer[1].get<std::string>()};
}
