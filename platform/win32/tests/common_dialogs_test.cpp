/*
 * Tests the headless file dialogs. Each test queues answers or installs a provider, then calls
 * GetOpenFileNameW or GetSaveFileNameW with a filled OPENFILENAMEW. It checks the buffers written
 * back and the ShownFileDialog record. The fixture clears the answer queue and the shown record
 * before each test, and the queue again after it, so a leftover answer cannot reach the next test.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/common_dialogs.h"

namespace
{

class FileDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pal::ClearFileDialogAnswers();
        pal::ClearShownFileDialogs();
        // m_file starts as "start.ifc", which the dialog records as the shown fileName. nMaxFile
        // matches the 260 characters of m_file.
        m_ofn.lStructSize = sizeof m_ofn;
        m_ofn.lpstrFile = m_file;
        m_ofn.nMaxFile = 260;
        // Filter pairs are separated by zeros and end with a double zero. The shown record joins
        // them with '|'.
        m_ofn.lpstrFilter = u"Models (*.ifc)\0*.ifc\0All files\0*.*\0";
        m_ofn.lpstrTitle = u"Open model";
    }
    void TearDown() override { pal::ClearFileDialogAnswers(); }

    // The texts of the buffer up to the empty one.
    std::vector<std::u16string> Texts() const
    {
        std::vector<std::u16string> texts;
        // Walks a list ended by an empty string: each step skips one string and its zero, and the
        // loop stops at the empty string.
        for (const char16_t* p = m_file; *p; p += std::char_traits<char16_t>::length(p) + 1)
            texts.emplace_back(p);
        return texts;
    }

    char16_t m_file[260] = u"start.ifc";
    char16_t m_title[64] = {};
    OPENFILENAMEW m_ofn{};
};

TEST_F(FileDialogs, OpenTakesTheQueuedPath)
{
    pal::PushFileDialogAnswer({false, {u"/models/house.ifc"}});
    m_ofn.lpstrFileTitle = m_title;
    m_ofn.nMaxFileTitle = 64;
    ASSERT_TRUE(GetOpenFileNameW(&m_ofn));
    EXPECT_EQ(std::u16string(m_file), u"/models/house.ifc");
    // For "/models/house.ifc", offset 8 is just past "/models/" and offset 14 is just past
    // "house.".
    EXPECT_EQ(m_ofn.nFileOffset, 8);
    EXPECT_EQ(m_ofn.nFileExtension, 14);
    EXPECT_EQ(std::u16string(m_title), u"house.ifc");
    ASSERT_EQ(pal::ShownFileDialogs().size(), 1u);
    const pal::ShownFileDialog& shown = pal::ShownFileDialogs().front();
    EXPECT_FALSE(shown.save);
    EXPECT_EQ(shown.title, u"Open model");
    EXPECT_EQ(shown.filter, u"Models (*.ifc)|*.ifc|All files|*.*");
    EXPECT_EQ(shown.fileName, u"start.ifc");
}

TEST_F(FileDialogs, MultiSelectionListsTheFolderThenTheNames)
{
    pal::PushFileDialogAnswer({false, {u"/m/a.ifc", u"/m/b.ifc"}});
    m_ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
    ASSERT_TRUE(GetOpenFileNameW(&m_ofn));
    // With OFN_ALLOWMULTISELECT and OFN_EXPLORER the buffer holds the common folder and then each
    // name, every one zero-ended.
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"/m", u"a.ifc", u"b.ifc"}));
    // Offset 3 skips "/m" and its zero, landing on the first name.
    EXPECT_EQ(m_ofn.nFileOffset, 3);
}

TEST_F(FileDialogs, SaveAddsTheDefaultExtension)
{
    // The first answer has no extension, so lpstrDefExt is appended. The second already ends in
    // ".bcf" and is kept as given.
    pal::PushFileDialogAnswer({false, {u"/out/topics"}});
    pal::PushFileDialogAnswer({false, {u"/out/topics.v2.bcf"}});
    m_ofn.lpstrDefExt = u"bcfzip";
    ASSERT_TRUE(GetSaveFileNameW(&m_ofn));
    EXPECT_EQ(std::u16string(m_file), u"/out/topics.bcfzip");
    ASSERT_TRUE(GetSaveFileNameW(&m_ofn));
    EXPECT_EQ(std::u16string(m_file), u"/out/topics.v2.bcf");
    EXPECT_TRUE(pal::ShownFileDialogs().back().save);
}

TEST_F(FileDialogs, CancelAndSmallBuffer)
{
    pal::PushFileDialogAnswer({true, {}});
    EXPECT_FALSE(GetOpenFileNameW(&m_ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    pal::PushFileDialogAnswer({false, {u"/a/very/long/path.ifc"}});
    m_ofn.nMaxFile = 8;
    EXPECT_FALSE(GetOpenFileNameW(&m_ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    // 22 is the 21 characters of "/a/very/long/path.ifc" plus its zero. The required size is
    // written into the first character of the buffer.
    EXPECT_EQ(m_file[0], 22); // the characters needed, with the zero
    EXPECT_FALSE(GetOpenFileNameW(nullptr));
}

TEST_F(FileDialogs, ProviderAnswersInsteadOfTheQueue)
{
    auto previous = pal::SetFileDialogProvider(
        [](const pal::ShownFileDialog& dialog) {
            // A provider is asked in place of the queue. This one builds its answer from
            // initialFolder, which comes from lpstrInitialDir.
            return pal::FileDialogAnswer{false, {dialog.initialFolder + u"/x.ifc"}};
        });
    m_ofn.lpstrInitialDir = u"/models";
    ASSERT_TRUE(GetOpenFileNameW(&m_ofn));
    EXPECT_EQ(std::u16string(m_file), u"/models/x.ifc");
    // Restores the previous provider so that later tests are answered from the queue again.
    pal::SetFileDialogProvider(previous);
}

// With no queued answer and no provider, the call exits the process with
// kUnansweredFileDialogExitCode. The message names the kind of dialog and its title.
TEST(FileDialogsDeathTest, UnansweredDialogEndsTheProcessLoudly)
{
    pal::ClearFileDialogAnswers();
    char16_t file[16] = {};
    OPENFILENAMEW ofn{};
    ofn.lpstrFile = file;
    ofn.nMaxFile = 16;
    ofn.lpstrTitle = u"Load topics";
    EXPECT_EXIT(GetOpenFileNameW(&ofn), ::testing::ExitedWithCode(pal::kUnansweredFileDialogExitCode),
                "the open dialog \"Load topics\" needs an answer");
}

} // namespace
