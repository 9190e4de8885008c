#pragma once
// Zm_Dyn_Buff: a scratch block that only grows (the XML writer formats into it).

#include <cstdint>

class Zm_Dyn_Buff
{
public:
    uint32_t size = 0; // bytes allocated
    char* data = nullptr;

    Zm_Dyn_Buff() = default;
    Zm_Dyn_Buff(const Zm_Dyn_Buff&) = delete;
    Zm_Dyn_Buff& operator=(const Zm_Dyn_Buff&) = delete;
    ~Zm_Dyn_Buff() { reset(); }

    void reset();
    // The block with room for at least n bytes; the content up to the old size is kept.
    char* make_space(unsigned n);
};
