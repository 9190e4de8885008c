/*
 * Builds the full string-list behaviour on a few virtual primitives that derived lists supply:
 * Get, GetCount, Insert, Delete and Clear, with GetObject, PutObject and Put as overridable
 * defaults. Multi-step changes open an UpdateScope, which nests BeginUpdate and EndUpdate so
 * SetUpdateState fires only when the outermost batch starts and ends. Name=value access splits a
 * line at its first NameValueSeparator. Text, CommaText and DelimitedText either join the whole
 * list or clear it and rebuild it from one string. Loading reads a stream to its end, picks an
 * encoding, decodes the bytes and hands the text to SetText; saving encodes Text and writes it in
 * pieces.
 */
#include "platform/rtl/strings.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_stream.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_utils.h"

namespace
{

// Pairs BeginUpdate with EndUpdate on scope exit, so a batch is closed even when Error or a
// derived primitive throws part way through.
class UpdateScope
{
public:
    explicit UpdateScope(TStrings& s) : m_s(s) { m_s.BeginUpdate(); }
    ~UpdateScope() { m_s.EndUpdate(); }

private:
    TStrings& m_s;
};

} // namespace

// Formats message with data and throws EStringListError; it never returns, so code after a call
// runs only when the check passed.
void TStrings::Error(const char16_t* message, int data)
{
    throw EStringListError(Exception::FormatMessage(message, data));
}

// Inserts at the current count and returns that count as the new line's index; derived lists that
// place strings elsewhere can override this virtual.
int TStrings::Add(const UnicodeString& s)
{
    int index = GetCount();
    Insert(index, s);
    return index;
}

// Attaches the object at the index Add reported rather than at the end, so a derived Add that
// places the string elsewhere still gets the object on the same line.
int TStrings::AddObject(const UnicodeString& s, TObject* object)
{
    int index = Add(s);
    PutObject(index, object);
    return index;
}

// Example: with the default separator, AddPair("a", "1") adds "a=1"; returning the list lets calls
// be chained.
TStrings* TStrings::AddPair(const UnicodeString& name, const UnicodeString& value)
{
    Add(name + m_nameValueSeparator + value);
    return this;
}

void TStrings::AddStrings(TStrings* strings)
{
    // A null list adds nothing.
    if (!strings) return;
    // One batch around every addition, so SetUpdateState fires at most once for the whole copy
    // rather than once per line.
    UpdateScope update(*this);
    // A copy first: adding a list to itself must not run forever.
    const int n = strings->Count();
    std::vector<std::pair<UnicodeString, TObject*>> items;
    items.reserve(n);
    for (int i = 0; i < n; ++i)
        items.emplace_back(strings->Get(i), strings->GetObject(i));
    for (auto& item : items)
        AddObject(item.first, item.second);
}

// Copies the settings that shape text conversion, then the lines with their objects; sources that
// are not string lists go to TPersistent::Assign.
void TStrings::Assign(TPersistent* source)
{
    if (auto* strings = dynamic_cast<TStrings*>(source))
    {
        // Assigning a list to itself returns at once; otherwise Clear would empty the source
        // before it was copied.
        if (strings == this) return;
        UpdateScope update(*this);
        // Clearing first makes the copied lines replace the current ones instead of extending
        // them.
        Clear();
        m_nameValueSeparator = strings->m_nameValueSeparator;
        m_quoteChar = strings->m_quoteChar;
        m_delimiter = strings->m_delimiter;
        m_lineBreak = strings->m_lineBreak;
        m_strictDelimiter = strings->m_strictDelimiter;
        m_trailingLineBreak = strings->m_trailingLineBreak;
        m_writeBOM = strings->m_writeBOM;
        m_defaultEncoding = strings->m_defaultEncoding;
        AddStrings(strings);
        return;
    }
    TPersistent::Assign(source);
}

void TStrings::BeginUpdate()
{
    // Updates nest: only the call that takes the count from 0 to 1 calls SetUpdateState(true).
    if (m_updateCount == 0) SetUpdateState(true);
    ++m_updateCount;
}

void TStrings::EndUpdate()
{
    // Unmatched calls at 0 are ignored, so the count never goes negative. Example: Begin, Begin,
    // End, End calls SetUpdateState(true) once and SetUpdateState(false) once, on the last End.
    if (m_updateCount <= 0) return;
    --m_updateCount;
    if (m_updateCount == 0) SetUpdateState(false);
}

// A hook for derived lists; the base list has nothing to suspend or resume.
void TStrings::SetUpdateState(bool) {}

