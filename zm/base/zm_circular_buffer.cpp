/*
 * Implements a fixed-size ring of pointers: push_head moves head on and stores, pop_tail reads at
 * tail and moves it on, and only count tells full from empty. Every operation holds the optional
 * lock through guard.
 */
#include "zm/base/zm_circular_buffer.h"

// head starts one slot before tail, so the first push wraps to slot 0. Example: capacity 4 gives
// head 3, and the first push stores at (3+1)%4 = 0.
Zm_Circular_Buffer::Zm_Circular_Buffer(unsigned capacity, bool use_lock)
    : capacity(capacity), slots(std::make_unique<void*[]>(capacity)), head(capacity - 1), use_lock(use_lock)
{
}

std::unique_lock<std::mutex> Zm_Circular_Buffer::guard()
{
    return use_lock ? std::unique_lock<std::mutex>(lock) : std::unique_lock<std::mutex>();
}

bool Zm_Circular_Buffer::is_empty()
{
    auto held = guard();
    return count == 0;
}

bool Zm_Circular_Buffer::is_full()
{
    auto held = guard();
    return static_cast<uint32_t>(count) == capacity;
}

bool Zm_Circular_Buffer::push_head(void* item)
{
    auto held = guard();
    if (static_cast<uint32_t>(count) >= capacity) return false;
    head = (head + 1) % capacity;
    slots[head] = item;
    ++count;
    return true;
}

void* Zm_Circular_Buffer::pop_tail()
{
    auto held = guard();
    if (count <= 0) return nullptr;
    void* item = slots[tail];
    tail = (tail + 1) % capacity;
    --count;
    return item;
}

void Zm_Circular_Buffer::set_end_of_buffer()
{
    auto held = guard();
    end_of_buffer = true;
}

bool Zm_Circular_Buffer::get_end_of_buffer()
{
    auto held = guard();
    return end_of_buffer;
}
