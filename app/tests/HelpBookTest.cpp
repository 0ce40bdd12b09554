// The help book as the build packs it beside the program (Resonara.htb) and the example
// set-ups that its worked examples ship in examples/ beside it.
//
// The numbers that the pages quote come from textbook formulas, worked by the script
// data/getting_started.py beside this test (Malitson's index of fused silica; Self's
// formula for a waist imaged by a thin lens and the eigenmode of a round-trip matrix,
// Siegman, "Lasers", ch. 17 and 21; the flat-concave resonator of Kogelnik and Li, Appl.
// Opt. 5, 1550 (1966)). Each quote is checked three ways: the page holds it, the value
// that the program shows rounds to it, and that value agrees with the script's.
#include "FileManagerTestSupport.h"
#include "MainFrame.h"
#include "PlotTestSupport.h"
#include "wxABCDApp.h"
#include "UI/ComboBoxABCDFile.h"
#include "UI/PnlElements.h"
#include "UI/plot/PlotWindow.h"
#include "UI/rListCtrl.h"
#include "UI/sweep/LoopPlotCurve.h"
#include "UI/sweep/PnlLoopParam.h"
#include "help/HelpController.h"

#include <ResonaraElements/ABCDCavity.h>
#include <ResonaraMath/ElementInfoEvaluator.h>
#include <ResonaraMath/FileEvaluator.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>
#include <wxQZ/Action.h>
#include <wxQZ/ActionManager.h>

namespace {

// The build passes this path in as a macro. The book, examples/ and components.xml are all read
// from this folder, and links to set-ups are resolved against it.
const std::string DataDir = RESONARA_DATA_DIR;

// Name and text of every file of the book.
std::map<std::string, std::string> BookFiles()
{
    // A name that occurs twice in the archive keeps the text of its later entry. If the archive
    // cannot be read the map stays empty, so tests that look up a page with at() then throw
    // instead of passing on nothing.
    std::map<std::string, std::string> files;
    wxFFileInputStream archive(wxString::FromUTF8(DataDir + "/Resonara.htb"));
    // EXPECT, not ASSERT: the ASSERT macros return without a value and so do not compile in a
    // function that returns one. The other helpers here that return a value do the same.
    EXPECT_TRUE(archive.IsOk());
    // The zip stream reads through a reference to the file stream, so archive has to be declared
    // first and outlive it.
    wxZipInputStream zip(archive);
    // GetNextEntry hands over ownership of the entry and returns null after the last one, which
    // ends the loop. It also moves the stream to the data of that entry, so the reads below see
    // this entry alone.
    while (std::unique_ptr<wxZipEntry> entry { zip.GetNextEntry() }) {
        std::string text;
        char buffer[4096];
        // A read of 0 bytes marks the end of the entry. Text of 10000 bytes needs at least three
        // reads that bring data, then an empty one. The count of the last read is used for the
        // append, since the final block seldom fills the buffer.
        while (zip.Read(buffer, sizeof buffer).LastRead() > 0)
            text.append(buffer, zip.LastRead());
        files[entry->GetName().utf8_string()] = text;
    }
    return files;
}

// The values of one attribute pattern, in order.
std::vector<std::string> Matches(const std::string& text, const std::regex& pattern)
{
    // The pattern needs at least one capture group, since group 1 is what is returned. Repeated
    // values are kept and the order is that of the text, which the tests of the contents and of
    // the palette's order depend on.
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str());
    return found;
}

