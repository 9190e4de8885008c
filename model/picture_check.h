#pragma once
// What a picture's bytes are, asked the same way wherever pictures come in or go out: a JPEG that
// the JPEG library decodes, a PNG that the PNG reader decodes, or neither (cut short, damaged, or
// no picture at all). Loads tell the topics whose pictures are neither and keep the bytes as they
// came; exports write a picture only under the kind it is.

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

class TLCommentFile;
class TMemoryStream;
class Topic;

enum class PictureKind : uint8_t
{
    None,
    Png,
    Jpeg,
};

class PictureCheck
{
public:
    // The kind, found by decoding once, nothing kept: bytes that begin as a JPEG does are a JPEG
    // or nothing, any others a PNG or nothing. Headers and sizes are read first.
    static PictureKind KindOf(const void* data, size_t size);

    // As KindOf, but equal bytes are decoded once in this check's life, whichever records hold
    // them. The bytes asked about must stay as they are while the check lives: one check serves one
    // load or one export.
    PictureKind Kind(const void* data, size_t size);
    PictureKind Kind(TMemoryStream& picture);

    // The topics, in the store's order, whose own picture or a picture of one of their viewpoints
    // decodes as neither.
    std::vector<Topic*> TopicsWithDamagedPictures(TLCommentFile& store);

private:
    struct Known
    {
        const void* data;
        size_t size;
        PictureKind kind;
    };
    // By a hash of the content: candidates whose bytes are then compared.
    std::unordered_multimap<uint64_t, Known> m_known;
    // Verdicts by where the bytes are, for bytes asked about again.
    std::map<std::pair<const void*, size_t>, PictureKind> m_byAddress;
};
