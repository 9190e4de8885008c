// ZmBuff's transfers to and from files (zmfl) and memory-buffered files (mmsm).

#include <cstring>

#include "zm/base/binary_io.h"
#include "zm/base/mmsm.h"
#include "zm/base/zm_buff.h"
#include "zm/base/zmfl.h"

void ZmBuff::add_file_name(const UnicodeString& path)
{
    check_owned();
    int h = zmfl_open(path.c_str(), ZMFL_O_RDONLY, 0);
    if (h < 0) return;
    uint32_t length = zmfl_filelength(h);
    if (length)
    {
        grow_by(length);
        int got = zmfl_read(h, data + data_len, length);
        // Only what was really read counts (the file may have shrunk since it was measured).
        if (got > 0) data_len += static_cast<uint32_t>(got);
    }
    zmfl_close(h);
}

void ZmBuff::get_file_name(const UnicodeString& path)
{
    int h = zmfl_open(path.c_str(), ZMFL_O_WRONLY | ZMFL_O_CREAT, 0);
    if (h < 0) return;
    if (zmfl_write(h, data, data_len) == static_cast<int>(data_len))
    {
        // The file ends with the buffer: a longer old file must not keep its tail.
        zmfl_chsize(h, data_len);
    }
    zmfl_close(h);
}

int ZmBuff::zmfl_write_len_buff(int h)
{
    uint32_t n = data_len;
    zmfl_write(h, &n, 4);
    return zmfl_write(h, data, n);
}

bool ZmBuff::zmfl_read_len_buff(int h)
{
    check_owned();
    uint32_t n = 0;
    if (zmfl_read(h, &n, 4) != 4) return false;
    data_len = 0;
    // A length beyond the rest of the file is damage: nothing is allocated for it.
    uint32_t length = zmfl_filelength(h);
    uint32_t pos = zmfl_tell(h);
    bool fits = pos != 0xFFFFFFFF && pos <= length && n <= length - pos;
    if (fits && n >= capacity) resize_block(static_cast<uint64_t>(capacity) + n);
    read_pos = data;
    if (!fits) return false;
    if (n && zmfl_read(h, data, n) != static_cast<int>(n)) return false;
    data_len = n;
    return true;
}

bool ZmBuff::std_write_len_buff(int h)
{
    bool done = std_write_uint32(h, data_len);
    // An empty buffer has no block: the length alone is the whole record.
    if (!data_len) return done;
    return std_write_buffer(h, data, data_len);
}

bool ZmBuff::std_read_len_buff(int h)
{
    check_owned();
    bool ok = true;
    uint32_t n = std_read_uint32(h, &ok);
    if (!ok) return false;
    data_len = 0;
    // A length beyond the rest of the file is damage: nothing is allocated for it.
    uint64_t length = mmsm_filelength(h);
    uint64_t pos = mmsm_lseek(h, 0, 1);
    bool fits = pos <= length && n <= length - pos;
    if (fits && n >= capacity) resize_block(static_cast<uint64_t>(capacity) + n);
    read_pos = data;
    if (!fits) return false;
    if (n && !std_read_buffer(h, data, n)) return false;
    data_len = n;
    return true;
}

bool ZmBuff::std_read_mem_len_buff(int h)
{
    const unsigned char* at = mmsm_get_mem_buff(h, 4);
    if (!at) return false;
    uint32_t n;
    std::memcpy(&n, at, 4);
    unsigned char* block = mmsm_get_mem_buff(h, n);
    if (!block) return false;
    set_ext_buffer(reinterpret_cast<char*>(block), n);
    return true;
}
