// Fuzzes the memory-buffered file readers and the ZM_HEADER readers: an arbitrary file opened as a
// plain, memory or container image, with and without a header check. The first byte chooses how.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "zm/base/mmsm.h"
#include "zm/base/zm_header.h"

namespace
{

const std::u16string& FilePath()
{
    static const std::u16string path = []
    {
        const std::string narrow = "/tmp/fuzz_mmsm_" + std::to_string(getpid()) + ".zm";
        return std::u16string(narrow.begin(), narrow.end());
    }();
    return path;
}

void ReadAll(int h)
{
    unsigned char chunk[4096];
    const uint64_t length = mmsm_filelength(h);
    mmsm_lseek(h, 0, SEEK_SET);
    for (uint64_t done = 0; done < length;)
    {
        const int got = mmsm_read(h, chunk, sizeof chunk);
        if (got <= 0) break;
        done += static_cast<uint64_t>(got);
    }
    mmsm_get_file_buffer(h, length);
    mmsm_get_mem_buff(h, 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A bomb that inflates past the cap must fail; a smaller cap keeps the runs quick.
    mmsm_image_limit = 64u << 20;
    if (size < 1) return 0;
    const std::u16string& path = FilePath();
    {
        const std::string narrow(path.begin(), path.end());
        FILE* f = std::fopen(narrow.c_str(), "wb");
        if (!f) return 0;
        std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    }
    const int kind = 1 + (data[0] % 3);
    const int mode = (data[0] >> 2) & 3;
    const int testFlags = (data[0] >> 4) & 7;
    if (data[0] & 0x80)
    {
        const int h = mmsm_open(path.c_str(), kind, 0x8000, 0x180);
        if (h >= 0)
        {
            ReadAll(h);
            mmsm_close(h);
        }
        return 0;
    }
    ZM_HEADER header;
    const int h = mmsm_open_zm_file(path.c_str(), kind, mode, &header, testFlags, 0, 0);
    if (h >= 0)
    {
        ReadAll(h);
        ZM_HEADER again;
        get_zm_header(h, &again, 0, 0);
        read_zm_header_desc(h, &again);
        std::free(strdup_full_header_description(&again));
        close_zm_file(h);
    }
    ZMFL_HDR_STRING text;
    zmfl_get_zm_header_desc(path.c_str(), text);
    ZM_HEADER other;
    get_zm_header(path.c_str(), &other, testFlags, 0);
    return 0;
}
