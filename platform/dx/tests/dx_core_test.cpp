/*
 * Checks the library's process-wide state: dxInitialize raises a start count and dxFinalize lowers
 * it, resource strings can be replaced and fall back to their built-in text, and a look-and-feel
 * object reports each change through OnChanged and maps a skin name to a kind. The first test
 * drains the count to zero, and the second restores the built-in strings.
 */
#include <gtest/gtest.h>

#include "platform/dx/cxclasses.h"
#include "platform/dx/cxlookandfeels.h"
#include "platform/dx/dxcore.h"

namespace
{

TEST(DxCoreTest, StartsAreCountedAndOnlyTheLastEndResetsTheTexts)
{
    // The count is read first because the library may already be running in this process, so later
    // checks are relative to it.
    const int before = pal::DxInitializeCount();
    dxInitialize();
    dxInitialize();
    // The text is replaced while two starts are outstanding, so the first dxFinalize must keep it.
    cxSetResourceString(&sdxColorDialogCancel, u"Anuluj");
    EXPECT_EQ(cxGetResourceString(&sdxColorDialogCancel), u"Anuluj");
    // Started twice, ended once: the library keeps running with the replaced texts.
    dxFinalize();
    EXPECT_EQ(pal::DxInitializeCount(), before + 1);
    EXPECT_EQ(cxGetResourceString(&sdxColorDialogCancel), u"Anuluj");
    dxFinalize();
    EXPECT_EQ(pal::DxInitializeCount(), before);
    // The built-in text returns only when this test's last end stopped the library; if it was
    // already running before, the replacement stays.
    if (before == 0)
    {
        EXPECT_EQ(cxGetResourceString(&sdxColorDialogCancel), u"Cancel");
    }
    // An end without a start does nothing.
    while (pal::DxInitializeCount() > 0)
        dxFinalize();
    // With the count already at 0, one more end must leave it at 0 rather than going negative.
    dxFinalize();
    EXPECT_EQ(pal::DxInitializeCount(), 0);
}

TEST(DxCoreTest, ResourceStringsKeepTheirBuiltInTextUntilReplaced)
{
    EXPECT_EQ(cxGetResourceString(&sdxColorDialogCaption), u"Color");
    // A null string reference reads as empty, and setting through null on the next line must not
    // fail.
    EXPECT_EQ(cxGetResourceString(nullptr), u"");
    cxSetResourceString(nullptr, u"ignored");
    // An empty replacement still counts as a replacement: it reads back as empty instead of
    // falling back to the built-in text.
    cxSetResourceString(&sdxColorDialogCaption, u"");
    EXPECT_EQ(cxGetResourceString(&sdxColorDialogCaption), u"");
    // Every replaced string goes back to its built-in text.
    pal::ResetResourceStrings();
    EXPECT_EQ(cxGetResourceString(&sdxColorDialogCaption), u"Color");
}

TEST(DxCoreTest, LookAndFeelTellsItsOwnerAndNamesItsSkin)
{
    struct Case
    {
        const char16_t* name;
        pal::DxSkinKind kind;
    };
    // Each name is paired with the skin kind it must map to; the empty name still yields a skin,
    // of kind White.
    const Case cases[] = {
        {u"Office2013DarkGray", pal::DxSkinKind::Dark},
        {u"Office2010Black", pal::DxSkinKind::Dark},
        {u"Office2007Blue", pal::DxSkinKind::Blue},
        {u"Office2013White", pal::DxSkinKind::White},
        {u"Office2013LightGray", pal::DxSkinKind::White},
        {u"LightGray", pal::DxSkinKind::White},
        {u"", pal::DxSkinKind::White},
    };
    TcxLookAndFeel lf;
    int changes = 0;
    lf.OnChanged = [&](TcxLookAndFeel*) { ++changes; };
    // Native style is on by default, so turning it off is a real change and raises exactly one
    // notice.
    EXPECT_TRUE(lf.NativeStyle());
    lf.SetNativeStyle(false);
    EXPECT_EQ(changes, 1);
    for (const Case& c : cases)
    {
        lf.SetSkinName(c.name);
        EXPECT_EQ(lf.SkinName(), c.name);
        // The name is streamed as UTF-8 so a failing row can be identified.
        EXPECT_EQ(lf.Skin()->Kind(), c.kind) << UnicodeString(c.name).utf8();
    }
    const int afterNames = changes;
    // The last case already set the empty name, so setting it again is no change and must raise no
    // notice.
    lf.SetSkinName(u"");
    EXPECT_EQ(changes, afterNames) << "no change, no notice";
}

} // namespace
