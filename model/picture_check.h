#pragma once
// What a picture's bytes are, asked the same way wherever pictures come in or go out: a JPEG that
// the JPEG library decodes, a PNG that the PNG reader decodes, or neither (cut short, damaged, or
// no picture at all). Loads tell the topics whose pictures are neither and keep the bytes as they
// came; exports write a picture only under the kind it is.

#include <cstddef>
#include <cstdint>
#include <optional>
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
    // them: the store keeps one check, so what a load found serves its exports. Bytes are told
    // apart by their size and two independent hashes of their content; nothing of them is kept.
    PictureKind Kind(const void* data, size_t size);
    PictureKind Kind(TMemoryStream& picture);

    // Finds the kinds of these pictures (bytes and size) that it has not seen, on a few threads
    // beside the caller where processors are free; later asks find them known. Bytes are only read.
    void CheckAhead(const std::vector<std::pair<const void*, size_t>>& pictures);

    // The topics, in the store's order, whose own picture or a picture of one of their viewpoints
    // decodes as neither.
    std::vector<Topic*> TopicsWithDamagedPictures(TLCommentFile& store);

private:
    struct Fingerprint
    {
        uint64_t hash;
        uint32_t crc;
        size_t size;
        bool operator==(const Fingerprint&) const = default;
    };
    struct FingerprintHash
    {
        size_t operator()(const Fingerprint& key) const { return key.hash; }
    };
    static Fingerprint FingerprintOf(const void* data, size_t size);
    // CheckAhead, answering each picture's fingerprint (none where it does not begin as one), so
    // that later asks need not take it again.
    std::vector<std::optional<Fingerprint>>
    CheckAheadKeys(const std::vector<std::pair<const void*, size_t>>& pictures);
    // The kind of bytes that begin as a picture, by their fingerprint: known, or decoded now.
    PictureKind KnownOrDecoded(const void* data, size_t size, const Fingerprint& key);

    std::unordered_map<Fingerprint, PictureKind, FingerprintHash> m_known;
};
