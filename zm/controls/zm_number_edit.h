#pragma once
// ZM_number_edit: a ZM_line_edit for numbers. Shows its value formatted by Format, turns the text
// back into the plain number while it is edited, takes only the characters of CharRange (one
// decimal separator at most), checks the value against Min and Max when it is left (a message
// and the focus kept when it is out of range) and tells a changed value (ModifiedValue) from a
// changed number of decimals (Modified).

#include "zm/base/zm_localization.h"
#include "zm/controls/zm_edits.h"

// May change the displayed text of a value.
using TFormatingEvent = Closure<void(TObject* sender, double value, UnicodeString& text)>;
// Clearing doCheck replaces the range check by result.
using TPerformCheckEvent = Closure<void(TObject* sender, bool& doCheck, bool& result)>;

class ZM_number_edit : public ZM_line_edit
{
public:
    explicit ZM_number_edit(TComponent* owner);

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    double Min() const { return m_min; }
    void SetMin(double value) { m_min = value; }
    double Max() const { return m_max; }
    void SetMax(double value) { m_max = value; }
    bool ModifiedValue() const { return m_modifiedValue; }
    void SetModifiedValue(bool value) { m_modifiedValue = value; }
    UnicodeString Format() const { return m_format; }
    void set_format(const UnicodeString& format);
    bool is_format_stored() const;
    UnicodeString CharRange() const { return m_charRange; }
    // The first "," of the range, or else its first ".", becomes the locale's decimal separator.
    void set_char_range(const UnicodeString& range);
    void set_alignment(TAlignment alignment) { SetAlignment(alignment); }

    // Value: reading it reads the text (and leaves the plain number shown).
    double get_value();
    void set_value(double v);
    double update_value(const UnicodeString& text);
    void set_text(const UnicodeString& text) { set_value(update_value(text)); }
    // The text in plain editable form (only CharRange's characters, an integer cut at its
    // separator), written into the edit.
    void remove_empty_places(UnicodeString& text);
    // The range check; out of range shows the message and answers false.
    bool check_value();

    void check_char_range(WideChar& key) override;

    TFormatingEvent OnFormat;
    TPerformCheckEvent OnPerformCheck;

protected:
    void DoEnter() override;
    void DoExit() override;

private:
    bool Allows(char16_t c) const;
    void RangeMessage(TextId id, double bound);

    double m_min = 0;
    double m_max = 0;
    double m_valueAtEnter = 0;
    double m_value = 0;
    bool m_modifiedValue = false;
    int m_decimalsAtEnter = 0;
    int m_decimals = 3;
    UnicodeString m_format;
};
