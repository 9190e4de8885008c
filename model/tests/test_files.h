/*
 * Gives each Google Test case a fresh directory under the system temp path, named by process id
 * and then by suite and test name, and removes it when the object is destroyed. The free helpers
 * read and write whole files as raw bytes and run shell commands, reducing the result to an exit
 * code.
 */
#pragma once
// A scratch folder per test, and small file helpers.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

class TempFolder
{
public:
    TempFolder()
    {
        // current_test_info describes the test now running, so construct this only inside a test
        // body or fixture.
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::temp_directory_path() / ("ambrelon-model-" + std::to_string(getpid())) /
                (std::string(test->test_suite_name()) + "." + test->name());
        // Clearing first means a folder left by an earlier run with the same pid and test name
        // starts empty.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    ~TempFolder() { std::filesystem::remove_all(m_dir); }
    // Joins a name under the folder, e.g. dir / "a.bin" gives
    // "<temp>/ambrelon-model-<pid>/Suite.Test/a.bin".
    std::string operator/(const std::string& name) const { return (m_dir / name).string(); }
    const std::filesystem::path& Path() const { return m_dir; }

private:
    std::filesystem::path m_dir;
};

inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    // Creating the parent first lets a caller write into subfolders that do not exist yet.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs a shell command; its exit status.
inline int RunCommand(const std::string& command)
{
    int status = std::system(command.c_str());
    // A command ended by a signal, or one that did not exit normally, reports -1 rather than a
    // code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool HaveProgram(const char* name)
{
    // The shell's command -v succeeds only when the name resolves, and its output is discarded.
    return RunCommand(std::string("command -v ") + name + " >/dev/null 2>&1") == 0;
}
