#include "platform/rtl/date_time_entry.h"

#include <algorithm>
#include <optional>

#include "platform/rtl/wcrt.h"

namespace pal
{

namespace
{

constexpr size_t kNone = static_cast<size_t>(-1);

// A part of the entry's format with texts of its own (the reader's are views into its inputs).
struct Part
{
    DateTimePartKind kind = DateTimePartKind::Literal;
    int letters = 0;
    bool twelveHour = false;
    bool inTime = false;
    std::u16string text, am, pm;
};

bool IsField(DateTimePartKind kind)
{
    return kind != DateTimePartKind::Literal && kind != DateTimePartKind::WeekDay;
}

std::vector<Part> ReadParts(const DateTimeEntryFormat& format, const TFormatSettings& settings)
{
    std::vector<Part> parts;
    const auto add = [&parts](Part part)
    {
        if (part.kind == DateTimePartKind::Literal && !parts.empty() &&
            parts.back().kind == DateTimePartKind::Literal && parts.back().inTime == part.inTime)
            parts.back().text += part.text;
        else
            parts.push_back(std::move(part));
    };
    for (const bool inTime : {false, true})
    {
        const std::u16string& text = inTime ? format.time : format.date;
        if (text.empty()) continue;
        // A blank stands between a date and the time that follows it.
        if (inTime && !parts.empty()) add({DateTimePartKind::Literal, 0, false, false, u" ", {}, {}});
        ReadDateTimeFormat(text, settings,
                           [&](const DateTimeFormatPart& p)
                           {
                               add({p.kind, p.letters, p.twelveHour, inTime, std::u16string(p.text),
                                    std::u16string(p.am), std::u16string(p.pm)});
                           });
    }
    return parts;
}

// Digits of the scripts that dates are typed in: ASCII, Arabic-Indic, Persian, Devanagari and
// full-width ones.
int DigitValue(char16_t c)
{
    for (const char16_t zero : {u'0', u'\u0660', u'\u06F0', u'\u0966', u'\uFF10'})
        if (c >= zero && c <= zero + 9) return c - zero;
    return -1;
}

// A full-width form (digits, letters, separators, the ideographic blank) as its ASCII one.
char16_t Narrow(char16_t c)
{
    if (c >= u'\uFF01' && c <= u'\uFF5E') return static_cast<char16_t>(c - 0xFEE0);
    return c == u'\u3000' ? u' ' : c;
}

// Blanks, and the marks of writing direction that locales put into their formats.
bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u202F' || c == u'\u3000' ||
           (c >= u'\u2000' && c <= u'\u200B') || c == u'\u200E' || c == u'\u200F' || c == u'\u061C' ||
           (c >= u'\u202A' && c <= u'\u202E') || (c >= u'\u2066' && c <= u'\u2069');
}

// A letter of a word (a name, a designator, the format's text), as opposed to a separator.
bool IsWordChar(char16_t c)
{
    if (DigitValue(c) >= 0 || IsBlank(c)) return false;
    if (c < 0x80) return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    return std::u16string_view(
               u"\u060C\u061B\u3001\u3002\u30FB\uFF0E\uFF0F\uFF1A\u2010\u2011\u2012\u2013\u2014")
               .find(c) == std::u16string_view::npos;
}

std::u16string Folded(std::u16string_view text)
{
    std::u16string out;
    for (const char16_t c : text)
        if (!IsBlank(c)) out += towlower(Narrow(c));
    return out;
}

// A name's folded text without a closing full stop ("sty." and "sty" alike).
std::u16string FoldedName(const UnicodeString& name)
{
    std::u16string folded = Folded(name.u16());
    if (!folded.empty() && folded.back() == u'.') folded.pop_back();
    return folded;
}

bool StartsWith(std::u16string_view text, std::u16string_view start)
{
    return text.size() >= start.size() && text.substr(0, start.size()) == start;
}

// The one of `count` names a typed word stands for: a name it begins (or that begins with the
// short name, as "grudnia" with "gru"), when only one does; -1 none, -2 more than one.
template <typename Names>
int NameOf(std::u16string_view word, const Names& longNames, const Names& shortNames, int count)
{
    int found = -1;
    for (int i = 0; i < count; ++i)
    {
        const std::u16string longName = FoldedName(longNames[i]), shortName = FoldedName(shortNames[i]);
        if (word == longName || word == shortName) return i;
        if (StartsWith(longName, word) || StartsWith(shortName, word) ||
            (!shortName.empty() && StartsWith(word, shortName)))
            found = found == -1 || found == i ? i : -2;
    }
    return found;
}

// The half of the day a word names: 0 before noon, 1 after, -1 none, -2 a beginning of both.
int HalfOfDay(std::u16string_view word, const Part& designator)
{
    const std::u16string am = Folded(designator.am), pm = Folded(designator.pm);
    if (word == am && !am.empty()) return 0;
    if (word == pm && !pm.empty()) return 1;
    const bool amBegins = StartsWith(am, word), pmBegins = StartsWith(pm, word);
    if (amBegins && pmBegins) return -2;
    if (amBegins || pmBegins) return amBegins ? 0 : 1;
    // The Latin letters read in every locale.
    if (word == u"a" || word == u"am") return 0;
    if (word == u"p" || word == u"pm") return 1;
    return -1;
}

// The digits a field takes as one number (a year of two shown digits may be typed with four),
// and those it takes of digits typed without separators.
int MaxDigits(const Part& field)
{
    switch (field.kind)
    {
    case DateTimePartKind::Year:
        return 4;
    case DateTimePartKind::Millisecond:
        return 3;
    default:
        return 2;
    }
}

int SplitWidth(const Part& field)
{
    return field.kind == DateTimePartKind::Year && field.letters <= 2 ? 2 : MaxDigits(field);
}

bool IsMonthName(const Part& field)
{
    return field.kind == DateTimePartKind::Month && field.letters >= 3;
}

class EntryReader
{
public:
    EntryReader(std::u16string_view text, const DateTimeEntryFormat& format, int fromField, TDateTime shown,
                const TFormatSettings& settings)
        : m_narrowed(text), m_parts(ReadParts(format, settings)), m_shown(shown), m_fs(settings)
    {
        std::transform(m_narrowed.begin(), m_narrowed.end(), m_narrowed.begin(), Narrow);
        m_text = m_narrowed;
        for (size_t i = 0; i < m_parts.size(); ++i)
            if (IsField(m_parts[i].kind)) m_fields.push_back(i);
        m_entry.typed.assign(m_fields.size(), -1);
        m_entry.digits.assign(m_fields.size(), 0);
        m_next = static_cast<size_t>(std::clamp(fromField, 0, static_cast<int>(m_fields.size())));
        m_timeOnly = format.date.empty();
        m_hasTime = !format.time.empty();
    }

