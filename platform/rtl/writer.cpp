/*
 * Serialises components and values into a binary stream in which each value is a type byte
 * followed by a little-endian payload, and every byte passes through Write into the inherited
 * buffer, which FlushBuffer hands to the stream. WriteRootComponent writes the signature and then
 * the root through WriteComponent, which marks the component with csWriting while its WriteState
 * runs. WriteData writes one component's class name, name, properties, a list end, its children
 * and a second list end. WriteProperties walks the published property table and then the defined
 * properties, and WriteProperty picks the encoding by kind, leaving out values equal to their
 * defaults. m_propPath holds the dotted prefix of nested object properties and is saved and
 * restored around each nested write.
 */
#include "platform/rtl/writer.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/collection.h"
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/ident_map.h"
#include "platform/rtl/memory_stream.h"
#include "platform/rtl/stream.h"

TWriter::TWriter(TStream* stream, int bufSize) : TFiler(stream, bufSize) {}

TWriter::~TWriter()
{
    // No exception may leave the destructor, so a failed flush here is lost; only an explicit
    // FlushBuffer reports it.
    try
    {
        FlushBuffer();
    }
    catch (...)
    {
        // Reported by an explicit FlushBuffer only.
    }
}

void TWriter::FlushBuffer()
{
    int n = m_bufPos;
    // The position is reset before WriteBuffer, so if the stream throws, the buffer counts as
    // empty and the destructor does not send the same bytes again.
    m_bufPos = 0;
    m_stream->WriteBuffer(m_buffer.data(), n);
}

int64_t TWriter::Position()
{
    // Bytes still in the buffer count as written, so the position is the stream's plus m_bufPos.
    return m_stream->Position() + m_bufPos;
}

void TWriter::SetPosition(int64_t position)
{
    // Buffered bytes must reach the stream at the old position before the stream moves.
    FlushBuffer();
    m_stream->SetPosition(position);
}

void TWriter::Write(const void* buffer, int count)
{
    auto* p = static_cast<const unsigned char*>(buffer);
    int size = static_cast<int>(m_buffer.size());
    while (count > 0)
    {
        // The buffer is flushed only when it is full at the top of the loop. With 4096 bytes,
        // m_bufPos 4000 and count 200: 96 bytes are copied, the buffer is flushed, then 104 more
        // are copied.
        if (m_bufPos == size) FlushBuffer();
        int n = std::min(count, size - m_bufPos);
        std::memcpy(m_buffer.data() + m_bufPos, p, static_cast<size_t>(n));
        m_bufPos += n;
        p += n;
        count -= n;
    }
}

template <class T>
void TWriter::WriteLE(T value)
{
    unsigned char bytes[sizeof(T)];
    // The value's bytes are copied into a zeroed 64-bit word, and the loop shifts them out lowest
    // first, so T may be at most 8 bytes.
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    Write(bytes, sizeof(T));
}

void TWriter::WriteValue(TValueType value)
{
    unsigned char b = value;
    Write(&b, 1);
}

void TWriter::WriteSignature()
{
    Write(FilerSignature, 4);
}

void TWriter::WritePrefix(TFilerFlags flags, int childPos)
{
    if (flags.Empty()) return;
    // The flags sit in the low nibble under the 0xF0 marker: flag bits b give the byte 0xF0 | b.
    unsigned char prefix = static_cast<unsigned char>(0xF0 | flags.ToBits());
    Write(&prefix, 1);
    if (flags.Contains(ffChildPos)) WriteInteger(childPos);
}

void TWriter::WriteListBegin()
{
    WriteValue(vaList);
}

void TWriter::WriteListEnd()
{
    WriteValue(vaNull);
}

void TWriter::WriteInteger(int value)
{
    // The smallest encoding is chosen: 100 gives vaInt8 and one byte, 1000 gives vaInt16 and 0xE8
    // 0x03, and 70000 gives vaInt32 and four bytes.
    if (value >= -128 && value <= 127)
    {
        WriteValue(vaInt8);
        WriteLE(static_cast<int8_t>(value));
    }
    else if (value >= -32768 && value <= 32767)
    {
        WriteValue(vaInt16);
        WriteLE(static_cast<int16_t>(value));
    }
    else
    {
        WriteValue(vaInt32);
        WriteLE(static_cast<int32_t>(value));
    }
}

