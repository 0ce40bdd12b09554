#include "wxgChart/wxCairoExport.h"

#include "rtest/AtomicSaveCases.h"
#include "rtest/WxTest.h"

#include <cmath>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/mstream.h>

using namespace wxgChart;

namespace {

// Paints a black bar across the top quarter and remembers the size it was told.
class BarImage : public wxCairoImage {
public:
    void OnPaint(cairo_t* cr, double width, double height) override
    {
        told = { width, height };
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_rectangle(cr, 0, 0, width, height / 4);
        cairo_fill(cr);
    }
    std::pair<double, double> told { -1, -1 };
};

std::string Path(const std::string& dir, const std::string& name)
{
    return dir + "/" + name;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

wxImage Load(const std::string& bytes)
{
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxImage image;
    image.LoadFile(in, wxBITMAP_TYPE_ANY);
    return image;
}

class ExportTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        wxInitAllImageHandlers();
        dir = rtest::MakeTempDir("export");
    }
    bool Write(const std::string& name, double w, double h)
    {
        return RenderToFile(&image, *wxWHITE, wxString::FromUTF8(Path(dir, name)), w, h);
    }
    std::string Read(const std::string& name) { return rtest::ReadFile(Path(dir, name)); }

    std::string dir;
    BarImage image;
};

// Charts exported as pictures: a BMP of the size that makes the bytes asked for.
struct ExportSaver {
    static constexpr const char* FileName = "chart.bmp";
    static bool Save(const std::string& path, std::size_t size, std::string& message)
    {
        message.clear(); // the export reports success only
        BarImage image;
        const double side = std::ceil(std::sqrt(static_cast<double>(size) / 3)) + 1;
        return RenderToFile(&image, *wxWHITE, wxString::FromUTF8(path), side, side);
    }
};

} // namespace

namespace rtest {
INSTANTIATE_TYPED_TEST_SUITE_P(Chart, AtomicSave, ::testing::Types<ExportSaver>);
} // namespace rtest

TEST(ExportNames, EndingsAreMatchedWithoutRegardToCase)
{
    struct Case {
        const char* name;
        ExportFormat format;
    } cases[] = {
        { "a.jpg", ExportFormat::Jpeg },
        { "a.JPG", ExportFormat::Jpeg },
        { "a.Jpeg", ExportFormat::Jpeg },
        { "a.bmp", ExportFormat::Bmp },
        { "a.tif", ExportFormat::Tiff },
        { "a.PNG", ExportFormat::Png },
        { "a.pdf", ExportFormat::Pdf },
        { "a.svg", ExportFormat::Svg },
        { "a.Ps", ExportFormat::PostScript },
        { "a.txt", ExportFormat::Unknown },
        { "a.eps", ExportFormat::Unknown },
        { "png", ExportFormat::Unknown },
        { "a.png.txt", ExportFormat::Unknown },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportFormatFromName(c.name), c.format) << c.name;
}

