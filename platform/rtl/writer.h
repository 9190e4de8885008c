#pragma once
// TWriter: writes components and values in the class library's binary component stream format
// ("TPF0", then per component: class name, name, properties as name/value pairs, a list end,
// children, a list end). Values go through a buffer that reaches the stream on FlushBuffer and
// when the writer is freed.

#include <cstdint>

#include "platform/rtl/currency.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/published.h"
#include "platform/rtl/ustring.h"

class TCollection;

class TWriter : public TFiler
{
public:
    TWriter(TStream* stream, int bufSize);
    // Flushes the buffer. A destructor cannot report a failed write: call FlushBuffer first
    // (TStream::WriteComponent does) when the outcome matters.
    ~TWriter() override;

    void DefineProperty(const UnicodeString& name, const TReaderProc& readData, const TWriterProc& writeData,
                        bool hasData) override;
    void DefineBinaryProperty(const UnicodeString& name, const TStreamProc& readData,
                              const TStreamProc& writeData, bool hasData) override;
    void FlushBuffer() override;

    int64_t Position();
    void SetPosition(int64_t position);
    void Write(const void* buffer, int count);
    // The type byte alone (converters that assemble values themselves use it).
    void WriteValue(TValueType value);

    void WriteSignature();
    // Nothing for no flags; otherwise 0xF0 | flags, then the child position when ffChildPos is set.
    void WritePrefix(TFilerFlags flags, int childPos);
    void WriteListBegin();
    void WriteListEnd();
    // vaInt8, vaInt16 or vaInt32, the smallest that holds the value; vaInt64 beyond 32 bits.
    void WriteInteger(int value);
    void WriteInteger(int64_t value);
    void WriteBoolean(bool value);
    // vaDouble with 8 bytes, as the class library does on a 64-bit target.
    void WriteFloat(double value);
    void WriteSingle(float value);
    void WriteCurrency(Currency value);
    void WriteDate(double value);
    // vaString (up to 255 characters) or vaLString when every character is ASCII, else
    // vaUTF8String with the UTF-8 bytes.
    void WriteString(const UnicodeString& value);
    void WriteWideString(const UnicodeString& value) { WriteString(value); }
    void WriteUTF8Str(const UnicodeString& value);
    // A short string: one length byte, then at most 255 bytes of UTF-8 (names and identifiers).
    void WriteStr(const UnicodeString& value);
    // "False", "True", "Null" and "nil" (any case) become vaFalse, vaTrue, vaNull and vaNil.
    void WriteIdent(const UnicodeString& ident);
    void WriteChar(char16_t value);

    void WriteCollection(TCollection* collection);
    void WriteComponent(TComponent* component);
    void WriteRootComponent(TComponent* root);
    // Only a null ancestor is supported (no inherited streams).
    void WriteDescendent(TComponent* root, TComponent* ancestor);
    void WriteData(TComponent* instance);
    void WriteProperties(TPersistent* instance);
    void WriteProperty(TPersistent* instance, const pal::PropInfo* prop);

private:
    void WritePropPath(const UnicodeString& name);
    void WriteSet(uint64_t bits, const pal::PropInfo* prop);
    template <class T>
    void WriteLE(T value);

    UnicodeString m_propPath;
};