    DateTimeEntry Read()
    {
        size_t at = 0;
        bool lastOpen = false; // the last number may still grow
        while (at <= m_text.size() && !m_failed)
        {
            // A gap, then a number.
            size_t end = at;
            while (end < m_text.size() && DigitValue(m_text[end]) < 0)
                ++end;
            const bool atStart = at == 0;
            const std::u16string_view gap = m_text.substr(at, end - at);
            if (end == m_text.size())
            {
                if (!gap.empty()) lastOpen = false;
                ReadGap(gap, atStart, true);
                break;
            }
            size_t numberEnd = end;
            while (numberEnd < m_text.size() && DigitValue(m_text[numberEnd]) >= 0)
                ++numberEnd;
            ReadGap(gap, atStart, false);
            if (m_failed) break;
            // A number of an hour's digits followed by the time separator, or of a time's digits
            // followed by a designator, after a blank or at the start, starts the time that follows
            // a date.
            const bool blankBefore = atStart || (!gap.empty() && IsBlank(gap.back()));
            if (blankBefore && InDate(m_next) && m_hasTime && StartsTime(numberEnd, numberEnd - end))
                m_next = FirstTimeField();
            lastOpen = ReadNumber(m_text.substr(end, numberEnd - end));
            at = numberEnd;
        }
        return Finish(lastOpen);
    }

private:
    const Part& FieldPart(size_t field) const { return m_parts[m_fields[field]]; }

