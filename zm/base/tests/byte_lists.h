#pragma once
// Byte layouts written out in the tests: V({'a', 1, 0xFF}).

#include <initializer_list>
#include <vector>

using Bytes = std::vector<unsigned char>;

inline Bytes V(std::initializer_list<int> l)
{
    Bytes v;
    for (int x : l)
        v.push_back(static_cast<unsigned char>(x));
    return v;
}
