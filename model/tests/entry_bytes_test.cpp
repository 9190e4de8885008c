// What bytes an entry of another kind may give a picture or a view state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zlib.h>

#include "model/entry_bytes.h"
#include "platform/gfx/png_io.h"
#include "platform/testkit/picture_fixture.h"
#include "sdk/viewer_view_state.h"

namespace
{

// Copies a byte vector into the buffer type that BytesAreOfKind takes.
pal::ByteBuffer Bytes(const std::vector<uint8_t>& bytes)
{
    return pal::ByteBuffer(bytes.begin(), bytes.end());
}

// Encodes a blank 6 x 4 RGB24 cairo surface; EXPECT_TRUE reports a failed encode in the calling
// test.
std::vector<uint8_t> Png()
{
    const pal::CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 6, 4));
    std::vector<uint8_t> png;
    EXPECT_TRUE(pal::SavePngSurface(surface.get(), png));
    return png;
}

// Appends a 32-bit value most significant byte first; for example, 258 gives 00 00 01 02.
void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// A PNG made from the format's tables: an RGBA image of width x height, interlaced or not, whose
// compressed data holds `raw` bytes of zeros (rows with their filter bytes).
std::vector<uint8_t> RawPng(uint32_t width, uint32_t height, bool interlaced, size_t raw)
{
    // PNG signature bytes.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Writes length, type, body and CRC; the CRC starts after the length, covering only type and
    // body as PNG requires.
    auto chunk = [&](const char* type, const std::vector<uint8_t>& body)
    {
        Put32(png, static_cast<uint32_t>(body.size()));
        const size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), body.begin(), body.end());
        Put32(png,
              static_cast<uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
    };
    std::vector<uint8_t> header;
    Put32(header, width);
    Put32(header, height);
    // Bit depth 8, colour type 6 (RGBA), compression 0, filter 0, then the interlace flag.
    header.insert(header.end(), {8, 6, 0, 0, static_cast<uint8_t>(interlaced ? 1 : 0)});
    chunk("IHDR", header);
    const std::vector<uint8_t> rows(raw, 0);
    // compressBound sizes the buffer for the worst case; the resize then trims it to the bytes
    // compress2 reports.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::vector<uint8_t> data(size);
    EXPECT_EQ(compress2(data.data(), &size, rows.data(), static_cast<uLong>(rows.size()), 9), Z_OK);
    data.resize(size);
    chunk("IDAT", data);
    // IEND has an empty body.
    chunk("IEND", {});
    return png;
}

// A JPEG of a colour gradient through the JPEG library, baseline or progressive.
std::vector<uint8_t> Jpeg(int width, int height, bool progressive)
{
    const std::string jpeg = testkit::GradientJpeg(width, height, progressive);
    return {jpeg.begin(), jpeg.end()};
}