// Relies on Insert leaving the string at index, because the object is attached there.
void TStrings::InsertObject(int index, const UnicodeString& s, TObject* object)
{
    Insert(index, s);
    PutObject(index, object);
}

// Swaps strings and objects through Put and PutObject; the first line's string and object are
// saved before index1 is overwritten, and one batch covers all four writes.
void TStrings::Exchange(int index1, int index2)
{
    UpdateScope update(*this);
    UnicodeString s = Get(index1);
    TObject* o = GetObject(index1);
    Put(index1, Get(index2));
    PutObject(index1, GetObject(index2));
    Put(index2, s);
    PutObject(index2, o);
}

// Example: A, B, C with Move(0, 2) deletes A, giving B, C, then inserts it at 2, giving B, C, A;
// newIndex is the final position and must be below the current count.
void TStrings::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex) return;
    UpdateScope update(*this);
    UnicodeString s = Get(curIndex);
    TObject* o = GetObject(curIndex);
    // The bound check runs after curIndex has been read, so a bad curIndex fails in Get before
    // newIndex is checked.
    if (newIndex < 0 || newIndex >= GetCount()) Error(u"List index out of bounds (%d)", newIndex);
    // Detach the object first so that a list owning its objects does not free it.
    PutObject(curIndex, nullptr);
    Delete(curIndex);
    InsertObject(newIndex, s, o);
}

// Compares only the strings, exactly with !=, unlike IndexOf's CompareStrings; objects are ignored
// and a null list is never equal.
bool TStrings::Equals(TStrings* strings) const
{
    if (!strings) return false;
    int n = GetCount();
    if (n != strings->GetCount()) return false;
    for (int i = 0; i < n; ++i)
        if (Get(i) != strings->Get(i)) return false;
    return true;
}

// Linear scan using CompareStrings, so the match ignores case unless a derived list changes that;
// the first match wins, and -1 means none.
int TStrings::IndexOf(const UnicodeString& s) const
{
    int n = GetCount();
    for (int i = 0; i < n; ++i)
        if (CompareStrings(Get(i), s) == 0) return i;
    return -1;
}

// Only lines that contain the separator can match, and only on the text before its first
// occurrence: "a=b=c" has the name "a".
int TStrings::IndexOfName(const UnicodeString& name) const
{
    int n = GetCount();
    for (int i = 0; i < n; ++i)
    {
        UnicodeString s = Get(i);
        int p = s.Pos(UnicodeString(m_nameValueSeparator));
        // Pos is 1-based and 0 means absent, so p - 1 is the length of the name.
        if (p != 0 && CompareStrings(s.SubString(1, p - 1), name) == 0) return i;
    }
    return -1;
}

// Matches by pointer; with the base GetObject every line reports null, so searching for nullptr
// returns 0 in any non-empty list.
int TStrings::IndexOfObject(TObject* object) const
{
    int n = GetCount();
    for (int i = 0; i < n; ++i)
        if (GetObject(i) == object) return i;
    return -1;
}

// Lists without object storage report null for every line; the base PutObject likewise discards
// what it is given.
TObject* TStrings::GetObject(int) const
{
    return nullptr;
}

// Replaces a line by deleting it and reinserting it with its object kept; the batch makes this one
// change as far as SetUpdateState is concerned. Derived lists with direct storage can override it.
void TStrings::Put(int index, const UnicodeString& s)
{
    UpdateScope update(*this);
    TObject* o = GetObject(index);
    Delete(index);
    InsertObject(index, s, o);
}

void TStrings::PutObject(int, TObject*) {}

int TStrings::CompareStrings(const UnicodeString& a, const UnicodeString& b) const
{
    return AnsiCompareText(a, b);
}

// Example: "key=v" gives p = 4 and SubString(1, 3) = "key".
UnicodeString TStrings::Names(int index) const
{
    UnicodeString s = Get(index);
    int p = s.Pos(UnicodeString(m_nameValueSeparator));
    return p == 0 ? UnicodeString() : s.SubString(1, p - 1);
}

// Example: "key=v" has length 5 and p = 4, so SubString(5, 1) = "v"; a line without the separator
// gives "", not the whole line.
UnicodeString TStrings::ValueFromIndex(int index) const
{
    UnicodeString s = Get(index);
    int p = s.Pos(UnicodeString(m_nameValueSeparator));
    return p == 0 ? UnicodeString() : s.SubString(p + 1, s.Length() - p);
}

