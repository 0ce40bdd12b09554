#include "UI/ShownName.h"

#include <gtest/gtest.h>
#include <string>

// An editor starts from a stored UTF-8 text as from the whole text converted: whole up to
// the characters an editor keeps, otherwise its first 256 bytes and an ellipsis, cut
// between characters. Only the conversion of what is not shown is saved.
TEST(EditedText, AStoredTextStartsTheEditorAsTheWholeTextWould)
{
    const std::string ellipsis = "\xE2\x80\xA6";
    const std::string euro = "\xE2\x82\xAC"; // three bytes, one character
    std::string euros;
    for (std::size_t i = 0; i < MaxEditedChars + 1; ++i)
        euros += euro;
    const struct {
        std::string stored;
        std::string shown;
    } cases[] = {
        { "Lens", "Lens" },
        { std::string(MaxEditedChars, 'x'), std::string(MaxEditedChars, 'x') },
        { std::string(MaxEditedChars + 1, 'x'), std::string(256, 'x') + ellipsis },
        { std::string(4 << 20, 'x'), std::string(256, 'x') + ellipsis },
        // 85 euro signs are 255 bytes: the 86th does not fit in 256.
        { euros,
            [&] {
                std::string s;
                for (int i = 0; i < 85; ++i)
                    s += euro;
                return s + ellipsis;
            }() },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EditedText(c.stored).utf8_string(), c.shown) << c.stored.size() << " bytes";
        EXPECT_EQ(EditedText(c.stored), EditedText(wxString::FromUTF8(c.stored)))
            << c.stored.size() << " bytes";
    }
}
