#pragma once
// A host with a script runner in this process, for tests that run script lines and read the
// dumped state back as JSON.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

#include "host/script_runner.h"
#include "host/talmora_host.h"
#include "host/tests/test_folder.h"

class ScriptSession : public ::testing::Test
{
protected:
    // Runs script lines; relative paths are taken from the test's folder.
    void Run(const std::string& script) { m_runner.RunText(script, CaseFolder().string(), "session.tls"); }

    // The reason a script fails with, empty when it runs.
    std::string Failure(const std::string& script)
    {
        try
        {
            Run(script);
        }
        catch (const talmora::ScriptError& e)
        {
            return e.what();
        }
        return "";
    }

    nlohmann::json Dump()
    {
        std::ostringstream out;
        m_host.DumpJson(out);
        return nlohmann::json::parse(out.str());
    }

    std::ostringstream m_out;
    talmora::Talmora m_host{m_out};
    talmora::ScriptRunner m_runner{m_host, m_out};
};
