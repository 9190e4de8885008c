// Fuzzes PNG and BMP loading: TPngImage and TBitmap from a stream, TPicture from a file; the
// checks whether bytes are a picture (a PNG, a JPEG), and a JPEG decoded into a surface.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/jpeg_io.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/png_image.h"
#include "platform/gfx/png_io.h"
#include "platform/rtl/memory_stream.h"

namespace
{

template <class T>
void LoadFrom(const uint8_t* data, size_t size)
{
    TMemoryStream stream;
    stream.Write(data, static_cast<int>(size));
    stream.SetPosition(0);
    try
    {
        T image;
        image.LoadFromStream(&stream);
    }
    catch (const std::exception&)
    {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 22)) return 0;
    LoadFrom<TPngImage>(data, size);
    LoadFrom<TBitmap>(data, size);
    pal::PngDecodes(data, size);
    pal::JpegDecodes(data, size);
    pal::LoadJpegSurface(data, size);

    static const std::string pid = std::to_string(getpid());
    for (const char* ext : {".png", ".bmp"})
    {
        std::string path = "/tmp/fuzz_pic_" + pid + ext;
        if (FILE* f = std::fopen(path.c_str(), "wb"))
        {
            std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
        try
        {
            TPicture picture;
            picture.LoadFromFile(UnicodeString(path.c_str()));
        }
        catch (const std::exception&)
        {
        }
    }
    return 0;
}
