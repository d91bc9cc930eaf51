#define CE_CALLS_IMPLEMENTATION
#include "platform/win32/names.h"

#include "platform/text/trace_format.h"
#include "platform/text/utf8.h"


namespace ce_calls {
namespace {

const UINT FirstRegisteredMessage = 0xC000;

}  // namespace

// The title without a message to the window (whose thread may be waiting
// for the caller).
std::string WindowName(HWND window) {
  if (!window) return "NULL";
  if (window == (HWND)(LONG_PTR)-1) return "-1";
  WCHAR cls[256] = {0}, title[512] = {0};
  if (!IsWindow(window) || !GetClassNameW(window, cls, 256)) return trace::Hex((DWORD_PTR)window);
  InternalGetWindowText(window, title, 512);
  return "<" + text::Narrow(std::u16string(cls, cls + lstrlenW(cls))) + " " + trace::Quote(title) + ">";
}

// Registered messages and clipboard formats share one table of names.
std::string MessageName(UINT message) {
  WCHAR name[256] = {0};
  // Numbers below 0xC000 are never looked up: WM_CLOSE comes out as "16". A higher one without a
  // name also stays a number.
  if (message >= FirstRegisteredMessage && GetClipboardFormatNameW(message, name, 256) > 0) return trace::Quote(name);
  return std::to_string(message);
}

std::string ModuleName(HMODULE module) {
  WCHAR path[MAX_PATH] = {0};
  if (!module || !GetModuleFileNameW(module, path, MAX_PATH)) return module ? trace::Hex((DWORD_PTR)module) : "NULL";
  const WCHAR* file = path;
  // Each separator moves the start past it, so the last one wins: "C:\dir\a.dll" leaves "a.dll".
  for (const WCHAR* c = path; *c; c++)
    if (*c == L'\\' || *c == L'/') file = c + 1;
  return "<" + text::Narrow(std::u16string(file, file + lstrlenW(file))) + ">";
}

std::string MessageArguments(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::string l = std::to_string((long long)lParam);
  if (message == WM_COPYDATA) {
    const COPYDATASTRUCT* data = (const COPYDATASTRUCT*)lParam;
    l = !data ? "NULL"
              : "{dwData=" + std::to_string((unsigned long long)data->dwData) + ", cbData=" +
                    std::to_string(data->cbData) + ", lpData=" +
                    (data->lpData ? trace::Bytes(data->lpData, data->cbData) : "NULL") + "}";
  }
  return WindowName(window) + ", " + MessageName(message) + ", " + std::to_string((unsigned long long)wParam) + ", " + l;
}

}  // namespace ce_calls