void TWriter::WriteInteger(int64_t value)
{
    // 64-bit values inside the 32-bit range go through the int overload, so they get the same
    // short encodings; only values outside it take vaInt64 and 8 bytes.
    if (value >= INT32_MIN && value <= INT32_MAX)
        WriteInteger(static_cast<int>(value));
    else
    {
        WriteValue(vaInt64);
        WriteLE(value);
    }
}

void TWriter::WriteBoolean(bool value)
{
    WriteValue(value ? vaTrue : vaFalse);
}

void TWriter::WriteFloat(double value)
{
    WriteValue(vaDouble);
    WriteLE(value);
}

void TWriter::WriteSingle(float value)
{
    WriteValue(vaSingle);
    WriteLE(value);
}

void TWriter::WriteCurrency(Currency value)
{
    WriteValue(vaCurrency);
    // The raw scaled integer Val is written, not a floating-point value.
    WriteLE(value.Val);
}

void TWriter::WriteDate(double value)
{
    WriteValue(vaDate);
    WriteLE(value);
}

void TWriter::WriteString(const UnicodeString& value)
{
    // A single character of 0x80 or above sends the whole string to the UTF-8 form.
    bool ascii = std::all_of(value.u16().begin(), value.u16().end(), [](char16_t c) { return c < 0x80; });
    if (!ascii)
    {
        WriteUTF8Str(value);
        return;
    }
    int length = value.Length();
    // "abc" gives vaString, the length byte 3, then a, b, c. A 300-character string gives
    // vaLString and a 4-byte length.
    if (length <= 255)
    {
        WriteValue(vaString);
        unsigned char l = static_cast<unsigned char>(length);
        Write(&l, 1);
    }
    else
    {
        WriteValue(vaLString);
        WriteLE(static_cast<int32_t>(length));
    }
    // Each char16_t is narrowed to one byte, which keeps its value because all of them are below
    // 0x80.
    std::string bytes(value.u16().begin(), value.u16().end());
    Write(bytes.data(), length);
}

void TWriter::WriteUTF8Str(const UnicodeString& value)
{
    // The length field counts UTF-8 bytes, not characters: "é" is written with the length 2.
    std::string bytes = pal::ToUtf8(value.u16());
    WriteValue(vaUTF8String);
    WriteLE(static_cast<int32_t>(bytes.size()));
    Write(bytes.data(), static_cast<int>(bytes.size()));
}

void TWriter::WriteStr(const UnicodeString& value)
{
    std::string bytes = pal::ToUtf8(value.u16());
    // Longer values are cut to their first 255 bytes.
    unsigned char l = static_cast<unsigned char>(std::min<size_t>(bytes.size(), 255));
    Write(&l, 1);
    Write(bytes.data(), l);
}

void TWriter::WriteIdent(const UnicodeString& ident)
{
    // Matching ignores case, so "TRUE" also becomes vaTrue.
    if (ident.CompareIC(u"False") == 0)
        WriteValue(vaFalse);
    else if (ident.CompareIC(u"True") == 0)
        WriteValue(vaTrue);
    else if (ident.CompareIC(u"Null") == 0)
        WriteValue(vaNull);
    else if (ident.CompareIC(u"nil") == 0)
        WriteValue(vaNil);
    else
    {
        WriteValue(vaIdent);
        WriteStr(ident);
    }
}

void TWriter::WriteChar(char16_t value)
{
    // This goes through WriteString, so a non-ASCII character is written as vaUTF8String.
    WriteString(UnicodeString(value));
}

void TWriter::WritePropPath(const UnicodeString& name)
{
    // With the prefix "Font." and the name "Size", the written name is "Font.Size".
    WriteStr(m_propPath + name);
}

