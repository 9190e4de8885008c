/*
 * Checks and converts PNG data. PngDecodes walks the chunks itself to read the announced size and
 * count the compressed bytes, refuses sizes over the limits or beyond what deflate could expand
 * those bytes to, then has libpng inflate every row into one reused buffer. LoadPngSurface runs
 * the same checks before allocating, decodes straight BGRA through libpng's simplified API and
 * premultiplies it into a cairo ARGB32 surface. Saving reverses this: it unpremultiplies into
 * straight BGRA and writes through png_image_write_to_memory. libpng errors return through longjmp
 * to a setjmp in the function that set it.
 */
#include "platform/gfx/png_io.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "platform/gfx/device_context.h"

namespace pal
{

namespace
{
void SetError(std::string* error, const std::string& message)
{
    if (error) *error = message;
}
} // namespace

namespace
{

// PNG stores lengths and sizes big-endian: bytes 00 00 00 0D give 13.
uint32_t BigEndian32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// What the chunks before the pixels announce, read without libpng.
struct PngHeaders
{
    uint32_t width = 0, height = 0;
    int bitsPerPixel = 0;
    bool interlaced = false;
    // The compressed image data: every IDAT chunk's bytes.
    uint64_t compressed = 0;
};

// The headers of the bytes that follow the signature, or a message: the header chunk first, then
// every chunk up to the last of the image data within the bytes (what follows it, the reader
// never reads).
std::optional<PngHeaders> ReadPngHeaders(const uint8_t* bytes, size_t size, std::string* error)
{
    PngHeaders headers;
    bool imageData = false;
    // Each chunk is a 4-byte length, a 4-byte type, its data and a 4-byte CRC, hence 12 + length.
    // Because every length is checked to fit, `at` never passes `size`.
    for (size_t at = 8;; at += 12 + static_cast<size_t>(BigEndian32(bytes + at)))
    {
        // Without an end chunk the decoder decides.
        if (at == size && at > 8) return headers;
        // The 12-byte check comes first, so the length is only read when four bytes are there, and
        // `size - at - 12` cannot wrap below zero.
        if (size - at < 12 || BigEndian32(bytes + at) > size - at - 12)
        {
            SetError(error, "damaged PNG image: cut short");
            return std::nullopt;
        }
        const uint32_t length = BigEndian32(bytes + at);
        const std::string_view type(reinterpret_cast<const char*>(bytes) + at + 4, 4);
        const uint8_t* body = bytes + at + 8;
        // The first chunk must be a 13-byte IHDR, and IHDR may appear nowhere else.
        if ((at == 8) != (type == "IHDR") || (at == 8 && length != 13))
        {
            SetError(error, "damaged PNG image: no header first");
            return std::nullopt;
        }
        if (at == 8)
        {
            headers.width = BigEndian32(body);
            headers.height = BigEndian32(body + 4);
            // IHDR data: width, height, then bit depth at byte 8, colour type at 9 and interlace
            // method at 12.
            const int depth = body[8], colorType = body[9];
            // Samples per pixel by colour type: grey and palette index 1, RGB 3, grey with alpha
            // 2, RGBA 4. Colour type 6 at depth 8 gives 32 bits per pixel.
            const int channels = colorType == 0 || colorType == 3 ? 1
                                 : colorType == 2                 ? 3
                                 : colorType == 4                 ? 2
                                 : colorType == 6                 ? 4
                                                                  : 0;
            if (channels == 0 || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16))
            {
                SetError(error, "damaged PNG image: unknown pixel format");
                return std::nullopt;
            }
            headers.bitsPerPixel = channels * depth;
            // Any nonzero interlace method is taken as interlaced.
            headers.interlaced = body[12] != 0;
        }
        else if (type == "IDAT")
        {
            // Summed over every IDAT chunk, for the deflate bound in SizesFit.
            headers.compressed += length;
            imageData = true;
        }
        else if (imageData || type == "IEND")
            return headers;
    }
}

// The decompressed bytes the rows take (a filter byte each), per interlace pass.
uint64_t RawImageBytes(const PngHeaders& headers)
{
    // One filter byte plus the packed pixel bytes per row, e.g. width 10 at 24 bits gives 1 + 30 =
    // 31 bytes, times 5 rows is 155. A pass with no columns adds nothing, not even filter bytes.
    auto bytes = [&](uint64_t width, uint64_t height)
    { return width == 0 ? 0 : height * (1 + (width * headers.bitsPerPixel + 7) / 8); };
    if (!headers.interlaced) return bytes(headers.width, headers.height);
    // Adam7 passes as {first column, first row, column step, row step}.
    static constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                          {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& [x, y, dx, dy] : kPasses)
    {
        // The columns of a pass rounded up: width 10 in the pass starting at column 4 with step 8
        // has (10 - 4 + 7) / 8 = 1 column.
        const uint64_t width =
            headers.width > static_cast<uint32_t>(x) ? (headers.width - x + dx - 1) / dx : 0;
        const uint64_t height =
            headers.height > static_cast<uint32_t>(y) ? (headers.height - y + dy - 1) / dy : 0;
        total += bytes(width, height);
    }
    return total;
}

// Deflate gives at most 258 bytes for two bits of code (a match of the longest length at the
// nearest distance): no stream is more than 1032 times as large as its compressed bytes.
constexpr uint64_t kDeflateRatio = 1032;

// Whether the sizes the headers announce are allowed and could be held by the compressed data.
bool SizesFit(const PngHeaders& headers, long long maxPixels, std::string* error)
{
    // The width and height caps are the ones DecodeRows passes to png_set_user_limits, so both
    // refuse the same images. The product is taken in long long, so two 32-bit sizes cannot
    // overflow it.
    if (headers.width == 0 || headers.height == 0 ||
        static_cast<long long>(headers.width) * headers.height > maxPixels || headers.width > 0x7FFF ||
        headers.height > 0x7FFF * 16)
    {
        SetError(error, "PNG image too large");
        return false;
    }
    // E.g. 1000 x 1000 RGB at 8 bits, non-interlaced, needs 1000 * 3001 = 3,001,000 raw bytes, so
    // at least 2908 compressed bytes.
    if (RawImageBytes(headers) > headers.compressed * kDeflateRatio)
    {
        SetError(error, "damaged PNG image: too little data for its size");
        return false;
    }
    return true;
}

struct MemorySource
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// Feeds libpng from memory. A read past the end raises png_error, which reaches FailDecode and
// jumps back to DecodeRows.
void ReadFromMemory(png_structp png, png_bytep out, size_t length)
{
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (length > source->size - source->at) png_error(png, "cut short");
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

// The error pointer is the string PngDecodes passed in when creating the read struct. The message
// is stored before the jump because nothing after it runs.
void FailDecode(png_structp png, png_const_charp message)
{
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

// Warnings are dropped and decoding goes on; only errors refuse the image.
void IgnoreWarning(png_structp, png_const_charp) {}

// Everything the decode touches lives outside the function that holds the jump: nothing is
// clobbered by it.
struct RowDecode
{
    png_structp png;
    png_infop info;
    MemorySource source;
    // From the headers read earlier, not from libpng.
    uint32_t height;
    // Sized from the headers read earlier; DecodeRows checks that libpng's row fits before any row
    // is read into it.
    std::vector<png_byte> row;
};

// Each row through libpng (inflated and unfiltered, without transformations) into one buffer; as
// the reader, nothing after the image is read.
bool DecodeRows(RowDecode& decode)
{
    // setjmp returns nonzero when FailDecode jumps here, after any libpng error.
    if (setjmp(png_jmpbuf(decode.png))) return false;
    png_set_read_fn(decode.png, &decode.source, ReadFromMemory);
    png_set_user_limits(decode.png, 0x7FFF, 0x7FFF * 16);
    png_read_info(decode.png, decode.info);
    // The number of passes libpng asks for: every row is read once in each pass.
    const int passes = png_set_interlace_handling(decode.png);
    png_read_update_info(decode.png, decode.info);
    // The headers were read twice, once by ReadPngHeaders and once by libpng; a wider row than the
    // buffer holds is refused before anything is written.
    if (png_get_rowbytes(decode.png, decode.info) > decode.row.size())
        png_error(decode.png, "rows larger than announced");
    for (int pass = 0; pass < passes; ++pass)
        for (uint32_t y = 0; y < decode.height; ++y)
            png_read_row(decode.png, decode.row.data(), nullptr);
    return true;
}

} // namespace

bool BeginsAsPng(const void* data, size_t size)
{
    // Compares the eight signature bytes; null or shorter data is not a PNG.
    return data && size >= 8 && png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) == 0;
}

bool PngDecodes(const void* data, size_t size, std::string* error, long long maxPixels)
{
    // Cheap checks come first: signature, chunk walk and size bounds all run before libpng
    // allocates anything.
    if (!BeginsAsPng(data, size))
    {
        SetError(error, "not a PNG image");
        return false;
    }
    const std::optional<PngHeaders> headers = ReadPngHeaders(static_cast<const uint8_t*>(data), size, error);
    if (!headers || !SizesFit(*headers, maxPixels, error)) return false;
    std::string message;
    RowDecode decode{
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, FailDecode, IgnoreWarning),
        nullptr,
        {static_cast<const uint8_t*>(data), size},
        headers->height,
        std::vector<png_byte>((static_cast<size_t>(headers->width) * headers->bitsPerPixel + 7) / 8)};
    // With no read struct, info stays null and the same out-of-memory path below is taken.
    if (decode.png) decode.info = png_create_info_struct(decode.png);
    if (!decode.info)
    {
        png_destroy_read_struct(&decode.png, nullptr, nullptr);
        SetError(error, "out of memory for the PNG image");
        return false;
    }
    const bool decoded = DecodeRows(decode);
    // Runs on success and failure alike, freeing both structures.
    png_destroy_read_struct(&decode.png, &decode.info, nullptr);
    if (!decoded) SetError(error, "damaged PNG image: " + message);
    return decoded;
}

