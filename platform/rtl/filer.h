#pragma once
// TFiler: the common base of the component writer and reader: the value types of the binary
// component stream, its buffer over a TStream, and the definition of non-published properties.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/rtl/object.h"
#include "platform/rtl/sysset.h"
#include "platform/rtl/ustring.h"

class TComponent;
class TPersistent;
class TReader;
class TStream;
class TWriter;

// The byte in front of every value of the stream.
enum TValueType : unsigned char
{
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
    vaDouble = 21
};

enum TFilerFlag
{
    ffInherited,
    ffChildPos,
    ffInline
};
using TFilerFlags = Set<TFilerFlag, ffInherited, ffInline>;

using TReaderProc = std::function<void(TReader* reader)>;
using TWriterProc = std::function<void(TWriter* writer)>;
using TStreamProc = std::function<void(TStream* stream)>;

// The signature at the start of a component stream.
constexpr unsigned char FilerSignature[4] = {'T', 'P', 'F', '0'};

class TFiler : public TObject
{
public:
    // bufSize: the size of the buffer between the filer and the stream (the class library uses 4096).
    TFiler(TStream* stream, int bufSize);

    // Streams a property that is not published: the writer calls writeData when hasData is set,
    // the reader calls readData when the stream holds a property of that name.
    virtual void DefineProperty(const UnicodeString& name, const TReaderProc& readData,
                                const TWriterProc& writeData, bool hasData) = 0;
    // The same for raw bytes (a vaBinary value with a 32-bit length).
    virtual void DefineBinaryProperty(const UnicodeString& name, const TStreamProc& readData,
                                      const TStreamProc& writeData, bool hasData) = 0;
    // The writer writes what it holds; the reader gives back what it read ahead.
    virtual void FlushBuffer() = 0;

    TStream* Stream() const { return m_stream; }
    TComponent* Root() const { return m_root; }
    void SetRoot(TComponent* root) { m_root = root; }
    TComponent* LookupRoot() const { return m_lookupRoot; }
    // Inherited streams (writing differences to an ancestor) are not supported: always null.
    TPersistent* Ancestor() const { return nullptr; }

protected:
    TStream* m_stream;
    std::vector<unsigned char> m_buffer;
    int m_bufPos = 0;
    int m_bufEnd = 0;
    TComponent* m_root = nullptr;
    TComponent* m_lookupRoot = nullptr;
};
