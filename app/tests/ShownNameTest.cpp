#include "UI/ShownName.h"

#include "rtest/WxTest.h"

#include <gtest/gtest.h>
#include <string>
#include <wx/frame.h>
#include <wxQZ/UI/TextCtrl.h>

namespace {

const std::string Ellipsis = "\xE2\x80\xA6";
const std::string Euro = "\xE2\x82\xAC"; // three bytes, one character

std::string Repeated(const std::string& unit, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += unit;
    return text;
}

} // namespace

// An editor starts from a stored UTF-8 text: the whole text up to the bytes an editor
// holds, otherwise its first 256 bytes and an ellipsis, cut between characters.
TEST(EditedText, AStoredTextStartsTheEditorWholeOrCutWhereNoEditorHoldsIt)
{
    const struct {
        std::string stored;
        std::string shown;
    } cases[] = {
        { "Lens", "Lens" },
        { std::string(MaxEditedBytes, 'x'), std::string(MaxEditedBytes, 'x') },
        { std::string(MaxEditedBytes + 1, 'x'), std::string(256, 'x') + Ellipsis },
        { std::string(4 << 20, 'x'), std::string(256, 'x') + Ellipsis },
        // 85 euro signs are 255 bytes: the 86th does not fit in 256.
        { Repeated(Euro, MaxEditedBytes / 3 + 1), Repeated(Euro, 85) + Ellipsis },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EditedText(c.stored).utf8_string(), c.shown) << c.stored.size() << " bytes";
        EXPECT_EQ(FitsEditor(c.stored), c.shown == c.stored) << c.stored.size() << " bytes";
    }
}

// The bound is what the program's one-line field holds: a text of so many bytes comes
// back whole, in one-, two-, three- and four-byte characters; a character more is cut off
// by the toolkit without a word.
TEST(EditedText, TheBoundIsWhatTheProgramsFieldHolds)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "field");
    auto* field = new wxQZ::TextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxSize(200, 21), 0);
    for (const std::string& unit : { std::string("x"), std::string("\xC3\xA4"), Euro, std::string("\xF0\x9F\x98\x80") }) {
        const std::string held = Repeated(unit, MaxEditedBytes / unit.size());
        const std::string more = held + unit;
        ASSERT_TRUE(FitsEditor(held));
        ASSERT_FALSE(FitsEditor(more));
        field->ChangeValue(wxString::FromUTF8(held));
        EXPECT_EQ(field->GetValue().utf8_string(), held) << unit.size() << "-byte characters";
        field->ChangeValue(wxString::FromUTF8(more));
        EXPECT_NE(field->GetValue().utf8_string(), more) << unit.size() << "-byte characters";
    }
    frame->Destroy();
    rtest::PumpEvents(0);
}