    bool InDate(size_t field) const { return field < m_fields.size() && !FieldPart(field).inTime; }

    size_t FirstTimeField() const
    {
        for (size_t f = 0; f < m_fields.size(); ++f)
            if (FieldPart(f).inTime) return f;
        return m_fields.size();
    }

    // Whether no field that takes a number follows in the date or the time a field belongs to.
    bool LastOfItsPart(size_t field) const
    {
        for (size_t f = field + 1; f < m_fields.size(); ++f)
            if (FieldPart(f).inTime == FieldPart(field).inTime && FieldPart(f).kind != DateTimePartKind::AmPm)
                return false;
        return true;
    }

    size_t FieldOfKind(DateTimePartKind kind) const
    {
        for (size_t f = 0; f < m_fields.size(); ++f)
            if (FieldPart(f).kind == kind) return f;
        return kNone;
    }

    // Whether the text after a number goes on as a time does: with a time separator that is no
    // date separator after an hour's digits, or with a designator after a time's.
    bool StartsTime(size_t from, size_t digits) const
    {
        if (digits > 4) return false;
        size_t at = from;
        while (at < m_text.size() && IsBlank(m_text[at]))
            ++at;
        if (at == m_text.size()) return false;
        const char16_t c = m_text[at];
        if ((c == u':' || c == m_fs.TimeSeparator) && !IsDateSeparator(c)) return digits <= 2;
        const size_t designator = FieldOfKind(DateTimePartKind::AmPm);
        if (designator == kNone || !IsWordChar(c)) return false;
        size_t end = at;
        while (end < m_text.size() && IsWordChar(m_text[end]))
            ++end;
        // A beginning of both designators ("N" of "N.U." and "N.H.") still starts one.
        return HalfOfDay(Folded(m_text.substr(at, end - at)), FieldPart(designator)) != -1;
    }

    bool IsDateSeparator(char16_t c) const
    {
        return c == u'.' || c == u'/' || c == u'-' || c == m_fs.DateSeparator;
    }

    bool IsTimeSeparator(char16_t c) const { return c == u':' || c == u'.' || c == m_fs.TimeSeparator; }

    // The format's own text between the field before a gap and the one after it (blanks aside),
    // and whether a weekday's name or the designator stands there.
    std::u16string LiteralBefore(size_t field, bool& weekDay) const
    {
        const size_t to = field < m_fields.size() ? m_fields[field] : m_parts.size();
        size_t from = 0;
        for (size_t i = to; i-- > 0;)
            if (IsField(m_parts[i].kind))
            {
                from = i + 1;
                break;
            }
        std::u16string text;
        for (size_t i = from; i < to; ++i)
            if (m_parts[i].kind == DateTimePartKind::Literal)
                text += Folded(m_parts[i].text);
            else
                weekDay = true;
        return text;
    }

    // Whether the text has reached the time: the next field is one of the time's, or the time's
    // last field is behind it.
    bool InTime() const
    {
        if (!m_hasTime || m_fields.empty()) return false;
        return m_timeOnly || !InDate(std::min(m_next, m_fields.size() - 1));
    }

    void Fail() { Fail(InTime()); }

    void Fail(bool inTime)
    {
        m_failed = true;
        m_failedInTime = inTime;
    }

    // Whether the date's last field is typed and the time's first is next: only blanks, a "T" or
    // the format's own text part them.
    bool BetweenDateAndTime() const
    {
        return m_hasTime && !m_timeOnly && m_partTyped[0] && !m_partTyped[1] && m_next == FirstTimeField() &&
               m_next < m_fields.size();
    }

