#include "UI/plot/ComponentsLayer.h"

#include "FileManagerTestSupport.h"
#include "PlotTestSupport.h"
#include "ResonaraElements/StandardElements.h"
#include "ResonaraMath/FileEvaluator.h"
#include "ResonaraModel/ABCDGroup.h"
#include "rtest/WxTest.h"
#include "wxQZ/BitmapArchive.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <wx/image.h>

using plottest::Find;

namespace {

// Writes every drawing call as one line of text; texts measure 12 pixels high and 6 wide
// per character.
class StripRecorder : public StripSink {
public:
    void MoveTo(double x, double y) override { Add() << "M " << x << ' ' << y; }
    void LineTo(double x, double y) override { Add() << "L " << x << ' ' << y; }
    void Circle(double x, double y, double r) override { Add() << "C " << x << ' ' << y << ' ' << r; }
    void Rectangle(double x, double y, double w, double h) override
    {
        Add() << "R " << x << ' ' << y << ' ' << w << ' ' << h;
    }
    void ClosePath() override { Add() << "Z"; }
    void Stroke() override { Add() << "stroke"; }
    void Fill() override { Add() << "fill"; }
    void SetStyle(const wxgChart::wxgLineStyle& style) override
    {
        Add() << "style " << style.m_style << ' ' << style.m_width << ' ' << Colour(style.m_colour);
    }
    void Image(const ABCD::CairoElemImage& image, double left, double top) override
    {
        // The centre, so that the expectations hold whatever size the icons have.
        Add() << "image " << left + image.width / 2 << ' ' << top;
    }
    double TextHeight(const wxgChart::wxgLabel&) override { return 12; }
    double TextWidth(const wxgChart::wxgLabel& label) override { return 6.0 * label.m_text.length(); }
    void Text(const wxgChart::wxgLabel& label, const wxColour& colour, double x, double y) override
    {
        Add() << "text '" << label.m_text.utf8_string() << "' " << Colour(colour) << ' ' << x << ' ' << y
              << " font " << label.m_font.utf8_string() << " anchor " << std::hex << label.m_flags;
    }

    std::vector<std::string> calls;

private:
    struct Line {
        explicit Line(std::vector<std::string>& calls)
            : calls(calls)
        {
        }
        ~Line() { calls.push_back(out.str()); }
        template<class T>
        Line& operator<<(const T& v)
        {
            out << v;
            return *this;
        }
        Line& operator<<(std::ios_base& (*manip)(std::ios_base&))
        {
            out << manip;
            return *this;
        }
        std::vector<std::string>& calls;
        std::ostringstream out;
    };
    Line Add() { return Line(calls); }
    static std::string Colour(const wxColour& c)
    {
        std::ostringstream s;
        s << int(c.Red()) << ',' << int(c.Green()) << ',' << int(c.Blue());
        return s.str();
    }
};

// A plot area from x = 50 to 650 and y = 40 to 340 with one pixel per millimetre; the
// strip starts at y = 4.
StripFrame Frame()
{
    return StripFrame { 50, 40, 600, 300, 4, [](double mm) { return 50 + mm; } };
}

class ComponentsLayerTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        file = plottest::Open("strip.abcd");
    }
    // The strip of the given entries (element name or "" for the end marker, z in metres).
    std::vector<std::string> Strip(
        const std::vector<std::pair<std::string, double>>& entries, const StripFrame& frame = Frame())
    {
        for (const auto& [name, z] : entries) {
            ABCD::Element* element = name.empty() ? nullptr : Find(*file, name);
            EXPECT_TRUE(name.empty() || element) << name;
            layer.Add(element, z);
        }
        StripRecorder sink;
        layer.Trace(sink, frame);
        return sink.calls;
    }
    std::unique_ptr<ABCDFile> file;
    ComponentsLayer layer;
};

const std::string Dotted = "style 2 2 200,200,200";

} // namespace

