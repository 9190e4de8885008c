// The class library's graphics: colours, fonts, canvases, bitmaps, PNG images and image lists.

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "platform/gfx/font_engine.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/imglist.h"
#include "platform/gfx/png_io.h"
#include "platform/rtl/component.h"
#include "platform/rtl/ident_map.h"
#include "platform/rtl/memory_stream.h"

namespace
{

// A component that publishes one Font property, so the streaming tests can write a TFont with
// WriteComponent and read it back with ReadComponent. The holder owns its font for its whole life,
// and the setter copies into that font instead of taking the pointer.
class TFontHolder : public TComponent
{
public:
    explicit TFontHolder(TComponent* owner) : TComponent(owner) {}
    static const pal::PropertyTable& StaticProperties()
    {
        using P = pal::Publish<TFontHolder>;
        // The table is built once, on first call, and chains to TComponent's table, so the
        // inherited properties stream as well as Font.
        static const pal::PropertyTable table(
            &TComponent::StaticProperties(), {P::Object(u"Font", &TFontHolder::Font, &TFontHolder::SetFont)});
        return table;
    }
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    TFont* Font() const { return m_font.get(); }
    // Assign copies the given font's settings into the owned object and does not keep f, so Font()
    // keeps returning the same pointer.
    void SetFont(TFont* f) { m_font->Assign(f); }

private:
    // Created together with the holder, so Font() is never null for a live holder.
    std::unique_ptr<TFont> m_font = std::make_unique<TFont>();
};

// Builds one PNG chunk: a 4-byte big-endian data length, the 4-letter type, the data, then a
// big-endian CRC-32 over the type and data. An empty chunk such as IEND comes out as 12 bytes.
std::vector<uint8_t> Chunk(const char* type, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out;
    const uint32_t n = static_cast<uint32_t>(data.size());
    // Shifts of 24, 16, 8 and 0 emit the most significant byte first, as PNG needs.
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<uint8_t>(n >> s));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // Seeding crc32 with 0 starts a fresh checksum, and the second call continues it, so the CRC
    // covers type and data but not the length.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<uint8_t>(crc >> s));
    return out;
}

// A PNG of the given size from the format's own tables: signature, IHDR (8-bit RGBA), IDAT of
// the given compressed rows, IEND.
std::vector<uint8_t> MakePng(uint32_t width, uint32_t height, const std::vector<uint8_t>& idat)
{
    // The fixed eight-byte PNG signature that every reader checks first.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {width, height})
        for (int s = 24; s >= 0; s -= 8)
            ihdr.push_back(static_cast<uint8_t>(v >> s));
    // After width and height come bit depth 8 and colour type 6 (RGBA), then compression, filter
    // and interlace methods, all 0.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    for (const auto& c : {Chunk("IHDR", ihdr), Chunk("IDAT", idat), Chunk("IEND", {})})
        png.insert(png.end(), c.begin(), c.end());
    return png;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw)
{
    // compressBound gives the worst-case output size; compress then lowers size to the bytes
    // actually written, and resize trims to that. The output is a zlib stream, the form IDAT
    // carries.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(size);
    compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    out.resize(size);
    return out;
}

} // namespace

