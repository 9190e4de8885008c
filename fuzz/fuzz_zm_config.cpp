// Fuzzes the settings loader: an arbitrary settings document read into a settings component.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_settings.h"
#include "zm/base/zm_buff.h"
#include "zm/base/zm_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (log_level_set(0, false, false), true);
    (void)quiet;
    RegisterFuzzClasses();
    // No file name: nothing is read from or written to disk.
    TObjectPtr<TFuzzSettings<ZM_config>> settings = MakeOwned<TFuzzSettings<ZM_config>>(UnicodeString());
    ZmBuff document;
    document.cpy(data, static_cast<unsigned>(size));
    settings->load_config(&document);
    return 0;
}