TEST_F(ComponentsLayerTest, IsAStripAlongTheTopWithItsOwnLineStyle)
{
    EXPECT_EQ(layer.GetAlignment(), 0x14);
    double x = 0, y = 0, w = 0, h = 0;
    layer.GetRect(x, y, w, h);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(layer.m_lineStyle.m_style, wxgChart::wxgLineStyle::Dotted);
    EXPECT_EQ(layer.m_lineStyle.m_width, 2);
    EXPECT_EQ(layer.m_lineStyle.m_dash, 5);
    EXPECT_EQ(layer.m_lineStyle.m_colour, wxColour(200, 200, 200));
}

TEST_F(ComponentsLayerTest, ElementsAtOnePositionGetOneLineAndSpacesTwo)
{
    const auto calls
        = Strip({ { "Source", 0 }, { "Before", 0 }, { "Lens", 0.1 }, { "After", 0.1 }, { "", 0.3 } });
    const std::vector<std::string> expected = {
        // the source at 0 mm
        Dotted,
        "M 50 40",
        "L 50 340",
        "stroke",
        "image 50 0",
        // the space from 0 to 100 mm, its image in the middle; the line at 0 mm stands
        Dotted,
        "M 150 40",
        "L 150 340",
        "stroke",
        "image 100 0",
        // the lens at 100 mm, on the space's end line, its image centred on it
        "image 150 0",
        // the space from 100 to 300 mm, its image at 200 mm
        Dotted,
        "M 350 40",
        "L 350 340",
        "stroke",
        "image 250 0",
    };
    EXPECT_EQ(calls, expected);
    ASSERT_EQ(layer.GetComponents().size(), 5u);
    EXPECT_NE(layer.GetComponents()[0].img.surface, nullptr);
    EXPECT_EQ(layer.GetComponents()[4].img.surface, nullptr);
}

TEST_F(ComponentsLayerTest, GroupBracketReachesBeyondPointMembersAndStaysInsideLongOnes)
{
    const auto around
        = Strip({ { "Optics", 0.3 }, { "M1", 0.3 }, { "Gap", 0.3 }, { "M2", 0.4 }, { "", 0.4 } });
    ASSERT_GE(around.size(), 3u);
    // From 16 pixels left of M1 (350) to 16 pixels right of M2 (450), drawn first.
    EXPECT_EQ(around[0], "style 1 2 0,0,0");
    EXPECT_EQ(around[1], "R 334 4 132 32");
    EXPECT_EQ(around[2], "stroke");

    layer.Clear();
    const auto inside = Strip({ { "Optics", 0.3 }, { "Gap", 0.3 }, { "", 0.4 } });
    ASSERT_GE(inside.size(), 2u);
    EXPECT_EQ(inside[1], "R 366 4 68 32");
}

TEST_F(ComponentsLayerTest, HiddenGroupShowsOnlyItsImageOverItsSpan)
{
    auto* group = dynamic_cast<ABCD::Group*>(Find(*file, "Optics"));
    ASSERT_NE(group, nullptr);
    group->SetHidden(true);
    const std::vector<std::string> expected = { "image 400 0" };
    EXPECT_EQ(Strip({ { "Optics", 0.3 }, { "", 0.4 } }), expected);
}

TEST_F(ComponentsLayerTest, CavityShowsItsStabilitiesAndWhetherItIsStable)
{
    // Flat mirror, 250 mm, mirror of radius 1000 mm (sagittal) and -2500 mm (tangential):
    // |A+D|/2 = |2·g1·g2 - 1| with g1 = 1 and g2 = 1 - L/R, 0.5 and 1.2.
    const auto unstable = Strip(
        { { "Unstable", 0.1 }, { "Flat end", 0.1 }, { "Arm", 0.1 }, { "Curved end", 0.35 }, { "", 0.35 } });
    const std::vector<std::string> head(unstable.begin(), unstable.begin() + 6);
    // The texts, 60 wide, end 3 pixels short of the curved end's image (384 to 416).
    const std::vector<std::string> expected = {
        "text 'instable' 255,0,0 275 90 font Arial,30 anchor 220",
        "text 'sag.: 0.50' 0,0,0 381 4 font Sans,12 anchor 480",
        "text 'tan.: 1.20' 0,0,0 381 19 font Sans,12 anchor 480",
        "style 1 2 255,0,0",
        "R 134 4 282 32",
        "stroke",
    };
    EXPECT_EQ(head, expected);

    // Two plane mirrors: A + D = 2 exactly, which still counts as stable.
    layer.Clear();
    const auto plane
        = Strip({ { "Plane", 0.1 }, { "Left", 0.1 }, { "Between", 0.1 }, { "Right", 0.35 }, { "", 0.35 } });
    const std::vector<std::string> stable(plane.begin(), plane.begin() + 5);
    const std::vector<std::string> green = {
        "text 'sag.: 1.00' 0,0,0 381 4 font Sans,12 anchor 480",
        "text 'tan.: 1.00' 0,0,0 381 19 font Sans,12 anchor 480",
        "style 1 2 0,160,0",
        "R 134 4 282 32",
        "stroke",
    };
    EXPECT_EQ(stable, green);
}

