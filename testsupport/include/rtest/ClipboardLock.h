#pragma once

namespace rtest {

// The clipboard belongs to the display, and test programs run side by side on one
// display: a test that puts something on the clipboard and reads it back holds this
// lock, so that no other test program takes the clipboard meanwhile.
class ClipboardLock {
public:
    ClipboardLock();
    ~ClipboardLock();
    ClipboardLock(const ClipboardLock&) = delete;
    ClipboardLock& operator=(const ClipboardLock&) = delete;

private:
    int m_fd = -1;
};

} // namespace rtest
