#pragma once
// TStrings: the class library's abstract list of strings with associated objects. Derived
// classes store the items (Get, GetCount, Insert, Delete, Clear...); this class builds the
// rest on them: name=value access, Text, CommaText and DelimitedText, loading and saving.

#include "platform/rtl/encoding.h"
#include "platform/rtl/persistent.h"
#include "platform/rtl/ustring.h"

class TStream;

class TStrings : public TPersistent
{
public:
    ~TStrings() override = default;

    virtual int Add(const UnicodeString& s);
    virtual int AddObject(const UnicodeString& s, TObject* object);
    void Append(const UnicodeString& s) { Add(s); }
    // Adds "name=value" (with NameValueSeparator) and returns the list.
    TStrings* AddPair(const UnicodeString& name, const UnicodeString& value);
    virtual void AddStrings(TStrings* strings);
    void Assign(TPersistent* source) override;
    // Streams the strings as the defined property "Strings", a list of strings (strings_filer.cpp).
    void DefineProperties(TFiler* filer) override;
    void BeginUpdate();
    void EndUpdate();
    virtual void Clear() = 0;
    virtual void Delete(int index) = 0;
    virtual void Insert(int index, const UnicodeString& s) = 0;
    virtual void InsertObject(int index, const UnicodeString& s, TObject* object);
    virtual void Exchange(int index1, int index2);
    virtual void Move(int curIndex, int newIndex);
    // Same count and the same strings in the same order (case counts).
    bool Equals(TStrings* strings) const;
    virtual int IndexOf(const UnicodeString& s) const;
    int IndexOfName(const UnicodeString& name) const;
    int IndexOfObject(TObject* object) const;

    // Reads the whole file or the rest of the stream. Without an encoding a byte-order mark
    // (UTF-8, UTF-16LE/BE) chooses it, else DefaultEncoding (Windows-1250); the encoding used is
    // kept for saving.
    void LoadFromFile(const UnicodeString& fileName);
    void LoadFromFile(const UnicodeString& fileName, TEncoding* encoding);
    virtual void LoadFromStream(TStream* stream);
    virtual void LoadFromStream(TStream* stream, TEncoding* encoding);
    // Writes Text in the encoding given, else the one kept from loading, else DefaultEncoding;
    // the encoding's preamble (UTF-8 BOM, UTF-16 mark) first when WriteBOM.
    void SaveToFile(const UnicodeString& fileName);
    void SaveToFile(const UnicodeString& fileName, TEncoding* encoding);
    virtual void SaveToStream(TStream* stream);
    virtual void SaveToStream(TStream* stream, TEncoding* encoding);

    int Count() const { return GetCount(); }
    UnicodeString Strings(int index) const { return Get(index); }
    void SetStrings(int index, const UnicodeString& s) { Put(index, s); }
    UnicodeString operator[](int index) const { return Get(index); }
    TObject* Objects(int index) const { return GetObject(index); }
    void SetObjects(int index, TObject* object) { PutObject(index, object); }

    // The part before the first NameValueSeparator ("" when the string has none).
    UnicodeString Names(int index) const;
    UnicodeString Values(const UnicodeString& name) const;
    // An empty value deletes the name's line; a new name is added.
    void SetValues(const UnicodeString& name, const UnicodeString& value);
    UnicodeString ValueFromIndex(int index) const;
    void SetValueFromIndex(int index, const UnicodeString& value);

    // Every string followed by LineBreak ("\r\n"; the last one too unless TrailingLineBreak is
    // off). Setting splits at CR, LF and CRLF (or at LineBreak when another one is set).
    UnicodeString Text() const;
    void SetText(const UnicodeString& text);
    UnicodeString CommaText() const;
    void SetCommaText(const UnicodeString& text);
    // Strings joined by Delimiter; a string is quoted with QuoteChar (inner quotes doubled) when
    // it contains the delimiter or the quote, or, unless StrictDelimiter, a character <= blank.
    // Reading takes quoted items and, unless StrictDelimiter, also splits at blanks and drops
    // characters <= blank around items.
    UnicodeString DelimitedText() const;
    void SetDelimitedText(const UnicodeString& text);

    char16_t Delimiter() const { return m_delimiter; }
    void SetDelimiter(char16_t c) { m_delimiter = c; }
    char16_t QuoteChar() const { return m_quoteChar; }
    void SetQuoteChar(char16_t c) { m_quoteChar = c; }
    char16_t NameValueSeparator() const { return m_nameValueSeparator; }
    void SetNameValueSeparator(char16_t c) { m_nameValueSeparator = c; }
    bool StrictDelimiter() const { return m_strictDelimiter; }
    void SetStrictDelimiter(bool value) { m_strictDelimiter = value; }
    const UnicodeString& LineBreak() const { return m_lineBreak; }
    void SetLineBreak(const UnicodeString& value) { m_lineBreak = value; }
    bool TrailingLineBreak() const { return m_trailingLineBreak; }
    void SetTrailingLineBreak(bool value) { m_trailingLineBreak = value; }
    bool WriteBOM() const { return m_writeBOM; }
    void SetWriteBOM(bool value) { m_writeBOM = value; }
    // The encoding kept from the last load (null before any).
    TEncoding* Encoding() const { return m_encoding; }
    TEncoding* DefaultEncoding() const { return m_defaultEncoding; }
    void SetDefaultEncoding(TEncoding* encoding)
    {
        m_defaultEncoding = encoding ? encoding : TEncoding::Default();
    }
    int UpdateCount() const { return m_updateCount; }

protected:
    virtual UnicodeString Get(int index) const = 0;
    virtual int GetCount() const = 0;
    virtual TObject* GetObject(int index) const;
    virtual void Put(int index, const UnicodeString& s);
    virtual void PutObject(int index, TObject* object);
    // Called when the first BeginUpdate starts (true) and the last EndUpdate ends (false).
    virtual void SetUpdateState(bool updating);
    // Case-insensitive (Unicode) here; string lists honour CaseSensitive.
    virtual int CompareStrings(const UnicodeString& a, const UnicodeString& b) const;
    // EStringListError with the message format (one %d for the value).
    [[noreturn]] static void Error(const char16_t* message, int data);

private:
    UnicodeString JoinDelimited(char16_t delimiter, char16_t quoteChar) const;
    void SplitDelimited(const UnicodeString& text, char16_t delimiter, char16_t quoteChar);

    char16_t m_delimiter = u',';
    char16_t m_quoteChar = u'"';
    char16_t m_nameValueSeparator = u'=';
    bool m_strictDelimiter = false;
    bool m_trailingLineBreak = true;
    bool m_writeBOM = true;
    UnicodeString m_lineBreak = u"\r\n";
    TEncoding* m_encoding = nullptr;
    TEncoding* m_defaultEncoding = TEncoding::Default();
    int m_updateCount = 0;
};