namespace {

struct Box {
    double left, right;
};

// The horizontal spans of the images (32 wide) and texts of a recorded strip.
void Spans(const std::vector<std::string>& calls, std::vector<Box>& images, std::vector<Box>& texts)
{
    for (const std::string& call : calls) {
        std::istringstream in(call);
        std::string kind;
        in >> kind;
        if (kind == "image") {
            double centre = 0;
            in >> centre;
            images.push_back({ centre - 16, centre + 16 });
        } else if (kind == "text") {
            const size_t open = call.find('\''), close = call.find('\'', open + 1);
            std::istringstream rest(call.substr(close + 1));
            std::string colour;
            double right = 0;
            rest >> colour >> right;
            if (call.find("anchor 480") != std::string::npos)
                texts.push_back({ right - 6.0 * double(close - open - 1), right });
        }
    }
}

bool Overlap(const Box& a, const Box& b)
{
    return a.left < b.right && b.left < a.right;
}

} // namespace

TEST_F(ComponentsLayerTest, ImagesAtNearlyOnePlaceMoveApartAndKeepTheirLines)
{
    // A 2 mm space between the lens at 100 mm and M1 at 102 mm.
    const auto calls = Strip({ { "Source", 0 }, { "Before", 0 }, { "Lens", 0.1 }, { "After", 0.1 },
        { "M1", 0.102 }, { "", 0.102 } });
    std::vector<Box> images, texts;
    Spans(calls, images, texts);
    ASSERT_EQ(images.size(), 5u);
    for (size_t i = 1; i < images.size(); ++i) {
        EXPECT_LE(images[i - 1].right, images[i].left) << "image " << i << " overlaps the one before";
        EXPECT_LT(images[i - 1].left, images[i].left) << "in the order of the set-up";
    }
    // The lines stay at the elements' own positions: the lens at 150, M1 at 152.
    const auto has = [&calls](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    EXPECT_TRUE(has("M 150 40"));
    EXPECT_TRUE(has("M 152 40"));
    // Images apart already stay on their lines.
    EXPECT_EQ(images.front().left + 16, 50);
}

TEST_F(ComponentsLayerTest, StabilityTextsCoverNoImage)
{
    // A 100 mm cavity: between its images (134 to 166, 184 to 216, 234 to 266) there is no
    // room for a text 60 wide, so it goes beside the strip's images outside the bracket.
    const auto calls = Strip({ { "Source", 0 }, { "Before", 0 }, { "Plane", 0.1 }, { "Left", 0.1 },
        { "Between", 0.1 }, { "Right", 0.2 }, { "", 0.2 } });
    std::vector<Box> images, texts;
    Spans(calls, images, texts);
    ASSERT_EQ(texts.size(), 2u);
    for (const Box& text : texts) {
        EXPECT_GE(text.left, 50);
        EXPECT_LE(text.right, 650);
        for (const Box& image : images)
            EXPECT_FALSE(Overlap(text, image)) << text.left << ".." << text.right;
    }
    // The cavity of strip.abcd has room inside its bracket, right of its middle image.
    layer.Clear();
    images.clear();
    texts.clear();
    Spans(Strip({ { "Plane", 0.1 }, { "Left", 0.1 }, { "Between", 0.1 }, { "Right", 0.35 }, { "", 0.35 } }),
        images, texts);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_GT(texts[0].left, 291);
    EXPECT_LT(texts[0].right, 384);

    // A plot only 120 pixels wide has no room beside the images: the texts stand at the
    // bracket's right end on a white ground that covers both lines, drawn after every image.
    layer.Clear();
    images.clear();
    texts.clear();
    const StripFrame narrow { 50, 40, 120, 300, 4, [](double mm) { return 50 + mm; } };
    const auto crowded = Strip({ { "Source", 0 }, { "Before", 0 }, { "Plane", 0.1 }, { "Left", 0.1 },
                                   { "Between", 0.1 }, { "Right", 0.2 }, { "", 0.2 } },
        narrow);
    Spans(crowded, images, texts);
    ASSERT_EQ(texts.size(), 2u);
    const auto sag = std::find_if(
        crowded.begin(), crowded.end(), [](const std::string& call) { return call.rfind("text 'sag.:", 0) == 0; });
    ASSERT_NE(sag, crowded.end());
    const auto ground = sag - std::min<std::ptrdiff_t>(3, sag - crowded.begin());
    ASSERT_EQ(sag - ground, 3);
    EXPECT_EQ(ground[0], "style 0 1 255,255,255");
    EXPECT_EQ(ground[2], "fill");
    std::istringstream rectangle(ground[1]);
    std::string kind;
    double x = 0, y = 0, w = 0, h = 0;
    rectangle >> kind >> x >> y >> w >> h;
    EXPECT_EQ(kind, "R");
    for (const Box& text : texts) {
        EXPECT_LE(x, text.left);
        EXPECT_GE(x + w, text.right);
    }
    EXPECT_EQ(y, 4);
    EXPECT_GE(h, 12 * 2.25) << "both lines of 12 pixels, a quarter line apart";
    EXPECT_EQ(std::count_if(sag, crowded.end(), [](const std::string& call) { return call.rfind("image", 0) == 0; }), 0);
}

TEST_F(ComponentsLayerTest, WalkStopsAtTheLastEntryAndEmptyListsDrawNothing)
{
    EXPECT_TRUE(Strip({}).empty());
    EXPECT_TRUE(Strip({ { "", 0.3 } }).empty());
    layer.Clear();
    // Without an end marker the last element has no span and is left out.
    const auto calls = Strip({ { "Before", 0 }, { "Lens", 0.1 } });
    const std::vector<std::string> expected
        = { Dotted, "M 50 40", "L 50 340", "M 150 40", "L 150 340", "stroke", "image 100 0" };
    EXPECT_EQ(calls, expected);
    layer.Clear();
    // A group whose members run to the end of an unterminated list still gets no bracket
    // from beyond it.
    EXPECT_EQ(Strip({ { "Optics", 0.3 }, { "M1", 0.3 } }).size(), 0u);
}

TEST_F(ComponentsLayerTest, ThousandsOfElementsGetOneLineAndOneImagePerPixelColumn)
{
    // 4000 entries over 488 mm, lenses at one position and spaces in turn, about 8 to a
    // pixel column. z = k / 8192 m is exact in binary, and so is its column; none lies
    // closer than a thousandth of a pixel to a column's edge, which the recorded text
    // keeps apart.
    std::vector<std::pair<std::string, double>> entries;
    for (int k = 0; k < 4000; ++k)
        entries.emplace_back(k % 2 ? "Before" : "Lens", k / 8192.0);
    entries.emplace_back("", 4000 / 8192.0);
    const auto column = [](double metres) { return std::floor(50 + metres * 1000); };
    std::set<double> wantedLines, wantedImages;
    for (size_t k = 0; k + 1 < entries.size(); ++k) {
        const double z = entries[k].second, next = entries[k + 1].second;
        wantedLines.insert(column(z));
        if (entries[k].first == "Before") {
            wantedLines.insert(column(next));
            wantedImages.insert(std::floor(50 + (z + next) * 500));
        } else {
            wantedImages.insert(column(z));
        }
    }

    std::map<double, int> lines, images;
    for (const std::string& call : Strip(entries)) {
        std::istringstream in(call);
        std::string kind;
        double x = 0;
        in >> kind >> x;
        if (kind == "M")
            ++lines[std::floor(x)];
        else if (kind == "image")
            ++images[std::floor(x)];
    }
    std::set<double> lineColumns, imageColumns;
    for (const auto& [x, count] : lines) {
        EXPECT_EQ(count, 1) << "lines in column " << x;
        lineColumns.insert(x);
    }
    for (const auto& [x, count] : images) {
        EXPECT_EQ(count, 1) << "images in column " << x;
        imageColumns.insert(x);
    }
    // No column that holds an element is left without its mark.
    EXPECT_EQ(lineColumns, wantedLines);
    EXPECT_EQ(imageColumns, wantedImages);
    EXPECT_LE(lineColumns.size(), 490u);
}

// Two thousand cavities 0.3 mm apart on a plot of a pixel per millimetre: their stability
// texts find no room beside the images and stand over them, each on a white ground over
// the one before. Of the texts whose grounds begin in one pixel column only the last is to
// be seen, and only that one is drawn; the last cavity's texts are drawn, on top.
TEST_F(ComponentsLayerTest, CrowdedStabilitiesDrawOnlyTheTextsToBeSeen)
{
    std::vector<std::pair<std::string, double>> entries;
    constexpr int Cavities = 2000;
    for (int k = 0; k < Cavities; ++k) {
        const double z = k * 0.0003;
        entries.insert(entries.end(), { { "Plane", z }, { "Left", z }, { "Between", z }, { "Right", z + 0.0002 } });
    }
    // The beam ends on the last right mirror.
    entries.emplace_back("", (Cavities - 1) * 0.0003 + 0.0002);
    long sagittal = 0;
    std::string last;
    for (const std::string& call : Strip(entries)) {
        if (call.rfind("text 'sag.: 1.00'", 0) != 0)
            continue;
        ++sagittal;
        last = call.substr(0, call.find(" font"));
    }
    // The last cavity's right mirror at 599.9 mm: the bracket ends 16 pixels beyond it, at
    // 665.9, and the text's right edge stands 32 pixels inside that end.
    EXPECT_EQ(last, "text 'sag.: 1.00' 0,0,0 633.9 4");
    // At most one in each of the 600 columns of the plot, where the grounds begin.
    EXPECT_LE(sagittal, 601);
    EXPECT_GT(sagittal, 100) << "every column shows a text";
}

// After a zoom the x axis shows 0 to 600 mm of a longer set-up: what lies outside is left
// out instead of standing at the plot's ends, a space that reaches in has its image over the
// part that is shown, and a bracket ends where its members' images could still be.
TEST_F(ComponentsLayerTest, WhatLiesOutsideTheXRangeIsLeftOut)
{
    const auto calls = Strip({ { "Source", -0.1 }, { "Before", -0.1 }, { "Lens", 0.1 }, { "After", 0.1 },
        { "Lens", 0.7 }, { "", 0.7 } });
    const std::vector<std::string> expected = { Dotted, "M 150 40", "L 150 340", "stroke", "image 100 0",
        "image 150 0", "image 400 0" };
    EXPECT_EQ(calls, expected);

    layer.Clear();
    // The group's members run from 300 mm to 800 mm; the bracket stops 16 pixels past the
    // plot's right end (650).
    const auto group
        = Strip({ { "Optics", 0.3 }, { "M1", 0.3 }, { "Gap", 0.3 }, { "M2", 0.8 }, { "", 0.8 } });
    ASSERT_GE(group.size(), 3u);
    EXPECT_EQ(group[1], "R 334 4 332 32");
    std::vector<Box> images, texts;
    Spans(group, images, texts);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].left + 16, 350);
    EXPECT_EQ(images[1].left + 16, 500);

    layer.Clear();
    // A group wholly beyond the range has no bracket.
    EXPECT_TRUE(Strip({ { "Optics", 0.7 }, { "M1", 0.7 }, { "Gap", 0.7 }, { "M2", 0.8 }, { "", 0.8 } }).empty());
}

