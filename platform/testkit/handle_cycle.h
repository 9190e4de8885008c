#pragma once
// Test support for stale handles: opens and closes handles until the platform's handle table
// (and the allocator) have handed freed slots and addresses out again.

#include <gtest/gtest.h>

#include <vector>

// Opens rounds handles with open(), closing every other one with close() at once; each must
// differ from the stale handle. Answers the handles left open (the caller closes them).
template <class Handle, class Open, class Close>
std::vector<Handle> CycleHandles(Handle stale, Open open, Close close, int rounds = 200)
{
    std::vector<Handle> live;
    for (int i = 0; i < rounds; ++i)
    {
        const Handle h = open();
        EXPECT_NE(h, stale);
        if (i % 2)
            live.push_back(h);
        else
            close(h);
    }
    return live;
}