// A system colour keeps its index in the low byte with 0xFF in the high byte, and ColorToRGB
// resolves it through GetSysColor. Plain colours are COLORREF values with red in the low byte, and
// clNone passes through unchanged.
TEST(Colors, SystemColoursResolveThroughTheTable)
{
    EXPECT_EQ(ColorToRGB(clBtnFace), static_cast<int>(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);
    EXPECT_EQ(ColorToRGB(clNone), 0x1FFFFFFF);
    EXPECT_EQ(static_cast<unsigned>(clBtnFace), 0xFF00000Fu);
}

// Known colours print as their names and others as "$" with eight hex digits. Parsing ignores
// case, accepts "$" hex and decimal ("255" is red, the low byte), and throws EConvertError for
// unknown names or a bare "$".
TEST(Colors, IdentifiersAndStrings)
{
    EXPECT_EQ(ColorToString(clBlack), u"clBlack");
    EXPECT_EQ(ColorToString(clBtnFace), u"clBtnFace");
    EXPECT_EQ(ColorToString(static_cast<TColor>(0x123456)), u"$00123456");
    EXPECT_EQ(StringToColor(u"clwindowtext"), clWindowText);
    EXPECT_EQ(StringToColor(u"$00FF0000"), clBlue);
    EXPECT_EQ(StringToColor(u"255"), clRed);
    EXPECT_THROW(StringToColor(u"clNoSuch"), EConvertError);
    EXPECT_THROW(StringToColor(u"$"), EConvertError);
    // The same TColor-to-identifier converter is found by type name, the way streaming finds it.
    TIntToIdent toIdent = FindIntToIdent(u"TColor");
    ASSERT_NE(toIdent, nullptr);
    UnicodeString s;
    EXPECT_TRUE(toIdent(clHighlight, s));
    EXPECT_EQ(s, u"clHighlight");
}

// The height is minus the size scaled from 72 to 96 dpi: 8 * 96 / 72 = 10.67 gives -11, and 10
// gives 13.33, so -13. Setting the same size again does not fire OnChange.
TEST(Fonts, SizeAndHeightAt96DpiAndChangeNotification)
{
    TFont f;
    EXPECT_EQ(f.Name(), u"Tahoma");
    EXPECT_EQ(f.Height(), -11);
    EXPECT_EQ(f.Size(), 8);
    int changes = 0;
    f.OnChange = [&](TObject*) { ++changes; };
    f.SetSize(10);
    EXPECT_EQ(f.Height(), -13);
    f.SetSize(10);
    EXPECT_EQ(changes, 1);
    HFONT first = f.Handle();
    f.SetStyle(TFontStyles() << fsBold);
    EXPECT_EQ(changes, 2);
    // Changing the style makes the font produce a handle whose LOGFONT carries the bold weight and
    // the current height.
    HFONT second = f.Handle();
    LOGFONTW lf;
    ASSERT_EQ(GetObjectW(second, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfHeight, -13);
    (void)first;
    TFont g;
    // Assign copies size and style into a separate font.
    g.Assign(&f);
    EXPECT_EQ(g.Size(), 10);
    EXPECT_TRUE(g.Style().Contains(fsBold));
}

// Size 12 is written and comes back as height -16 (12 * 96 / 72 = 16), while the colour keeps its
// system-colour identity.
TEST(Fonts, PublishedForStreaming)
{
    std::unique_ptr<TFontHolder> a(make<TFontHolder>(nullptr));
    a->SetName(u"Holder");
    a->Font()->SetName(u"Arial");
    a->Font()->SetColor(clBtnText);
    a->Font()->SetSize(12);
    a->Font()->SetStyle(TFontStyles() << fsItalic << fsUnderline);
    TMemoryStream stream;
    stream.WriteComponent(a.get());
    std::unique_ptr<TFontHolder> b(make<TFontHolder>(nullptr));
    stream.SetPosition(0);
    stream.ReadComponent(b.get());
    EXPECT_EQ(b->Font()->Name(), u"Arial");
    EXPECT_EQ(b->Font()->Color(), clBtnText);
    EXPECT_EQ(b->Font()->Height(), -16);
    EXPECT_TRUE(b->Font()->Style().Contains(fsItalic));
    EXPECT_FALSE(b->Font()->Style().Contains(fsBold));
    // The colour is written by its identifier.
    const auto* bytes = static_cast<const char*>(stream.Memory());
    EXPECT_NE(std::string(bytes, bytes + stream.Size()).find("clBtnText"), std::string::npos);
}

// Charset streams as the class library's identifier (an integer where it has none) and reads
// back from both forms; Charset and Style have no declared default, so they are always written.
TEST(Fonts, CharsetStreamsAsAnIdentifier)
{
    // Streams a holder whose font has the given charset, reads it into a fresh holder, checks that
    // the charset survived and returns the written bytes for inspection.
    auto written = [](int charset)
    {
        std::unique_ptr<TFontHolder> a(make<TFontHolder>(nullptr));
        a->SetName(u"Holder");
        a->Font()->SetCharset(static_cast<TFontCharset>(charset));
        TMemoryStream stream;
        stream.WriteComponent(a.get());
        const auto* bytes = static_cast<const char*>(stream.Memory());
        std::unique_ptr<TFontHolder> b(make<TFontHolder>(nullptr));
        stream.SetPosition(0);
        stream.ReadComponent(b.get());
        EXPECT_EQ(b->Font()->Charset(), charset);
        return std::string(bytes, bytes + stream.Size());
    };
    const std::string defaults = written(DEFAULT_CHARSET);
    // Each name is preceded by its length byte: 0x0C for the 12 letters of "Font.Charset" and 0x0F
    // for the 15 of "DEFAULT_CHARSET".
    EXPECT_NE(defaults.find("\x0C"
                            "Font.Charset\x07\x0F"
                            "DEFAULT_CHARSET"),
              std::string::npos);
    // 0x0A is the length of "Font.Style"; the property appears even though its set is empty.
    EXPECT_NE(defaults.find("\x0A"
                            "Font.Style\x0B\x00"),
              std::string::npos); // an empty set, written
    // 0x12 is the 18 letters of "EASTEUROPE_CHARSET".
    EXPECT_NE(written(EASTEUROPE_CHARSET)
                  .find("\x07\x12"
                        "EASTEUROPE_CHARSET"),
              std::string::npos);
    // Charset 3 has no name, so it is written as a number.
    EXPECT_NE(written(3).find("\x0C"
                              "Font.Charset\x02\x03"),
              std::string::npos); // no identifier: vaInt8

    // Hand-made streams: the identifier and the integer form.
    const std::string header = std::string("TPF0\x0B"
                                           "TFontHolder\x06"
                                           "Holder\x0C"
                                           "Font.Charset");
    // Three encodings of one charset: its identifier, a two-byte little-endian integer 0x00EE
    // (238), and the identifier in lower case, which shows that reading ignores case. The integer
    // form needs an explicit length of 3 because it contains a zero byte.
    for (const std::string& value : {std::string("\x07\x12"
                                                 "EASTEUROPE_CHARSET"),
                                     std::string("\x03\xEE\x00", 3),
                                     std::string("\x07\x12"
                                                 "easteurope_charset")})
    {
        // The closing zero bytes need an explicit length too, or the string would stop at the
        // first zero.
        const std::string data = header + value + std::string("\x00\x00", 2);
        TMemoryStream stream;
        // The position is rewound after writing so that ReadComponent starts at the header.
        stream.Write(data.data(), static_cast<int>(data.size()));
        stream.SetPosition(0);
        std::unique_ptr<TFontHolder> b(make<TFontHolder>(nullptr));
        stream.ReadComponent(b.get());
        EXPECT_EQ(b->Font()->Charset(), EASTEUROPE_CHARSET);
    }
}

// The fixed-metrics engine makes every character 6 wide and 12 high, so "abc" measures 3 * 6 = 18
// by 12.
TEST(Canvas, DrawsWithItsPenBrushAndFont)
{
    pal::ScopedFontEngine engine(pal::CreateFixedMetricsFontEngine(6, 12));
    TBitmap bmp(20, 20);
    TCanvas* c = bmp.Canvas();
    c->Brush()->SetColor(clRed);
    c->FillRect(TRect(0, 0, 20, 20));
    EXPECT_EQ(c->Pixels(19, 19), clRed);
    c->Pen()->SetColor(clBlue);
    c->MoveTo(0, 0);
    // LineTo stops before its end point: (4, 0) turns blue, (5, 0) keeps the red fill, and the pen
    // position moves to (5, 0).
    c->LineTo(5, 0);
    EXPECT_EQ(c->Pixels(4, 0), clBlue);
    EXPECT_EQ(c->Pixels(5, 0), clRed);
    EXPECT_EQ(c->PenPos(), TPoint(5, 0));
    EXPECT_EQ(c->TextWidth(u"abc"), 18);
    EXPECT_EQ(c->TextHeight(u"abc"), 12);
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(clLime);
    // With a clear brush, TextOut draws only glyph pixels, so the top-left of the cell at y = 5
    // stays red while a glyph pixel at y = 10 is lime.
    c->TextOut(0, 5, u"a");
    EXPECT_EQ(c->Pixels(0, 10), clLime);
    EXPECT_EQ(c->Pixels(0, 5), clRed); // transparent background with a clear brush
    const TPoint tri[] = {{10, 10}, {18, 10}, {18, 18}};
    c->Brush()->SetColor(clYellow);
    // With a clear pen no outline is drawn, so (17, 11), inside the triangle, shows the brush
    // colour alone.
    c->Pen()->SetStyle(psClear);
    c->Polygon(tri, 2);
    EXPECT_EQ(c->Pixels(17, 11), clYellow);
}

// A 24-bit scan line holds 3 bytes per pixel in blue, green, red order, so pixel 1 is bytes 3 to
// 5. A row index equal to the height gives null.
TEST(Bitmaps, ScanLinesAndResizing)
{
    TBitmap b;
    EXPECT_TRUE(b.Empty());
    b.SetPixelFormat(pf24bit);
    b.SetSize(4, 3);
    auto* row = static_cast<uint8_t*>(b.ScanLine(1));
    row[3] = 0x10; // pixel 1: blue, green, red
    row[4] = 0x20;
    row[5] = 0x30;
    EXPECT_EQ(b.Canvas()->Pixels(1, 1), static_cast<TColor>(RGB(0x30, 0x20, 0x10)));
    EXPECT_EQ(b.ScanLine(3), nullptr);
    // Enlarging keeps the existing pixels in place.
    b.SetSize(8, 8);
    EXPECT_EQ(b.Canvas()->Pixels(1, 1), static_cast<TColor>(RGB(0x30, 0x20, 0x10)));
    // Converting to 32 bits yields a uint32 of alpha 0xFF then red, green and blue: 0xFF302010.
    b.SetPixelFormat(pf32bit);
    auto* px = static_cast<uint32_t*>(b.ScanLine(1));
    EXPECT_EQ(px[1], 0xFF302010u);
    // 100000 x 100000 pixels is refused with EInvalidGraphic instead of being allocated.
    EXPECT_THROW(b.SetSize(100000, 100000), EInvalidGraphic);
}

// Both depths must come back with the same format and pixels. Dropping the last 4 bytes of a saved
// file leaves the pixel rows running past the end, which must throw.
TEST(Bitmaps, BmpRoundTripAndDamagedFiles)
{
    for (TPixelFormat format : {pf24bit, pf32bit})
    {
        TBitmap a;
        a.SetPixelFormat(format);
        a.SetSize(3, 2);
        a.Canvas()->SetPixels(2, 1, clTeal);
        TMemoryStream s;
        a.SaveToStream(&s);
        s.SetPosition(0);
        TBitmap b;
        b.LoadFromStream(&s);
        EXPECT_EQ(b.Width(), 3);
        EXPECT_EQ(b.PixelFormat(), format);
        EXPECT_EQ(b.Canvas()->Pixels(2, 1), clTeal);
        // Cut short: the rows run past the end.
        TMemoryStream cut;
        cut.Write(s.Memory(), static_cast<int>(s.Size()) - 4);
        cut.SetPosition(0);
        EXPECT_THROW(b.LoadFromStream(&cut), EInvalidGraphic);
    }
}

TEST(PngImages, RoundTripAndRefusals)
{
    TPngImage png;
    TBitmap src(5, 4);
    src.Canvas()->Brush()->SetColor(clNavy);
    src.Canvas()->FillRect(TRect(0, 0, 5, 4));
    png.Assign(&src);
    std::vector<uint8_t> bytes = png.SaveToBuffer();
    TPngImage back;
    back.LoadFromBuffer(bytes.data(), bytes.size());
    EXPECT_EQ(back.Width(), 5);
    EXPECT_EQ(back.Bitmap()->Canvas()->Pixels(4, 3), clNavy);

    // Damaged: a byte of the image data changed (the CRC no longer matches).
    std::vector<uint8_t> damaged = bytes;
    damaged[damaged.size() - 20] ^= 0x55;
    EXPECT_THROW(back.LoadFromBuffer(damaged.data(), damaged.size()), EInvalidGraphic);
    // A failed load leaves the previous image in place.
    EXPECT_EQ(back.Width(), 5); // unchanged
    // Only the first 20 bytes: the signature and part of IHDR.
    EXPECT_THROW(back.LoadFromBuffer(bytes.data(), 20), EInvalidGraphic);
    EXPECT_THROW(back.LoadFromBuffer("not a png", 9), EInvalidGraphic);

    // A well-formed header announcing 60000 x 60000 pixels is refused before any pixel is read.
    std::vector<uint8_t> huge = MakePng(60000, 60000, Deflate({0, 1, 2, 3, 4}));
    std::string error;
    EXPECT_EQ(pal::LoadPngSurface(huge.data(), huge.size(), &error), nullptr);
    EXPECT_EQ(error, "PNG image too large");
    // A tiny file announcing 8000 x 8000 pixels cannot hold them: refused without allocating them.
    std::vector<uint8_t> bomb = MakePng(8000, 8000, Deflate({0, 1, 2, 3, 4}));
    EXPECT_EQ(pal::LoadPngSurface(bomb.data(), bomb.size(), &error), nullptr);
    EXPECT_EQ(error, "damaged PNG image: too little data for its size");
    // A correct small file made from the format's tables loads.
    std::vector<uint8_t> raw = {0, 255, 0, 0, 255, 0, 0, 255, 0}; // 2 x 1: filter 0, red opaque, blue 0 alpha
    raw.resize(9);
    raw[5] = 0;
    raw[6] = 0;
    raw[7] = 255;
    raw[8] = 0;
    std::vector<uint8_t> small = MakePng(2, 1, Deflate(raw));
    pal::CairoSurfacePtr s = pal::LoadPngSurface(small.data(), small.size(), &error);
    ASSERT_NE(s, nullptr) << error;
    EXPECT_EQ(cairo_image_surface_get_width(s.get()), 2);
    const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s.get()));
    // A cairo image pixel read as uint32 is alpha, red, green, blue from the high byte down, so
    // opaque red is 0xFFFF0000.
    EXPECT_EQ(px[0], 0xFFFF0000u);
    EXPECT_EQ(px[1], 0x00000000u); // premultiplied: no alpha, no colour
}

