/*
 * Tests the localization lookup. Each TextId maps to a dotted key and a built-in Polish text, and
 * the key-with-default form returns the caller's default. Once SetLocalizationEvent installs a
 * callback, both forms pass the key to it and return its answer unchanged, even an empty or null
 * one. The callback is global, so the fixture resets the recording counters before each test and
 * clears the callback afterwards. The answer functions store the last key and count their calls,
 * which shows whether the callback ran.
 */
#include <gtest/gtest.h>

#include <string>

#include "zm/base/zm_localization.h"

namespace
{

std::string g_lastKey;
int g_calls = 0;

const char16_t* AnswerEmpty(const char* key)
{
    g_lastKey = key;
    ++g_calls;
    return u"";
}

const char16_t* AnswerNull(const char* key)
{
    g_lastKey = key;
    ++g_calls;
    return nullptr;
}

const char16_t* AnswerEnglish(const char* key)
{
    g_lastKey = key;
    ++g_calls;
    // Only common.close gets a real answer and every other key gets "?", so a test can tell which
    // key reached the callback.
    return std::string(key) == "common.close" ? u"Close" : u"?";
}

class LocalizationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_lastKey.clear();
        g_calls = 0;
    }
    // Without this, a callback installed by one test would still be answering in the next one.
    void TearDown() override { SetLocalizationEvent(nullptr); }
};

TEST_F(LocalizationTest, BuiltInTextsWithoutCallback)
{
    struct Row
    {
        TextId id;
        const char* key;
        const char16_t* text;
    };
    const Row rows[] = {
        {TextId::common_close, "common.close", u"Zamknij"},
        {TextId::grid_cant_write_file, "grid.cant_write_file",
         u"Nie można zapisać pliku. Plik może być używany przez inny program."},
        {TextId::editor_too_high_value, "editor.too_high_value",
         u"Zbyt duża wartość.\n\nMaksymalna wartość to %lf"},
        {TextId::editor_too_low_value, "editor.too_low_value",
         u"Zbyt mała wartość.\n\nMinimalna wartość to %lf"},
        {TextId::warning_abort_retry_ignore, "warning.abort_retry_ignore", u"Porzuć|Ponów|Ignoruj"},
        {TextId::warning_error, "warning.error", u"Błąd"},
        {TextId::warning_auto_safe, "warning.auto_safe", u"Autozapis - Tavin"},
        {TextId::download_kbytes_downloaded, "download.kbytes_downloaded", u"Ściągnięto %d z %d KB"},
        {TextId::error_out_of_memory, "error.out_of_memory", u"Brak dostępnej pamięci."},
        {TextId::day_mo, "day.mo", u"Pn"},
        {TextId::day_su, "day.su", u"N"},
        {TextId::schedule_day_no_short, "schedule.day_no_short", u"%d. dzień"},
        {TextId::schedule_quarter_year_short, "schedule.quarter_year_short", u"%s kw. %d"},
        {TextId::month_october, "month.october", u"Październik"},
        {TextId::number_fourth, "number.fourth", u"IV"},
        {TextId::open_open_in_default_app, "open.open_in_default_app", u"Otwórz w domyślnym programie"},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(std::u16string(GetLocalizationText(row.id)), row.text) << row.key;
        EXPECT_STREQ(GetLocalizationKey(row.id), row.key);
    }
    // Pins a few numeric values of the enum; with the out-of-table test below they show the ids
    // are not contiguous, since 52 and 54 have no row and 87 lies past the last one.
    EXPECT_EQ(static_cast<int>(TextId::error_out_of_memory), 51);
    EXPECT_EQ(static_cast<int>(TextId::day_mo), 55);
    EXPECT_EQ(static_cast<int>(TextId::open_open_in_default_app), 86);
}

TEST_F(LocalizationTest, KeyFormGivesBackTheDefaultPointer)
{
    const char16_t* fallback = u"Kolumna";
    EXPECT_EQ(GetLocalizationText("column.caption", fallback), fallback);
    // With no callback, the default pointer itself comes back and nothing is called.
    EXPECT_EQ(g_calls, 0);
}

TEST_F(LocalizationTest, CallbackReceivesTheRowKey)
{
    SetLocalizationEvent(AnswerEnglish);
    EXPECT_EQ(std::u16string(GetLocalizationText(TextId::common_close)), u"Close");
    EXPECT_EQ(std::u16string(GetLocalizationText(TextId::schedule_day_no_short)), u"?");
    EXPECT_EQ(g_lastKey, "schedule.day_no_short");
    // The key form ignores its default once a callback is set.
    EXPECT_EQ(std::u16string(GetLocalizationText("column.caption", u"Kolumna")), u"?");
    EXPECT_EQ(g_lastKey, "column.caption");
}

TEST_F(LocalizationTest, EmptyAnswerIsNotReplaced)
{
    SetLocalizationEvent(AnswerEmpty);
    // An empty answer is returned as is, and is not replaced by the built-in or default text.
    for (TextId id : {TextId::common_close, TextId::warning_auto_safe, TextId::month_may})
        EXPECT_EQ(std::u16string(GetLocalizationText(id)), u"");
    EXPECT_EQ(std::u16string(GetLocalizationText("any.key", u"default")), u"");
}

TEST_F(LocalizationTest, NullAnswerIsPassedOn)
{
    SetLocalizationEvent(AnswerNull);
    // A null answer reaches the caller as null, so callers must be ready for it.
    EXPECT_EQ(GetLocalizationText(TextId::common_close), nullptr);
    EXPECT_EQ(GetLocalizationText("any.key", u"default"), nullptr);
    EXPECT_EQ(g_lastKey, "any.key");
}

TEST_F(LocalizationTest, ClearingTheCallbackBringsBuiltInTextsBack)
{
    SetLocalizationEvent(AnswerEmpty);
    SetLocalizationEvent(nullptr);
    EXPECT_EQ(std::u16string(GetLocalizationText(TextId::common_close)), u"Zamknij");
    // g_calls stays 0 because clearing leaves no callback to ask.
    EXPECT_EQ(g_calls, 0);
}

TEST_F(LocalizationTest, IdsOutsideTheTableAnswerEmpty)
{
    SetLocalizationEvent(AnswerEnglish);
    // Ids with no table row give an empty text without consulting the callback, including negative
    // and very large values.
    for (int id : {-1, 52, 54, 87, 100000})
        EXPECT_EQ(std::u16string(GetLocalizationText(static_cast<TextId>(id))), u"") << id;
    EXPECT_EQ(g_calls, 0);
}

} // namespace
