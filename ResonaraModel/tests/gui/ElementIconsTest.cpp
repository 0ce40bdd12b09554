// The icons of the element types: where each type's picture comes from, the three forms
// the registry keeps, and the icon set that ships with the program.
#include "ElementTestSupport.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "rtest/TestHome.h"
#include "rtest/WxTest.h"
#include "wxQZ/ActionManager.h"
#include "wxQZ/BitmapArchive.h"
#include "wxQZ/Config.h"
#include "wxQZ/MasterManager.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/image.h>
#include <wx/imaglist.h>

namespace {

using Constructor = ABCD::EzElementConstructor<PlainElement>;

// Looked up at each call instead of being kept, because TearDown ends the registry between two
// tests.
ABCD::ElementManager& Registry()
{
    return ABCD::ElementManager::Get();
}

// The picture has neither mask nor alpha, so any transparency a test finds later was added on the
// way through the registry.
wxBitmap Filled(int size, unsigned char r, unsigned char g, unsigned char b)
{
    wxImage image(size, size);
    image.SetRGB(wxRect(0, 0, size, size), r, g, b);
    return wxBitmap(image);
}

// Reads the colour channels and leaves alpha out; a test that cares about transparency has to ask
// the image for it separately.
wxColour At(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The four bytes of one pixel of a cairo image surface, in memory order.
std::vector<int> Bytes(const ABCD::CairoElemImage& icon, int x, int y)
{
    // Cairo may still hold drawing back, so the surface must be flushed before its memory is read
    // directly.
    cairo_surface_flush(icon.surface);
    const unsigned char* data = cairo_image_surface_get_data(icon.surface);
    // Rows are a stride apart, which may exceed the visible width, and a pixel takes four bytes:
    // with a stride of 128, pixel (5, 5) starts at byte 5 * 128 + 4 * 5 = 660.
    const unsigned char* pixel = data + y * cairo_image_surface_get_stride(icon.surface) + 4 * x;
    return { pixel[0], pixel[1], pixel[2], pixel[3] };
}

// The framework's icon store starts without an icon set, so each test puts in exactly
// the pictures it needs.
class ElementIconsTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        const std::string dir = rtest::MakeTempDir("settings");
        // The settings name an archive that was never written to the new directory; this is what
        // leaves the icon store without a set.
        ASSERT_TRUE(rtest::WriteFile(dir + "/Resonara.config",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n  <actions icons=\"" + dir
                + "/absent.zip\"/>\n</config>\n"));
        ASSERT_TRUE(wxQZ::Config::Load(wxString::FromUTF8(dir + "/Resonara.config"), nullptr));
    }

    void TearDown() override
    {
        rtest::WxTest::TearDown();
        // The next test starts with settings, a store and a registry of its own.
        wxQZ::MasterManager::ShutDown();
        // These two are static members of the settings class, so without clearing them the path of
        // this test's directory would carry over into the next test.
        wxQZ::Config::M_fileName.clear();
        wxQZ::Config::M_filePath.clear();
    }

    // The name is the full key, "elem" prefix included. Register a picture before the first
    // request for its type, since later requests are answered from the cache.
    static void Picture(const char* name, const wxBitmap& bitmap)
    {
        wxQZ::ActionManager::Get().RegisterBitmap(name, bitmap);
    }
};

// Index 0 belongs to the default, and a list that still holds one image after three look-ups shows
// that the default is not copied for each type.
TEST_F(ElementIconsTest, WithoutElementPicturesEveryTypeSharesTheDefault)
{
    Constructor plain("Plain", "Plain", "Tests", "", "");
    EXPECT_EQ(0, Registry().GetImageId(Registry().At(0)));
    EXPECT_EQ(0, Registry().GetImageId(Registry().At(1)));
    EXPECT_EQ(0, Registry().GetImageId(&plain));
    EXPECT_EQ(1, Registry().GetImageList()->GetImageCount());
    // The default is the store's fall-back picture, fitted to the list's size.
    const wxImage& image = Registry().GetImage(&plain);
    EXPECT_EQ(wxSize(32, 32), image.GetSize());
}

