/*
 * Turns a binary component stream into components and persistent objects. A buffered byte layer
 * (Read, and NextValue peeking at the type byte) feeds the typed readers, and SkipValue follows
 * the same formats so any value can be stepped over to keep the stream aligned after an error.
 * ReadRootComponent checks the signature, prefix, class and name, then calls the root's ReadState;
 * ReadData reads a component's property list and then its children through ReadComponent.
 * ReadProperty resolves dotted paths through published property tables and falls back to
 * DefineProperty callbacks that match m_propName. References to components not read yet are queued
 * as fixups and set once the whole root is in, after which Loaded runs on every recorded
 * component.
 */
#include "platform/rtl/reader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/rtl/class_registry.h"
#include "platform/rtl/collection.h"
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/ident_map.h"
#include "platform/rtl/memory_stream.h"
#include "platform/rtl/stream.h"

namespace
{

// Lists, collections and components nest; a stream nesting deeper than this is damaged.
constexpr int MaxNesting = 100;

// The three integer encodings of one, two and four bytes; vaInt64 is deliberately not among them.
bool IsIntValue(TValueType v)
{
    return v == vaInt8 || v == vaInt16 || v == vaInt32;
}

// An 80-bit extended (64-bit mantissa with its integer bit, 15-bit exponent, sign) as a double.
double ExtendedToDouble(const unsigned char* b)
{
    // The 80-bit value is stored little-endian: bytes 0..7 are the mantissa with an explicit
    // integer bit, and bytes 8..9 hold the exponent and sign.
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | b[i];
    int exponent = ((b[9] & 0x7F) << 8) | b[8];
    bool negative = (b[9] & 0x80) != 0;
    double value;
    // All exponent bits set: shifting out the integer bit leaves only the fraction, so a zero
    // fraction is infinity and anything else is NaN.
    if (exponent == 0x7FFF)
        value = (mantissa << 1) == 0 ? HUGE_VAL : NAN;
    else if (mantissa == 0)
        value = 0;
    else
        value = std::ldexp(static_cast<double>(mantissa), (exponent == 0 ? 1 : exponent) - 16383 - 63);
    return negative ? -value : value;
}

// Restores a counter on every way out of a scope.
struct DepthGuard
{
    int& depth;
    ~DepthGuard() { --depth; }
};

// True when component is owner itself or owned by it at any depth (freed along with it).
bool OwnedBy(const TComponent* component, const TComponent* owner)
{
    for (const TComponent* c = component; c; c = c->Owner())
        if (c == owner) return true;
    return false;
}

} // namespace

TReader::TReader(TStream* stream, int bufSize) : TFiler(stream, bufSize) {}

TReader::~TReader()
{
    try
    {
        FlushBuffer();
    }
    catch (...)
    {
        // A stream that cannot seek back keeps its position.
    }
}

void TReader::FlushBuffer()
{
    // Bytes already pulled into the buffer but not consumed are handed back by seeking the stream
    // backwards, so the stream's position matches what the reader has actually used.
    int unread = m_bufEnd - m_bufPos;
    m_bufPos = m_bufEnd = 0;
    if (unread > 0) m_stream->Seek(-static_cast<int64_t>(unread), soCurrent);
}

int64_t TReader::Position()
{
    // The logical position lags the stream by the unread bytes in the buffer. For example, the
    // stream at 4096 with 100 bytes still buffered gives 3996.
    return m_stream->Position() - (m_bufEnd - m_bufPos);
}

void TReader::SetPosition(int64_t position)
{
    m_stream->SetPosition(position);
    // Anything buffered belongs to the old position, so the buffer is dropped and refilled on the
    // next read.
    m_bufPos = m_bufEnd = 0;
}

void TReader::FatalError(const UnicodeString& message)
{
    // Once set, ReadProperty never offers the error to OnError, because the stream position can no
    // longer be trusted.
    m_fatal = true;
    throw EReadError(message);
}

