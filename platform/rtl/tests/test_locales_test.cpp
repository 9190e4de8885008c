// The locales the build makes for the tests (cmake/test_locales.cmake), as the test kit lists them.

#include <gtest/gtest.h>

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/testkit/temp_folder.h"
#include "platform/testkit/test_locales.h"

namespace
{

// The build's test locales open under the names listed, each in the code set its name gives.
TEST(TestLocales, OpenInTheCodeSetsOfTheirNames)
{
    const std::vector<std::string> names = testkit::TestLocaleNames();
    if (names.empty()) GTEST_SKIP() << testkit::TestLocalesMissing();
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        if (!testkit::LocaleOpens(name)) continue; // told below
        locale_t locale = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
        ASSERT_NE(locale, nullptr);
        EXPECT_EQ(std::string(nl_langinfo_l(CODESET, locale)), name.substr(name.find('.') + 1));
        freelocale(locale);
    }
    EXPECT_NE(testkit::LocaleMissing("xx_XX.UTF-8").find("is not one the build makes"), std::string::npos)
        << testkit::LocaleMissing("xx_XX.UTF-8");
    if (const std::string missing = testkit::TestLocalesMissing(); !missing.empty()) GTEST_SKIP() << missing;
}

// A locale the build could not make is missing with what localedef said, and the others are made;
// without LOCPATH the test is told where the build's locales are.
TEST(TestLocales, OneThatCouldNotBeMadeIsToldWithTheBuildsLog)
{
    TempDirectory folder("ambrelon-locales");
    const std::string made = testkit::MadeTestLocales().empty() ? "C" : testkit::MadeTestLocales().front();
    std::ofstream(folder.Path() + "/locales.txt") << "zz_ZZ.UTF-8\n" << made << "\n";
    std::ofstream(folder.Path() + "/zz_ZZ.UTF-8.log")
        << "localedef -i zz_ZZ -c -f UTF-8 (exit code 4):\ncannot open locale definition file `zz_ZZ'\n";
    std::optional<std::string> saved;
    if (const char* path = std::getenv("LOCPATH")) saved = path;
    // The build's folder stays in the search path, after the one made here.
    setenv("LOCPATH", (folder.Path() + (saved ? ":" + *saved : std::string())).c_str(), 1);
    EXPECT_EQ(testkit::TestLocaleNames(), (std::vector<std::string>{"zz_ZZ.UTF-8", made}));
    EXPECT_EQ(testkit::MadeTestLocales(), std::vector<std::string>{made});
    const std::string why = testkit::LocaleMissing("zz_ZZ.UTF-8");
    EXPECT_NE(why.find("cannot open locale definition file `zz_ZZ'"), std::string::npos) << why;
    EXPECT_NE(why.find("scripts/deps.sh"), std::string::npos) << why;
    EXPECT_EQ(testkit::TestLocalesMissing(), why + "\n");
    EXPECT_EQ(testkit::LocaleMissing(made), "");
    unsetenv("LOCPATH");
    EXPECT_TRUE(testkit::TestLocaleNames().empty());
    EXPECT_NE(testkit::LocaleMissing("zz_ZZ.UTF-8").find("LOCPATH"), std::string::npos);
    saved ? setenv("LOCPATH", saved->c_str(), 1) : unsetenv("LOCPATH");
}

} // namespace
