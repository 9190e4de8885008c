// The stand-in Talmora program: runs one script against a fresh host and reports what happened.
// Exit codes: 0 done, 1 a script line failed (its file, line and reason on stderr), 2 bad usage.

#include <clocale>
#include <cstring>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "host/script_runner.h"
#include "host/talmora_host.h"
#include "host/window_app.h"
#include "platform/rtl/user_locale.h"

namespace
{

void PrintUserLocaleUsage(std::ostream& out)
{
    out << "  --user-locale SCRIPT\n"
           "      the script with dates and times on screen (date pickers, calendars, the topics' dates)\n"
           "      in the user's locale (LC_ALL, else LC_TIME, else LANG), as the window shows them; without\n"
           "      it, in the class library's Polish settings whatever the locale (files are locale-free\n"
           "      either way)\n";
}

} // namespace

int main(int argc, char** argv)
{
    // As a desktop program does: the user's locale for what is shown; files stay locale-free.
    std::setlocale(LC_ALL, "");
    const char* program = argc > 0 ? argv[0] : "talmora";
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::cout << "usage: " << program << " [--user-locale] SCRIPT\n       " << program
                  << " --window ...\n\n";
        PrintUserLocaleUsage(std::cout);
        talmora::WindowApp::PrintUsage(std::cout);
        std::cout << "\n";
        talmora::ScriptRunner::PrintUsage(std::cout);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--window") == 0)
        return talmora::WindowApp::Main(std::vector<std::string>(argv + 2, argv + argc), std::cout,
                                        std::cerr);
    const bool userLocale = argc >= 2 && std::strcmp(argv[1], "--user-locale") == 0;
    const int script = userLocale ? 2 : 1;
    if (argc != script + 1 || argv[script][0] == '-')
    {
        std::cerr << "usage: " << program << " [--user-locale] SCRIPT (" << program
                  << " --help lists the commands)\n";
        return 2;
    }
    // The window always takes them (WindowApp::Main).
    if (userLocale) pal::AssignDateTimeSettings(FormatSettings, pal::UserTimeSettings());
    try
    {
        talmora::Talmora host(std::cout);
        talmora::ScriptRunner runner(host, std::cout);
        runner.RunFile(argv[script]);
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
