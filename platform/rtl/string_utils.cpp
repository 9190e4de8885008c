/*
 * SysUtils-style text helpers work on UnicodeString's UTF-16 code units. The ordinal comparisons
 * share CompareFolded, which subtracts mapped code units and then lengths. The Ansi comparisons
 * ask a collation built on first use and, when it gives no answer, fall back to ordering by
 * towlower. StringReplace searches an upper-cased copy but copies text from the original, and the
 * quoting functions double and undouble the quote character.
 */
#include "platform/rtl/string_utils.h"

#include <optional>

#include "platform/rtl/collation.h"
#include "platform/rtl/wcrt.h"

namespace
{

char16_t AsciiUpper(char16_t c)
{
    // Only a to z shift, by 32, to A to Z; accented letters stay as they are.
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

template <typename Fold>
int CompareFolded(const std::u16string& a, const std::u16string& b, Fold fold)
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
    {
        // The result is the raw difference, not -1, 0 or 1: 'a' against 'c' gives -2.
        int d = static_cast<int>(fold(a[i])) - static_cast<int>(fold(b[i]));
        if (d) return d;
    }
    // With an equal prefix the shorter string comes first: ab against abc gives -1.
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

// The user's collation, as the original platform's CompareString gives it: Polish rules
// (a < ą < b, lower case before upper case). Secondary strength ignores case only.
using pal::Collation;

const Collation& CaseInsensitiveCollation()
{
    // A function-local static, constructed once on the first call and shared afterwards.
    static const Collation c("pl", UCOL_SECONDARY);
    return c;
}

const Collation& CaseSensitiveCollation()
{
    static const Collation c("pl", UCOL_TERTIARY);
    return c;
}

} // namespace

UnicodeString Trim(const UnicodeString& s)
{
    return s.Trim();
}

UnicodeString TrimLeft(const UnicodeString& s)
{
    return s.TrimLeft();
}

UnicodeString TrimRight(const UnicodeString& s)
{
    return s.TrimRight();
}

UnicodeString UpperCase(const UnicodeString& s)
{
    std::u16string r = s.u16();
    for (auto& c : r)
        c = AsciiUpper(c);
    return r;
}

UnicodeString LowerCase(const UnicodeString& s)
{
    std::u16string r = s.u16();
    for (auto& c : r)
        c = AsciiLower(c);
    return r;
}

UnicodeString AnsiUpperCase(const UnicodeString& s)
{
    return s.UpperCase();
}

UnicodeString AnsiLowerCase(const UnicodeString& s)
{
    return s.LowerCase();
}

int CompareStr(const UnicodeString& a, const UnicodeString& b)
{
    return CompareFolded(a.u16(), b.u16(), [](char16_t c) { return c; });
}

bool SameStr(const UnicodeString& a, const UnicodeString& b)
{
    return a == b;
}

int CompareText(const UnicodeString& a, const UnicodeString& b)
{
    return CompareFolded(a.u16(), b.u16(), AsciiUpper);
}

bool SameText(const UnicodeString& a, const UnicodeString& b)
{
    return CompareText(a, b) == 0;
}

int AnsiCompareText(const UnicodeString& a, const UnicodeString& b)
{
    // An empty optional means the collation gave no answer; the fallback folds with towlower and
    // reduces the difference to -1, 0 or 1.
    if (auto r = CaseInsensitiveCollation().Compare(a.u16(), b.u16())) return *r;
    return Sign(CompareFolded(a.u16(), b.u16(), [](char16_t c) { return towlower(c); }));
}

int AnsiCompareStr(const UnicodeString& a, const UnicodeString& b)
{
    if (auto r = CaseSensitiveCollation().Compare(a.u16(), b.u16())) return *r;
    // Without collation data: case-insensitive order first, the lower-case letter first among equals.
    int r = Sign(CompareFolded(a.u16(), b.u16(), [](char16_t c) { return towlower(c); }));
    if (r) return r;
    const std::u16string& x = a.u16();
    const std::u16string& y = b.u16();
    // The strings are equal apart from case, so the first differing position decides and lower
    // case comes first: abc comes before aBc.
    for (size_t i = 0; i < x.size() && i < y.size(); ++i)
    {
        if (x[i] == y[i]) continue;
        bool xLower = iswlower(x[i]);
        bool yLower = iswlower(y[i]);
        if (xLower != yLower) return xLower ? -1 : 1;
        // When both are of the same case, or neither is a letter, code unit order decides.
        return x[i] < y[i] ? -1 : 1;
    }
    return 0;
}

bool AnsiSameStr(const UnicodeString& a, const UnicodeString& b)
{
    return a == b;
}

bool AnsiSameText(const UnicodeString& a, const UnicodeString& b)
{
    return AnsiCompareText(a, b) == 0;
}

int AnsiPos(const UnicodeString& sub, const UnicodeString& s)
{
    return s.Pos(sub);
}

UnicodeString StringOfChar(char16_t c, int count)
{
    return UnicodeString(c, count);
}

UnicodeString StringReplace(const UnicodeString& s, const UnicodeString& oldPattern,
                            const UnicodeString& newPattern, TReplaceFlags flags)
{
    // An empty pattern returns s unchanged.
    if (oldPattern.IsEmpty()) return s;
    const bool ignoreCase = flags.Contains(rfIgnoreCase);
    // Case mapping keeps UTF-16 lengths, so positions in the folded copies are positions in s.
    const std::u16string hay = ignoreCase ? s.UpperCase().u16() : s.u16();
    const std::u16string needle = ignoreCase ? oldPattern.UpperCase().u16() : oldPattern.u16();
    std::u16string out;
    size_t from = 0;
    while (true)
    {
        // The search resumes after each match, so inserted text is never searched: with
        // rfReplaceAll, replacing a with aa in aaa gives aaaaaa.
        size_t at = hay.find(needle, from);
        if (at == std::u16string::npos) break;
        out.append(s.u16(), from, at - from);
        out += newPattern.u16();
        from = at + needle.size();
        // Without rfReplaceAll only the first match is replaced.
        if (!flags.Contains(rfReplaceAll)) break;
    }
    out.append(s.u16(), from, std::u16string::npos);
    return out;
}

UnicodeString QuotedStr(const UnicodeString& s)
{
    return AnsiQuotedStr(s, u'\'');
}

UnicodeString AnsiQuotedStr(const UnicodeString& s, char16_t quote)
{
    // Each quote inside is doubled: it's becomes 'it''s'.
    std::u16string r(1, quote);
    for (char16_t c : s.u16())
    {
        r += c;
        if (c == quote) r += c;
    }
    r += quote;
    return r;
}

UnicodeString AnsiExtractQuotedStr(const char16_t*& src, char16_t quote)
{
    // A null pointer, a text that does not start with the quote, or a zero quote leaves src where
    // it was.
    if (!src || *src != quote || quote == 0) return UnicodeString();
    ++src;
    std::u16string r;
    while (*src)
    {
        if (*src == quote)
        {
            // A doubled quote gives one literal quote; a single one closes the text, and src moves
            // past it.
            if (src[1] == quote)
            {
                r += quote;
                src += 2;
                continue;
            }
            ++src;
            break;
        }
        r += *src++;
    }
    return r;
}

UnicodeString AnsiDequotedStr(const UnicodeString& s, char16_t quote)
{
    const char16_t* p = s.c_str();
    UnicodeString r = AnsiExtractQuotedStr(p, quote);
    // A nonempty s that does not both start and end with the quote comes back unchanged when
    // extraction gave nothing or ran to the end: x gives x and 'ab gives 'ab, while 'ab' gives ab.
    if ((r.IsEmpty() || *p == 0) && !s.IsEmpty() && (s[1] != quote || s[s.Length()] != quote)) return s;
    return r;
}