void TReader::FillBuffer()
{
    m_bufPos = 0;
    m_bufEnd = m_stream->Read(m_buffer.data(), static_cast<int>(m_buffer.size()));
    // A read of zero bytes (end of stream) or a failure is fatal, so Read never returns with fewer
    // bytes than asked for.
    if (m_bufEnd <= 0)
    {
        m_bufEnd = 0;
        FatalError(u"Stream read error");
    }
}

void TReader::Read(void* buffer, int count)
{
    auto* p = static_cast<unsigned char*>(buffer);
    // Copies in pieces: whatever is left in the buffer, then as many refills as the count needs.
    while (count > 0)
    {
        if (m_bufPos == m_bufEnd) FillBuffer();
        int n = std::min(count, m_bufEnd - m_bufPos);
        std::memcpy(p, m_buffer.data() + m_bufPos, static_cast<size_t>(n));
        m_bufPos += n;
        p += n;
        count -= n;
    }
}

template <class T>
T TReader::ReadLE()
{
    // The value is assembled from the bytes with the least significant first. For example, bytes
    // 0x34 0x12 read as an int16_t give 0x1234.
    unsigned char bytes[sizeof(T)];
    Read(bytes, sizeof(T));
    uint64_t bits = 0;
    for (size_t i = sizeof(T); i > 0; --i)
        bits = (bits << 8) | bytes[i - 1];
    T value;
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}

int TReader::CheckedLength(int64_t length, int unitSize)
{
    // Available bytes are the unread part of the buffer plus what the stream still holds past its
    // position.
    int64_t available = (m_bufEnd - m_bufPos) + std::max<int64_t>(0, m_stream->Size() - m_stream->Position());
    // Rejects negative lengths, and lengths whose byte count would overflow an int. For example, a
    // unitSize of 2 allows at most INT_MAX/2 units. Length × unitSize must also fit in what
    // remains, so a damaged length never triggers a huge allocation.
    if (length < 0 || length > INT_MAX / unitSize || length * unitSize > available)
        FatalError(u"Stream read error");
    return static_cast<int>(length);
}

TValueType TReader::ReadValue()
{
    unsigned char b;
    Read(&b, 1);
    return static_cast<TValueType>(b);
}

TValueType TReader::NextValue()
{
    // Peeks without consuming, filling the buffer when empty, so at the end of the stream even a
    // peek is fatal.
    if (m_bufPos == m_bufEnd) FillBuffer();
    return static_cast<TValueType>(m_buffer[static_cast<size_t>(m_bufPos)]);
}

bool TReader::EndOfList()
{
    return NextValue() == vaNull;
}

void TReader::PropValueError()
{
    // Not fatal: every caller skips the offending value first, so the stream stays aligned and
    // OnError may let reading continue.
    throw EReadError(u"Invalid property value");
}

void TReader::PropertyError(const UnicodeString& name)
{
    // The value is skipped before raising so that, if the error is handled, the next property
    // starts at the right byte.
    SkipValue();
    throw EReadError(Exception::FormatMessage(u"Property %s does not exist", name.c_str()));
}

void TReader::CheckValue(TValueType value)
{
    // On a mismatch the whole unexpected value is skipped, not just its type byte, keeping the
    // stream aligned.
    if (NextValue() != value)
    {
        SkipValue();
        PropValueError();
    }
    ReadValue();
}

void TReader::EnterNesting()
{
    // The counter is restored before failing because no DepthGuard exists yet to undo this
    // increment. Callers create the guard only after EnterNesting succeeds.
    if (++m_depth > MaxNesting)
    {
        --m_depth;
        FatalError(u"Invalid stream format");
    }
}

void TReader::SkipSetBody()
{
    // A set body is a run of short strings ended by an empty one.
    while (!ReadStr().IsEmpty())
    {
    }
}

void TReader::SkipProperty()
{
    ReadStr();
    SkipValue();
}

