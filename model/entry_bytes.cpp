/*
 * Checks whether bytes are a picture or a view state that parses. BytesAreOfKind accepts any
 * decodable JPEG or PNG as "png", and accepts every unknown kind.
 */
#include "model/entry_bytes.h"

#include "model/picture_check.h"
#include "sdk/viewer_view_state.h"

bool IsJpegPicture(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Example: FF D8 FF E0 passes; two bytes, or FF D8 00, fail.
    return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool IsPicture(const pal::ByteBuffer& bytes)
{
    return PictureCheck::KindOf(bytes.data(), bytes.size()) != PictureKind::None;
}

bool BytesAreOfKind(std::string_view kind, const pal::ByteBuffer& bytes, PictureCheck* pictures)
{
    if (kind == "png" && pictures) return pictures->Kind(bytes.data(), bytes.size()) != PictureKind::None;
    if (kind == "png") return IsPicture(bytes);
    if (kind == "vs") return viewer::ViewState::Parses(bytes.data(), bytes.size());
    return true;
}