// Images at the plot's ends stay whole on a surface that ends 10 pixels past the plot.
TEST_F(ComponentsLayerTest, ImagesAtThePlotsEndsStayOnTheSurface)
{
    StripFrame frame = Frame();
    frame.surfaceLeft = 40;
    frame.surfaceRight = 660;
    std::vector<Box> images, texts;
    Spans(Strip({ { "Lens", 0 }, { "Before", 0 }, { "Lens", 0.6 }, { "", 0.6 } }, frame), images, texts);
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images.front().left, 40);
    EXPECT_EQ(images.back().right, 660);
}

namespace {

// The image centres of a document's strip, by element name, with the layer filled from the
// evaluator as the beam plot fills it; and the spans of the stability texts.
struct DocumentStrip {
    std::map<std::string, std::vector<double>> images;
    std::vector<Box> imageSpans, texts;
};

DocumentStrip StripOf(const std::string& path, const StripFrame& frame)
{
    plottest::RegisterElements();
    ABCDFile file;
    EXPECT_TRUE(file.LoadFromFile(path)) << path << ": " << file.GetError();
    ABCD::FileEvaluator evaluator(file);
    evaluator.evaluate();
    ComponentsLayer layer;
    for (const auto& component : evaluator.getComponentTrace())
        layer.Add(component.element, component.z, component.end, component.inner);
    layer.Add(nullptr, evaluator.getFinalZPosition());
    StripRecorder sink;
    layer.Trace(sink, frame);
    DocumentStrip strip;
    Spans(sink.calls, strip.imageSpans, strip.texts);
    // Images are drawn in the order of the entries that have one; the element of each is
    // the first entry at that centre, which the walk names.
    std::vector<std::string> names;
    const auto& entries = layer.GetComponents();
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        // Groups show a bracket, not an image.
        const bool imaged = entries[i].element && !dynamic_cast<ABCD::Group*>(entries[i].element);
        names.push_back(imaged ? entries[i].element->GetName() : std::string());
    }
    for (const std::string& call : sink.calls) {
        std::istringstream in(call);
        std::string kind;
        double centre = 0;
        in >> kind >> centre;
        if (kind != "image")
            continue;
        // z back from the column, to the nearest millimetre.
        const double mm = std::round((centre - 50) / 0.4);
        std::string name;
        for (size_t i = 0; i < names.size() && name.empty(); ++i) {
            if (names[i].empty())
                continue;
            const double z = entries[i].z * 1000,
                         end = std::isnan(entries[i].end) ? z : entries[i].end * 1000;
            if (std::fabs((z + end) / 2 - mm) < 0.5)
                name = names[i];
        }
        strip.images[name].push_back(mm);
    }
    return strip;
}

} // namespace

