#pragma once
// Text helpers of the class library's SysUtils. The plain forms (UpperCase, CompareText,
// SameText) touch ASCII letters only, as the class library's do; the Ansi forms follow Unicode.

#include "platform/rtl/sysset.h"
#include "platform/rtl/ustring.h"

// Remove characters <= blank (control characters and the space) at the ends.
UnicodeString Trim(const UnicodeString& s);
UnicodeString TrimLeft(const UnicodeString& s);
UnicodeString TrimRight(const UnicodeString& s);

UnicodeString UpperCase(const UnicodeString& s);
UnicodeString LowerCase(const UnicodeString& s);
UnicodeString AnsiUpperCase(const UnicodeString& s);
UnicodeString AnsiLowerCase(const UnicodeString& s);

// Ordinal comparisons answering <0, 0, >0 (the difference of the first unequal characters, or of
// the lengths); CompareText folds ASCII letters first.
int CompareStr(const UnicodeString& a, const UnicodeString& b);
bool SameStr(const UnicodeString& a, const UnicodeString& b);
int CompareText(const UnicodeString& a, const UnicodeString& b);
bool SameText(const UnicodeString& a, const UnicodeString& b);
// Locale-aware comparisons answering -1, 0, 1, by the user's collation (Polish: a < ą < b < c <
// ć, lower case before upper case), as the original platform's CompareString orders texts.
// AnsiCompareText ignores case in every script.
int AnsiCompareStr(const UnicodeString& a, const UnicodeString& b);
int AnsiCompareText(const UnicodeString& a, const UnicodeString& b);
bool AnsiSameStr(const UnicodeString& a, const UnicodeString& b);
bool AnsiSameText(const UnicodeString& a, const UnicodeString& b);
// 1-based position of sub in s, 0 when absent.
int AnsiPos(const UnicodeString& sub, const UnicodeString& s);
UnicodeString StringOfChar(char16_t c, int count);

enum TReplaceFlag
{
    rfReplaceAll,
    rfIgnoreCase,
};

// TReplaceFlags() << rfReplaceAll << rfIgnoreCase.
using TReplaceFlags = Set<TReplaceFlag, rfReplaceAll, rfIgnoreCase>;

UnicodeString StringReplace(const UnicodeString& s, const UnicodeString& oldPattern,
                            const UnicodeString& newPattern, TReplaceFlags flags);

// 'text' with inner quotes doubled.
UnicodeString QuotedStr(const UnicodeString& s);
UnicodeString AnsiQuotedStr(const UnicodeString& s, char16_t quote);
// Reads a quoted text at src (which must start with quote): doubled quotes become one, the text
// ends at the closing quote or at the end; src is left after the closing quote. "" when src does
// not start with quote.
UnicodeString AnsiExtractQuotedStr(const char16_t*& src, char16_t quote);
// The unquoted text, or s itself when it is not a quoted text.
UnicodeString AnsiDequotedStr(const UnicodeString& s, char16_t quote);
