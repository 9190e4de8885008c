// Word wrap, line splitting and the tokenizer of the string utilities.

#include <cstdlib>
#include <cstring>
#include <string>

#include "zm/base/zm_strutil.h"

namespace
{

// Wraps s in place; returns the number of lines, or 0 when a word is longer than width (the
// text is wrapped up to that word and left as it is behind it).
int Wrap(char* s, int width, int flags)
{
    // A null text has no lines and an empty one counts as one line; both cases return before the
    // flags are read.
    if (!s) return 0;
    if (!*s) return 1;
    // Bit 0 turns line feeds into spaces as they are met. Bit 1 writes each chosen break into the
    // text as a line feed. Bit 2 keeps existing line feeds as forced line ends, but only when bit
    // 0 is off. cut_string passes 3.
    const bool lfToSpace = flags & 1;
    const bool markBreaks = flags & 2;
    const bool forcedEnds = (flags & 4) && !lfToSpace;
    int lines = 1;
    int lineStart = 0;
    int lastSpace = -1;
    for (int i = 0; s[i]; ++i)
    {
        if (lfToSpace && s[i] == '\n') s[i] = ' ';
        if (forcedEnds && s[i] == '\n')
        {
            ++lines;
            lineStart = i + 1;
            lastSpace = -1;
            continue;
        }
        // Example with width 5 on "ab cd ef": at i=5, a space, the line would be 6 long. The space
        // itself becomes the break, so the lines are "ab cd" and "ef", and 2 is returned.
        if (i - lineStart + 1 <= width)
        {
            if (s[i] == ' ') lastSpace = i;
            continue;
        }
        // The line would grow longer than width.
        int breakAt = s[i] == ' ' ? i : lastSpace;
        // No space on the current line means one word is wider than width. Breaks already marked
        // before it stay in the text.
        if (breakAt < lineStart) return 0;
        if (markBreaks) s[breakAt] = '\n';
        ++lines;
        lineStart = breakAt + 1;
        lastSpace = -1;
        // Breaking at an earlier space moves the characters up to i onto the new line; rescanning
        // them finds any space among them.
        for (int k = lineStart; k <= i; ++k) // the carried part of the word
            if (s[k] == ' ') lastSpace = k;
        if (i - lineStart + 1 > width) return 0;
    }
    return lines;
}

// Splits a heap text at its line feeds into a new array of line pointers; the first entry is the
// text itself, so free_cut_string releases both.
template <typename C>
C** SplitLines(C* text, int* count)
{
    // n is the line feeds plus one: "a\nb" gives 2. The extra calloc entry stays null and ends the
    // array.
    int n = 1;
    for (C* p = text; *p; ++p)
        if (*p == C('\n')) ++n;
    C** lines = static_cast<C**>(std::calloc(n + 1, sizeof(C*)));
    if (!lines)
    {
        // The text was handed over, so it is released here too and the caller gets null with a
        // count of 0.
        std::free(text);
        if (count) *count = 0;
        return nullptr;
    }
    int k = 0;
    lines[k++] = text;
    for (C* p = text; *p; ++p)
        if (*p == C('\n'))
        {
            *p = 0;
            lines[k++] = p + 1;
        }
    if (count) *count = n;
    return lines;
}

template <typename C>
bool IsBreak(C c, const C* breaks)
{
    if (!breaks) return false;
    for (; *breaks; ++breaks)
        if (*breaks == c) return true;
    return false;
}

template <typename C>
C** CutChr(const C* s, int width, int* count, const C* breaks, int extra)
{
    if (count) *count = 0;
    if (!s || !*s) return nullptr;
    std::basic_string<C> out;
    size_t lineStart = 0;
    for (const C* p = s; *p; ++p)
    {
        C c = *p;
        if (c == C('\n'))
        {
            out += c;
            lineStart = out.size();
            continue;
        }
        // Once the line holds width characters, a break is chosen before the next one is added.
        // The last space on the line becomes a line feed; failing that, a line feed goes after the
        // last break character; failing both, the line is cut here. Example with width 4 on "ab
        // cde": at 'd' the space turns into a line feed, giving "ab" and "cde".
        if (width > 0 && out.size() - lineStart >= static_cast<size_t>(width))
        {
            size_t space = out.find_last_of(C(' '));
            size_t brk = std::basic_string<C>::npos;
            for (size_t k = out.size(); k > lineStart; --k)
                if (IsBreak(out[k - 1], breaks))
                {
                    brk = k - 1;
                    break;
                }
            if (space != std::basic_string<C>::npos && space >= lineStart)
            {
                out[space] = C('\n');
                lineStart = space + 1;
            }
            else if (brk != std::basic_string<C>::npos)
            {
                out.insert(out.begin() + brk + 1, C('\n'));
                lineStart = brk + 2;
            }
            else
            {
                out += C('\n');
                lineStart = out.size();
            }
        }
        out += c;
    }
    // extra zeroed elements follow the terminator in the buffer that becomes lines[0].
    size_t room = out.size() + 1 + (extra > 0 ? static_cast<size_t>(extra) : 0);
    C* copy = static_cast<C*>(std::calloc(room, sizeof(C)));
    if (!copy) return nullptr;
    std::memcpy(copy, out.c_str(), (out.size() + 1) * sizeof(C));
    return SplitLines(copy, count);
}

// One walk at a time, set up by set_word_string. pos is where the next token starts. savedAt and
// saved hold the character that the last token's terminator covered.
struct Tokenizer
{
    char* text = nullptr;
    int maxLen = 0;
    const char* delims = nullptr;
    int caret = -1;
    int pos = 0;
    int savedAt = -1;
    char saved = 0;
};
Tokenizer g_tok;

bool IsDelim(char c)
{
    // A NUL is never a delimiter, so the end of the text always stops a word.
    return c && g_tok.delims && std::strchr(g_tok.delims, c);
}

} // namespace

