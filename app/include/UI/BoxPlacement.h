#pragma once

// A window manager that places new windows by its own rule (openbox does) puts the
// program's message boxes in the screen's corner, far from the window they belong to.
// After this call every message box comes up centred on the window it was opened for.
void CentreMessageBoxesOnTheirWindow();