// The check of a PNG decodes what the reader decodes, row by row, and refuses what it refuses
// with the same message where the headers decide.
TEST(PngImages, TheCheckAcceptsWhatTheReaderReads)
{
    // Zero bytes for whole rows: each row is a filter byte plus 4 bytes per pixel, so 20 x 10
    // gives 10 * 81 = 810 bytes.
    const auto rows = [](uint32_t width, uint32_t height)
    { return std::vector<uint8_t>(height * (1 + 4 * width), 0); };
    std::vector<uint8_t> damaged = MakePng(20, 10, Deflate(rows(20, 10)));
    // In a MakePng file, IEND is the last 12 bytes and IDAT's CRC the 4 before them, so size - 20
    // falls in the last 4 bytes of the compressed data and the CRC stops matching.
    damaged[damaged.size() - 20] ^= 0x55;
    std::vector<uint8_t> noEnd = MakePng(20, 10, Deflate(rows(20, 10)));
    // Dropping 12 bytes removes exactly the IEND chunk.
    noEnd.resize(noEnd.size() - 12);
    // Short cases are 729 bytes (nine rows) and 809 bytes (one byte less). 8000 x 10 needs 320,010
    // bytes but gets only one row of 32,001, which the headers already refuse.
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool decodes;
        // The message where the headers refuse the image, as the reader gives it too.
        const char* refused;
    } cases[] = {
        {"whole rows", MakePng(20, 10, Deflate(rows(20, 10))), true, nullptr},
        {"one row short", MakePng(20, 10, Deflate(rows(20, 9))), false, nullptr},
        {"one byte short", MakePng(20, 10, Deflate(std::vector<uint8_t>(rows(20, 10).size() - 1, 0))), false,
         nullptr},
        {"a damaged checksum", damaged, false, nullptr},
        {"a tiny file announcing 8000 x 8000 pixels", MakePng(8000, 8000, Deflate({0, 1, 2, 3, 4})), false,
         "damaged PNG image: too little data for its size"},
        {"rows of 8000 pixels in too little data", MakePng(8000, 10, Deflate(rows(8000, 1))), false,
         "damaged PNG image: too little data for its size"},
        {"60000 x 60000 pixels", MakePng(60000, 60000, Deflate({0, 1, 2, 3, 4})), false,
         "PNG image too large"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string checked, read;
        // The check and the reader get the same bytes and must agree on success; where the headers
        // decide, their messages must match as well.
        EXPECT_EQ(pal::PngDecodes(c.bytes.data(), c.bytes.size(), &checked), c.decodes) << checked;
        EXPECT_EQ(pal::LoadPngSurface(c.bytes.data(), c.bytes.size(), &read) != nullptr, c.decodes) << read;
        if (c.refused)
        {
            EXPECT_EQ(checked, c.refused);
            EXPECT_EQ(read, c.refused);
        }
    }
    // Nothing after the image is read: a PNG without its end chunk is whole to both.
    EXPECT_TRUE(pal::PngDecodes(noEnd.data(), noEnd.size()));
    EXPECT_NE(pal::LoadPngSurface(noEnd.data(), noEnd.size()), nullptr);
}

