/*
 * Gives the plot tests documents opened against the registered element types, a lookup by name, a
 * bounded wait on the event loop, and pixel and screenshot access. Opening a document registers
 * the elements first, so a test that only opens files need not do so itself. The registration is
 * shared by the whole process, and pictures are written only when an environment variable names a
 * folder.
 */
#include "PlotTestSupport.h"

#include "ResonaraElements/StandardElements.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDGroup.h"
#include "TestSettings.h"
#include "rtest/ScreenGrab.h"
#include "rtest/WxTest.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/stopwatch.h>
#include <wxQZ/Config.h>

namespace plottest {

void RegisterElements()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the work is done, so a registration that fails is not tried again by later calls.
    registered = true;
    UseTestSettings();
    wxQZ::Config& config = wxQZ::Config::Get();
    config.setString("/materials/database", wxString::FromUTF8(RESONARA_DATA_DIR "/materials.json"));
    config.setString(
        "/materials/customDatabase", wxString::FromUTF8(rtest::MakeTempDir("nocustom") + "/none.json"));
    ABCD::StandardElements::registerAllElements(nullptr);
    // ASSERT_TRUE leaves only this function: a caller such as Open carries on, with the failure
    // recorded.
    ASSERT_TRUE(ABCD::ElementManager::Get().LoadLayout(RESONARA_DATA_DIR "/layouts.xml"));
}

std::unique_ptr<ABCDFile> Open(const std::string& name)
{
    RegisterElements();
    auto file = std::make_unique<ABCDFile>();
    // A failed load is recorded but does not stop here, so the caller gets a non-null file either
    // way.
    EXPECT_TRUE(file->LoadFromFile(std::string(RESONARA_TEST_DATA) + "/" + name)) << file->GetError();
    return file;
}

ABCD::Element* Find(const ABCD::Group& group, const std::string& name)
{
    for (ABCD::Element* e : group.elements()) {
        // An element is compared before its own contents are searched, so of several with one name
        // the first in that order wins. The group passed in is never a match itself.
        if (e->GetName() == name)
            return e;
        if (auto* inner = dynamic_cast<const ABCD::Group*>(e))
            if (ABCD::Element* found = Find(*inner, name))
                return found;
    }
    return nullptr;
}

bool PumpUntil(const std::function<bool()>& condition, int ms)
{
    wxStopWatch watch;
    while (!condition()) {
        // The condition is tested before the clock, so one that already holds succeeds without
        // pumping, even with a limit of 0.
        if (watch.Time() > ms)
            return false;
        rtest::PumpEvents(10);
    }
    return true;
}

void SaveRendering(const wxImage& image, const std::string& name)
{
    const char* folder = std::getenv("RESONARA_SAVE_RENDERINGS");
    if (!folder || !*folder)
        return;
    // wxImage can write a PNG only once its handler is registered, and wxImage then owns the
    // handler.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    image.SaveFile(wxString::FromUTF8(std::string(folder) + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
}

void SaveScreen(const wxWindow& window, const std::string& name)
{
    const char* folder = std::getenv("RESONARA_SAVE_RENDERINGS");
    if (!folder || !*folder)
        return;
    // Only for looking at: what is painted after a change comes with the next turns.
    rtest::PumpEvents(300);
    SaveRendering(rtest::GrabClientArea(window), name);
}

unsigned Pixel(const wxImage& image, int x, int y)
{
    // Red 1, green 2 and blue 3 give 0x010203.
    return (unsigned(image.GetRed(x, y)) << 16) | (unsigned(image.GetGreen(x, y)) << 8) | image.GetBlue(x, y);
}

} // namespace plottest
