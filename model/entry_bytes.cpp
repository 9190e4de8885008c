#include "model/entry_bytes.h"

#include "platform/gfx/jpeg_io.h"
#include "platform/gfx/png_io.h"
#include "sdk/viewer_view_state.h"

bool IsJpegPicture(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool IsPicture(const pal::ByteBuffer& bytes)
{
    if (IsJpegPicture(bytes.data(), bytes.size())) return pal::JpegDecodes(bytes.data(), bytes.size());
    return pal::PngDecodes(bytes.data(), bytes.size());
}

bool BytesAreOfKind(std::string_view kind, const pal::ByteBuffer& bytes)
{
    if (kind == "png") return IsPicture(bytes);
    if (kind == "vs") return viewer::ViewState::Parses(bytes.data(), bytes.size());
    return true;
}
