#pragma once
// One table for the handles the platform hands out (files, find searches, registry keys, GDI
// objects, windows). A handle names a slot and the slot's generation: once closed, the slot's
// generation moves on, so a stale handle fails like an invalid one even when its slot serves
// another object. Freed slots are reused oldest first, which keeps a slot's generations apart.
//
// Handle values fit in 31 bits (callers that keep a handle in an int keep it whole), are never
// 0 and never INVALID_HANDLE_VALUE, and have their two low bits clear. They are never below
// 0x10000 either: the original platform gives small integers meanings of their own where a handle
// goes (a system colour brush is COLOR_xxx + 1, HWND_BOTTOM is 1, a child window's id an HMENU).
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace pal
{

enum class HandleKind : uint8_t
{
    None,
    File,
    FindSearch,
    RegistryKey,
    GdiObject,
    Window,
    Other,
    Printer
};

class HandleTable
{
public:
    // The process's table.
    static HandleTable& Instance();

    // A new handle for object (not null) of the given kind, or null when the table is full.
    void* Add(HandleKind kind, void* object);
    // The object behind a live handle of that kind; null for a stale, invalid or foreign handle.
    void* Lookup(const void* handle, HandleKind kind) const;
    // Ends a live handle and answers its object; null (and nothing changes) when it was not live.
    void* Remove(const void* handle, HandleKind kind);
    // Live handles of one kind, oldest slot first.
    std::vector<void*> Handles(HandleKind kind) const;

    template <class T>
    T* Get(const void* handle, HandleKind kind) const
    {
        return static_cast<T*>(Lookup(handle, kind));
    }

    static constexpr uint32_t kMaxSlots = 1u << 20;

private:
    struct Slot
    {
        void* object = nullptr;
        HandleKind kind = HandleKind::None;
        uint16_t generation = 1; // never 0, so that every handle lies above 0x10000
    };
    // Decodes a handle into its slot index when the slot is live with that generation and kind.
    bool Find(const void* handle, HandleKind kind, uint32_t* index) const;
    static void* Encode(uint32_t index, uint16_t generation);

    mutable std::mutex m_mutex;
    std::vector<Slot> m_slots;
    std::deque<uint32_t> m_free;
};

} // namespace pal
