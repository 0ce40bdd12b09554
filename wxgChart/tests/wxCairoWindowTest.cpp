/*
 * Tests a window that shows a cairo-drawn image: when it renders again, how it copies the picture
 * to an image, a device context and the clipboard, and how its export dialogs lead to a file name
 * and size. The fixture puts a recording subclass of the window into a frame and gives it an image
 * that counts its paints and notes the size it was told, so tests compare counters and pixels.
 * Dialog tests push their answers before calling ExportDlg, in the order in which the dialogs will
 * open. Screen tests pump events until a condition holds, since painting happens later than the
 * call that asks for it.
 */
#include "wxgChart/wxCairoWindow.h"

#include "rtest/ClipboardLock.h"
#include "rtest/ScreenGrab.h"
#include "rtest/WxTest.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

namespace {

// Fills with the background, then a red square in the top-left corner; counts its paints.
class SquareImage : public wxCairoImage {
public:
    // The counter is optional and not owned. It must outlive the image, because the destructor
    // writes to it.
    explicit SquareImage(int* destroyed = nullptr)
        : m_destroyed(destroyed)
    {
    }
    ~SquareImage() override
    {
        if (m_destroyed)
            ++*m_destroyed;
    }
    void OnPaint(cairo_t* cr, double width, double height) override
    {
        ++paints;
        told = { width, height };
        // Fills with the source colour already set on the context, which is the background. It has
        // to come before the red source is set, or the whole area would turn red.
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 0, 0, 10, 10);
        cairo_fill(cr);
    }
    // A blue square at (20, 20) while `marked`.
    void OnPaintOver(cairo_t* cr, double, double) override
    {
        // Counted even when nothing is marked, so a test can wait for the first drawing over the
        // image before it sets a mark.
        ++overs;
        if (!marked)
            return;
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, 20, 20, 10, 10);
        cairo_fill(cr);
    }
    int paints = 0;
    int overs = 0;
    bool marked = false;
    std::pair<double, double> told;

private:
    int* m_destroyed;
};

// A window whose Export only records what reaches it.
class RecordingWindow : public wxCairoWindow {
public:
    using wxCairoWindow::wxCairoWindow;
    // Writes no file and always reports success, so a false from ExportDlg in these tests comes
    // from the dialogs and not from the export.
    bool Export(const wxString& name, double width, double height) override
    {
        exported.push_back({ name, width, height });
        return true;
    }
    struct Call {
        wxString name;
        double width, height;
    };
    std::vector<Call> exported;
};

class CairoWindowTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "chart", wxDefaultPosition, wxSize(320, 240));
        window = new RecordingWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(200, 150));
        // Passing false leaves the image with the fixture. It is a member here, so the window must
        // not delete it.
        window->SetImage(&image, false);
    }
    wxFrame* frame = nullptr;
    RecordingWindow* window = nullptr;
    SquareImage image;
};

// Gives null when the dialog has no text field of that name. The callers use the result unchecked,
// so the names must match those in the size dialog.
wxTextCtrl* Field(wxDialog& dialog, const char* name)
{
    return dynamic_cast<wxTextCtrl*>(dialog.FindWindow(name));
}

} // namespace

TEST_F(CairoWindowTest, PaintsTheWholeClientAreaOnScreen)
{
    EXPECT_EQ(window->GetBackgroundColour(), *wxWHITE);
    EXPECT_EQ(window->GetBackgroundStyle(), wxBG_STYLE_PAINT);
    frame->Show();
    window->Refresh();
    window->Update();
    const wxSize client = window->GetClientSize();
    const auto whole = std::make_pair(double(client.x), double(client.y));
    // Waiting for the size as well as the count lets an earlier paint at another size pass by.
    EXPECT_TRUE(rtest::PumpUntil([&] { return image.paints > 0 && image.told == whole; }));
    EXPECT_EQ(image.told, whole);
}

