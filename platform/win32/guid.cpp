/*
 * Makes random GUIDs and converts GUIDs to and from their text form. CoCreateGuid takes 16 bytes
 * from a per-thread block that TakeRandom refills from getrandom, stamps the version and variant
 * bits and lays the bytes into the GUID fields; UuidCreate wraps it with RPC status codes.
 * GuidToRegistryText writes the 36-character uppercase form field by field, StringFromGUID2 adds
 * braces, and GuidFromText reads either form back.
 */
#include "platform/win32/guid.h"

#include <pthread.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <mutex>

const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

namespace
{

// getrandom may return fewer bytes than asked or be interrupted by a signal; both cases loop on,
// while any other error fails.
bool FillRandom(void* buffer, size_t size)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < size)
    {
        ssize_t n = getrandom(bytes + done, size - done, 0);
        if (n < 0)
        {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Random bytes are drawn from the system a block at a time, one call for 256 GUIDs (a call costs
// far more than making a GUID). A process made by fork starts with an empty block, so that it never
// hands out the bytes its parent does.
struct RandomBlock
{
    unsigned char bytes[4096];
    // used starts at the full size, so the first TakeRandom on each thread fills the block.
    size_t used = sizeof bytes;
};
thread_local RandomBlock t_random;

bool TakeRandom(unsigned char* out, size_t size)
{
    static std::once_flag hooked;
    // The fork child handler runs in the child's only thread, the one that called fork, and
    // empties that thread's block.
    std::call_once(hooked,
                   [] { pthread_atfork(nullptr, nullptr, [] { t_random.used = sizeof t_random.bytes; }); });
    RandomBlock& block = t_random;
    // When fewer than size bytes are left, the whole block is refilled and the rest dropped;
    // 16-byte requests divide 4096 evenly, so none are dropped.
    if (sizeof block.bytes - block.used < size)
    {
        if (!FillRandom(block.bytes, sizeof block.bytes)) return false;
        block.used = 0;
    }
    std::memcpy(out, block.bytes + block.used, size);
    // What was handed out is not kept.
    std::memset(block.bytes + block.used, 0, size);
    block.used += size;
    return true;
}

constexpr char16_t kHex[] = u"0123456789ABCDEF";

// Zero-padded, most significant digit first: 0x2A with 4 digits gives "002A".
void AppendHex(std::u16string& out, unsigned long long value, int digits)
{
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kHex[(value >> shift) & 0xF];
}

// -1 marks a character that is not a hex digit, which makes GuidFromText fail.
int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

} // namespace

HRESULT CoCreateGuid(GUID* guid)
{
    if (!guid) return E_INVALIDARG;
    unsigned char bytes[16];
    if (!TakeRandom(bytes, sizeof bytes)) return E_FAIL;
    // bytes[7] becomes the high byte of Data3, so the version nibble leads Data3's text: bytes
    // 0x12 and 0x4A give Data3 0x4A12, written "4A12".
    bytes[7] = static_cast<unsigned char>((bytes[7] & 0x0F) | 0x40); // version 4 in Data3
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    std::memcpy(&guid->Data1, bytes, 4);
    std::memcpy(&guid->Data2, bytes + 4, 2);
    guid->Data3 = static_cast<WORD>(bytes[6] | (bytes[7] << 8));
    std::memcpy(guid->Data4, bytes + 8, 8);
    return S_OK;
}

RPC_STATUS UuidCreate(UUID* uuid)
{
    // A null pointer is reported as RPC_S_OUT_OF_MEMORY, like any failure of CoCreateGuid.
    if (!uuid) return RPC_S_OUT_OF_MEMORY;
    return CoCreateGuid(uuid) == S_OK ? RPC_S_OK : RPC_S_OUT_OF_MEMORY;
}

int StringFromGUID2(const GUID& guid, LPWSTR buffer, int size)
{
    const std::u16string text = u"{" + pal::GuidToRegistryText(guid) + u"}";
    // size counts characters; the braced text needs 39 with the terminator, and 39 is returned, or
    // 0 when it does not fit.
    if (!buffer || size < static_cast<int>(text.size()) + 1) return 0;
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return static_cast<int>(text.size()) + 1;
}

namespace pal
{

// Data1, Data2 and Data3 are written as numbers and Data4 byte by byte, giving groups of
// 8-4-4-4-12 digits.
std::u16string GuidToRegistryText(const GUID& guid)
{
    std::u16string out;
    out.reserve(36);
    AppendHex(out, guid.Data1, 8);
    out += u'-';
    AppendHex(out, guid.Data2, 4);
    out += u'-';
    AppendHex(out, guid.Data3, 4);
    out += u'-';
    AppendHex(out, guid.Data4[0], 2);
    AppendHex(out, guid.Data4[1], 2);
    out += u'-';
    for (int i = 2; i < 8; ++i)
        AppendHex(out, guid.Data4[i], 2);
    return out;
}

bool GuidFromText(std::u16string_view text, GUID* guid)
{
    // A braced 38-character form is unwrapped first; any other text must be the bare 36
    // characters.
    if (text.size() == 38 && text.front() == u'{' && text.back() == u'}') text = text.substr(1, 36);
    if (text.size() != 36 || text[8] != u'-' || text[13] != u'-' || text[18] != u'-' || text[23] != u'-')
        return false;
    unsigned char bytes[16];
    size_t pos = 0;
    for (unsigned char& byte : bytes)
    {
        // pos steps over a dash when it lands on one, so 16 digit pairs and 4 dashes use all 36
        // characters.
        if (pos == 8 || pos == 13 || pos == 18 || pos == 23) ++pos;
        int hi = HexValue(text[pos]);
        int lo = HexValue(text[pos + 1]);
        if (hi < 0 || lo < 0) return false;
        byte = static_cast<unsigned char>(hi * 16 + lo);
        pos += 2;
    }
    // With a null guid the text is only checked.
    if (guid)
    {
        // Bytes go in most significant first, the order GuidToRegistryText writes them, so
        // "00112233-..." gives Data1 0x00112233.
        guid->Data1 = (DWORD(bytes[0]) << 24) | (DWORD(bytes[1]) << 16) | (DWORD(bytes[2]) << 8) | bytes[3];
        guid->Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
        guid->Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
        std::memcpy(guid->Data4, bytes + 8, 8);
    }
    return true;
}

} // namespace pal
