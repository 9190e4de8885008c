// The colour dialogs inside the stand-in viewer: colours picked with and without alpha through real
// input reach the selected objects, and the custom colours reach the user folder when the viewer
// unloads the plugin.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "host/talmora_host.h"
#include "host/tests/shared_data.h"
#include "platform/controls/stdctrls.h"
#include "platform/testkit/temp_folder.h"
#include "platform/testkit/ui_test.h"

namespace
{

// Each test starts with the host running, the probe plugin loaded, the shared model open and the
// probe's colour-picking entry point bound.
class ColorPickerHostTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_model = kShared + "/data/ifc/Architectural.ifc";
        // Without the shared models the test is skipped rather than failed.
        if (!std::filesystem::exists(m_model)) GTEST_SKIP() << "shared models not found under " << kShared;
        // Both data folders point into the temporary folder before the host loads the plugin. The
        // palettes it saves then land where UserFile looks, and each test starts with none.
        setenv("AMBRELON_LOCAL_APPDATA", (m_folder.Path() + "/local").c_str(), 1);
        setenv("AMBRELON_COMMON_APPDATA", (m_folder.Path() + "/common").c_str(), 1);
        m_host = std::make_unique<talmora::Talmora>(m_log);
        m_host->LoadPlugin(GUI_PROBE_PATH);
        m_host->OpenFile(m_model, false);
        // RTLD_NOLOAD only finds the library the host already loaded. The extra handle is closed
        // at once, and the host's own reference keeps m_pick valid until TearDown resets the host.
        void* handle = dlopen(GUI_PROBE_PATH, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
        m_pick = reinterpret_cast<bool (*)(bool)>(dlsym(handle, "probe_pick_color"));
        dlclose(handle);
        ASSERT_NE(m_pick, nullptr);
    }
    void TearDown() override
    {
        // The host, and with it the plugin, goes before the UI test's own teardown.
        m_host.reset();
        UiTest::TearDown();
    }
    // Objects without parts, so that colouring one colours no other.
    std::vector<uint64_t> Objects() const
    {
        // The first call answers the count and the second fills a buffer of exactly that size.
        std::vector<uint64_t> all(m_host->AllObjects(nullptr, 0)), leaves;
        m_host->AllObjects(all.data(), static_cast<uint32_t>(all.size()));
        for (uint64_t id : all)
            if (m_host->Children(id, nullptr, 0) == 0) leaves.push_back(id);
        return leaves;
    }
    void SetEdit(TCustomForm* form, const char16_t* name, const char16_t* text)
    {
        // End and then Shift+Home select the whole present text, so the typed text replaces it
        // instead of adding to it.
        input.Click(testkit::Find<TEdit>(form, name));
        input.Press(VK_END);
        input.Press(VK_HOME, TShiftState{ssShift});
        input.Type(text);
    }
    // The colour 17, 34, 51 (and the alpha, when given) typed, added as a custom colour, confirmed.
    void AnswerWithColor(const char16_t* alpha)
    {
        // The answer must be registered before m_pick opens the dialog; it runs for the next form
        // of that class.
        script.OnNextForm(u"dxColorDialogForm",
                          [this, alpha](TCustomForm* form)
                          {
                              SetEdit(form, u"Red", u"17");
                              SetEdit(form, u"Green", u"34");
                              SetEdit(form, u"Blue", u"51");
                              if (alpha) SetEdit(form, u"Alpha", alpha);
                              input.Click(testkit::Find<TButton>(form, u"AddToCustom"));
                              input.Click(testkit::Find<TButton>(form, u"OK"));
                          });
    }
    // The first entry under plugins is taken as the plugin's own folder; when there is none, the
    // answer is an empty string.
    std::string UserFile(const std::string& name) const
    {
        const std::filesystem::path root = m_folder.Path() + "/local/Talmora/plugins";
        for (const auto& entry : std::filesystem::directory_iterator(root))
            return (entry.path() / name).string();
        return {};
    }
    static std::string ReadBytes(const std::string& path)
    {
        // A missing file reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TempDirectory m_folder{"ambrelon-color-host"};
    std::string m_model;
    std::ostringstream m_log;
    std::unique_ptr<talmora::Talmora> m_host;
    // Its argument picks the dialog with alpha (true) or without it (false); it answers whether a
    // colour was confirmed.
    bool (*m_pick)(bool) = nullptr;
};

TEST_F(ColorPickerHostTest, ColoursWithAndWithoutAlphaReachTheSelectedObjects)
{
    const std::vector<uint64_t> ids = Objects();
    ASSERT_GE(ids.size(), 4u);
    // A copy of the colours before any pick, for checking that unselected and cancelled objects
    // keep theirs.
    const auto before = m_host->View().colors;
    auto colorOf = [](const std::map<uint64_t, uint32_t>& colors, uint64_t id)
    { return colors.count(id) ? std::optional<uint32_t>(colors.at(id)) : std::nullopt; };
    m_host->ChangeSelection({ids[0], ids[1]});
    AnswerWithColor(u"128");
    ASSERT_TRUE(m_pick(true));
    // Red 17, green 34, blue 51 and alpha 128 are 0x11, 0x22, 0x33 and 0x80, packed from the low
    // byte upward.
    EXPECT_EQ(m_host->View().colors.at(ids[0]), 0x80332211u) << "alpha, blue, green, red";
    EXPECT_EQ(m_host->View().colors.at(ids[1]), 0x80332211u);
    EXPECT_EQ(colorOf(m_host->View().colors, ids[2]), colorOf(before, ids[2])) << "not selected";

    m_host->ChangeSelection({ids[2]});
    AnswerWithColor(nullptr);
    // Without an alpha field, the picked colour arrives fully opaque.
    ASSERT_TRUE(m_pick(false));
    EXPECT_EQ(m_host->View().colors.at(ids[2]), 0xFF332211u) << "opaque";
    EXPECT_EQ(m_host->View().colors.at(ids[0]), 0x80332211u);

    m_host->ChangeSelection({ids[3]});
    // Cancel answers the dialog without a colour, so m_pick answers false.
    script.OnNextForm(u"dxColorDialogForm",
                      [this](TCustomForm* form) { input.Click(testkit::Find<TButton>(form, u"Cancel")); });
    EXPECT_FALSE(m_pick(true));
    EXPECT_EQ(colorOf(m_host->View().colors, ids[3]), colorOf(before, ids[3]))
        << "a cancelled dialog colours nothing";

    // The viewer unloads the plugin: both palettes reach the user folder.
    m_host->UnloadPlugins();
    // The alpha palette keeps the whole ARGB value, while the opaque palette keeps only the RGB
    // part.
    EXPECT_EQ(ReadBytes(UserFile("CustomColors.dat")), "ColorA=80332211\r\n");
    EXPECT_EQ(ReadBytes(UserFile("CustomColors_transparent.dat")), "ColorA=332211\r\n");
}

TEST_F(ColorPickerHostTest, APluginThatNeverPicksAColourWritesNoColourFile)
{
    // Unloading without a single pick must leave both palette files unwritten.
    m_host->UnloadPlugins();
    EXPECT_FALSE(std::filesystem::exists(UserFile("CustomColors.dat")));
    EXPECT_FALSE(std::filesystem::exists(UserFile("CustomColors_transparent.dat")));
}

} // namespace