// AddMasked cuts the 8-wide strip into two 4 x 4 images and returns the index of the first. Pixels
// of the mask colour become transparent.
TEST(ImageLists, AddSplitsMasksAndDrawsDisabledInGrey)
{
    TImageList list;
    EXPECT_EQ(list.Width(), 16);
    list.SetSize(4, 4);
    TBitmap strip(8, 4);
    strip.Canvas()->Brush()->SetColor(clRed);
    strip.Canvas()->FillRect(TRect(0, 0, 4, 4));
    strip.Canvas()->Brush()->SetColor(clLime);
    strip.Canvas()->FillRect(TRect(4, 0, 8, 4));
    strip.Canvas()->SetPixels(0, 0, clFuchsia);
    EXPECT_EQ(list.AddMasked(&strip, clFuchsia), 0);
    EXPECT_EQ(list.Count(), 2);

    TBitmap target(8, 4);
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect(TRect(0, 0, 8, 4));
    list.Draw(target.Canvas(), 0, 0, 0);
    // The false argument draws image 1 disabled: grey, with equal R, G and B, lighter than the
    // lime because it is blended at half opacity over white.
    list.Draw(target.Canvas(), 4, 0, 1, false);
    EXPECT_EQ(target.Canvas()->Pixels(0, 0), clWhite); // the masked pixel
    EXPECT_EQ(target.Canvas()->Pixels(1, 1), clRed);
    const int grey = ColorToRGB(target.Canvas()->Pixels(5, 1));
    EXPECT_EQ(GetRValue(grey), GetGValue(grey));
    EXPECT_EQ(GetGValue(grey), GetBValue(grey));
    EXPECT_GT(GetRValue(grey), 128);     // lighter than the image: half opacity over white
    list.Draw(target.Canvas(), 0, 0, 7); // a bad index draws nothing
    TBitmap out;
    // GetBitmap succeeds for index 1 and returns false for index 2, past the last image.
    EXPECT_TRUE(list.GetBitmap(1, &out));
    EXPECT_EQ(out.Width(), 4);
    EXPECT_FALSE(list.GetBitmap(2, &out));
}

