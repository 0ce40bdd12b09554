/*
 * Checks the string hash against fixed 32-bit results, at an embedded zero, and as the hasher of
 * an unordered map.
 */
#include "wxQZ/StringHash.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <unordered_map>

namespace {

// Expected values from data/one_at_a_time.py, an independent rendering of the
// published one-at-a-time hash over UTF-16 code units.
TEST(StringHash, KnownValues)
{
    struct Case {
        wxString text;
        std::uint32_t hash;
    };
    const Case cases[] = {
        { "", 0u }, { "a", 0xCA2E9442u }, { "abc", 0xED131F5Bu }, { "elemDefault", 0x5E206A18u },
        { wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f"
                             "e"),
            0xEC2BDF74u },
        { wxString::FromUTF8("\xf0\x9d\x84\x9e"), 0x84CC4AA8u }, // outside the basic plane: two units
    };
    wxQZ::StringHash hash;
    for (const Case& c : cases)
        EXPECT_EQ(hash(c.text), c.hash) << c.text.utf8_string();
}

TEST(StringHash, StopsAtTheFirstZeroUnit)
{
    wxQZ::StringHash hash;
    // The explicit length 5 keeps the zero and the two units behind it in the string. Without it
    // both literals would end at "ab" and the comparison below would prove nothing.
    const wxString one(L"ab\0cd", 5);
    const wxString two(L"ab\0xy", 5);
    ASSERT_EQ(one.length(), 5u);
    EXPECT_EQ(hash(one), hash(two));
    EXPECT_EQ(hash(one), hash("ab"));
}

TEST(StringHash, ServesUnorderedMaps)
{
    std::unordered_map<wxString, int, wxQZ::StringHash> map;
    map["Lens"] = 1;
    map["lens"] = 2;
    // Keys that differ in case alone must stay two entries.
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("Lens"), 1);
}

} // namespace
