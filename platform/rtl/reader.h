#pragma once
// TReader: reads the class library's binary component stream into components and persistent
// objects. Property errors (an unknown property, a value of the wrong kind, a setter that
// raises) skip the property's value and go to OnError; a handler that sets handled lets the
// reading go on with the next property. A damaged or truncated stream ends the reading with
// EReadError; what was read before stays set.

#include <cstdint>
#include <vector>

#include "platform/rtl/closure.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/published.h"
#include "platform/rtl/ustring.h"

class TCollection;

using TReaderError = Closure<void(TReader* reader, const UnicodeString& message, bool& handled)>;

class TReader : public TFiler
{
public:
    TReader(TStream* stream, int bufSize);
    // Gives back to the stream what was read ahead (the stream ends right after the last value read).
    ~TReader() override;

    void DefineProperty(const UnicodeString& name, const TReaderProc& readData, const TWriterProc& writeData,
                        bool hasData) override;
    void DefineBinaryProperty(const UnicodeString& name, const TStreamProc& readData,
                              const TStreamProc& writeData, bool hasData) override;
    void FlushBuffer() override;

    int64_t Position();
    void SetPosition(int64_t position);
    // Exactly count bytes or EReadError "Stream read error".
    void Read(void* buffer, int count);

    TValueType ReadValue();
    TValueType NextValue();
    bool EndOfList();
    // Reads the type byte when it is value; otherwise skips the value and raises EReadError.
    void CheckValue(TValueType value);
    void SkipValue();

    void ReadSignature();
    void ReadPrefix(TFilerFlags& flags, int& childPos);
    void ReadListBegin() { CheckValue(vaList); }
    void ReadListEnd() { CheckValue(vaNull); }
    int ReadInteger();
    int64_t ReadInt64();
    bool ReadBoolean();
    // vaExtended (10 bytes), vaDouble or an integer.
    double ReadFloat();
    float ReadSingle();
    Currency ReadCurrency();
    double ReadDate();
    // vaString, vaLString (system code page), vaWString (UTF-16) or vaUTF8String.
    UnicodeString ReadString();
    UnicodeString ReadWideString() { return ReadString(); }
    UnicodeString ReadStr();
    // vaIdent, or vaFalse/vaTrue/vaNil/vaNull as "False", "True", "nil", "Null".
    UnicodeString ReadIdent();
    char16_t ReadChar();

    void ReadCollection(TCollection* collection);
    // Reads a child component (created through the class registry when its owner has none of
    // that name) or into component.
    TComponent* ReadComponent(TComponent* component);
    // Reads the stream's root into root (its class name in the stream is ignored), or into a new
    // component of the registered class when root is null. Loaded is called on every component
    // read once the whole stream is in. A failure clears the loading state and raises.
    TComponent* ReadRootComponent(TComponent* root);
    void ReadData(TComponent* instance);
    void ReadProperty(TPersistent* instance);

    TComponent* Owner() const { return m_owner; }
    void SetOwner(TComponent* owner) { m_owner = owner; }
    TComponent* Parent() const { return m_parent; }
    void SetParent(TComponent* parent) { m_parent = parent; }

    // Offers message to OnError; true when a handler set handled.
    virtual bool Error(const UnicodeString& message);
    TReaderError OnError;

private:
    void FillBuffer();
    template <class T>
    T ReadLE();
    // A length read from the stream that the rest of the stream can actually hold.
    int CheckedLength(int64_t length, int unitSize);
    [[noreturn]] void PropValueError();
    [[noreturn]] void PropertyError(const UnicodeString& name);
    [[noreturn]] void FatalError(const UnicodeString& message);
    void ReadPropValue(TPersistent* instance, const pal::PropInfo* prop);
    uint64_t ReadSet(const pal::PropInfo* prop);
    void SkipSetBody();
    void SkipProperty();
    void EnterNesting();

    TComponent* m_owner = nullptr;
    TComponent* m_parent = nullptr;
    UnicodeString m_propName;
    bool m_canHandleExcepts = false;
    // Set once the stream cannot be followed any more (ended early, unknown value type).
    bool m_fatal = false;
    int m_depth = 0;
    std::vector<TComponent*>* m_loaded = nullptr;
    // References to components not read yet, set once the whole root is in.
    struct Fixup
    {
        TComponent* instance;
        const pal::PropInfo* prop;
        UnicodeString ref;
    };
    std::vector<Fixup> m_fixups;
    TComponent* FindReference(const UnicodeString& ref) const;
    void ResolveFixups();
};
