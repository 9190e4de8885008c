#include "zm/controls/zm_number_edit.h"

#include <cmath>

#include "platform/rtl/conversion.h"
#include "platform/rtl/format.h"
#include "platform/rtl/wcrt.h"
#include "zm/base/number_format.h"
#include "zm/base/zm_localization.h"
#include "zm/controls/messagedialog.h"

namespace
{
const char16_t kDefaultFormat[] = u"0.########";
// Relative tolerance of the range check: a value this close to a bound takes the bound.
constexpr double kTolerance = 1e-13;

char16_t DecimalSeparator()
{
    return FormatSettings.DecimalSeparator;
}

// A text of the hook; a callback that has none gives the built-in one.
UnicodeString HookText(TextId id)
{
    const char16_t* text = GetLocalizationText(id);
    return UnicodeString(text ? text : GetBuiltInText(id));
}

// True when the printf format has exactly one conversion and it takes a double.
bool HasOneFloatConversion(const std::u16string& f)
{
    int found = 0;
    for (size_t i = 0; i < f.size(); ++i)
    {
        if (f[i] != u'%') continue;
        if (++i < f.size() && f[i] == u'%') continue;
        while (i < f.size() && (f[i] == u'-' || f[i] == u'+' || f[i] == u' ' || f[i] == u'#' || f[i] == u'0'))
            ++i;
        while (i < f.size() && f[i] >= u'0' && f[i] <= u'9')
            ++i;
        if (i < f.size() && f[i] == u'.')
            for (++i; i < f.size() && f[i] >= u'0' && f[i] <= u'9';)
                ++i;
        if (i < f.size() && (f[i] == u'l' || f[i] == u'L')) ++i;
        if (i >= f.size() || std::u16string_view(u"fFeEgGaA").find(f[i]) == std::u16string_view::npos)
            return false;
        ++found;
    }
    return found == 1;
}
} // namespace

ZM_number_edit::ZM_number_edit(TComponent* owner) : ZM_line_edit(owner)
{
    m_charRange = u"0123456789-";
    m_format = kDefaultFormat;
    m_decimals = 3;
    set_text(FloatToStr(m_min));
    m_alignment = taRightJustify;
    m_modifiedValue = false;
}

const pal::PropertyTable& ZM_number_edit::StaticProperties()
{
    using P = pal::Publish<ZM_number_edit>;
    using C = ZM_number_edit;
    static const pal::PropertyTable table(
        &TCustomEdit::StaticProperties(),
        {
            P::Double(u"Min", &C::Min, &C::SetMin),
            P::Double(u"Max", &C::Max, &C::SetMax),
            P::Boolean(u"ModifiedValue", &C::ModifiedValue, &C::SetModifiedValue).Default(false),
            P::String(u"Format", &C::Format, &C::set_format).StoredIf(&C::is_format_stored),
            P::Enumeration(u"Alignment", &C::Alignment, &C::set_alignment,
                           {u"taLeftJustify", u"taRightJustify", u"taCenter"})
                .Default(taRightJustify),
            P::String(u"CharRange", &C::CharRange, &C::set_char_range),
            // Reading the value reads the text (as the property does).
            P::Double(
                u"Value", [](const C& c) { return const_cast<C&>(c).get_value(); }, &C::set_value),
        });
    return table;
}

bool ZM_number_edit::Allows(char16_t c) const
{
    // An empty range takes every character, as in typing.
    return m_charRange.IsEmpty() || m_charRange.u16().find(c) != std::u16string::npos;
}

void ZM_number_edit::set_format(const UnicodeString& format)
{
    m_format = format;
    set_value(get_value());
}

bool ZM_number_edit::is_format_stored() const
{
    return m_format != kDefaultFormat;
}

void ZM_number_edit::set_char_range(const UnicodeString& range)
{
    m_charRange = range;
    if (ComponentState().Contains(csDesigning)) return;
    std::u16string& r = m_charRange.u16();
    size_t at = r.find(u',');
    if (at == std::u16string::npos) at = r.find(u'.');
    if (at != std::u16string::npos) r[at] = DecimalSeparator();
}

