#pragma once
// Runs part of a test in a locale of the C library, as a desktop program runs in the user's
// (setlocale(LC_ALL, "")); the previous locale is restored after.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/rtl/user_locale.h"
#include "platform/testkit/test_locales.h"

namespace testkit
{

// A locale with a decimal comma, which nothing written to a file may follow; the build makes it
// (test_locales.h).
inline constexpr const char* kPolishLocale = "pl_PL.UTF-8";

class ScopedLocale
{
public:
    explicit ScopedLocale(const char* name) : m_saved(std::setlocale(LC_ALL, nullptr))
    {
        m_active = std::setlocale(LC_ALL, name) != nullptr;
        EXPECT_TRUE(m_active) << LocaleMissing(name);
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, m_saved.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    bool Active() const { return m_active; }

private:
    std::string m_saved;
    bool m_active = false;
};

// The date and time settings of a locale, as the viewer takes them when it starts (the other
// settings those of FormatSettings).
inline TFormatSettings UserSettingsOf(const char* locale)
{
    ScopedLocale installed(locale);
    std::optional<std::string> saved;
    if (const char* all = std::getenv("LC_ALL")) saved = all;
    setenv("LC_ALL", locale, 1);
    TFormatSettings settings = FormatSettings;
    pal::AssignDateTimeSettings(settings, pal::UserTimeSettings());
    saved ? setenv("LC_ALL", saved->c_str(), 1) : unsetenv("LC_ALL");
    return settings;
}

// What make() gives in the "C" locale, checked to be the same in the Polish one.
template <typename Make>
auto SameInPolishLocale(Make make) -> decltype(make())
{
    auto inC = [&]
    {
        ScopedLocale c("C");
        return make();
    }();
    ScopedLocale polish(kPolishLocale);
    EXPECT_EQ(make(), inC) << "differs in " << kPolishLocale;
    return inC;
}

} // namespace testkit