TEST_F(CairoWindowTest, ResizingRepaintsAtTheNewSize)
{
    frame->Show();
    ASSERT_TRUE(rtest::PumpUntil([&] { return image.paints > 0; }));
    window->SetSize(150, 90);
    const auto resized = std::make_pair(150.0, 90.0);
    EXPECT_TRUE(rtest::PumpUntil([&] { return image.told == resized; }));
    EXPECT_EQ(image.told, resized);
}

TEST_F(CairoWindowTest, OnlyARefreshRendersTheImageAgain)
{
    int windowPaints = 0;
    // This handler runs ahead of the window's own. Without Skip the event would end here and the
    // window would never draw.
    window->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++windowPaints;
        event.Skip();
    });
    frame->Show();
    ASSERT_TRUE(rtest::PumpUntil([&] { return image.paints > 0 && windowPaints > 0; }));
    // Paints still queued from showing the frame are dealt with before the counts are taken, or
    // they would look like the effect of the refresh below.
    ASSERT_TRUE(rtest::PumpQueued());

    // The frame repainted around it, as a docking layout does: the last rendering is shown.
    const int rendered = image.paints;
    const int shown = windowPaints;
    frame->Refresh();
    frame->Update();
    // Waiting for a paint event of the window proves that it was redrawn, so the unchanged image
    // count next means that the last rendering was reused.
    ASSERT_TRUE(rtest::PumpUntil([&] { return windowPaints > shown; }));
    EXPECT_EQ(image.paints, rendered);

    window->Refresh();
    EXPECT_TRUE(rtest::PumpUntil([&] { return image.paints > rendered; }));
    const int refreshed = image.paints;
    // The window gets no Refresh of its own here: the new colour has to be enough to discard the
    // last rendering.
    window->SetBackgroundColour(*wxBLUE);
    window->Update();
    frame->Refresh();
    EXPECT_TRUE(rtest::PumpUntil([&] { return image.paints > refreshed; })) << "a new background renders anew";
}

// What the image draws over its content changes on the screen without the content being
// rendered again, and never reaches a picture.
TEST_F(CairoWindowTest, WhatIsDrawnOverTheImageShowsOnTheScreenOnly)
{
    frame->Show();
    ASSERT_TRUE(rtest::PumpUntil([&] { return image.paints > 0 && image.overs > 0; }));
    ASSERT_TRUE(rtest::PumpQueued());
    const int rendered = image.paints;
    // Polls the screen until two pixels agree: (25, 25) lies inside the blue square, which spans
    // 20 to 30, and (5, 5) inside the red one, which spans 0 to 10. The second shows that the
    // content survived the change above it.
    const auto shows = [this](unsigned rgb) {
        return rtest::PumpUntil([&] {
            const wxImage screen = rtest::GrabClientArea(*window);
            return rtest::PixelOf(screen, 25, 25) == rgb && rtest::PixelOf(screen, 5, 5) == 0xff0000;
        });
    };
    EXPECT_TRUE(shows(0xffffff));

    image.marked = true;
    window->RefreshOver();
    EXPECT_TRUE(shows(0x0000ff)) << "the mark over the last rendering";
    wxImage picture(50, 40, false);
    ASSERT_TRUE(window->PaintToImage(picture));
    EXPECT_EQ(rtest::PixelOf(picture, 25, 25), 0xffffffu) << "no mark in a picture";
    EXPECT_EQ(rtest::PixelOf(picture, 5, 5), 0xff0000u);

    image.marked = false;
    window->RefreshOver();
    EXPECT_TRUE(shows(0xffffff)) << "the mark gone, the content kept";
    // One rendering for the screen besides the picture's.
    EXPECT_EQ(image.paints, rendered + 1);
}

TEST_F(CairoWindowTest, PaintToImageRendersAtTheTargetSize)
{
    window->SetBackgroundColour(wxColour(0, 255, 0));
    wxImage target(50, 40, false);
    ASSERT_TRUE(window->PaintToImage(target));
    EXPECT_EQ(image.told, std::make_pair(50.0, 40.0));
    EXPECT_EQ(target.GetRed(5, 5), 255);
    EXPECT_EQ(target.GetGreen(5, 5), 0);
    // (30, 30) is outside the red square of 10 by 10, so it shows the green background.
    EXPECT_EQ(target.GetRed(30, 30), 0);
    EXPECT_EQ(target.GetGreen(30, 30), 255);
}