std::vector<std::string> Links(const std::string& page)
{
    // Images count as links too, through src. Only values in double quotes are found. The raw
    // string carries the delimiter "re" because the pattern itself contains a parenthesis followed
    // by a quote, which would end a plain raw string early.
    static const std::regex href(R"re((?:href|src)\s*=\s*"([^"]*)")re", std::regex::icase);
    return Matches(page, href);
}

std::vector<std::string> Topics(const std::string& sitemap)
{
    // In the sitemap files a topic is a param element, not an href, so Links would find none of
    // them. The name attribute has to come before the value.
    static const std::regex local(R"re(<param\s+name="Local"\s+value="([^"]*)")re", std::regex::icase);
    return Matches(sitemap, local);
}

std::set<std::string> Anchors(const std::string& page)
{
    // The name or id must be the first attribute of an a element. An id on a heading or another
    // tag is not taken as an anchor, so a link to it is reported as unresolved.
    static const std::regex name(R"re(<a\s+(?:name|id)\s*=\s*"([^"]*)")re", std::regex::icase);
    const std::vector<std::string> found = Matches(page, name);
    return { found.begin(), found.end() };
}

bool IsDocument(const std::string& link)
{
    // LinkedDocument returns an empty path for whatever the help window follows itself, such as
    // "start.html", so a non-empty path is the sign of a set-up.
    return !LinkedDocument(wxString::FromUTF8(link), wxString::FromUTF8(DataDir)).empty();
}

// Why the link from `from` does not lead anywhere; empty when it does.
std::string Unresolved(const std::map<std::string, std::string>& book, const std::string& from, const std::string& link)
{
    // Set-ups are sorted out first because they lie as files beside the book, not inside the
    // archive. Looked up in the map they would be reported as missing pages.
    if (IsDocument(link)) {
        const wxString path = LinkedDocument(wxString::FromUTF8(link), wxString::FromUTF8(DataDir));
        return wxFileName::FileExists(path) ? std::string() : "no set-up " + path.utf8_string();
    }
    // A colon is read as the end of a scheme, as in "http:" or "file:". A page or anchor name that
    // contains a colon is therefore refused as well.
    if (link.find(':') != std::string::npos)
        return "leads out of the book";
    // "start.html#units" splits into the page "start.html" and the anchor "units". "#units" leaves
    // an empty page, which stands for the page that holds the link, hence the look-up of `from` in
    // that case. Page names are compared exactly, including upper and lower case.
    const size_t hash = link.find('#');
    const std::string page = hash == std::string::npos ? link : link.substr(0, hash);
    const auto target = book.find(page.empty() ? from : page);
    if (target == book.end())
        return "no page";
    // A link that ends in a bare "#" asks for an anchor with an empty name, so it fails here
    // unless the page has such an anchor.
    if (hash != std::string::npos && !Anchors(target->second).count(link.substr(hash + 1)))
        return "no anchor";
    return std::string();
}

std::vector<std::string> ShippedExamples()
{
    // With wxDIR_FILES alone the search stays in examples/ itself and does not go into subfolders.
    wxArrayString files;
    wxDir::GetAllFiles(wxString::FromUTF8(DataDir + "/examples"), &files, "*.abcd", wxDIR_FILES);
    std::vector<std::string> names;
    for (const wxString& file : files)
        names.push_back(wxFileName(file).GetFullName().utf8_string());
    // The order in which a folder lists its files depends on the file system. Sorting makes the
    // result comparable with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(HelpBook, EveryLinkOfTheBookAndOfItsContentsResolves)
{
    const std::map<std::string, std::string> book = BookFiles();
    // Stops here when the book could not be read, before the at() further down would throw.
    ASSERT_TRUE(book.count("index.html"));
    size_t links = 0;
    for (const auto& [name, text] : book) {
        // Pages and the two sitemaps write their targets differently, so each kind gets its own
        // extractor below. Other files, such as images and the project file, are not searched for
        // links.
        const bool page = wxString::FromUTF8(name).Lower().EndsWith(".html");
        const bool sitemap = name == "contents.hhc" || name == "index.hhk";
        if (!page && !sitemap)
            continue;
        for (const std::string& link : page ? Links(text) : Topics(text)) {
            ++links;
            const std::string why = Unresolved(book, name, link);
            EXPECT_TRUE(why.empty()) << name << ": \"" << link << "\": " << why;
        }
    }
    // Guards against a test that passes because it looked at nothing: if a pattern stopped
    // matching, the loop above would find no link and report no failure.
    EXPECT_GT(links, 100u);
    // The project file names the contents, the index and the opening page. These lines are checked
    // as plain text, since Links and Topics find nothing in this form.
    const std::string& project = book.at("Resonara.hhp");
    for (const char* needed : { "Contents file=contents.hhc", "Index file=index.hhk", "Default topic=index.html" })
        EXPECT_NE(project.find(needed), std::string::npos) << needed;
}

// A newcomer finds the first page from the contents and from the page the book opens at,
// and every page of the book can be reached from there.
TEST(HelpBook, GettingStartedLeadsTheContentsAndEveryPageIsReachable)
{
    const std::map<std::string, std::string> book = BookFiles();
    const std::vector<std::string> contents = Topics(book.at("contents.hhc"));
    // ASSERT, because the two lines after it index into the vector.
    ASSERT_GE(contents.size(), 2u);
    EXPECT_EQ(contents[0], "index.html");
    EXPECT_EQ(contents[1], "start.html");
    const std::vector<std::string> fromIndex = Links(book.at("index.html"));
    EXPECT_NE(std::find(fromIndex.begin(), fromIndex.end(), "start.html"), fromIndex.end());

    // A depth-first walk over the links: `open` is the stack of links still to follow, `reached`
    // holds the files already expanded. It starts from every topic of the contents, of which
    // index.html is the first.
    std::set<std::string> reached;
    std::vector<std::string> open(contents.begin(), contents.end());
    while (!open.empty()) {
        std::string link = open.back();
        open.pop_back();
        // The anchor is dropped, so "start.html#units" counts as start.html. Without a "#", find
        // returns npos and substr keeps the whole link. A link within the page becomes empty and
        // is skipped.
        link = link.substr(0, link.find('#'));
        // The order of the tests matters: insert runs last, so only names that exist in the book
        // enter `reached`. Its second value is false for a name seen before, which ends the walk
        // when pages link to each other in a circle.
        if (link.empty() || IsDocument(link) || !book.count(link) || !reached.insert(link).second)
            continue;
        for (const std::string& next : Links(book.at(link)))
            open.push_back(next);
    }
    for (const auto& [name, text] : book) {
        if (wxString::FromUTF8(name).EndsWith(".html")) {
            EXPECT_TRUE(reached.count(name)) << name << " is reached from no page";
        }
    }
}

TEST(HelpBook, EveryShippedExampleIsOpenedFromAPage)
{
    const std::map<std::string, std::string> book = BookFiles();
    // Only the file name is kept, so an example counts as linked from whichever page and by
    // whichever relative path.
    std::set<std::string> linked;
    for (const auto& [name, text] : book)
        for (const std::string& link : Links(text))
            if (IsDocument(link))
                linked.insert(wxFileName(wxString::FromUTF8(link)).GetFullName().utf8_string());
    const std::vector<std::string> shipped = ShippedExamples();
    // The full list is written out, so adding or removing an example means changing it here. The
    // loop below then also asks for a link to each one.
    EXPECT_EQ(shipped,
        (std::vector<std::string> { "beamline.abcd", "cavity.abcd", "folded_cavity.abcd", "ring_cavity.abcd" }));
    for (const std::string& example : shipped)
        EXPECT_TRUE(linked.count(example)) << example;
}

TEST(HelpBook, LinksToSetUpsAreTakenFromTheBooksFolder)
{
    // The folder is passed as a plain argument, so the cases do not depend on where the tests are
    // installed. They fix three rules: the extension is matched without regard to case but
    // returned as written, ".." is worked out against the folder, and a scheme or an absolute path
    // is left to the help window even when it ends in .abcd.
    struct Case {
        const char* href;
        const char* document; // empty: the help window follows the link itself
    };
    const Case cases[] = {
        { "examples/beamline.abcd", "/opt/resonara/examples/beamline.abcd" },
        { "examples/Cavity.ABCD", "/opt/resonara/examples/Cavity.ABCD" },
        { "../shared/ring.abcd", "/opt/shared/ring.abcd" },
        { "start.html", "" },
        { "examples/beamline.abcd.html", "" },
        { "http://example.org/a.abcd", "" },
        { "file:/tmp/a.abcd", "" },
        { "/tmp/a.abcd", "" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkedDocument(c.href, "/opt/resonara").utf8_string(), c.document) << c.href;
}

TEST(HelpWindowRect, BesideTheMainWindowWhereItFitsElseBesideItsMenuBarAndPlotAlwaysOnTheScreen)
{
    // A wxRect is written as x, y, width, height. `main` is the program's window, `work` the
    // usable part of the screen and `wanted` the size the help would like.
    struct Case {
        const char* what;
        wxRect main, work;
        wxSize wanted;
        std::vector<wxRect> inSight; // menu bar, plot
        wxRect help; // worked by hand
    };
    // In the first case 1920 - 900 = 1020 pixels are free on the right, enough for 1000, so the
    // help starts at x = 900. In the second only 1920 - 1900 = 20 are left there, but exactly 1000
    // on the left. With a main window at y = -100 the top is moved down to 0. In the last case the
    // height is cut from 720 to 700 and x is (1024 - 1000) / 2 = 12.
    const Case cases[] = {
        { "room on the right", { 0, 0, 900, 1000 }, { 0, 0, 1920, 1080 }, { 1000, 720 }, {},
            { 900, 0, 1000, 720 } },
        { "room on the left only", { 1000, 50, 900, 900 }, { 0, 0, 1920, 1080 }, { 1000, 720 }, {},
            { 0, 50, 1000, 720 } },
        // Below the menu bar the left column (0..519 wide, 105..999 high) holds 520 x 720
        // of it, more than the strip under the plot (1000 x 240) or above it.
        { "a first start fills most of the screen", { 80, 50, 1440, 900 }, { 0, 0, 1600, 1000 }, { 1000, 720 },
            { { 80, 75, 1440, 30 }, { 520, 160, 1000, 600 } }, { 0, 105, 520, 720 } },
        // The column left of the plot under the menu bar: 425 x 645, more than the
        // 1024 x 130 under the plot.
        { "a screen lower than the window", { 0, 0, 1024, 700 }, { 0, 0, 1024, 700 }, { 1000, 720 },
            { { 0, 25, 1024, 30 }, { 425, 110, 599, 460 } }, { 0, 55, 425, 645 } },
        { "a main window above the screen's top", { -200, -100, 800, 600 }, { 0, 0, 1600, 1000 },
            { 1000, 720 }, {}, { 600, 0, 1000, 720 } },
        { "a panel above the work area", { 0, 30, 900, 600 }, { 0, 30, 1920, 1050 }, { 1000, 720 }, {},
            { 900, 30, 1000, 720 } },
        // Above the menu bar 1280 x 425 are free, beside the plot under it 540 x 345.
        { "room above a low main window", { 100, 400, 1200, 600 }, { 0, 0, 1280, 800 }, { 1000, 720 },
            { { 100, 425, 1200, 30 }, { 540, 510, 760, 380 } }, { 0, 0, 1000, 425 } },
        { "nothing free: centred on the screen", { 0, 0, 1024, 700 }, { 0, 0, 1024, 700 }, { 1000, 720 },
            { { 0, 0, 1024, 700 } }, { 12, 0, 1000, 700 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpWindowRect(c.main, c.work, c.wanted, c.inSight), c.help) << c.what;
}

TEST(ContentsBesideThePage, OnlyWhereThePageKeepsAColumnToRead)
{
    // The limit is tested from both sides: 700 - 260 = 440 still puts the contents beside the
    // page, 699 - 260 = 439 does not. The last case leaves -60, so a negative remainder has to
    // count as no room.
    struct Case {
        const char* what;
        int window, contents;
        bool beside; // worked by hand: 440 pixels left for the page, or more
    };
    const Case cases[] = {
        { "the window of its own size", 1000, 260, true }, // 740 for the page
        { "just the page's width left", 700, 260, true }, // 440
        { "a pixel less", 699, 260, false }, // 439
        { "the column left of the plot on a 1280 x 800 screen", 530, 260, false }, // 270
        { "the column left of the plot on a 1024 x 700 screen", 425, 260, false }, // 165
        { "contents wider than the window", 200, 260, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContentsBesideThePage(c.window, c.contents), c.beside) << c.what;
}

namespace {

// Every message of severity WARNING or worse, of every context, while it lives.
class Complaints : public wxEvtHandler {
public:
    // Construct it before the action to be watched, since messages logged earlier are not
    // collected.
    Complaints()
    {
        // The handler captures `this`, so the object must stay where it is while it is registered.
        // The comparison relies on the log types being numbered by rising severity.
        Bind(wxQZ::wxEVT_LOG_MESSAGE, [this](wxQZ::LogEvent& event) {
            if (event.GetType() >= wxQZ::Log::WARNING)
                lines.push_back(event.GetString().utf8_string());
        });
        wxQZ::Log::RegisterHandler(this);
        // Drops whatever came in while the handler was being registered, so that `lines` holds
        // only what is logged after construction.
        lines.clear();
    }
    // The body of the destructor runs before `lines` is destroyed, so no message can arrive for a
    // list that is already gone.
    ~Complaints() override { wxQZ::Log::UnregisterHandler(this); }

    std::vector<std::string> lines;
};

// The base fixture supplies manager(). The element types are registered once it is set up and
// before a test opens a file.
class ShippedExampleTest : public filetest::FileManagerTest {
protected:
    void SetUp() override
    {
        filetest::FileManagerTest::SetUp();
        plottest::RegisterElements();
    }

    // Opens a shipped example as File, Open does.
    ABCDFile* Open(const std::string& example)
    {
        // The same variable goes to Load and then to GetFile, so the look-up uses the name as it
        // stands after loading. When loading fails the test is marked as failed but goes on, and
        // the caller gets whatever GetFile finds.
        wxString name = wxString::FromUTF8(DataDir + "/examples/" + example);
        EXPECT_TRUE(manager().Load(name, true)) << example;
        return manager().GetFile(name);
    }
};

// The record of one plane at z (mm) of the first beam, as the plot's tip reads it there.
ABCD::BeamInfo At(ABCDFile& file, double z, bool tangential = false)
{
    // The traces belong to this local evaluator, so the record is returned by value, not as a
    // reference into them.
    ABCD::FileEvaluator evaluator(file);
    evaluator.evaluate();
    EXPECT_FALSE(evaluator.getBeamTraces().empty());
    if (evaluator.getBeamTraces().empty())
        return {};
    const auto& trace = tangential ? evaluator.getBeamTraces()[0].tangential : evaluator.getBeamTraces()[0].sagittal;
    // Nothing is interpolated: z has to be a plane at which the trace holds a point, to within
    // 1e-6 mm. Where several records share a z the first one with a radius that is a number is
    // taken.
    for (const ABCD::BeamInfo& info : trace)
        if (std::fabs(info.z - z) < 1e-6 && !std::isnan(info.radius))
            return info;
    // Records a failure and still returns, so a missing plane shows up under its z and not only as
    // a wrong number later.
    ADD_FAILURE() << "no point at z = " << z;
    return {};
}

double Stability(ABCDFile& file, bool tangential)
{
    // Expects the cavity to be the first element of the set-up. For any other element the cast
    // gives null and the function returns NaN, which fails every EXPECT_NEAR it is compared in.
    auto* cavity = dynamic_cast<ABCD::Cavity*>(file.elements().front());
    std::vector<double> sagittal, tangentialValues;
    if (!cavity || !cavity->GetStability(sagittal, tangentialValues) || sagittal.empty())
        return std::nan("");
    return tangential ? tangentialValues[0] : sagittal[0];
}

// An information row of an element at a wavelength (nm), as the properties panel shows it.
double InfoRow(ABCDFile& file, const std::string& element, const std::string& formula, double nanometres)
{
    ABCD::ElementInfoEvaluator info(*plottest::Find(file, element));
    // The evaluator takes metres, so 1064 nm goes in as 1.064e-6. The variables depend on the
    // wavelength and have to be computed before a formula that uses them is evaluated.
    info.computeVariables(nanometres * 1e-9);
    return info.evaluateFormula(formula);
}

// The value written with as many decimals as a quote of it has.
std::string Rounded(double value, const std::string& quote)
{
    // "247.97" has 6 characters with the point at index 3, which gives 6 - 3 - 1 = 2 decimals, and
    // 247.967067 becomes "247.97". "250" has no point and gives 0 decimals. Trailing zeros are
    // kept, so 823.020922 matches the quote "823.0".
    const size_t point = quote.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(quote.size() - point - 1);
    return wxString::Format("%.*f", decimals, value).utf8_string();
}

} // namespace

TEST_F(ShippedExampleTest, EachOpensWithoutAWarningAndCarriesABeam)
{
    for (const std::string& example : ShippedExamples()) {
        SCOPED_TRACE(example);
        // Created before the file is opened, so that messages from loading are caught, and anew
        // for each example, so that one file's warnings are not charged to the next.
        Complaints complaints;
        ABCDFile* file = Open(example);
        ASSERT_NE(file, nullptr);
        ABCD::FileEvaluator evaluator(*file);
        evaluator.evaluate();
        ASSERT_FALSE(evaluator.getBeamTraces().empty());
        EXPECT_GT(evaluator.getBeamTraces()[0].sagittal.size(), 100u);
        // The streamed text is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(complaints.lines.empty()) << complaints.lines.front();
        // Neither opening nor evaluating may mark the set-up as changed.
        EXPECT_FALSE(file->IsModified());
    }
}

namespace {

// The link of that target among the cells of a shown page.
const wxHtmlLinkInfo* FindLink(const wxHtmlCell* cell, const wxString& href)
{
    // Cells form a tree: the loop walks the siblings, the recursion goes down into the children,
    // and a null cell ends both. The target must match in full, anchor included. The link returned
    // belongs to its cell and lives only as long as the page is shown.
    for (; cell; cell = cell->GetNext()) {
        if (const wxHtmlLinkInfo* link = cell->GetLink(); link && link->GetHref() == href)
            return link;
        if (const wxHtmlLinkInfo* inner = FindLink(cell->GetFirstChild(), href))
            return inner;
    }
    return nullptr;
}

} // namespace

TEST_F(ShippedExampleTest, ALinkToAnExampleOpensItInTheProgramAndOtherLinksStayInTheHelp)
{
    wxABCDApp::InstallFileHandlers();
    auto* frame = new wxABCDFrame(nullptr);
    frame->Show();
    // The log is locked for a time after the frame is shown, so events are pumped until it is
    // released before the test goes on.
    ASSERT_TRUE(rtest::PumpUntil([] { return !wxQZ::Log::Get().IsLocked(); }));
    wxHtmlHelpController& help = frame->GetHelp();
    ASSERT_TRUE(help.Display("example_cavity.html"));
    wxHtmlWindow* html = help.GetHelpWindow()->GetHtmlWindow();

    const wxHtmlLinkInfo* example = FindLink(html->GetInternalRepresentation(), "examples/cavity.abcd");
    ASSERT_NE(example, nullptr);
    // A copy of the link is passed on, because a click can load another page, which destroys the
    // cells and the link info they own.
    html->OnLinkClicked(wxHtmlLinkInfo(*example));
    const wxString opened = wxFileName(wxString::FromUTF8(DataDir + "/examples/cavity.abcd")).GetFullPath();
    ASSERT_NE(manager().GetFile(opened), nullptr);
    // An empty name asks the manager for the active set-up.
    EXPECT_EQ(manager().GetFile(wxString()), manager().GetFile(opened)) << "the example is the active set-up";
    EXPECT_TRUE(html->GetOpenedPage().EndsWith("example_cavity.html")) << "the help shows no set-up text";

    const wxHtmlLinkInfo* next = FindLink(html->GetInternalRepresentation(), "example_folded_ring.html");
    // Searched for only now, on the page still shown after the first click. If the set-up had
    // replaced the page, this link would not be found.
    ASSERT_NE(next, nullptr);
    html->OnLinkClicked(wxHtmlLinkInfo(*next));
    EXPECT_TRUE(rtest::PumpUntil([html] { return html->GetOpenedPage().EndsWith("example_folded_ring.html"); }));
    // Destroy only schedules the deletion of a top-level window. The events are pumped so that the
    // frame is really gone before the fixture is torn down.
    frame->Destroy();
    rtest::PumpEvents(20);
}

TEST_F(ShippedExampleTest, TheHelpOpensBesideTheProgramAndShowsEveryPageWithoutScrollingSideways)
{
    wxABCDApp::InstallFileHandlers();
    auto* frame = new wxABCDFrame(nullptr);
    // A narrow window in the top left corner leaves the free space on its right, the first place
    // HelpWindowRect tries.
    frame->SetSize(0, 0, 560, 900);
    frame->Show();
    // A window manager may apply the size later, so the test waits for it. The expected rectangle
    // below is computed from the frame as it then stands.
    ASSERT_TRUE(rtest::PumpUntil(
        [&] { return !wxQZ::Log::Get().IsLocked() && frame->GetSize() == wxSize(560, 900); }));
    wxHtmlHelpController& help = frame->GetHelp();
    ASSERT_TRUE(help.Display("start.html"));
    wxFrame* window = help.GetFrame();
    ASSERT_NE(window, nullptr);
    // The rule itself is checked by hand-worked cases in HelpWindowRect above. Here it supplies
    // the expected place, and the test asks whether the real window goes there. The empty list
    // means that nothing has to be kept in sight.
    const wxRect beside
        = HelpWindowRect(frame->GetScreenRect(), wxGetClientDisplayRect(), HelpController::WindowSize, {});
    // Checks a condition of the test itself: on a screen too small for both windows it says so
    // here. GetRight is the last pixel inside the rectangle, 559 for a window 560 wide at x = 0.
    EXPECT_GE(beside.x, frame->GetScreenRect().GetRight()) << "the test's screen has room on the right";
    EXPECT_TRUE(rtest::PumpUntil([&] { return window->GetScreenRect() == beside; }))
        << window->GetScreenRect().x << "," << window->GetScreenRect().y << " " << window->GetSize().x << "x"
        << window->GetSize().y;
    EXPECT_FALSE(window->GetScreenRect().Intersects(frame->GetScreenRect()));

    wxHtmlWindow* html = help.GetHelpWindow()->GetHtmlWindow();
    for (const auto& file : BookFiles()) {
        const wxString page = wxString::FromUTF8(file.first);
        if (!page.EndsWith(".html"))
            continue;
        SCOPED_TRACE(file.first);
        ASSERT_TRUE(help.Display(page));
        // Waits for the new page to be the open one, since otherwise the sizes of the page before
        // it would be measured.
        ASSERT_TRUE(rtest::PumpUntil([&] { return html->GetOpenedPage().EndsWith(page); }));
        // A page that is wider than the visible area would need a horizontal scroll bar.
        EXPECT_LE(html->GetVirtualSize().x, html->GetClientSize().x)
            << "a page of " << html->GetVirtualSize().x << " pixels in a window of "
            << html->GetClientSize().x;
    }
    frame->Destroy();
    rtest::PumpEvents(20);
}

namespace {

// Where the frame shows a pane, in the words of the help's table of panes: "left" with
// "top", "middle" or "bottom" for the panes left of the plot, "under the plot", and
// "right" for the plot beside them.
std::string PlaceOf(wxAuiManager& docking, const wxAuiPaneInfo& pane)
{
    // Screen coordinates make the panes comparable whatever window each of them sits in.
    const wxRect plot = docking.GetPane("Plot").window->GetScreenRect();
    const wxRect rect = pane.window->GetScreenRect();
    std::vector<int> leftTops;
    int rightmostOther = 0;
    wxAuiPaneInfoArray& panes = docking.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        // Hidden panes have no meaningful place, and toolbars and the logo are not part of the
        // table. The plot is the reference the others are measured against.
        if (!panes[i].IsShown() || panes[i].IsToolbar() || panes[i].name == "Logo" || panes[i].name == "Plot")
            continue;
        const wxRect other = panes[i].window->GetScreenRect();
        if (other.GetRight() < plot.x)
            leftTops.push_back(other.y);
        rightmostOther = std::max(rightmostOther, other.GetRight());
    }
    // The plot is on the right when no other pane reaches past its right edge and at least one
    // lies wholly to its left.
    if (pane.name == "Plot")
        return rightmostOther <= plot.GetRight() && !leftTops.empty() ? "right" : "?";
    if (rect.GetRight() < plot.x) {
        // With tops at 100, 300 and 500 the pane at 300 is the middle one. A single pane on the
        // left is both first and last and is called the top one.
        std::sort(leftTops.begin(), leftTops.end());
        return rect.y == leftTops.front() ? "left, top"
            : rect.y == leftTops.back()   ? "left, bottom"
                                          : "left, middle";
    }
    // Under the plot means wholly below it and overlapping it sideways.
    if (rect.y > plot.GetBottom() && rect.x < plot.GetRight() && rect.GetRight() > plot.x)
        return "under the plot";
    // No row of the help's table uses "?", so a pane in an unexpected place fails the comparison
    // in the test.
    return "?";
}

} // namespace

TEST_F(ShippedExampleTest, GettingStartedSaysWhereTheFirstStartShowsEachPane)
{
    // Reads rows that start with a linked caption followed by its place in parentheses. The place
    // has to be worded exactly as PlaceOf returns it, for example "left, top".
    static const std::regex row(R"re(<tr><td><a href="[^"]*">([^<]+)</a> \(([^)]+)\)</td>)re");
    const std::string page = BookFiles()["start.html"];
    std::map<std::string, std::string> told;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), row); it != std::sregex_iterator(); ++it)
        told[(*it)[1].str()] = (*it)[2].str();
    // Fails when the page is missing, and also when a row is written in a form the pattern does
    // not match, which would otherwise drop out unnoticed.
    ASSERT_EQ(told.size(), 5u) << page;

    wxABCDApp::InstallFileHandlers();
    auto* frame = new wxABCDFrame(nullptr);
    // The size is worked out for a fixed work area of 1600 x 1000, so the layout under test does
    // not depend on the screen the test runs on.
    const wxSize firstStart = FirstStartFrameRect(wxRect(0, 0, 1600, 1000)).GetSize();
    frame->SetSize(firstStart);
    frame->Show();
    ASSERT_TRUE(
        rtest::PumpUntil([&] { return !wxQZ::Log::Get().IsLocked() && frame->GetSize() == firstStart; }));
    wxAuiManager& docking = frame->GetDockingManager();
    wxAuiPaneInfoArray& panes = docking.GetAllPanes();
    for (const auto& [caption, place] : told) {
        size_t i = 0;
        // Panes are found by the caption the user sees. An index equal to the count means not
        // found, and the ASSERT after the loop stops before it is used.
        while (i < panes.GetCount() && panes[i].caption.utf8_string() != caption)
            ++i;
        ASSERT_LT(i, panes.GetCount()) << "no pane " << caption;
        // The position of a pane is compared only once it is on the screen, since before that its
        // rectangle is not settled.
        ASSERT_TRUE(rtest::PumpUntil([&] { return panes[i].window->IsShownOnScreen(); })) << caption;
        EXPECT_EQ(PlaceOf(docking, panes[i]), place) << caption;
    }
    frame->Destroy();
    rtest::PumpEvents(20);
}

namespace {

// The titles of the menus of the bar that hold an item of that id, at any depth.
std::vector<std::string> MenusHolding(const wxMenuBar& bar, int id)
{
    // FindItem also searches submenus, but the title recorded is that of the menu on the bar. The
    // titles come in the order of the bar, which the help pages have to follow.
    std::vector<std::string> titles;
    for (size_t i = 0; i < bar.GetMenuCount(); ++i) {
        wxMenu* owner = nullptr;
        if (bar.GetMenu(i)->FindItem(id, &owner))
            titles.push_back(bar.GetMenuLabelText(i).utf8_string());
    }
    return titles;
}

// Whether the menu of that title has an item of that label.
bool HasItem(const wxMenuBar& bar, const std::string& menu, const std::string& item)
{
    const int index = bar.FindMenu(wxString::FromUTF8(menu));
    // wxNOT_FOUND is negative, so it has to be caught before the index is cast to size_t.
    if (index == wxNOT_FOUND)
        return false;
    // Only the menu's direct entries are looked at, not its submenus. The label is compared
    // without its accelerator and mnemonic but with any dots, so the page must write "Open ..."
    // just as the menu does.
    for (const wxMenuItem* entry : bar.GetMenu(static_cast<size_t>(index))->GetMenuItems())
        if (entry->GetItemLabelText().utf8_string() == item)
            return true;
    return false;
}

} // namespace

TEST_F(ShippedExampleTest, EveryPageNamesTheMenusWhereTheProgramShowsTheCommand)
{
    wxABCDApp::InstallFileHandlers();
    auto* frame = new wxABCDFrame(nullptr);
    frame->Show();
    ASSERT_TRUE(rtest::PumpUntil([] { return !wxQZ::Log::Get().IsLocked(); }));
    const wxMenuBar& bar = *frame->GetMenuBar();
    // A command's page: "Menu: Edit; ...; action: <code>EditUndo</code>", or "Menus: A and B".
    static const std::regex menus(R"re(<p>(Menus?): ([^;<]+)(?:;[^<]*<code>(\w+)</code>)?)re");
    // A path in the text: "<i>File, Open ...</i>".
    static const std::regex path(R"re(<i>([A-Z][a-z]+), ([^<]+)</i>)re");
    size_t commands = 0;
    for (const auto& [name, page] : BookFiles()) {
        SCOPED_TRACE(name);
        std::smatch found;
        // Only the first such paragraph of a page is read. Group 2 is the text up to the
        // semicolon, for example "Edit" or "File and View". Group 3 is the action's name and stays
        // empty where the page gives none.
        if (std::regex_search(page, found, menus)) {
            ++commands;
            const std::string told = found[1].str() + ": " + found[2].str();
            const std::string named = found[2].str();
            const std::string action = found[3].str();
            // Without an action the page describes a whole menu, so it is enough that the bar has
            // a menu of that title.
            if (action.empty()) {
                EXPECT_NE(bar.FindMenu(wxString::FromUTF8(named)), wxNOT_FOUND) << named;
            } else {
                const wxQZ::Action* command
                    = wxQZ::ActionManager::Get().GetAction(wxString::FromUTF8(action));
                ASSERT_NE(command, nullptr) << action;
                const std::vector<std::string> holding
                    = MenusHolding(bar, static_cast<int>(command->GetId()));
                ASSERT_FALSE(holding.empty()) << action << " is in no menu";
                // The expected wording is built from the real menus: one title gives "Menu: A",
                // two give "Menus: A and B", three give "Menus: A, B and C". Singular, order and
                // separators all have to match the page.
                std::string expected = (holding.size() == 1 ? "Menu: " : "Menus: ") + holding[0];
                for (size_t i = 1; i < holding.size(); ++i)
                    expected += (i + 1 == holding.size() ? " and " : ", ") + holding[i];
                EXPECT_EQ(told, expected);
            }
        }
        // Every italic text made of a capitalised word, a comma and more text is taken as a menu
        // path, so such italics cannot be used for anything else in the book.
        for (auto it = std::sregex_iterator(page.begin(), page.end(), path); it != std::sregex_iterator();
             ++it)
            EXPECT_TRUE(HasItem(bar, (*it)[1].str(), (*it)[2].str())) << (*it)[0].str();
    }
    // Keeps the test from passing when the pattern no longer matches the command pages.
    EXPECT_GE(commands, 20u) << "the command pages were read";
    frame->Destroy();
    rtest::PumpEvents(20);
}

// A reader looks for a type on the tab that the elements page names, in the order the
// palette shows its tabs and their entries.
TEST_F(ShippedExampleTest, TheElementsPageListsThePalettesTabsAndTheirTypesInTheirOrder)
{
    ASSERT_TRUE(ABCD::ElementManager::Get().LoadComponents(DataDir + "/components.xml"));
    auto* frame = new wxFrame(nullptr, wxID_ANY, "palette");
    auto* palette = new PnlElements(frame);
    // One string per tab, its title and a colon followed by its entries, for example "Basic: Thin
    // Lens ...". The page is brought into the same form, so a single comparison covers the tabs,
    // the types and the order of both.
    std::vector<std::string> shown;
    const wxAuiNotebook& notebook = *palette->GetNotebook();
    for (size_t page = 0; page < notebook.GetPageCount(); ++page) {
        const auto* list = dynamic_cast<const rListCtrl*>(notebook.GetPage(page));
        ASSERT_NE(list, nullptr);
        // A tab without entries is left out, so the page must not list it either.
        if (list->GetItemCount() == 0)
            continue;
        shown.push_back(notebook.GetPageText(page).utf8_string() + ":");
        for (long item = 0; item < list->GetItemCount(); ++item)
            shown.back() += " " + list->GetItemText(item).utf8_string();
    }
    // The strings are copies, so the window can go before the comparison.
    frame->Destroy();

    // "<h3><a name="Basic">Basic</a></h3>" opens a tab, "<li><a href="...">Thin Lens</a></li>"
    // names one of its types.
    static const std::regex entry(
        R"re(<h3><a name="[^"]*">([^<]+)</a></h3>|<li><a href="[^"]*">([^<]+)</a></li>)re");
    const std::string page = BookFiles().at("elements_panel.html");
    std::vector<std::string> told;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), entry); it != std::sregex_iterator();
         ++it) {
        // A heading fills group 1 and a list entry group 2, and `matched` tells which alternative
        // was found. List entries before the first heading belong to no tab and are ignored.
        if ((*it)[1].matched)
            told.push_back((*it)[1].str() + ":");
        else if (!told.empty())
            told.back() += " " + (*it)[2].str();
    }
    EXPECT_EQ(told, shown);
}

TEST_F(ShippedExampleTest, NumbersTheWorkedExamplesQuoteAreWhatTheProgramShows)
{
    // All four set-ups stay open at once. The helpers take the file as an argument, so it does not
    // matter which one is active.
    ABCDFile& line = *Open("beamline.abcd");
    ABCDFile& cavity = *Open("cavity.abcd");
    ABCDFile& folded = *Open("folded_cavity.abcd");
    ABCDFile& ring = *Open("ring_cavity.abcd");
    struct Quote {
        const char* page;
        const char* text; // as the page writes it
        double script; // getting_started.py
        std::function<double()> shown;
    };
    // Each value is computed only when its function is called in the loop below. At z = 1000 the
    // focus distance is about -224.27, as the focus lies before that plane, and the sum gives the
    // quoted 775.73.
    const Quote quotes[] = {
        { "example_beamline.html", "250", 250.000006, [&] { return InfoRow(line, "Lens", "-1000/Cs", 1064); } },
        { "example_beamline.html", "247.97", 247.967067, [&] { return InfoRow(line, "Lens", "-1000/Cs", 800); } },
        // Anywhere behind the lens z + zf is the focus, w at the focus the waist.
        { "example_beamline.html", "775.73", 775.725484,
            [&] { const auto at = At(line, 1000); return at.z + at.focusDistance; } },
        { "example_beamline.html", "160.39", 160.391643, [&] { return At(line, 776).focalWaist; } },
        { "example_beamline.html", "2.112", 2.111592, [&] { return At(line, 1200, true).divergence; } },
        { "example_cavity.html", "368.07", 368.066146, [&] { return At(cavity, 0).radius; } },
        { "example_cavity.html", "823.0", 823.020922, [&] { return At(cavity, 800, true).radius; } },
        { "example_cavity.html", "0.60", 0.6, [&] { return Stability(cavity, false); } },
        { "example_folded_ring.html", "507.713", 507.713306,
            [&] { return InfoRow(folded, "Folding mirror", "-1000/Cs", 1064); } },
        { "example_folded_ring.html", "492.404", 492.403877,
            [&] { return InfoRow(folded, "Folding mirror", "-1000/Ct", 1064); } },
        { "example_folded_ring.html", "0.83", 0.826409250, [&] { return Stability(folded, false); } },
        { "example_folded_ring.html", "0.85", 0.853346957, [&] { return Stability(folded, true); } },
        { "example_folded_ring.html", "344.0", 343.992073, [&] { return At(folded, 0).radius; } },
        { "example_folded_ring.html", "333.5", 333.547267, [&] { return At(folded, 0, true).radius; } },
        { "example_folded_ring.html", "0.22", 0.220577137, [&] { return Stability(ring, false); } },
        { "example_folded_ring.html", "0.04", 0.039230485, [&] { return Stability(ring, true); } },
        { "example_folded_ring.html", "559.0", 559.026685, [&] { return At(ring, 0).radius; } },
        { "example_folded_ring.html", "552.3", 552.311847, [&] { return At(ring, 0, true).radius; } },
        { "example_folded_ring.html", "436.7", 436.717059, [&] { return At(ring, 450).radius; } },
        { "example_folded_ring.html", "382.8", 382.806205, [&] { return At(ring, 450, true).radius; } },
    };
    const std::map<std::string, std::string> book = BookFiles();
    for (const Quote& quote : quotes) {
        SCOPED_TRACE(std::string(quote.page) + " " + quote.text);
        EXPECT_NE(book.at(quote.page).find(quote.text), std::string::npos) << "the page no longer quotes it";
        const double shown = quote.shown();
        // The tolerance is relative, with a tiny fixed part: about 0.0005 for 250 and 1.2e-6 for
        // 0.6. It is much tighter than the rounding of the quotes, so a small drift of the program
        // shows here even while the quoted digits still agree.
        EXPECT_NEAR(shown, quote.script, 2e-6 * std::fabs(quote.script) + 1e-9);
        EXPECT_EQ(Rounded(shown, quote.text), quote.text);
    }
}

namespace {

// The loop tab's sweep panel on the active example.
class ExampleSweepTest : public ShippedExampleTest {
protected:
    void SetUp() override
    {
        ShippedExampleTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "loop", wxPoint(30, 30), wxSize(900, 700));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        panel = new PnlLoopParam(frame, PnlLoopParam::WITH_BEHIND, "Pnl");
        frame->GetSizer()->Add(panel, 1, wxEXPAND);
        frame->Show();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the window with its panel goes first, then the
        // base fixture.
        frame->Destroy();
        rtest::PumpEvents(20);
        ShippedExampleTest::TearDown();
    }

    // The values of the first curve, swept as the page says.
    std::vector<double> Sweep(ABCDFile& file, const std::string& element, const char* function,
        const std::string& behind, const char* start, const char* end, const char* steps)
    {
        // Sweeps the parameter L of the element. An empty `behind` selects no element in the list,
        // and the values are then those at the end of the set-up.
        panel->SetTarget(plottest::Find(file, element), "L");
        wxChoice* choice = panel->GetFunctionChoice();
        EXPECT_TRUE(choice->SetStringSelection(function)) << function;
        // Selecting from code sends no event, so the choice event is built and processed by hand
        // to let the panel react as it does to a user.
        wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
        chosen.SetEventObject(choice);
        chosen.SetInt(choice->GetSelection());
        choice->GetEventHandler()->ProcessEvent(chosen);
        panel->GetBehindList()->Select(behind.empty() ? nullptr : plottest::Find(file, behind), wxString());
        // ChangeValue, unlike SetValue, sends no text event.
        panel->GetStartCtrl()->ChangeValue(start);
        panel->GetStopCtrl()->ChangeValue(end);
        panel->GetStepsCtrl()->ChangeValue(steps);
        wxCommandEvent click(wxEVT_BUTTON, panel->GetRunButton()->GetId());
        click.SetEventObject(panel->GetRunButton());
        // ProcessEvent runs the handlers before it returns, so the curve can be read directly
        // afterwards.
        panel->GetRunButton()->GetEventHandler()->ProcessEvent(click);
        std::vector<double> values;
        auto* curve = panel->GetPlot()->GetDataCount() > 0 ? dynamic_cast<LoopPlotCurve*>(panel->GetPlot()->GetData(0))
                                                            : nullptr;
        // Without a curve the loop below does not run and an empty vector is returned, which the
        // caller's check of the step index then rejects.
        EXPECT_NE(curve, nullptr);
        for (long i = 0; curve && i < curve->GetPointCount(); ++i)
            values.push_back(curve->GetValue(i));
        return values;
    }

    // The frame owns the panel as its child window, so destroying the frame is enough and the
    // panel pointer must not be deleted.
    wxFrame* frame = nullptr;
    PnlLoopParam* panel = nullptr;
};

} // namespace

TEST_F(ExampleSweepTest, TheSweepPageReadsTheCurvesItDescribes)
{
    const std::string page = BookFiles().at("example_sweep.html");
    struct Point {
        size_t step;
        const char* text;
        double script;
    };
    // A failed ASSERT in the lambda leaves only the lambda: the remaining points of that curve are
    // skipped, but the test goes on with the next one. The tolerance takes the absolute value
    // because one of the quotes is negative.
    const auto check = [&](const std::vector<double>& curve, std::initializer_list<Point> points) {
        for (const Point& point : points) {
            SCOPED_TRACE(point.text);
            ASSERT_LT(point.step, curve.size());
            EXPECT_NE(page.find(point.text), std::string::npos) << "the page no longer quotes it";
            EXPECT_NEAR(curve[point.step], point.script, 2e-6 * std::fabs(point.script));
            EXPECT_EQ(Rounded(curve[point.step], point.text), point.text);
        }
    };

    ABCDFile& line = *Open("beamline.abcd");
    // 0 to 2000 mm in 201 steps of 10 mm; the largest value lies at 988.2 mm, between
    // the steps at 980 and 990, and reads the same to two decimals at 990.
    const std::vector<double> behindLens
        = Sweep(line, "Space 1", "focus distance (mm)", "Lens", "0", "2000", "201");
    // The step index times 10 mm is the length of the space, so the points lie at 0, 250, 500, 990
    // and 2000 mm.
    check(behindLens,
        { { 0, "224.27", 224.274526 }, { 25, "250.00", 250.000005 }, { 50, "275.73", 275.725484 },
            { 99, "292.34", 292.335091 }, { 200, "280.32", 280.319842 } });
    // Of equal values max_element returns the first, here expected at step 99, which is 990 mm.
    EXPECT_EQ(std::max_element(behindLens.begin(), behindLens.end()) - behindLens.begin(), 99);
    const std::vector<double> atTheEnd = Sweep(line, "Space 1", "focus distance (mm)", "", "0", "2000", "201");
    // The same focus seen from 1000 mm further on: 275.725484 - 1000 = -724.274516. The minus sign
    // says that it lies before the plane.
    check(atTheEnd, { { 50, "-724.27", -724.274516 } });
    // The sweep went up to 2000 mm and may leave neither an extra element nor the last swept
    // length behind.
    EXPECT_EQ(line.elements().size(), 4u);
    std::string length;
    ASSERT_TRUE(plottest::Find(line, "Space 1")->GetParameter("L", length, false));
    EXPECT_EQ(length, "500") << "a sweep leaves the set-up as it was";

    // Opened only after the sweeps of the first file, since opening a set-up makes it the active
    // one, which the panel works on.
    ABCDFile& cavity = *Open("cavity.abcd");
    // 81 steps from 100 to 900 mm are again 10 mm apart, so step 70 is 100 + 700 = 800 mm. The
    // values fit |1 - 2L/1000|: 0.8 at 100 mm and 0.6 at 800 mm.
    check(Sweep(cavity, "Arm", "stability: |A+D|/2", "", "100", "900", "81"),
        { { 0, "0.80", 0.8 }, { 70, "0.60", 0.6 } });
    // Step 70 gives the same 368.07 that the cavity page quotes for the set-up as shipped. Step 40
    // is 500 mm.
    check(Sweep(cavity, "Arm", "waist (um)", "Flat mirror", "100", "900", "81"),
        { { 70, "368.07", 368.066146 }, { 40, "411.5", 411.510461 } });
}
