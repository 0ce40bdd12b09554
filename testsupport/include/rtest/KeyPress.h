#pragma once

class wxWindow;

namespace rtest {

// Presses and releases one key, with modifiers (wxMOD_CONTROL, wxMOD_SHIFT, wxMOD_ALT),
// as the display would deliver it to `window`'s top-level window while `window` has the
// keyboard focus there: the key goes the whole way through the toolkit, the frame's
// shortcuts and the focused field's own key bindings included. The event is handed to
// the toolkit inside this process, so it cannot land in a window of another test program
// that happens to have the display's input focus. `key` is a wx key code: a letter or
// digit, or one of WXK_DELETE, WXK_BACK, WXK_RETURN, WXK_TAB, WXK_ESCAPE, WXK_LEFT,
// WXK_RIGHT, WXK_HOME, WXK_END, WXK_F2. Returns false when the key is none of those or
// the window is not realised.
bool PressKey(wxWindow* window, int key, int modifiers = 0);

// Turns the mouse wheel one notch (down or up) over `window`, over its button when it has
// one (a list box's arrow), as the display would deliver it there: the turn goes to the
// toolkit's widget under the pointer and on through its parents until one takes it. As
// with keys, the event is handed to the toolkit inside this process. Returns false when
// the window is not realised.
bool TurnWheel(wxWindow* window, bool down);

} // namespace rtest