    // The text between two numbers (or before the first, or after the last): blanks, the format's
    // own text, at most one separator, a weekday's name where the format has one, a month's name
    // where its month is, the designator where the format puts it. After the date's last field a
    // separator of the date only ends the text: followed by a time it would make a fourth field.
    void ReadGap(std::u16string_view gap, bool atStart, bool last)
    {
        bool weekDay = false;
        const std::u16string literal = LiteralBefore(m_next, weekDay);
        bool literalTaken = literal.empty(), separatorTaken = false;
        size_t at = 0;
        while (at < gap.size() && !m_failed)
        {
            const char16_t c = gap[at];
            if (IsBlank(c))
            {
                ++at;
                continue;
            }
            if (!literalTaken)
            {
                // The format's own text, typed as the field shows it (blanks aside).
                size_t end = at;
                std::u16string typed;
                while (end < gap.size() && typed.size() < literal.size())
                {
                    if (!IsBlank(gap[end])) typed += towlower(gap[end]);
                    ++end;
                }
                if (typed == literal)
                {
                    at = end;
                    literalTaken = true;
                    // Its text is the separator the field shows.
                    separatorTaken =
                        separatorTaken || !std::any_of(literal.begin(), literal.end(), IsWordChar);
                    continue;
                }
            }
            if (!IsWordChar(c))
            {
                if (BetweenDateAndTime() && !(last && IsDateSeparator(c))) return Fail(false);
                const bool time = InTime();
                if (separatorTaken || atStart || !(time ? IsTimeSeparator(c) : IsDateSeparator(c)))
                    return Fail();
                separatorTaken = true;
                ++at;
                continue;
            }
            if (const size_t length = ReadDesignatorText(gap.substr(at), last))
            {
                at += length;
                continue;
            }
            size_t end = at;
            while (end < gap.size() && IsWordChar(gap[end]))
                ++end;
            if (!ReadWord(Folded(gap.substr(at, end - at)), weekDay)) return Fail();
            at = end;
        }
    }

    // A word of a gap: a month's name where a month of names is next, the designator where the
    // format puts it, a weekday's name where the format shows one.
    bool ReadWord(const std::u16string& word, bool weekDay)
    {
        if (word == u"t" && BetweenDateAndTime() && !m_partedByT)
        {
            m_partedByT = true;
            return true;
        }
        if (m_next < m_fields.size() && IsMonthName(FieldPart(m_next)))
        {
            const int month = NameOf(word, m_fs.LongMonthNames, m_fs.ShortMonthNames, 12);
            if (month >= 0)
            {
                m_entry.typed[m_next] = month + 1;
                m_entry.digits[m_next] = 2;
                ++m_next;
                return true;
            }
        }
        const size_t designator = FieldOfKind(DateTimePartKind::AmPm);
        if (designator != kNone && m_entry.typed[designator] < 0 && DesignatorMayStandAt(designator))
        {
            const int half = HalfOfDay(word, FieldPart(designator));
            if (half >= 0)
            {
                TypeDesignator(designator, half);
                return true;
            }
            if (half == -2) return false;
        }
        return weekDay && NameOf(word, m_fs.LongDayNames, m_fs.ShortDayNames, 7) >= 0;
    }

    // A designator whose text has marks besides letters ("N.U."), typed as the field shows it
    // (blanks aside), or, at the end of the text, the beginning of only one of the two. Answers the
    // characters it took (0: none).
    size_t ReadDesignatorText(std::u16string_view text, bool last)
    {
        const size_t designator = FieldOfKind(DateTimePartKind::AmPm);
        if (designator == kNone || m_entry.typed[designator] >= 0 || !DesignatorMayStandAt(designator))
            return 0;
        const Part& part = FieldPart(designator);
        const std::u16string halves[2] = {Folded(part.am), Folded(part.pm)};
        const auto marked = [](const std::u16string& half)
        { return !half.empty() && !std::all_of(half.begin(), half.end(), IsWordChar); };
        if (!marked(halves[0]) && !marked(halves[1])) return 0;
        std::u16string typed;
        int begun = 0, half = -1;
        size_t taken = 0;
        for (size_t at = 0; at < text.size() && half < 0; ++at)
        {
            if (IsBlank(text[at])) continue;
            typed += towlower(text[at]);
            begun = 0;
            for (int h = 0; h < 2; ++h)
                if (StartsWith(halves[h], typed))
                {
                    begun |= 1 << h;
                    if (halves[h] == typed) half = h, taken = at + 1;
                }
            if (!begun) return 0;
        }
        if (half < 0)
        {
            // The text ends within a designator: the one it begins, if only one.
            if (!last || (begun != 1 && begun != 2)) return 0;
            half = begun == 1 ? 0 : 1;
            taken = text.size();
        }
        TypeDesignator(designator, half);
        return taken;
    }

