// The input actions: open a program or document, send a key with its
// modifiers, type or paste text, bring a window forward, close or minimise
// the foreground window. No result is examined beyond what each step needs.
#include "actions/input_actions.h"

#include "config/text.h"

#include <cstring>

namespace {

// PostKeybdMessage's address of the window with the keyboard focus.
const HWND FocusWindow = (HWND)(LONG_PTR)-1;
const WCHAR CarriageReturn = 0x0D;

struct Modifier {
  BYTE Payload::SendKey::*Flag;
  BYTE Vk;
};
// Pressed in this order, released in the reverse one.
const Modifier Modifiers[] = {
    {&Payload::SendKey::Ctrl, VK_CONTROL}, {&Payload::SendKey::Shift, VK_SHIFT},
    {&Payload::SendKey::Alt, VK_MENU},     {&Payload::SendKey::Win, VK_LWIN},
    {&Payload::SendKey::RWin, VK_RWIN},
};
const size_t ModifierCount = sizeof(Modifiers) / sizeof(Modifiers[0]);

// One key message pair for `character`: the press, then the release
// (KeyShiftDeadFlag in both the flags and the shift-state buffer).
void PostKeyPair(UINT vk, UINT character) {
  UINT shiftState = KeyStateDownFlag;
  PostKeybdMessage(FocusWindow, vk, KeyStateDownFlag, 1, &shiftState, &character);
  shiftState = KeyShiftDeadFlag;
  PostKeybdMessage(FocusWindow, vk, KeyShiftDeadFlag, 1, &shiftState, &character);
}

void TapKey(BYTE vk) {
  PressKey(vk);
  ReleaseKey(vk);
}

void SendCtrlV() {
  PressKey(VK_CONTROL);
  TapKey('V');
  ReleaseKey(VK_CONTROL);
}

// Puts `text` on the open, emptied clipboard and pastes it. A block that
// cannot be had ends the paste; a block SetClipboardData refuses is still
// ours and is freed (only an accepted block belongs to the clipboard).
void PlaceAndPaste(const WString& text) {
  size_t bytes = (text.size() + 1) * sizeof(WCHAR);
  HLOCAL block = LocalAlloc(LMEM_FIXED, bytes);
  if (!block) return;
  std::memcpy(block, text.c_str(), bytes);
  if (!SetClipboardData(CF_UNICODETEXT, block)) LocalFree(block);
  SendCtrlV();
}

// The keystrokes go out while the clipboard is still open; once opened it
// is closed on every path.
void PasteText(const WString& text) {
  if (!OpenClipboard(NULL)) return;
  if (EmptyClipboard()) PlaceAndPaste(text);
  CloseClipboard();
}

// Only the first carriage return is dropped (a CR LF line end typed as one
// line feed); later ones are typed.
void TypeCharacters(const WString& text) {
  WString copy = text;
  ReplaceFirst(copy, WString(1, CarriageReturn), WString());
  for (WCHAR unit : copy) PostKeyPair(0, unit);
}

LPCWSTR OrNull(const WString& s) { return s.empty() ? NULL : s.c_str(); }

// Windows with an OK button, maximisable ones and the explorer are left
// through the shell's Right-Windows + F6 sequence instead of WM_CLOSE.
bool ClosesByKeys(HWND window) {
  WCHAR className[128] = {0};
  GetClassNameW(window, className, 128);
  if ((DWORD)GetWindowLongW(window, GWL_EXSTYLE) & (DWORD)WS_EX_CAPTIONOKBTN) return true;
  if ((DWORD)GetWindowLongW(window, GWL_STYLE) & (DWORD)WS_MAXIMIZEBOX) return true;
  return wcscmp(className, TEXT("Explore")) == 0;
}

}  // namespace

void PressKey(BYTE vk) { keybd_event(vk, 0, KEYEVENTF_SILENT, 0); }

void ReleaseKey(BYTE vk) { keybd_event(vk, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0); }

void RunProgram(const Payload::RunProgram& action) {
  if (action.Path.empty()) return;
  SHELLEXECUTEINFO info;
  std::memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;  // 60 bytes on the device
  info.lpVerb = TEXT("Open");
  info.lpFile = action.Path.c_str();
  info.lpParameters = OrNull(action.Argument);
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteEx(&info);
}

void SendKey(const Payload::SendKey& action) {
  if (action.KeyCode == -1) return;
  for (size_t i = 0; i < ModifierCount; i++)
    if (action.*Modifiers[i].Flag) PressKey(Modifiers[i].Vk);
  // F4 would otherwise land on a display that is off.
  if (action.KeyCode == VK_F4) SetSystemPowerState(NULL, POWER_STATE_ON, POWER_FORCE);
  if (action.Target == 0) TapKey((BYTE)(action.KeyCode & 0xFF));
  if (action.Target == 1) PostKeyPair((UINT)action.KeyCode, (UINT)action.KeyCode);
  for (size_t i = ModifierCount; i-- > 0;)
    if (action.*Modifiers[i].Flag) ReleaseKey(Modifiers[i].Vk);
}

void TypeText(const Payload::TypeText& action) {
  if (action.Method == 0) PasteText(action.Text);
  if (action.Method == 1) TypeCharacters(action.Text);
}

void ActivateWindow(const Payload::ActivateWindow& action) {
  LPCWSTR className = OrNull(action.Class);
  LPCWSTR title = OrNull(action.Text);
  if (!className && !title) className = TEXT("DesktopExplorerWindow");
  HWND window = FindWindowW(className, title);
  if (window) SetForegroundWindow(window);
}

void CloseForeground(const Payload::CloseForeground& action) {
  HWND window = GetForegroundWindow();
  if (!window || window == GetDesktopWindow()) return;
  if (action.Minimize) {
    ShowWindow(window, SW_MINIMIZE);
    return;
  }
  if (ClosesByKeys(window)) {
    PressKey(VK_RWIN);
    TapKey(VK_F6);
    ReleaseKey(VK_RWIN);
    return;
  }
  SendMessageW(window, WM_CLOSE, 0, 0);
  // A window that ignored WM_CLOSE is minimised only while still in front.
  if (IsWindow(window) && GetForegroundWindow() == window) ShowWindow(window, SW_MINIMIZE);
}
