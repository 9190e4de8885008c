// The stand-in Talmora program: runs one script against a fresh host and reports what happened.
// Exit codes: 0 done, 1 a script line failed (its file, line and reason on stderr), 2 bad usage.

#include <clocale>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "host/script_runner.h"
#include "host/talmora_host.h"
#include "host/window_app.h"

int main(int argc, char** argv)
{
    // As a desktop program does: the user's locale for what is shown; files stay locale-free.
    std::setlocale(LC_ALL, "");
    const char* program = argc > 0 ? argv[0] : "talmora";
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::cout << "usage: " << program << " SCRIPT\n       " << program << " --window ...\n\n";
        talmora::WindowApp::PrintUsage(std::cout);
        std::cout << "\n";
        talmora::ScriptRunner::PrintUsage(std::cout);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--window") == 0)
        return talmora::WindowApp::Main(std::vector<std::string>(argv + 2, argv + argc), std::cout,
                                        std::cerr);
    if (argc != 2 || argv[1][0] == '-')
    {
        std::cerr << "usage: " << program << " SCRIPT (" << program << " --help lists the commands)\n";
        return 2;
    }
    try
    {
        talmora::Talmora host(std::cout);
        talmora::ScriptRunner runner(host, std::cout);
        runner.RunFile(argv[1]);
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