    // After the hour the designator closes the time; before it, the time goes on with the field
    // after the designator (the fields of the date not typed keep theirs).
    void TypeDesignator(size_t designator, int half)
    {
        m_entry.typed[designator] = half;
        m_entry.digits[designator] = 1;
        m_next = std::max(m_next, designator + 1);
    }

    // A designator stands where the format puts it: after the hour once the hour is typed, or
    // before it while the hour is still to come.
    bool DesignatorMayStandAt(size_t designator) const
    {
        const size_t hour = FieldOfKind(DateTimePartKind::Hour);
        if (hour == kNone || m_next == designator) return m_next <= designator;
        if (designator > hour) return m_entry.typed[hour] >= 0 && m_next > hour;
        return m_next <= hour;
    }

    // A number into the next field, whole. Digits typed without separators, as the first number of
    // the date or of the time, fill that part's fields by their widths, each whole (a year of four
    // digits may end with two); digits after the date's last field typed whole go on with the
    // time's fields, each whole. Elsewhere more digits than a field holds refuse the entry.
    // Answers whether the number may still grow.
    bool ReadNumber(std::u16string_view digits)
    {
        if (m_next < m_fields.size() && FieldPart(m_next).kind == DateTimePartKind::AmPm &&
            m_entry.typed[m_next] < 0)
            ++m_next; // a designator not typed: the number goes on to what follows it
        if (m_next >= m_fields.size() || FieldPart(m_next).kind == DateTimePartKind::AmPm) return Refuse();
        const Part& field = FieldPart(m_next);
        if (static_cast<int>(digits.size()) <= MaxDigits(field))
        {
            Assign(m_next, digits);
            const bool open = static_cast<int>(digits.size()) < MaxDigits(field);
            ++m_next;
            return open;
        }
        const bool inTime = !InDate(m_next);
        // Whether the digits left may go on into the time: after the date's last field, from the
        // date's first number or its last field.
        const bool onToTime = !inTime && m_hasTime && (!m_partTyped[0] || LastOfItsPart(m_next));
        if (m_partTyped[inTime] && !onToTime) return Refuse();
        if (inTime && !m_partTyped[1] && digits.size() % 2 == 1) return ReadShortHour(digits);
        size_t at = 0;
        while (at < digits.size())
        {
            if (m_next < m_fields.size() && FieldPart(m_next).kind == DateTimePartKind::AmPm) ++m_next;
            if (m_next >= m_fields.size()) return Refuse();
            const Part& next = FieldPart(m_next);
            const bool crossed = next.inTime != inTime;
            if (crossed && !onToTime) return Refuse();
            const size_t left = digits.size() - at;
            size_t taken = static_cast<size_t>(SplitWidth(next));
            // The part's last field, a year, takes two digits or four.
            if (next.kind == DateTimePartKind::Year && LastOfItsPart(m_next) && (left == 2 || left == 4))
                taken = left;
            if (left < taken) return Refuse();
            Assign(m_next, digits.substr(at, taken));
            at += taken;
            ++m_next;
        }
        return false;
    }