TEST(PngOutput, SurfacesCanBeSavedForPeopleToLookAt)
{
    // The output directory comes from the build and is created here if missing.
    std::filesystem::create_directories(AMBRELON_TEST_OUTPUT);
    TBitmap b(40, 20);
    b.Canvas()->Brush()->SetColor(clSkyBlue);
    b.Canvas()->FillRect(TRect(0, 0, 40, 20));
    b.Canvas()->TextOut(2, 2, u"Ab");
    const UnicodeString path = UnicodeString(AMBRELON_TEST_OUTPUT) + u"/gfx_bitmap.png";
    // The saved file is read back through TPicture to check that it is a loadable PNG of the same
    // width.
    ASSERT_TRUE(pal::SaveBitmapAsPng(b.Handle(), path));
    TPicture picture;
    picture.LoadFromFile(path);
    EXPECT_EQ(picture.Width(), 40);
    EXPECT_THROW(picture.LoadFromFile(u"picture.gif"), EInvalidGraphic);
}

// Image 0 carries its own premultiplied alpha: 0xFF0000FF is opaque blue, and 0x80000080 is blue
// at alpha 0x80 with blue already scaled to 0x80.
TEST(ImageLists, AlphaImagesAndMasks)
{
    TImageList list(20, 20);
    TBitmap icon;
    icon.SetPixelFormat(pf32bit);
    icon.SetSize(20, 20);
    for (int y = 0; y < 20; ++y)
    {
        auto* row = static_cast<uint32_t*>(icon.ScanLine(y));
        for (int x = 0; x < 20; ++x)
            row[x] = x < 10 ? 0xFF0000FFu : 0x80000080u; // opaque blue, then blue at half alpha
    }
    icon.SetAlphaFormat(afPremultiplied);
    EXPECT_EQ(list.Add(&icon, nullptr), 0);

    TBitmap opaque(20, 20);
    opaque.Canvas()->Brush()->SetColor(clRed);
    opaque.Canvas()->FillRect(TRect(0, 0, 20, 20));
    // For the mask, white marks transparent and black opaque, so columns 0 to 4 of image 1 let the
    // white target show (22 = 20 + 2).
    TBitmap mask(20, 20);
    mask.Canvas()->Brush()->SetColor(clBlack);
    mask.Canvas()->FillRect(TRect(0, 0, 20, 20));
    mask.Canvas()->Brush()->SetColor(clWhite);
    mask.Canvas()->FillRect(TRect(0, 0, 5, 20)); // white: transparent
    EXPECT_EQ(list.Add(&opaque, &mask), 1);

    TBitmap target(40, 20);
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect(TRect(0, 0, 40, 20));
    list.Draw(target.Canvas(), 0, 0, 0);
    list.Draw(target.Canvas(), 20, 0, 1);
    EXPECT_EQ(target.Canvas()->Pixels(2, 2), clBlue);
    // Over white, red becomes 255 * (1 - 128/255) = 127, and blue becomes 128 + 127 = 255.
    const int half = ColorToRGB(target.Canvas()->Pixels(15, 2));
    EXPECT_NEAR(GetRValue(half), 127, 2); // white under half-transparent blue
    EXPECT_EQ(GetBValue(half), 255);
    EXPECT_EQ(target.Canvas()->Pixels(22, 2), clWhite);
    EXPECT_EQ(target.Canvas()->Pixels(30, 2), clRed);
    // Deleting index 5 of two images throws EListError, and deleting 0 leaves one image.
    EXPECT_THROW(list.Delete(5), EListError);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 1);
}

// Colours set straight on the DC stay until the canvas pushes an object. Changing the brush resets
// the background colour to the brush colour (red, 0x0000FF), and changing the font resets the text
// colour (blue is 0xFF0000 as COLORREF).
TEST(Canvas, HandleKeepsColoursSetOnItUntilAnObjectChanges)
{
    TBitmap bmp(4, 4);
    TCanvas* c = bmp.Canvas();
    SetBkColor(c->Handle(), RGB(1, 2, 3));
    SetTextColor(c->Handle(), RGB(4, 5, 6));
    EXPECT_EQ(GetBkColor(c->Handle()), RGB(1, 2, 3));
    EXPECT_EQ(GetTextColor(c->Handle()), RGB(4, 5, 6));
    c->Brush()->SetColor(clRed);
    EXPECT_EQ(GetBkColor(c->Handle()), static_cast<COLORREF>(0x0000FF));
    EXPECT_EQ(GetTextColor(c->Handle()), RGB(4, 5, 6));
    c->Font()->SetColor(clBlue);
    EXPECT_EQ(GetTextColor(c->Handle()), static_cast<COLORREF>(0xFF0000));
}
