#include "wxgChart/wxCairoExport.h"

#include "rtest/AtomicSaveCases.h"
#include "rtest/WxTest.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <new>
#include <regex>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/mstream.h>

using namespace wxgChart;

namespace {

// The memory of the test program as an export takes it: blocks of a mebibyte and more taken
// from operator new are noted while they live, and a limit set by a test refuses larger
// requests, as a machine short of memory does.
constexpr std::size_t LargeBlock = 1 << 20;
struct LargeBlocks {
    std::mutex lock;
    std::atomic<int> count { 0 };
    std::pair<void*, std::size_t> live[64] = {};
} g_largeBlocks;
std::atomic<std::size_t> g_refusedAbove { SIZE_MAX };

void* Take(std::size_t size)
{
    if (size > g_refusedAbove)
        return nullptr;
    void* p = std::malloc(size ? size : 1);
    if (p && size >= LargeBlock) {
        const std::lock_guard<std::mutex> hold(g_largeBlocks.lock);
        for (auto& block : g_largeBlocks.live)
            if (!block.first) {
                block = { p, size };
                ++g_largeBlocks.count;
                break;
            }
    }
    return p;
}

void Give(void* p)
{
    if (p && g_largeBlocks.count > 0) {
        const std::lock_guard<std::mutex> hold(g_largeBlocks.lock);
        for (auto& block : g_largeBlocks.live)
            if (block.first == p) {
                block = {};
                --g_largeBlocks.count;
            }
    }
    std::free(p);
}

// Bytes in the large blocks alive now.
std::size_t LargeBlockBytes()
{
    const std::lock_guard<std::mutex> hold(g_largeBlocks.lock);
    std::size_t bytes = 0;
    for (const auto& block : g_largeBlocks.live)
        bytes += block.second;
    return bytes;
}

// Requests above `bytes` fail while the object lives.
class MemoryLimit {
public:
    explicit MemoryLimit(std::size_t bytes) { g_refusedAbove = bytes; }
    ~MemoryLimit() { g_refusedAbove = SIZE_MAX; }
    MemoryLimit(const MemoryLimit&) = delete;
    MemoryLimit& operator=(const MemoryLimit&) = delete;
};

} // namespace

// The replacement pairs malloc with free; the compiler cannot see that both halves are
// replaced together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    if (void* p = Take(size))
        return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Take(size);
}

void operator delete(void* p) noexcept
{
    Give(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    Give(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    Give(p);
}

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
        return RenderToFile(&image, *wxWHITE, wxString::FromUTF8(Path(dir, name)), w, h).written;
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
        return SaveAs(path, size, message);
    }
    // Pictures of a side that makes the bytes asked for.
    static bool SaveAs(const std::string& path, std::size_t size, std::string& message)
    {
        BarImage image;
        const double side = std::ceil(std::sqrt(static_cast<double>(size) / 3)) + 1;
        const ExportResult result = RenderToFile(&image, *wxWHITE, wxString::FromUTF8(path), side, side);
        message = result.reason.utf8_string();
        return result.written;
    }
};

// As TIFF, whose encoder comes back to complete what it wrote.
struct TiffExportSaver {
    static constexpr const char* FileName = "chart.tif";
    static bool Save(const std::string& path, std::size_t size, std::string& message)
    {
        return ExportSaver::SaveAs(path, size, message);
    }
};

} // namespace