// The shipped resonators and the folded one unfolded, on a plot of 0.4 pixels per millimetre
// from 0 to 1500 mm: every element's image stands where the element is, at z worked out from
// the documents' lengths (arms of 400 and 300 mm; a ring of three sides of 300 mm), once per
// place the beam meets it; an element with a length has its image over its middle. The
// stability texts cover no image.
TEST_F(ComponentsLayerTest, ImagesOfResonatorsStandAtTheirElements)
{
    const StripFrame frame { 50, 40, 600, 300, 4, [](double mm) { return 50 + 0.4 * mm; } };
    using Places = std::map<std::string, std::vector<double>>;
    const struct {
        std::string path;
        Places images;
    } cases[] = {
        // Forth from the end mirror at 0 over the folding mirror at 400 mm to the end mirror
        // at 700 mm, and back over the same path: each element once.
        { RESONARA_DATA_DIR "/examples/folded_cavity.abcd",
            { { "End mirror 1", { 0 } }, { "Long arm", { 200 } }, { "Folding mirror", { 400 } },
                { "Short arm", { 550 } }, { "End mirror 2", { 700 } } } },
        // The help's two-mirror resonator: the flat mirror at 0, the curved one 800 mm on.
        { RESONARA_DATA_DIR "/examples/cavity.abcd",
            { { "Flat mirror", { 0 } }, { "Arm", { 400 } }, { "Curved mirror", { 800 } } } },
        // Unfolded, the way back runs on from 700 to 1400 mm: the folding mirror again at
        // 700 + 300 = 1000 mm and the first end mirror at 1400 mm; the far end mirror, where
        // the beam turns, once.
        { RESONARA_TEST_DATA "/unfolded_cavity.abcd",
            { { "End mirror 1", { 0, 1400 } }, { "Long arm", { 200, 1200 } },
                { "Folding mirror", { 400, 1000 } }, { "Short arm", { 550, 850 } },
                { "End mirror 2", { 700 } } } },
        // Once round the ring.
        { RESONARA_DATA_DIR "/examples/ring_cavity.abcd",
            { { "Curved mirror", { 0 } }, { "Side 1", { 150 } }, { "Flat mirror 1", { 300 } },
                { "Side 2", { 450 } }, { "Flat mirror 2", { 600 } }, { "Side 3", { 750 } } } },
    };
    for (const auto& c : cases) {
        const DocumentStrip strip = StripOf(c.path, frame);
        EXPECT_EQ(strip.images, c.images) << c.path;
        if (c.path.find("unfolded") != std::string::npos)
            continue; // no gap of the strip is as wide as the texts: they go over the images
        ASSERT_EQ(strip.texts.size(), 2u) << c.path;
        for (const Box& text : strip.texts)
            for (const Box& image : strip.imageSpans)
                EXPECT_FALSE(Overlap(text, image)) << c.path << ": text " << text.left << ".." << text.right;
    }
}

