/*
 * Checks ZM_config_list and ZM_print_config. On the list, AddValue trims a value, puts it on top,
 * moves an existing match up instead of doubling it, and honours a maximum count and a sorted
 * mode. ZM_print_config reads its settings from the file named at construction, writes them back
 * when destroyed, and copies another config with Assign. SettingsFileTest gives each test a fresh
 * folder and settings file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/color.h"
#include "platform/gfx/wingdi.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/object.h"
#include "zm/base/tests/settings_file_test.h"
#include "zm/base/zm_config_list.h"
#include "zm/base/zm_print_config.h"

namespace
{

// Copies the entries into a vector so one EXPECT_EQ compares, and on failure prints, the whole
// list in order.
std::vector<UnicodeString> Entries(const TStringList& list)
{
    std::vector<UnicodeString> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Strings(i));
    return out;
}

using Texts = std::vector<UnicodeString>;

TEST(ConfigList, AddValueTrimsMovesAndLimits)
{
    ZM_config_list list;
    list.Add(u"b");
    list.Add(u"c");
    list.AddValue(u"  a  ");
    EXPECT_EQ(Entries(list), (Texts{u"a", u"b", u"c"}));
    list.AddValue(u"b");
    // "b", already present, moves from second place to the top; the list stays at three entries.
    EXPECT_EQ(Entries(list), (Texts{u"b", u"a", u"c"}));
    // Blanks, control characters and the empty text change nothing.
    list.AddValue(u"   ");
    list.AddValue(u"\t\r\n");
    list.AddValue(u"");
    EXPECT_EQ(Entries(list), (Texts{u"b", u"a", u"c"}));
    // The list's case rule (case-insensitive by default) finds the duplicate.
    list.AddValue(u"C");
    // The new spelling "C" replaces "c" and goes on top.
    EXPECT_EQ(Entries(list), (Texts{u"C", u"b", u"a"}));

    ZM_config_list limited;
    limited.SetMaxCount(2);
    for (const char16_t* v : {u"a", u"b", u"c"})
        limited.AddValue(v);
    // With a maximum of two, adding "c" drops the entry at the bottom, "a".
    EXPECT_EQ(Entries(limited), (Texts{u"c", u"b"}));
    // Moving an existing entry to the top drops nothing.
    limited.AddValue(u"b");
    EXPECT_EQ(Entries(limited), (Texts{u"b", u"c"}));
}

TEST(ConfigList, SortedListsAddInPlaceAndAddValuesKeepsOrder)
{
    ZM_config_list sorted;
    sorted.SetSorted(true);
    for (const char16_t* v : {u"m", u"c", u"x", u"c "})
        sorted.AddValue(v);
    // Sorted mode inserts in order instead of on top, and "c " trimmed matches the existing "c".
    EXPECT_EQ(Entries(sorted), (Texts{u"c", u"m", u"x"}));

    ZM_config_list target;
    target.Add(u"q");
    ZM_config_list other;
    for (const char16_t* v : {u"x", u"y", u"q"})
        other.Add(v);
    target.AddValues(&other);
    // Each entry of the other list goes through the same rule in turn: x, then y on top of it,
    // then the existing q moves up, giving q y x.
    EXPECT_EQ(Entries(target), (Texts{u"q", u"y", u"x"}));
    target.AddValues(nullptr);
    // Adding a list to itself reverses it like adding a copy would.
    target.AddValues(&target);
    EXPECT_EQ(Entries(target), (Texts{u"x", u"y", u"q"}));

    // DeleteValue does not trim, so " y" matches nothing.
    target.DeleteValue(u" y");
    EXPECT_EQ(target.Count(), 3);
    target.DeleteValue(u"y");
    EXPECT_EQ(Entries(target), (Texts{u"x", u"q"}));
}

class ConfigListFiles : public SettingsFileTest
{
};

TEST_F(ConfigListFiles, DeleteInvalidFilesStopsAtTheFirstExistingFile)
{
    WriteFile("x");
    const UnicodeString existing = FileName();
    const UnicodeString missing1(((m_folder / "missing1").u16string()));
    const UnicodeString missing2(((m_folder / "missing2").u16string()));
    ZM_config_list list;
    for (const UnicodeString& v : {missing1, existing, missing2})
        list.Add(v);
    // Missing files are dropped from the top only until an existing one is met; missing2, below
    // it, stays.
    list.DeleteInvalidFiles();
    EXPECT_EQ(Entries(list), (Texts{existing, missing2}));

    // A folder is not a plain file.
    ZM_config_list folders;
    folders.Add(UnicodeString(m_folder.u16string()));
    folders.DeleteInvalidFiles();
    EXPECT_EQ(folders.Count(), 0);
    folders.DeleteInvalidFiles();
}

class PrintConfig : public SettingsFileTest
{
};

TEST_F(PrintConfig, DefaultsWithoutAFile)
{
    // The file does not exist yet, so every value is the default.
    auto config = MakeOwned<ZM_print_config>(FileName());
    EXPECT_EQ(config->Device(), DEV_PRINTER);
    EXPECT_EQ(config->MarginLeft(), 6);
    EXPECT_EQ(config->MarginBottom(), 6);
    EXPECT_EQ(config->CopyCount(), 1);
    EXPECT_EQ(config->FirstPageNumber(), 1);
    EXPECT_EQ(config->PageFrom(), 1);
    EXPECT_EQ(config->PageTo(), 9999);
    EXPECT_EQ(config->Orientation(), poPortrait);
    const struct
    {
        TFont* font;
        int size;
        bool bold;
    } fonts[] = {
        {config->FontTitle(), 12, true}, {config->FontNormal(), 8, false}, {config->FontHeader(), 8, true}};
    for (const auto& f : fonts)
    {
        EXPECT_EQ(f.font->Name(), u"Arial");
        EXPECT_EQ(f.font->Size(), f.size);
        EXPECT_EQ(f.font->Charset(), EASTEUROPE_CHARSET);
        EXPECT_EQ(f.font->Style().Contains(fsBold), f.bold);
        EXPECT_EQ(f.font->Color(), clBlack);
    }
}

TEST_F(PrintConfig, SettingsSurviveTheFileAndWindowTextBecomesBlack)
{
    {
        // The enclosing block ends this config's life, which writes the file before it is read and
        // loaded again.
        auto config = MakeOwned<ZM_print_config>(FileName());
        config->SetDevice(DEV_PDF);
        config->SetMarginTop(15);
        config->SetPageTo(12);
        config->SetOrientation(poLandscape);
        TFont font;
        font.SetName(u"Courier New");
        font.SetSize(10);
        font.SetColor(clWindowText);
        // Index 1 is the normal font and 2 the header font, as the reload shows; 3 and -1 are
        // ignored, so the title font keeps its defaults and get_font(3) is null.
        config->set_font(1, &font);
        font.SetColor(clRed);
        config->set_font(2, &font);
        config->set_font(3, &font); // no such font
        config->set_font(-1, &font);
        EXPECT_EQ(config->FontTitle()->Name(), u"Arial");
        EXPECT_EQ(config->get_font(3), nullptr);
    }
    EXPECT_NE(ReadFile().find("FontNormal.Color"), std::string::npos);
    auto again = MakeOwned<ZM_print_config>(FileName());
    EXPECT_EQ(again->Device(), DEV_PDF);
    EXPECT_EQ(again->MarginTop(), 15);
    EXPECT_EQ(again->PageTo(), 12);
    EXPECT_EQ(again->Orientation(), poLandscape);
    EXPECT_EQ(again->FontNormal()->Name(), u"Courier New");
    // clWindowText was stored, yet the reload reads black, while a fixed colour such as clRed
    // comes back as it was.
    EXPECT_EQ(again->FontNormal()->Color(), clBlack);
    EXPECT_EQ(again->FontHeader()->Color(), clRed);
    EXPECT_EQ(again->FontTitle()->Size(), 12);
}

TEST_F(PrintConfig, AssignCopiesEverySettingAndRefusesStrangers)
{
    auto source = MakeOwned<ZM_print_config>(FileName());
    source->SetDevice(DEV_PDF);
    source->SetMarginLeft(1);
    source->SetMarginTop(2);
    source->SetMarginRight(3);
    source->SetMarginBottom(4);
    source->SetCopyCount(5);
    source->SetFirstPageNumber(6);
    source->SetPageFrom(7);
    source->SetPageTo(8);
    source->SetOrientation(poLandscape);
    source->FontHeader()->SetSize(20);
    auto dest = MakeOwned<ZM_print_config>(UnicodeString((m_folder / "other.cfg").u16string()));
    dest->Assign(source.get());
    EXPECT_EQ(dest->Device(), DEV_PDF);
    EXPECT_EQ(dest->MarginLeft(), 1);
    EXPECT_EQ(dest->MarginTop(), 2);
    EXPECT_EQ(dest->MarginRight(), 3);
    EXPECT_EQ(dest->MarginBottom(), 4);
    EXPECT_EQ(dest->CopyCount(), 5);
    EXPECT_EQ(dest->FirstPageNumber(), 6);
    EXPECT_EQ(dest->PageFrom(), 7);
    EXPECT_EQ(dest->PageTo(), 8);
    EXPECT_EQ(dest->Orientation(), poLandscape);
    EXPECT_EQ(dest->FontHeader()->Size(), 20);
    // The fonts are copied into the destination's own objects, not shared.
    EXPECT_NE(dest->FontHeader(), source->FontHeader());

    // Into a class it does not know: the inherited rule raises instead of a blind cast.
    TFont font;
    EXPECT_THROW(font.Assign(source.get()), EConvertError);
    // The font is left as a default-built one after the failed Assign.
    EXPECT_EQ(font.Name(), TFont().Name());
}

} // namespace
