#pragma once
// The locales the build makes for the tests (cmake/test_locales.cmake) in the folder that CTest
// names in LOCPATH: their names as setlocale takes them ("pl_PL.UTF-8", "pl_PL.ISO-8859-2"), which
// of them open, and, for one that does not, why (for the test's skip message):
//     if (const std::string why = testkit::LocaleMissing("ja_JP.UTF-8"); !why.empty()) GTEST_SKIP() << why;
//     for (const std::string& name : testkit::MadeTestLocales()) ...

#include <locale.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testkit
{

// The build's locale folder: the first of LOCPATH's folders ("" when LOCPATH is not set).
inline std::string TestLocaleFolder()
{
    const char* path = std::getenv("LOCPATH");
    if (!path) return {};
    const std::string folders = path;
    return folders.substr(0, folders.find(':'));
}

// Every locale the build makes for the tests, in its order (empty without the build's folder).
inline std::vector<std::string> TestLocaleNames()
{
    std::vector<std::string> names;
    const std::string folder = TestLocaleFolder();
    if (folder.empty()) return names;
    std::ifstream list(folder + "/locales.txt");
    for (std::string line; std::getline(list, line);)
        if (!line.empty()) names.push_back(line);
    return names;
}

// Whether the C library opens the locale (the process's own locale stays as it is).
inline bool LocaleOpens(const std::string& name)
{
    locale_t locale = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (!locale) return false;
    freelocale(locale);
    return true;
}

// Why the locale does not open, in a sentence for a skip message; empty when it opens.
inline std::string LocaleMissing(const std::string& name)
{
    if (LocaleOpens(name)) return {};
    const std::string folder = TestLocaleFolder();
    if (folder.empty())
        return "the locale " + name +
               " is not installed and LOCPATH names no folder of the build's test locales (CTest sets it to "
               "BUILD/locales; run the test through CTest or set LOCPATH)";
    // The log of the build's last try: the locale could not be made, or was made and does not open.
    std::ifstream log(folder + "/" + name + ".log");
    if (log)
    {
        std::ostringstream said;
        said << log.rdbuf();
        return "the test locale " + name + " does not open from " + folder +
               "; the build's last try to make it: " + said.str() +
               "(scripts/deps.sh installs Debian's locales package, which localedef needs)";
    }
    for (const std::string& listed : TestLocaleNames())
        if (listed == name)
            return "the test locale " + name + " is not made yet in " + folder +
                   " (the build target ambrelon_test_locales makes it)";
    return "the locale " + name +
           " is not one the build makes for the tests (cmake/test_locales.cmake lists them)";
}

// The build's test locales that open, in the build's order: a test over every locale iterates these
// (and may tell TestLocalesMissing()).
inline std::vector<std::string> MadeTestLocales()
{
    std::vector<std::string> made;
    for (const std::string& name : TestLocaleNames())
        if (LocaleOpens(name)) made.push_back(name);
    return made;
}

// What keeps any of the build's test locales from opening, one sentence a line; empty when all open.
inline std::string TestLocalesMissing()
{
    const std::vector<std::string> names = TestLocaleNames();
    if (names.empty())
        return TestLocaleFolder().empty()
                   ? "LOCPATH names no folder of the build's test locales (CTest sets it to BUILD/locales)"
                   : "no list of test locales in " + TestLocaleFolder() +
                         " (the build target ambrelon_test_locales writes it)";
    std::string missing;
    for (const std::string& name : names)
        if (const std::string why = LocaleMissing(name); !why.empty()) missing += why + "\n";
    return missing;
}

} // namespace testkit
