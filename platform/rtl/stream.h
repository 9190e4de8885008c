#pragma once
// TStream: the class library's abstract byte stream, with the component streaming entry points.

#include <cstdint>

#include "platform/rtl/object.h"

class TComponent;

enum TSeekOrigin
{
    soBeginning = 0,
    soCurrent = 1,
    soEnd = 2
};

// The older word-sized origins of Seek(int, unsigned short).
constexpr unsigned short soFromBeginning = 0;
constexpr unsigned short soFromCurrent = 1;
constexpr unsigned short soFromEnd = 2;

class TStream : public TObject
{
public:
    // Reads or writes up to count bytes at the position and returns how many moved.
    virtual int Read(void* buffer, int count) = 0;
    virtual int Write(const void* buffer, int count) = 0;
    // Moves the position and returns the new one.
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    int Seek(int offset, unsigned short origin)
    {
        return static_cast<int>(Seek(static_cast<int64_t>(offset), static_cast<TSeekOrigin>(origin)));
    }

    int64_t Position() { return Seek(int64_t(0), soCurrent); }
    void SetPosition(int64_t position) { Seek(position, soBeginning); }
    int64_t Size() { return GetSize(); }
    // Not every stream can be resized: the base raises EStreamError.
    virtual void SetSize(int64_t newSize);

    // Exactly count bytes or EReadError "Stream read error" / EWriteError "Stream write error".
    void ReadBuffer(void* buffer, int count);
    void WriteBuffer(const void* buffer, int count);

    // Copies count bytes from source's position; count 0 copies the whole source from its start.
    // Returns the number of bytes copied; a short source raises EReadError.
    int64_t CopyFrom(TStream* source, int64_t count);

    // Component streaming in the class library's binary format ("TPF0").
    void WriteComponent(TComponent* instance);
    // Only a null ancestor is supported (no inherited streams): the same as WriteComponent.
    void WriteDescendent(TComponent* instance, TComponent* ancestor);
    // Reads a component into instance (or a new one of the stream's registered class when
    // instance is null) and returns it.
    TComponent* ReadComponent(TComponent* instance);

protected:
    virtual int64_t GetSize();
};
