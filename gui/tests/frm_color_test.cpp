// The colour holder: its two dialogs driven by real input in their modal loops, and the custom
// colour files written and read back byte for byte.

#include <gtest/gtest.h>

#include "gui/custom_colors_file.h"
#include "gui/frm_color.h"
#include "gui/tests/dialog_fixture.h"
#include "platform/controls/stdctrls.h"
#include "platform/dx/dx_color_dialog_form.h"

namespace
{

// The fixture comes from DialogTest, whose script and input drive the dialogs inside their modal
// loops. Colors and TransparentColors return the raw bytes of the two files in the user folder.
class ColorHolderTest : public DialogTest
{
protected:
    std::string Colors() const { return ReadBytes(UserFile(u"CustomColors.dat")); }
    std::string TransparentColors() const { return ReadBytes(UserFile(u"CustomColors_transparent.dat")); }
    // The holder's unload, as the plugin does it.
    void Unload()
    {
        ASSERT_NE(m_plugin->frm_color, nullptr);
        // The pointer is cleared before Destroy, so the plugin no longer holds the holder. The
        // next Instance builds a new one that reads the files again.
        std::exchange(m_plugin->frm_color, nullptr)->Destroy();
    }
    // End followed by Shift+Home selects the whole text, so the typed value replaces what the edit
    // held rather than adding to it.
    void SetEdit(TCustomForm* form, const char16_t* name, const char16_t* text)
    {
        auto* edit = testkit::Find<TEdit>(form, name);
        ASSERT_NE(edit, nullptr) << AnsiString(name).c_str();
        input.Click(edit);
        input.Press(VK_END);
        input.Press(VK_HOME, TShiftState{ssShift});
        input.Type(text);
    }
    // Types the colour into the dialog, puts it into the third custom slot and confirms.
    void PickIntoThirdSlot(TdxColorDialog* dialog, const char16_t* alpha)
    {
        // The handler runs once the dialog form appears inside Execute's modal loop. Custom2 is
        // the third slot because slots count from zero, and 17, 34 and 51 are 0x11, 0x22 and 0x33.
        script.OnNextForm(u"dxColorDialogForm",
                          [&, alpha](TCustomForm* form)
                          {
                              input.Click(testkit::Find<TControl>(form, u"Custom2"));
                              SetEdit(form, u"Red", u"17");
                              SetEdit(form, u"Green", u"34");
                              SetEdit(form, u"Blue", u"51");
                              if (alpha)
                                  SetEdit(form, u"Alpha", alpha);
                              else
                                  EXPECT_EQ(testkit::Find<TEdit>(form, u"Alpha"), nullptr);
                              EXPECT_EQ(testkit::Find<TEdit>(form, u"Hex"), nullptr) << "hex entry hidden";
                              input.Click(testkit::Find<TButton>(form, u"AddToCustom"));
                              input.Click(testkit::Find<TButton>(form, u"OK"));
                          });
        // Execute returns true only because the handler clicks OK.
        ASSERT_TRUE(dialog->Execute());
    }
};

// The user folder must not exist before the test, so creating it is part of what unload does.
TEST_F(ColorHolderTest, FirstUseStartsEmptyAndWritesBothFilesIntoANewUserFolder)
{
    ASSERT_FALSE(std::filesystem::exists(UserFile(u"")));
    Tfrm_color* holder = Tfrm_color::Instance(m_plugin.get());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(Tfrm_color::Instance(m_plugin.get()), holder) << "one holder";
    EXPECT_EQ(holder->Caption(), u"frm_color");
    EXPECT_FALSE(holder->Visible());
    EXPECT_TRUE(holder->dlg->Options()->AllowEditAlpha());
    EXPECT_FALSE(holder->dlg_transparent->Options()->AllowEditAlpha());
    EXPECT_EQ(holder->dlg->CustomColors()->Count(), 0);
    EXPECT_EQ(holder->dlg_transparent->CustomColors()->Count(), 0);
    EXPECT_FALSE(std::filesystem::exists(UserFile(u""))) << "nothing written before unload";

    // Unloading writes both files even when they are empty, and clears the plugin's holder
    // pointer.
    m_plugin->on_plugin_unload();
    EXPECT_EQ(m_plugin->frm_color, nullptr);
    ASSERT_TRUE(std::filesystem::exists(UserFile(u"CustomColors.dat")));
    ASSERT_TRUE(std::filesystem::exists(UserFile(u"CustomColors_transparent.dat")));
    EXPECT_EQ(Colors(), "");
    EXPECT_EQ(TransparentColors(), "");
}

// Alpha 128 makes 0x80112233, with alpha first and then red, green and blue as typed. The file
// writes alpha and then the colour bytes in reverse, giving 80 33 22 11. The file without alpha
// drops the first byte and reads back opaque with FF. A second load and unload writes the same
// bytes.
TEST_F(ColorHolderTest, AHalfTransparentColourIsPickedWithAlphaAndOpaqueWithout)
{
    Tfrm_color* holder = Tfrm_color::Instance(m_plugin.get());
    PickIntoThirdSlot(holder->dlg, u"128");
    EXPECT_EQ(holder->dlg->Color(), 0x80112233u);
    PickIntoThirdSlot(holder->dlg_transparent, nullptr);
    EXPECT_EQ(holder->dlg_transparent->Color(), 0xFF112233u);
    Unload();
    EXPECT_EQ(Colors(), "ColorC=80332211\r\n");
    EXPECT_EQ(TransparentColors(), "ColorC=332211\r\n");

    holder = Tfrm_color::Instance(m_plugin.get());
    EXPECT_EQ(holder->dlg->ReadCustomColors()[2], 0x80112233u);
    EXPECT_EQ(holder->dlg_transparent->ReadCustomColors()[2], 0xFF112233u) << "reads back opaque";
    Unload();
    EXPECT_EQ(Colors(), "ColorC=80332211\r\n");
    EXPECT_EQ(TransparentColors(), "ColorC=332211\r\n");
}

// Cancel leaves Color at 0xFF010203, but the custom slot added on the way stays. Red 200 is C8, so
// the start colour with red C8, stored as alpha, blue, green, red, gives FF0302C8.
TEST_F(ColorHolderTest, CancelKeepsTheColourButNotACustomColourAdded)
{
    Tfrm_color* holder = Tfrm_color::Instance(m_plugin.get());
    holder->dlg->SetColor(0xFF010203u);
    script.OnNextForm(u"dxColorDialogForm",
                      [&](TCustomForm* form)
                      {
                          SetEdit(form, u"Red", u"200");
                          input.Click(testkit::Find<TButton>(form, u"AddToCustom"));
                          input.Click(testkit::Find<TButton>(form, u"Cancel"));
                      });
    EXPECT_FALSE(holder->dlg->Execute());
    EXPECT_EQ(holder->dlg->Color(), 0xFF010203u);
    Unload();
    EXPECT_EQ(Colors(), "ColorA=FF0302C8\r\n") << "a custom colour the user defined stays";
}

// Slots 4, 9 and 14 are zero and leave no line, so empty slots are skipped. Each other slot holds
// alpha k+1 over RGB 0A0B0C; for k = 0 the value 0x010A0B0C is written as ColorA=010C0B0A.
TEST_F(ColorHolderTest, AFullPaletteIsWrittenInSlotOrder)
{
    Tfrm_color* holder = Tfrm_color::Instance(m_plugin.get());
    CustomColorSlots slots{};
    for (size_t k = 0; k < 16; ++k)
        slots[k] = k % 5 == 4 ? 0 : 0x01000000u * static_cast<uint32_t>(k + 1) + 0x0A0B0Cu;
    holder->dlg->WriteCustomColors(slots);
    holder->dlg_transparent->WriteCustomColors(slots);
    Unload();
    std::string expected, transparent;
    for (size_t k = 0; k < 16; ++k)
    {
        if (k % 5 == 4) continue;
        char line[40];
        std::snprintf(line, sizeof line, "Color%c=%02X0C0B0A\r\n", static_cast<char>('A' + k),
                      static_cast<unsigned>(k + 1));
        expected += line;
        std::snprintf(line, sizeof line, "Color%c=0C0B0A\r\n", static_cast<char>('A' + k));
        transparent += line;
    }
    EXPECT_EQ(Colors(), expected);
    EXPECT_EQ(TransparentColors(), transparent);
}

using namespace std::string_literals;

struct FileCase
{
    // The case's name, turned into the test's name by the generator below.
    const char* name;
    std::string text;
    // Whether the file is read as one that carries alpha.
    bool alpha;
    std::vector<std::pair<size_t, uint32_t>> slots; // the slots that are not empty
};

// Values are hex in the file's byte order. "332211" has six digits or fewer and so gains an opaque
// FF alpha: it gives 0xFF112233, and "FF" gives 0xFFFF0000. Seven digits keep a small alpha, 0x08.
// Nine digits do not fit 32 bits. A last line without a line break counts only when it has a full
// eight or six digits.
const FileCase kFileCases[] = {
    {"clean", "ColorA=80332211\r\nColorP=FF000000\r\n", true, {{0, 0x80112233u}, {15, 0xFF000000u}}},
    {"six digits read opaque", "ColorB=332211\r\n", true, {{1, 0xFF112233u}}},
    {"short value padded", "ColorB=FF\r\n", true, {{1, 0xFFFF0000u}}},
    {"seven digits", "ColorB=8332211\r\n", true, {{1, 0x08112233u}}},
    {"any case, blanks, LF only",
     "colorc = ff332211\nCOLORD=332211\n",
     true,
     {{2, 0xFF112233u}, {3, 0xFF112233u}}},
    {"corrupt value keeps the default", "ColorA=80ZZ2211\r\nColorB=332211\r\n", true, {{1, 0xFF112233u}}},
    {"nine digits out of range", "ColorA=180332211\r\n", true, {}},
    {"negative", "ColorA=-1\r\n", true, {}},
    {"unknown slot", "ColorQ=332211\r\nColor=332211\r\nColorAA=332211\r\n", true, {}},
    {"no value, no equals", "ColorA=\r\nColorB\r\n\r\n", true, {}},
    {"first valid line of a slot wins",
     "ColorA=xyz\r\nColorA=332211\r\nColorA=445566\r\n",
     true,
     {{0, 0xFF112233u}}},
    {"cut last line", "ColorA=80332211\r\nColorB=8033", true, {{0, 0x80112233u}}},
    {"whole last line without break", "ColorA=80332211", true, {{0, 0x80112233u}}},
    {"cut last line without alpha", "ColorA=3322", false, {}},
    {"whole last line without alpha", "ColorA=332211", false, {{0, 0xFF112233u}}},
    {"binary junk", "\0\xFF\xFE=\x01\r\nColorE=00FF00\r\n\x80"s, true, {{4, 0xFF00FF00u}}},
    {"empty", "", true, {}},
};

class CustomColorsFileTest : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(CustomColorsFileTest, LoadsWhatIsValid)
{
    const FileCase& c = GetParam();
    CustomColorSlots expected{};
    for (const auto& [slot, color] : c.slots)
        expected[slot] = color;
    EXPECT_EQ(ParseCustomColors(c.text, c.alpha), expected);
}

// gtest names allow only letters, digits and underscores, so every other character of the case
// name becomes '_'.
INSTANTIATE_TEST_SUITE_P(Files, CustomColorsFileTest, ::testing::ValuesIn(kFileCases),
                         [](const ::testing::TestParamInfo<FileCase>& info)
                         {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Only "colord= 0a0b0c" survives: B holds non-hex digits, Z is no slot and "ColorF=12" is a cut
// last line. The transparent file is rewritten as ColorA=332211, without its alpha.
TEST_F(ColorHolderTest, ACorruptFileLoadsWhatIsValidAndIsRewrittenClean)
{
    WriteBytes(UserFile(u"CustomColors.dat"), "ColorB=80ZZ2211\r\ncolord= 0a0b0c\r\nColorZ=1\r\nColorF=12");
    WriteBytes(UserFile(u"CustomColors_transparent.dat"), "ColorA=80332211\r\n");
    Tfrm_color* holder = Tfrm_color::Instance(m_plugin.get());
    CustomColorSlots expected{};
    expected[3] = 0xFF0C0B0Au;
    EXPECT_EQ(holder->dlg->ReadCustomColors(), expected);
    Unload();
    EXPECT_EQ(Colors(), "ColorD=FF0A0B0C\r\n");
    EXPECT_EQ(TransparentColors(), "ColorA=332211\r\n") << "no alpha without alpha editing";
}

// A folder at the palette's path can be neither read nor replaced. The palette with alpha
// therefore starts empty and its save fails, while the other file is still read and saved, and the
// folder remains.
TEST_F(ColorHolderTest, AnUnreadableFileGivesAnEmptyPaletteAndAFailedSaveSparesTheOther)
{
    // A folder where the palette file should be: it can be neither read nor replaced.
    std::filesystem::create_directories(UserFile(u"CustomColors.dat"));
    WriteBytes(UserFile(u"CustomColors_transparent.dat"), "ColorA=332211\r\n");
    Tfrm_color* holder = Tfrm_color::Instance(m_plugin.get());
    EXPECT_EQ(holder->dlg->CustomColors()->Count(), 0);
    EXPECT_EQ(holder->dlg_transparent->ReadCustomColors()[0], 0xFF112233u);
    CustomColorSlots slots{};
    slots[1] = 0xFF445566u;
    holder->dlg->WriteCustomColors(slots);
    holder->dlg_transparent->WriteCustomColors(slots);
    Unload();
    EXPECT_TRUE(std::filesystem::is_directory(UserFile(u"CustomColors.dat")));
    EXPECT_EQ(TransparentColors(), "ColorB=665544\r\n");
}

// The 70 KiB run of x pushes ColorB past the first 64 KiB, so only slot A is read. A missing file
// gives nullopt rather than an empty palette.
TEST_F(ColorHolderTest, OnlyTheFirst64KiBOfAHugeFileAreRead)
{
    std::string text = "ColorA=80332211\r\n" + std::string(70 * 1024, 'x') + "\r\nColorB=80332211\r\n";
    EXPECT_EQ(ReadCustomColorsFile(UnicodeString(UserFile(u"none").c_str()), true), std::nullopt);
    WriteBytes(UserFile(u"CustomColors.dat"), text);
    const auto slots = ReadCustomColorsFile(UnicodeString(UserFile(u"CustomColors.dat").c_str()), true);
    ASSERT_TRUE(slots);
    EXPECT_EQ((*slots)[0], 0x80112233u);
    EXPECT_EQ((*slots)[1], 0u);
}

} // namespace