// The JPEG with the size its frame header announces replaced.
std::vector<uint8_t> Announcing(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height)
{
    // Scans past the start marker for a baseline (C0) or progressive (C2) frame header; the bound
    // keeps byte i + 8 inside the data.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2))
        {
            // After the marker come a two-byte length and a precision byte, so height sits at +5
            // and +6 and width at +7 and +8, big-endian.
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(height);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(width);
            return jpeg;
        }
    // No frame header was found; the bytes are returned unchanged.
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

TEST(EntryBytes, APictureDecodesAndAViewStateParses)
{
    const std::vector<uint8_t> png = Png();
    viewer::ViewState view;
    view.selected = {0x100000004};
    const std::vector<uint8_t> state = view.Serialize();
    const std::vector<uint8_t> pdf = {'%', 'P', 'D', 'F', '-', '1', '.', '4'};
    const std::vector<uint8_t> jpeg = Jpeg(40, 30, false);
    const std::vector<uint8_t> progressive = Jpeg(40, 30, true);
    // Bytes that only begin as a JPEG does: its markers around zeros.
    std::vector<uint8_t> jpegMarkers = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00};
    // Pads with zeros to 4000 bytes, then adds the end marker, so only the start and end look like
    // a JPEG.
    jpegMarkers.resize(4000, 0);
    jpegMarkers.insert(jpegMarkers.end(), {0xFF, 0xD9});
    // Rows of an RGBA image with their filter bytes; 3 x 3 interlaced: 5 + 5 + 9 + 10 + 13.
    const auto rows = [](uint32_t width, uint32_t height) { return size_t{height} * (1 + 4 * width); };
    const size_t interlacedRows = 42;
    // Kind "png" also accepts JPEGs, and extra rows beyond the image still pass. Too few bytes, or
    // an announced size the data could not fill, fail. "document" accepts a PNG and "snippet"
    // accepts the PDF start.
    const struct
    {
        const char* what;
        const char* kind;
        std::vector<uint8_t> bytes;
        bool ofKind;
    } cases[] = {
        {"a PNG", "png", png, true},
        {"a PNG cut short", "png", std::vector<uint8_t>(png.begin(), png.end() - 20), false},
        {"a PNG without its end chunk (the reader reads none)", "png",
         std::vector<uint8_t>(png.begin(), png.end() - 12), true},
        {"a PNG of whole rows", "png", RawPng(300, 200, false, rows(300, 200)), true},
        {"a PNG one row short", "png", RawPng(300, 200, false, rows(300, 199)), false},
        {"a PNG one byte short", "png", RawPng(300, 200, false, rows(300, 200) - 1), false},
        {"a PNG of a row too many", "png", RawPng(300, 200, false, rows(300, 201)), true},
        {"an interlaced PNG", "png", RawPng(3, 3, true, interlacedRows), true},
        {"an interlaced PNG one byte short", "png", RawPng(3, 3, true, interlacedRows - 1), false},
        {"a PNG announcing more rows than its data could hold", "png", RawPng(8000, 8000, false, 1000),
         false},
        {"a PNG announcing more pixels than allowed", "png", RawPng(0x7FFF, 0x7FFF, false, 1000), false},
        {"a JPEG", "png", jpeg, true},
        {"a progressive JPEG", "png", progressive, true},
        {"a JPEG cut short", "png", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() * 2 / 3),
         false},
        {"a progressive JPEG cut short", "png",
         std::vector<uint8_t>(progressive.begin(), progressive.begin() + progressive.size() * 2 / 3), false},
        {"a JPEG without its end", "png", std::vector<uint8_t>(jpeg.begin(), jpeg.end() - 2), false},
        {"a JPEG's markers around zeros", "png", jpegMarkers, false},
        {"a JPEG's start alone", "png", {0xFF, 0xD8, 0xFF}, false},
        {"a JPEG announcing more pixels than its data could hold", "png", Announcing(jpeg, 8000, 8000),
         false},
        {"a JPEG announcing more pixels than allowed", "png", Announcing(jpeg, 60000, 60000), false},
        {"a JPEG announcing a size of nothing", "png", Announcing(jpeg, 0, 30), false},
        {"a view state as a picture", "png", state, false},
        {"a file as a picture", "png", pdf, false},
        {"nothing as a picture", "png", {}, false},
        {"a view state", "vs", state, true},
        {"a view state cut short", "vs", std::vector<uint8_t>(state.begin(), state.end() - 1), false},
        {"a picture as a view state", "vs", png, false},
        {"nothing as a view state", "vs", {}, false},
        {"a picture as a document", "document", png, true},
        {"anything as a snippet", "snippet", pdf, true},
    };
    // The case label is printed with any mismatch.
    for (const auto& c : cases)
        EXPECT_EQ(BytesAreOfKind(c.kind, Bytes(c.bytes)), c.ofKind) << c.what;
}

// What the export names a picture by: the start of a JPEG, whatever follows.
TEST(EntryBytes, TheExportTellsAJpegByItsStart)
{
    const std::vector<uint8_t> jpeg = Jpeg(8, 8, false);
    EXPECT_TRUE(IsJpegPicture(jpeg.data(), jpeg.size()));
    // Three bytes are enough to count as a JPEG start, while two are not.
    EXPECT_TRUE(IsJpegPicture(jpeg.data(), 3));
    EXPECT_FALSE(IsJpegPicture(jpeg.data(), 2));
    const std::vector<uint8_t> png = Png();
    EXPECT_FALSE(IsJpegPicture(png.data(), png.size()));
}

} // namespace
