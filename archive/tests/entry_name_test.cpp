/*
 * Checks IsPlainEntryName against one table of names twice, on the UTF-8 text and on its UTF-16
 * conversion, and expects both overloads to give the same verdict for every case.
 */
#include <gtest/gtest.h>

#include <string>

#include "archive/entry_name.h"
#include "platform/rtl/codepage.h"

namespace
{

struct NameCase
{
    const char* label;
    const char* utf8;
    // The verdict both overloads must give; label is printed when either one disagrees.
    bool plain;
};

// Each name is tried as stored (UTF-8) and as read (UTF-16): both forms follow one rule.
TEST(EntryName, OneRuleForStoredAndReadNames)
{
    const NameCase cases[] = {
        {"file in a folder", "Topic/markup.bcf", true},
        {"Polish letters", "Tematy/Ściana żółta.png", true},
        {"dot segments are the reader's rule", "a/../b.txt", true},
        {"empty", "", false},
        {"absolute", "/etc/passwd", false},
        {"drive", "C:/evil.txt", false},
        {"scheme", "http://host/x", false},
        {"backslash", "a\\b.txt", false},
        {"tab", "a\tb", false},
        {"line feed", "a\nb", false},
        {"DEL", "a\x7F", false},
    };
    for (const NameCase& c : cases)
    {
        EXPECT_EQ(IsPlainEntryName(std::string_view(c.utf8)), c.plain) << c.label;
        // The UTF-16 form comes from pal::FromUtf8, so letters that take two bytes in UTF-8 arrive
        // here as one unit each, and the verdict must still match.
        EXPECT_EQ(IsPlainEntryName(std::u16string_view(pal::FromUtf8(c.utf8))), c.plain) << c.label;
    }
}

} // namespace
