#pragma once
// Dptr_vct: the library's growable array of pointers. The capacity grows by twice the count
// (by first_step while empty: 1, 3, 9, 27 ...); a heap that refuses ends the program.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "zm/base/zm_error.h"

template <typename T>
class Dptr_vct
{
public:
    T* items = nullptr;
    uint64_t count = 0;
    uint64_t capacity = 0;
    uint64_t first_step = 1;

    Dptr_vct() = default;
    explicit Dptr_vct(uint64_t firstStep) : first_step(firstStep ? firstStep : 1) {}
    Dptr_vct(const Dptr_vct&) = delete;
    Dptr_vct& operator=(const Dptr_vct&) = delete;
    ~Dptr_vct() { std::free(items); }

    void add(T p)
    {
        if (count >= capacity)
        {
            uint64_t grown = capacity + (count ? 2 * count : first_step);
            if (grown > SIZE_MAX / sizeof(T)) dispaly_out_of_memory_and_exit();
            T* moved = static_cast<T*>(std::realloc(items, grown * sizeof(T)));
            if (!moved) dispaly_out_of_memory_and_exit();
            std::memset(static_cast<void*>(moved + capacity), 0, (grown - capacity) * sizeof(T));
            items = moved;
            capacity = grown;
        }
        items[count++] = p;
    }
    // Forgets the items; the storage is kept.
    void clear() { count = 0; }
    T operator[](uint64_t i) const { return items[i]; }
};
