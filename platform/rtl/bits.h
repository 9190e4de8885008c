#pragma once
// TBits: a growable array of bits.

#include <vector>

#include "platform/rtl/object.h"

class TBits : public TObject
{
public:
    int Size() const { return static_cast<int>(m_bits.size()); }
    // EBitsError "Bits index out of range" for a negative or absurd size.
    void SetSize(int size);
    // Reading past the end or a negative index raises EBitsError; writing past the end grows.
    bool Bits(int index) const;
    void SetBits(int index, bool value);
    bool operator[](int index) const { return Bits(index); }
    // Index of the first clear bit (Size when every bit is set).
    int OpenBit() const;

    // Larger sets are refused rather than allocated.
    static constexpr int MaxSize = 1 << 28;

private:
    std::vector<bool> m_bits;
};