void TReader::SkipValue()
{
    // The count is checked against what the stream can hold before any byte is read, then consumed
    // through a 256-byte scratch buffer in chunks.
    auto skipBytes = [this](int64_t count, int unit)
    {
        int n = CheckedLength(count, unit) * unit;
        unsigned char scratch[256];
        while (n > 0)
        {
            int chunk = std::min(n, static_cast<int>(sizeof scratch));
            Read(scratch, chunk);
            n -= chunk;
        }
    };
    // Each case must match the byte layout the matching Read method expects. If it did not,
    // skipping a value would desynchronise everything after it.
    TValueType type = ReadValue();
    switch (type)
    {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
        break;
    case vaList:
    {
        EnterNesting();
        DepthGuard guard{m_depth};
        // Items are skipped recursively until the vaNull that closes the list, and that terminator
        // is then consumed.
        while (!EndOfList())
            SkipValue();
        ReadValue();
        break;
    }
    case vaInt8:
        skipBytes(1, 1);
        break;
    case vaInt16:
        skipBytes(2, 1);
        break;
    case vaInt32:
    case vaSingle:
        skipBytes(4, 1);
        break;
    case vaExtended:
        skipBytes(10, 1);
        break;
    case vaString:
    case vaIdent:
        ReadStr();
        break;
    case vaBinary:
    case vaLString:
    case vaUTF8String:
        // These carry a 32-bit byte count after the type byte. vaWString counts 16-bit units, so a
        // count of 3 skips 6 bytes.
        skipBytes(ReadLE<int32_t>(), 1);
        break;
    case vaWString:
        skipBytes(ReadLE<int32_t>(), 2);
        break;
    case vaSet:
        SkipSetBody();
        break;
    case vaCollection:
    {
        EnterNesting();
        DepthGuard guard{m_depth};
        // Each collection item is an optional integer order number, then a vaList of name/value
        // properties ended by vaNull. The collection itself ends with a further vaNull.
        while (!EndOfList())
        {
            if (IsIntValue(NextValue())) SkipValue();
            if (ReadValue() != vaList) FatalError(u"Invalid stream format");
            while (!EndOfList())
                SkipProperty();
            ReadValue();
        }
        ReadValue();
        break;
    }
    case vaCurrency:
    case vaDate:
    case vaInt64:
    case vaDouble:
        skipBytes(8, 1);
        break;
    default:
        FatalError(u"Invalid stream format");
    }
}

void TReader::ReadSignature()
{
    unsigned char signature[4];
    Read(signature, 4);
    // The first four bytes must equal FilerSignature; any other stream is rejected as fatal.
    if (std::memcmp(signature, FilerSignature, 4) != 0) FatalError(u"Invalid stream format");
}

void TReader::ReadPrefix(TFilerFlags& flags, int& childPos)
{
    flags = TFilerFlags();
    // A byte whose high four bits are all set is a prefix rather than a class name. Its low four
    // bits are the flags, and a child position integer follows only when ffChildPos is among them.
    if ((NextValue() & 0xF0) == 0xF0)
    {
        unsigned char prefix = ReadValue();
        flags = TFilerFlags::FromBits(prefix & 0x0F);
        if (flags.Contains(ffChildPos)) childPos = ReadInteger();
    }
}

int TReader::ReadInteger()
{
    // Smaller encodings are sign-extended into int. Anything else, floats included, is skipped and
    // rejected.
    switch (NextValue())
    {
    case vaInt8:
        ReadValue();
        return ReadLE<int8_t>();
    case vaInt16:
        ReadValue();
        return ReadLE<int16_t>();
    case vaInt32:
        ReadValue();
        return ReadLE<int32_t>();
    default:
        SkipValue();
        PropValueError();
    }
}

int64_t TReader::ReadInt64()
{
    // Int64 properties accept the smaller integer encodings too, widened through ReadInteger.
    if (NextValue() != vaInt64) return ReadInteger();
    ReadValue();
    return ReadLE<int64_t>();
}

