/*
 * Hands out pointer-sized handles for objects by packing a slot index and that slot's generation
 * into one value, and checks them back under one mutex. Add takes a slot, preferring the oldest
 * freed one once enough are free, and encodes it. Lookup and Remove decode through Find, which
 * accepts a handle only when index, kind and generation all match. Remove moves the generation on,
 * so earlier handles for that slot stop matching.
 */
#include "platform/win32/handle_table.h"

namespace pal
{

namespace
{
// Layout of a handle value: bits 2-21 the slot index + 1, bits 22-30 the generation (never 0).
constexpr unsigned kIndexShift = 2;
constexpr unsigned kIndexBits = 20;
constexpr unsigned kGenerationShift = kIndexShift + kIndexBits;
constexpr uint32_t kGenerationMask = (1u << 9) - 1;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
} // namespace

HandleTable& HandleTable::Instance()
{
    // Allocated and never deleted, so the table is still there for code that runs during static
    // destruction.
    static HandleTable* table = new HandleTable; // lives as long as any handle may
    return *table;
}

void* HandleTable::Encode(uint32_t index, uint16_t generation)
{
    // Index 0 with generation 1 gives (1 << 22) | (1 << 2) = 0x400004. The +1 keeps the index
    // field nonzero, so a zero field in Find marks a value Encode never made.
    const uintptr_t value =
        (uintptr_t(generation & kGenerationMask) << kGenerationShift) | (uintptr_t(index + 1) << kIndexShift);
    return reinterpret_cast<void*>(value);
}

bool HandleTable::Find(const void* handle, HandleKind kind, uint32_t* index) const
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    // Rejects null, values with either low bit set and anything with bit 31 or above, none of
    // which Encode produces.
    if (value == 0 || (value & 3) || value >> 31) return false;
    const uint32_t slotPlusOne = (value >> kIndexShift) & kIndexMask;
    if (slotPlusOne == 0 || slotPlusOne > m_slots.size()) return false;
    const Slot& slot = m_slots[slotPlusOne - 1];
    if (!slot.object || slot.kind != kind) return false;
    if ((slot.generation & kGenerationMask) != ((value >> kGenerationShift) & kGenerationMask)) return false;
    *index = slotPlusOne - 1;
    return true;
}

void* HandleTable::Add(HandleKind kind, void* object)
{
    if (!object || kind == HandleKind::None) return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    uint32_t index;
    if (!m_free.empty() && (m_free.size() > 64 || m_slots.size() >= kMaxSlots - 1))
    {
        // Reuse only once a few slots are free, so a just-closed handle stays stale for a while.
        index = m_free.front();
        m_free.pop_front();
    }
    else if (m_slots.size() < kMaxSlots - 1)
    {
        // New slots stop at kMaxSlots - 1, so index + 1 always fits the 20-bit index field.
        index = uint32_t(m_slots.size());
        m_slots.emplace_back();
    }
    else
    {
        return nullptr;
    }
    Slot& slot = m_slots[index];
    slot.object = object;
    slot.kind = kind;
    return Encode(index, slot.generation);
}

void* HandleTable::Lookup(const void* handle, HandleKind kind) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    uint32_t index;
    return Find(handle, kind, &index) ? m_slots[index].object : nullptr;
}

void* HandleTable::Remove(const void* handle, HandleKind kind)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    uint32_t index;
    if (!Find(handle, kind, &index)) return nullptr;
    Slot& slot = m_slots[index];
    void* object = slot.object;
    slot.object = nullptr;
    slot.kind = HandleKind::None;
    slot.generation = uint16_t(slot.generation % kGenerationMask + 1); // 1 to 511, never 0
    m_free.push_back(index);
    return object;
}

std::vector<void*> HandleTable::Handles(HandleKind kind) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<void*> out;
    // Each handle is rebuilt from the slot's current generation, so it equals the value Add
    // returned for that live object.
    for (uint32_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].object && m_slots[i].kind == kind) out.push_back(Encode(i, m_slots[i].generation));
    return out;
}

} // namespace pal
