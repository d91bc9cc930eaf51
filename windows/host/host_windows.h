// The host's windows, run by a thread of their own as an application's
// windows would be: the module's actions send them messages (WM_CLOSE) while
// the host's own thread may be inside KeyTrap. Each records the key,
// character and close messages it receives in the `win` channel, as
// "<title> WM_KEYDOWN <vk>", and "_KEY_EVENT_MESSAGE_ <type> <index>" when it
// is the learning window.
#pragma once

#include <windows.h>

#include <string>

#define HOST_WINDOW_CLASS L"TapmuxHost"

// Starts the window thread with the window "Main" of class TapmuxHost in
// front; false when it cannot.
bool StartWindows();
// Opens a window of `windowClass` titled `title` in front. A stubborn window
// ignores WM_CLOSE; a maximisable one has WS_MAXIMIZEBOX.
bool OpenWindow(const std::wstring& windowClass, const std::wstring& title, bool stubborn, bool maximizable);
// Brings the window titled `title` to the front, with the keyboard focus.
bool BringToFront(const std::wstring& title);
HWND MainWindowHandle();
// The title of the foreground window, empty when there is none.
std::wstring ForegroundTitle();
