#pragma once
// Test support: a fresh temporary folder (the test kit's) and environment variables restored
// afterwards.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/testkit/temp_folder.h"

class TestEnvironment
{
public:
    // Root() is empty when the folder cannot be made.
    explicit TestEnvironment(const std::string& prefix) : m_folder(prefix) {}
    ~TestEnvironment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
    }
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    const std::string& Root() const { return m_folder.Path(); }

    // Sets (or with null unsets) a variable; its first value comes back at the end.
    void Set(const std::string& name, const char* value)
    {
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
    void Set(const std::string& name, const std::string& value) { Set(name, value.c_str()); }

private:
    TempDirectory m_folder;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
