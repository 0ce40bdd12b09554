#include "file/OpenProgress.h"

#include "FileManagerTestSupport.h"
#include "MainFrame.h"
#include "PanelTestSupport.h"
#include "ScriptedProgress.h"
#include "UI/ABCDTreeCtrl.h"
#include "UI/PnlABCDFile.h"
#include "UI/plot/ABCDPlotWindow.h"
#include "UI/plot/PnlPlot.h"
#include "file/ABCDEvents.h"

#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <regex>
#include <wx/aui/auibook.h>
#include <wx/progdlg.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wxQZ/ActionManager.h>
#include <wxQZ/EventManager.h>
#include <wxgChart/wxgChartWindow.h>

namespace {

using Lines = std::vector<std::string>;

// An element type of the test's own that counts how many of its elements were built and
// how many times one was read.
class Counted : public ABCD::Element {
public:
    explicit Counted(const ABCD::ElementConstructor& constructor)
        : Element(&constructor)
    {
        ++built;
    }
    bool UpdateParameter() override
    {
        ++read;
        return Element::UpdateParameter();
    }
    bool Apply(ABCD::Beam&) override
    {
        ++applied;
        return true;
    }

    static long built;
    static long read;
    static long applied;
};
long Counted::built = 0;
long Counted::read = 0;
long Counted::applied = 0;

// The counting type, known to the registry for the object's lifetime.
struct CountedType {
    CountedType()
    {
        ABCD::ElementManager::Get().Register(
            std::make_unique<ABCD::EzElementConstructor<Counted>>("Counted", "", "", "", ""));
    }
    ~CountedType() { ABCD::ElementManager::Get().UnRegister("Counted"); }
    CountedType(const CountedType&) = delete;
    CountedType& operator=(const CountedType&) = delete;
};

// Where an open of elements of the counting type is cancelled: at which ask, and how many
// of them were built and read by then.
struct Case {
    const char* when;
    long cancelAt;
    long built;
    long read;
};

// The nodes of `count` elements of the counting type.
std::string CountedElements(long count)
{
    std::string elements;
    for (long i = 0; i < count; ++i)
        elements += "<elem typeid=\"Counted\" id=\"" + std::to_string(i + 2) + "\"/>\n";
    return elements;
}

} // namespace

class OpenProgressTest : public filetest::FileManagerTest {
protected:
    void SetUp() override
    {
        filetest::FileManagerTest::SetUp();
        wxString first = wxString::FromUTF8(WriteSetup("a.abcd", filetest::ManySpaces(2)));
        ASSERT_TRUE(manager().Load(first, true));
        events->Take();
    }

    void TearDown() override
    {
        OpenProgress::SetDefaultFactory();
        filetest::FileManagerTest::TearDown();
    }

    // The opens from now on show their progress at once, and `answer` answers it.
    void Script(std::function<bool(long)> answer)
    {
        OpenProgress::SetFactory(
            [this, answer](const Progress::Request& request) {
                requests.push_back(request);
                return std::make_unique<ScriptedProgress>(answer);
            },
            0);
    }

    // The opens from now on show their progress at once and ask it at every step, which
    // answers Cancel at the `cancelAt`-th ask; the asks are recorded in `asked`.
    void CancelAt(long cancelAt)
    {
        asked.clear();
        requests.clear();
        OpenProgress::SetFactory(
            [this, cancelAt](const Progress::Request& request) {
                requests.push_back(request);
                return std::make_unique<ScriptedProgress>([this, cancelAt](long value) {
                    asked.push_back(value);
                    return value < cancelAt;
                });
            },
            0, 0);
    }

    // Opens `name` with the Cancel of the case, which it checks: nothing is asked after
    // it, and as many elements of the counting type are built and read as the case says.
    // The lines the application's log got meanwhile.
    Lines OpenCancelled(const std::string& name, const Case& c)
    {
        Counted::built = Counted::read = 0;
        CancelAt(c.cancelAt);
        filetest::ApplicationLog log;
        EXPECT_FALSE(Open(name));
        EXPECT_EQ(asked.empty() ? 0 : asked.back(), c.cancelAt) << "nothing asked after the Cancel";
        EXPECT_EQ(Counted::built, c.built);
        EXPECT_EQ(Counted::read, c.read);
        return log.lines;
    }