void TStrings::SetValueFromIndex(int index, const UnicodeString& value)
{
    // An empty value deletes the line at index; a negative index deletes nothing.
    if (value.IsEmpty())
    {
        if (index >= 0) Delete(index);
        return;
    }
    // A negative index appends an empty line first; its Names is "", so SetValueFromIndex(-1, "x")
    // adds "=x".
    if (index < 0) index = Add(UnicodeString());
    Put(index, Names(index) + m_nameValueSeparator + value);
}

// Returns "" both for a missing name and for a name whose value is empty.
UnicodeString TStrings::Values(const UnicodeString& name) const
{
    int i = IndexOfName(name);
    return i < 0 ? UnicodeString() : ValueFromIndex(i);
}

// Only the first line with the name is deleted or rewritten. The rewrite uses the caller's
// spelling: with "Key=1" present, SetValues("key", "2") finds it through the case-insensitive
// compare and leaves "key=2".
void TStrings::SetValues(const UnicodeString& name, const UnicodeString& value)
{
    int i = IndexOfName(name);
    if (value.IsEmpty())
    {
        if (i >= 0) Delete(i);
        return;
    }
    if (i < 0)
        Add(name + m_nameValueSeparator + value);
    else
        Put(i, name + m_nameValueSeparator + value);
}

// Example: "a" and "b" with "\r\n" give "a\r\nb\r\n", or "a\r\nb" when TrailingLineBreak is off;
// an empty list gives "".
UnicodeString TStrings::Text() const
{
    std::u16string out;
    int n = GetCount();
    for (int i = 0; i < n; ++i)
    {
        out += Get(i).u16();
        if (i + 1 < n || m_trailingLineBreak) out += m_lineBreak.u16();
    }
    return out;
}

void TStrings::SetText(const UnicodeString& text)
{
    UpdateScope update(*this);
    Clear();
    const std::u16string& s = text.u16();
    size_t start = 0;
    // With the default break, CR, LF and CR LF all end a line: "a\r\n\nb" gives "a", "", "b".
    if (m_lineBreak == u"\r\n")
    {
        size_t i = 0;
        while (i < s.size())
        {
            char16_t c = s[i];
            if (c == u'\r' || c == u'\n')
            {
                Add(UnicodeString(s.substr(start, i - start)));
                // A CR followed by LF is skipped as one break; a CR alone or an LF alone counts
                // once.
                i += (c == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ? 2 : 1;
                start = i;
            }
            else
                ++i;
        }
        // Text after the last break becomes a line, but a text ending in a break adds no empty
        // line, so Text and SetText round-trip with the trailing break.
        if (start < s.size()) Add(UnicodeString(s.substr(start)));
        return;
    }
    const std::u16string& br = m_lineBreak.u16();
    // An empty custom break keeps the whole text as one line, and an empty text as no line.
    if (br.empty())
    {
        if (!s.empty()) Add(text);
        return;
    }
    // Other breaks are searched literally: with "|" the text "a||b" gives "a", "", "b", and "a|"
    // gives only "a".
    while (start < s.size())
    {
        size_t at = s.find(br, start);
        if (at == std::u16string::npos)
        {
            Add(UnicodeString(s.substr(start)));
            break;
        }
        Add(UnicodeString(s.substr(start, at - start)));
        start = at + br.size();
    }
}

UnicodeString TStrings::CommaText() const
{
    // Always a comma and a double quote, whatever Delimiter and QuoteChar are; StrictDelimiter
    // still applies.
    return JoinDelimited(u',', u'"');
}

void TStrings::SetCommaText(const UnicodeString& text)
{
    SplitDelimited(text, u',', u'"');
}

UnicodeString TStrings::DelimitedText() const
{
    return JoinDelimited(m_delimiter, m_quoteChar);
}

void TStrings::SetDelimitedText(const UnicodeString& text)
{
    SplitDelimited(text, m_delimiter, m_quoteChar);
}

UnicodeString TStrings::JoinDelimited(char16_t delimiter, char16_t quoteChar) const
{
    const int n = GetCount();
    // A lone empty string is written as two quote characters so it reads back as one empty item;
    // an empty list gives "".
    if (n == 1 && Get(0).IsEmpty()) return UnicodeString(quoteChar) + quoteChar;
    std::u16string out;
    for (int i = 0; i < n; ++i)
    {
        UnicodeString s = Get(i);
        bool quote = false;
        for (char16_t c : s.u16())
        {
            // The scan for characters that force quoting stops at an embedded NUL.
            if (c == 0) break;
            // Unless StrictDelimiter, a space or a control character also forces quotes: the lines
            // "a b" and "c" give "\"a b\",c".
            if (c == quoteChar || c == delimiter || (!m_strictDelimiter && c <= u' '))
            {
                quote = true;
                break;
            }
        }
        out += quote ? AnsiQuotedStr(s, quoteChar).u16() : s.u16();
        if (i + 1 < n) out += delimiter;
    }
    return out;
}

void TStrings::SplitDelimited(const UnicodeString& text, char16_t delimiter, char16_t quoteChar)
{
    UpdateScope update(*this);
    Clear();
    // Walks the text as a NUL-terminated buffer, so anything after an embedded NUL is ignored.
    const char16_t* p = text.c_str();
    // 0 is excluded so the blank-skipping loops never step past the terminator.
    auto isBlank = [](char16_t c) { return c >= 1 && c <= u' '; };
    if (!m_strictDelimiter)
        while (isBlank(*p))
            ++p;
    while (*p)
    {
        UnicodeString s;
        if (*p == quoteChar)
            s = AnsiExtractQuotedStr(p, quoteChar);
        else
        {
            const char16_t* start = p;
            // Unquoted items end at the delimiter or at the end, and, unless StrictDelimiter, at
            // any blank, so "a b" yields "a" and "b".
            while (*p && (m_strictDelimiter || *p > u' ') && *p != delimiter)
                ++p;
            s = UnicodeString(start, static_cast<int>(p - start));
        }
        Add(s);
        if (!m_strictDelimiter)
            while (isBlank(*p))
                ++p;
        if (*p == delimiter)
        {
            // A delimiter as the last character adds a trailing empty item: "a," gives "a", "".
            // Between two delimiters the loop reads an empty unquoted item, so "a,,b" gives "a",
            // "", "b".
            if (p[1] == 0) Add(UnicodeString());
            // Steps past the delimiter and, unless StrictDelimiter, past the blanks after it.
            do
                ++p;
            while (!m_strictDelimiter && isBlank(*p));
        }
    }
}

void TStrings::LoadFromFile(const UnicodeString& fileName)
{
    // The null encoding lets LoadFromStream choose one from the content.
    LoadFromFile(fileName, nullptr);
}

void TStrings::LoadFromFile(const UnicodeString& fileName, TEncoding* encoding)
{
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream, encoding);
}

