// What only Windows Mobile's shell has, in one place: the full-screen
// dialog, the soft keys and the input panel (shell_wince.cpp, behind
// _WIN32_WCE), and their desktop counterpart, which gives the same pages a
// plain bar of buttons (shell_desktop.cpp). Either way the bar's commands
// reach the main window as WM_COMMAND with the ids of ids.h. Owned by the
// application's one UI thread.
#pragma once

#include "settings/platform_calls.h"

// The main window made the application's screen: full screen with the soft
// keys on the device; on the desktop its bar of buttons. False when the bar
// could not be made.
bool ShellInitMain(HWND main, HINSTANCE instance);
// A picker (a modal dialog over the main window) made full screen on the
// device, laid over the main window on the desktop.
void ShellInitPicker(HWND dialog, HWND main);
// The main window's client area that the bar leaves to the pages.
void ShellPageArea(HWND main, RECT* area);
// Called first for every message of the main window: the shell's own
// handling of activation and of the input panel going up or down on the
// device (it resizes the window, which lays the page out again), and the
// bar's layout on the desktop. Never consumes the message.
void ShellMessage(HWND main, UINT message, WPARAM wParam, LPARAM lParam);
// The folder the file picker starts in: the storage card.
const WCHAR* ShellStorageFolder();