void TWriter::WriteSet(uint64_t bits, const pal::PropInfo* prop)
{
    WriteValue(vaSet);
    // Each set bit i writes the element name Names[i], or the decimal index when Names has fewer
    // entries. Bits 0b101 with the names {a, b, c} give "a", "c", then the empty terminator.
    for (size_t i = 0; i < 64; ++i)
        if (bits & (uint64_t(1) << i))
            WriteStr(i < prop->Names.size() ? prop->Names[i]
                                            : UnicodeString(pal::FormatW(u"%u", unsigned(i))));
    WriteStr(u"");
}

void TWriter::DefineProperty(const UnicodeString& name, const TReaderProc&, const TWriterProc& writeData,
                             bool hasData)
{
    // Nothing is written, not even the name, when there is no data or no writer callback.
    if (!hasData || !writeData) return;
    WritePropPath(name);
    writeData(this);
}

void TWriter::DefineBinaryProperty(const UnicodeString& name, const TStreamProc&,
                                   const TStreamProc& writeData, bool hasData)
{
    if (!hasData || !writeData) return;
    WritePropPath(name);
    // The data is collected in a memory stream first, because its size has to precede it.
    TMemoryStream data;
    writeData(&data);
    int32_t count = static_cast<int32_t>(data.Size());
    WriteValue(vaBinary);
    WriteLE(count);
    Write(data.Memory(), count);
}

void TWriter::WriteCollection(TCollection* collection)
{
    // Item properties are named relative to their item.
    UnicodeString savedPath = m_propPath;
    // The path is cleared so that item property names start without the owner's prefix; it is
    // restored after the closing list end.
    m_propPath = UnicodeString();
    WriteValue(vaCollection);
    // A null collection writes only vaCollection and the closing list end. Each item otherwise
    // becomes a list begin, its properties and a list end.
    if (collection)
        for (int i = 0; i < collection->Count(); ++i)
        {
            WriteListBegin();
            WriteProperties(collection->Items(i));
            WriteListEnd();
        }
    WriteListEnd();
    m_propPath = savedPath;
}

void TWriter::WriteComponent(TComponent* component)
{
    // csWriting is set while WriteState runs and is cleared on normal exit and when WriteState
    // throws.
    component->m_state << csWriting;
    try
    {
        component->WriteState(this);
    }
    catch (...)
    {
        component->m_state >> csWriting;
        throw;
    }
    component->m_state >> csWriting;
}

void TWriter::WriteRootComponent(TComponent* root)
{
    WriteDescendent(root, nullptr);
}

void TWriter::WriteDescendent(TComponent* root, TComponent* ancestor)
{
    // Any non-null ancestor throws before a byte is written.
    if (ancestor) throw ENotSupportedException(u"Writing differences to an ancestor is not supported");
    // Both roots are set before the signature, because reference names in WriteProperty are
    // resolved against m_lookupRoot.
    m_root = root;
    m_lookupRoot = root;
    WriteSignature();
    WriteComponent(root);
}

void TWriter::WriteData(TComponent* instance)
{
    // Empty flags make WritePrefix write nothing.
    WritePrefix(TFilerFlags(), 0);
    WriteStr(instance->ClassName());
    WriteStr(instance->Name());
    WriteProperties(instance);
    WriteListEnd();
    // Children follow the property list's end, each through WriteComponent, and the second list
    // end closes them.
    instance->GetChildren([this](TComponent* child) { WriteComponent(child); }, m_root);
    WriteListEnd();
}

void TWriter::WriteProperties(TPersistent* instance)
{
    // The table may be null. IsStored filters the properties, and the defined properties always
    // follow the published ones.
    if (const pal::PropertyTable* table = instance->PublishedProperties())
        for (const pal::PropInfo* prop : table->All())
            if (prop->IsStored(*instance)) WriteProperty(instance, prop);
    instance->DefineProperties(this);
}