    bool Open(const std::string& name)
    {
        wxString path = wxString::FromUTF8(Path(name));
        return manager().Load(path, true);
    }

    std::vector<Progress::Request> requests;
    std::vector<long> asked;
};

TEST_F(OpenProgressTest, ACancelWhileAHundredThousandElementsAreReadLeavesEverythingAsBefore)
{
    const int count = 100000;
    WriteSetup("big.abcd", filetest::ManySpaces(count));
    filetest::ApplicationLog log;
    long askedAt = -1;
    bool announced = true;
    Script([&](long value) {
        askedAt = value;
        announced = !events->lines.empty();
        return false;
    });
    EXPECT_FALSE(Open("big.abcd"));

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Opening ABCD file ...");
    EXPECT_EQ(requests[0].message, wxString::FromUTF8(Path("big.abcd")));
    EXPECT_EQ(requests[0].maximum, 0) << "no count of steps";
    EXPECT_GT(askedAt, 0);
    EXPECT_LT(askedAt, count) << "asked while the elements were being built";
    EXPECT_FALSE(announced);

    EXPECT_EQ(events->Take(), Lines());
    EXPECT_EQ(manager().GetFile(wxString::FromUTF8(Path("big.abcd"))), nullptr);
    EXPECT_EQ(manager().GetActiveName(), wxString::FromUTF8(Path("a.abcd")));
    EXPECT_EQ(log.lines, Lines());
}

TEST_F(OpenProgressTest, ACancelOnceTheDocumentIsShownClosesItAndTheFormerOneIsActiveAgain)
{
    WriteSetup("b.abcd", filetest::ManySpaces(3));
    const wxString b = wxString::FromUTF8(Path("b.abcd"));
    Script([&](long) { return manager().GetActiveName() != b; });
    EXPECT_FALSE(Open("b.abcd"));
    EXPECT_EQ(events->Take(),
        (Lines { "OPENED b.abcd", "ACTIVATED 0 a.abcd", "ACTIVATED 1 b.abcd", "ACTIVATED 0 b.abcd",
            "ACTIVATED 1 a.abcd", "CLOSED b.abcd" }));
    EXPECT_EQ(manager().GetFile(b), nullptr);
    EXPECT_EQ(manager().GetActiveName(), wxString::FromUTF8(Path("a.abcd")));

    // Opened again without a Cancel, it stays.
    Script([](long) { return true; });
    EXPECT_TRUE(Open("b.abcd"));
    EXPECT_EQ(manager().GetActiveName(), b);
    ASSERT_NE(manager().GetFile(b), nullptr);
    EXPECT_EQ(manager().GetFile(b)->elements().size(), 3u);
}

TEST_F(OpenProgressTest, AQuickOpenShowsNoProgress)
{
    WriteSetup("b.abcd", filetest::ManySpaces(3));
    OpenProgress::SetFactory(
        [this](const Progress::Request& request) {
            requests.push_back(request);
            return std::make_unique<ScriptedProgress>([](long) { return false; });
        },
        60000);
    EXPECT_TRUE(Open("b.abcd"));
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(events->Take(), (Lines { "OPENED b.abcd", "ACTIVATED 0 a.abcd", "ACTIVATED 1 b.abcd" }));
}

TEST_F(OpenProgressTest, TheToolkitsDialogIsOnScreenAndItsCancelStopsTheOpen)
{
    WriteSetup("big.abcd", filetest::ManySpaces(20000));
    bool shown = false;
    OpenProgress::SetFactory(
        [&](const Progress::Request& request) {
            std::shared_ptr<Progress> real(ShowProgressDialog(request));
            return std::make_unique<ScriptedProgress>([&shown, real](long value) {
                const bool goOn = real->Update(value);
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* progress = dynamic_cast<wxGenericProgressDialog*>(window))
                        shown = shown || progress->IsShown();
                return goOn && !shown;
            });
        },
        0);
    EXPECT_FALSE(Open("big.abcd"));
    EXPECT_TRUE(shown) << "the toolkit's progress dialog was on screen";
    EXPECT_EQ(manager().GetFile(wxString::FromUTF8(Path("big.abcd"))), nullptr);
    EXPECT_EQ(events->Take(), Lines());
}

