// What reaches the world's applications, written to the record as "world"
// lines beside the module's own (the comparison with cesim leaves them
// out): the keys, characters, WM_CLOSE and registered messages a window
// receives, the clipboard's text when a window is asked to paste (Ctrl+V),
// and the command line of a program the module opened, as it sees it.
//
//   world <NotesWindow "Note"> WM_KEYDOWN 65
//   world <NotesWindow "Note"> WM_CHAR 97
//   world <NotesWindow "Note"> pastes "Hello"
//   world <TapmuxLearner "Learn"> "_KEY_EVENT_MESSAGE_" 1 6
//   world started "C:\Windows\notes.exe" "-new" "shopping list"
#define CE_CALLS_IMPLEMENTATION  // the clipboard's calls as they are: a paste is no call of the module's
#include "windows/world/world.h"

#include "platform/win32/names.h"
#include "platform/win32/record.h"
#include "platform/text/trace_format.h"

#include <shellapi.h>

namespace {

const UINT FirstRegisteredMessage = 0xC000;
const WPARAM CtrlV = 22;
const int PasteTries = 100;  // 10 ms apart: the module pastes while it holds the clipboard open

const char* KeyMessageName(UINT message) {
  switch (message) {
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_SYSKEYDOWN: return "WM_SYSKEYDOWN";
    case WM_SYSKEYUP: return "WM_SYSKEYUP";
    case WM_CHAR: return "WM_CHAR";
    case WM_SYSCHAR: return "WM_SYSCHAR";
    default: return NULL;
  }
}

void Note(HWND window, const std::string& what) {
  ce_calls::Record("world " + ce_calls::WindowName(window) + " " + what);
}

// The clipboard's text, read as an application pastes it.
void Paste(HWND window) {
  for (int i = 0; i < PasteTries && !OpenClipboard(window); i++) Sleep(10);
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const wchar_t* text = data ? (const wchar_t*)GlobalLock(data) : NULL;
  Note(window, "pastes " + (text ? trace::Quote(text) : std::string("nothing")));
  if (text) GlobalUnlock(data);
  CloseClipboard();
}

}  // namespace

namespace world {

void Observe(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (const char* name = KeyMessageName(message)) {
    Note(window, std::string(name) + " " + std::to_string((unsigned long long)wParam));
    if (message == WM_CHAR && wParam == CtrlV) Paste(window);
  } else if (message == WM_CLOSE) {
    Note(window, "WM_CLOSE");
  } else if (message >= FirstRegisteredMessage && message <= 0xFFFF) {
    Note(window, ce_calls::MessageName(message) + " " + std::to_string((unsigned long long)wParam) + " " +
                     std::to_string((long long)lParam));
  }
}

// Processes appending to one file at the same moment can lose lines under
// Wine: each process of the world writes a record of its own beside the
// host's, which the host reads with its own.
void RecordApart() {
  wchar_t path[MAX_PATH];
  DWORD length = GetEnvironmentVariableW(L"TAPMUX_WIN32_LOG", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  std::wstring own = std::wstring(path) + L".world-" + std::to_wstring(GetCurrentProcessId());
  SetEnvironmentVariableW(L"TAPMUX_WIN32_LOG", own.c_str());
}

void ObserveStart() {
  wchar_t image[MAX_PATH] = {0};
  GetModuleFileNameW(NULL, image, MAX_PATH);
  std::string line = "world started " + trace::Quote(image);
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; arguments && i < count; i++) line += " " + trace::Quote(arguments[i]);
  LocalFree(arguments);
  ce_calls::Record(line);
}

}  // namespace world