void TWriter::WriteProperty(TPersistent* instance, const pal::PropInfo* prop)
{
    using pal::PropKind;
    // A property without a setter is skipped unless it is an object property, whose contents can
    // still be written through the getter.
    if (prop->Kind != PropKind::Object && !prop->HasSetter()) return;
    if (prop->IsOrdinal())
    {
        int64_t value = prop->GetOrd(*instance);
        // NoDefault means there is no default. Otherwise a value equal to OrdDefault is left out.
        if (prop->OrdDefault != pal::NoDefault && value == prop->OrdDefault) return;
        WritePropPath(prop->Name);
        switch (prop->Kind)
        {
        case PropKind::Integer:
        {
            UnicodeString ident;
            // An integer with a named IntType is written as an identifier when that type's mapper
            // gives one, otherwise as a number.
            TIntToIdent toIdent = prop->IntType.IsEmpty() ? nullptr : FindIntToIdent(prop->IntType);
            if (toIdent && toIdent(static_cast<int>(value), ident))
                WriteIdent(ident);
            else
                WriteInteger(static_cast<int>(value));
            break;
        }
        case PropKind::Int64:
            WriteInteger(value);
            break;
        case PropKind::Boolean:
            WriteBoolean(value != 0);
            break;
        case PropKind::Enumeration:
            // An ordinal inside Names is written as its name; negative or larger values are
            // written as numbers.
            if (value >= 0 && static_cast<uint64_t>(value) < prop->Names.size())
                WriteIdent(prop->Names[static_cast<size_t>(value)]);
            else
                WriteInteger(value);
            break;
        case PropKind::Set:
            WriteSet(static_cast<uint64_t>(value), prop);
            break;
        default: // Currency
            // Any other ordinal kind is written as Currency made from the raw value.
            WriteCurrency(Currency::FromVal(value));
            break;
        }
        return;
    }
    if (prop->IsFloat())
    {
        double value = prop->GetFloat(*instance);
        // Exact equality with FloatDefault leaves the value out.
        if (value == prop->FloatDefault) return;
        WritePropPath(prop->Name);
        if (prop->Kind == PropKind::Single)
            WriteSingle(static_cast<float>(value));
        else if (prop->Kind == PropKind::DateTime)
            WriteDate(value);
        else
            WriteFloat(value);
        return;
    }
    if (prop->IsString())
    {
        UnicodeString value = prop->GetStr(*instance);
        // An empty string is never written.
        if (value.IsEmpty()) return;
        WritePropPath(prop->Name);
        WriteString(value);
        return;
    }
    TPersistent* object = prop->GetObject(*instance);
    if (!object) return; // nil is the default
    auto* component = dynamic_cast<TComponent*>(object);
    // A component that is not a subcomponent is written as a name reference, not by its contents.
    if (component && !component->ComponentStyle().Contains(csSubComponent))
    {
        if (!prop->HasSetter()) return;
        // A reference to another component, by name.
        UnicodeString ref;
        // The owner is the lookup root gives "Button1", the root itself gives "Owner", a named
        // owner gives "Form2.Button1", and otherwise the result is "Button1.Owner". If none of
        // these match, an empty identifier is written.
        if (component->Owner() == m_lookupRoot)
            ref = component->Name();
        else if (component == m_lookupRoot)
            ref = u"Owner";
        else if (component->Owner() && !component->Owner()->Name().IsEmpty() && !component->Name().IsEmpty())
            ref = component->Owner()->Name() + u"." + component->Name();
        else if (!component->Name().IsEmpty())
            ref = component->Name() + u".Owner";
        WritePropPath(prop->Name);
        WriteIdent(ref);
        return;
    }
    // Here component is null or a subcomponent: plain objects need a setter, while subcomponents
    // are written without one.
    if (!prop->HasSetter() && !component) return;
    UnicodeString savedPath = m_propPath;
    // Nested names get the property as a prefix, so "Font." becomes "Font.Style." one level
    // deeper. The prefix is restored even when the nested write throws.
    m_propPath = m_propPath + prop->Name + u".";
    try
    {
        WriteProperties(object);
    }
    catch (...)
    {
        m_propPath = savedPath;
        throw;
    }
    m_propPath = savedPath;
    // A collection follows its object's properties under the property's own name, after the prefix
    // has been restored.
    if (auto* collection = dynamic_cast<TCollection*>(object))
    {
        WritePropPath(prop->Name);
        WriteCollection(collection);
    }
}