void ZM_number_edit::set_value(double v)
{
    UnicodeString text = FormatFloat(m_format, v);
    if (OnFormat) OnFormat(this, v, text);
    SetText(text);
}

double ZM_number_edit::get_value()
{
    return update_value(Text());
}

void ZM_number_edit::remove_empty_places(UnicodeString& text)
{
    std::u16string& s = text.u16();
    const char16_t ds = DecimalSeparator();
    if (!Allows(ds))
    {
        // Integer input: nothing after the separator counts (the separator goes below).
        size_t at = s.find(u',');
        if (at == std::u16string::npos) at = s.find(u'.');
        if (at == std::u16string::npos) at = s.find(ds);
        if (at != std::u16string::npos) s.resize(at + 1);
    }
    std::erase_if(s, [this](char16_t c) { return !Allows(c); });
    bool modified = Modified();
    SetText(text);
    SetModified(modified);
}

double ZM_number_edit::update_value(const UnicodeString& text)
{
    UnicodeString plain = text;
    remove_empty_places(plain);
    if (plain.IsEmpty())
    {
        m_value = 0;
        m_decimals = m_decimalsAtEnter;
        return 0;
    }
    std::u16string& s = plain.u16();
    std::erase_if(s, [](char16_t c) { return c == u'\u00A0' || c == u' '; });
    m_decimals = find_value_round(plain.c_str());
    size_t at = s.find(DecimalSeparator());
    if (at != std::u16string::npos) s[at] = u'.';
    m_value = _wtof(plain.c_str());
    return m_value;
}

void ZM_number_edit::check_char_range(WideChar& key)
{
    const char16_t ds = DecimalSeparator();
    if (key == u'.' || key == u',') key = ds;
    ZM_standard_edit::check_char_range(key);
    if (key == ds && Text().u16().find(ds) != std::u16string::npos) key = 0;
}

void ZM_number_edit::RangeMessage(TextId id, double bound)
{
    // A replaced text that does not take exactly one number falls back to the built-in one; the
    // message is as long as the bound needs (no fixed buffer to overrun or cut).
    UnicodeString format = HookText(id);
    if (!HasOneFloatConversion(format.u16())) format = GetBuiltInText(id);
    UnicodeString text(pal::FormatW(format.c_str(), bound));
    MessageBoxZM(text.c_str(), HookText(TextId::warning_error).c_str(), 0);
}

bool ZM_number_edit::check_value()
{
    bool doCheck = true, result = true;
    if (OnPerformCheck)
    {
        OnPerformCheck(this, doCheck, result);
        if (!doCheck) return result;
    }
    if (m_min == 0 && m_max == 0) return true;
    double v = get_value();
    // The tolerance is relative to the bound's size, so it works for negative bounds too.
    if (v > m_max)
    {
        if (v > m_max + std::fabs(m_max) * kTolerance)
        {
            RangeMessage(TextId::editor_too_high_value, m_max);
            return false;
        }
        set_value(m_max);
        v = m_max;
    }
    if (v < m_min)
    {
        if (v < m_min - std::fabs(m_min) * kTolerance)
        {
            RangeMessage(TextId::editor_too_low_value, m_min);
            return false;
        }
        set_value(m_min);
    }
    return result;
}

void ZM_number_edit::DoEnter()
{
    bool modified = Modified();
    UnicodeString text = Text();
    remove_empty_places(text);
    if (m_saveOnEnter)
    {
        m_decimalsAtEnter = find_value_round(text.c_str());
        m_valueAtEnter = get_value();
    }
    ZM_line_edit::DoEnter();
    SetModified(modified);
}

void ZM_number_edit::DoExit()
{
    if (Aborted() || check_value())
    {
        set_value(get_value());
        SetModified(m_value != m_valueAtEnter || m_decimals != m_decimalsAtEnter);
        m_modifiedValue = m_value != m_valueAtEnter;
        // The edits' exit (OnExit may keep the focus; the text of the entry then comes back).
        if (!AllowExit()) return_contents();
        return;
    }
    if (!Visible()) Show();
    SetFocus();
    return_contents();
    m_value = m_valueAtEnter;
    set_value(m_value);
}
