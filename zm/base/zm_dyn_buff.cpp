/*
 * Grows the writer's scratch block with realloc and frees it on reset. A failed allocation ends
 * the process instead of returning null.
 */
#include "zm/base/zm_dyn_buff.h"

#include <cstdlib>

#include "zm/base/zm_error.h"

void Zm_Dyn_Buff::reset()
{
    std::free(data);
    data = nullptr;
    size = 0;
}

char* Zm_Dyn_Buff::make_space(unsigned n)
{
    if (size >= n) return data;
    char* p = static_cast<char*>(std::realloc(data, n));
    if (!p) dispaly_out_of_memory_and_exit();
    data = p;
    size = n;
    return data;
}
