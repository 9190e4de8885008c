// Fuzzes the project container and the view-state blob readers.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/tlf_file.h"
#include "host/view_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    talmora::ViewState::Parse(data, size);

    // The process id in the name keeps fuzzing processes running side by side from sharing one
    // file; the static builds the path once.
    static const std::string path = "/tmp/fuzz_tlf_" + std::to_string(getpid()) + ".tlf";
    static const char kMagic[] = "TALMORA-TLF\n";
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        // sizeof kMagic - 1 leaves out the terminating null, so the file holds the 12 characters
        // of the magic followed by the input unchanged.
        std::fwrite(kMagic, 1, sizeof kMagic - 1, f);
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    try
    {
        talmora::TlfFile file = talmora::TlfFile::Read(path);
        for (const auto& [name, bytes] : file.entries)
            talmora::ViewState::Parse(bytes.data(), bytes.size());
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