// Asked at every element, a Cancel stops the open at once wherever it is: the parse of
// the file, the building of the elements or the reading of their parameters. Nothing is
// asked after it, nothing more is built or read, and no trace of the document is left.
TEST_F(OpenProgressTest, ACancelStopsTheOpenAtOnceWhereverItIs)
{
    const CountedType counted;
    const long count = 20000;
    WriteSetup("big.abcd", CountedElements(count));
    // The open asks once per element parsed and once for the root element, then before
    // each element it builds, then before each element it reads.
    const long parsed = count + 1;
    const Case cases[] = {
        { "while the file is parsed", 1000, 0, 0 },
        { "at the end of the parse", parsed, 0, 0 },
        { "while the elements are built", parsed + 500, 499, 0 },
        { "while their parameters are read", parsed + count + 700, count, 699 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        const Lines logged = OpenCancelled("big.abcd", c);
        EXPECT_EQ(asked.size(), static_cast<std::size_t>(c.cancelAt)) << "asked at every step";
        EXPECT_EQ(events->Take(), Lines());
        EXPECT_EQ(manager().GetFile(wxString::FromUTF8(Path("big.abcd"))), nullptr);
        EXPECT_EQ(manager().GetActiveName(), wxString::FromUTF8(Path("a.abcd")));
        ASSERT_NE(manager().GetFile(""), nullptr);
        EXPECT_EQ(manager().GetFile("")->elements().size(), 2u);
        EXPECT_FALSE(manager().GetFile("")->IsModified());
        EXPECT_EQ(logged, Lines());
    }
}

// A short document that embeds a long one is opened with the long one: its open shows its
// progress while the embedded document is read and built, and a Cancel stops that at once.
// Neither document is left open, and the log says nothing: the user cancelled, nothing failed.
TEST_F(OpenProgressTest, ACancelStopsTheLoadOfADocumentThatTheOpenedOneEmbeds)
{
    const CountedType counted;
    const long count = 20000;
    WriteSetup("long.abcd", CountedElements(count));
    WriteSetup("short.abcd", "<elem typeid=\"File\" id=\"2\" name=\"E\" file=\"long.abcd\"/>\n");
    // The open of the short document asks four times before the embedded file is read:
    // for its root and its element as it parses them, then as it builds and reads its
    // element, whose reading opens the long one.
    const long parsed = 4 + count + 1;
    const Case cases[] = {
        { "while the embedded file is parsed", 1000, 0, 0 },
        { "while its elements are built", parsed + 500, 499, 0 },
        { "while their parameters are read", parsed + count + 700, count, 699 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        const Lines logged = OpenCancelled("short.abcd", c);
        ASSERT_EQ(requests.size(), 1u) << "one dialog, the open's";
        EXPECT_EQ(requests[0].message, wxString::FromUTF8(Path("short.abcd")));

        EXPECT_EQ(events->Take(), Lines());
        EXPECT_EQ(manager().GetFile(wxString::FromUTF8(Path("short.abcd"))), nullptr);
        EXPECT_EQ(manager().Find(wxString::FromUTF8(Path("long.abcd"))), nullptr);
        EXPECT_EQ(manager().GetActiveName(), wxString::FromUTF8(Path("a.abcd")));
        EXPECT_EQ(logged, Lines());
    }

    // Without a Cancel both are opened, the long one whole.
    Counted::built = 0;
    Script([](long) { return true; });
    EXPECT_TRUE(Open("short.abcd"));
    EXPECT_EQ(Counted::built, count);
    ASSERT_NE(manager().Find(wxString::FromUTF8(Path("long.abcd"))), nullptr);
    manager().CloseAll(true);
}

// The open of a long document inside the program's window: a Cancel answered while the
// document is announced (its tree filled, the tree shown, the document made active and
// its beam evaluated for the plot) stops that work and leaves the window as it was.
class OpenProgressFrameTest : public paneltest::MainFramePanelTest {
protected:
    void TearDown() override
    {
        OpenProgress::SetDefaultFactory();
        paneltest::MainFramePanelTest::TearDown();
    }

    static std::string SourceAndSpaces(int count)
    {
        std::string elements = "<elem typeid=\"Beam_Basic\" id=\"2\" name=\"Source\"/>\n";
        for (int i = 0; i < count; ++i)
            elements += "<elem typeid=\"Elem_Space\" id=\"" + std::to_string(i + 3) + "\" name=\"S"
                + std::to_string(i + 1) + "\" L=\"10\" steps=\"10\"/>\n";
        return elements;
    }

    // Documents g0 ... g(levels-1), each with `elements` and, but the last, two file
    // elements that both embed the next one: the set-up unfolds to 2^levels.
    void WriteChain(int levels, const std::string& elements)
    {
        for (int k = 0; k < levels; ++k) {
            std::string body = elements;
            if (k + 1 < levels)
                for (int id : { 100, 101 })
                    body += "<elem typeid=\"File\" id=\"" + std::to_string(id) + "\" file=\"g"
                        + std::to_string(k + 1) + ".abcd\"/>\n";
            WriteSetup("g" + std::to_string(k) + ".abcd", body);
        }
    }

    // Hides the log pane, as the user may have.
    void HideLog()
    {
        wxQZ::ActionManager& actions = wxQZ::ActionManager::Get();
        actions.Check("ShowLogWindow", false);
        actions.Call("ShowLogWindow");
        ASSERT_FALSE(LogShown());
    }
    bool LogShown() const { return main->GetDockingManager().GetPane("LogWindow").IsShown(); }

    wxgChart::wxgChartWindow* Chart() const
    {
        return dynamic_cast<wxgChart::wxgChartWindow*>(
            main->GetPlotPanel()->GetPlotWindow()->FindWindow("wxgChartWindow"));
    }
};

TEST_F(OpenProgressFrameTest, ACancelWhileTheDocumentIsAnnouncedLeavesTheWindowAsItWas)
{
    const int count = 5000;
    ABCDFile* a = Load("a.abcd", SourceAndSpaces(2));
    ASSERT_NE(a, nullptr);
    WriteSetup("big.abcd", SourceAndSpaces(count));
    const wxString big = wxString::FromUTF8(Path("big.abcd"));
    PnlABCDFile* files = main->GetFilePanel();
    ABCDPlotWindow* plot = main->GetPlotPanel()->GetPlotWindow();
    wxgChart::wxgChartWindow* chart = Chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(plot->GetFile(), a);
    const long curves = chart->GetDataCount();
    ASSERT_GT(curves, 0);

    // Each case cancels at the first question its state answers; before it nothing stops.
    const auto filling = [&] {
        const ABCDTreeCtrl* tree = files->GetTree(big);
        return tree && tree->GetChildrenCount(tree->GetRootItem(), false) > 0
            && tree->GetChildrenCount(tree->GetRootItem(), false) < count + 1u;
    };
    const auto filled = [&] {
        const ABCDTreeCtrl* tree = files->GetTree(big);
        return tree && tree->GetChildrenCount(tree->GetRootItem(), false) == count + 1u
            && manager().GetActiveName() != big;
    };
    const auto evaluating = [&] {
        return manager().GetActiveName() == big && plot->GetFile() == manager().GetFile(big)
            && chart->GetDataCount() == 0;
    };
    struct Case {
        const char* when;
        std::function<bool()> stopHere;
    };
    const Case cases[] = {
        { "while its tree is filled", filling },
        { "once its tree is filled", filled },
        { "while its beam is evaluated for the plot", evaluating },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        long cancelledAt = 0;
        long askedAfter = 0;
        OpenProgress::SetFactory(
            [&](const Progress::Request&) {
                return std::make_unique<ScriptedProgress>([&](long value) {
                    if (cancelledAt != 0)
                        ++askedAfter;
                    else if (c.stopHere())
                        cancelledAt = value;
                    return cancelledAt == 0;
                });
            },
            0, 0);
        filetest::ApplicationLog log;
        events->Take();
        wxString path = big;
        EXPECT_FALSE(manager().Load(path, true));

        EXPECT_NE(cancelledAt, 0) << "the Cancel came at that point";
        EXPECT_EQ(askedAfter, 0) << "nothing asked after the Cancel";
        EXPECT_EQ(manager().GetFile(big), nullptr);
        EXPECT_EQ(manager().GetActiveName(), wxString::FromUTF8(Path("a.abcd")));
        EXPECT_EQ(files->GetTree(big), nullptr);
        ASSERT_EQ(files->GetNotebook()->GetPageCount(), 1u) << "no tab of the document";
        EXPECT_EQ(files->GetActiveTree(), files->GetTree(wxString::FromUTF8(Path("a.abcd"))));
        EXPECT_EQ(plot->GetFile(), a);
        EXPECT_EQ(chart->GetDataCount(), curves) << "the plot shows the former document's beam";
        const std::vector<std::string> lines = events->Take();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "CLOSED big.abcd");
        EXPECT_EQ(log.lines, Lines());
    }
}

// What the user cancelled is no fault: a Cancel while the document that the opened one
// embeds is loaded leaves no error behind, and the hidden log pane stays hidden.
TEST_F(OpenProgressFrameTest, ACancelWhileAnEmbeddedDocumentLoadsLeavesTheLogHidden)
{
    const CountedType counted;
    WriteSetup("long.abcd", CountedElements(20000));
    WriteSetup("short.abcd", "<elem typeid=\"File\" id=\"2\" name=\"E\" file=\"long.abcd\"/>\n");
    HideLog();
    Counted::built = 0;
    OpenProgress::SetFactory(
        [](const Progress::Request&) {
            return std::make_unique<ScriptedProgress>([](long) { return Counted::built < 500; });
        },
        0, 0);
    filetest::ApplicationLog log;
    wxString path = wxString::FromUTF8(Path("short.abcd"));
    EXPECT_FALSE(manager().Load(path, true));
    EXPECT_GT(Counted::built, 0) << "cancelled while the embedded document was built";
    EXPECT_EQ(manager().GetFile(path), nullptr);
    EXPECT_EQ(log.lines, Lines());
    EXPECT_FALSE(LogShown());
    EXPECT_FALSE(wxQZ::ActionManager::Get().IsChecked("ShowLogWindow"));
}

// Forty small documents, each embedding the next twice, are within every bound of the
// files, yet would unfold to 2^40 elements, each level starting a beam of its own: the
// open comes to its end, the plot shows no beam and the log tells, once, why.
TEST_F(OpenProgressFrameTest, AChainUnfoldingBeyondTheBoundOpensWithoutBeamAndSaysWhy)
{
    WriteChain(40, "<elem typeid=\"Beam_Basic\" id=\"2\"/>\n<elem typeid=\"Elem_Space\" id=\"3\" L=\"1\"/>\n");
    filetest::ApplicationLog log;
    wxString path = wxString::FromUTF8(Path("g0.abcd"));
    ASSERT_TRUE(manager().Load(path, true));
    ABCDPlotWindow* plot = main->GetPlotPanel()->GetPlotWindow();
    ASSERT_NE(manager().GetFile(path), nullptr);
    EXPECT_EQ(plot->GetFile(), manager().GetFile(path));
    EXPECT_EQ(Chart()->GetDataCount(), 0) << "no beam of a set-up that was not evaluated whole";
    EXPECT_EQ(log.lines,
        Lines({ "WARNING The beam plot of 'g0.abcd' shows nothing: the set-up would compute more than "
                "11400200 points of the beam in one evaluation (one per step of a space and one per element, "
                "for each sub-beam that is not blocked, 14 for each element acting, 128 for each sub-beam started "
                "and 200 for each group drawn with its members)" }));
    EXPECT_TRUE(LogShown()) << "a warning brings the log forward";
}

// A Cancel while the chain is evaluated for the plot stops the evaluation at once: hardly
// an element is applied after it, and the window is as it was.
TEST_F(OpenProgressFrameTest, ACancelWhileAChainIsEvaluatedStopsItAtOnce)
{
    const CountedType counted;
    ABCDFile* a = Load("a.abcd", SourceAndSpaces(2));
    ASSERT_NE(a, nullptr);
    WriteChain(30, "<elem typeid=\"Counted\" id=\"2\"/>\n");
    ABCDPlotWindow* plot = main->GetPlotPanel()->GetPlotWindow();
    const long curves = Chart()->GetDataCount();
    Counted::applied = 0;
    long appliedAtCancel = -1;
    OpenProgress::SetFactory(
        [&](const Progress::Request&) {
            return std::make_unique<ScriptedProgress>([&](long) {
                if (appliedAtCancel < 0 && Counted::applied > 1000)
                    appliedAtCancel = Counted::applied;
                return appliedAtCancel < 0;
            });
        },
        0, 0);
    filetest::ApplicationLog log;
    wxString path = wxString::FromUTF8(Path("g0.abcd"));
    EXPECT_FALSE(manager().Load(path, true));

    ASSERT_GT(appliedAtCancel, 0) << "cancelled while the chain was evaluated";
    EXPECT_LT(Counted::applied - appliedAtCancel, 30) << "the evaluation stopped at once";
    EXPECT_EQ(manager().Find(path), nullptr);
    EXPECT_EQ(plot->GetFile(), a);
    EXPECT_EQ(Chart()->GetDataCount(), curves);
    EXPECT_EQ(log.lines, Lines());
}

namespace {

// Clicks the Cancel of the progress dialog on screen, for real, when the open's
// selection of the opened document is announced: the moment the document is made active.
class ClickCancelOnSelection {
public:
    explicit ClickCancelOnSelection(const ABCDFile* document)
        : m_document(document)
    {
        wxQZ::EventManager::Get().Connect(wxEVT_ABCDELEMENT_SELECT,
            new wxQZ::EventManager::Handler<ClickCancelOnSelection, ABCDElementEvent>(
                this, &ClickCancelOnSelection::OnSelection));
    }
    ~ClickCancelOnSelection() { wxQZ::EventManager::Get().Disconnect(this); }
    ClickCancelOnSelection(const ClickCancelOnSelection&) = delete;
    ClickCancelOnSelection& operator=(const ClickCancelOnSelection&) = delete;

    bool clicked = false;

private:
    void OnSelection(ABCDElementEvent& event)
    {
        event.Skip();
        if (clicked || !m_document || event.GetFile() != m_document)
            return;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxGenericProgressDialog*>(window); dialog && dialog->IsShown())
                if (wxWindow* cancel = dialog->FindWindow(wxID_CANCEL)) {
                    // A question to the display first: what the program asked of it
                    // before (a window raised) then goes ahead of the click.
                    wxGetMousePosition();
                    const wxRect button = cancel->GetScreenRect();
                    wxUIActionSimulator mouse;
                    mouse.MouseMove(button.GetPosition() + wxSize(button.width / 2, button.height / 2));
                    mouse.MouseClick();
                    clicked = true;
                }
    }

    const ABCDFile* m_document;
};

} // namespace

