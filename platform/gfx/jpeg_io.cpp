#include "platform/gfx/jpeg_io.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>

#include <csetjmp>
#include <cstring>

#include <jpeglib.h>

#include <bit>

namespace pal
{

namespace
{

// Every block of an image is coded in at least one bit of a Huffman-coded scan (its DC value), and
// a component sampled at a quarter has a block for 256 pixels: no image has more pixels than this
// for each byte (with room to spare), so a header announcing more is refused undecoded.
constexpr long long kPixelsPerByte = 4096;
// Progressive scans each pass over the image's blocks, at a cost of a few bits: more than this many
// is no picture any tool writes, only time spent.
constexpr int kMaxScans = 100;
// What the decoder may allocate (a progressive image keeps its coefficients whole).
constexpr long kMaxMemory = 512L << 20;

struct Failure
{
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void Fail(j_common_ptr info, const char* message)
{
    auto* failure = reinterpret_cast<Failure*>(info->err);
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    std::longjmp(failure->jump, 1);
}

// The library's errors jump back to the caller, never exit().
[[noreturn]] void ErrorExit(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    Fail(info, message);
}

// A warning is damaged data that the library would paper over (data cut short is filled in, a
// corrupt segment skipped): the bytes are no whole picture. Trace messages are dropped.
void EmitMessage(j_common_ptr info, int level)
{
    if (level < 0) ErrorExit(info);
}

void OutputMessage(j_common_ptr) {}

void CountScans(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) Fail(info, "too many scans");
}

// Everything the decode touches lives outside the function that holds the jump: nothing is
// clobbered by it.
struct Decode
{
    jpeg_decompress_struct info;
    Failure failure;
    jpeg_progress_mgr progress;
    const unsigned char* data;
    size_t size;
    long long maxPixels;
    // Why the image is refused before decoding, when it is.
    const char* refused;
    // Where the pixels go when they are wanted (null: only checked); owned by the caller.
    bool wantPixels;
    cairo_surface_t* surface;
};

// Cairo's RGB24 is a native-endian 32-bit xRGB word per pixel.
constexpr J_COLOR_SPACE kSurfaceColorSpace =
    std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;

bool DecodeScanlines(Decode& decode)
{
    jpeg_decompress_struct& info = decode.info;
    if (setjmp(decode.failure.jump)) return false;
    jpeg_mem_src(&info, decode.data, static_cast<unsigned long>(decode.size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        Fail(reinterpret_cast<j_common_ptr>(&info), "no image");
    const long long pixels = static_cast<long long>(info.image_width) * info.image_height;
    if (pixels == 0 || pixels > decode.maxPixels)
        decode.refused = "JPEG image too large";
    else if (info.arith_code)
        // Arithmetic coding has no least bits per block, so no bound on pixels per byte.
        decode.refused = "arithmetic-coded JPEG image";
    else if (pixels > static_cast<long long>(decode.size) * kPixelsPerByte)
        decode.refused = "damaged JPEG image: too little data for its size";
    else if (decode.wantPixels && (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK))
        decode.refused = "CMYK JPEG image: no colours for a screen";
    if (decode.refused) return false;
    info.progress = &decode.progress;
    if (decode.wantPixels)
    {
        info.out_color_space = kSurfaceColorSpace;
        jpeg_start_decompress(&info);
        decode.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(info.output_width),
                                                    static_cast<int>(info.output_height));
        if (cairo_surface_status(decode.surface) != CAIRO_STATUS_SUCCESS)
            Fail(reinterpret_cast<j_common_ptr>(&info), "no memory for the image");
        unsigned char* pixels = cairo_image_surface_get_data(decode.surface);
        const auto stride = static_cast<size_t>(cairo_image_surface_get_stride(decode.surface));
        while (info.output_scanline < info.output_height)
        {
            JSAMPROW row = pixels + stride * info.output_scanline;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        cairo_surface_mark_dirty(decode.surface);
        return true;
    }
    // Every coefficient is still decoded; what is left out only shapes the pixels.
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    info.do_block_smoothing = FALSE;
    jpeg_start_decompress(&info);
    const JDIMENSION rows = static_cast<JDIMENSION>(info.rec_outbuf_height);
    JSAMPARRAY buffer = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                  info.output_width * info.output_components, rows);
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, buffer, rows);
    jpeg_finish_decompress(&info);
    return true;
}

// Decodes the bytes whole; into `surface` when one is asked for.
bool DecodeJpeg(const void* data, size_t size, std::string* error, long long maxPixels,
                CairoSurfacePtr* surface)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (!data || size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
    {
        if (error) *error = "not a JPEG image";
        return false;
    }
    Decode decode{};
    decode.data = bytes;
    decode.size = size;
    decode.maxPixels = maxPixels;
    decode.wantPixels = surface != nullptr;
    decode.info.err = jpeg_std_error(&decode.failure.manager);
    decode.failure.manager.error_exit = ErrorExit;
    decode.failure.manager.emit_message = EmitMessage;
    decode.failure.manager.output_message = OutputMessage;
    decode.progress.progress_monitor = CountScans;
    if (setjmp(decode.failure.jump))
    {
        if (error) *error = std::string("damaged JPEG image: ") + decode.failure.message;
        return false;
    }
    jpeg_create_decompress(&decode.info);
    decode.info.mem->max_memory_to_use = kMaxMemory;
    const bool decoded = DecodeScanlines(decode);
    jpeg_destroy_decompress(&decode.info);
    CairoSurfacePtr pixels(decode.surface);
    if (!decoded && error)
        *error = decode.refused ? std::string(decode.refused)
                                : std::string("damaged JPEG image: ") + decode.failure.message;
    if (decoded && surface) *surface = std::move(pixels);
    return decoded;
}

} // namespace

bool JpegDecodes(const void* data, size_t size, std::string* error, long long maxPixels)
{
    return DecodeJpeg(data, size, error, maxPixels, nullptr);
}

CairoSurfacePtr LoadJpegSurface(const void* data, size_t size, std::string* error, long long maxPixels)
{
    CairoSurfacePtr surface;
    DecodeJpeg(data, size, error, maxPixels, &surface);
    return surface;
}

} // namespace pal