namespace rtest {
using ChartSavers = ::testing::Types<ExportSaver, TiffExportSaver>;
INSTANTIATE_TYPED_TEST_SUITE_P(Chart, AtomicSave, ChartSavers);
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
        { "a.tiff", ExportFormat::Tiff },
        { "a.TIFF", ExportFormat::Tiff },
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

// The name an export writes under: the type chosen in the dialog (its position among the
// types offered, then all of them) adds its extension to a name that has none of the offered
// ones; an offered extension that was typed stays and decides. The chart offers jpg, bmp, tif,
// png, data, pdf, svg and ps; a window that writes no data files offers them without data.
TEST(ExportNames, TheChosenTypeExtendsANameWithoutAKnownExtension)
{
    const ExportOffer all = ExportOffer::PicturesAndData;
    const ExportOffer pictures = ExportOffer::Pictures;
    struct Case {
        const char* typed;
        int type;
        ExportOffer offer;
        const char* written;
    } cases[] = {
        { "/d/plot", 0, all, "/d/plot.jpg" },
        { "/d/plot", 1, all, "/d/plot.bmp" },
        { "/d/plot", 2, all, "/d/plot.tif" },
        { "/d/plot", 3, all, "/d/plot.png" },
        { "/d/plot", 4, all, "/d/plot.txt" },
        { "/d/plot", 5, all, "/d/plot.pdf" },
        { "/d/plot", 6, all, "/d/plot.svg" },
        { "/d/plot", 7, all, "/d/plot.ps" },
        { "/d/plot", 8, all, "/d/plot" },
        { "/d/plot.", 3, all, "/d/plot.png" },
        { "/d/w0_1.5mm", 3, all, "/d/w0_1.5mm.png" },
        { "/d/beam.csv", 4, all, "/d/beam.csv.txt" },
        { "/d/plot.png", 0, all, "/d/plot.png" },
        { "/d/plot.JPEG", 3, all, "/d/plot.JPEG" },
        { "/d/beam.dat", 5, all, "/d/beam.dat" },
        { "/d/plot.pdf", 4, all, "/d/plot.pdf" },
        { "/d.png/plot", 0, all, "/d.png/plot.jpg" },
        { "/d/plot", -1, all, "/d/plot" },
        { "/d/x.tiff", 2, all, "/d/x.tiff" },
        { "/d/x.TIFF", 0, all, "/d/x.TIFF" },
        { "/d/x.jpeg", 0, all, "/d/x.jpeg" },
        { "/d/plot", 2, pictures, "/d/plot.tif" },
        { "/d/plot", 3, pictures, "/d/plot.png" },
        { "/d/plot", 4, pictures, "/d/plot.pdf" },
        { "/d/plot", 5, pictures, "/d/plot.svg" },
        { "/d/plot", 6, pictures, "/d/plot.ps" },
        { "/d/plot", 7, pictures, "/d/plot" },
        { "/d/x.tiff", 2, pictures, "/d/x.tiff" },
        { "/d/beam.txt", 3, pictures, "/d/beam.txt.png" },
        { "/d/beam.dat", 4, pictures, "/d/beam.dat.pdf" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportFileName(c.typed, c.type, c.offer), c.written)
            << c.typed << " as type " << c.type << (c.offer == all ? " with data" : "");
    EXPECT_EQ(ExportTypeOfName("plot.png", all), 3);
    EXPECT_EQ(ExportTypeOfName("plot.tiff", all), 2);
    EXPECT_EQ(ExportTypeOfName("data.txt", all), 4);
    EXPECT_EQ(ExportTypeOfName("plot", all), -1);
    EXPECT_EQ(ExportTypeOfName("plot.pdf", pictures), 4);
    EXPECT_EQ(ExportTypeOfName("data.txt", pictures), -1);
}

TEST(ExportNames, TheWildcardOffersWhatTheWindowWrites)
{
    EXPECT_EQ(ExportWildcard(ExportOffer::Pictures),
        "jpg-file (*.jpg;*.jpeg)|*.jpg;*.jpeg|bmp-file (*.bmp)|*.bmp|tiff-file (*.tif;*.tiff)|*.tif;*.tiff|"
        "png-file (*.png)|*.png|pdf-file (*.pdf)|*.pdf|svg-file (*.svg)|*.svg|ps-file (*.ps)|*.ps|"
        "All supported files (*.jpg;*.jpeg;*.bmp;*.tif;*.tiff;*.png;*.pdf;*.svg;*.ps)|"
        "*.jpg;*.jpeg;*.bmp;*.tif;*.tiff;*.png;*.pdf;*.svg;*.ps");
    EXPECT_EQ(ExportWildcard(ExportOffer::PicturesAndData),
        "jpg-file (*.jpg;*.jpeg)|*.jpg;*.jpeg|bmp-file (*.bmp)|*.bmp|tiff-file (*.tif;*.tiff)|*.tif;*.tiff|"
        "png-file (*.png)|*.png|data-files (*.txt;*.dat)|*.txt;*.dat|pdf-file (*.pdf)|*.pdf|"
        "svg-file (*.svg)|*.svg|ps-file (*.ps)|*.ps|"
        "All supported files (*.jpg;*.jpeg;*.bmp;*.tif;*.tiff;*.png;*.txt;*.dat;*.pdf;*.svg;*.ps)|"
        "*.jpg;*.jpeg;*.bmp;*.tif;*.tiff;*.png;*.txt;*.dat;*.pdf;*.svg;*.ps");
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
        { "p.tiff", std::string("II*\0", 4) },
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

namespace {

const char* const RasterNames[] = { "p.png", "p.jpg", "p.bmp", "p.tif" };
const char* const EveryName[] = { "p.png", "p.jpg", "p.bmp", "p.tif", "p.pdf", "p.svg", "p.ps" };

// What an export of each type into the folder did that it should not: written, or failed
// with a message that does not name the reason.
std::string FailureFindings(const std::string& folder, const std::string& reason)
{
    std::string findings;
    for (const char* name : EveryName) {
        BarImage image;
        const ExportResult result
            = RenderToFile(&image, *wxWHITE, wxString::FromUTF8(folder + "/" + name), 100, 80);
        if (result.written)
            findings += std::string(name) + " was written; ";
        else if (result.reason.utf8_string().find(reason) == std::string::npos)
            findings += std::string(name) + ": '" + result.reason.utf8_string() + "'; ";
    }
    return findings;
}

// What `work` finds, run in a child process, which may mount, give up its rights or limit
// its files without touching the test program.
std::string InChild(const std::function<std::string()>& work)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        const std::string findings = work();
        const bool told = ::write(ends[1], findings.data(), findings.size()) == ssize_t(findings.size());
        _exit(told ? 0 : 2);
    }
    ::close(ends[1]);
    std::string findings;
    char buffer[512];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        findings.append(buffer, static_cast<std::size_t>(n));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        findings += "the child ended with status " + std::to_string(status);
    return findings;
}

} // namespace

TEST_F(ExportTest, AMissingFolderOrAReadOnlyFileIsNamedForEveryType)
{
    EXPECT_EQ(FailureFindings(Path(dir, "missing"), "No such file or directory"), "");
    for (const char* name : EveryName) {
        ASSERT_TRUE(rtest::WriteFile(Path(dir, name), "old"));
        ASSERT_EQ(::chmod(Path(dir, name).c_str(), 0444), 0);
    }
    EXPECT_EQ(FailureFindings(dir, "the file is read-only and was left as it was"), "");
    for (const char* name : EveryName)
        EXPECT_EQ(Read(name), "old") << name;
}

// A full disk: a small file system filled to its last page where the test may mount one,
// else a limit on the size of files, which the system reports in words of its own.
TEST_F(ExportTest, AFullDiskIsNamedForEveryType)
{
    const std::string findings = InChild([this] {
        if (::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
            && ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") == 0) {
            const int filler = ::open(Path(dir, "filler").c_str(), O_WRONLY | O_CREAT, 0644);
            static const char block[4096] = {};
            while (::write(filler, block, sizeof block) > 0) { }
            ::close(filler);
            return FailureFindings(dir, "No space left on device")
                + (rtest::FolderEntries(dir).size() == 1 ? "" : "files were left beside the filler");
        }
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit none {};
        ::getrlimit(RLIMIT_FSIZE, &none);
        none.rlim_cur = 0;
        if (::setrlimit(RLIMIT_FSIZE, &none) != 0)
            return std::string("no limit on file sizes");
        return FailureFindings(dir, "File too large")
            + (rtest::FolderEntries(dir).empty() ? "" : "files were left");
    });
    EXPECT_EQ(findings, "");
}

// A folder the user may not write in. The superuser may write in any, so the export runs
// in a child that gives up those rights first.
TEST_F(ExportTest, AFolderWithoutPermissionIsNamedForEveryType)
{
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    const std::string findings = InChild([this] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return std::string("the superuser's rights could not be given up");
        return FailureFindings(dir, "Permission denied");
    });
    ::chmod(dir.c_str(), 0755);
    EXPECT_EQ(findings, "");
    EXPECT_TRUE(rtest::FolderEntries(dir).empty());
}