namespace {

// A cavity of a flat mirror and a mirror of radius 500 mm 150 mm apart (g1 = 1,
// g2 = 1 - 150/500 = 0.7, |2·g1·g2 - 1| = 0.4), parts of it in a set-up that a File element
// embeds and draws ("hidden" 0).
class EmbeddedStripTest : public filetest::FileManagerTest {
protected:
    void SetUp() override
    {
        filetest::FileManagerTest::SetUp();
        // The settings and layouts of the plot's tests; the embedding type again through the
        // manager's provider.
        plottest::RegisterElements();
        ABCD::StandardElements::registerAllElements(manager().GetFileProvider());
    }
    // The rectangles the strip draws (a bracket is one) and its texts, of the document as
    // the beam plot fills the strip from its evaluation.
    std::vector<std::string> Brackets(const std::string& name)
    {
        wxString path = wxString::FromUTF8(Path(name));
        EXPECT_TRUE(manager().Load(path, true));
        ABCDFile* file = manager().GetFile(path);
        if (!file)
            return {};
        ABCD::FileEvaluator evaluator(*file);
        EXPECT_TRUE(evaluator.evaluate());
        ComponentsLayer layer;
        for (const auto& component : evaluator.getComponentTrace())
            layer.Add(component.element, component.z, component.end, component.inner);
        layer.Add(nullptr, evaluator.getFinalZPosition());
        StripRecorder sink;
        layer.Trace(sink, Frame());
        std::vector<std::string> drawn;
        for (const std::string& call : sink.calls)
            if (call.rfind("R ", 0) == 0 || call.rfind("text ", 0) == 0)
                drawn.push_back(call.substr(0, call.find(" font")));
        return drawn;
    }
};

const char* const Flat = "<elem typeid=\"Elem_Toroid\" id=\"%d\" name=\"Flat\" R_s=\"INF\" R_t=\"INF\" alpha=\"0\"/>\n";
const char* const Arm = "<elem typeid=\"Elem_Space\" id=\"%d\" name=\"Arm\" L=\"150\" steps=\"10\"/>\n";
const char* const Curved
    = "<elem typeid=\"Elem_Toroid\" id=\"%d\" name=\"Curved\" R_s=\"500\" R_t=\"500\" alpha=\"0\"/>\n";

std::string Node(const char* format, int id)
{
    return wxString::Format(format, id).utf8_string();
}

std::string CavityOf(const std::string& type, const std::string& members)
{
    return "<elem typeid=\"Cavity\" id=\"2\" name=\"C\" type=\"" + type
        + "\">\n<elem typeid=\"CavityBeam\" id=\"3\" name=\"B\" wavelength=\"1064\" power=\"1\"/>\n" + members
        + "</elem>\n";
}

} // namespace

