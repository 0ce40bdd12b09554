#include "rtest/KeyPress.h"

#include <cctype>
#include <gtk/gtk.h>
#include <wx/defs.h>
#include <wx/window.h>

namespace rtest {

namespace {

guint KeyvalOf(int key)
{
    switch (key) {
    case WXK_DELETE:
        return GDK_KEY_Delete;
    case WXK_BACK:
        return GDK_KEY_BackSpace;
    case WXK_RETURN:
        return GDK_KEY_Return;
    case WXK_TAB:
        return GDK_KEY_Tab;
    case WXK_ESCAPE:
        return GDK_KEY_Escape;
    case WXK_LEFT:
        return GDK_KEY_Left;
    case WXK_RIGHT:
        return GDK_KEY_Right;
    case WXK_HOME:
        return GDK_KEY_Home;
    case WXK_END:
        return GDK_KEY_End;
    case WXK_F2:
        return GDK_KEY_F2;
    default:
        if (key > 0 && key < 128 && std::isalnum(key))
            return gdk_unicode_to_keyval(static_cast<guint32>(std::tolower(key)));
        return 0;
    }
}

guint StateOf(int modifiers)
{
    guint state = 0;
    if (modifiers & wxMOD_CONTROL)
        state |= GDK_CONTROL_MASK;
    if (modifiers & wxMOD_SHIFT)
        state |= GDK_SHIFT_MASK;
    if (modifiers & wxMOD_ALT)
        state |= GDK_MOD1_MASK;
    return state;
}

} // namespace

bool PressKey(wxWindow* window, int key, int modifiers)
{
    const guint keyval = KeyvalOf(key);
    GtkWidget* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!keyval || !gdkWindow)
        return false;
    GdkDisplay* display = gdk_window_get_display(gdkWindow);
    // Key bindings are looked up by the hardware key, so the event carries the one that
    // makes this key on the display's keyboard map.
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (!gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count) || !count)
        return false;
    const guint16 hardware = static_cast<guint16>(keys[0].keycode);
    const guint8 group = static_cast<guint8>(keys[0].group);
    g_free(keys);
    GdkDevice* keyboard = gdk_seat_get_keyboard(gdk_display_get_default_seat(display));
    for (GdkEventType type : { GDK_KEY_PRESS, GDK_KEY_RELEASE }) {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(gdkWindow));
        event->key.send_event = FALSE;
        // The toolkit drops a key event of the time of the one before it as the same
        // event come twice: keys pressed one right after the other get times of their own.
        static guint32 time = GDK_CURRENT_TIME;
        event->key.time = ++time;
        event->key.state = StateOf(modifiers);
        event->key.keyval = keyval;
        event->key.hardware_keycode = hardware;
        event->key.group = group;
        if (keyboard)
            gdk_event_set_device(event, keyboard);
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    return true;
}

namespace {

void FindButtonIn(GtkWidget* widget, gpointer found);

// The first button among `widget` and the widgets inside it, depth first, the toolkit's
// own parts of a widget (a list box's arrow) included.
GtkWidget* FindButton(GtkWidget* widget)
{
    GtkWidget* found = nullptr;
    FindButtonIn(widget, &found);
    return found;
}

void FindButtonIn(GtkWidget* widget, gpointer found)
{
    auto** button = static_cast<GtkWidget**>(found);
    if (*button)
        return;
    if (GTK_IS_BUTTON(widget))
        *button = widget;
    else if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), FindButtonIn, found);
}

} // namespace

bool TurnWheel(wxWindow* window, bool down)
{
    GtkWidget* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    if (!widget)
        return false;
    GtkWidget* button = FindButton(widget);
    GdkWindow* gdkWindow = button ? gtk_button_get_event_window(GTK_BUTTON(button)) : nullptr;
    if (!gdkWindow)
        gdkWindow = gtk_widget_get_window(widget);
    if (!gdkWindow)
        return false;
    GdkEvent* event = gdk_event_new(GDK_SCROLL);
    event->scroll.window = GDK_WINDOW(g_object_ref(gdkWindow));
    event->scroll.send_event = FALSE;
    event->scroll.time = GDK_CURRENT_TIME;
    event->scroll.x = 2;
    event->scroll.y = 2;
    event->scroll.direction = down ? GDK_SCROLL_DOWN : GDK_SCROLL_UP;
    GdkDisplay* display = gdk_window_get_display(gdkWindow);
    if (GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display)))
        gdk_event_set_device(event, pointer);
    gtk_main_do_event(event);
    gdk_event_free(event);
    return true;
}

} // namespace rtest
