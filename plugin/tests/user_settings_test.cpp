/*
 * Tests the choice of the user's display name with the Windows identity answers overridden, the
 * writing of the user settings file, in which values equal to their defaults are left out, and the
 * window settings' defaults and hand-written files. SettingsFileTest supplies the file's name and
 * the WriteFile and ReadFile helpers used here.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/win32/identity.h"
#include "platform/win32/windows.h"
#include "plugin/settings.h"
#include "plugin/user_settings.h"
#include "zm/base/tests/settings_file_test.h"

namespace
{

// Every file these settings write starts with this text, so the whole-text comparisons expect a
// file with only default values to be exactly kStart followed by "</Object>".
const std::string kStart = "<?xml version=\"1.0\"  encoding=\"none\"?>\n\n<Object>\n";

// A null value stands for a failing identity call: an empty answer with ERROR_ACCESS_DENIED, while
// any other value comes back with error 0.
std::optional<pal::IdentityAnswer> Answer(const char16_t* value)
{
    if (!value) return pal::IdentityAnswer{u"", ERROR_ACCESS_DENIED};
    return pal::IdentityAnswer{value, 0};
}

class UserSettingsTest : public SettingsFileTest
{
protected:
    // The override is cleared after each test, so later tests make the real identity calls again.
    void TearDown() override
    {
        pal::ClearIdentityOverride();
        SettingsFileTest::TearDown();
    }
};

TEST_F(UserSettingsTest, NameRules)
{
    // The type is a plain int so that a case can give 7, which matches no named type and must give
    // "unknown". In "computer alone when the user is unknown" the user call fails, so no " / " is
    // added and the name is just "PC1".
    struct Case
    {
        const char* name;
        int type;
        const char16_t* user; // null: the call fails
        const char16_t* computer;
        const char16_t* domain;
        const char16_t* custom;
        const char16_t* expected;
    } cases[] = {
        {"user", 0, u"jan", u"PC1", u"", u"", u"jan"},
        {"user and computer", 1, u"jan", u"PC1", u"", u"", u"jan / PC1"},
        {"computer alone when the user is unknown", 1, nullptr, u"PC1", u"", u"", u"PC1"},
        {"user at the domain", 3, u"jan", u"PC1", u"corp.example.com", u"", u"jan@corp.example.com"},
        {"a long domain is kept whole", 3, u"jan", u"PC1", u"engineering.building-design.example.org", u"",
         u"jan@engineering.building-design.example.org"},
        {"no domain: the NetBIOS name", 3, u"jan", u"PC1", u"", u"", u"jan@PC1"},
        {"domain call fails: the NetBIOS name", 3, u"jan", u"PC1", nullptr, u"", u"jan@PC1"},
        {"nothing readable", 3, nullptr, nullptr, nullptr, u"", u"unknown"},
        {"custom, trimmed", 2, u"jan", u"PC1", u"", u"  Anna Nowak\t", u"Anna Nowak"},
        {"custom of blanks", 2, u"jan", u"PC1", u"", u"   ", u"unknown"},
        {"unknown type", 7, u"jan", u"PC1", u"", u"x", u"unknown"},
        {"user name of blanks", 0, u"  ", u"PC1", u"", u"", u"unknown"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case sets a fresh override and makes its own settings object after it, so the
        // answers of one case never reach the next.
        pal::IdentityOverride answers;
        answers.userName = Answer(c.user);
        answers.computerName = Answer(c.computer);
        answers.dnsDomain = Answer(c.domain);
        pal::SetIdentityOverride(answers);
        auto settings = MakeOwned<UserSettings>(FileName());
        settings->SetCustomUser(c.custom);
        EXPECT_EQ(settings->UserName(static_cast<UserSettings::Type>(c.type)).utf8(),
                  UnicodeString(c.expected).utf8());
    }
}

TEST_F(UserSettingsTest, HandWrittenFileIsReadAndDefaultsAreNotWritten)
{
    // A hand-written file holding only the two properties; the custom name is stored as UTF-8
    // bytes and must read back as the UTF-16 text of the expectation.
    WriteFile(kStart + "   <Property Name=\"UserType\" Type=\"2\">2</Property>\n"
                       "   <Property Name=\"CustomUser\" Type=\"18\">Micha\xC5\x82</Property>\n</Object>");
    {
        auto settings = MakeOwned<UserSettings>(FileName());
        EXPECT_EQ(settings->UserType(), 2);
        EXPECT_EQ(settings->UserName(static_cast<UserSettings::Type>(settings->UserType())), u"Micha\u0142");
        // Both values go back to their defaults, so the file written when the object leaves the
        // closing brace below holds neither property.
        settings->SetUserType(0);
        settings->SetCustomUser(u"");
    }
    EXPECT_EQ(ReadFile(), kStart + "</Object>");

    // A stored type of 7 is read as it stands, and the name for it is "unknown".
    WriteFile(kStart + "   <Property Name=\"UserType\" Type=\"2\">7</Property>\n</Object>");
    auto seven = MakeOwned<UserSettings>(FileName());
    EXPECT_EQ(seven->UserName(static_cast<UserSettings::Type>(seven->UserType())), u"unknown");
}

TEST_F(UserSettingsTest, WindowSettingsDefaultsAndFile)
{
    {
        auto settings = MakeOwned<Settings>(FileName());
        EXPECT_EQ(settings->HorizontalSplitterPos(), 190);
        EXPECT_EQ(settings->VerticalSplitterPos(), 280);
        EXPECT_FALSE(settings->ShowOnlyImages());
        EXPECT_TRUE(settings->ShowDescription());
        EXPECT_TRUE(settings->ShowLabels());
        EXPECT_EQ(settings->WindowsGeometry()->Count(), 0);
        // Only values changed from their defaults are written: the vertical position 300 and
        // ShowPriority appear in the file, while HorizontalSplitterPos and ShowLabels do not.
        settings->SetVerticalSplitterPos(300);
        settings->SetShowPriority(false);
    }
    const std::string written = ReadFile();
    EXPECT_EQ(written.find("HorizontalSplitterPos"), std::string::npos); // equal to its default
    EXPECT_NE(written.find("<Property Name=\"VerticalSplitterPos\" Type=\"3\">300</Property>"),
              std::string::npos);
    EXPECT_NE(written.find("<Property Name=\"ShowPriority\" Type=\"8\">"), std::string::npos) << written;
    EXPECT_EQ(written.find("ShowLabels"), std::string::npos);

    // HorizontalSplitterPos is written at its default value, and the empty ShowOnlyImages and
    // ShowLabels elements are expected to read as true and false. WindowsGeometry holds one item,
    // found by its Id.
    WriteFile(kStart + "   <Property Name=\"WindowsGeometry\" Type=\"14\">\n"
                       "      <Items>\n"
                       "         <Item>\n"
                       "            <Property Name=\"Id\" Type=\"6\">Tfrm_topics</Property>\n"
                       "            <Property Name=\"Left\" Type=\"3\">120</Property>\n"
                       "            <Property Name=\"Width\" Type=\"3\">800</Property>\n"
                       "         </Item>\n"
                       "      </Items>\n"
                       "   </Property>\n"
                       "   <Property Name=\"HorizontalSplitterPos\" Type=\"2\">190</Property>\n"
                       "   <Property Name=\"ShowOnlyImages\" Type=\"9\"></Property>\n"
                       "   <Property Name=\"ShowLabels\" Type=\"8\"></Property>\n"
                       "</Object>");
    auto settings = MakeOwned<Settings>(FileName());
    EXPECT_EQ(settings->HorizontalSplitterPos(), 190);
    // Properties missing from the file, such as VerticalSplitterPos and ShowStage, keep their
    // defaults.
    EXPECT_EQ(settings->VerticalSplitterPos(), 280);
    EXPECT_TRUE(settings->ShowOnlyImages());
    EXPECT_FALSE(settings->ShowLabels());
    EXPECT_TRUE(settings->ShowStage());
    ASSERT_NE(settings->WindowsGeometry()->find_item("Tfrm_topics"), nullptr);
    EXPECT_EQ(settings->WindowsGeometry()->find_item("Tfrm_topics")->Width(), 800);
}

} // namespace