TEST_F(CairoWindowTest, PaintToDcCopiesIntoTheContext)
{
    wxBitmap bitmap(100, 80);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxBLUE_BRUSH);
    dc.Clear();
    // The picture covers x from 20 to 49 and y from 10 to 39. The red square therefore lands at 20
    // to 29 by 10 to 19, and (70, 60) keeps the blue of the bitmap.
    ASSERT_TRUE(window->PaintToDC(dc, 20, 10, 30, 30));
    // The bitmap has to be released from the context before its pixels are read.
    dc.SelectObject(wxNullBitmap);
    const wxImage result = bitmap.ConvertToImage();
    EXPECT_EQ(result.GetRed(25, 15), 255); // the red square, moved by (20, 10)
    EXPECT_EQ(result.GetBlue(25, 15), 0);
    EXPECT_EQ(result.GetRed(45, 35), 255); // white background
    EXPECT_EQ(result.GetGreen(45, 35), 255);
    EXPECT_EQ(result.GetBlue(70, 60), 255); // untouched
    EXPECT_EQ(result.GetRed(70, 60), 0);

    // Window and requested width are both zero now, so there is nothing to paint and the call must
    // report failure.
    window->SetSize(0, 0, 0, 0);
    wxMemoryDC other(bitmap);
    EXPECT_FALSE(window->PaintToDC(other, 0, 0, 0, 10));
}

TEST_F(CairoWindowTest, CopyToClipboardRendersAtTheWindowSize)
{
    rtest::ClipboardLock clipboard;
    // Zeros stand for the size of the window, as the next check shows, while a negative width is
    // refused at the end.
    ASSERT_TRUE(window->CopyToClipboard(0, 0));
    const wxSize size = window->GetSize();
    EXPECT_EQ(image.told, std::make_pair(double(size.x), double(size.y)));
    wxBitmapDataObject data;
    {
        wxClipboardLocker lock;
        // The locker offers only the operator !, hence the double negation. Its scope closes the
        // clipboard again before the next copy.
        ASSERT_TRUE(!!lock);
        ASSERT_TRUE(wxTheClipboard->GetData(data));
    }
    EXPECT_EQ(data.GetBitmap().GetWidth(), size.x);
    EXPECT_EQ(data.GetBitmap().GetHeight(), size.y);
    EXPECT_FALSE(window->CopyToClipboard(-3, 10));
}

TEST_F(CairoWindowTest, OwnedImageDiesWithTheWindow)
{
    int destroyed = 0;
    auto* owned = new SquareImage(&destroyed);
    window->SetImage(owned, true);
    // Setting the same owned image again must not delete it, or the window would be left with a
    // dead pointer.
    window->SetImage(owned, true);
    EXPECT_EQ(destroyed, 0);
    window->Destroy();
    EXPECT_TRUE(rtest::PumpUntil([&] { return destroyed > 0; }));
    // Exactly one deletion, although the image was handed over twice.
    EXPECT_EQ(destroyed, 1);
}