bool TReader::ReadBoolean()
{
    TValueType v = NextValue();
    if (v != vaTrue && v != vaFalse)
    {
        SkipValue();
        PropValueError();
    }
    return ReadValue() == vaTrue;
}

double TReader::ReadFloat()
{
    switch (NextValue())
    {
    case vaExtended:
    {
        ReadValue();
        unsigned char bytes[10];
        Read(bytes, 10);
        return ExtendedToDouble(bytes);
    }
    case vaDouble:
        ReadValue();
        return ReadLE<double>();
    default:
        // Integers are accepted as floats. ReadInteger rejects every other type.
        return ReadInteger();
    }
}

float TReader::ReadSingle()
{
    if (NextValue() != vaSingle) return static_cast<float>(ReadInteger());
    ReadValue();
    return ReadLE<float>();
}

Currency TReader::ReadCurrency()
{
    // An integer in the stream is passed to Currency's constructor; only vaCurrency carries the
    // raw 64-bit value used by FromVal.
    if (NextValue() != vaCurrency) return Currency(ReadInteger());
    ReadValue();
    return Currency::FromVal(ReadLE<int64_t>());
}

double TReader::ReadDate()
{
    if (NextValue() != vaDate) return ReadInteger();
    ReadValue();
    return ReadLE<double>();
}

UnicodeString TReader::ReadString()
{
    TValueType type = NextValue();
    int length;
    switch (type)
    {
    case vaString:
        ReadValue();
        // A short string has a one-byte length, so at most 255 bytes, which the buffer can always
        // supply through Read.
        length = ReadLE<uint8_t>();
        break;
    case vaLString:
    case vaUTF8String:
        ReadValue();
        length = CheckedLength(ReadLE<int32_t>(), 1);
        break;
    case vaWString:
    {
        ReadValue();
        // Counted in 16-bit units, so CheckedLength doubles the byte requirement.
        length = CheckedLength(ReadLE<int32_t>(), 2);
        std::u16string text(static_cast<size_t>(length), u'\0');
        for (int i = 0; i < length; ++i)
            text[static_cast<size_t>(i)] = static_cast<char16_t>(ReadLE<uint16_t>());
        return UnicodeString(std::move(text));
    }
    default:
        SkipValue();
        PropValueError();
    }
    std::string bytes(static_cast<size_t>(length), '\0');
    Read(bytes.data(), length);
    // Only vaUTF8String is decoded as UTF-8. Both vaString and vaLString go through the system
    // ANSI code page.
    if (type == vaUTF8String) return UnicodeString(pal::FromUtf8(bytes));
    return UnicodeString(pal::DecodeCodePage(pal::CP_SYSTEM_ANSI, bytes));
}

UnicodeString TReader::ReadStr()
{
    // Has no type byte of its own. This is the form used for class names, component names,
    // property paths and set members, and it is always decoded as UTF-8.
    int length = ReadLE<uint8_t>();
    std::string bytes(static_cast<size_t>(length), '\0');
    Read(bytes.data(), length);
    return UnicodeString(pal::FromUtf8(bytes));
}

UnicodeString TReader::ReadIdent()
{
    switch (NextValue())
    {
    case vaIdent:
        ReadValue();
        return ReadStr();
    case vaFalse:
        ReadValue();
        return u"False";
    case vaTrue:
        ReadValue();
        return u"True";
    case vaNil:
        ReadValue();
        return u"nil";
    case vaNull:
        ReadValue();
        return u"Null";
    default:
        SkipValue();
        PropValueError();
    }
}

char16_t TReader::ReadChar()
{
    UnicodeString s = ReadString();
    // Any string whose length is not exactly one is rejected. UnicodeString indexing is 1-based,
    // as the path walk in ReadProperty also relies on, so [1] is the only character.
    if (s.Length() != 1) PropValueError();
    return s[1];
}