// The largest picture of a shape: the longer side scaled, the shorter one of the same shape
// truncated (at least 1). 19364^2 = 374 964 496 <= 375 000 000 < 19365^2 = 375 003 225;
// 22361 x 16770 = 374 993 970 fits and 22362 x 16771 = 375 033 102 does not; 1966 x 5 = 9830
// fits and 1967 x 6 = 11 802 does not (100 x 1967 / 32767 = 6.003).
TEST(ExportSizes, TheLargestPictureOfAShapeThatFits)
{
    const auto atMost = [](std::size_t pixels) {
        return [pixels](int w, int h) {
            return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) <= pixels;
        };
    };
    struct Case {
        int width, height;
        std::size_t pixels;
        wxSize largest;
    } cases[] = {
        { 32767, 32767, 375000000, wxSize(19364, 19364) },
        { 32000, 24000, 375000000, wxSize(22361, 16770) },
        { 200, 150, 7500, wxSize(100, 75) },
        { 1000, 1, 10, wxSize(10, 1) },
        { 1, 1000, 10, wxSize(1, 10) },
        { 100, 32767, 10000, wxSize(5, 1966) },
        { 3, 2, 0, wxSize(0, 0) },
        { 300, 200, 60000, wxSize(300, 200) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LargestPictureOfShape(c.width, c.height, atMost(c.pixels)), c.largest)
            << c.width << " x " << c.height << " within " << c.pixels;
}

