// MD5 against the RFC 1321 suite and hashlib (data/numerics/golden_numerics.py), and the
// hexadecimal helpers.
#include "utilsQZ/Data/Hash.h"

#include <gtest/gtest.h>
#include <string>

// Hashes messages with known digests through Hash::GenerateMD5 and compares the upper-case
// hexadecimal text it returns. The length is passed separately, so zero bytes count as data.
// Lengths 55 and 56 straddle a block limit: padding needs one marker byte and eight length bytes,
// and 55 + 1 + 8 = 64 just fits, while 56 spills into a second block. The 1024-byte input holds
// each byte value four times, which would expose a stop at zero or a sign error from 0x80 on.
TEST(Hash, Md5Digests)
{
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        { "", "D41D8CD98F00B204E9800998ECF8427E" },
        { "a", "0CC175B9C0F1B6A831C399E269772661" },
        { "abc", "900150983CD24FB0D6963F7D28E17F72" },
        { "message digest", "F96B697D7CB7938D525A2F31AAF161D0" },
        { "abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
            "D174AB98D277D9F5A5611C2C9F419D9F" },
        { "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "57EDF4A22BE3C955AC49DA2E2107B67A" },
        // One block with its padding, two blocks, a whole block.
        { std::string(55, 'a'), "EF1772B6DFF9A122358552954AD0DF65" },
        { std::string(56, 'b'), "B9D955696C7654CD20086BEC31670B11" },
        { std::string(64, 'c'), "BCD5708ED79B18F0F0AAA27FD0056D86" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hash::GenerateMD5(c.message.data(), static_cast<unsigned>(c.message.size())), c.digest)
            << c.message;
    std::string bytes;
    for (int r = 0; r < 4; ++r)
        for (int b = 0; b < 256; ++b)
            bytes.push_back(static_cast<char>(b));
    EXPECT_EQ(Hash::GenerateMD5(bytes.data(), 1024), "B2EA9F7FCEA831A4A63B213F41A8855B");
    // A length of 0 reads nothing.
    EXPECT_EQ(Hash::GenerateMD5(nullptr, 0), "D41D8CD98F00B204E9800998ECF8427E");
}

TEST(Hash, WritesNothingToTheErrorStream)
{
    // Capturing has to start before the call; GetCapturedStderr ends it and restores the stream.
    testing::internal::CaptureStderr();
    Hash::GenerateMD5("secret", 6);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Hash, HexText)
{
    unsigned char bytes[] = { 0x0F, 0xA0 };
    // Each byte gives two digits, high half first, so 0x0F keeps its leading zero.
    EXPECT_EQ(Hash::BytesToHex(bytes, 2), "0FA0");
    // Takes a value of one digit, not a whole byte: 11 gives 'B'.
    EXPECT_EQ(Hash::ByteToHex(11), 'B');
    EXPECT_EQ(Hash::ByteToHex(9), '9');
}