TEST_F(ElementIconsTest, TypeIdThenLayoutIdThenCategoryThenDefault)
{
    Picture("elemDefault", Filled(32, 0, 128, 0));
    Picture("elemOwn", Filled(32, 255, 0, 0));
    Picture("elemSharedLayout", Filled(32, 0, 0, 255));
    Picture("elemOptics", Filled(32, 255, 255, 0));
    // The bare prefix is what a type with an empty category ends up asking for.
    Picture("elem", Filled(32, 9, 9, 9));

    struct Case {
        const char* id;
        const char* layoutId;
        const char* category;
        wxColour colour;
    };
    // The first row could use any of its three pictures and must take its own. "ByCategory" has an
    // empty layout id and still gets the yellow of its category, so an empty layout id must not
    // match the bare "elem" picture.
    const Case cases[] = {
        { "Own", "SharedLayout", "Optics", wxColour(255, 0, 0) },
        { "ByLayout", "SharedLayout", "Optics", wxColour(0, 0, 255) },
        { "ByCategory", "", "Optics", wxColour(255, 255, 0) },
        { "AlsoByCategory", "", "Optics", wxColour(255, 255, 0) },
        { "Uncategorised", "", "", wxColour(9, 9, 9) },
        { "Nothing", "", "Unknown", wxColour(0, 128, 0) },
    };
    std::vector<int> indices;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Constructor constructor(c.id, "", c.category, "", c.layoutId);
        // The constructor lives for one pass of the loop, so its index and its image are both read
        // here. Indices are handed out in the order of these first requests.
        const int index = Registry().GetImageId(&constructor);
        EXPECT_EQ(c.colour, At(Registry().GetImage(&constructor), 16, 16));
        indices.push_back(index);
    }
    // Each type that found a picture has an index of its own, even for the same picture.
    EXPECT_EQ(std::vector<int>({ 1, 2, 3, 4, 5, 0 }), indices);
    // Five types with a picture plus the default at index 0; "Nothing" adds no image.
    EXPECT_EQ(6, Registry().GetImageList()->GetImageCount());
}

TEST_F(ElementIconsTest, FirstRequestOfATypeTracesAndLaterOnesAreCached)
{
    Picture("elemTraced", Filled(32, 1, 2, 3));
    Constructor traced("Traced", "", "", "", "");
    // Requests the list before the log is watched, so that whatever this call logs stays out of
    // the capture.
    Registry().GetImageList();
    LogCapture log;
    const int first = Registry().GetImageId(&traced);
    EXPECT_EQ(first, Registry().GetImageId(&traced));
    EXPECT_EQ(first, Registry().GetImageId(&traced));
    const auto lines
        = log.Find(wxQZ::Log::CONTEXT_DEBUG, wxQZ::Log::LOG, "add image for constructor 'Traced'");
    // Three requests, one line: the trace marks the moment the image is added, not each look-up.
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("[GetImageId]"));

    // The cairo form has a trace of its own, and here too the second request must add no line.
    Registry().GetCairoImage(&traced);
    Registry().GetCairoImage(&traced);
    EXPECT_EQ(1u,
        log.Find(wxQZ::Log::CONTEXT_DEBUG, wxQZ::Log::LOG, "add cairo image for constructor 'Traced'")
            .size());
}

// Covers both sources of transparency: a plain image, where the mask colour decides, and an image
// with an alpha channel, where the colours must be scaled by it.
TEST_F(ElementIconsTest, CairoFormIsPremultipliedArgbWithTheMaskColourTransparent)
{
    wxImage opaque(32, 32);
    opaque.SetRGB(wxRect(0, 0, 32, 32), 255, 0, 0);
    opaque.SetRGB(0, 0, 0, 0, 0); // the mask colour of an image without mask: black
    Picture("elemOpaque", wxBitmap(opaque));
    wxImage translucent(32, 32);
    translucent.SetRGB(wxRect(0, 0, 32, 32), 200, 100, 50);
    translucent.InitAlpha();
    // The alpha plane holds one byte per pixel, hence 32 * 32 bytes, separate from the three-byte
    // colour data.
    std::memset(translucent.GetAlpha(), 128, 32 * 32);
    Picture("elemTranslucent", wxBitmap(translucent));

    Constructor red("Opaque", "", "", "", "");
    Constructor half("Translucent", "", "", "", "");
    const ABCD::CairoElemImage icon = Registry().GetCairoImage(&red);
    ASSERT_TRUE(icon.surface);
    EXPECT_EQ(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_format(icon.surface));
    EXPECT_EQ(32.0, icon.width);
    EXPECT_EQ(32.0, icon.height);
    // ARGB32 is a 32-bit word in the machine's byte order, so on a little-endian machine memory
    // holds blue, green, red, alpha, and opaque red reads 0, 0, 255, 255.
    EXPECT_EQ(std::vector<int>({ 0, 0, 255, 255 }), Bytes(icon, 5, 5));
    EXPECT_EQ(std::vector<int>({ 0, 0, 0, 0 }), Bytes(icon, 0, 0));
    // The same pointer means that the second request returned the kept surface and did not draw a
    // new one.
    EXPECT_EQ(icon.surface, Registry().GetCairoImage(&red).surface);

    // Colours scaled by alpha 128/255: 200 -> 100, 100 -> 50, 50 -> 25.
    const ABCD::CairoElemImage halfIcon = Registry().GetCairoImage(&half);
    ASSERT_TRUE(halfIcon.surface);
    EXPECT_NE(icon.surface, halfIcon.surface);
    EXPECT_EQ(std::vector<int>({ 25, 50, 100, 128 }), Bytes(halfIcon, 7, 3));
}

