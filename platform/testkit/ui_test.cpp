// The UI test kit.

#include "platform/testkit/ui_test.h"

#include <filesystem>

#include "platform/rtl/codepage.h"
#include "platform/win32/message_box.h"

namespace testkit
{

// Joins the suite name, as UTF-8, under the AMBRELON_TEST_OUTPUT folder and creates it with any
// missing parents. A failure to create goes into ec and is not reported, so the path is answered
// either way.
UnicodeString OutputFolder(const UnicodeString& suite)
{
    std::filesystem::path p = std::filesystem::path(AMBRELON_TEST_OUTPUT) / suite.utf8();
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    // Decodes the path's bytes as code page 65001 (UTF-8) back into a UnicodeString.
    return UnicodeString(pal::DecodeCodePage(65001, p.string()));
}

UnicodeString SavePng(TControl* control, const UnicodeString& suite, const UnicodeString& name)
{
    UnicodeString file = OutputFolder(suite) + u"/" + name + u".png";
    // Answers an empty string when SaveControlPng fails, so a caller can test the result for
    // emptiness.
    return SaveControlPng(control, file) ? file : UnicodeString();
}

// ---- The fixture ---------------------------------------------------------------------------------

void UiTest::SetUp()
{
    // Every glyph gets the fixed 7 px width and 13 px line height. Pictures and measured sizes
    // then do not depend on the fonts of the machine.
    if (!RealFonts())
        m_fonts = std::make_unique<pal::ScopedFontEngine>(pal::CreateFixedMetricsFontEngine(7, 13));
    pal::ResetWindowSystem();
    pal::ResetInput();
    pal::SetTicksFollowClock(true);
    pal::ClearMessageBoxAnswers();
    pal::ClearShownMessageBoxes();
    pal::EnsureApplication();
    script.Install(&input);
    // Throwing from the idle handler ends a loop that would block for input. The test fails with
    // EModalNotAnswered instead of hanging.
    pal::SetIdleHandler(
        []() -> bool
        { throw EModalNotAnswered(u"A message loop would wait for input that no test will give"); });
}

void UiTest::TearDown()
{
    // The script comes off before the application shuts down, so closing forms meets no scripted
    // answers.
    script.Uninstall();
    pal::SetIdleHandler({});
    pal::ShutdownApplication();
    pal::ResetWindowSystem();
    pal::ResetInput();
    pal::SetTicksFollowClock(false);
    m_fonts.reset();
}

TForm* UiTest::NewForm(int clientWidth, int clientHeight)
{
    TForm* form = TForm::CreateNew(Application);
    form->SetPosition(poDesigned);
    form->SetBounds(100, 100, 200, 200);
    // SetBounds places the form at (100, 100). SetClientSize then replaces its size with the
    // requested client area.
    form->SetClientSize(TPoint(clientWidth, clientHeight));
    return form;
}

UnicodeString UiTest::Snapshot(TControl* control, const UnicodeString& name)
{
    // Pending input is pumped first, so the picture shows its effects.
    input.Pump();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test there is no test info, so the suite folder is "ui".
    UnicodeString suite = info ? UnicodeString(pal::FromUtf8(info->test_suite_name())) : UnicodeString(u"ui");
    return SavePng(control, suite, name);
}

} // namespace testkit