    // The time's first number with an odd count of digits ("930"): its fields of two digits each,
    // one of them typed with one. Read as an hour of one digit where that alone makes a time; where
    // another field of one digit would too ("101": 1:01 or 10:01) the entry has no one reading.
    bool ReadShortHour(std::u16string_view digits)
    {
        std::vector<size_t> fields;
        for (size_t f = m_next; f < m_fields.size() && fields.size() * 2 < digits.size() + 1; ++f)
        {
            const DateTimePartKind kind = FieldPart(f).kind;
            if (kind == DateTimePartKind::AmPm) continue;
            if (kind != DateTimePartKind::Hour && kind != DateTimePartKind::Minute &&
                kind != DateTimePartKind::Second)
                return Refuse();
            fields.push_back(f);
        }
        if (fields.size() * 2 != digits.size() + 1 || FieldPart(fields[0]).kind != DateTimePartKind::Hour)
            return Refuse();
        const auto number = [&](size_t at, size_t count)
        {
            int value = 0;
            for (size_t i = at; i < at + count; ++i)
                value = value * 10 + DigitValue(digits[i]);
            return value;
        };
        // Whether the fields read with the one typed short at `shortField` make a time.
        const auto fits = [&](size_t shortField)
        {
            size_t at = 0;
            for (size_t i = 0; i < fields.size(); ++i)
            {
                const size_t count = i == shortField ? 1 : 2;
                if (number(at, count) > (i == 0 ? 23 : 59)) return false;
                at += count;
            }
            return true;
        };
        for (size_t i = 1; i < fields.size(); ++i)
            if (fits(i)) return Refuse();
        if (!fits(0)) return Refuse();
        size_t at = 0;
        for (size_t i = 0; i < fields.size(); ++i)
        {
            Assign(fields[i], digits.substr(at, i == 0 ? 1 : 2));
            at += i == 0 ? 1 : 2;
        }
        m_next = fields.back() + 1;
        return false;
    }

    bool Refuse()
    {
        Fail();
        return false;
    }

    void Assign(size_t field, std::u16string_view digits)
    {
        int value = 0;
        for (const char16_t c : digits)
            value = value * 10 + DigitValue(c);
        m_entry.typed[field] = value;
        m_entry.digits[field] = static_cast<int>(digits.size());
        m_partTyped[FieldPart(field).inTime] = true;
    }

    DateTimeEntry Finish(bool lastOpen)
    {
        // Where the text ends: in the field typed last while it may grow, else the next one.
        size_t current = m_next;
        if (lastOpen && current > 0) --current;
        if (current >= m_fields.size() && !m_fields.empty()) current = m_fields.size() - 1;
        m_entry.current = static_cast<int>(current);
        if (m_failed)
        {
            m_entry.verdict =
                m_failedInTime ? DateTimeEntry::Verdict::NoTime : DateTimeEntry::Verdict::NoDate;
            return m_entry;
        }
        Compose();
        return m_entry;
    }

    // The field of a kind that was typed (a format may show a kind twice), else the first.
    size_t TypedField(DateTimePartKind kind) const
    {
        for (size_t f = 0; f < m_fields.size(); ++f)
            if (FieldPart(f).kind == kind && m_entry.typed[f] >= 0) return f;
        return FieldOfKind(kind);
    }

    int Typed(DateTimePartKind kind) const
    {
        const size_t field = TypedField(kind);
        return field == kNone ? -1 : m_entry.typed[field];
    }

