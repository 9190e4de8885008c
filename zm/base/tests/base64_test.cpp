/*
 * Tests base64_encode and base64_decode through string helpers. A table of known encodings is
 * checked in both directions, and a second table covers inputs where decoding stops early. Further
 * tests check the limit n on input length, null input, and round trips of all 256 byte values with
 * the length trimmed. The helpers own the returned ZmBuff and turn a null data pointer into an
 * empty string.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "zm/base/base64.h"

namespace
{

std::string Encode(const std::string& bytes)
{
    // unique_ptr takes the returned buffer and deletes it when the helper returns.
    std::unique_ptr<ZmBuff> b(base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                            static_cast<unsigned>(bytes.size())));
    // data_len bounds the result rather than a terminator, so zero bytes such as those in
    // "\0\xFF\xFE" survive.
    return std::string(b->data ? b->data : "", b->data_len);
}

std::string Decode(const std::string& text, unsigned n)
{
    // Only the first n characters of text are offered to the decoder, whatever follows them.
    std::unique_ptr<ZmBuff> b(base64_decode(reinterpret_cast<const unsigned char*>(text.data()), n));
    return std::string(b->data ? b->data : "", b->data_len);
}

std::string Decode(const std::string& text)
{
    return Decode(text, static_cast<unsigned>(text.size()));
}

struct Case
{
    std::string bytes;
    std::string text;
};

class Base64Table : public testing::TestWithParam<Case>
{
};

TEST_P(Base64Table, EncodesAndDecodes)
{
    EXPECT_EQ(Encode(GetParam().bytes), GetParam().text);
    EXPECT_EQ(Decode(GetParam().text), GetParam().bytes);
}

// RFC 4648 test vectors and the bytes 4D 61 6E.
INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64Table,
                         testing::Values(Case{"", ""}, Case{"\x4D\x61\x6E", "TWFu"}, Case{"\x4D\x61", "TWE="},
                                         Case{"\x4D", "TQ=="}, Case{"f", "Zg=="}, Case{"fo", "Zm8="},
                                         Case{"foo", "Zm9v"}, Case{"foob", "Zm9vYg=="},
                                         Case{"fooba", "Zm9vYmE="}, Case{"foobar", "Zm9vYmFy"},
                                         Case{std::string("\0\xFF\xFE", 3), "AP/+"}));

struct StopCase
{
    std::string text;
    std::string bytes;
};

class Base64Stops : public testing::TestWithParam<StopCase>
{
};

// Decoding stops at padding or at the first character outside the alphabet and keeps what the
// characters before it carry. "TW-Fu" gives "M" from "TW" alone, "TWE=TWFu" ends at the "=" with
// "Ma", and a lone trailing character, as in "TWFuT", adds nothing.
TEST_P(Base64Stops, AtTheFirstCharacterOutsideTheAlphabet)
{
    EXPECT_EQ(Decode(GetParam().text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Table, Base64Stops,
                         testing::Values(StopCase{"TWFu\nTWFu", "Man"}, StopCase{"TWFu TWFu", "Man"},
                                         StopCase{"TWE=TWFu", "Ma"}, StopCase{"TQ", "M"},
                                         StopCase{"TWE", "Ma"}, StopCase{"TWFuT", "Man"},
                                         StopCase{"=TWFu", ""}, StopCase{"TW-Fu", "M"},
                                         StopCase{std::string("TW\0Fu", 5), "M"}));

TEST(Base64, DecodeReadsAtMostN)
{
    // n = 4 cuts "TWFuTWFu" to its first group, so only "Man" comes back.
    EXPECT_EQ(Decode("TWFuTWFu", 4), "Man");
    EXPECT_EQ(Decode("TWFu", 0), "");
    // A null input with a nonzero length still yields a buffer, just an empty one.
    std::unique_ptr<ZmBuff> b(base64_decode(nullptr, 10));
    EXPECT_EQ(b->data_len, 0u);
    std::unique_ptr<ZmBuff> e(base64_encode(nullptr, 10));
    EXPECT_EQ(e->data_len, 0u);
}

TEST(Base64, RoundTripOfEveryByte)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    // Lengths 256 down to 247 cover all three remainders mod 3, so every padding form gets a round
    // trip.
    for (size_t n = 0; n < 10; ++n)
        EXPECT_EQ(Decode(Encode(all.substr(0, all.size() - n))), all.substr(0, all.size() - n));
}

} // namespace