int how_many_lines(char* s, int width, int flags)
{
    return Wrap(s, width, flags);
}

char** cut_string(char* s, int width, int* count)
{
    return cut_string_ext(s, width, count, 3);
}

char** cut_string_ext(char* s, int width, int* count, int flags)
{
    if (count) *count = 0;
    if (!s || !*s) return nullptr;
    char* copy = str_dup(s);
    if (!copy) return nullptr;
    Wrap(copy, width, flags);
    return SplitLines(copy, count);
}

char** cut_chr_string(const char* s, int width, int* count, const char* breaks, int extra)
{
    return CutChr(s, width, count, breaks, extra);
}

char16_t** cut_chr_string(const char16_t* s, int width, int* count, const char16_t* breaks, int extra)
{
    return CutChr(s, width, count, breaks, extra);
}

void free_cut_string(char** lines)
{
    if (!lines) return;
    std::free(lines[0]);
    std::free(lines);
}

void free_cut_string(char16_t** lines)
{
    if (!lines) return;
    std::free(lines[0]);
    std::free(lines);
}

void set_word_string(char* s, int max_len, char* delims, int caret)
{
    g_tok = Tokenizer{};
    g_tok.text = s;
    g_tok.maxLen = max_len;
    g_tok.delims = delims;
    g_tok.caret = caret;
}

char* get_word_string(int* len, int* caret_in_token)
{
    Tokenizer& t = g_tok;
    auto answer = [&](int start, int length)
    {
        if (len) *len = length;
        // The caret's offset inside the token, or -1 when it lies outside or the token is empty.
        // For caret 1 and token "ab," this is 1.
        if (caret_in_token)
            *caret_in_token =
                length > 0 && t.caret >= start && t.caret < start + length ? t.caret - start : -1;
    };
    if (!t.text)
    {
        answer(0, 0);
        return nullptr;
    }
    // Puts back the character covered by the previous call's terminator before walking on.
    if (t.savedAt >= 0)
    {
        t.text[t.savedAt] = t.saved;
        t.savedAt = -1;
    }
    char* s = t.text;
    int start = t.pos;
    if (!s[start])
    {
        answer(start, 0);
        return s + start;
    }
    // A token takes at least one character, so a longest length below 1 cannot stall the walk.
    const int limit = t.maxLen > 0 ? t.maxLen : 1;
    int p = start;
    // A leading delimiter is a token of its own. Otherwise the word runs to a delimiter, the end
    // or limit characters, and a delimiter right behind it joins the token. With "," and "ab,c"
    // the tokens are "ab," and "c". After them the call returns the empty string at the end, not
    // null.
    if (IsDelim(s[p]))
        ++p;
    else
    {
        while (s[p] && !IsDelim(s[p]) && p - start < limit)
            ++p;
        if (IsDelim(s[p]) && p - start < limit) ++p;
    }
    t.pos = p;
    // A terminator is written only inside the text, never over its own end.
    if (s[p])
    {
        t.saved = s[p];
        t.savedAt = p;
        s[p] = 0;
    }
    answer(start, p - start);
    return s + start;
}
