// What bytes an entry of another kind may give a picture or a view state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/entry_bytes.h"
#include "platform/gfx/png_io.h"
#include "sdk/viewer_view_state.h"

namespace
{

pal::ByteBuffer Bytes(const std::vector<uint8_t>& bytes)
{
    return pal::ByteBuffer(bytes.begin(), bytes.end());
}

std::vector<uint8_t> Png()
{
    const pal::CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 6, 4));
    std::vector<uint8_t> png;
    EXPECT_TRUE(pal::SavePngSurface(surface.get(), png));
    return png;
}

TEST(EntryBytes, APictureDecodesAndAViewStateParses)
{
    const std::vector<uint8_t> png = Png();
    viewer::ViewState view;
    view.selected = {0x100000004};
    const std::vector<uint8_t> state = view.Serialize();
    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00};
    const std::vector<uint8_t> pdf = {'%', 'P', 'D', 'F', '-', '1', '.', '4'};
    const struct
    {
        const char* what;
        const char* kind;
        std::vector<uint8_t> bytes;
        bool ofKind;
    } cases[] = {
        {"a PNG", "png", png, true},
        {"a PNG cut short", "png", std::vector<uint8_t>(png.begin(), png.end() - 20), false},
        {"a JPEG", "png", jpeg, true},
        {"a view state as a picture", "png", state, false},
        {"a file as a picture", "png", pdf, false},
        {"a view state", "vs", state, true},
        {"a view state cut short", "vs", std::vector<uint8_t>(state.begin(), state.end() - 1), false},
        {"a picture as a view state", "vs", png, false},
        {"nothing as a view state", "vs", {}, false},
        {"a picture as a document", "document", png, true},
        {"anything as a snippet", "snippet", pdf, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BytesAreOfKind(c.kind, Bytes(c.bytes)), c.ofKind) << c.what;
}

} // namespace
