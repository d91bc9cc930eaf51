#include "windows/ctl/listener.h"

#include <cstdio>
#include <string>

namespace {

const UINT_PTR TimeoutTimer = 1;

UINT KeyEventMessage;
unsigned KeyEvents;
unsigned WantedKeyEvents;
bool NamesReceived;

// "key-names 9 bytes: 55 70 01 ...", then "key INDEX NAME" per name; the
// names are in the device's ANSI code page, separated by one byte 0x01.
void PrintKeyNames(const COPYDATASTRUCT& data) {
  const BYTE* bytes = (const BYTE*)data.lpData;
  std::printf("key-names %lu bytes:", (unsigned long)data.cbData);
  for (DWORD i = 0; i < data.cbData; i++) std::printf(" %02X", bytes[i]);
  std::printf("\n");
  std::string name;
  unsigned index = 0;
  // Runs one step past the last byte so that the end closes the final name: 55 70 01 44 gives key
  // 0 "Up" and key 1 "D". Empty data still prints one empty name.
  for (DWORD i = 0; i <= data.cbData; i++) {
    if (i < data.cbData && bytes[i] != 0x01) {
      name += (char)bytes[i];
      continue;
    }
    std::printf("key %u \"%s\"\n", index++, name.c_str());
    name.clear();
  }
  NamesReceived = true;
}

LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Registration gives 0 on failure, and 0 is also WM_NULL, which must not count as a key event.
  if (message == KeyEventMessage && KeyEventMessage != 0) {
    std::printf("key-event %ld %ld\n", (long)wParam, (long)lParam);
    if (++KeyEvents == WantedKeyEvents) PostQuitMessage(0);
    return 0;
  }
  if (message == WM_COPYDATA) {
    PrintKeyNames(*(const COPYDATASTRUCT*)lParam);
    return TRUE;
  }
  if (message == WM_TIMER && wParam == TimeoutTimer) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

HWND CreateListener(const ProtocolMessages& messages) {
  KeyEventMessage = messages.KeyEvent;
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = ListenerProc;
  windowClass.hInstance = GetModuleHandleW(NULL);
  windowClass.lpszClassName = L"TapmuxCtlListener";
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, windowClass.lpszClassName, L"tapmux-ctl", WS_POPUP, 0, 0, 0, 0, NULL, NULL,
                         windowClass.hInstance, NULL);
}

unsigned KeyEventsReceived() { return KeyEvents; }
bool KeyNamesReceived() { return NamesReceived; }

void ListenForKeyEvents(HWND listener, unsigned count, DWORD timeoutMs) {
  WantedKeyEvents = count;
  // Events dispatched before this call met a wanted count of 0 and posted no quit, so a count
  // already reached has to be noticed here or the loop would run until the timeout.
  if (count != 0 && KeyEvents >= count) return;
  SetTimer(listener, TimeoutTimer, timeoutMs, NULL);
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) DispatchMessageW(&msg);
  KillTimer(listener, TimeoutTimer);
}
