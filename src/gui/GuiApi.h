#pragma once
// The order window.

// Builds the window, runs the event loop until the window is closed, then
// waits for a running job to end.
void ExeStartGUI();