    void Compose()
    {
        const DateTimeFields shown = DecodeDateTimeFields(m_shown);
        int year = shown.year, month = shown.month, day = shown.day;
        int time[4] = {shown.hour, shown.minute, shown.second, shown.millisecond};
        const auto refuse = [this](bool inTime)
        { m_entry.verdict = inTime ? DateTimeEntry::Verdict::NoTime : DateTimeEntry::Verdict::NoDate; };
        // A kind of field shown twice takes one number for both.
        for (size_t f = 0; f < m_fields.size(); ++f)
            for (size_t g = f + 1; g < m_fields.size(); ++g)
                if (FieldPart(f).kind == FieldPart(g).kind && m_entry.typed[f] >= 0 &&
                    m_entry.typed[g] >= 0 &&
                    (m_entry.typed[f] != m_entry.typed[g] || m_entry.digits[f] != m_entry.digits[g]))
                    return refuse(FieldPart(g).inTime);
        if (const size_t field = TypedField(DateTimePartKind::Year);
            field != kNone && m_entry.typed[field] >= 0)
        {
            const int digits = m_entry.digits[field];
            if (digits == 3) return refuse(false);
            year = digits <= 2 ? WindowedYear(static_cast<unsigned>(m_entry.typed[field]), m_fs)
                               : m_entry.typed[field];
        }
        if (Typed(DateTimePartKind::Month) >= 0) month = Typed(DateTimePartKind::Month);
        if (Typed(DateTimePartKind::Day) >= 0) day = Typed(DateTimePartKind::Day);
        if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
            day > DaysInAMonth(static_cast<unsigned short>(year), static_cast<unsigned short>(month)))
            return refuse(false);
        // A time of day typed means nothing finer than its typed fields.
        const DateTimePartKind timeKinds[4] = {DateTimePartKind::Hour, DateTimePartKind::Minute,
                                               DateTimePartKind::Second, DateTimePartKind::Millisecond};
        bool timeTyped = false;
        for (int i = 0; i < 4; ++i)
        {
            const int typed = Typed(timeKinds[i]);
            if (typed >= 0)
                time[i] = typed, timeTyped = true;
            else if (timeTyped)
                time[i] = 0;
        }
        if (!ReadHour(time[0], shown.hour)) return refuse(true);
        if (time[0] > 23 || time[1] > 59 || time[2] > 59 || time[3] > 999) return refuse(true);
        m_entry.value = ComposeDateTime(
            EncodeDate(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                       static_cast<unsigned short>(day)),
            EncodeTime(static_cast<unsigned short>(time[0]), static_cast<unsigned short>(time[1]),
                       static_cast<unsigned short>(time[2]), static_cast<unsigned short>(time[3])));
    }

    // The hour of the day from a 12-hour field and the designator (false: none).
    bool ReadHour(int& hour, int shownHour) const
    {
        const int half = Typed(DateTimePartKind::AmPm), typed = Typed(DateTimePartKind::Hour);
        const size_t field = TypedField(DateTimePartKind::Hour);
        if (typed < 0)
        {
            if (half >= 0) hour = hour % 12 + 12 * half;
            return true;
        }
        if (!FieldPart(field).twelveHour) return half < 0 || (typed >= 12) == (half == 1);
        if (typed == 0 || typed > 12) return typed <= 23 && (half < 0 || (typed >= 12) == (half == 1));
        if (half >= 0)
            hour = typed % 12 + 12 * half;
        else if (Typed(DateTimePartKind::Minute) < 0 && Typed(DateTimePartKind::Second) < 0)
            hour = typed % 12 + 12 * (shownHour >= 12);
        else
            hour = typed % 12 + 12 * (typed == 12);
        return true;
    }

    std::u16string m_narrowed;
    std::u16string_view m_text; // the text typed, full-width forms narrowed
    std::vector<Part> m_parts;
    std::vector<size_t> m_fields; // the parts that are fields
    TDateTime m_shown;
    const TFormatSettings& m_fs;
    DateTimeEntry m_entry;
    size_t m_next = 0;
    bool m_timeOnly = false, m_hasTime = false;
    bool m_failed = false, m_failedInTime = false;
    bool m_partedByT = false;
    // Whether a number went into the date, into the time.
    bool m_partTyped[2] = {false, false};
};

} // namespace

std::vector<DateTimeEntryField> DateTimeEntryFields(const DateTimeEntryFormat& format,
                                                    const TFormatSettings& settings)
{
    std::vector<DateTimeEntryField> fields;
    for (const Part& part : ReadParts(format, settings))
        if (IsField(part.kind)) fields.push_back({part.kind, part.letters, part.twelveHour, part.inTime});
    return fields;
}

DateTimeEntry ReadDateTimeEntry(std::u16string_view text, const DateTimeEntryFormat& format, int fromField,
                                TDateTime shown, const TFormatSettings& settings)
{
    return EntryReader(text, format, fromField, shown, settings).Read();
}

} // namespace pal
