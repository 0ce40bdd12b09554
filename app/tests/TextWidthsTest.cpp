#include "UI/TextWidths.h"

#include <gtest/gtest.h>

namespace {

// Every character 6 pixels wide, the ellipsis too, as in a monospaced font: the expected
// texts below are counted by hand in characters.
int Monospaced(const wxString& text)
{
    return 6 * static_cast<int>(text.length());
}

} // namespace

TEST(FittedCaption, ACutCaptionKeepsItsUnitAndCutsTheWordsBeforeIt)
{
    struct Case {
        const char* text;
        int room;
        const char* shown;
    };
    // "Radius of the second surface [mm]" has 33 characters, 198 pixels; "… [mm]" takes 6.
    const Case cases[] = {
        { "Radius of the second surface [mm]", 198, "Radius of the second surface [mm]" },
        // 32 characters fit: 26 of the words, the ellipsis and " [mm]".
        { "Radius of the second surface [mm]", 197, "Radius of the second surfa… [mm]" },
        { "Radius of the second surface [mm]", 150, "Radius of the secon… [mm]" },
        // A blank before the ellipsis is left out.
        { "Radius of the second surface [mm]", 72, "Radius… [mm]" },
        // Below twice the width of "… [mm]" the unit gives way too.
        { "Radius of the second surface [mm]", 70, "Radius of…" },
        { "Radius of the second surface [mm]", 40, "Radiu…" },
        { "Info @wavelength (nm)", 90, "Info @wav… (nm)" },
        { "Angle of incidence [°]", 90, "Angle of i… [°]" },
        // A long remark in brackets is cut like any text.
        { "Transmit (ray trace goes straight on)", 72, "Transmit (r…" },
        { "Material", 30, "Mate…" },
        { "[mm]", 12, "[…" },
        // Too narrow even for the ellipsis: the ellipsis still tells that there is more.
        { "Material", 3, "…" },
        { "", 0, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FittedCaption(wxString::FromUTF8(c.text), c.room, Monospaced).utf8_string(), c.shown)
            << c.text << " in " << c.room;
}
