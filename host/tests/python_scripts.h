#pragma once
// Python scripts of the host tests (the independent readers of what the plugin writes), run by one
// Python process that serves the whole test program: each script runs as its own program would,
// with its arguments in sys.argv and fresh globals, and only the interpreter's start and the
// modules it imports are shared. Spares a test a Python process per archive.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class PythonScripts
{
public:
    // The program's one server, started on first use.
    static PythonScripts& Shared();
    ~PythonScripts();
    PythonScripts(const PythonScripts&) = delete;
    PythonScripts& operator=(const PythonScripts&) = delete;

    // Whether python3 runs here.
    bool Available() const { return m_pid > 0; }
    // The script run with args: its exit code (1 for an exception, whose trace is in the output)
    // and what it printed on both streams; -1 when the server is gone.
    std::pair<int, std::string> Run(const std::filesystem::path& script,
                                    const std::vector<std::string>& args);

private:
    PythonScripts();

    pid_t m_pid = -1;
    int m_socket = -1;
    std::string m_pending; // read past the last answer
};
