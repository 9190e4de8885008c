// Fuzzes the component stream reader: arbitrary bytes read into a component with properties of
// every kind, a collection and a string list. The first byte chooses the error handling.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_settings.h"
#include "platform/rtl/memory_stream.h"
#include "platform/rtl/reader.h"

namespace
{

struct SkipErrors
{
    void OnError(TReader*, const UnicodeString&, bool& handled) { handled = true; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RegisterFuzzClasses();
    if (size < 1) return 0;
    const bool skip = data[0] & 1;
    TMemoryStream stream;
    stream.WriteBuffer(data + 1, static_cast<int>(size - 1));
    stream.SetPosition(0);
    TObjectPtr<TFuzzSettings<TComponent>> root = MakeOwned<TFuzzSettings<TComponent>>(nullptr);
    SkipErrors handler;
    try
    {
        TReader reader(&stream, 4096);
        if (skip) reader.OnError = TReaderError(&handler, &SkipErrors::OnError);
        reader.ReadRootComponent(root.get());
    }
    catch (const Exception&)
    {
        // A damaged stream ends in an exception of the class library: that is the contract.
    }
    return 0;
}