CairoSurfacePtr LoadPngSurface(const void* data, size_t size, std::string* error, long long maxPixels)
{
    if (!BeginsAsPng(data, size))
    {
        SetError(error, "not a PNG image");
        return nullptr;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // The simplified API reads the header itself; on failure it leaves its reason in
    // image.message.
    if (!png_image_begin_read_from_memory(&image, data, size))
    {
        SetError(error, std::string("damaged PNG image: ") + image.message);
        return nullptr;
    }
    // A file too short for the rows it announces is refused before pixels are allocated.
    const std::optional<PngHeaders> headers = ReadPngHeaders(static_cast<const uint8_t*>(data), size, error);
    if (!headers || !SizesFit(*headers, maxPixels, error))
    {
        png_image_free(&image);
        return nullptr;
    }
    // Straight (unpremultiplied) alpha, in the byte order of cairo's pixels.
    image.format = PNG_FORMAT_BGRA;
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    {
        png_image_free(&image);
        SetError(error, "out of memory for the PNG image");
        return nullptr;
    }
    const int stride = cairo_image_surface_get_stride(surface.get());
    // Decoded into a tightly packed buffer of width * 4 bytes per row, because the surface's
    // stride may be wider.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), width * 4, nullptr))
    {
        SetError(error, std::string("damaged PNG image: ") + image.message);
        png_image_free(&image);
        return nullptr;
    }
    // Straight alpha to cairo's premultiplied alpha.
    cairo_surface_flush(surface.get());
    unsigned char* out = cairo_image_surface_get_data(surface.get());
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* src = pixels.data() + static_cast<size_t>(y) * width * 4;
        uint8_t* dst = out + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x, src += 4, dst += 4)
        {
            const unsigned a = src[3];
            // Rounded premultiplication: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            dst[0] = static_cast<uint8_t>((src[0] * a + 127) / 255);
            dst[1] = static_cast<uint8_t>((src[1] * a + 127) / 255);
            dst[2] = static_cast<uint8_t>((src[2] * a + 127) / 255);
            dst[3] = static_cast<uint8_t>(a);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

CairoSurfacePtr LoadPngFile(const UnicodeString& fileName, std::string* error, long long maxPixels)
{
    std::ifstream in(fileName.utf8(), std::ios::binary);
    if (!in)
    {
        SetError(error, "cannot open " + fileName.utf8());
        return nullptr;
    }
    // PNG compresses at most about 1000:1; a file larger than that bound is refused unread.
    in.seekg(0, std::ios::end);
    const auto length = static_cast<long long>(in.tellg());
    // tellg gives -1 when it fails, which is refused. The cap is four bytes per allowed pixel plus
    // 1 MiB: 257 MiB for 1 << 26 pixels.
    if (length < 0 || length > maxPixels * 4 + (1 << 20))
    {
        SetError(error, "PNG file too large");
        return nullptr;
    }
    in.seekg(0);
    std::vector<char> bytes(static_cast<size_t>(length));
    in.read(bytes.data(), length);
    if (!in)
    {
        SetError(error, "cannot read " + fileName.utf8());
        return nullptr;
    }
    return LoadPngSurface(bytes.data(), bytes.size(), error, maxPixels);
}

namespace
{
// Converts an image surface of ARGB32 or RGB24 into straight BGRA rows of width * 4 bytes; any
// other surface or format gives false.
bool Encode(cairo_surface_t* surface, png_image& image, std::vector<uint8_t>& pixels)
{
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    cairo_surface_flush(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
    const int width = cairo_image_surface_get_width(surface),
              height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data || width <= 0 || height <= 0) return false;
    const bool alpha = format == CAIRO_FORMAT_ARGB32;
    pixels.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* src = data + static_cast<ptrdiff_t>(y) * stride;
        uint8_t* dst = pixels.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, src += 4, dst += 4)
        {
            // RGB24 has no alpha, so it counts as 255 and colours pass unchanged: (c * 255 + 127)
            // / 255 is c.
            const unsigned a = alpha ? src[3] : 255;
            for (int c = 0; c < 3; ++c)
                dst[c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (src[c] * 255u + a / 2) / a));
            dst[3] = static_cast<uint8_t>(a);
        }
    }
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_BGRA; // opaque surfaces are written with alpha 255
    return true;
}
} // namespace