// The cavity's bracket spans every element the beam meets in it, those of an embedded
// set-up included: on a plot of a pixel per millimetre from x = 50, from 16 pixels left of
// the flat mirror at 0 mm to 16 pixels right of the last mirror met, the curved one at
// 150 mm, or the flat one again at 300 mm where an unfolded round trip ends.
TEST_F(EmbeddedStripTest, ACavityBracketSpansTheElementsOfTheSetUpsItEmbeds)
{
    WriteSetup("arm.abcd", Node(Arm, 2) + Node(Curved, 3));
    WriteSetup("whole.abcd", Node(Flat, 2) + Node(Arm, 3) + Node(Curved, 4));
    const std::string arm = "<elem typeid=\"File\" id=\"5\" name=\"Linked\" file=\"arm.abcd\" hidden=\"0\"/>\n";
    const std::string whole = "<elem typeid=\"File\" id=\"5\" name=\"Linked\" file=\"whole.abcd\" hidden=\"0\"/>\n";
    const struct {
        const char* what;
        std::string document;
        std::string bracket;
    } cases[] = {
        { "the arm and the far mirror embedded, folded", CavityOf("standing wave (folded)", Node(Flat, 4) + arm),
            "R 34 4 182 32" },
        { "the arm and the far mirror embedded, unfolded",
            CavityOf("standing wave (unfolded)", Node(Flat, 4) + arm), "R 34 4 332 32" },
        { "every mirror embedded", CavityOf("standing wave (folded)", whole), "R 34 4 182 32" },
        { "written out", CavityOf("standing wave (folded)", Node(Flat, 4) + Node(Arm, 5) + Node(Curved, 6)),
            "R 34 4 182 32" },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "cavity" + std::to_string(++n) + ".abcd";
        WriteSetup(name, c.document);
        const std::vector<std::string> drawn = Brackets(name);
        ASSERT_EQ(drawn.size(), 3u) << ::testing::PrintToString(drawn);
        EXPECT_EQ(drawn[0].substr(0, drawn[0].find(" 0,0,0")), "text 'sag.: 0.40'");
        EXPECT_EQ(drawn[1].substr(0, drawn[1].find(" 0,0,0")), "text 'tan.: 0.40'");
        EXPECT_EQ(drawn[2], c.bracket);
    }
}

