#pragma once

// Binds the settings of this test program to a file in a private folder, once: the
// settings can be bound only before they are first used.
void UseTestSettings();
