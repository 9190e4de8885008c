#pragma once
// Runs part of a test in a time zone (TZ), as a user there runs the program; the zone before is
// put back after, or none when there was none.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace testkit
{

class ScopedZone
{
public:
    explicit ScopedZone(const char* zone)
    {
        if (const char* tz = std::getenv("TZ")) m_saved = tz;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedZone()
    {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    std::optional<std::string> m_saved;
};

} // namespace testkit
