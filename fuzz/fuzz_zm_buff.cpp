// Fuzzes ZmBuff's readers over an arbitrary borrowed block: the first bytes choose the readers.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zm/base/zm_buff.h"
#include "zm/base/zm_str.h"

namespace
{

// Applies one reader chosen by op % 24; only case 20 uses the rest of the byte, asking get_mem for
// op / 24 bytes, so op 236 gives case 20 and 9 bytes.
void ReadOne(ZmBuff& b, uint8_t op)
{
    // Static targets for the two length-prefixed setters, kept off the stack and reused across
    // calls.
    static char16_t wide[65536];
    static char narrow[65536];
    switch (op % 24)
    {
    case 0:
        b.get_bool();
        break;
    case 1:
        b.get_char();
        break;
    case 2:
        b.get_ushort();
        break;
    case 3:
        b.get_int();
        break;
    case 4:
        b.get_uint64();
        break;
    case 5:
        b.get_double();
        break;
    case 6:
        b.get_cstr();
        break;
    case 7:
        std::free(b.dup_cstr());
        break;
    case 8:
        b.get_wstr();
        break;
    case 9:
    {
        UnicodeString s;
        b.set_wide_str(&s);
        break;
    }
    case 10:
        b.get_wide_str(u"def");
        break;
    case 11:
        b.get_len_cstr();
        break;
    case 12:
        std::free(b.dup_len_cstr());
        break;
    case 13:
        b.set_len_cstr(narrow);
        break;
    case 14:
        b.get_len_wstr();
        break;
    case 15:
        std::free(b.dup_len_wstr());
        break;
    case 16:
        b.set_len_wstr(wide);
        break;
    case 17:
    {
        ZmStr s;
        b.set_zm_str(&s);
        break;
    }
    case 18:
    {
        ZmStr s;
        b.set_zm_str(&s, "def");
        break;
    }
    case 19:
    {
        ZmBuff sub;
        b.set_sub_buff(&sub);
        break;
    }
    case 20:
        b.get_mem(op / 24);
        break;
    case 21:
    {
        AnsiString s;
        b.set_ansi_str(&s);
        break;
    }
    case 22:
    {
        Zm_Short_Date d{};
        b.set_zm_date(&d);
        break;
    }
    default:
        b.get_guid(zm::Guid{});
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    // One to sixteen readers: a first byte of 35 gives 35 % 16 + 1 = 4, chosen by data[1] to
    // data[4], and the block starts at data[5].
    size_t ops = data[0] % 16 + 1;
    if (size < 1 + ops) return 0;
    // The vector is declared before b, so the borrowed block outlives the buffer that points into
    // it.
    std::vector<char> block(data + 1 + ops, data + size);
    ZmBuff b;
    b.set_ext_buffer(block.data(), static_cast<unsigned>(block.size()));
    for (size_t i = 0; i < ops; ++i)
    {
        try
        {
            // A reader that runs short may throw ZmReadException; it is dropped and the next op
            // still runs on the same buffer.
            ReadOne(b, data[1 + i]);
        }
        catch (const ZmReadException&)
        {
        }
        // Whatever the readers did, the bytes left must never exceed the block's size; otherwise
        // the run aborts as a finding.
        if (b.remaining() > block.size()) std::abort();
    }
    return 0;
}