TEST_F(ElementIconsTest, ImagesHandedOutStayValidWhileMoreIconsArrive)
{
    Picture("elemKept", Filled(32, 10, 20, 30));
    Constructor kept("Kept", "", "", "", "");
    // Holds a reference across the additions below; storage that moved its images while growing
    // would leave it dangling.
    const wxImage& image = Registry().GetImage(&kept);
    for (int i = 0; i < 100; ++i) {
        // A new id in each pass, "More0" to "More99", makes each request a first one that has to
        // add an image.
        const std::string id = "More" + std::to_string(i);
        Picture(("elem" + id).c_str(), Filled(32, 1, 1, 1));
        Constructor more(id, "", "", "", "");
        Registry().GetImageId(&more);
    }
    // Comparing addresses proves that the image was not moved or rebuilt, and the pixel check
    // after it that its content is unchanged.
    EXPECT_EQ(&image, &Registry().GetImage(&kept));
    EXPECT_EQ(wxColour(10, 20, 30), At(image, 3, 3));
}

TEST_F(ElementIconsTest, PicturesOfAnotherSizeAreFittedToTheList)
{
    Picture("elemSmall", Filled(16, 0, 0, 255));
    Picture("elemLarge", Filled(64, 0, 255, 0));
    Constructor small("Small", "", "", "", "");
    Constructor large("Large", "", "", "", "");
    const wxImage& smallImage = Registry().GetImage(&small);
    EXPECT_EQ(wxSize(32, 32), smallImage.GetSize());
    EXPECT_EQ(wxColour(0, 0, 255), At(smallImage, 16, 16));
    ASSERT_TRUE(smallImage.HasAlpha());
    // A small picture is padded, not stretched: centred, 16 pixels in 32 leave a margin of 8, so
    // (16, 16) lies inside the blue and the corner (0, 0) is transparent.
    EXPECT_EQ(0, smallImage.GetAlpha(0, 0));
    const wxImage& largeImage = Registry().GetImage(&large);
    EXPECT_EQ(wxSize(32, 32), largeImage.GetSize());
    // The large picture has no such margin; its colour reaches the corner.
    EXPECT_EQ(wxColour(0, 255, 0), At(largeImage, 0, 0));
    EXPECT_EQ(3, Registry().GetImageList()->GetImageCount());
    EXPECT_EQ(wxSize(32, 32), Registry().GetImageList()->GetSize());
}

// The icon set built with the program holds a picture for every action of the main
// frame, every element type and category, and the logos.
TEST(ShippedIconSet, HoldsEveryNameTheProgramAsksFor)
{
    // This test runs without the fixture, so it cannot count on the image handlers being there;
    // the check avoids adding them again when an earlier test already has.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    // An archive of its own, read directly, so the result does not depend on the icon store or its
    // settings.
    wxQZ::BitmapArchive archive;
    ASSERT_TRUE(archive.LoadBitmapsFromArchive(wxString::FromUTF8(RESONARA_DATA_DIR "/icons.zip")));
    const char* const actions[] = { "About", "Help", "HelpContext", "ShowCredits", "FileNew", "FileOpen",
        "FileSave", "FileSaveAs", "FileClose", "SetupPage", "PrintPreview", "AddElements", "RemoveElements",
        "SelectAllElements", "EditUndo", "EditRedo", "CopyElements", "CutElements", "PasteElements",
        "RenameElement", "GroupElements", "SetupGroup", "GroupElementsToCavity", "FileImport",
        "LoopParameter", "Quit", "ShowElements", "ShowABCDFile", "ShowElemProperties", "ShowLogWindow",
        "ViewWaist", "ViewIntensity", "ViewSetup", "ViewLoop", "logo", "llogo" };
    // A missing name does not stop the loop, so one run reports each action picture that is
    // absent.
    for (const char* name : actions)
        EXPECT_TRUE(archive.HasBitmap(name)) << name;
    // Type ids and categories share this list because both are looked up with the same prefix:
    // "Beam_Basic" becomes "elemBeam_Basic", "Beams" becomes "elemBeams". "Default" stands for the
    // fall-back picture.
    const char* const elements[] = { "Default", "Beam_Basic", "Group", "File", "Cavity", "CavityBeam",
        "CavityOutputCoupler", "Elem_Space", "Elem_Material", "Elem_ThinLens", "Elem_Toroid",
        "Elem_SphericalInterface", "Elem_SphericalMaterialInterface", "Elem_Plate", "Elem_MaterialPlate",
        "Elem_BeamBlock", "Beams", "Space", "Basic", "Special", "Plates", "Misc" };
    for (const char* id : elements) {
        const wxString name = wxString("elem") + id;
        ASSERT_TRUE(archive.HasBitmap(name)) << name;
        // Pictures of 32 by 32 match the registry's image list and need no fitting. The size is
        // asked for after the ASSERT above has made sure the bitmap exists.
        EXPECT_EQ(wxSize(32, 32), archive.GetBitmap(name).GetSize()) << name;
    }
}

} // namespace
