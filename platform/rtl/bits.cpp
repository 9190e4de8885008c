/*
 * A range-checked bit set on a std::vector<bool>. Every bad index or size goes through BitsError,
 * which throws EBitsError; reads never grow the set.
 */
#include "platform/rtl/bits.h"

#include "platform/rtl/exceptions.h"

namespace
{
[[noreturn]] void BitsError()
{
    throw EBitsError(u"Bits index out of range");
}
} // namespace

void TBits::SetSize(int size)
{
    if (size < 0 || size > MaxSize) BitsError();
    // Growing fills the new bits with false; shrinking drops the tail.
    m_bits.resize(size, false);
}

bool TBits::Bits(int index) const
{
    if (index < 0 || index >= Size()) BitsError();
    return m_bits[index];
}

void TBits::SetBits(int index, bool value)
{
    if (index < 0 || index >= MaxSize) BitsError();
    // Writing index 5 of a 3-bit set grows it to 6 and leaves bits 3 and 4 clear.
    if (index >= Size()) SetSize(index + 1);
    m_bits[index] = value;
}

int TBits::OpenBit() const
{
    for (int i = 0; i < Size(); ++i)
        if (!m_bits[i]) return i;
    return Size();
}
