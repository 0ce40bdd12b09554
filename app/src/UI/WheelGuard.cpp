#include "UI/WheelGuard.h"

#include <gtk/gtk.h>
#include <wx/combobox.h>

namespace {

// Runs before the box's own handler: stopping the signal there keeps the box as it is,
// and answering "not handled" hands the turn on to the box's parents.
gboolean PassOn(GtkWidget* widget, GdkEventScroll*, gpointer)
{
    g_signal_stop_emission_by_name(widget, "scroll-event");
    return FALSE;
}

} // namespace

void PassWheelOver(wxComboBox& combo)
{
    if (auto* widget = static_cast<GtkWidget*>(combo.GetHandle()))
        g_signal_connect(widget, "scroll-event", G_CALLBACK(PassOn), nullptr);
}