// Making the opened document active focuses its page, which brings the program's window
// to the front; where no window manager keeps the dialog above it, the window covers the
// dialog until the open next asks its progress. A click on Cancel while the document is
// made active reaches the dialog and stops the open.
TEST_F(OpenProgressFrameTest, ACancelClickedWhileTheDocumentIsMadeActiveIsTaken)
{
    ASSERT_NE(Load("a.abcd", SourceAndSpaces(2)), nullptr);
    WriteSetup("big.abcd", SourceAndSpaces(2000));
    const wxString big = wxString::FromUTF8(Path("big.abcd"));
    std::unique_ptr<ClickCancelOnSelection> clicker;
    OpenProgress::SetFactory(
        [&](const Progress::Request& request) {
            clicker = std::make_unique<ClickCancelOnSelection>(manager().GetFile(big));
            // Over the program's window, as in the program.
            Progress::Request over = request;
            over.parent = main;
            return ShowProgressDialog(over);
        },
        0, 0);
    wxString path = big;
    EXPECT_FALSE(manager().Load(path, true));
    ASSERT_TRUE(clicker && clicker->clicked) << "the Cancel was clicked while the document was made active";
    EXPECT_EQ(manager().GetFile(big), nullptr);
    EXPECT_EQ(manager().GetActiveName(), wxString::FromUTF8(Path("a.abcd")));
    EXPECT_EQ(main->GetFilePanel()->GetNotebook()->GetPageCount(), 1u);
    clicker.reset();
}
