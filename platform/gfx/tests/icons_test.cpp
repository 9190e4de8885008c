/*
 * Tests icon loading and drawing: stock icons are drawn onto white test surfaces at an offset and
 * checked pixel by pixel, with each result saved as a PNG under the test output directory. Further
 * tests scale an icon with DrawIconEx and draw its image and mask parts apart, round-trip TIcon
 * through an .ico stream, and load a hand-built 2 x 2 .ico and broken variants of it. TwoByTwoIco
 * and LoadBytes supply the bytes and the stream for the later tests, including the TPicture test
 * outside the anonymous namespace.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/gfx/icon.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/tests/surface_fixture.h"
#include "platform/gfx/tests/test_colors.h"
#include "platform/rtl/memory_stream.h"
#include "platform/win32/kernel.h"

namespace
{

using namespace test_colors;

// Creates the output directory if needed and writes the surface's DC as a PNG under the given
// name.
void Save(const TestSurface& s, const char* name)
{
    std::filesystem::create_directories(AMBRELON_TEST_OUTPUT);
    pal::SaveDCAsPng(s.dc(), UnicodeString(AMBRELON_TEST_OUTPUT) + u"/" + UnicodeString(name));
}

// Each icon is drawn at (4, 4), so the expected pixels, given in icon coordinates, are checked 4
// further on in each direction.
TEST(IconTest, StandardIconsInTheClassicLook)
{
    struct Case
    {
        LPCWSTR id;
        const char* file;
        std::vector<std::pair<POINT, COLORREF>> pixels; // in icon coordinates
    } cases[] = {
        {IDI_ERROR,
         "icon_error.png",
         {{{6, 15}, kRed}, {{15, 15}, kWhite}, {{0, 0}, kWhite}, {{26, 26}, 0x808080}}},
        {IDI_WARNING,
         "icon_warning.png",
         {{{8, 26}, kYellow}, {{15, 12}, kBlack}, {{15, 24}, kBlack}, {{0, 5}, kWhite}}},
        {IDI_QUESTION,
         "icon_question.png",
         {{{6, 12}, kWhite}, {{16, 19}, kBlue}, {{1, 12}, kBlack}, {{30, 30}, kWhite}}},
        {IDI_INFORMATION,
         "icon_information.png",
         {{{16, 5}, kBlue}, {{16, 15}, kBlue}, {{6, 12}, kWhite}, {{16, 8}, kWhite}}},
        {IDI_APPLICATION,
         "icon_application.png",
         {{{16, 6}, 0x800000}, {{16, 20}, kWhite}, {{1, 16}, kBlack}}},
        {IDI_SHIELD,
         "icon_shield.png",
         {{{9, 10}, 0xC04000},
          {{22, 10}, 0x00C8FF},
          {{9, 20}, 0x00C8FF},
          {{22, 20}, 0xC04000},
          {{16, 2}, kBlack},
          {{16, 30}, kBlack},
          {{1, 1}, kWhite}}},
    };
    for (const Case& c : cases)
    {
        HICON icon = LoadIcon(nullptr, c.id);
        ASSERT_NE(icon, nullptr) << c.file;
        // Stock icons are shared: loading again returns the same handle, and DestroyIcon succeeds
        // yet leaves the icon's surface alive.
        EXPECT_EQ(LoadIcon(nullptr, c.id), icon); // shared
        TestSurface s(40, 40);
        ASSERT_TRUE(DrawIcon(s.dc(), 4, 4, icon));
        Save(s, c.file);
        for (const auto& [p, color] : c.pixels)
            EXPECT_EQ(s.At(p.x + 4, p.y + 4), color) << c.file << " at " << p.x << "," << p.y;
        EXPECT_EQ(s.At(2, 2), kWhite);  // outside the icon
        EXPECT_TRUE(DestroyIcon(icon)); // a shared icon stays
        EXPECT_NE(pal::IconSurface(icon), nullptr);
    }
    // IDI_HAND and IDI_ASTERISK give the same icons as IDI_ERROR and IDI_INFORMATION.
    EXPECT_EQ(LoadIcon(nullptr, IDI_HAND), LoadIcon(nullptr, IDI_ERROR));
    EXPECT_EQ(LoadIcon(nullptr, IDI_ASTERISK), LoadIcon(nullptr, IDI_INFORMATION));
    // Unknown stock ids fail with ERROR_RESOURCE_NAME_NOT_FOUND; a name, or a non-null instance,
    // also yields null.
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCEW(32517)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_RESOURCE_NAME_NOT_FOUND});
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCEW(32519)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_RESOURCE_NAME_NOT_FOUND});
    EXPECT_EQ(LoadIcon(nullptr, u"MAINICON"), nullptr);
    EXPECT_EQ(LoadIcon(reinterpret_cast<HINSTANCE>(0x10000), IDI_ERROR), nullptr);
}

TEST(IconTest, DrawIconExScalesAndSelectsParts)
{
    HICON icon = LoadIcon(nullptr, IDI_WARNING);
    TestSurface s(70, 70);
    HBRUSH green = CreateSolidBrush(0x00FF00);
    // At 64 x 64 the 32-pixel icon is doubled, so icon pixel (8, 26) lands at (16, 52). The green
    // brush fills the transparent corner instead of leaving the white surface.
    ASSERT_TRUE(DrawIconEx(s.dc(), 0, 0, icon, 64, 64, 0, green, DI_NORMAL));
    DeleteObject(green);
    Save(s, "icon_warning_64.png");
    EXPECT_EQ(s.At(1, 1), 0x00FF00u); // the brush behind the transparent corner
    EXPECT_EQ(s.At(16, 52), kYellow); // (8, 26) doubled
    EXPECT_EQ(s.At(66, 66), kWhite);  // outside

    TestSurface image(32, 32), mask(32, 32);
    // Sizes of 0 draw at the icon's own 32 x 32. DI_IMAGE alone shows black where the icon is
    // transparent, and DI_MASK shows white there and black under opaque pixels.
    DrawIconEx(image.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_IMAGE);
    DrawIconEx(mask.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_MASK);
    EXPECT_EQ(image.At(0, 0), kBlack); // no transparency
    EXPECT_EQ(image.At(8, 26), kYellow);
    EXPECT_EQ(mask.At(0, 0), kWhite);
    EXPECT_EQ(mask.At(8, 26), kBlack);

    EXPECT_FALSE(DrawIcon(s.dc(), 0, 0, nullptr));
    EXPECT_FALSE(DrawIcon(nullptr, 0, 0, icon));
}

TEST(IconTest, TIconSavesAndLoadsIcoFiles)
{
    TIcon icon;
    EXPECT_TRUE(icon.Empty());
    // CopyIcon hands TIcon its own icon instead of the shared stock one.
    icon.SetHandle(CopyIcon(LoadIcon(nullptr, IDI_QUESTION)));
    EXPECT_EQ(icon.Width(), 32);
    // The icon's width cannot be changed once it holds an image.
    EXPECT_THROW(icon.SetWidth(16), EInvalidGraphic);
    TMemoryStream stream;
    icon.SaveToStream(&stream);
    stream.SetPosition(0);
    TIcon copy;
    copy.LoadFromStream(&stream);
    ASSERT_EQ(copy.Width(), 32);
    TestSurface a(32, 32), b(32, 32);
    DrawIcon(a.dc(), 0, 0, icon.Handle());
    DrawIcon(b.dc(), 0, 0, copy.Handle());
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;

    TIcon assigned;
    assigned.Assign(&copy);
    // Assign gives the copy a handle of its own.
    EXPECT_NE(assigned.Handle(), copy.Handle());
    EXPECT_EQ(assigned.Height(), 32);
    // ReleaseHandle passes ownership to the caller and empties the TIcon, so destroying the handle
    // works once and fails the second time.
    HICON released = assigned.ReleaseHandle();
    EXPECT_TRUE(assigned.Empty());
    EXPECT_TRUE(DestroyIcon(released));
    EXPECT_FALSE(DestroyIcon(released));
}

// An .ico of one 2 x 2 image with 1 bit per pixel, made from the format's tables.
std::vector<uint8_t> TwoByTwoIco()
{
    // The entry's size field starts at byte 14 and its image offset at byte 18; the image data
    // begins at 22, after the 6-byte header and the 16-byte entry.
    std::vector<uint8_t> f = {0,  0, 1, 0, 1, 0, // header: icon, one image
                              2,  2, 2, 0, 1, 0,
                              1,  0, 0, 0, 0, 0, // entry: 2 x 2, 2 colours, 1 bpp, size later
                              22, 0, 0, 0};
    // 40 header bytes, an 8-byte palette and two rows each of colour and mask, every row padded to
    // 4 bytes: 64 bytes in all, so the file is 86.
    const std::vector<uint8_t> dib = {
        40,   0, 0,   0, 2,   0, 0, 0, 4, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0,
        0,    0, 0,   0, 0,   0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, // two colours
        0,    0, 255, 0, 255, 0, 0, 0,                                     // palette: red, blue (B, G, R, 0)
        0x40, 0, 0,   0,                                                   // bottom row: red, blue
        0x80, 0, 0,   0,                                                   // top row: blue, red
        0x40, 0, 0,   0, // mask bottom row: the right pixel transparent
        0x00, 0, 0,   0};
    // Only the low byte of the size field is written, which suffices because 64 fits in it.
    f[14] = static_cast<uint8_t>(dib.size());
    f.insert(f.end(), dib.begin(), dib.end());
    return f;
}

void LoadBytes(TIcon& icon, const std::vector<uint8_t>& bytes)
{
    TMemoryStream stream;
    // An empty input is left as an empty stream, without passing the empty vector's buffer to
    // WriteBuffer.
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(0);
    icon.LoadFromStream(&stream);
}

TEST(IconTest, IcoFilesMadeByHandAndDamagedOnes)
{
    TIcon icon;
    LoadBytes(icon, TwoByTwoIco());
    ASSERT_EQ(icon.Width(), 2);
    // The surface starts green, so the masked-out pixel shows green.
    TestSurface s(2, 2, 0x00FF00);
    DrawIcon(s.dc(), 0, 0, icon.Handle());
    EXPECT_EQ(s.At(0, 0), kBlue);
    EXPECT_EQ(s.At(1, 0), kRed);
    EXPECT_EQ(s.At(0, 1), kRed);
    EXPECT_EQ(s.At(1, 1), 0x00FF00u); // masked out

    const std::vector<uint8_t> good = TwoByTwoIco();
    std::vector<std::vector<uint8_t>> bad;
    bad.push_back({});
    bad.push_back({0, 0, 1, 0});
    // Cutting 9 bytes removes the mask and part of the colour rows.
    bad.push_back(std::vector<uint8_t>(good.begin(), good.end() - 9)); // truncated image
    auto v = good;
    v[2] = 2; // a cursor
    bad.push_back(v);
    v = good;
    // The low byte of the image offset becomes 240, past the 86-byte file.
    v[18] = 0xF0; // offset far beyond the end
    bad.push_back(v);
    v = good;
    v[22 + 4] = 0xFF, v[22 + 5] = 0xFF, v[22 + 6] = 0xFF, v[22 + 7] = 0x7F; // absurd width
    bad.push_back(v);
    v = good;
    v[22 + 14] = 3; // 3 bits per pixel
    bad.push_back(v);
    v = good;
    v[22 + 32] = 0xFF, v[22 + 33] = 0xFF; // 65535 palette colours
    bad.push_back(v);
    // Each broken file must throw and leave the icon empty.
    for (size_t i = 0; i < bad.size(); ++i)
    {
        TIcon broken;
        EXPECT_THROW(LoadBytes(broken, bad[i]), EInvalidGraphic) << i;
        EXPECT_TRUE(broken.Empty());
    }
}

} // namespace

TEST(IconTest, APictureLoadsAnIcoFileByItsExtension)
{
    const std::filesystem::path dir = std::filesystem::path(AMBRELON_TEST_OUTPUT) / "picture_ico";
    std::filesystem::create_directories(dir);
    const std::vector<uint8_t> bytes = TwoByTwoIco();
    // The upper-case extension still selects TIcon, so matching the extension ignores case.
    const std::filesystem::path file = dir / "Two.ICO";
    {
        FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    TPicture picture;
    picture.LoadFromFile(UnicodeString(file.u16string()));
    ASSERT_NE(dynamic_cast<TIcon*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 2);
    EXPECT_EQ(picture.Height(), 2);
    TPicture copy;
    copy.Assign(&picture);
    // Assigning a picture that holds an icon gives the copy its own icon handle.
    EXPECT_NE(copy.Icon()->Handle(), picture.Icon()->Handle());
    EXPECT_EQ(copy.Width(), 2);
}
