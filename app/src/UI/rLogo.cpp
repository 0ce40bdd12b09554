/*
 * Paints a strip with a horizontal colour gradient, one logo at its left edge and, where the
 * archive has it, a second one in the middle. The constructor fetches both pictures before it
 * creates the window, since Create reports a missing first logo. A paint compares their heights
 * with the strip's and on a difference rescales them, so the members hold the pictures at the size
 * last painted.
 */
#include "UI/rLogo.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wxQZ/ActionManager.h>
#include <wxQZ/Config.h>
#include <wxQZ/Log/Log.h>

namespace {

const wxString LOGO = "logo";
const wxString CENTRED_LOGO = "llogo";

// A colour text of the settings; text that names no colour keeps the default, so a
// typing error in the settings never stops the strip from painting.
wxColour SettingsColour(const wxString& key, const char* fallback)
{
    wxColour colour(fallback);
    colour.Set(wxQZ::Manager<wxQZ::Config>::Get().getString(key, fallback));
    return colour;
}

int HeightOf(const wxBitmap& bitmap)
{
    return bitmap.IsOk() ? bitmap.GetHeight() : 0;
}

} // namespace

wxSize ScaledLogoSize(const wxSize& picture, int height)
{
    if (picture.y <= 0)
        return wxSize(0, 0);
    // Adding 0.5 makes the cast round to the nearest pixel: a 100 by 30 picture at height 20 gives
    // 66.67 + 0.5, cut to 67.
    const double width = static_cast<double>(picture.x) * height / picture.y + 0.5;
    return wxSize(static_cast<int>(width), height);
}

int CentredLogoX(int stripWidth, int logoWidth)
{
    // Negative for a logo wider than the strip, (100 - 140) / 2 = -20, which crops both sides
    // equally.
    return (stripWidth - logoWidth) / 2;
}

rLogo::rLogo(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
    const wxString& name, const wxQZ::BitmapArchive* icons)
    : m_icons(icons ? *icons : wxQZ::ActionManager::Get())
    , m_logo(m_icons.GetBitmap(LOGO))
{
    // Only a picture of exactly this name: the stock picture in the middle would look
    // like a fault.
    if (m_icons.HasBitmap(CENTRED_LOGO))
        m_centredLogo = m_icons.GetBitmap(CENTRED_LOGO);
    Create(parent, id, pos, size, style, name);
}

rLogo::~rLogo() = default;

bool rLogo::Create(
    wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name)
{
    // Without the full repaint a resize could redraw only the newly exposed part, though the
    // gradient and the middle logo depend on the whole width.
    if (!wxPanel::Create(parent, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE, name))
        return false;
    Bind(wxEVT_PAINT, &rLogo::OnPaint, this);
    if (!m_logo.IsOk())
        wxQZ::Log::Get().Message(
            wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR, _("Logo could not be loaded correctly"));
    return true;
}

wxBitmap rLogo::ScaledPicture(const wxString& name, int height) const
{
    // Starts from the archive's picture, not from the scaled member, so that repeated resizing
    // does not add up blur.
    const wxBitmap& picture = m_icons.GetBitmap(name);
    if (!picture.IsOk())
        return wxBitmap();
    const wxImage image = picture.ConvertToImage();
    const wxSize size = image.IsOk() ? ScaledLogoSize(image.GetSize(), height) : wxSize();
    if (size.x <= 0 || size.y <= 0)
        return wxBitmap();
    return wxBitmap(image.Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH));
}

void rLogo::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Paint(dc, dc.GetSize());
}

void rLogo::Paint(wxDC& dc, const wxSize& size)
{
    const int width = size.x;
    const int height = size.y;
    if (width <= 0 || height <= 0)
        return;
    dc.GradientFillLinear(wxRect(0, 0, width, height), SettingsColour("/logo/startColour", "#FFA500"),
        SettingsColour("/logo/endColour", "#FFD280"), wxRIGHT);

    // A missing logo counts as height 0, which never equals the strip's here, so it is looked up
    // again at every paint.
    if (HeightOf(m_logo) != height)
        m_logo = ScaledPicture(LOGO, height);
    if (m_logo.IsOk())
        dc.DrawBitmap(m_logo, 0, 0, false);

    if (m_centredLogo.IsOk()) {
        if (m_centredLogo.GetHeight() != height)
            m_centredLogo = ScaledPicture(CENTRED_LOGO, height);
        if (m_centredLogo.IsOk())
            dc.DrawBitmap(m_centredLogo, CentredLogoX(width, m_centredLogo.GetWidth()), 0, false);
    }
}
