#pragma once
// Zm_Circular_Buffer: a bounded ring of pointers from a producer to a consumer, with an optional
// lock and an end-of-stream flag. It holds the pointers only and never frees the items. A consumer
// polls pop_tail and stops when it gets null and get_end_of_buffer is true.

#include <cstdint>
#include <memory>
#include <mutex>

class Zm_Circular_Buffer
{
public:
    const uint32_t capacity;
    std::unique_ptr<void*[]> slots;
    int32_t count = 0;
    uint32_t tail = 0; // slot of the oldest item
    uint32_t head;     // slot of the newest item
    const bool use_lock;
    bool end_of_buffer = false;
    // Taken for the whole body of every operation when use_lock is set.
    std::mutex lock;

    Zm_Circular_Buffer(unsigned capacity, bool use_lock);
    Zm_Circular_Buffer(const Zm_Circular_Buffer&) = delete;
    Zm_Circular_Buffer& operator=(const Zm_Circular_Buffer&) = delete;

    bool is_empty();
    bool is_full();
    // False when full: an item is never overwritten.
    bool push_head(void* item);
    // Null when empty.
    void* pop_tail();
    void set_end_of_buffer();
    bool get_end_of_buffer();

private:
    std::unique_lock<std::mutex> guard();
};