// The strip centres a picture on its element's position: the shipped pictures of a mirror
// and of a beam block have the dark surface where they act on the middle column of their 32,
// on the axis row, so that it stands at the element's z.
TEST(ShippedElementPictures, SurfaceOfAMirrorOrBlockIsOnTheMiddleColumn)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    wxQZ::BitmapArchive archive;
    ASSERT_TRUE(archive.LoadBitmapsFromArchive(wxString::FromUTF8(RESONARA_DATA_DIR "/icons.zip")));
    for (const char* name : { "elemElem_Toroid", "elemElem_BeamBlock" }) {
        ASSERT_TRUE(archive.HasBitmap(name)) << name;
        wxImage image = archive.GetBitmap(name).ConvertToImage();
        ASSERT_EQ(image.GetWidth(), 32) << name;
        // The first dark, opaque pixel along the axis (y = 16) from the left, where the beam
        // comes from: the coated face or the block's front.
        int surface = -1;
        for (int x = 0; x < 32 && surface < 0; ++x) {
            const bool opaque = !image.HasAlpha() || image.GetAlpha(x, 16) > 128;
            if (opaque && image.GetRed(x, 16) < 90 && image.GetGreen(x, 16) < 90 && image.GetBlue(x, 16) < 90)
                surface = x;
        }
        // Pixel 15 spans 15 to 16, the middle column's left edge; the face's stroke may
        // reach into it.
        EXPECT_GE(surface, 14) << name;
        EXPECT_LE(surface, 16) << name;
    }
}