// The name an export writes under: the type chosen in the dialog (its position among
// jpg, bmp, tif, png, data, pdf, svg, ps and all of them) adds its extension to a name that
// has none of the offered ones; an offered extension that was typed stays and decides.
TEST(ExportNames, TheChosenTypeExtendsANameWithoutAKnownExtension)
{
    struct Case {
        const char* typed;
        int type;
        const char* written;
    } cases[] = {
        { "/d/plot", 0, "/d/plot.jpg" },
        { "/d/plot", 1, "/d/plot.bmp" },
        { "/d/plot", 2, "/d/plot.tif" },
        { "/d/plot", 3, "/d/plot.png" },
        { "/d/plot", 4, "/d/plot.txt" },
        { "/d/plot", 5, "/d/plot.pdf" },
        { "/d/plot", 6, "/d/plot.svg" },
        { "/d/plot", 7, "/d/plot.ps" },
        { "/d/plot", 8, "/d/plot" },
        { "/d/plot.", 3, "/d/plot.png" },
        { "/d/w0_1.5mm", 3, "/d/w0_1.5mm.png" },
        { "/d/beam.csv", 4, "/d/beam.csv.txt" },
        { "/d/plot.png", 0, "/d/plot.png" },
        { "/d/plot.JPEG", 3, "/d/plot.JPEG" },
        { "/d/beam.dat", 5, "/d/beam.dat" },
        { "/d/plot.pdf", 4, "/d/plot.pdf" },
        { "/d.png/plot", 0, "/d.png/plot.jpg" },
        { "/d/plot", -1, "/d/plot" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportFileName(c.typed, c.type), c.written) << c.typed << " as type " << c.type;
    EXPECT_EQ(ExportTypeOfName("plot.png"), 3);
    EXPECT_EQ(ExportTypeOfName("data.txt"), 4);
    EXPECT_EQ(ExportTypeOfName("plot"), -1);
}

TEST(ExportSizes, DefaultsAndBounds)
{
    double w = 0, h = 0;
    DefaultExportSize(w, h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    w = 400;
    h = 0;
    DefaultExportSize(w, h);
    EXPECT_EQ(h, 300);
    double v = 7;
    EXPECT_TRUE(ParseExportSize("640", v));
    EXPECT_EQ(v, 640);
    for (const char* bad : { "0", "-5", "32768", "1e9", "inf", "nan", "12px", "", "0.5" }) {
        v = 7;
        EXPECT_FALSE(ParseExportSize(bad, v)) << bad;
        EXPECT_EQ(v, 7) << bad;
    }
    EXPECT_TRUE(ParseExportSize("32767", v));
}

TEST_F(ExportTest, EachFormatStartsWithItsMagicBytes)
{
    struct Case {
        const char* name;
        std::string magic;
    } cases[] = {
        { "p.png", "\x89PNG\r\n\x1a\n" },
        { "p.jpg", "\xFF\xD8\xFF" },
        { "p.jpeg", "\xFF\xD8\xFF" },
        { "p.bmp", "BM" },
        { "p.tif", std::string("II*\0", 4) },
        { "p.pdf", "%PDF-" },
        { "p.svg", "<?xml" },
        { "p.ps", "%!PS-Adobe" },
        { "upper.JPG", "\xFF\xD8\xFF" },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Write(c.name, 120, 80)) << c.name;
        const std::string bytes = Read(c.name);
        EXPECT_EQ(bytes.substr(0, c.magic.size()), c.magic) << c.name;
    }
}

TEST_F(ExportTest, PngOfZeroSizeIs1024By768)
{
    ASSERT_TRUE(Write("plot.png", 0, 0));
    const wxImage png = Load(Read("plot.png"));
    ASSERT_TRUE(png.IsOk());
    EXPECT_EQ(png.GetWidth(), 1024);
    EXPECT_EQ(png.GetHeight(), 768);
    EXPECT_EQ(image.told, std::make_pair(1024.0, 768.0));
    // The picture itself: the bar on top, the background below.
    EXPECT_EQ(png.GetRed(500, 100), 0);
    EXPECT_EQ(png.GetRed(500, 600), 255);
}

TEST_F(ExportTest, RasterSizesAreTruncated)
{
    ASSERT_TRUE(Write("r.jpeg", 100.9, 50.2));
    EXPECT_EQ(image.told, std::make_pair(100.0, 50.0));
    const wxImage jpeg = Load(Read("r.jpeg"));
    EXPECT_EQ(jpeg.GetWidth(), 100);
    EXPECT_EQ(jpeg.GetHeight(), 50);

    ASSERT_TRUE(Write("r.png", 100.9, 50.2));
    EXPECT_EQ(image.told, std::make_pair(100.9, 50.2));
    const wxImage png = Load(Read("r.png"));
    EXPECT_EQ(png.GetWidth(), 100);
    EXPECT_EQ(png.GetHeight(), 50);
}

TEST_F(ExportTest, VectorPagesAreSizedInPoints)
{
    ASSERT_TRUE(Write("v.pdf", 400, 0));
    EXPECT_EQ(image.told, std::make_pair(400.0, 300.0));
    const std::string pdf = Read("v.pdf");
    EXPECT_TRUE(std::regex_search(pdf, std::regex(R"(/MediaBox \[ *0 0 400 300 *\])"))) << pdf.substr(0, 400);

    ASSERT_TRUE(Write("v.svg", 250, 125));
    const std::string svg = Read("v.svg");
    EXPECT_NE(svg.find("width=\"250pt\""), std::string::npos);
    EXPECT_NE(svg.find("height=\"125pt\""), std::string::npos);

    ASSERT_TRUE(Write("v.ps", 200, 100));
    EXPECT_TRUE(std::regex_search(Read("v.ps"), std::regex(R"(%%BoundingBox: 0 0 200 100)")));
}

TEST_F(ExportTest, UnknownEndingsWriteNothing)
{
    for (const char* name : { "data.txt", "figure.eps", "noext" }) {
        EXPECT_FALSE(Write(name, 100, 100)) << name;
        EXPECT_FALSE(Exists(Path(dir, name))) << name;
    }
    EXPECT_EQ(image.told.first, -1); // nothing was rendered
}

TEST_F(ExportTest, SizesOutOfBoundsAreRefused)
{
    for (auto size : { std::make_pair(-10.0, 100.0), std::make_pair(100.0, 1e9), std::make_pair(0.5, 10.0),
             std::make_pair(std::nan(""), 10.0), std::make_pair(40000.0, 10.0) }) {
        EXPECT_FALSE(Write("big.png", size.first, size.second)) << size.first << " x " << size.second;
        EXPECT_FALSE(Write("big.pdf", size.first, size.second));
    }
    EXPECT_FALSE(Exists(Path(dir, "big.png")));
    EXPECT_FALSE(Exists(Path(dir, "big.pdf")));
}

TEST_F(ExportTest, FailureToWriteIsReportedForEveryFormat)
{
    for (const char* name : { "p.png", "p.jpg", "p.bmp", "p.tif", "p.pdf", "p.svg", "p.ps" })
        EXPECT_FALSE(RenderToFile(
            &image, *wxWHITE, wxString::FromUTF8(Path(dir, std::string("missing/") + name)), 100, 100))
            << name;
}

namespace {

// Leaves its context in cairo's error state, as a broken drawing would.
class BrokenImage : public wxCairoImage {
public:
    void OnPaint(cairo_t* cr, double, double) override { cairo_restore(cr); }
};

} // namespace

TEST_F(ExportTest, BrokenRenderingKeepsTheOldFile)
{
    ASSERT_TRUE(Write("keep.pdf", 100, 100));
    const std::string before = Read("keep.pdf");
    BrokenImage broken;
    EXPECT_FALSE(RenderToFile(&broken, *wxWHITE, wxString::FromUTF8(Path(dir, "keep.pdf")), 100, 100));
    EXPECT_FALSE(RenderToFile(&broken, *wxWHITE, wxString::FromUTF8(Path(dir, "keep.png")), 100, 100));
    EXPECT_EQ(Read("keep.pdf"), before);
    EXPECT_FALSE(Exists(Path(dir, "keep.png")));
    wxArrayString left;
    wxDir::GetAllFiles(wxString::FromUTF8(dir), &left);
    EXPECT_EQ(left.size(), 1u); // no temporary files stay behind
}

TEST_F(ExportTest, NonAsciiFileNames)
{
    ASSERT_TRUE(Write("Strahl_µm.png", 64, 48));
    EXPECT_EQ(Load(Read("Strahl_µm.png")).GetWidth(), 64);
}

TEST_F(ExportTest, RenderToImageFillsRgbData)
{
    wxImage target(40, 20, false);
    ASSERT_TRUE(RenderToImage(&image, wxColour(0, 128, 255), target));
    EXPECT_EQ(target.GetRed(10, 1), 0);
    EXPECT_EQ(target.GetRed(10, 15), 0);
    EXPECT_EQ(target.GetGreen(10, 15), 128);
    EXPECT_EQ(target.GetBlue(10, 15), 255);
    wxImage none;
    EXPECT_FALSE(RenderToImage(&image, *wxWHITE, none));
    wxImage nothingDrawn(8, 8, false);
    EXPECT_TRUE(RenderToImage(nullptr, *wxWHITE, nothingDrawn));
}
