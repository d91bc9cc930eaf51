// Windows, messages and modules named as cesim's trace names them, from
// what the real platform answers: <Class "Title"> (NULL, -1, or the handle
// in hex for what is no window), a registered message by its quoted name,
// a loaded module as <file.dll>. Used by the traced calls and by the
// programs of a scenario's world on Windows.
#pragma once

#include <windows.h>

#include <string>

namespace ce_calls {

std::string WindowName(HWND window);
std::string MessageName(UINT message);
std::string ModuleName(HMODULE module);
// "<Class "Title">, "NAME", 0, 0", and WM_COPYDATA's record with its bytes.
std::string MessageArguments(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace ce_calls
