#pragma once
// The windowing layer's start and its event loop.
// The window thread is the one that called InitWindowing. Every call here is for it, except
// PostToWindowThread, PostQuitMessage and Sleep, which any thread may call.

#include <functional>

namespace platform {

// Starts the windowing layer on the X11 or the Wayland backend (window.cpp says which comes first
// where both are there); false when no display can be opened. It sets
// environment variables and the locale, so it comes before any helper thread exists.
bool InitWindowing();
// The font configuration, GTK's theme and the boxes' and buttons' font, on the window thread; the
// first window or box loads them if start-up has not. Only fontconfig and GTK are used, so helpers
// that decode with other libraries may run meanwhile.
void LoadWindowStyle();

// Runs the event loop until PostQuitMessage; returns the code it was given.
int RunMessageLoop();
// From another thread the quit reaches the loop through PostToWindowThread.
void PostQuitMessage(int code);

// Runs fn on the window thread from its event loop (or a box's), after the caller has returned;
// posted functions run in the order they were posted. Safe from any thread.
void PostToWindowThread(std::function<void()> fn);

// Blocks the calling thread.
void Sleep(unsigned milliseconds);
// Pushes everything drawn so far out to the display server and waits until it has been handled.
void FlushDisplay();

}  // namespace platform