bool TReader::Error(const UnicodeString& message)
{
    // Defaults to false, so with no handler assigned every error is re-raised.
    bool handled = false;
    if (OnError.Assigned()) OnError(this, message, handled);
    return handled;
}

void TReader::DefineProperty(const UnicodeString& name, const TReaderProc& readData, const TWriterProc&, bool)
{
    // DefineProperties announces every defined property, but only the one whose name matches the
    // pending m_propName (ignoring case) is read. Clearing m_propName tells ReadProperty that the
    // value was consumed.
    if (!readData || m_propName.CompareIC(name) != 0) return;
    readData(this);
    m_propName = UnicodeString();
}

void TReader::DefineBinaryProperty(const UnicodeString& name, const TStreamProc& readData, const TStreamProc&,
                                   bool)
{
    if (!readData || m_propName.CompareIC(name) != 0) return;
    if (NextValue() != vaBinary)
    {
        SkipValue();
        // The value has just been skipped, so the stream is aligned and a handler may safely let
        // reading continue. This undoes the false set by ReadProperty around DefineProperties.
        m_canHandleExcepts = true;
        PropValueError();
    }
    ReadValue();
    // The whole blob is copied into a memory stream and rewound to 0, so the callback reads its
    // data from the start without touching the reader's buffer.
    int count = CheckedLength(ReadLE<int32_t>(), 1);
    TMemoryStream data;
    data.SetSize(count);
    Read(data.Memory(), count);
    data.SetPosition(0);
    readData(&data);
    m_propName = UnicodeString();
}

uint64_t TReader::ReadSet(const pal::PropInfo* prop)
{
    ReadValue(); // vaSet
    uint64_t bits = 0;
    while (true)
    {
        UnicodeString member = ReadStr();
        if (member.IsEmpty()) break;
        auto it = std::find_if(prop->Names.begin(), prop->Names.end(),
                               [&](const UnicodeString& n) { return n.CompareIC(member) == 0; });
        // A member's bit is its index in the property's names, so only the first 64 names fit in
        // the result. An unknown member makes the rest of the set body get skipped before raising.
        if (it == prop->Names.end() || it - prop->Names.begin() >= 64)
        {
            SkipSetBody();
            PropValueError();
        }
        // For example, with names {A, B, C}, the members "C", "A" and then "" give bits 0b101 = 5.
        bits |= uint64_t(1) << (it - prop->Names.begin());
    }
    return bits;
}

