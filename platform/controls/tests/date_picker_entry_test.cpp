// Entries a user may type into a date with its time to follow, generated in every locale the tests
// make (testkit/date_entries.h): as shown, with a typo, and with faults that make no value. Either
// the picker refuses an entry, or every field it stores equals the number typed for it and the
// fields not typed keep their value. What the picker shows always types back to itself.

#include "platform/controls/date_picker.h"
#include "platform/controls/forms.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/user_locale.h"
#include "platform/testkit/date_entries.h"
#include "platform/testkit/locale_scope.h"
#include "platform/testkit/test_locales.h"
#include "platform/testkit/ui_test.h"

#include <optional>
#include <random>
#include <string>

namespace date_picker_entry_test
{

class DatePickerEntryTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_saved = FormatSettings;
        m_form = NewForm(400, 120);
        m_picker = Add<TDateTimePicker>(m_form, 10, 10, 300, 21);
        m_form->Show();
        m_picker->SetFocus();
        input.Pump();
    }
    void TearDown() override
    {
        UiTest::TearDown();
        FormatSettings = m_saved;
    }

    // Types an entry over a value shown: the value stored, or none when refused.
    std::optional<TDateTime> Type(const std::u16string& text, TDateTime shown)
    {
        m_picker->SetKind(dtkDate);
        m_picker->SetDateTime(shown);
        input.Type(text);
        if (m_picker->TypedValueInvalid()) return std::nullopt;
        return m_picker->DateTime();
    }

    TFormatSettings m_saved;
    TForm* m_form = nullptr;
    TDateTimePicker* m_picker = nullptr;
};

TEST_F(DatePickerEntryTest, AnEntryIsStoredAsTypedOrRefusedInEveryLocale)
{
    m_picker->SetTimeAfterDate(true);
    std::mt19937 random(20261217);
    testkit::DateEntryCounts counts;
    for (const std::string& locale : testkit::MadeTestLocales())
    {
        SCOPED_TRACE(locale);
        pal::AssignDateTimeSettings(FormatSettings, testkit::UserSettingsOf(locale.c_str()));
        m_picker->SetKind(dtkTime);
        m_picker->SetKind(dtkDate);
        const testkit::DateEntryGenerator entries(FormatSettings);
        ASSERT_EQ(entries.Shape().date.size(), 3u) << FormatSettings.ShortDateFormat.utf8();
        ASSERT_GE(entries.Shape().time.size(), 2u) << FormatSettings.LongTimeFormat.utf8();
        for (int round = 0; round < 12; ++round)
        {
            const TDateTime value = testkit::DateEntryGenerator::RandomValue(random);
            const TDateTime shown = EncodeDateTime(2026, 11, 15, 20, 15, 27, 0);
            // What the picker shows of a value, date then time, types back to it.
            m_picker->SetKind(dtkDate);
            m_picker->SetDateTime(value);
            std::u16string whole = m_picker->DisplayText().u16();
            m_picker->SetKind(dtkTime);
            whole += u" " + m_picker->DisplayText().u16();
            const std::optional<TDateTime> stored = Type(whole, shown);
            EXPECT_TRUE(stored && stored->Val == value.Val) << UnicodeString(whole).utf8();
            entries.CheckAll(
                value, shown, random,
                [&](const std::u16string& text, TDateTime over) { return Type(text, over); }, counts);
        }
    }
    RecordProperty("entries", counts.Summary());
}

} // namespace date_picker_entry_test
