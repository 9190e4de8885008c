// A modal dialog of the plugin open in the viewer while the viewer delivers events that would
// delete or replace the topics the dialog may show: they wait until it closes.

#include <gtest/gtest.h>

#include "host/tests/shared_data.h"
#include "host/tests/test_folder.h"

#include "host/tests/probe_function.h"

#include <filesystem>
#include <memory>
#include <sstream>

#include "host/script_runner.h"
#include "host/talmora_host.h"
#include "platform/controls/stdctrls.h"
#include "platform/testkit/ui_test.h"

namespace
{

class PluginDialogHostTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        if (!std::filesystem::exists(kShared + "/data/ifc/MEP.ifc"))
            GTEST_SKIP() << "shared models not found under " << kShared;
        KeepSettingsInTestFolder();
        m_host = std::make_unique<talmora::Talmora>(m_out);
        m_runner = std::make_unique<talmora::ScriptRunner>(*m_host, m_out);
        // The runner answers modal loops from its script; here the test answers them itself.
        script.Install(&input);
        m_host->AddFakePlugin("korvane.dll");
        m_host->LoadPlugin(AMBRELON_PROBE_PATH);
    }
    void TearDown() override
    {
        // The plugin goes before the application it made its forms in.
        m_runner.reset();
        m_host.reset();
        UiTest::TearDown();
    }
    void Run(const std::string& script) { m_runner->RunText(script, "/", "session.tls"); }
    template <class F>
    F Probe(const char* name)
    {
        return ProbeFunction<F>(AMBRELON_PROBE_PATH, name);
    }

    std::ostringstream m_out;
    std::unique_ptr<talmora::Talmora> m_host;
    std::unique_ptr<talmora::ScriptRunner> m_runner;
};

TEST_F(PluginDialogHostTest, TopicsStayUnderTheOpenUserDialog)
{
    auto count = Probe<uint32_t (*)()>("probe_topic_count");
    auto dialog = Probe<int (*)()>("probe_user_dialog");
    ASSERT_TRUE(count && dialog);
    Run("open " + kShared + "/data/ifc/Architectural.ifc\nmessage planner.dll ambrelon_probe.dll 1\n");
    ASSERT_EQ(count(), 1u);
    bool answered = false;
    script.OnForm(u"frm_user",
                  [&](TCustomForm* form)
                  {
                      answered = true;
                      // From inside the dialog's modal loop the viewer delivers a request to delete
                      // the sender's topics and loads another model.
                      Run("message planner.dll ambrelon_probe.dll 0\nopen " + kShared +
                          "/data/ifc/MEP.ifc\n");
                      EXPECT_EQ(m_host->lastReply->type, 1);
                      EXPECT_EQ(count(), 1u);
                      input.Click(testkit::Find<TButton>(form, u"btn_cancel"));
                  });
    EXPECT_EQ(dialog(), mrCancel);
    EXPECT_TRUE(answered);
    EXPECT_EQ(count(), 0u);
}

} // namespace
