#pragma once
// The floors the BCF exchange is measured against: what zlib, libxml2, libpng and libjpeg alone
// need for the same entries of an archive, with nothing of the plugin.

// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

#include <jpeglib.h>
#include <libxml/parser.h>
#include <minizip/unzip.h>
#include <png.h>
#include <zlib.h>

#include "platform/rtl/codepage.h"
#include "platform/win32/kernel.h"
#include "platform/win32/safe_replace.h"

namespace bench
{

inline bool EndsWith(const std::string& name, const char* ending)
{
    const size_t length = std::strlen(ending);
    return name.size() >= length && name.compare(name.size() - length, std::string::npos, ending) == 0;
}

inline bool IsXml(const std::string& name)
{
    for (const char* ending : {".bcf", ".bcfv", ".bcfp", ".version", ".xsd"})
        if (EndsWith(name, ending)) return true;
    return false;
}

// Calls visit(name, bytes) for every entry, read whole with its CRC checked; answers the
// entries read.
template <class Visit>
size_t ForEachEntry(const std::string& path, Visit visit)
{
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) return 0;
    size_t entries = 0;
    std::vector<char> bytes;
    for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip))
    {
        char name[512] = {};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        bytes.resize(info.uncompressed_size);
        if (unzOpenCurrentFile(zip) != UNZ_OK) break;
        const int read =
            bytes.empty() ? 0 : unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        if (unzCloseCurrentFile(zip) != UNZ_OK || read != static_cast<int>(bytes.size())) break;
        if (!visit(std::string(name), bytes)) break;
        ++entries;
    }
    unzClose(zip);
    return entries;
}

inline bool IsPngBytes(std::string_view bytes)
{
    return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

inline bool IsJpegBytes(std::string_view bytes)
{
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

struct PngSource
{
    const std::string* bytes;
    size_t at;
};

inline void ReadPngSource(png_structp png, png_bytep out, size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->bytes->size() - source->at) png_error(png, "cut short");
    std::memcpy(out, source->bytes->data() + source->at, length);
    source->at += length;
}

// Every row inflated and unfiltered by libpng into one row buffer, nothing after the image read.
inline bool PngRowsDecode(png_structp png, png_infop info, PngSource& source, std::vector<png_byte>& row)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &source, ReadPngSource);
    png_read_info(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    row.resize(png_get_rowbytes(png, info));
    const png_uint_32 height = png_get_image_height(png, info);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, row.data(), nullptr);
    return true;
}

inline void FailPng(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

inline void IgnorePngWarning(png_structp, png_const_charp) {}

inline bool PngDecodes(const std::string& bytes)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailPng, IgnorePngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    PngSource source{&bytes, 0};
    std::vector<png_byte> row;
    const bool decoded = info && PngRowsDecode(png, info, source, row);
    png_destroy_read_struct(&png, &info, nullptr);
    return decoded;
}

struct JpegFailure
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

[[noreturn]] inline void JpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

inline void IgnoreJpegMessage(j_common_ptr) {}