bool SavePngSurface(cairo_surface_t* surface, std::vector<uint8_t>& out)
{
    png_image image;
    std::vector<uint8_t> pixels;
    if (!Encode(surface, image, pixels)) return false;
    png_alloc_size_t size = 0;
    // The first call, with no buffer, only reports the size needed. A stride of 0 lets libpng use
    // width times channels.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return false;
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) return false;
    // Trimmed to the size the second call reports as written.
    out.resize(size);
    return true;
}

bool SavePngFile(cairo_surface_t* surface, const UnicodeString& fileName)
{
    std::vector<uint8_t> bytes;
    if (!SavePngSurface(surface, bytes)) return false;
    // An existing file is truncated; failing to open it shows in the stream state returned below.
    std::ofstream outFile(fileName.utf8(), std::ios::binary | std::ios::trunc);
    outFile.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(outFile);
}

bool SaveDCAsPng(HDC hdc, const UnicodeString& fileName)
{
    DeviceContext* dc = LookupDC(hdc);
    // An unknown DC handle gives false without touching the file.
    return dc && SavePngFile(dc->Surface(), fileName);
}

bool SaveBitmapAsPng(HBITMAP bitmap, const UnicodeString& fileName)
{
    auto b = LookupAs<GdiBitmap>(bitmap);
    // An unknown bitmap handle gives false without touching the file.
    return b && SavePngFile(b->m_surface.get(), fileName);
}

} // namespace pal