TEST_F(CairoWindowTest, SizeDialogOffersDefaultsAndPassesTheChoiceOn)
{
    wxString shownWidth, shownHeight, title;
    // The size dialog comes first and the file dialog second, so the answers are pushed in that
    // order. They run inside ExportDlg and fill the locals captured by reference.
    rtest::DialogScript::Get().Push([&](wxDialog& d) {
        title = d.GetTitle();
        shownWidth = Field(d, "width")->GetValue();
        shownHeight = Field(d, "height")->GetValue();
        Field(d, "width")->SetValue("640");
        Field(d, "height")->SetValue("480");
        return wxID_OK;
    });
    const std::string target = rtest::MakeTempDir("dlg") + "/chosen.pdf";
    wxString defaultName, wildcard;
    int filter = -1;
    rtest::DialogScript::Get().Push([&](wxDialog& d) {
        auto& files = dynamic_cast<wxFileDialog&>(d);
        defaultName = files.GetFilename();
        filter = files.GetFilterIndex();
        wildcard = files.GetWildcard();
        return rtest::ChooseFile(files, target);
    });
    EXPECT_TRUE(window->ExportDlg("plot.png", 0, 0, true));
    EXPECT_EQ(title, "Export plot ...");
    EXPECT_EQ(shownWidth, "1024");
    EXPECT_EQ(shownHeight, "768");
    EXPECT_EQ(defaultName, "plot.png");
    EXPECT_EQ(filter, 3); // "png-file (*.png)", chosen by the suggested name's extension
    EXPECT_TRUE(wildcard.StartsWith("jpg-file (*.jpg;*.jpeg)|*.jpg;*.jpeg|bmp-file (*.bmp)|*.bmp|"));
    // A plain window writes pictures only: no data files are offered.
    EXPECT_TRUE(wildcard.EndsWith("|All supported files (*.jpg;*.jpeg;*.bmp;*.tif;*.tiff;*.png;*.pdf;*.svg;"
                                  "*.ps)|*.jpg;*.jpeg;*.bmp;*.tif;*.tiff;*.png;*.pdf;*.svg;*.ps"))
        << wildcard;
    EXPECT_EQ(wildcard.Find("data-files"), wxNOT_FOUND) << wildcard;
    ASSERT_EQ(window->exported.size(), 1u);
    // The png filter was preselected, yet the typed name keeps its pdf ending.
    EXPECT_EQ(window->exported[0].name, wxString::FromUTF8(target));
    EXPECT_EQ(window->exported[0].width, 640);
    EXPECT_EQ(window->exported[0].height, 480);
    EXPECT_EQ(rtest::DialogScript::Get().Unexpected(), 0);
}

