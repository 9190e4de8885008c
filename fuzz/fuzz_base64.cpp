// Fuzzes base64 decoding (and checks that encoding round-trips).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "zm/base/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Decoding arbitrary bytes only has to not crash; the result is released unused.
    std::unique_ptr<ZmBuff> decoded(base64_decode(data, static_cast<unsigned>(size)));
    std::unique_ptr<ZmBuff> encoded(base64_encode(data, static_cast<unsigned>(size)));
    if (!encoded) return 0;
    std::unique_ptr<ZmBuff> back(
        base64_decode(reinterpret_cast<const unsigned char*>(encoded->data), encoded->data_len));
    // Decoding the encoding must give back exactly the input. Any difference in length or bytes
    // aborts, so the fuzzer records it; for empty input the memcmp is skipped.
    if (!back || back->data_len != size || (size && std::memcmp(back->data, data, size) != 0)) std::abort();
    return 0;
}