void TStrings::LoadFromStream(TStream* stream)
{
    LoadFromStream(stream, nullptr);
}

void TStrings::LoadFromStream(TStream* stream, TEncoding* encoding)
{
    // The outer batch encloses SetText's own, so the whole load is one update.
    UpdateScope update(*this);
    std::string bytes;
    char chunk[65536];
    int n;
    // Reads from the current position to the end of the stream in 64 KiB chunks, collecting all
    // bytes before decoding.
    while ((n = stream->Read(chunk, sizeof chunk)) > 0)
        bytes.append(chunk, static_cast<size_t>(n));
    // GetBufferEncoding returns how many leading preamble bytes to skip; after it, encoding is the
    // one the text is decoded with.
    int preamble = TEncoding::GetBufferEncoding(bytes, encoding, m_defaultEncoding);
    // Kept so a later save without an encoding writes the same one.
    m_encoding = encoding;
    SetText(encoding->GetString(std::string_view(bytes).substr(static_cast<size_t>(preamble))));
}

void TStrings::SaveToFile(const UnicodeString& fileName)
{
    SaveToFile(fileName, nullptr);
}

void TStrings::SaveToFile(const UnicodeString& fileName, TEncoding* encoding)
{
    // fmCreate creates the file or truncates an existing one.
    TFileStream stream(fileName, fmCreate);
    SaveToStream(&stream, encoding);
}

void TStrings::SaveToStream(TStream* stream)
{
    SaveToStream(stream, nullptr);
}

void TStrings::SaveToStream(TStream* stream, TEncoding* encoding)
{
    // Choice order: the argument, then the encoding kept from the last load, then DefaultEncoding.
    if (!encoding) encoding = m_encoding ? m_encoding : m_defaultEncoding;
    std::string bytes = m_writeBOM ? encoding->GetPreamble() : std::string();
    bytes += encoding->GetBytes(Text());
    size_t done = 0;
    while (done < bytes.size())
    {
        // WriteBuffer takes an int count, so the bytes go out in pieces of at most 2^30; 3 * 2^30
        // bytes take three writes.
        int part = static_cast<int>(std::min<size_t>(bytes.size() - done, 1u << 30));
        stream->WriteBuffer(bytes.data() + done, part);
        done += static_cast<size_t>(part);
    }
}