void TReader::ReadPropValue(TPersistent* instance, const pal::PropInfo* prop)
{
    using pal::PropKind;
    TValueType v = NextValue();
    auto wrongKind = [this]()
    {
        SkipValue();
        PropValueError();
    };
    // Non-object properties need a setter; object properties check SetObject only in the branches
    // that assign.
    if (prop->Kind != PropKind::Object && !prop->HasSetter())
    {
        SkipValue();
        throw EReadError(u"Property is read-only");
    }
    switch (prop->Kind)
    {
    case PropKind::Integer:
        if (v == vaIdent)
        {
            UnicodeString ident = ReadIdent();
            // Identifiers for integer properties are mapped through the converter registered for
            // the property's integer type. With no type or no converter the value is invalid.
            TIdentToInt toInt = prop->IntType.IsEmpty() ? nullptr : FindIdentToInt(prop->IntType);
            int value = 0;
            if (!toInt || !toInt(ident, value)) PropValueError();
            prop->SetOrd(*instance, value);
        }
        else if (IsIntValue(v))
            prop->SetOrd(*instance, ReadInteger());
        else
            wrongKind();
        break;
    case PropKind::Int64:
        if (!IsIntValue(v) && v != vaInt64) wrongKind();
        prop->SetOrd(*instance, ReadInt64());
        break;
    case PropKind::Boolean:
    case PropKind::Enumeration:
    {
        if (v != vaIdent && v != vaFalse && v != vaTrue && v != vaNil && v != vaNull) wrongKind();
        UnicodeString ident = ReadIdent();
        const std::vector<UnicodeString> boolNames{u"False", u"True"};
        // The ordinal is the matching name's position. Boolean uses False/True, so "true" in any
        // case gives 1.
        const auto& names = prop->Kind == PropKind::Boolean ? boolNames : prop->Names;
        auto it = std::find_if(names.begin(), names.end(),
                               [&](const UnicodeString& n) { return n.CompareIC(ident) == 0; });
        if (it == names.end()) PropValueError();
        prop->SetOrd(*instance, it - names.begin());
        break;
    }
    case PropKind::Set:
        if (v != vaSet) wrongKind();
        prop->SetOrd(*instance, static_cast<int64_t>(ReadSet(prop)));
        break;
    case PropKind::Double:
    case PropKind::Extended:
        if (v != vaExtended && v != vaDouble && !IsIntValue(v)) wrongKind();
        prop->SetFloat(*instance, ReadFloat());
        break;
    case PropKind::Single:
        if (v != vaSingle && !IsIntValue(v)) wrongKind();
        prop->SetFloat(*instance, ReadSingle());
        break;
    case PropKind::DateTime:
        if (v != vaDate && !IsIntValue(v)) wrongKind();
        prop->SetFloat(*instance, ReadDate());
        break;
    case PropKind::Currency:
        if (v != vaCurrency && !IsIntValue(v)) wrongKind();
        prop->SetOrd(*instance, ReadCurrency().Val);
        break;
    case PropKind::UString:
    case PropKind::AString:
        if (v != vaString && v != vaLString && v != vaWString && v != vaUTF8String) wrongKind();
        prop->SetStr(*instance, ReadString());
        break;
    case PropKind::Object:
        if (v == vaNil)
        {
            ReadValue();
            if (!prop->SetObject) throw EReadError(u"Property is read-only");
            prop->SetObject(*instance, nullptr);
        }
        else if (v == vaCollection)
        {
            // A collection is read into the object the property already holds; the property is not
            // replaced.
            auto* collection = dynamic_cast<TCollection*>(prop->GetObject(*instance));
            if (!collection) wrongKind();
            ReadValue();
            ReadCollection(collection);
        }
        else if (v == vaIdent)
        {
            // A reference to a component of the root, by name (resolved at once).
            UnicodeString ref = ReadIdent();
            if (!prop->SetObject) throw EReadError(u"Property is read-only");
            // An identifier naming no component yet is deferred only while a root is being read
            // (m_loaded is set) and when the instance is a component, which is what a Fixup holds.
            TComponent* target = FindReference(ref);
            auto* component = dynamic_cast<TComponent*>(instance);
            if (target)
                prop->SetObject(*instance, target);
            else if (component && m_loaded)
                m_fixups.push_back(Fixup{component, prop, ref}); // a component read later
            else
                PropValueError();
        }
        else
            wrongKind();
        break;
    }
}

TComponent* TReader::FindReference(const UnicodeString& ref) const
{
    if (!m_root) return nullptr;
    // "Owner" in any case names the root itself; any other name is looked up among the root's
    // components.
    if (ref.CompareIC(u"Owner") == 0) return m_root;
    return m_root->FindComponent(ref);
}

void TReader::ResolveFixups()
{
    std::vector<Fixup> fixups;
    // The list is taken out first, so m_fixups is empty afterwards whatever the setters do.
    fixups.swap(m_fixups);
    // A reference to a component that never came stays unset.
    for (const Fixup& f : fixups)
        if (TComponent* target = FindReference(f.ref)) f.prop->SetObject(*f.instance, target);
}

