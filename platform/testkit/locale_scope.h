#pragma once
// Runs part of a test in a locale of the C library, as a desktop program runs in the user's
// (setlocale(LC_ALL, "")); the previous locale is restored after.

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace testkit
{

// A locale with a decimal comma, which nothing written to a file may follow; scripts/deps.sh
// generates it.
inline constexpr const char* kPolishLocale = "pl_PL.UTF-8";

class ScopedLocale
{
public:
    explicit ScopedLocale(const char* name) : m_saved(std::setlocale(LC_ALL, nullptr))
    {
        m_active = std::setlocale(LC_ALL, name) != nullptr;
        EXPECT_TRUE(m_active) << "the locale " << name << " is not installed (scripts/deps.sh generates it)";
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, m_saved.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    bool Active() const { return m_active; }

private:
    std::string m_saved;
    bool m_active = false;
};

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
