// Fuzzes the BCF markup import the way the load command runs it: the input, after its first
// byte, is one topic folder's "markup.bcf" in an archive of BCF 2.1, 2.0 or 1.0 (as the first
// byte chooses), imported into the plugin's topics with the viewer absent.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "archive/file_tlf_reader.h"
#include "archive/zip_write_file.h"
#include "platform/win32/module.h"
#include "plugin/plugin.h"

namespace
{

Plugin& TheOnePlugin()
{
    static Plugin* plugin = []
    {
        const std::string folder = "/tmp/fuzz_bcf_markup_" + std::to_string(getpid());
        setenv("AMBRELON_LOCAL_APPDATA", (folder + "/local").c_str(), 1);
        setenv("AMBRELON_COMMON_APPDATA", (folder + "/common").c_str(), 1);
        static int anchor;
        auto* made = new Plugin(pal::ModuleFromAddress(&anchor));
        made->RecreateCommentFile();
        return made;
    }();
    return *plugin;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    static const std::string path = "/tmp/fuzz_bcf_markup_" + std::to_string(getpid()) + ".bcf";
    static const char* const versions[] = {"2.1", "2.0", nullptr};
    const char* version = versions[data[0] % 3];
    try
    {
        Zip_Write_File zip(UnicodeString(pal::FromUtf8(path)), true, nullptr);
        if (version)
        {
            std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Version VersionId=\"" +
                               std::string(version) + "\"/>";
            zip.begin_write_file("bcf.version");
            zip.write_file(text.data(), static_cast<unsigned>(text.size()));
        }
        zip.begin_write_file("0a1b2c3d-4e5f-4a6b-8c7d-0e1f2a3b4c5d/markup.bcf");
        zip.write_file(const_cast<uint8_t*>(data + 1), static_cast<unsigned>(size - 1));
        if (!zip.finish()) return 0;
    }
    catch (const std::exception&)
    {
        return 0;
    }
    FileTLFReader reader(UnicodeString(pal::FromUtf8(path)), u"");
    TheOnePlugin().LoadBCF(&reader);
    return 0;
}