void TReader::ReadProperty(TPersistent* instance)
{
    // Until the path has been read, the stream position is unknown after a failure, so such errors
    // are never offered to OnError.
    m_canHandleExcepts = false;
    UnicodeString path;
    try
    {
        path = ReadStr();
        try
        {
            TPersistent* current = instance;
            m_canHandleExcepts = true;
            int i = 1;
            int length = path.Length();
            while (true)
            {
                int start = i;
                // Splits the path on dots. Every part except the last must be an object property
                // holding a non-null object. For "Font.Size", Font is followed and then Size is
                // read on the font.
                while (i <= length && path[i] != u'.')
                    ++i;
                m_propName = path.SubString(start, i - start);
                if (i > length) break;
                const pal::PropertyTable* table = current->PublishedProperties();
                const pal::PropInfo* prop = table ? table->Find(m_propName) : nullptr;
                if (!prop)
                {
                    // Defined properties may carry dotted names of their own.
                    m_propName = path;
                    m_canHandleExcepts = false;
                    current->DefineProperties(this);
                    m_canHandleExcepts = true;
                    if (m_propName.IsEmpty()) return;
                    SkipValue();
                    throw EReadError(u"Invalid property path");
                }
                TPersistent* next = prop->Kind == pal::PropKind::Object ? prop->GetObject(*current) : nullptr;
                if (!next)
                {
                    SkipValue();
                    throw EReadError(u"Invalid property path");
                }
                current = next;
                ++i;
            }
            const pal::PropertyTable* table = current->PublishedProperties();
            const pal::PropInfo* prop = table ? table->Find(m_propName) : nullptr;
            if (prop)
                ReadPropValue(current, prop);
            else
            {
                // A defined property cannot be skipped reliably once it has started reading.
                m_canHandleExcepts = false;
                current->DefineProperties(this);
                m_canHandleExcepts = true;
                if (!m_propName.IsEmpty()) PropertyError(m_propName);
            }
        }
        catch (const std::exception& e)
        {
            // The message gets the instance's name, or its class name when it has none, and the
            // path. For example: "Error reading Button1.Font.Size: Invalid property value".
            auto* component = dynamic_cast<TComponent*>(instance);
            UnicodeString name = component ? component->Name() : UnicodeString();
            if (name.IsEmpty()) name = instance->ClassName();
            auto* ex = dynamic_cast<const Exception*>(&e);
            UnicodeString message = ex ? ex->Message() : UnicodeString(pal::FromUtf8(e.what()));
            throw EReadError(Exception::FormatMessage(u"Error reading %s.%s: %s", name.c_str(), path.c_str(),
                                                      message.c_str()));
        }
    }
    catch (const EReadError& e)
    {
        // The error is re-raised when the stream is broken, when the value's extent is unknown, or
        // when no handler sets handled. Otherwise reading goes on with the next property.
        if (m_fatal || !m_canHandleExcepts || !Error(e.Message())) throw;
    }
}

void TReader::ReadCollection(TCollection* collection)
{
    // BeginUpdate and EndUpdate stay paired on both the normal and the failing path.
    EnterNesting();
    DepthGuard guard{m_depth};
    collection->BeginUpdate();
    try
    {
        // As in the class library, an empty collection in the stream keeps the items there are.
        if (!EndOfList()) collection->Clear();
        while (!EndOfList())
        {
            // Each item gets a fresh Add; the stored number does not choose a slot.
            if (IsIntValue(NextValue())) ReadInteger(); // the item's order number, not used
            TCollectionItem* item = collection->Add();
            ReadListBegin();
            while (!EndOfList())
                ReadProperty(item);
            ReadListEnd();
        }
        ReadListEnd();
    }
    catch (...)
    {
        collection->EndUpdate();
        throw;
    }
    collection->EndUpdate();
}

