#include "UI/BoxPlacement.h"

#include <algorithm>
#include <gtk/gtk.h>

namespace {

// Runs as a box is about to be shown, before the window manager places it: a position
// asked for then is where the box comes up, without a jump.
gboolean Centre(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    if (count < 1)
        return TRUE;
    auto* widget = static_cast<GtkWidget*>(g_value_get_object(&values[0]));
    if (!GTK_IS_MESSAGE_DIALOG(widget))
        return TRUE;
    GtkWindow* box = GTK_WINDOW(widget);
    GtkWindow* owner = gtk_window_get_transient_for(box);
    GdkWindow* ownerShown = owner ? gtk_widget_get_window(GTK_WIDGET(owner)) : nullptr;
    if (!ownerShown || !gtk_widget_get_mapped(GTK_WIDGET(owner)))
        return TRUE;
    // The owner's frame as the window manager drew it, in screen coordinates.
    GdkRectangle frame;
    gdk_window_get_frame_extents(ownerShown, &frame);
    GtkRequisition size;
    gtk_widget_get_preferred_size(widget, nullptr, &size);
    int width = 0;
    int height = 0;
    gtk_window_get_size(box, &width, &height);
    width = std::max(width, size.width);
    height = std::max(height, size.height);
    gtk_window_move(box, frame.x + (frame.width - width) / 2, frame.y + (frame.height - height) / 2);
    return TRUE;
}

} // namespace

void CentreMessageBoxesOnTheirWindow()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    g_signal_add_emission_hook(
        g_signal_lookup("map", GTK_TYPE_WIDGET), 0, Centre, nullptr, nullptr);
}