// A raster picture of more pixels than the bound allows is refused before any is painted,
// naming the largest of its shape; a page of a vector file has no pixels to bound.
TEST_F(ExportTest, APictureBeyondTheBoundIsRefusedWithTheLargestOfItsShape)
{
    for (const char* name : RasterNames) {
        const ExportResult result
            = RenderToFile(&image, *wxWHITE, wxString::FromUTF8(Path(dir, name)), 32767, 32767);
        EXPECT_FALSE(result.written) << name;
        EXPECT_EQ(result.reason,
            "a picture of 32767 x 32767 pixels is larger than the 375000000 pixels a picture may have; the "
            "largest of its shape is 19364 x 19364")
            << name;
    }
    EXPECT_EQ(image.told.first, -1);
    EXPECT_TRUE(rtest::FolderEntries(dir).empty());
    EXPECT_TRUE(Write("page.pdf", 32767, 32767));
}

// Memory for 100 x 75 pixels of four bytes and no more: a picture of 200 x 150 is refused
// for each raster type with the largest of its shape that fits, and nothing is written.
TEST_F(ExportTest, APictureTheMemoryCannotHoldIsRefusedWithTheLargestThatFits)
{
    for (const char* name : RasterNames) {
        ExportResult result;
        {
            const MemoryLimit limit(4 * 100 * 75);
            result = RenderToFile(&image, *wxWHITE, wxString::FromUTF8(Path(dir, name)), 200, 150);
        }
        EXPECT_FALSE(result.written) << name;
        EXPECT_EQ(result.reason,
            "there was not enough memory for a picture of 200 x 150 pixels; the largest of its shape that "
            "fits "
            "now is 100 x 75")
            << name;
    }
    EXPECT_TRUE(rtest::FolderEntries(dir).empty());
    ASSERT_TRUE(Write("p.png", 100, 75));
}

namespace {

// Notes the memory of large blocks held while it is painted.
class MeasuringImage : public BarImage {
public:
    void OnPaint(cairo_t* cr, double width, double height) override
    {
        held = LargeBlockBytes();
        BarImage::OnPaint(cr, width, height);
    }
    std::size_t held = 0;
};

} // namespace

// The pixels of a picture of 1000 x 750 (four bytes each while painted) are taken for the
// export and given back when it returns, for each raster type and a rendering into an image.
TEST_F(ExportTest, APicturesMemoryIsGivenBackWhenItIsDone)
{
    const std::size_t before = LargeBlockBytes();
    for (const char* name : RasterNames) {
        MeasuringImage measuring;
        ASSERT_TRUE(RenderToFile(&measuring, *wxWHITE, wxString::FromUTF8(Path(dir, name)), 1000, 750))
            << name;
        EXPECT_GE(measuring.held, before + 4 * 1000 * 750) << name;
        EXPECT_EQ(LargeBlockBytes(), before) << name;
    }
    MeasuringImage measuring;
    wxImage target(1000, 750, false);
    ASSERT_TRUE(RenderToImage(&measuring, *wxWHITE, target));
    EXPECT_GE(measuring.held, before + 4 * 1000 * 750);
    EXPECT_EQ(LargeBlockBytes(), before);
}

// Each raster type reads back as the picture: the bar across the top quarter, the
// background below (JPEG within its loss).
TEST_F(ExportTest, EveryRasterTypeReadsBackAsThePicture)
{
    for (const char* name : { "r.png", "r.jpg", "r.bmp", "r.tif" }) {
        ASSERT_TRUE(Write(name, 160, 120)) << name;
        const wxImage back = Load(Read(name));
        ASSERT_TRUE(back.IsOk()) << name;
        EXPECT_EQ(back.GetWidth(), 160) << name;
        EXPECT_EQ(back.GetHeight(), 120) << name;
        EXPECT_LT(back.GetRed(80, 10), 16) << name;
        EXPECT_GT(back.GetBlue(80, 100), 239) << name;
    }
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