void TReader::ReadData(TComponent* instance)
{
    while (!EndOfList())
        ReadProperty(instance);
    ReadListEnd();
    TComponent* oldParent = m_parent;
    TComponent* oldOwner = m_owner;
    // Children are read with the instance's child parent and owner, falling back to the root as
    // owner. The previous values are restored whether or not reading succeeds, so sibling
    // components see their own context.
    m_parent = instance->GetChildParent();
    m_owner = instance->GetChildOwner();
    if (!m_owner) m_owner = m_root;
    try
    {
        while (!EndOfList())
            ReadComponent(nullptr);
        ReadListEnd();
    }
    catch (...)
    {
        m_parent = oldParent;
        m_owner = oldOwner;
        throw;
    }
    m_parent = oldParent;
    m_owner = oldOwner;
}

TComponent* TReader::ReadComponent(TComponent* component)
{
    EnterNesting();
    DepthGuard guard{m_depth};
    TFilerFlags flags;
    int childPos = 0;
    ReadPrefix(flags, childPos);
    UnicodeString className = ReadStr();
    UnicodeString name = ReadStr();
    TComponent* result = component;
    bool created = false;
    try
    {
        if (!result)
        {
            // An existing component with the same name under the owner is reused. Only when none
            // exists is a new one created from the registered class, marked as loading before
            // SetName.
            TComponent* owner = m_owner ? m_owner : m_root;
            result = owner ? owner->FindComponent(name) : nullptr;
            if (!result)
            {
                result = FindClass(className).Create(owner);
                created = true;
                result->m_state << csLoading;
                result->SetName(name);
            }
        }
        result->m_state << csLoading << csReading;
        result->ReadState(this);
        result->m_state >> csReading;
        // Each component is listed once, so Loaded later runs once per component even when it is
        // read again.
        if (m_loaded && std::find(m_loaded->begin(), m_loaded->end(), result) == m_loaded->end())
            m_loaded->push_back(result);
    }
    catch (...)
    {
        if (created)
        {
            // A nested entry may have found this component by its name and listed it as loaded:
            // nothing about to be freed with it may stay on that list.
            if (m_loaded) std::erase_if(*m_loaded, [result](TComponent* c) { return OwnedBy(c, result); });
            result->Free();
        }
        else if (result)
            result->m_state >> csReading >> csLoading;
        throw;
    }
    return result;
}

TComponent* TReader::ReadRootComponent(TComponent* root)
{
    std::vector<TComponent*> loaded;
    TComponent* result = nullptr;
    bool created = false;
    try
    {
        ReadSignature();
        TFilerFlags flags;
        int childPos = 0;
        ReadPrefix(flags, childPos);
        if (!root)
        {
            // The class name and the component name are consecutive short strings after the
            // prefix, read in that order.
            result = FindClass(ReadStr()).Create(nullptr);
            created = true;
            result->SetName(ReadStr());
        }
        else
        {
            result = root;
            ReadStr(); // the class name of an existing root is not checked
            // An existing root is marked as loading before SetName, matching how new components
            // are named in ReadComponent.
            result->m_state << csLoading << csReading;
            result->SetName(ReadStr());
        }
        // m_loaded is set only here, which is what makes ReadPropValue defer references instead of
        // rejecting them.
        m_root = result;
        m_lookupRoot = result;
        m_owner = result;
        m_loaded = &loaded;
        loaded.push_back(result);
        result->m_state << csLoading << csReading;
        result->ReadState(this);
        // Fixups are resolved only after ReadState, so references to components that appear later
        // in the stream can be found.
        ResolveFixups();
        result->m_state >> csReading;
        // m_loaded is cleared before Loaded runs. Loaded is called in reading order, root first.
        m_loaded = nullptr;
        for (TComponent* c : loaded)
            c->Loaded();
    }
    catch (...)
    {
        // Pending fixups are dropped, and every component read so far leaves its loading states.
        // The root is freed only when it was created here.
        m_loaded = nullptr;
        m_fixups.clear();
        for (TComponent* c : loaded)
            c->m_state >> csLoading >> csReading;
        if (result) result->m_state >> csLoading >> csReading;
        if (created) result->Free();
        throw;
    }
    return result;
}