// Every coefficient decoded by libjpeg; the cheapest output (fast inverse DCT, no smoothing or
// fancy upsampling) into one band of rows.
inline bool JpegScanlinesDecode(jpeg_decompress_struct& info, JpegFailure& failure, const std::string& bytes)
{
    if (setjmp(failure.jump)) return false;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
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

inline bool JpegDecodes(const std::string& bytes)
{
    jpeg_decompress_struct info{};
    JpegFailure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = JpegErrorExit;
    failure.manager.output_message = IgnoreJpegMessage;
    jpeg_create_decompress(&info);
    const bool decoded = JpegScanlinesDecode(info, failure, bytes);
    jpeg_destroy_decompress(&info);
    return decoded;
}

// Threads that may decode pictures beside the caller during an import, at most, and the fewest
// pictures worth one (as the import's picture check has them).
constexpr size_t kPictureWorkers = 4;
constexpr size_t kPicturesPerWorker = 8;

// Whether every picture decodes: spread over as many threads as the import's check may use
// (fewer than two: on the caller alone).
inline bool PicturesDecode(const std::vector<const std::string*>& pictures)
{
    const size_t workers = std::min(
        {kPictureWorkers, size_t{pal::UsableProcessorCount()}, pictures.size() / kPicturesPerWorker});
    std::vector<char> decoded(pictures.size(), 0);
    auto decode = [&](size_t first, size_t step)
    {
        for (size_t i = first; i < pictures.size(); i += step)
            decoded[i] = IsJpegBytes(*pictures[i]) ? JpegDecodes(*pictures[i]) : PngDecodes(*pictures[i]);
    };
    if (workers < 2)
        decode(0, 1);
    else
    {
        std::vector<std::thread> threads;
        for (size_t worker = 0; worker < workers; ++worker)
            threads.emplace_back(decode, worker, workers);
        for (std::thread& thread : threads)
            thread.join();
    }
    return std::all_of(decoded.begin(), decoded.end(), [](char ok) { return ok != 0; });
}

// The import's floor: every entry inflated and CRC-checked, the XML ones parsed, then every
// distinct picture (equal bytes once) decoded whole; 0 when one does not.
inline size_t ImportFloor(const std::string& path)
{
    std::unordered_set<std::string> distinct;
    std::vector<const std::string*> pictures;
    const size_t entries = ForEachEntry(path,
                                        [&](const std::string& name, const std::vector<char>& bytes)
                                        {
                                            if (IsXml(name))
                                            {
                                                xmlDocPtr document = xmlReadMemory(
                                                    bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                                    nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
                                                if (!document) return false;
                                                xmlFreeDoc(document);
                                                return true;
                                            }
                                            const std::string_view view(bytes.data(), bytes.size());
                                            if (!IsPngBytes(view) && !IsJpegBytes(view)) return true;
                                            const auto [at, added] = distinct.emplace(view);
                                            if (added) pictures.push_back(&*at);
                                            return true;
                                        });
    return PicturesDecode(pictures) ? entries : 0;
}

struct Entry
{
    std::string name;
    std::vector<char> bytes;
};

// The export's floor: the same bytes, each entry with its CRC, deflated on its own at zlib's
// default level (pictures only copied: they do not shrink), written to a file that replaces the
// previous one as safely as a save does (flushed to disk, then renamed over it). `replace` gets
// the milliseconds of that last step.
inline bool ExportFloor(const std::vector<Entry>& entries, const std::string& path, double& replace)
{
    pal::SafeReplace file(pal::FromUtf8(path));
    if (!file.Ok()) return false;
    std::vector<unsigned char> out, packed;
    auto put = [&](const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        out.insert(out.end(), bytes, bytes + size);
        if (out.size() < (1u << 20)) return true;
        const bool written = file.Write(out.data(), out.size());
        out.clear();
        return written;
    };
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    bool ok = true;
    for (const Entry& entry : entries)
    {
        const std::vector<char>& data = entry.bytes;
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
        ok = put(&crc, sizeof crc) && ok;
        if (EndsWith(entry.name, ".png"))
        {
            ok = put(data.data(), data.size()) && ok;
            continue;
        }
        deflateReset(&stream);
        packed.resize(deflateBound(&stream, data.size()));
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = static_cast<uInt>(data.size());
        stream.next_out = packed.data();
        stream.avail_out = static_cast<uInt>(packed.size());
        ok = deflate(&stream, Z_FINISH) == Z_STREAM_END && ok;
        ok = put(packed.data(), stream.total_out) && ok;
    }
    deflateEnd(&stream);
    ok = (out.empty() || file.Write(out.data(), out.size())) && ok;
    const auto start = std::chrono::steady_clock::now();
    ok = file.Commit() && ok;
    replace = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return ok;
}

} // namespace bench