// One question, about the file written. The file dialog is not asked to confirm a
// replacement: it would ask about the name as typed, to which the chosen type adds its
// extension. The window asks where the file to be written exists, whatever was typed.
TEST_F(CairoWindowTest, AReplacementIsAskedOnceAboutTheFileWritten)
{
    const std::string folder = rtest::MakeTempDir("replace");
    // A file with the typed name but no extension exists from the start. Asking about the name as
    // typed would raise a question even in the first case, where none is expected.
    ASSERT_TRUE(rtest::WriteFile(folder + "/plot", "a plain file"));
    long style = 0;
    // The type png chosen and the name typed; then the file to be written is there when
    // `old` says so, made only now as the chooser would complete a name to it.
    auto choose = [&](const std::string& typed, bool old) {
        // The answer runs later, inside ExportDlg, when the parameters of choose are gone. They
        // are captured by value, and only style, which outlives the call, by reference.
        rtest::DialogScript::Get().Push([&style, folder, typed, old](wxDialog& d) {
            auto& files = dynamic_cast<wxFileDialog&>(d);
            style = files.GetWindowStyle();
            files.SetFilterIndex(3);
            const int chosen = rtest::ChooseFile(files, folder + typed);
            // The condition is the whole of "not old, or the file was written". If writing the old
            // file fails, the dialog is cancelled and the test fails instead of passing without a
            // question.
            return !old || rtest::WriteFile(folder + "/plot.png", "old") ? chosen : wxID_CANCEL;
        });
    };
    choose("/plot", false);
    EXPECT_TRUE(window->ExportDlg("x.png", 100, 80, false));
    EXPECT_FALSE(style & wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(rtest::DialogScript::Get().SeenDialogs().size(), 1u) << "no question: plot.png is new";
    ASSERT_EQ(window->exported.size(), 1u);
    EXPECT_EQ(window->exported[0].name, wxString::FromUTF8(folder + "/plot.png"));

    const struct {
        const char* typed;
        int answer;
        bool exported;
    } cases[] = { { "/plot", wxID_NO, false }, { "/plot", wxID_YES, true }, { "/plot.png", wxID_YES, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Clearing also restarts the list of seen dialogs, so each round counts exactly two: the
        // file dialog and the question.
        rtest::DialogScript::Get().Clear();
        window->exported.clear();
        choose(c.typed, true);
        rtest::DialogScript::Get().Push(c.answer);
        EXPECT_EQ(window->ExportDlg("x.png", 100, 80, false), c.exported);
        const auto& seen = rtest::DialogScript::Get().SeenDialogs();
        ASSERT_EQ(seen.size(), 2u);
        // The question names plot.png even where only plot was typed.
        EXPECT_EQ(seen[1].message, "A file named '" + folder + "/plot.png' already exists.\nReplace it?");
        EXPECT_EQ(window->exported.size(), c.exported ? 1u : 0u);
        ::unlink((folder + "/plot.png").c_str());
    }
}

TEST_F(CairoWindowTest, CancellingEitherDialogExportsNothing)
{
    rtest::DialogScript::Get().Push(wxID_CANCEL);
    EXPECT_FALSE(window->ExportDlg("plot.png", 0, 0, true));
    // With the size query off, this answer goes to the file dialog. Two dialogs in total show that
    // cancelling the size dialog opened no file dialog after it.
    rtest::DialogScript::Get().Push(wxID_CANCEL);
    EXPECT_FALSE(window->ExportDlg("plot", 300, 200, false));
    EXPECT_TRUE(window->exported.empty());
    EXPECT_EQ(rtest::DialogScript::Get().SeenDialogs().size(), 2u);
}

TEST_F(CairoWindowTest, SizesOutOfBoundsAreAskedForAgain)
{
    // Five dialogs follow: a size of 0, its message, a size of 99999, its message, and the size
    // dialog cancelled. Both widths fall outside 1 to 32767.
    rtest::DialogScript::Get().Push([](wxDialog& d) {
        Field(d, "width")->SetValue("0");
        return wxID_OK;
    });
    rtest::DialogScript::Get().Push(wxID_OK); // the message box
    rtest::DialogScript::Get().Push([](wxDialog& d) {
        Field(d, "width")->SetValue("99999");
        return wxID_OK;
    });
    rtest::DialogScript::Get().Push(wxID_OK);
    rtest::DialogScript::Get().Push(wxID_CANCEL);
    EXPECT_FALSE(window->ExportDlg("plot.png", 0, 0, true));
    const auto& seen = rtest::DialogScript::Get().SeenDialogs();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_NE(seen[1].message.find("1 to 32767"), std::string::npos);
    EXPECT_TRUE(window->exported.empty());
}

TEST_F(CairoWindowTest, WithoutSizeQueryZerosReachExport)
{
    const std::string target = rtest::MakeTempDir("dlg") + "/x.png";
    rtest::DialogScript::Get().Push(
        [&](wxDialog& d) { return rtest::ChooseFile(dynamic_cast<wxFileDialog&>(d), target); });
    // The zeros are passed on unchanged, so choosing a default size is left to Export.
    EXPECT_TRUE(window->ExportDlg("noext", 0, 0, false));
    ASSERT_EQ(window->exported.size(), 1u);
    EXPECT_EQ(window->exported[0].width, 0);
    EXPECT_EQ(window->exported[0].height, 0);
}

TEST_F(CairoWindowTest, PlainWindowExportsByEnding)
{
    // The frame is the parent and deletes this window, so the test does not.
    auto* plain = new wxCairoWindow(frame, wxID_ANY);
    plain->SetImage(&image, false);
    const std::string dir = rtest::MakeTempDir("plain");
    EXPECT_TRUE(plain->Export(wxString::FromUTF8(dir + "/a.png"), 0, 0));
    // Skips the first byte of the PNG signature, which is not a letter, and compares the three
    // that follow.
    EXPECT_EQ(rtest::ReadFile(dir + "/a.png").substr(1, 3), "PNG");
    EXPECT_FALSE(plain->Export(wxString::FromUTF8(dir + "/a.dat"), 0, 0));
}
