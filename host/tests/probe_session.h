#pragma once
// A session of the stand-in viewer with the probe plugin, whose store the test reads: settings in
// the test folder, session scripts run in the test's own folder on a copy of a model.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "host/script_runner.h"
#include "host/talmora_host.h"
#include "host/tests/test_folder.h"
#include "model/tl_comment_file.h"
#include "platform/win32/message_box.h"

class ProbeSession : public ::testing::Test
{
protected:
    // Loads the probe, after a fake plugin when one is named, and copies the model into the test's
    // folder (m_model).
    void StartOn(const std::filesystem::path& model, const char* fakePlugin = nullptr)
    {
        KeepSettingsInTestFolder();
        pal::ClearShownMessageBoxes();
        pal::ClearMessageBoxAnswers();
        if (fakePlugin) m_host.AddFakePlugin(fakePlugin);
        talmora::LoadedPlugin& probe = m_host.LoadPlugin(AMBRELON_PROBE_PATH);
        m_store = reinterpret_cast<TLCommentFile* (*)()>(dlsym(probe.handle, "probe_store"));
        ASSERT_TRUE(m_store);
        m_model = CaseFolder() / model.filename();
        if (!std::filesystem::exists(m_model)) std::filesystem::copy_file(model, m_model);
    }
    void TearDown() override
    {
        pal::ClearMessageBoxAnswers();
        m_host.UnloadPlugins();
    }
    void Run(const std::string& script) { m_runner.RunText(script, CaseFolder().string(), "session.tls"); }

    std::ostringstream m_out;
    talmora::Talmora m_host{m_out};
    talmora::ScriptRunner m_runner{m_host, m_out};
    TLCommentFile* (*m_store)() = nullptr;
    std::filesystem::path m_model;
};
